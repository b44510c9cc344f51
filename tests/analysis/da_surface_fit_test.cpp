#include "analysis/da_surface_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/diamond_station.h"
#include "tests/support/test_env.h"

namespace {

// Column-order grid: column i, row j at i * nlat + j.
std::vector<double> field(int nlon, int nlat, double (*f)(int, int)) {
  std::vector<double> g(static_cast<size_t>(nlon) * nlat);
  for (int i = 0; i < nlon; ++i)
    for (int j = 0; j < nlat; ++j) g[static_cast<size_t>(i) * nlat + j] = f(i, j);
  return g;
}

}  // namespace

// The gradient is the exact derivative of the cost: central differences
// (step 1e-5, error of order step^2 times the third derivative, here 0
// because the cost is quadratic) agree to rounding.
TEST(SurfaceFit, GradientMatchesFiniteDifferences) {
  const double sta[][3] = {
      {100.3, 20.7, 5}, {101.9, 22.2, -3}, {103.5, 21.1, 2}, {99.0, 20.0, 1}, {150, 20, 9}};
  const int nlon = 6, nlat = 5;
  ASSERT_TRUE(oav_prepare(0.2, 5, sta, nlon, nlat, 1.0, 0.75, 99.5, 20.0));
  std::vector<double> g =
      field(nlon, nlat, [](int i, int j) { return std::sin(i * 1.3) + 0.1 * j * j - i * j; });
  std::vector<double> grad(g.size());
  df0_cl(g.data(), grad.data());
  const double h = 1e-5;
  for (size_t k = 0; k < g.size(); ++k) {
    std::vector<double> p = g, m = g;
    p[k] += h;
    m[k] -= h;
    const double fd = (f0_cl(p.data()) - f0_cl(m.data())) / (2 * h);
    EXPECT_NEAR(grad[k], fd, 1e-5 * (1 + std::fabs(fd))) << "component " << k;
  }
  oav_release();
}

// With no station the cost is the roughness of the field alone. For g = j^2
// every second difference along a column is 2 and along a row 0, so the
// cost is sm * nlon * (nlat - 2) * 4; for g = i^2 it is sm * 4 * (nlon - 2)
// times the sum over rows of (1 / cos(lat))^4 with pi as 3.1415926.
TEST(SurfaceFit, CostWithoutStationsIsRoughness) {
  const int nlon = 7, nlat = 4;
  ASSERT_TRUE(oav_prepare(0.2, 0, nullptr, nlon, nlat, 1.0, 10.0, 100.0, 0.0));
  const std::vector<double> along_rows = field(nlon, nlat, [](int, int j) { return 1.0 * j * j; });
  EXPECT_NEAR(f0_cl(along_rows.data()), 0.2 * nlon * (nlat - 2) * 4, 1e-12);
  double sr = 0;
  for (int j = 0; j < nlat; ++j) sr += std::pow(1.0 / std::cos(j * 10.0 * 3.1415926 / 180), 4);
  const std::vector<double> along_columns = field(nlon, nlat, [](int i, int) { return 1.0 * i * i; });
  EXPECT_NEAR(f0_cl(along_columns.data()), 0.2 * 4 * (nlon - 2) * sr, 1e-9);
  oav_release();
}

namespace {

double* fit(int nsta, const std::vector<double>& rows, int nx, int ny, double lon0, double lon1, double lat0,
            double lat1) {
  // matrix: id, lon, lat, value column after column
  std::vector<double> m(4 * static_cast<size_t>(nsta));
  for (int k = 0; k < nsta; ++k) {
    m[k] = k;
    m[nsta + k] = rows[3 * k];
    m[2 * nsta + k] = rows[3 * k + 1];
    m[3 * nsta + k] = rows[3 * k + 2];
  }
  const int kinds[6] = {1, 2, 3, 4, 0, 0}, grid_kinds[2] = {11, 0};
  tagDAPARAM param{3, 2000, false};
  daSurfaceFit s;
  return s.assimilate(nx, ny, lon0, lon1, lat0, lat1, nsta, 9999.0, kinds, m.data(), grid_kinds, nullptr,
                      &param);
}

}  // namespace

