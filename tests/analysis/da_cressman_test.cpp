#include "analysis/da_cressman.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "analysis/da_surface_fit.h"
#include "analysis/objective_analysis.h"
#include "tests/support/test_env.h"

namespace {

// Column-stored station matrix of id, lon, lat, value and optionally wind
// direction and speed.
struct Matrix {
  int n = 0;
  std::vector<double> m;
  int kinds[6] = {1, 2, 3, 4, 0, 0};
  void add(double lon, double lat, double value, double dir = 9999, double speed = 9999) {
    rows.push_back({static_cast<double>(100 + rows.size()), lon, lat, value, dir, speed});
  }
  double* build(bool wind) {
    n = static_cast<int>(rows.size());
    m.assign(6 * static_cast<size_t>(n), 0);
    for (int k = 0; k < n; ++k)
      for (int c = 0; c < 6; ++c) m[c * n + k] = rows[k][c];
    if (wind) {
      kinds[4] = 5;
      kinds[5] = 6;
    }
    return m.data();
  }
  std::vector<std::vector<double>> rows;
};

struct Area {
  int nx, ny;
  double lon0, lon1, lat0, lat1;
};

struct Grid {
  double* v = nullptr;
  ~Grid() { std::free(v); }
  double at(const Area& a, int i, int j) const { return v[j * a.nx + i]; }
};

const int kGridKinds[2] = {11, 0};

double* run(daBase& scheme, const Area& a, Matrix& s, tagDAPARAM param, double* first_guess = nullptr,
            bool wind = false) {
  double* m = s.build(wind);
  return scheme.assimilate(a.nx, a.ny, a.lon0, a.lon1, a.lat0, a.lat1, s.n, 9999.0, s.kinds, m, kGridKinds,
                           first_guess, &param);
}

double analytic(double lon, double lat) {
  return 5 * std::sin(lon * M_PI / 15) * std::cos(lat * M_PI / 20) + 0.2 * (lat - 30);
}

// Stations at fixed pseudo-random places over and around the area.
Matrix scattered(int count, const Area& a) {
  Matrix s;
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  };
  for (int k = 0; k < count; ++k) {
    const double lon = a.lon0 - 1 + (a.lon1 - a.lon0 + 2) * next();
    const double lat = a.lat0 - 1 + (a.lat1 - a.lat0 + 2) * next();
    s.add(lon, lat, analytic(lon, lat));
  }
  return s;
}

// RMS error against the analytic field over points two grid lengths or more
// from the edge.
double rms(const Area& a, const double* g) {
  const double dlon = (a.lon1 - a.lon0) / (a.nx - 1), dlat = (a.lat1 - a.lat0) / (a.ny - 1);
  double sum = 0;
  int n = 0;
  for (int j = 2; j < a.ny - 2; ++j)
    for (int i = 2; i < a.nx - 2; ++i) {
      const double e = g[j * a.nx + i] - analytic(a.lon0 + i * dlon, a.lat0 + j * dlat);
      sum += e * e;
      ++n;
    }
  return std::sqrt(sum / n);
}

}  // namespace

// 300 stations of a smooth field (amplitude 5, wavelengths 30 and 40
// degrees) over 30 x 25 degrees at 0.5 degree. The bounds hold the RMS
// measured for each scheme with about 50 % to spare; a scheme that loses the
// field (wrong weights, a misplaced station) is off by the field's size.
TEST(SuccessiveCorrection, RecoversAnalyticFieldPerScheme) {
  const Area a{61, 51, 100, 130, 20, 45};
  struct Case {
    const char* name;
    int algorithm;
    double bound;
  };
  // Measured: 0.067, 0.224, 0.067, 0.033.
  const Case cases[] = {
      {"Cressman", 1, 0.1}, {"Barnes", 2, 0.33}, {"customised Cressman", 0, 0.1}, {"surface fit", 5, 0.05}};
  for (const Case& c : cases) {
    Matrix s = scattered(300, a);
    std::unique_ptr<daBase> scheme = make_da_scheme(c.algorithm);
    testing::internal::CaptureStdout();
    Grid g{run(*scheme, a, s, {3, 500, false})};
    testing::internal::GetCapturedStdout();
    ASSERT_NE(g.v, nullptr) << c.name;
    const double e = rms(a, g.v);
    EXPECT_LT(e, c.bound) << c.name;
    RecordProperty(c.name, std::to_string(e));
  }
}

