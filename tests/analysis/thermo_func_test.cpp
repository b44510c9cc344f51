#include "analysis/thermo_func.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Expected {
  const char* name;
  double got;
  double expected;
  double tolerance;
};

// The published formulas with their constants, worked out independently of
// the code by tests/analysis/thermo_expected.py (closed forms directly, the
// iterated quantities as exact roots of their defining equations). Closed
// forms agree to the ten figures given; an iterated value may be off by what
// its search resolves: the LCL by its 0.1 hPa step, a moist adiabat by half
// the 0.1 degC bisection bracket (twice that when an LCL feeds it), a dew
// point by half its 0.01 degC bracket.
TEST(ThermoFunc, FormulaValues) {
  double pl = 0, tl = 0;
  pt_LCL(&pl, &tl, 1000, 30, 20);
  const Expected rows[] = {
      {"E(20) water", E(20), 23.39701293, 5e-8},
      {"E(-10) ice", E(-10), 2.596350883, 5e-9},
      {"q(850, 10)", q(850, 10), 0.009040860855, 5e-12},
      {"Tv(850, 10)", Tv(850, 10), 11.55566323, 5e-8},
      {"theta(500, -20)", theta(500, -20), 35.50442707, 5e-8},
      {"theta_v(850, 10)", theta_v(850, 10), 25.10126425, 5e-8},
      {"theta_se_s(850, 10)", theta_se_s(850, 10), 49.34666643, 5e-8},
      {"Fc(850, 10)", Fc(850, 10), 1.886184014e-05, 5e-14},
      {"Lw(20)", Lw(20), 2453600, 1e-6},
      {"Tt(850, 10, 5, 150, 10)", Tt(850, 10, 5, 150, 10), 40.65362208, 5e-8},
      {"Tsigmas(850, 10, -50, 150)", Tsigmas(850, 10, -50, 150), 47.14633047, 5e-8},
      {"Es(850, 10, 5, 150)", Es(850, 10, 5, 150), 315273.0592, 5e-4},
      {"wvflux(3, 4, 850, 10, 50)", wvflux(3, 4, 850, 10, 50), 0.002303991043, 5e-12},
      {"LCL p of (1000, 30, 20)", pl, 864.9348318, 0.1},
      {"LCL t of (1000, 30, 20)", tl, 17.67706552, 0.01},
      {"theta_se(1000, 30, 20)", theta_se(1000, 30, 20), 72.92542204, 0.03},
      {"t_lift2p(1000, 30, 20, 500)", t_lift2p(1000, 30, 20, 500), -3.981164313, 0.1},
      {"t_wet_adiabat(500, theta_se_s(850, 10))", t_wet_adiabat(500, theta_se_s(850, 10)), -14.38228132, 0.05},
      {"Tw(1000, 20, 9.27)", Tw(1000, 20, 9.27), 13.73905653, 0.1},
      {"t_iso_humidity(850, 0.008)", t_iso_humidity(850, 0.008), 8.197280994, 0.005},
  };
  for (const auto& r : rows) EXPECT_NEAR(r.got, r.expected, r.tolerance) << r.name;
}

// Published values, asserted to the precision their source gives them.
TEST(ThermoFunc, PublishedValues) {
  double pl = 0, tl = 0;
  pt_LCL(&pl, &tl, 1000, 30, 20);
  const struct {
    const char* name;
    double got, expected, tolerance;
    const char* source;
  } rows[] = {
      {"E(0)", E(0), 6.112, 5e-4, "Bolton 1980, eq. 10: 6.112 hPa at 0 degC"},
      {"LCL t of (1000, 30, 20)", tl + 273.15, 290.82, 5e-3, "Bolton 1980, eq. 15: T_L = 290.82 K"},
      {"Tw(1000, 20, 9.27)", Tw(1000, 20, 9.27), 13.7, 0.05,
       "sea-level psychrometric chart, 20 degC and 50 %: wet bulb 13.7 degC"},
      {"dry static over 1 km", Td(1000, 0, 100, 0), 9.8, 0.05,
       "dry adiabatic lapse rate g/cp = 9.8 K/km (Wallace & Hobbs 2006, ch. 3); z = 100 dam"},
  };
  for (const auto& r : rows) EXPECT_NEAR(r.got, r.expected, r.tolerance) << r.name << ": " << r.source;
}

