#include "analysis/tlogp_physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_index.h"
#include "data/diamond_sounding.h"
#include "sounding_profiles.h"

namespace {

using tvtest::Computed;
using tvtest::hand;
using tvtest::Obs;

TEST(TlogpPhysics, LevelsAndSpecialLevels) {
  Obs obs = hand;
  obs[1][3] = 9999;       // 925 hPa without dew point
  obs[0][3] = obs[0][2];  // saturated ground
  Computed c(obs);
  ASSERT_NE(c.st.levels, nullptr);
  EXPECT_EQ(c.st.count, 9);
  EXPECT_EQ(c.st.id, 7);
  const tag_physics_layer& bad = c.st.levels[1];
  EXPECT_FALSE(bad.valid);
  EXPECT_EQ(bad.p, 925);
  EXPECT_EQ(bad.h, 78);
  EXPECT_EQ(bad.T, 22);
  EXPECT_EQ(bad.theta, 9999);
  const tag_physics_layer& g = c.st.levels[0];
  EXPECT_TRUE(g.valid);
  EXPECT_NEAR(g.RH, 1, 1e-12);
  EXPECT_NEAR(g.Tw, 26, 0.05);
  EXPECT_NEAR(g.theta, theta(1000, 26), 1e-12);
  EXPECT_NEAR(g.Tsigma, 26 + 9.81 * 110 / 1004.842 + 2501000 * g.q / 1004.842, 1e-9);  // 11 dam = 110 m
  // Saturated ground: the LCL is the ground.
  EXPECT_EQ(c.st.special[SPECIAL_LCL].p, 1000);
  EXPECT_EQ(c.st.special[SPECIAL_LCL].T, 26);
  EXPECT_EQ(c.st.special[SPECIAL_T0].T, 0);
  EXPECT_NEAR(c.st.special[SPECIAL_T0].p, 700 - 200 * 8.0 / 16, 1e-9);
  EXPECT_EQ(c.st.special[SPECIAL_T30].h, interpolate_z_at_t(c.st.levels, 9, -30));
  // 100 dam lies between 1000 (11 dam) and 850 hPa (148 dam), the invalid
  // 925 record passed over; 900 dam between 400 and 300 hPa.
  EXPECT_NEAR(c.st.p_at_height[0], 1000 - 150 * (100 - 11) / 137.0, 1e-9);
  EXPECT_NEAR(c.st.p_at_height[4], 400 - 100 * (900 - 752) / 208.0, 1e-9);

  // A pressure no air has (a corrupt file) leaves the level out instead of
  // sending the parcel searches through billions of steps.
  Obs corrupt = hand;
  corrupt[0][0] = 2000000000;
  Computed k(corrupt);
  EXPECT_FALSE(k.st.levels[0].valid);
  EXPECT_LE(k.st.special[SPECIAL_LCL].p, 925);  // lifted from the next valid level
  EXPECT_EQ(k[PI_K], 34);

  // A computed record is left alone.
  tag_physics_station copy = c.st;
  compute_tlogp_physics_levels(nullptr, 0, 99, c.st);
  EXPECT_EQ(c.st.id, copy.id);
  EXPECT_EQ(c.st.levels, copy.levels);
}

// The virtual temperature is that of dry air as dense as the level's moist
// air, T (1 + 0.6077 q) with the level's own specific humidity q(p, Td): in
// dry air hardly above T, in saturated air that of q_s.
TEST(TlogpPhysics, VirtualTemperatureTakesTheAirsOwnHumidity) {
  const struct {
    const char* name;
    int p, t, td;
  } cases[] = {
      {"very dry", 1000, 24, -36},
      {"half saturated", 850, 20, 9},
      {"saturated", 700, 6, 6},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Computed c({{k.p, 150, k.t, k.td, 9999, 9999}});
    const tag_physics_layer& l = c.st.levels[0];
    const double tv = (k.t + 273.15) * (1 + 0.6077 * q(k.p, k.td)) - 273.15;
    EXPECT_NEAR(l.Tv, tv, 1e-9);
    EXPECT_NEAR(l.theta_v, (tv + 273.15) * std::pow(1000.0 / k.p, 0.286) - 273.15, 1e-9);
  }
  // 24 degC with a dew point of -36 degC holds 0.12 g/kg: 0.02 K of virtual
  // warming, not the 3.4 K of saturated air at 24 degC.
  Computed dry({{1000, 11, 24, -36, 9999, 9999}});
  EXPECT_NEAR(dry.st.levels[0].Tv, 24.02, 0.005);
}

// The temperature and dew point at the level of free convection and at the
// equilibrium level are the environment's there, interpolated in ln p between
// the records around the level. The Norman sounding of 12 UTC 22 May 2011 at
// its standard levels has its LFC between 850 and 700 hPa and its EL just
// above 200 hPa, where the air is -56 degC (the surface at 966 hPa is at
// 22 degC, so a line from there would give about -47 degC).
TEST(TlogpPhysics, FreeConvectionAndEquilibriumLevelsTakeTheirOwnLayersAir) {
  const Obs standard = {
      {966, 34, 22, 21, 9999, 9999},     {925, 72, 20, 20, 9999, 9999},     {850, 145, 22, 6, 9999, 9999},
      {700, 310, 8, -9, 9999, 9999},     {500, 577, -11, -29, 9999, 9999},  {400, 743, -25, -38, 9999, 9999},
      {300, 945, -44, -52, 9999, 9999},  {250, 1065, -52, -62, 9999, 9999}, {200, 1208, -56, -66, 9999, 9999},
      {150, 1389, -60, -70, 9999, 9999}, {100, 1641, -64, -74, 9999, 9999}};
  Computed c(standard);
  // Linear in ln p between the records (pa, va) and (pb, vb).
  auto between = [](double p, double pa, double va, double pb, double vb) {
    return va + (vb - va) * std::log(p / pa) / std::log(pb / pa);
  };
  const tag_physics_layer& lfc = c.st.special[SPECIAL_LFC];
  ASSERT_GT(lfc.p, 700);
  ASSERT_LT(lfc.p, 850);
  EXPECT_NEAR(lfc.Td, between(lfc.p, 850, 6, 700, -9), 1e-9);
  const tag_physics_layer& el = c.st.special[SPECIAL_EL];
  ASSERT_GT(el.p, 150);
  ASSERT_LT(el.p, 200);
  EXPECT_NEAR(el.T, between(el.p, 200, -56, 150, -60), 1e-9);
  EXPECT_NEAR(el.Td, between(el.p, 200, -66, 150, -70), 1e-9);
  EXPECT_EQ(c[PI_ELC_T], el.T);
}

TEST(TlogpPhysics, CreateComputesTheChosenStation) {
  tag_tavrix_data5 data;
  for (int id : {54511, 54527, 54539}) {
    tag_tlogp_station s;
    s.id = id;
    for (const auto& o : hand) s.levels.push_back({o[0], o[1], o[2], o[3], o[4], o[5]});
    s.nlevels = static_cast<int>(s.levels.size());
    data.stations.push_back(s);
  }
  data.count = 3;
  std::vector<tag_physics_station> out;
  create_tlogp_physics(data, out, 54527);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].levels, nullptr);
  EXPECT_EQ(out[0].p_at_height[0], 0);
  EXPECT_EQ(out[0].indices.value[PI_K], 9999);
  ASSERT_NE(out[1].levels, nullptr);
  EXPECT_EQ(out[1].id, 54527);
  EXPECT_EQ(out[1].indices.value[PI_K], 34);
  EXPECT_EQ(out[2].levels, nullptr);
  for (auto& s : out) free_physics_station(s);

  tag_tavrix_data5 empty;
  create_tlogp_physics(empty, out, 0);
  EXPECT_TRUE(out.empty());
}

}  // namespace