// A station whose cell lies outside the grid has no influence; beyond the
// first 10000 stations none is taken.
TEST(SurfaceFit, StationsOutsideOrBeyondTheLimitAreIgnored) {
  const std::vector<double> base = {101.2, 21.3, 4, 103.7, 22.9, -2, 102.5, 24.1, 1};
  double* ref = fit(3, base, 8, 7, 100, 107, 20, 26);
  ASSERT_NE(ref, nullptr);

  std::vector<double> outside = base;
  outside.insert(outside.end(), {120, 21, 50, 102, 40, -30});
  double* out = fit(5, outside, 8, 7, 100, 107, 20, 26);
  ASSERT_NE(out, nullptr);
  for (int k = 0; k < 8 * 7; ++k) EXPECT_EQ(out[k], ref[k]) << k;

  std::vector<double> many;
  for (int k = 0; k < daSurfaceFit::kMaxStations; ++k)
    many.insert(many.end(), {base[3 * (k % 3)], base[3 * (k % 3) + 1], base[3 * (k % 3) + 2]});
  std::vector<double> more = many;
  more.insert(more.end(), {104.5, 23.5, 80});
  double* a = fit(daSurfaceFit::kMaxStations, many, 8, 7, 100, 107, 20, 26);
  double* b = fit(daSurfaceFit::kMaxStations + 1, more, 8, 7, 100, 107, 20, 26);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (int k = 0; k < 8 * 7; ++k) EXPECT_EQ(a[k], b[k]) << k;
  std::free(ref);
  std::free(out);
  std::free(a);
  std::free(b);
}