// The Magnus form is not the formulation of the tables: it stays within 0.1 %
// of the vapour pressure over water from 0 to 30 degC, within 0.4 % of that
// over ice down to -20 degC.
TEST(ThermoFunc, SaturationVapourPressureFollowsTheTables) {
  const struct {
    double t, table, share;
    const char* source;
  } rows[] = {
      {20, 23.393, 0.001, "CRC Handbook, vapour pressure of water, 20 degC: 2.3393 kPa"},
      {30, 42.470, 0.001, "CRC Handbook, vapour pressure of water, 30 degC: 4.2470 kPa"},
      {-10, 2.5990, 0.004, "CRC Handbook, vapour pressure of ice, -10 degC: 0.25990 kPa"},
      {-20, 1.0324, 0.004, "CRC Handbook, vapour pressure of ice, -20 degC: 0.10324 kPa"},
  };
  for (const auto& r : rows) EXPECT_NEAR(E(r.t), r.table, r.table * r.share) << r.source;
}

TEST(ThermoFunc, EdgeRowsOfTheFormulas) {
  for (double t : {-40.0, -5.0, 0.0, 15.0, 35.0}) {
    EXPECT_NEAR(theta(1000, t), t, 1e-12);
    EXPECT_NEAR(t_dry_adiabat(1000, t), t, 1e-12);
  }
  double p = 0, t = 0;
  EXPECT_TRUE(pt_LCL(&p, &t, 925, 12.5, 12.5));
  EXPECT_EQ(p, 925);
  EXPECT_EQ(t, 12.5);
  // Vapour pressure above E(100): no dew point.
  EXPECT_EQ(t_iso_humidity(1000, 2.0), 9999);
  EXPECT_EQ(t_iso_humidity(1000, 0.0), 9999);
}

TEST(ThermoFunc, RoundTrips) {
  for (double pr : {1000.0, 850.0, 500.0, 250.0}) {
    for (double t : {-60.0, -20.0, 0.0, 10.0, 30.0}) {
      SCOPED_TRACE(testing::Message() << "p " << pr << " t " << t);
      EXPECT_NEAR(t_dry_adiabat(pr, theta(pr, t)), t, 1e-9);
      EXPECT_NEAR(q_dry_adiabat(pr, theta(pr, t)), q(pr, t), 1e-12);
      // The bisection stops at a 0.1 degC bracket.
      if (t > -60) {
        EXPECT_NEAR(t_wet_adiabat(pr, theta_se_s(pr, t)), t, 0.05);
      }
      EXPECT_NEAR(t_iso_humidity(pr, q(pr, t)), t, 0.01);
    }
  }
  // Lifting a saturated parcel to its own level returns it; below the LCL a
  // parcel follows its dry adiabat.
  EXPECT_NEAR(t_lift2p(850, 10, 10, 850), 10, 0.05);
  EXPECT_NEAR(t_lift2p(1000, 30, 0, 950), t_dry_adiabat(950, theta(1000, 30)), 1e-9);
  // Saturated air: the wet bulb is the temperature; drier air is cooler.
  EXPECT_NEAR(Tw(900, 15, 15), 15, 0.05);
  EXPECT_LT(Tw(900, 15, 5), 15);
  EXPECT_GT(Tw(900, 15, 5), 5);
}