// One station: without a first guess the Cressman scans start from the mean
// of the used stations, which the corrections then leave alone; a station at
// longitude -170 counts on a grid from 100 to 200 (placed at 190).
TEST(SuccessiveCorrection, SingleStation) {
  const Area a{11, 6, 100, 200, 0, 10};
  for (int algorithm : {1, 0}) {
    Matrix s;
    s.add(-170, 5, 7.25);
    std::unique_ptr<daBase> scheme = make_da_scheme(algorithm);
    testing::internal::CaptureStdout();
    Grid g{run(*scheme, a, s, {3, 500, false})};
    testing::internal::GetCapturedStdout();
    ASSERT_NE(g.v, nullptr) << algorithm;
    for (int k = 0; k < a.nx * a.ny; ++k) ASSERT_DOUBLE_EQ(g.v[k], 7.25) << algorithm;
  }
  // Barnes: a grid point on the station takes its value exactly in every
  // pass; one more than 20 degrees away is 0.
  const Area b{41, 3, 100, 140, 30, 32};
  Matrix s;
  s.add(110, 31, 3.5);
  daBarnes barnes;
  barnes.init();
  Grid g{run(barnes, b, s, {3, 500, false})};
  ASSERT_NE(g.v, nullptr);
  EXPECT_EQ(g.at(b, 10, 1), 3.5);
  EXPECT_DOUBLE_EQ(g.at(b, 12, 1), 3.5);
  EXPECT_EQ(g.at(b, 35, 1), 0.0);
}

// Barnes's first pass weighs every station within its 20 degrees: a grid
// point well away from all stations takes their weighted mean, however small
// each weight is, and only a point beyond 20 degrees of every station is 0.
TEST(SuccessiveCorrection, BarnesFillsEveryPointWithinItsRadius) {
  const Area a{56, 3, 90, 145, 0, 2};
  Matrix s;
  s.add(110, 1, 1000);
  s.add(111, 1, 1004);
  daBarnes barnes;
  barnes.init();
  Grid g{run(barnes, a, s, {0, 2000, false})};
  ASSERT_NE(g.v, nullptr);
  struct Case {
    double lon;
    double low, high;
  };
  // East of the pair the nearer station at 111 weighs ever more.
  const Case cases[] = {{117, 1003.9, 1004}, {123, 1003.9, 1004}, {130, 1003.9, 1004}, {100, 1000, 1000.1},
                        {91, 1000, 1000.1},  {132, 0, 0},         {145, 0, 0}};
  for (const Case& c : cases) {
    const double v = g.at(a, static_cast<int>(c.lon) - 90, 1);
    EXPECT_GE(v, c.low) << c.lon;
    EXPECT_LE(v, c.high) << c.lon;
  }
}

// Two reports at one place: the weights are equal, the first pass gives
// their mean around them and the corrections cannot move it.
TEST(SuccessiveCorrection, BarnesCoincidentStations) {
  const Area a{21, 21, 100, 110, 20, 30};
  Matrix s;
  s.add(105.25, 25.25, 10);
  s.add(105.25, 25.25, 20);
  s.add(108, 28, 14);
  daBarnes barnes;
  barnes.init();
  Grid g{run(barnes, a, s, {3, 500, false})};
  ASSERT_NE(g.v, nullptr);
  for (int k = 0; k < a.nx * a.ny; ++k) ASSERT_TRUE(std::isfinite(g.v[k]));
  EXPECT_NEAR(g.at(a, 10, 10), 15, 0.05);
}

