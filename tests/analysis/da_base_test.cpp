#include "analysis/da_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Exposes the bound columns and forwards to the base only.
class Probe : public daBase {
 public:
  double* assimilate(int, int, double, double, double, double, int, double, const int*, double*, const int*,
                     double*, tagDAPARAM*) override {
    return nullptr;
  }
  using daBase::_first_guess;
  using daBase::_sta_id;
  using daBase::_sta_lat;
  using daBase::_sta_lon;
  using daBase::_sta_value;
  using daBase::_sta_wind_dir;
  using daBase::_sta_wind_speed;
};

// Column-stored matrix of id, lon, lat, value.
struct Stations {
  std::vector<double> m;
  int n = 0;
  explicit Stations(const std::vector<std::vector<double>>& rows) : n(static_cast<int>(rows.size())) {
    m.resize(4 * n);
    for (int k = 0; k < n; ++k)
      for (int c = 0; c < 4; ++c) m[c * n + k] = rows[k][c];
  }
};

const int kKinds[6] = {1, 2, 3, 4, 0, 0};

}  // namespace

TEST(AnalysisBase, ColumnBinding) {
  double matrix[12];
  for (int k = 0; k < 12; ++k) matrix[k] = k;
  double guess[4] = {};
  const int grid_kinds[2] = {11, 0};
  Probe a;
  a.initDataPointers(2, kKinds, matrix, 4, grid_kinds, guess);
  EXPECT_EQ(a._sta_id, matrix);
  EXPECT_EQ(a._sta_value, matrix + 6);
  EXPECT_EQ(a._sta_wind_dir, nullptr);
  EXPECT_EQ(a._sta_wind_speed, nullptr);
  EXPECT_EQ(a._first_guess, guess);

  const int gapped[6] = {1, 2, 0, 3, 0, 0};
  const int second_grid[2] = {0, 11};
  Probe b;
  b.initDataPointers(2, gapped, matrix, 4, second_grid, guess);
  EXPECT_EQ(b._sta_lat, matrix + 4);  // the third matrix column
  EXPECT_EQ(b._sta_value, nullptr);
  EXPECT_EQ(b._first_guess, guess);  // the second grid kind's cursor has not moved
}

// Expected values: exact arcs (quarter circle, one degree of meridian) where
// the factor 0.0174532925 cancels in the conversion back. Across 180 degrees
// of longitude it does not: the arc of -170 to 170 is 2 pi / f - 340 with
// f that factor (not 20), and the antipode is 180 to the precision of asin
// near 1.
TEST(AnalysisBase, SphereDistance) {
  struct Row {
    double lon1, lat1, lon2, lat2, degrees, tolerance;
  };
  const Row rows[] = {{0, 0, 90, 0, 90, 1e-9},
                      {10, 0, 10, 1, 1, 1e-9},
                      {30, 40, 30, 40, 0, 1e-9},
                      {-170, 0, 170, 0, 2 * M_PI / 0.0174532925 - 340, 1e-9},
                      {0, 90, 0, -90, 180, 1e-6}};
  for (const Row& r : rows) {
    EXPECT_NEAR(daBase::sphereDist(r.lon1, r.lat1, r.lon2, r.lat2), r.degrees, r.tolerance);
    EXPECT_NEAR(daBase::sphereDistSqr(r.lon1, r.lat1, r.lon2, r.lat2), r.degrees * r.degrees,
                2 * r.degrees * r.tolerance + 1e-12);
  }
}

// A station with neighbours in all four quadrants within 8 degrees at an
// upper level (threshold 10): 12 above them is rejected, 9 above is kept and
// listed as a maximum, 9 below as a minimum (negative index).
TEST(AnalysisBase, BuddyCheckRejectsOutliersAndListsExtrema) {
  struct Case {
    const char* name;
    double centre;
    int flag;
    std::vector<int> extrema;
  };
  const Case cases[] = {{"12 above", 512, 0, {}},
                        {"9 above", 509, 1, {4}},
                        {"9 below", 491, 1, {-4}},
                        {"inside the range", 500.5, 1, {}}};
  // Around 110 E, and around 180 with the eastern buddies given west of
  // it (181 as -179): the quadrants are those of the longitudes' difference.
  for (double at : {110.0, 180.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(at);
      auto lon = [at](double d) { return at + d > 180 ? at + d - 360 : at + d; };
      Stations s({{1, lon(1), 41, 500},
                  {2, lon(1), 39, 501},
                  {3, lon(-1), 39, 499},
                  {4, lon(-1), 41, 500},
                  {5, lon(0), 40, c.centre}});
      // The outer stations' own check does not matter here except for the one
      // being examined: each has the centre and its two buddies near.
      s.m[3 * 5 + 4] = c.centre;
      Probe p;
      p.initDataPointers(s.n, kKinds, s.m.data(), 0, nullptr, nullptr);
      std::vector<unsigned short> flags(s.n, 7);
      tagDAPARAM param{1, 500, false};
      testing::internal::CaptureStdout();
      p.qualityControl(flags.data(), s.n, &param);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(flags[4], c.flag) << c.name;
      std::vector<int> centre_extrema;
      for (int e : p.extrema())
        if (e == 4 || e == -4) centre_extrema.push_back(e);
      EXPECT_EQ(centre_extrema, c.extrema) << c.name;
    }
  }
}