// Where the saturation vapour pressure reaches the pressure (E(0) = 6.112 hPa)
// no saturated air exists at that temperature, so it lies above every moist
// adiabat. The moist adiabat of 60 degC near the stratopause is colder than
// the search reaches: its dry part alone, 333.15 K (p / 1000)^0.286, is 107 K
// at 10 hPa and 73 K at 5 hPa, so the bisection ends at its cold end, -100 degC.
TEST(ThermoFunc, MoistAdiabatAtTheTopOfHighSoundings) {
  for (double pr : {10.0, 7.0, 6.0, 5.0, 3.0, 1.0}) {
    SCOPED_TRACE(testing::Message() << "p " << pr);
    EXPECT_NEAR(t_wet_adiabat(pr, 60), -100, 0.05);
    EXPECT_NEAR(t_lift2p(1000, 30, 20, pr), -100, 0.05);
  }
}

TEST(ThermoFunc, EnergiesUseMetres) {
  // 100 dam of height adds g 1000 m = 9810 J/kg.
  EXPECT_NEAR(Esd(0, 100) - Esd(0, 0), 9810, 1e-9);
  EXPECT_NEAR(Esd(10, 150), 299236.0123, 5e-5);  // 283.15 K cp + 1500 m g
  // The wind adds V^2 / (2 cp): 100 / 2009.684 degC at 10 m/s.
  EXPECT_NEAR(Tt(850, 10, 5, 150, 10) - Tsigma(850, 10, 5, 150), 0.0497590666, 5e-11);
}

TEST(ThermoFunc, WindComponents) {
  struct Row {
    double u, v, speed, dir;
  } rows[] = {
      {0, -5, 5, 360},  // from the north
      {5, 0, 5, 270},   // from the west
      {-3, 0, 3, 90},   // from the east
      {0, 4, 4, 180},   // from the south
  };
  for (const auto& r : rows) {
    double s = 0, d = 0;
    uv2magdir(&s, &d, r.u, r.v);
    EXPECT_NEAR(s, r.speed, 1e-12);
    EXPECT_NEAR(d, r.dir, 1e-9);
    EXPECT_NEAR(u(r.speed, r.dir), r.u, 1e-9);
    EXPECT_NEAR(v(r.speed, r.dir), r.v, 1e-9);
  }
}

tag_physics_layer level(double p, double h, double t, double td, double dir = 9999, double speed = 9999) {
  tag_physics_layer r;
  init_physics_layer(r);
  r.p = p;
  r.h = h;
  r.T = t;
  r.Td = td;
  r.wind_dir = dir;
  r.wind_speed = speed;
  r.valid = p != 9999 && t != 9999 && td != 9999;
  return r;
}

// A wind direction between two records is taken the shorter way round:
// between 350 and 10 degrees the wind is northerly, not southerly.
TEST(ThermoFunc, WindDirectionBetweenRecordsTurnsTheShortWay) {
  const struct {
    double below, above, at_p, dir;
  } cases[] = {{350, 10, 900, 360}, {340, 20, 950, 350}, {10, 350, 950, 5},
               {180, 200, 900, 190}, {90, 270, 900, 180}, {20, 300, 950, 360}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.below) + " to " + std::to_string(c.above));
    std::vector<tag_physics_layer> pr = {level(1000, 10, 20, 15, c.below, 5), level(800, 200, 8, 2, c.above, 9)};
    tag_physics_layer out;
    interpolate_layer_at_p(&out, pr.data(), 2, c.at_p);
    ASSERT_TRUE(out.valid);
    EXPECT_NEAR(out.wind_dir, c.dir, 1e-9);
    interpolate_layer_at_z(&out, pr.data(), 2, 10 + 190 * (1000 - c.at_p) / 200);
    EXPECT_NEAR(out.wind_dir, c.dir, 1e-9);
  }
}