// A station 30 above the first guess fails scan 0 (limit 24) and is never
// used: the grid keeps the first guess; one 20 above corrects it.
TEST(SuccessiveCorrection, CressmanRejectsOutlierAgainstFirstGuess) {
  const Area a{21, 21, 100, 120, 20, 40};
  std::vector<double> guess(a.nx * a.ny, 0.0);
  Matrix s;
  s.add(110.5, 30.5, 30);
  s.add(101.5, 21.5, 0);
  daCressman c;
  c.init();
  testing::internal::CaptureStdout();
  Grid g{run(c, a, s, {3, 500, false}, guess.data())};
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(g.v, nullptr);
  EXPECT_EQ(out, "Station rejected in 0-th scan: 100, 110.5, 30.5, 30\n");
  for (int k = 0; k < a.nx * a.ny; ++k) ASSERT_EQ(g.v[k], 0.0);

  Matrix t;
  t.add(110.5, 30.5, 20);
  testing::internal::CaptureStdout();
  Grid h{run(c, a, t, {3, 500, false}, guess.data())};
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(h.v, nullptr);
  EXPECT_GT(h.at(a, 10, 10), 15);
}

// A grid point farther than 25 grid lengths from every station keeps its
// start value (the first scan's radius).
TEST(SuccessiveCorrection, CressmanRadiusOfInfluence) {
  const Area a{41, 2, 0, 40, 0, 1};
  std::vector<double> guess(a.nx * a.ny, 1.0);
  Matrix s;
  s.add(0, 0, 10);
  daCressman c;
  c.init();
  Grid g{run(c, a, s, {3, 500, false}, guess.data())};
  ASSERT_NE(g.v, nullptr);
  EXPECT_GT(g.at(a, 24, 0), 1.0);
  for (int i = 26; i < a.nx; ++i) EXPECT_EQ(g.at(a, i, 0), 1.0) << i;
}

// The geostrophic term: pressure and height only, from the second scan, for
// stations between 23 and 66 degrees of latitude. Compared with the same
// analysis without wind columns.
TEST(SuccessiveCorrection, CressmanWindTermScope) {
  struct Case {
    const char* name;
    int element;
    double lat;
    bool changes;
  };
  const Case cases[] = {{"pressure at 40N", 0, 40, true},
                        {"height at 40N", 1, 40, true},
                        {"temperature at 40N", 2, 40, false},
                        {"pressure at 15N", 0, 15, false},
                        {"pressure at 75N", 0, 75, false}};
  for (const Case& c : cases) {
    const Area a{21, 21, 100, 120, c.lat - 10, c.lat + 10};
    std::vector<double> guess(a.nx * a.ny, 1000.0);
    auto analyse = [&](bool wind) {
      Matrix s;
      s.add(110.3, c.lat + 0.3, 1005, 270, 20);
      s.add(104.3, c.lat - 4.7, 1003, 180, 10);
      daCressman scheme;
      scheme.init();
      std::vector<double> fg = guess;
      Grid g{run(scheme, a, s, {c.element, 500, false}, fg.data(), wind)};
      std::vector<double> out(g.v, g.v + a.nx * a.ny);
      return out;
    };
    const std::vector<double> with = analyse(true), without = analyse(false);
    EXPECT_EQ(with != without, c.changes) << c.name;
  }
}

