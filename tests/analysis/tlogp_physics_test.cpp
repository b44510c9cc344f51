#include "analysis/tlogp_physics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_index.h"
#include "data/diamond_sounding.h"
#include "sounding_profiles.h"

namespace {

using Obs = std::vector<std::array<int, 6>>;

struct Computed {
  tag_physics_station st;
  explicit Computed(const Obs& obs, int id = 7) {
    init_physics_station(st);
    std::vector<int> flat;
    for (const auto& o : obs) flat.insert(flat.end(), o.begin(), o.end());
    compute_tlogp_physics_levels(reinterpret_cast<const int(*)[6]>(flat.data()), static_cast<int>(obs.size()),
                                 id, st);
  }
  ~Computed() { free_physics_station(st); }
  double operator[](int slot) const { return st.indices.value[slot]; }
};

// p, h (dam), T, Td, wind direction, speed.
const Obs hand = {
    {1000, 11, 26, 20, 160, 4},    {925, 78, 22, 18, 170, 6},      {850, 148, 18, 14, 180, 10},
    {700, 310, 8, 2, 210, 12},     {500, 582, -8, -20, 240, 10},   {400, 752, -18, -32, 250, 18},
    {300, 960, -32, -45, 260, 25}, {200, 1230, -52, -62, 265, 30}, {100, 1650, -70, -80, 270, 20},
};

TEST(TlogpIndex, HandComputedArithmeticIndices) {
  Computed c(hand);
  // Hand arithmetic on the 850/700/500 records above.
  const struct {
    int slot;
    double expected;
    const char* formula;
  } rows[] = {
      {PI_K, 18 - (-8) + 14 - (8 - 2), "K = T850 - T500 + Td850 - (T700 - Td700) = 34"},
      {PI_TT, 18 + 14 - 2 * (-8), "TT = T850 + Td850 - 2 T500 = 48"},
      {PI_A, (18 + 8) - (4 + 6 + 12), "A = (T850 - T500) - sum of depressions = 4"},
      {PI_mKO, (26 + 18) / 2.0 + (20 + 14) / 2.0 - (-8) + (2 - 8), "mKO = 41"},
      {PI_ChTT, (26 + 22 + 18) / 3.0 + (20 + 18 + 14) / 3.0 - 2 * (-8), "ChTT over 1000-850"},
      {PI_mK, (26 + 22 + 18) / 3.0 + (20 + 18 + 14) / 3.0 - (-8) - (8 - 2), "mK over 1000-850"},
      // SWEAT: 1.944 (2 V850 + V500) + 12 Td850, TT < 49 adds nothing, 850 from
      // 180 and 500 from 240 at 10 m/s add 125 (sin 60 + 0.2).
      {PI_SWEAT, 1.944 * 30 + 12 * 14 + 125 * (std::sin(60 * THERMO_DEG2RAD) + 0.2), "SWEAT = 359.54"},
      {PI_ZH, 310 + (582 - 310) * 8.0 / 16, "0 degC at 8/16 of 700-500"},
      {PI_Hd_020, (752 + (960 - 752) * 2.0 / 14) - (310 + (582 - 310) * 8.0 / 16), "-20 less 0 degC heights"},
  };
  for (const auto& r : rows)
    EXPECT_NEAR(c[r.slot], r.expected, 1e-9) << tlogp_index_names[r.slot] << ": " << r.formula;

  // Showalter: the 850 parcel (18, 14) lifted to 500 hPa; its LCL lies
  // near 800 hPa (Bolton 1980 eq. 15 gives T_L = 13.0 degC) and the moist
  // adiabat brings it to about -6 degC, 2 K warmer than the -8 degC air.
  EXPECT_NEAR(c[PI_SI], -8 - t_lift2p(850, 18, 14, 500), 1e-12);
  EXPECT_GT(c[PI_SI], -4);
  EXPECT_LT(c[PI_SI], 0);
  EXPECT_NEAR(c[PI_DCI], 18 + 14 - c[PI_LI], 1e-12);
  EXPECT_NEAR(c[PI_TMJ], c[PI_JI] + 3 - 0.5 * 6, 1e-12);
  EXPECT_NEAR(c[PI_LCL_P], c.st.special[SPECIAL_LCL].p, 0);
  EXPECT_GT(c[PI_CAPE], 0);
  EXPECT_NEAR(c[PI_w_cape], std::sqrt(2 * c[PI_CAPE]), 1e-9);
  EXPECT_NEAR(c[PI_EHI], c[PI_CAPE] * c[PI_SRH] / 1600000, 1e-9);
}

TEST(TlogpIndex, ReservedSlotsAreAlwaysMissing) {
  const int reserved[] = {10, 13, 16, 17, 20, 24, 28, 44, 46, 47, 61, 62, 63, 64, 65};
  Computed a(hand);
  auto wk = tvtest::weisman_klemp();
  Obs obs;
  for (const auto& l : wk)
    obs.push_back({int(std::lround(l.p)), int(std::lround(l.z)), int(std::lround(l.t)),
                   int(std::lround(l.td)), 270, int(5 + l.z / 100)});
  Computed b(obs);
  for (int s : reserved) {
    EXPECT_EQ(a[s], 9999) << s;
    EXPECT_EQ(b[s], 9999) << s;
  }
}

TEST(TlogpIndex, MissingLevelsGiveMissingIndices) {
  Obs no850;
  for (const auto& o : hand)
    if (o[0] != 850) no850.push_back(o);
  Computed c(no850);
  for (int s : {PI_A, PI_TT, PI_K, PI_SI, PI_DCI, PI_SWEAT, PI_Faust, PI_mK, PI_ChTT, PI_mKO, PI_SLW})
    EXPECT_EQ(c[s], 9999) << tlogp_index_names[s];
  // The instability index falls back to 700 hPa.
  const tag_physics_layer* l = c.st.levels;
  EXPECT_NEAR(c[PI_IC], l[3].theta_se - l[2].theta_se, 1e-12);  // 500 and 700 records

  // Ground at 400 hPa: no lifted index; the best lifted index is 1000.
  Obs high(hand.begin() + 5, hand.end());
  Computed h(high);
  EXPECT_EQ(h[PI_LI], 9999);
  EXPECT_EQ(h[PI_BLI], 1000);
}

TEST(TlogpIndex, NoFreeConvectionWithoutAWarmParcel) {
  // Dry, strongly stable (isothermal) air: the lifted parcel never catches up.
  Obs cold = {{1000, 11, 0, -30, 90, 3}, {850, 140, 0, -30, 90, 3}, {700, 290, 0, -30, 90, 3},
              {500, 540, 0, -35, 90, 3}, {300, 880, 0, -40, 90, 3}, {100, 1550, 0, -50, 90, 3}};
  Computed c(cold);
  for (int s : {PI_CAPE, PI_CIN, PI_w_cape, PI_w_cin, PI_Wm, PI_Dm, PI_EHI, PI_BRN, PI_SSI, PI_LFC_P,
                PI_LFC_T, PI_ELC_P, PI_ELC_T})
    EXPECT_EQ(c[s], 9999) << tlogp_index_names[s];
  EXPECT_NE(c[PI_LCL_P], 9999);
}

TEST(TlogpIndex, WeismanKlempCapeAndCinArePlausible) {
  auto pr = tvtest::to_profile(tvtest::weisman_klemp(0.014));
  int n = static_cast<int>(pr.size());
  double cape = CAPE(pr.data(), n), cin = CIN(pr.data(), n);
  // Weisman & Klemp (1982) quote about 2200 J/kg for qv0 = 14 g/kg with a
  // virtual-temperature parcel; without the virtual correction and with a
  // pseudo-adiabat the area is of the same order.
  EXPECT_GT(cape, 1500);
  EXPECT_LT(cape, 3500);
  EXPECT_GE(cin, 0);
  EXPECT_LT(cin, 150);
  double p = 0, t = 0, td = 0;
  ASSERT_TRUE(LFC(pr.data(), n, &p, &t, &td));
  EXPECT_GT(p, 650);
  EXPECT_LT(p, 950);
  ASSERT_TRUE(EL(pr.data(), n, &p, &t, &td));
  EXPECT_GT(p, 120);
  EXPECT_LT(p, 300);
  // A drier boundary layer has less energy.
  auto dry = tvtest::to_profile(tvtest::weisman_klemp(0.011));
  EXPECT_LT(CAPE(dry.data(), n), cape);
}

TEST(TlogpIndex, WindAndMoistureIntegrals) {
  // One wind at every level: no shear, no helicity, no vector difference.
  Obs calm = hand;
  for (auto& o : calm) {
    o[4] = 270;
    o[5] = 10;
  }
  Computed c(calm);
  EXPECT_NEAR(c[PI_Shr], 0, 1e-12);
  EXPECT_NEAR(c[PI_SRH], 0, 1e-12);
  EXPECT_NEAR(c[PI_TQG], 0, 1e-12);
  EXPECT_EQ(c[PI_BRN], 9999);  // no shear to divide by
  // Veering with height (180 to 240 degrees below 500 hPa) gives the
  // clockwise hodograph of positive helicity.
  Computed h(hand);
  EXPECT_GT(h[PI_SRH], 0);
  double u8 = u(10, 180), v8 = v(10, 180), u3 = u(25, 260), v3 = v(25, 260);
  EXPECT_NEAR(h[PI_TQG], (u8 - u3) * (u8 - u3) + (v8 - v3) * (v8 - v3), 1e-9);

  // Integrated humidity by hand over two levels, in kg/kg times dam.
  Obs two = {{1000, 10, 20, 15, 9999, 9999}, {900, 100, 14, 10, 9999, 9999}};
  Computed w(two);
  EXPECT_NEAR(w[PI_IQ], 0.5 * (q(1000, 15) + q(900, 10)) * 90, 1e-12);
  Obs one = {{1000, 10, 20, 15, 9999, 9999}};
  Computed o(one);
  EXPECT_EQ(o[PI_IQ], 9999);
}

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