TEST(AnalysisBase, SurfaceLoneStationAndBlockedIds) {
  Stations s({{4211, 100, 30, 1010}, {4205, 100.5, 30, 1011}, {9, 120, 30, 1000}});
  Probe p;
  p.initDataPointers(s.n, kKinds, s.m.data(), 0, nullptr, nullptr);
  std::vector<unsigned short> flags(s.n, 7);
  tagDAPARAM param{0, 2000, false};
  testing::internal::CaptureStdout();
  p.qualityControl(flags.data(), s.n, &param);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 1);
  EXPECT_EQ(out, "station 9 has no neighbors: 120.0, 30.0, 1000\n");
}

TEST(AnalysisBase, BoxSmoothRaisesEvenSizes) {
  std::vector<double> g(11 * 9, 0.0);
  g[4 * 11 + 5] = 25;
  std::vector<double> four = g, five = g;
  Probe p;
  p.boxSmooth(four.data(), 11, 9, 4);
  p.boxSmooth(five.data(), 11, 9, 5);
  EXPECT_EQ(four, five);
  EXPECT_DOUBLE_EQ(five[4 * 11 + 5], 1.0);  // 25 / 5 / 5
  EXPECT_DOUBLE_EQ(five[2 * 11 + 3], 1.0);
}

TEST(AnalysisBase, GaussSmoothSpreadsSymmetrically) {
  std::vector<double> g(41 * 41, 0.0);
  g[20 * 41 + 20] = 100;
  Probe p;
  p.gaussSmooth(g.data(), 41, 41, 4.0);
  EXPECT_LT(g[20 * 41 + 20], 10);
  EXPECT_GT(g[20 * 41 + 20], g[20 * 41 + 24]);
  EXPECT_DOUBLE_EQ(g[20 * 41 + 16], g[20 * 41 + 24]);
  EXPECT_DOUBLE_EQ(g[16 * 41 + 20], g[20 * 41 + 24]);
}

// A first guess of even temperature stays even: the kernel's cut tails
// would otherwise draw every value towards 0 at each pass.
TEST(AnalysisBase, GaussSmoothKeepsAnEvenField) {
  for (double value : {-20.0, 15.0}) {
    SCOPED_TRACE(value);
    std::vector<double> g(41 * 41, value);
    Probe p;
    p.gaussSmooth(g.data(), 41, 41, 4.0);
    for (double v : g) ASSERT_NEAR(v, value, 1e-9);
  }
}

TEST(AnalysisBase, SplineSmooth) {
  {
    std::vector<double> g(30 * 20, 17.5);
    Probe p;
    p.splineSmooth(g.data(), 30, 20, 6, 1);
    for (double v : g) ASSERT_NEAR(v, 17.5, 1e-12);
  }
  {
    // Mode 2 refines by least squares and reports the residuals.
    std::vector<double> g(30 * 20);
    for (int j = 0; j < 20; ++j)
      for (int i = 0; i < 30; ++i) g[j * 30 + i] = std::sin(i / 4.0) * 10 + j;
    const std::vector<double> original = g;
    Probe p;
    testing::internal::CaptureStdout();
    p.splineSmooth(g.data(), 30, 20, 6, 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("l2 and linf residual before relaxing: "), std::string::npos);
    EXPECT_NE(out.find("l2 and linf residual after relaxing: "), std::string::npos);
    double worst = 0;
    for (size_t k = 0; k < g.size(); ++k) worst = std::fmax(worst, std::fabs(g[k] - original[k]));
    EXPECT_LT(worst, 1.0);
  }
}