// A wind that is no finite number (a "nan" or "inf" in a station file) is
// as missing: the station's observation still counts, its wind adds no
// geostrophic estimate, and the grid is that of the same stations with the
// wind given as missing, in both Cressman schemes.
TEST(SuccessiveCorrection, CressmanTakesAWindThatIsNoNumberAsMissing) {
  const Area a{21, 21, 100, 120, 30, 50};
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    const char* name;
    double dir, speed;
  };
  const Case cases[] = {{"nan direction", nan, 10},
                        {"nan speed", 200, nan},
                        {"both nan", nan, nan},
                        {"inf speed", 200, inf},
                        {"-inf direction", -inf, 10}};
  for (int algorithm : {1, 0}) {
    auto analyse = [&](double dir, double speed) {
      Matrix s;
      s.add(110.3, 40.3, 1005, 270, 20);
      s.add(104.3, 35.3, 1003, dir, speed);
      s.add(114.6, 44.1, 1001, 90, 5);
      std::unique_ptr<daBase> scheme = make_da_scheme(algorithm);
      testing::internal::CaptureStdout();
      Grid g{run(*scheme, a, s, {0, 2000, false}, nullptr, true)};
      testing::internal::GetCapturedStdout();
      EXPECT_NE(g.v, nullptr);
      return g.v ? std::vector<double>(g.v, g.v + a.nx * a.ny) : std::vector<double>();
    };
    const std::vector<double> missing = analyse(9999, 9999);
    for (const Case& c : cases) {
      const std::vector<double> got = analyse(c.dir, c.speed);
      ASSERT_EQ(got.size(), missing.size()) << algorithm << " " << c.name;
      int differ = 0;
      for (size_t k = 0; k < got.size(); ++k) differ += !(got[k] == missing[k]);
      EXPECT_EQ(differ, 0) << algorithm << " " << c.name;
    }
  }
}

// The customised scheme with its extra treatment: extrema compensation,
// a second run of the scans and the spline smoothing, which reports its
// residuals for temperature only.
TEST(SuccessiveCorrection, CustomisedCressmanExtraTreatment) {
  const Area a{41, 41, 100, 120, 20, 40};
  for (int element : {2, 1}) {
    Matrix s = scattered(200, a);
    s.add(110, 30, 40);  // 9-ish above its neighbours: kept, listed as a maximum
    daCressmanQC q;
    q.init();
    testing::internal::CaptureStdout();
    Grid g{run(q, a, s, {element, 500, true})};
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(g.v, nullptr);
    EXPECT_NE(out.find("Stations whose observation values are enhanced:\n"), std::string::npos);
    const bool residuals = out.find("l2 and linf residual before relaxing: ") != std::string::npos &&
                           out.find("l2 and linf residual after relaxing: ") != std::string::npos;
    EXPECT_EQ(residuals, element == 2);
    for (int k = 0; k < a.nx * a.ny; ++k) ASSERT_TRUE(std::isfinite(g.v[k]));
  }
}

// A grid of one row or column, an empty or reversed area and no usable
// station fail with the scheme's message and no grid, never a constant
// field or a division by zero.
TEST(SuccessiveCorrection, UnusableInputFailsWithSchemeMessage) {
  struct Case {
    const char* name;
    Area area;
    bool stations;
    const char* message;
  };
  const Case cases[] = {
      {"one row", {11, 1, 100, 110, 20, 20}, true, "invalid grid.\n"},
      {"one column", {1, 11, 100, 100, 20, 30}, true, "invalid grid.\n"},
      {"reversed area", {11, 11, 110, 100, 20, 30}, true, "invalid grid.\n"},
      {"no station", {11, 11, 100, 110, 20, 30}, false, "no station has valid height.\n"},
  };
  const struct {
    int algorithm;
    const char* scheme;
  } schemes[] = {{1, "daCressman::assimilate: "},
                 {0, "daCressmanQC::assimilate: "},
                 {2, "daBarnes::assimilate: "},
                 {5, "daSurfaceFit::assimilate: "}};
  for (const auto& sc : schemes)
    for (const Case& c : cases) {
      Matrix s;
      if (c.stations) s.add(105, 25, 3);
      s.add(105, 25, 9999);  // a missing value never counts
      std::unique_ptr<daBase> scheme = make_da_scheme(sc.algorithm);
      tvtest::StderrCapture err;
      testing::internal::CaptureStdout();
      double* g = run(*scheme, c.area, s, {3, 500, false});
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(g, nullptr) << sc.scheme << c.name;
      std::free(g);
      EXPECT_EQ(err.text(), std::string(sc.scheme) + c.message) << c.name;
    }
}