// A station's longitude counts in the analysis area's own range, as with
// the Cressman schemes: a station at 179.5 W is fitted at 180.5 on an area
// from 160 to 200 E, one at 350 E at 10 W on an area from 20 W to 20 E.
TEST(SurfaceFit, StationsAcrossTheAreasMeridianCountInItsRange) {
  const struct {
    const char* name;
    double lon0, lon1;
    std::vector<double> given, in_range;
  } cases[] = {
      {"past 180",
       160,
       200,
       {179.5, 25, 10, -179.5, 25, 20, -176, 30, 16, 170, 22, 12},
       {179.5, 25, 10, 180.5, 25, 20, 184, 30, 16, 170, 22, 12}},
      {"about 0",
       -20,
       20,
       {350, 25, 10, 5, 25, 20, 355, 30, 16, -15, 22, 12},
       {-10, 25, 10, 5, 25, 20, -5, 30, 16, -15, 22, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double* a = fit(4, c.given, 41, 11, c.lon0, c.lon1, 15, 35);
    double* b = fit(4, c.in_range, 41, 11, c.lon0, c.lon1, 15, 35);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    double worst = 0;
    for (int k = 0; k < 41 * 11; ++k) worst = std::fmax(worst, std::fabs(a[k] - b[k]));
    EXPECT_EQ(worst, 0);
    std::free(a);
    std::free(b);
  }
}

// The lattice of the station-value fixture lies on the plane
// 1.25 (lon - 100) + (lat - 25) * 2 / 3: the plane has no second
// differences and meets every station, so it is the fit's one minimum (cost
// 0), on the default grid of the station layer (70 to 140 E, 15 to 55 N at
// 0.5 degrees, no first guess) as on any other. The fit reaches it all over
// the grid, far from the stations too, and says no fault; the deadline only
// guards against a hang.
TEST(SurfaceFit, StationLayerDefaultGridReachesTheMinimum) {
  tavrix_data3 data;
  ASSERT_EQ(read_datatype3(tvtest::fixture("diamond_station/t3_lattice.txt").c_str(), data), 0);
  ASSERT_EQ(data.stations.size(), 30u);
  std::vector<double> rows;
  for (const tavrixData3Record& r : data.stations) rows.insert(rows.end(), {r.lon, r.lat, r.value});
  std::string err;
  const int status = tvtest::status_in_child(
      60,
      [&] {
        testing::internal::CaptureStdout();
        double* g = fit(30, rows, 141, 81, 70, 140, 15, 55);
        const std::string said = testing::internal::GetCapturedStdout();
        if (!g) return 1;
        double worst = 0;
        for (int j = 0; j < 81; ++j)
          for (int i = 0; i < 141; ++i) {
            const double lon = 70 + 0.5 * i, lat = 15 + 0.5 * j;
            worst = std::fmax(worst, std::fabs(g[j * 141 + i] - (1.25 * (lon - 100) + (lat - 25) * 2 / 3)));
          }
        std::free(g);
        std::fprintf(stderr, "worst %g\n", worst);
        if (said.find("frprmn fault") != std::string::npos) return 2;
        return worst < 0.01 ? 0 : 3;
      },
      &err);
  EXPECT_EQ(status, 0) << "-1: not done after 60 s; 2: the minimiser gave up; 3: off the plane\n" << err;
}

TEST(SurfaceFit, SingleStationIsMatchedNearby) {
  double* g = fit(1, {103, 23, 12.5}, 7, 7, 100, 106, 20, 26);
  ASSERT_NE(g, nullptr);
  EXPECT_NEAR(g[3 * 7 + 3], 12.5, 0.05);
  std::free(g);
}

// A minimiser that has not met its tolerance after 10000 iterations says so
// and leaves its last point. Here the target moves with every gradient call
// and the cost only ever grows, so the test on the cost never passes.
namespace {
int calls = 0;
double counting_cost(const double*) {
  return ++calls;
}
void moving_target(const double* p, double* g) {
  ++calls;
  for (int k = 0; k < 3; ++k) g[k] = 2 * (p[k] - 0.001 * calls * (k + 1));
}
double bowl(const double* p) {
  return (p[0] - 1) * (p[0] - 1) + 4 * (p[1] + 2) * (p[1] + 2);
}
void bowl_gradient(const double* p, double* g) {
  g[0] = 2 * (p[0] - 1);
  g[1] = 8 * (p[1] + 2);
}
}  // namespace

TEST(SurfaceFit, MinimiserStopsOnFaultAndOnZeroDenominators) {
  double p[3] = {0, 0, 0};
  calls = 0;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(frprmn2(3, 1e-4, p, counting_cost, moving_target, 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "frprmn fault\n");
  for (double v : p) EXPECT_TRUE(std::isfinite(v));

  // Already at the minimum: the line search has no slope to work with.
  double q[2] = {1, -2};
  testing::internal::CaptureStdout();
  EXPECT_TRUE(frprmn2(2, 1e-4, q, bowl, bowl_gradient, 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(q[0], 1);
  EXPECT_EQ(q[1], -2);

  // A quadratic bowl from afar ends at its minimum.
  double r[2] = {10, 10};
  EXPECT_TRUE(frprmn2(2, 1e-10, r, bowl, bowl_gradient, 0));
  EXPECT_NEAR(r[0], 1, 1e-4);
  EXPECT_NEAR(r[1], -2, 1e-4);
}

namespace {

// Fits `nsta` stations spread at random over the area, of a smooth field
// (amplitude 5, wavelengths 30 and 40 degrees, about `base`), and expects
// the RMS error over every grid point under `bound`.
void check_fit_on_random_stations(const char* name, int nsta, double base, int nx, int ny, double lon0,
                                  double lon1, double lat0, double lat1, double bound) {
  SCOPED_TRACE(name);
  auto analytic = [base](double lon, double lat) {
    return base + 5 * std::sin(lon * M_PI / 15) * std::cos(lat * M_PI / 20) + 0.2 * (lat - 30);
  };
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  };
  std::vector<double> rows;
  for (int k = 0; k < nsta; ++k) {
    const double lon = lon0 + (lon1 - lon0) * next(), lat = lat0 + (lat1 - lat0) * next();
    rows.insert(rows.end(), {lon, lat, analytic(lon, lat)});
  }
  testing::internal::CaptureStdout();
  double* g = fit(nsta, rows, nx, ny, lon0, lon1, lat0, lat1);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(g, nullptr);
  const double dlon = (lon1 - lon0) / (nx - 1), dlat = (lat1 - lat0) / (ny - 1);
  double sum = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double e = g[j * nx + i] - analytic(lon0 + i * dlon, lat0 + j * dlat);
      sum += e * e;
    }
  const double rms = std::sqrt(sum / (nx * ny));
  EXPECT_LT(rms, bound);
  testing::Test::RecordProperty(name, std::to_string(rms));
  std::free(g);
}

}  // namespace

// Areas reaching a pole, with stations of a smooth field (amplitude 5,
// wavelengths 30 and 40 degrees) all over them. Towards the pole the
// meridians converge and the weight of the east-west roughness grows
// without bound (about 1e30 on a row at 90 degrees): the fit must still
// follow the stations there and not leave its starting field. The RMS error
// over every grid point was measured as 0.80, 1.90, 0.50 and 2.41, where
// the exact minimum of the cost (solved directly, with the factor held at
// its value of 85 degrees poleward of it) has 0.81, 1.89, 0.51 and 2.32;
// the bounds leave about 50 % to spare. The starting field is off by 7 to
// 15.
TEST(SurfaceFit, AreasReachingAPoleFollowTheStations) {
  const struct {
    const char* name;
    int nx, ny;
    double lon0, lon1, lat0, lat1, bound;
  } cases[] = {
      {"100 to 120 E, 70 to 90 N by 1", 21, 21, 100, 120, 70, 90, 1.2},
      {"northern hemisphere by 2.5", 145, 37, 0, 360, 0, 90, 2.8},
      {"70 to 89.5 N by 0.5", 41, 40, 100, 120, 70, 89.5, 0.75},
      {"southern hemisphere by 5", 73, 19, 0, 360, -90, 0, 3.6},
  };
  for (const auto& c : cases)
    check_fit_on_random_stations(c.name, 600, 0, c.nx, c.ny, c.lon0, c.lon1, c.lat0, c.lat1, c.bound);
}

// An area whose last row lies less than a grid interval short of the north
// pole, with stations far apart, as a forecaster's area of sea-level
// pressure stopping at 89 N: the fit must still reach its stations and the
// field between them. The RMS error over every grid point was measured as
// 2.23, 3.72 and 2.16, where the exact minimum of the cost (solved
// directly) has 2.23, 3.69 and 2.19; the bounds leave about 50 % to spare.
// The starting field of -1 is off by about 1000.
TEST(SurfaceFit, AreasEndingShortOfAPoleFollowSparseStations) {
  const struct {
    const char* name;
    int nx, ny;
    double lon0, lon1, lat0, lat1, bound;
  } cases[] = {
      {"100 to 120 E, 10.5 to 89.5 N by 1", 21, 80, 100, 120, 10.5, 89.5, 3.3},
      {"70 to 140 E, 15 to 89 N by 2", 36, 38, 70, 140, 15, 89, 5.5},
      {"100 to 120 E, 70.25 to 89.75 N by 0.5", 41, 40, 100, 120, 70.25, 89.75, 3.3},
  };
  for (const auto& c : cases)
    check_fit_on_random_stations(c.name, 20, 1000, c.nx, c.ny, c.lon0, c.lon1, c.lat0, c.lat1, c.bound);
}

// A band of few rows about a pole, too few to fit on a coarser grid first,
// with its many columns: the heavy weight of the east-west roughness there
// leaves the minimiser steps too small to carry the stations' values along
// the rows, so the fit must still reach them and not stop at its start of
// -1 (about 1000 off). The RMS error over every grid point was measured as
// 2.75 and 2.92, where the exact minimum of the cost (solved directly) has
// 2.78 and 2.93; the bounds leave about 50 % to spare.
TEST(SurfaceFit, BandsOfFewRowsNearAPoleFollowSparseStations) {
  const struct {
    const char* name;
    int nx, ny;
    double lon0, lon1, lat0, lat1, bound;
  } cases[] = {
      {"80 to 90 N by 2.5", 145, 5, 0, 360, 80, 90, 4.1},
      {"75 to 90 N by 2.5", 145, 7, 0, 360, 75, 90, 4.4},
  };
  for (const auto& c : cases)
    check_fit_on_random_stations(c.name, 40, 1000, c.nx, c.ny, c.lon0, c.lon1, c.lat0, c.lat1, c.bound);
}

// Two or three stations, two values at one place or a line of stations
// leave part of the field undecided by the cost: a tilt or twist across
// them has no roughness and no misfit. The fit must then stay near the
// stations' values on the station layer's default grid and not take that
// part from an arbitrary start; each value is to lie within twice the
// stations' spread of their range (the fields measured span 987 to 1024,
// 995 to 1009, 998 to 1012 and 1005).
TEST(SurfaceFit, StationsThatLeaveTheFieldUndecidedKeepItNearTheirValues) {
  const struct {
    const char* name;
    std::vector<double> rows;  // lon, lat, value
  } cases[] = {
      {"two stations", {100, 30, 1000, 120, 40, 1010}},
      {"three stations", {90, 25, 1000, 110, 45, 1006, 125, 30, 1004}},
      {"two values at one place", {100, 30, 1000, 100, 30, 1010}},
      {"a line along 20 N", {75,  20, 1000, 81,  20, 1001, 87,  20, 1002, 93,  20, 1003, 99,  20, 1004,
                             105, 20, 1005, 111, 20, 1006, 117, 20, 1007, 123, 20, 1008, 129, 20, 1009}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int nsta = static_cast<int>(c.rows.size() / 3);
    double lo = 1e300, hi = -1e300;
    for (int k = 0; k < nsta; ++k) {
      lo = std::fmin(lo, c.rows[3 * k + 2]);
      hi = std::fmax(hi, c.rows[3 * k + 2]);
    }
    testing::internal::CaptureStdout();
    double* g = fit(nsta, c.rows, 141, 81, 70, 140, 15, 55);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(g, nullptr);
    double gmin = 1e300, gmax = -1e300;
    for (int k = 0; k < 141 * 81; ++k) {
      gmin = std::fmin(gmin, g[k]);
      gmax = std::fmax(gmax, g[k]);
    }
    EXPECT_GE(gmin, lo - 2 * (hi - lo));
    EXPECT_LE(gmax, hi + 2 * (hi - lo));
    std::free(g);
  }
}