TEST(ThermoFunc, ProfileLookups) {
  std::vector<tag_physics_layer> pr = {
      level(1000, 10, 20, 15, 180, 5), level(925, 80, 9999, 9999, 190, 7),  // no temperature: invalid
      level(850, 150, 10, 5, 200, 10), level(700, 300, -2, -10, 250, 16),  level(500, 560, -20, -30, 270, 24),
  };
  int n = static_cast<int>(pr.size());
  EXPECT_EQ(get_layer_p(pr.data(), n, 850), 2);
  EXPECT_EQ(get_layer_p(pr.data(), n, 925), -1);
  EXPECT_EQ(get_layer_p(pr.data(), n, 500.5), -1);
  EXPECT_EQ(get_layer_n(pr.data(), n, 1), -1);
  EXPECT_EQ(get_layer_n(pr.data(), n, 4), 4);
  EXPECT_EQ(get_layer_n(pr.data(), n, 5), -1);

  // 0 degC between 850 (10 degC) and 700 (-2 degC): 10/12 of the way.
  EXPECT_NEAR(interpolate_p_at_t(pr.data(), n, 0), 850 - 150 * 10.0 / 12, 1e-9);
  EXPECT_NEAR(interpolate_z_at_t(pr.data(), n, 0), 150 + 150 * 10.0 / 12, 1e-9);
  EXPECT_EQ(interpolate_p_at_t(pr.data(), n, 25), 9999);   // the ground is colder already
  EXPECT_EQ(interpolate_p_at_t(pr.data(), n, -40), 9999);  // never reached
  EXPECT_NEAR(interpolate_p_at_z(pr.data(), n, 430), 700 - 200 * 130.0 / 260, 1e-9);
  EXPECT_EQ(interpolate_p_at_z(pr.data(), n, 5), 9999);
  EXPECT_EQ(interpolate_p_at_z(pr.data(), n, 600), 9999);

  double t = 0, td = 0;
  double p = std::sqrt(850.0 * 700.0);  // halfway in ln p
  ASSERT_TRUE(interpolate_t_at_p_near(pr.data(), n, &t, &td, p));
  EXPECT_NEAR(t, 4, 1e-9);
  EXPECT_NEAR(td, -2.5, 1e-9);
  ASSERT_TRUE(interpolate_t_at_p_far(pr.data(), n, &t, &td, p));
  double w = std::log(p / 1000) / std::log(0.7);
  EXPECT_NEAR(t, 20 + (-2 - 20) * w, 1e-9);
  EXPECT_FALSE(interpolate_t_at_p_near(pr.data(), n, &t, &td, 1010));
  EXPECT_FALSE(interpolate_t_at_p_near(pr.data(), n, &t, &td, 400));

  // Whole records, linear in pressure or height; the invalid 925 record has
  // winds and a height and takes part.
  tag_physics_layer out;
  interpolate_layer_at_p(&out, pr.data(), n, 600);
  ASSERT_TRUE(out.valid);
  EXPECT_NEAR(out.h, 430, 1e-9);
  EXPECT_NEAR(out.T, -11, 1e-9);
  EXPECT_NEAR(out.wind_speed, 20, 1e-9);
  EXPECT_EQ(out.q, 9999);
  interpolate_layer_at_p(&out, pr.data(), n, 960);
  ASSERT_TRUE(out.valid);
  EXPECT_EQ(out.T, 9999);  // one end has no temperature
  EXPECT_NEAR(out.wind_dir, 180 + 10 * 40.0 / 75, 1e-9);
  interpolate_layer_at_z(&out, pr.data(), n, 225);
  ASSERT_TRUE(out.valid);
  EXPECT_NEAR(out.p, 775, 1e-9);
  EXPECT_NEAR(out.Td, -2.5, 1e-9);
  interpolate_layer_at_z(&out, pr.data(), n, 700);
  EXPECT_FALSE(out.valid);

  double pl = 0, tl = 0;
  EXPECT_FALSE(LCL(pr.data(), 0, &pl, &tl));
  EXPECT_TRUE(LCL(pr.data(), n, &pl, &tl));
  double pe = 0, te = 0;
  pt_LCL(&pe, &te, 1000, 20, 15);
  EXPECT_EQ(pl, pe);
}

}  // namespace
