// The convective and stability indices of a sounding, against hand-worked
// values and a published sounding.
#include "analysis/tlogp_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_physics.h"
#include "data/diamond_sounding.h"
#include "sounding_profiles.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::Computed;
using tvtest::hand;
using tvtest::Obs;

TEST(TlogpIndex, HandComputedIndices) {
  Computed c(hand);
  // Worked by hand on the 1000, 925, 850, 700 and 500 hPa records above; the
  // parcel values are the exact roots of tests/analysis/thermo_expected.py
  // (its lcl and wet), good to what the searches resolve (0.1 hPa, 0.1 degC).
  const struct {
    int slot;
    double expected, tolerance;
    const char* formula;
  } rows[] = {
      {PI_K, 34, 1e-9, "T850 - T500 + Td850 - (T700 - Td700) = 18 + 8 + 14 - 6"},
      {PI_TT, 48, 1e-9, "T850 + Td850 - 2 T500 = 18 + 14 + 16"},
      {PI_A, 4, 1e-9, "(T850 - T500) - depressions = 26 - (4 + 6 + 12)"},
      {PI_mKO, 41, 1e-9, "(26 + 18) / 2 + (20 + 14) / 2 + 8 + (2 - 8)"},
      {PI_ChTT, 55.3333333333, 5e-10, "mean T 22 + mean Td 52/3 over 1000-850, + 16"},
      {PI_mK, 41.3333333333, 5e-10, "mean T 22 + mean Td 52/3 over 1000-850, + 8 - 6"},
      // TT < 49 adds nothing; 850 from 180 and 500 from 240 at 10 m/s add
      // 125 (sin 60 + 0.2).
      {PI_SWEAT, 359.5731754731, 5e-10, "1.944 (2 10 + 10) + 12 14 + 125 (0.8660254038 + 0.2)"},
      {PI_ZH, 446, 1e-9, "0 degC at 8/16 of 310-582 dam"},
      {PI_Hd_020, 335.7142857143, 5e-10, "-20 degC at 2/14 of 752-960 dam, less 446"},
      {PI_JI, 126.607512, 5e-6, "1.6 theta_se_s(925, 22) = 1.6 79.129695 + 8 - 11"},
      {PI_TMJ, 126.607512, 5e-6, "JI + 3 - 0.5 (8 - 2)"},
      {PI_LCL_P, 916.0491, 0.1, "the surface parcel (1000, 26, 20) saturates at 916.0491 hPa"},
      {PI_LCL_T, 18.5912, 0.01, "at 18.5912 degC"},
      {PI_SI, -1.6309, 0.1, "T500 less the 850 parcel (18, 14) at 500 hPa: -8 + 6.3691"},
      {PI_LI, -2.2633, 0.1, "T500 less the surface parcel at 500 hPa: -8 + 5.7367"},
      {PI_DCI, 34.2633, 0.1, "T850 + Td850 - LI"},
  };
  for (const auto& r : rows)
    EXPECT_NEAR(c[r.slot], r.expected, r.tolerance) << tlogp_index_names[r.slot] << ": " << r.formula;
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

// D = T + g z / cp + V^2 / (2 cp) holds no humidity: D800 (a third of the
// way from 850 to 700 hPa: 14.6667 degC, 202 dam, 10.6667 m/s) = 34.4439937
// less D850 (18 degC, 148 dam, 10 m/s) = 32.4985978, with or without the
// 850 hPa dew point.
TEST(TlogpIndex, DryEnergyDifferenceNeedsNoDewPoint) {
  Obs no_td = hand;
  no_td[2][3] = 9999;
  for (const Obs& o : {hand, no_td}) {
    Computed c(o);
    EXPECT_NEAR(c[PI_Wd_D], 1.9453959484, 5e-10);
  }
}

// The 800 hPa term T + g z / cp + L qs / cp takes the saturation humidity of
// its temperature, not a dew point: 14.6667 degC at 202 dam gives 66.9640048,
// less 61.8411854 at 850 hPa (18 degC, dew point 14 degC, 148 dam, 10 m/s),
// whether or not the 700 hPa record the 800 hPa level is drawn from has one.
TEST(TlogpIndex, SaturatedEnergyAt800NeedsNoDewPointThere) {
  Obs no_td700 = hand;
  no_td700[3][3] = 9999;
  for (const Obs& o : {hand, no_td700}) {
    Computed c(o);
    EXPECT_NEAR(c[PI_Wd_L], 5.1228193280, 5e-10);
  }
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

  // The same air observed up to 3 hPa, the upper stratosphere at -40 to
  // -35 degC: no level there is warm enough for a parcel either.
  Obs high = cold;
  high.insert(high.end(), {{10, 3100, -45, -80, 90, 3}, {5, 3600, -40, -80, 90, 3}, {3, 3900, -35, -80, 90, 3}});
  Computed h(high);
  for (int s : {PI_CAPE, PI_CIN, PI_Wm, PI_LFC_P, PI_ELC_P}) EXPECT_EQ(h[s], 9999) << tlogp_index_names[s];
}

// The Weisman & Klemp (1982, Mon. Wea. Rev. 110, 504, eqs. 1-2) sounding with
// a 14 g/kg boundary layer, every 500 m to 16 km (tests/analysis/cape_expected.py):
// p (hPa), z (dam), T, Td (degC).
const tvtest::sounding_level kWeismanKlemp14[] = {
    {1000.00, 0.00, 26.85, 19.02},    {944.48, 50.00, 22.79, 18.11},    {891.37, 100.00, 19.01, 17.19},
    {840.63, 150.00, 15.36, 14.47},   {792.19, 200.00, 11.80, 10.54},   {746.00, 250.00, 8.30, 6.67},
    {701.98, 300.00, 4.84, 2.83},     {660.05, 350.00, 1.43, -0.87},    {620.16, 400.00, -1.97, -4.46},
    {582.23, 450.00, -5.34, -8.20},   {546.18, 500.00, -8.69, -11.94},  {511.94, 550.00, -12.04, -15.67},
    {479.46, 600.00, -15.38, -19.40}, {448.65, 650.00, -18.72, -23.13}, {419.46, 700.00, -22.05, -26.87},
    {391.82, 750.00, -25.39, -30.63}, {365.66, 800.00, -28.73, -34.40}, {340.92, 850.00, -32.08, -38.19},
    {317.55, 900.00, -35.44, -42.00}, {295.48, 950.00, -38.81, -45.85}, {274.66, 1000.00, -42.18, -49.73},
    {255.04, 1050.00, -45.57, -53.65}, {236.55, 1100.00, -48.97, -57.63}, {219.15, 1150.00, -52.39, -61.68},
    {202.79, 1200.00, -55.82, -65.82}, {187.55, 1250.00, -55.70, -65.71}, {173.45, 1300.00, -55.58, -65.59},
    {160.43, 1350.00, -55.45, -65.48}, {148.38, 1400.00, -55.32, -65.36}, {137.25, 1450.00, -55.18, -65.24},
    {126.96, 1500.00, -55.05, -65.11}, {117.45, 1550.00, -54.91, -64.99}, {108.65, 1600.00, -54.76, -64.86},
};

TEST(TlogpIndex, CapeAndCinOfThePublishedSounding) {
  auto pr = tvtest::to_profile({std::begin(kWeismanKlemp14), std::end(kWeismanKlemp14)});
  const int n = static_cast<int>(pr.size());
  // Weisman & Klemp give about 2200 J/kg for this sounding with a
  // virtual-temperature parcel. Without the virtual correction, on the
  // pseudo-adiabat of theta_se_s, from the first level up and below the LFC,
  // cape_expected.py integrates 1724.5 J/kg of CAPE and 48.69 J/kg of CIN,
  // with the LFC at 825.54 hPa. The code steps 2 hPa (CAPE) and 0.1 hPa (CIN)
  // and its parcel temperatures are bisections good to 0.05 degC, twice that
  // through the LFC's own: 0.1 K over ln(1000 / 229) is 42 J/kg of CAPE,
  // over the 890 to 826 hPa of lifted air below the LFC 2 J/kg of CIN.
  const double cape = CAPE(pr.data(), n), cin = CIN(pr.data(), n);
  EXPECT_NEAR(cape, 1724.5, 42);
  EXPECT_NEAR(cin, 48.69, 2);
  double p = 0, t = 0, td = 0;
  ASSERT_TRUE(LFC(pr.data(), n, &p, &t, &td));
  EXPECT_NEAR(p, 825.54, 1);

  // A station record (its levels rounded to whole numbers, as a file holds
  // them) files the areas and the velocities made from them in their slots.
  tvtest::Obs obs;
  for (const auto& l : kWeismanKlemp14)
    obs.push_back({int(std::lround(l.p)), int(std::lround(l.z)), int(std::lround(l.t)), int(std::lround(l.td)),
                   9999, 9999});
  tvtest::Computed c(obs);
  EXPECT_EQ(c[PI_CAPE], CAPE(c.st.levels, c.st.count));
  EXPECT_EQ(c[PI_CIN], CIN(c.st.levels, c.st.count));
  EXPECT_NEAR(c[PI_w_cape], std::sqrt(2 * c[PI_CAPE]), 1e-9);
  EXPECT_NEAR(c[PI_w_cin], std::sqrt(2 * c[PI_CIN]), 1e-9);
  // A drier boundary layer has less energy.
  auto dry = tvtest::to_profile(tvtest::weisman_klemp(0.011));
  EXPECT_LT(CAPE(dry.data(), static_cast<int>(dry.size())), cape / 2);
}

// The energy-helicity index is CAPE x SRH / 160000 (J/kg x m2/s2), so that 1
// marks the supercell environment and 5 or more the violent-tornado one. The
// Norman sounding of the morning of 22 May 2011 (an outbreak afternoon), with
// 2890 J/kg of CAPE and 357 m2/s2 of helicity in the lowest 3 km, has about 6.5.
TEST(TlogpIndex, EnergyHelicityIndexOfATornadoMorning) {
  tag_tavrix_data5 record;
  ASSERT_EQ(read_datatype5(tvtest::fixture("diamond5/oun_2011052212.txt").c_str(), record), 0);
  ASSERT_EQ(record.stations.size(), 1u);
  tag_physics_station st;
  init_physics_station(st);
  compute_tlogp_physics(record.stations[0], st);
  const double* v = st.indices.value;
  EXPECT_NEAR(v[PI_CAPE], 2890.15, 0.01);
  EXPECT_NEAR(v[PI_SRH], 357.49, 0.01);
  EXPECT_NEAR(v[PI_EHI], v[PI_CAPE] * v[PI_SRH] / 160000, 1e-9);
  EXPECT_NEAR(v[PI_EHI], 6.46, 0.005);
  free_physics_station(st);
}

// The Swiss afternoon index, SWISS12 = LI - 0.3 shear(0-3 km) + 0.3 (T - Td)650
// (Huntrieser et al. 1997, Wea. Forecasting 12, 108): like the lifted index,
// the lower the likelier a thunderstorm, and shear near the ground makes one
// likelier. The night index, SWISS00 = SI + 0.4 shear(3-6 km) + 0.1 (T - Td)600,
// has its shear term the other way.
TEST(TlogpIndex, LowLevelShearLowersTheAfternoonSwissIndex) {
  Obs calm = hand;
  for (auto& o : calm) {
    o[4] = 250;
    o[5] = 10;
  }
  Obs sheared = calm;
  for (auto& o : sheared) o[5] = 2 + o[1] / 20;  // 2 m/s at the ground, 31 m/s at 5.8 km
  Computed c(calm), s(sheared);
  ASSERT_NE(c[PI_LI], 9999);
  EXPECT_NEAR(c[PI_LI], s[PI_LI], 1e-12);
  const double shear_calm = Shr(c.st.levels, c.st.count, 0, 300);
  const double shear = Shr(s.st.levels, s.st.count, 0, 300);
  EXPECT_NEAR(shear_calm, 0, 1e-9);
  ASSERT_GT(shear, 3);
  tag_physics_layer l650;
  interpolate_layer_at_p(&l650, s.st.levels, s.st.count, 650);
  ASSERT_TRUE(l650.valid);
  const double dd650 = l650.T - l650.Td;
  EXPECT_NEAR(c[PI_SWISS12], c[PI_LI] + 0.3 * dd650, 1e-9);
  EXPECT_NEAR(s[PI_SWISS12], s[PI_LI] - 0.3 * shear + 0.3 * dd650, 1e-9);
  EXPECT_LT(s[PI_SWISS12], c[PI_SWISS12]);
  // Shear between 3 and 6 km raises the night index.
  EXPECT_GT(Shr(s.st.levels, s.st.count, 300, 600), 0);
  EXPECT_GT(s[PI_SWISS00], c[PI_SWISS00]);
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

// A station above the 1000 hPa surface reports the standard levels below its
// ground with a height and nothing else (no air was measured there). The
// helicity of the lowest 3 km is taken from the ground: a mountain station
// at 840 hPa with 1000, 925 and 850 hPa below it has the helicity of the
// same sounding without them, and so has its energy-helicity index.
TEST(TlogpIndex, HelicityOfTheLowest3KmStartsAtTheGround) {
  const Obs above = {
      {840, 161, 24, 8, 160, 5},     {800, 200, 20, 6, 190, 10},    {750, 255, 16, 2, 220, 13},
      {700, 310, 11, -2, 240, 15},   {600, 430, 2, -10, 250, 18},   {500, 570, -10, -22, 260, 22},
      {400, 735, -22, -36, 265, 25}, {300, 935, -38, -50, 270, 30},
  };
  const Obs below = {{1000, 12, 9999, 9999, 9999, 9999},
                     {925, 78, 9999, 9999, 9999, 9999},
                     {850, 150, 9999, 9999, 9999, 9999}};
  Computed ground(above);
  ASSERT_NE(ground[PI_SRH], 9999);
  ASSERT_GT(ground[PI_SRH], 100);
  for (size_t n = 1; n <= below.size(); ++n) {
    Obs obs(below.end() - n, below.end());
    obs.insert(obs.end(), above.begin(), above.end());
    Computed c(obs);
    EXPECT_NEAR(c[PI_SRH], ground[PI_SRH], 1e-9) << n << " levels below the ground";
    EXPECT_NEAR(c[PI_EHI], ground[PI_EHI], 1e-9) << n << " levels below the ground";
  }
  // A ground whose temperature is missing still starts the layer with its
  // wind: the helicity is that of the winds alone.
  Obs no_temperature = above;
  no_temperature[0][2] = no_temperature[0][3] = 9999;
  EXPECT_NEAR(Computed(no_temperature)[PI_SRH], ground[PI_SRH], 1e-9) << "no temperature at the ground";
}

// The Norman morning sounding of 22 May 2011, the indices and levels no
// other test here reaches, against a python transcription of each one's
// definition made apart from this code (dry and moist adiabats, the
// 0.1 hPa and 1 hPa parcel searches, the trapezoids in ln p). Values from
// bisected parcel temperatures are held to 0.05; the others to 0.001. The
// record starts at 1000 hPa below the ground, which takes no part but makes
// the first record invalid: the warmed-surface depths need a valid one, and
// read 9999 until that record is left out.
TEST(TlogpIndex, NormanMorningLevelsAndIndicesAgreeWithAnIndependentReckoning) {
  tag_tavrix_data5 record;
  ASSERT_EQ(read_datatype5(tvtest::fixture("diamond5/oun_2011052212.txt").c_str(), record), 0);
  ASSERT_EQ(record.stations.size(), 1u);
  tag_physics_station st;
  init_physics_station(st);
  compute_tlogp_physics(record.stations[0], st);
  ASSERT_NE(st.levels, nullptr);
  struct expected {
    int slot;
    double value, tolerance;
  };
  const expected slots[] = {
      {PI_Tc, 23.6313, 0.05},       {PI_IQ, 2.634878, 0.001},    {PI_BLI, -6.752, 0.05},
      {PI_Wm, 38.573, 0.05},        {PI_VV, 12.204, 0.05},       {PI_Dm, 6.1483, 0.05},
      {PI_MDPI, 4.34224, 0.001},    {PI_aa4, 9999, 0},           {PI_aa8, 9999, 0},
      {PI_ZH, 394.5, 0.001},        {PI_Zm20H, 689.3333, 0.001}, {PI_Zm30H, 795.2727, 0.001},
      {PI_CCL_P, 929, 0.001},       {PI_CCL_T, 20.3348, 0.001},  {PI_Hd_020, 294.8333, 0.001},
      {PI_Hd_204, 214.6667, 0.001},
  };
  for (const expected& e : slots)
    EXPECT_NEAR(st.indices.value[e.slot], e.value, e.tolerance) << tlogp_index_names[e.slot];
  // The isotherms 0, -10, -20 and -30 degC: pressure (hPa) and height (dam).
  const double isotherm_p[4] = {630.75, 507.8, 430.6667, 372.0909};
  const double isotherm_h[4] = {394.5, 565.2, 689.3333, 795.2727};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(st.special[SPECIAL_T0 + k].p, isotherm_p[k], 0.001) << k;
    EXPECT_NEAR(st.special[SPECIAL_T0 + k].h, isotherm_h[k], 0.001) << k;
  }
  // The pressures at 1, 2, 3, 6 and 9 km.
  const double at_height[5] = {896, 798, 708.3333, 485.3636, 319.5333};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(st.p_at_height[k], at_height[k], 0.001) << k;
  free_physics_station(st);

  // From the ground up (966 hPa first): the surface warmed by 4 K mixes up
  // to 893 hPa, where the air holds its saturation humidity (dew point
  // 19.5 degC against 19.35), 73 hPa above the ground; warmed by 8 K it
  // mixes up to 882 hPa and needs a dew point of 22.2 degC, which no level
  // from there down to the ground has.
  tvtest::Obs from_ground;
  for (const tag_tlogp_observe& o : record.stations[0].levels)
    if (o.pressure != 1000)
      from_ground.push_back({o.pressure, o.height, o.temperature, o.dewPoint, o.windDirection, o.windSpeed});
  Computed g(from_ground);
  EXPECT_NEAR(g[PI_aa4], 73, 0.001);
  EXPECT_EQ(g[PI_aa8], 9999);
}

}  // namespace
