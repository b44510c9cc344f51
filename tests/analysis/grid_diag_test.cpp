#include "analysis/grid_diag.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_index.h"
#include "sounding_profiles.h"
#include "tests/support/test_env.h"

namespace {

constexpr double D2R = 0.017453292519943;

struct Grid {
  int nx, ny;
  double lat1, dlat, lon1, dlon;
  size_t n() const { return static_cast<size_t>(nx) * ny; }
  double lat(int i) const { return lat1 + i * dlat; }
  double dx(int i) const { return std::cos(lat(i) * D2R) * 6371110 * D2R * dlon; }
  double dy() const { return dlat * 111196.84650673404; }
};

const Grid north{7, 5, 20, 2.5, 100, 2.5};
const Grid south{7, 5, 30, -2.5, 100, 2.5};

TEST(GridDiag, UniformFieldsGiveZeroEverywhere) {
  for (const Grid& g : {north, south}) {
    std::vector<double> u(g.n(), 7.5), v(g.n(), -3), f(g.n(), 285), out(g.n(), 1);
    double lo, hi;
    ASSERT_EQ(compute_field_vor(out.data(), &lo, &hi, u.data(), v.data(), g.lat1, g.dlat, g.lon1, g.dlon, 1e5,
                                g.nx, g.ny),
              0);
    for (double x : out) EXPECT_EQ(x, 0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    ASSERT_EQ(compute_field_div(out.data(), &lo, &hi, u.data(), v.data(), g.lat1, g.dlat, g.lon1, g.dlon, 1e5,
                                g.nx, g.ny),
              0);
    for (double x : out) EXPECT_EQ(x, 0);
    ASSERT_EQ(compute_field_adv(out.data(), &lo, &hi, f.data(), u.data(), v.data(), g.lat1, g.dlat, g.lon1,
                                g.dlon, 1e6, g.nx, g.ny),
              0);
    for (double x : out) EXPECT_EQ(x, 0);
    ASSERT_EQ(compute_field_voradv(out.data(), &lo, &hi, u.data(), v.data(), g.lat1, g.dlat, g.lon1, g.dlon,
                                   1e10, g.nx, g.ny),
              0);
    for (double x : out) EXPECT_EQ(x, 0);
  }
}

// Fields linear in the grid indices have exact differences, centred or one-sided.
TEST(GridDiag, LinearFieldsAreExactIncludingEdges) {
  const Grid& g = north;
  std::vector<double> u(g.n()), v(g.n()), f(g.n()), out(g.n());
  for (int i = 0; i < g.ny; ++i)
    for (int j = 0; j < g.nx; ++j) {
      u[i * g.nx + j] = 2 + 0.5 * i + 0.25 * j;
      v[i * g.nx + j] = -1 + 0.75 * j - 0.1 * i;
      f[i * g.nx + j] = 280 + 0.3 * j + 0.2 * i;
    }
  double lo, hi;
  compute_field_vor(out.data(), &lo, &hi, u.data(), v.data(), g.lat1, g.dlat, g.lon1, g.dlon, 1, g.nx, g.ny);
  for (int i = 0; i < g.ny; ++i)
    for (int j = 0; j < g.nx; ++j)
      EXPECT_NEAR(out[i * g.nx + j], 0.75 / g.dx(i) - 0.5 / g.dy(), 1e-15) << i << j;
  compute_field_div(out.data(), &lo, &hi, u.data(), v.data(), g.lat1, g.dlat, g.lon1, g.dlon, 1, g.nx, g.ny);
  for (int i = 0; i < g.ny; ++i)
    for (int j = 0; j < g.nx; ++j) EXPECT_NEAR(out[i * g.nx + j], 0.25 / g.dx(i) - 0.1 / g.dy(), 1e-15);
  compute_field_adv(out.data(), &lo, &hi, f.data(), u.data(), v.data(), g.lat1, g.dlat, g.lon1, g.dlon, 1,
                    g.nx, g.ny);
  double want_lo = 1e300, want_hi = -1e300;
  for (int i = 0; i < g.ny; ++i)
    for (int j = 0; j < g.nx; ++j) {
      size_t k = i * g.nx + j;
      double want = -(u[k] * 0.3 / g.dx(i) + v[k] * 0.2 / g.dy());
      EXPECT_NEAR(out[k], want, 1e-15);
      want_lo = std::min(want_lo, want);
      want_hi = std::max(want_hi, want);
    }
  EXPECT_NEAR(lo, want_lo, 1e-15);
  EXPECT_NEAR(hi, want_hi, 1e-15);
}

// Values worked by hand at 45 N on a one-degree grid, rows running either
// way, in the display unit of each element. The x spacing is cos 45 x
// 6371110 x 0.017453292519943 = 78628.044 m, the y spacing 111196.847 m;
// f = 0.0001458423 sin 45 = 1.0312608e-4 1/s.
TEST(GridDiag, HandWorkedValuesAt45North) {
  enum fn { vor, absvor, div, adv };
  struct row {
    const char* what;
    fn f;
    double du_dlon, du_dlat, dv_dlon, dv_dlat;  // wind, m/s per degree
    double u0, v0;                              // wind at the centre
    double dF_dlon, dF_dlat;                    // advected field, K per degree
    int unit;                                   // element id of the display unit
    double want;                                // at the centre, in that unit
  } rows[] = {
      {"v rising eastward: 10 / 78628.044", vor, 0, 0, 10, 0, 0, 0, 0, 0, 17, 12.718108532758},
      {"u rising northward: -3 / 111196.847", vor, 0, 3, 0, 0, 0, 0, 0, 0, 17, -2.6979182362139},
      {"calm air: f alone", absvor, 0, 0, 0, 0, 0, 0, 0, 0, 18, 10.312607931384},
      {"u rising eastward: 5 / 78628.044", div, 5, 0, 0, 0, 0, 0, 0, 0, 16, 6.359054266379},
      {"v rising northward: 2 / 111196.847", div, 0, 0, 0, 2, 0, 0, 0, 0, 16, 1.798612157476},
      {"southerly over warmth to the north: cold advection", adv, 0, 0, 0, 0, 0, 10, 0, 0.1, 15, -8.993060787380},
      {"westerly over warmth to the east: cold advection", adv, 0, 0, 0, 0, 8, 0, 0.2, 0, 15, -20.348973652413},
      {"northerly over warmth to the north: warm advection", adv, 0, 0, 0, 0, 0, -10, 0, 0.1, 15, 8.993060787380},
  };
  for (const row& r : rows)
    for (double dlat : {1.0, -1.0}) {
      SCOPED_TRACE(std::string(r.what) + (dlat > 0 ? ", rows northward" : ", rows southward"));
      const int nx = 3, ny = 3;
      const double lat1 = 45 - dlat;
      std::vector<double> u(9), v(9), F(9), out(9);
      for (int i = 0; i < ny; ++i)
        for (int j = 0; j < nx; ++j) {
          const double east = j - 1, north = lat1 + i * dlat - 45;
          u[i * nx + j] = r.u0 + r.du_dlon * east + r.du_dlat * north;
          v[i * nx + j] = r.v0 + r.dv_dlon * east + r.dv_dlat * north;
          F[i * nx + j] = 280 + r.dF_dlon * east + r.dF_dlat * north;
        }
      const double scale = 1 / tavrix_physics_unit[r.unit];
      double lo, hi;
      int rc = 1;
      switch (r.f) {
        case vor:
          rc = compute_field_vor(out.data(), &lo, &hi, u.data(), v.data(), lat1, dlat, 9, 1, scale, nx, ny);
          break;
        case absvor:
          rc = compute_field_absvor(out.data(), &lo, &hi, u.data(), v.data(), lat1, dlat, 9, 1, scale, nx, ny);
          break;
        case div:
          rc = compute_field_div(out.data(), &lo, &hi, u.data(), v.data(), lat1, dlat, 9, 1, scale, nx, ny);
          break;
        case adv:
          rc = compute_field_adv(out.data(), &lo, &hi, F.data(), u.data(), v.data(), lat1, dlat, 9, 1, scale,
                                 nx, ny);
          break;
      }
      ASSERT_EQ(rc, 0);
      EXPECT_NEAR(out[4], r.want, 1e-9);
      EXPECT_LE(lo, out[4]);
      EXPECT_GE(hi, out[4]);
    }
}

TEST(GridDiag, RowOrderDoesNotChangeTheVorticity) {
  // u grows northward, v = 0: negative vorticity, whichever way rows run.
  std::vector<double> un(north.n()), us(south.n()), v(north.n(), 0), a(north.n()), b(south.n());
  for (int i = 0; i < north.ny; ++i)
    for (int j = 0; j < north.nx; ++j) {
      un[i * north.nx + j] = 2 * north.lat(i);
      us[i * south.nx + j] = 2 * south.lat(i);
    }
  double lo, hi;
  compute_field_vor(a.data(), &lo, &hi, un.data(), v.data(), north.lat1, north.dlat, north.lon1, north.dlon,
                    1, north.nx, north.ny);
  compute_field_vor(b.data(), &lo, &hi, us.data(), v.data(), south.lat1, south.dlat, south.lon1, south.dlon,
                    1, south.nx, south.ny);
  for (int i = 0; i < north.ny; ++i)
    for (int j = 0; j < north.nx; ++j) {
      double x = a[i * north.nx + j];
      EXPECT_LT(x, 0);
      EXPECT_NEAR(x, b[(north.ny - 1 - i) * south.nx + j], 1e-18);  // same latitude
    }
}

TEST(GridDiag, AbsoluteVorticityOfARestingAtmosphere) {
  // Two rows a hair apart at 30 degrees north, no wind: only f = 2 Omega sin 30
  // = 0.0001458423 x 0.5 remains, and it is the minimum and the maximum.
  std::vector<double> calm(4 * 2, 0), out(8);
  double lo, hi;
  ASSERT_EQ(compute_field_absvor(out.data(), &lo, &hi, calm.data(), calm.data(), 30, 1e-9, 0, 1, 1, 4, 2), 0);
  for (double x : out) EXPECT_NEAR(x, 7.292115e-5, 1e-13);
  EXPECT_NEAR(lo, 7.292115e-5, 1e-13);
  EXPECT_NEAR(hi, 7.292115e-5, 1e-13);
  // A grid without latitude spacing has no derivatives.
  EXPECT_EQ(compute_field_absvor(out.data(), &lo, &hi, calm.data(), calm.data(), 30, 0, 0, 1, 1, 4, 2), 1);
}

TEST(GridDiag, MissingPointsStayOutOfStencilsAndRanges) {
  const Grid& g = north;
  std::vector<double> u(g.n()), v(g.n()), out(g.n());
  for (int i = 0; i < g.ny; ++i)
    for (int j = 0; j < g.nx; ++j) {
      u[i * g.nx + j] = 0.5 * i;
      v[i * g.nx + j] = 0.75 * j;
    }
  v[2 * g.nx + 3] = 9999;
  u[0] = 9999;  // a corner
  double lo, hi;
  compute_field_vor(out.data(), &lo, &hi, u.data(), v.data(), g.lat1, g.dlat, g.lon1, g.dlon, 1e5, g.nx,
                    g.ny);
  // v's gap spoils d/dx of its row neighbours; u's corner spoils d/dy at rows 0 and 1 of column 0.
  EXPECT_EQ(out[2 * g.nx + 2], 9999);
  EXPECT_EQ(out[2 * g.nx + 4], 9999);
  EXPECT_NE(out[2 * g.nx + 3], 9999);  // its own d/dx skips the centre
  EXPECT_EQ(out[0], 9999);
  EXPECT_EQ(out[g.nx], 9999);
  EXPECT_NE(out[1], 9999);
  EXPECT_NE(out[2 * g.nx], 9999);
  EXPECT_LT(hi, 10);
  EXPECT_GT(lo, -10);

  // Isotachs and differences: 9999 in, 9999 out, not in the minimum.
  std::vector<double> a = {3, 9999, 0}, b = {4, 1, 2};
  std::vector<double> o(3);
  ASSERT_EQ(compute_field_isotachs(o.data(), &lo, &hi, a.data(), b.data(), 1, 3, 1), 0);
  EXPECT_EQ(o[0], 5);
  EXPECT_EQ(o[1], 9999);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 5);
  ASSERT_EQ(compute_field_diff(o.data(), &lo, &hi, a.data(), b.data(), 10, 3, 1), 0);
  EXPECT_NEAR(o[0], -0.1, 1e-15);
  EXPECT_EQ(o[1], 9999);
  EXPECT_EQ(compute_field_diff(o.data(), &lo, &hi, a.data(), b.data(), 0, 3, 1), 1);
  EXPECT_EQ(compute_field_vor(nullptr, &lo, &hi, u.data(), v.data(), 0, 1, 0, 1, 1, g.nx, g.ny), 1);
}

// Grids without two rows and two columns, or without a step, have no
// differences: the derivative functions refuse them and leave the output as
// it was. A grid of nothing but missing values gives missing values with the
// range as it starts, the largest finite double above the smallest.
TEST(GridDiag, DegenerateAndEmptyGrids) {
  using derivative = int (*)(double*, double*, double*, const double*, const double*, int, int, double, double);
  const std::vector<std::pair<const char*, derivative>> functions = {
      {"vorticity",
       [](double* o, double* lo, double* hi, const double* u, const double* v, int nx, int ny, double dlat,
          double dlon) { return compute_field_vor(o, lo, hi, u, v, 40, dlat, 100, dlon, 1e5, nx, ny); }},
      {"absolute vorticity",
       [](double* o, double* lo, double* hi, const double* u, const double* v, int nx, int ny, double dlat,
          double dlon) { return compute_field_absvor(o, lo, hi, u, v, 40, dlat, 100, dlon, 1e5, nx, ny); }},
      {"divergence",
       [](double* o, double* lo, double* hi, const double* u, const double* v, int nx, int ny, double dlat,
          double dlon) { return compute_field_div(o, lo, hi, u, v, 40, dlat, 100, dlon, 1e5, nx, ny); }},
      {"advection",
       [](double* o, double* lo, double* hi, const double* u, const double* v, int nx, int ny, double dlat,
          double dlon) { return compute_field_adv(o, lo, hi, u, u, v, 40, dlat, 100, dlon, 1e6, nx, ny); }},
      {"vorticity advection",
       [](double* o, double* lo, double* hi, const double* u, const double* v, int nx, int ny, double dlat,
          double dlon) { return compute_field_voradv(o, lo, hi, u, v, 40, dlat, 100, dlon, 1e10, nx, ny); }},
      {"flux divergence",
       [](double* o, double* lo, double* hi, const double* u, const double* v, int nx, int ny, double dlat,
          double dlon) {
         return compute_field_qdiv(o, lo, hi, u, v, u, v, 850, 40, dlat, 100, dlon, 1e11, nx, ny);
       }},
      {"potential vorticity",
       [](double* o, double* lo, double* hi, const double* u, const double* v, int nx, int ny, double dlat,
          double dlon) {
         return compute_field_isop_pv(o, lo, hi, u, v, u, v, 300, 400, 40, dlat, 100, dlon, 1e6, nx, ny);
       }},
  };
  struct shape {
    const char* what;
    int nx, ny;
    double dlat, dlon;
  } refused[] = {
      {"one row", 5, 1, 1, 1},        {"one column", 1, 5, 1, 1},      {"one point", 1, 1, 1, 1},
      {"no rows", 5, 0, 1, 1},        {"zero latitude step", 5, 5, 0, 1}, {"zero longitude step", 5, 5, 1, 0},
      {"no step at all", 5, 5, std::nan(""), 1},
  };
  std::vector<double> u(25, 5), v(25, -2), out(25, 42);
  for (const auto& [name, f] : functions) {
    SCOPED_TRACE(name);
    double lo = 7, hi = 8;
    for (const shape& g : refused) {
      EXPECT_EQ(f(out.data(), &lo, &hi, u.data(), v.data(), g.nx, g.ny, g.dlat, g.dlon), 1) << g.what;
      for (double x : out) ASSERT_EQ(x, 42) << g.what;
    }
    std::vector<double> gap(9, 9999), o(9, 42);
    ASSERT_EQ(f(o.data(), &lo, &hi, gap.data(), gap.data(), 3, 3, 1, 1), 0);
    for (double x : o) EXPECT_EQ(x, 9999);
    EXPECT_EQ(lo, DBL_MAX);
    EXPECT_EQ(hi, -DBL_MAX);
  }
  // Point by point: one row is a grid like any other; nothing known, nothing in the range.
  std::vector<double> t = {9999, 9999, 9999}, o(3);
  double lo, hi;
  ASSERT_EQ(compute_field_theta(o.data(), &lo, &hi, t.data(), 850, 40, 0, 100, 0, 1, 3, 1), 0);
  EXPECT_EQ(o, t);
  EXPECT_EQ(lo, DBL_MAX);
  EXPECT_EQ(hi, -DBL_MAX);
  const double* col[] = {t.data()};
  const double lev[] = {850};
  ASSERT_EQ(compute_field_cape(o.data(), &lo, &hi, col, col, lev, 1, 3, 1), 0);
  EXPECT_EQ(o, t);
  EXPECT_EQ(lo, DBL_MAX);
  EXPECT_EQ(hi, -DBL_MAX);
  ASSERT_EQ(compute_field_height_pvunit(o.data(), &lo, &hi, col, col, lev, 1, 2, -999, 3, 1), 0);
  EXPECT_EQ(o, (std::vector<double>{-999, -999, -999}));
}

TEST(GridDiag, MoistureFluxAndThermodynamicFields) {
  // Westward wind with uniform humidity: zero divergence where u is uniform,
  // the opposite sign of an eastward wind where u varies.
  const Grid& g = north;
  std::vector<double> t(g.n(), 15), r(g.n(), 80), v(g.n(), 0), uw(g.n(), -10), ue(g.n()), uwv(g.n()),
      out(g.n());
  for (int i = 0; i < g.ny; ++i)
    for (int j = 0; j < g.nx; ++j) {
      ue[i * g.nx + j] = 5 + j;
      uwv[i * g.nx + j] = -(5 + j);
    }
  double lo, hi;
  compute_field_qdiv(out.data(), &lo, &hi, uw.data(), v.data(), t.data(), r.data(), 850, g.lat1, g.dlat,
                     g.lon1, g.dlon, 1e11, g.nx, g.ny);
  for (double x : out) EXPECT_EQ(x, 0);
  std::vector<double> oe(g.n());
  compute_field_qdiv(oe.data(), &lo, &hi, ue.data(), v.data(), t.data(), r.data(), 850, g.lat1, g.dlat,
                     g.lon1, g.dlon, 1e11, g.nx, g.ny);
  compute_field_qdiv(out.data(), &lo, &hi, uwv.data(), v.data(), t.data(), r.data(), 850, g.lat1, g.dlat,
                     g.lon1, g.dlon, 1e11, g.nx, g.ny);
  double w = q(850, 15) * 0.8 / 9.81;
  for (int i = 0; i < g.ny; ++i)
    for (int j = 0; j < g.nx; ++j) {
      EXPECT_GT(oe[i * g.nx + j], 0);
      EXPECT_NEAR(out[i * g.nx + j], -oe[i * g.nx + j], 1e-12);
      EXPECT_NEAR(oe[i * g.nx + j], w / g.dx(i) * 1e11 / 100, 1e-9);
    }
  compute_field_qflux(out.data(), &lo, &hi, ue.data(), v.data(), t.data(), r.data(), 850, g.lat1, g.dlat,
                      g.lon1, g.dlon, 1e4, g.nx, g.ny);
  EXPECT_NEAR(out[3], wvflux(8, 0, 850, 15, 80) * 1e4, 1e-12);

  std::vector<double> tt = {-20, 9999, 30};
  std::vector<double> o(3);
  compute_field_theta(o.data(), &lo, &hi, tt.data(), 500, 0, 1, 0, 1, 1, 3, 1);
  EXPECT_NEAR(o[0], t2T(theta(500, -20)), 1e-12);
  EXPECT_EQ(o[1], 9999);
  EXPECT_NEAR(hi, t2T(theta(500, 30)), 1e-12);
  compute_field_thetase(o.data(), &lo, &hi, tt.data(), 850, 0, 1, 0, 1, 1, 3, 1);
  EXPECT_NEAR(o[2], t2T(theta_se_s(850, 30)), 1e-12);
  compute_field_q(o.data(), &lo, &hi, tt.data(), 850, 0, 1, 0, 1, 1000, 3, 1);
  EXPECT_NEAR(o[0], q(850, -20) * 1000, 1e-12);
}

// Which grids go round the earth, and how one is widened across its first
// meridian.
TEST(GridDiag, GridsRoundTheEarthAreWidenedAcrossTheirFirstMeridian) {
  struct row {
    double dlon;
    int nx;
    bool round;
    int turn;  // columns of a whole turn
  } rows[] = {
      {2.5, 144, true, 144},  // 0 to 357.5
      {1, 360, true, 360},    // 0 to 359
      {2.5, 145, false, 144},  // 0 to 360: the first meridian twice
      {1, 361, false, 360},    // -180 to 180
      {2.5, 143, false, 0},    // 0 to 355: a gap of two steps
      {0.25, 281, false, 0},   // a regional grid of 70 degrees
      {-2.5, 144, false, 0},   // columns running westward
      {360, 1, false, 0},
      {180, 3, false, 2},  // 0, 180 and 360
  };
  for (const row& r : rows) {
    EXPECT_EQ(grid_round_the_earth(r.dlon, r.nx), r.round) << r.dlon << " x " << r.nx;
    EXPECT_EQ(grid_turn_round_the_earth(r.dlon, r.nx), r.turn) << r.dlon << " x " << r.nx;
  }

  const double values[] = {0, 1, 2, 3, 10, 11, 12, 13};  // 4 columns, 2 rows
  std::vector<double> wide;
  ASSERT_TRUE(grid_widened_round_the_earth(values, 4, 2, 2, wide));
  EXPECT_EQ(wide, (std::vector<double>{2, 3, 0, 1, 2, 3, 0, 1, 12, 13, 10, 11, 12, 13, 10, 11}));
  EXPECT_FALSE(grid_widened_round_the_earth(nullptr, 4, 2, 2, wide));
  // Its last column the first meridian again: a turn of three columns, the
  // grid's own four kept as they are.
  const double repeated[] = {0, 1, 2, 0.5, 10, 11, 12, 10.5};
  ASSERT_TRUE(grid_widened_round_the_earth(repeated, 4, 2, 2, wide, 3));
  EXPECT_EQ(wide, (std::vector<double>{1, 2, 0, 1, 2, 0.5, 1, 2, 11, 12, 10, 11, 12, 10.5, 11, 12}));
}

TEST(GridDiag, PotentialVorticityAndItsSurfaces) {
  Grid g{3, 3, 45, 1, 0, 1};
  std::vector<double> u(g.n(), 0), v(g.n(), 0), t1(g.n(), -50), t2(g.n(), -40), out(g.n());
  double lo, hi;
  ASSERT_EQ(compute_field_isop_pv(out.data(), &lo, &hi, u.data(), v.data(), t1.data(), t2.data(), 300, 400,
                                  g.lat1, g.dlat, g.lon1, g.dlon, 1e6, g.nx, g.ny),
            0);
  double dth = theta(300, -50) - theta(400, -40);
  EXPECT_NEAR(out[4], -9.81 * 0.0001458423 * std::sin(46 * D2R) * dth * 0.01 / (300 - 400) * 1e6, 1e-9);
  EXPECT_GT(out[4], 0);  // stable air in the northern hemisphere: positive PV

  // Surfaces: PV per level (levels from the top down), heights.
  double pv0[] = {8, 8, 1}, pv1[] = {3, 8, 1}, pv2[] = {1, 8, 1};
  double z0[] = {1200, 1200, 1200}, z1[] = {1000, 1000, 1000}, z2[] = {800, 800, 800};
  const double* pv[] = {pv0, pv1, pv2};
  const double* z[] = {z0, z1, z2};
  double lev[] = {200, 300, 400};
  std::vector<double> o(3);
  ASSERT_EQ(compute_field_height_pvunit(o.data(), &lo, &hi, pv, z, lev, 3, 2, -999, 3, 1), 0);
  EXPECT_NEAR(o[0], 1000 + (800 - 1000) * (2 - 3.0) / (1 - 3.0), 1e-12);
  EXPECT_EQ(o[1], -999);  // never falls below 2 PVU
  EXPECT_EQ(o[2], -999);  // already below at the first level
  EXPECT_EQ(lo, 900);
  EXPECT_EQ(hi, 900);
}

std::vector<tag_physics_layer> column(const std::vector<double>& p, const std::vector<double>& t,
                                      const std::vector<double>& td) {
  std::vector<tag_physics_layer> pr(p.size());
  for (size_t k = 0; k < p.size(); ++k) {
    init_physics_layer(pr[k]);
    pr[k].p = p[k];
    pr[k].T = t[k];
    pr[k].Td = td[k];
    pr[k].valid = p[k] != 9999 && t[k] != 9999 && td[k] != 9999;
  }
  return pr;
}

// Columns of a 26-level model: Weisman-Klemp soundings of several moistures
// and warmings, a stable column, one with a gap, one saturated at the ground
// and one with a hot ground.
std::vector<std::vector<double>> columns_t, columns_td;
const std::vector<double> model_levels = {1000, 975, 950, 925, 900, 850, 800, 750, 700, 650, 600, 550, 500,
                                          450,  400, 350, 300, 250, 200, 150, 100, 70,  50,  30,  20,  10};

void make_columns() {
  if (!columns_t.empty()) return;
  for (double qv : {0.008, 0.011, 0.014, 0.016}) {
    for (double warm : {-3.0, 0.0, 2.5}) {
      auto wk = tvtest::weisman_klemp(qv, 250);
      std::vector<double> t, td;
      for (double p : model_levels) {
        // Nearest analytic level, then warmed near the ground.
        size_t best = 0;
        for (size_t k = 0; k < wk.size(); ++k)
          if (std::fabs(wk[k].p - p) < std::fabs(wk[best].p - p)) best = k;
        double w = p > 800 ? warm * (p - 800) / 200 : 0;
        t.push_back(wk[best].t + w);
        td.push_back(std::min(wk[best].td, wk[best].t + w));
      }
      columns_t.push_back(t);
      columns_td.push_back(td);
    }
  }
  std::vector<double> t, td;
  for (double p : model_levels) {
    t.push_back(-10 + 0 * p);
    td.push_back(-40);
  }
  columns_t.push_back(t);
  columns_td.push_back(td);
  t = columns_t[7];
  td = columns_td[7];
  t[5] = 9999;
  columns_t.push_back(t);
  columns_td.push_back(td);
  t = columns_t[8];
  td = columns_td[8];
  td[0] = t[0];
  columns_t.push_back(t);
  columns_td.push_back(td);
  // A hot, humid ground (35 degC, vapour pressure above a twentieth of the
  // pressure along the parcel's lowest stretch).
  t = columns_t[11];
  td = columns_td[11];
  for (size_t k = 0; k < model_levels.size() && model_levels[k] > 800; ++k) {
    const double w = 9 * (model_levels[k] - 800) / 200;
    t[k] += w;
    td[k] += w;
  }
  columns_t.push_back(t);
  columns_td.push_back(td);
}

TEST(GridDiag, FastColumnCapeKeepsTheAnswer) {
  make_columns();
  int with_cape = 0;
  for (size_t c = 0; c < columns_t.size(); ++c) {
    auto pr = column(model_levels, columns_t[c], columns_td[c]);
    int n = static_cast<int>(pr.size());
    double want = CAPE(pr.data(), n);
    EXPECT_NEAR(column_cape_fast(pr.data(), n), want, 1e-9 * std::max(1.0, want)) << "column " << c;
    if (want != 9999 && want > 100) ++with_cape;
  }
  EXPECT_GE(with_cape, 6);  // the table exercises real positive areas
}

TEST(GridDiag, GridCapeIsTheColumnCape) {
  make_columns();
  int nc = static_cast<int>(columns_t.size()), nl = static_cast<int>(model_levels.size());
  std::vector<double> want(nc);
  double want_hi = -1;
  for (int c = 0; c < nc; ++c) {
    auto pr = column(model_levels, columns_t[c], columns_td[c]);
    want[c] = CAPE(pr.data(), nl);
    if (want[c] != 9999) want_hi = std::max(want_hi, want[c]);
  }
  // A small grid, and one large enough to be shared out to worker threads;
  // the levels given from the ground up, then from the top down.
  for (int repeat : {1, 150}) {
    for (bool reversed : {false, true}) {
      int nx = nc * repeat, ny = 2;
      std::vector<std::vector<double>> t(nl, std::vector<double>(nx * ny)), td = t;
      std::vector<double> lev(nl);
      for (int k = 0; k < nl; ++k) {
        int src = reversed ? nl - 1 - k : k;
        lev[k] = model_levels[src];
        for (int x = 0; x < nx * ny; ++x) {
          t[k][x] = columns_t[x % nc][src];
          td[k][x] = columns_td[x % nc][src];
        }
      }
      std::vector<const double*> tp, tdp;
      for (int k = 0; k < nl; ++k) {
        tp.push_back(t[k].data());
        tdp.push_back(td[k].data());
      }
      std::vector<double> out(nx * ny);
      double lo, hi;
      ASSERT_EQ(compute_field_cape(out.data(), &lo, &hi, tp.data(), tdp.data(), lev.data(), nl, nx, ny), 0);
      for (int x = 0; x < nx * ny; ++x)
        ASSERT_NEAR(out[x], want[x % nc], 1e-9 * std::max(1.0, want[x % nc])) << "point " << x;
      EXPECT_NEAR(hi, want_hi, 1e-6);
      EXPECT_NE(lo, 9999);
    }
  }
}

// Models that reach the mesosphere: the columns of the table continued with
// the 1976 standard atmosphere from 7 to 0.1 hPa (dry air). Up there the
// saturation vapour pressure of most trial temperatures exceeds the
// pressure, so no saturated parcel of them exists; the grid must still find
// what the station CAPE finds, and no parcel of the troposphere gains
// anything up there.
TEST(GridDiag, GridCapeOfColumnsReachingTheMesosphere) {
  make_columns();
  const double upper_p[] = {7, 5, 3, 2, 1, 0.5, 0.2, 0.1};
  const double upper_t[] = {-40.4, -33.9, -23.7, -15.3, -2.5, -8.9, -28.0, -41.6};
  std::vector<double> lev = model_levels;
  lev.insert(lev.end(), std::begin(upper_p), std::end(upper_p));
  const int nc = static_cast<int>(columns_t.size()), nl = static_cast<int>(lev.size());
  std::vector<std::vector<double>> t(nl, std::vector<double>(nc)), td = t;
  for (int c = 0; c < nc; ++c) {
    std::vector<double> ct = columns_t[c], ctd = columns_td[c];
    const double below = CAPE(column(model_levels, ct, ctd).data(), static_cast<int>(model_levels.size()));
    ct.insert(ct.end(), std::begin(upper_t), std::end(upper_t));
    ctd.insert(ctd.end(), std::size(upper_t), -90.0);
    auto pr = column(lev, ct, ctd);
    EXPECT_EQ(CAPE(pr.data(), nl), below) << "column " << c;
    EXPECT_NEAR(column_cape_fast(pr.data(), nl), below, 1e-9 * std::max(1.0, below)) << "column " << c;
    for (int k = 0; k < nl; ++k) {
      t[k][c] = ct[k];
      td[k][c] = ctd[k];
    }
  }
  std::vector<const double*> tp, tdp;
  for (int k = 0; k < nl; ++k) {
    tp.push_back(t[k].data());
    tdp.push_back(td[k].data());
  }
  std::vector<double> out(nc);
  double lo, hi;
  ASSERT_EQ(compute_field_cape(out.data(), &lo, &hi, tp.data(), tdp.data(), lev.data(), nl, nc, 1), 0);
  for (int c = 0; c < nc; ++c) {
    const double want = CAPE(column(model_levels, columns_t[c], columns_td[c]).data(),
                             static_cast<int>(model_levels.size()));
    EXPECT_NEAR(out[c], want, 1e-9 * std::max(1.0, want)) << "point " << c;
  }
}

}  // namespace

