#include "analysis/thermo_func.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Published {
  const char* name;
  double got;
  double expected;
  double tolerance;
  const char* source;
};

// Values from published tables and worked examples; the tolerance covers the
// difference between our formula and the one behind the table.
TEST(ThermoFunc, PublishedValues) {
  double pl = 0, tl = 0;
  pt_LCL(&pl, &tl, 1000, 30, 20);
  const Published rows[] = {
      {"E(0)", E(0), 6.112, 1e-12, "Tetens constants, E(0) = 6.112 hPa"},
      {"E(20)", E(20), 23.393, 0.05, "CRC Handbook, vapour pressure of water, 20 degC: 2.3393 kPa"},
      {"E(30)", E(30), 42.470, 0.05, "CRC Handbook, vapour pressure of water, 30 degC: 4.2470 kPa"},
      {"E(-10) ice", E(-10), 2.5990, 0.006, "CRC Handbook, vapour pressure of ice, -10 degC: 0.25990 kPa"},
      {"E(-20) ice", E(-20), 1.0324, 0.006, "CRC Handbook, vapour pressure of ice, -20 degC: 0.10324 kPa"},
      {"theta(800, -0.15)", theta(800, -0.15) + 273.15, 290.97, 0.05,
       "MetPy potential_temperature(800 hPa, 273 K) = 290.97 K (kappa 2/7)"},
      {"LCL p of (1000, 30, 20)", pl, 864.55, 1.5, "Bolton 1980 eqs. 15 and 22: 864.5 hPa"},
      {"LCL t of (1000, 30, 20)", tl, 17.67, 0.2, "Bolton 1980 eq. 15: T_L = 290.82 K"},
      {"theta_se(1000, 30, 20)", theta_se(1000, 30, 20) + 273.15, 347.5, 2.0,
       "Bolton 1980 eq. 43: 347.5 K (our form is the classic approximation)"},
      {"Tw(1000, 20, 9.27)", Tw(1000, 20, 9.27), 13.7, 0.3,
       "sea-level psychrometric chart, 20 degC and 50 %: wet bulb 13.7 degC"},
      {"Lw(0)", Lw(0), 2.501e6, 1e-6, "Bolton 1980 eq. 2"},
      {"Lw(20)", Lw(20), 2.4536e6, 1, "Bolton 1980 eq. 2: (2.501 - 0.00237 t) 1e6"},
      {"dry static over 1 km", Td(1000, 0, 100, 0), 9.763, 0.001,
       "g/cp = 9.76 K/km, the dry adiabatic lapse rate (Wallace & Hobbs 2006, ch. 3); z = 100 dam"},
  };
  for (const auto& r : rows) EXPECT_NEAR(r.got, r.expected, r.tolerance) << r.name << ": " << r.source;
}

TEST(ThermoFunc, EdgeRowsOfTheFormulas) {
  // Ice constants below 0 degC: 6.112 10^(9.5 t / (265.5 + t)).
  EXPECT_DOUBLE_EQ(E(-10), 6.112 * std::pow(10.0, -95.0 / 255.5));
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

TEST(ThermoFunc, EnergiesUseMetres) {
  // 100 dam of height adds g 1000 m; the latent term is L q in J/kg.
  EXPECT_NEAR(Esd(0, 100) - Esd(0, 0), 9810, 1e-9);
  EXPECT_NEAR(Es(850, 10, 5, 150) - Esd(10, 150), 2501000 * q(850, 5), 1e-6);
  EXPECT_NEAR(Ess(850, 10, 150) - Esd(10, 150), 2501000 * q(850, 10), 1e-6);
  EXPECT_NEAR(Tsigma(850, 10, 5, 150), Es(850, 10, 5, 150) / 1004.842 - 273.15, 1e-9);
  EXPECT_NEAR(Tt(850, 10, 5, 150, 10) - Tsigma(850, 10, 5, 150), 100 / (2 * 1004.842), 1e-12);
  EXPECT_NEAR(Tsigmas(850, 10, -50, 150), Ess(850, 10, 150) / 1004.842 - 273.15, 1e-9);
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
  EXPECT_NEAR(wvflux(3, 4, 850, 10, 50), q(850, 10) * 0.5 * 5 / 9.81, 1e-15);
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