TEST(SuccessiveCorrection, InvalidScanNumberIsRepaired) {
  const Area a{11, 11, 100, 110, 20, 30};
  Matrix s;
  s.add(105, 25, 3);
  daCressman c;
  c.init();
  c._scans = 9;
  tvtest::StderrCapture err;
  Grid g{run(c, a, s, {3, 500, false})};
  EXPECT_EQ(err.text(), "daCressman::assimilate: invalid scan number. Set to default 5.\n");
  EXPECT_NE(g.v, nullptr);
}

// The Cressman scans against GrADS' oacres with the same radii on the same
// stations (tests/fixtures/objective/README). GrADS computes in single
// precision and leaves points without a station within the third radius
// missing; elsewhere the grids agree to float rounding.
TEST(SuccessiveCorrection, CressmanAgreesWithGrads) {
  const std::string stations = tvtest::read_file(tvtest::fixture("objective/stations.txt"));
  const std::string grads = tvtest::read_file(tvtest::fixture("objective/cressman_grads.txt"));
  ASSERT_FALSE(stations.empty());
  ASSERT_FALSE(grads.empty());
  Matrix s;
  {
    const char* p = stations.c_str();
    char* end;
    for (;;) {
      const double lon = std::strtod(p, &end);
      if (end == p) break;
      const double lat = std::strtod(end, &end);
      const double v = std::strtod(end, &end);
      s.add(lon, lat, v);
      p = end;
    }
  }
  ASSERT_EQ(s.rows.size(), 150u);
  std::vector<double> expected;
  {
    const char* p = grads.c_str();
    char* end;
    for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
      expected.push_back(v);
      p = end;
    }
  }
  const Area a{41, 31, 100, 120, 20, 35};
  ASSERT_EQ(expected.size(), static_cast<size_t>(a.nx * a.ny));
  daCressman c;
  c.init();
  testing::internal::CaptureStdout();
  Grid g{run(c, a, s, {3, 500, false})};
  testing::internal::GetCapturedStdout();
  ASSERT_NE(g.v, nullptr);
  int compared = 0;
  for (size_t k = 0; k < expected.size(); ++k) {
    if (expected[k] == -999) continue;
    ++compared;
    EXPECT_NEAR(g.v[k], expected[k], 1e-4) << "point " << k;
  }
  EXPECT_GT(compared, 1200);
}

// With a first guess of pressure the customised scheme replaces the model
// over 60-110E, 20-50N by the mean of the accepted stations there; without
// such a station the model values stay. The stations agree with the start
// grid, so the scans change nothing.
TEST(SuccessiveCorrection, CustomisedCressmanPressureBox) {
  const Area a{31, 21, 90, 120, 20, 40};
  struct Case {
    const char* name;
    double lon, value, in_box;
  };
  const Case cases[] = {{"station in the box", 100, 1004, 1004}, {"no station in the box", 115, 1000, 1000}};
  for (const Case& c : cases) {
    std::vector<double> guess(a.nx * a.ny, 1000.0);
    Matrix s;
    s.add(c.lon, 30, c.value);
    s.add(118, 38, 1000);
    daCressmanQC q;
    q.init();
    testing::internal::CaptureStdout();
    Grid g{run(q, a, s, {0, 2000, false}, guess.data())};
    testing::internal::GetCapturedStdout();
    ASSERT_NE(g.v, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(g.at(a, 5, 5), c.in_box) << c.name;    // 95E 25N
    EXPECT_DOUBLE_EQ(g.at(a, 20, 10), c.in_box) << c.name;  // 110E 30N, on the box edge
    EXPECT_DOUBLE_EQ(g.at(a, 28, 18), 1000) << c.name;      // 118E 38N
  }
}