namespace {

// The absolute vorticity of a real forecast against the model's own field
// (spectral, so independent of our differences): GFS 500 hPa, 2.5 degrees,
// rows running southward; see tests/fixtures/gfs_absv/README.md.
TEST(GridDiag, AbsoluteVorticityMatchesTheModelsOwnField) {
  std::FILE* f = std::fopen(tvtest::fixture("gfs_absv/gfs500_absv.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  int nx = 0, ny = 0;
  double lat1, dlat, lon1, dlon;
  ASSERT_EQ(std::fscanf(f, "%d %d %lf %lf %lf %lf", &nx, &ny, &lat1, &dlat, &lon1, &dlon), 6);
  size_t n = static_cast<size_t>(nx) * ny;
  std::vector<double> u(n), v(n), absv(n), out(n);
  for (auto* a : {&u, &v, &absv})
    for (double& x : *a) ASSERT_EQ(std::fscanf(f, "%lf", &x), 1);
  std::fclose(f);
  double lo, hi;
  ASSERT_EQ(
      compute_field_absvor(out.data(), &lo, &hi, u.data(), v.data(), lat1, dlat, lon1, dlon, 1e5, nx, ny), 0);
  // Inside the edges. The model's field holds scales its 2.5-degree copy of
  // the winds cannot resolve (its spread is nearly twice that of centred
  // differences of those winds; numpy differences give the same r), so the
  // check is of conventions: the sign and orientation of the differences on
  // rows running southward (a flip gives r < 0) and the Coriolis term (the means).
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, sdd = 0;
  int m = 0;
  for (int i = 1; i < ny - 1; ++i)
    for (int j = 1; j < nx - 1; ++j) {
      double a = out[i * nx + j], b = absv[i * nx + j] * 1e5;
      sa += a;
      sb += b;
      saa += a * a;
      sbb += b * b;
      sab += a * b;
      sdd += (a - b) * (a - b);
      ++m;
    }
  double cov = sab / m - sa / m * sb / m;
  double r = cov / std::sqrt((saa / m - sa / m * sa / m) * (sbb / m - sb / m * sb / m));
  double rms_diff = std::sqrt(sdd / m);
  EXPECT_GT(r, 0.7);
  EXPECT_NEAR(sa / m, sb / m, 0.02 * sb / m);
  std::printf(
      "absolute vorticity against the model: r = %.3f, means %.3f and %.3f, rms difference %.3f (1e-5/s)\n",
      r, sa / m, sb / m, rms_diff);
}

}  // namespace
