#pragma once
// Stability, moisture, wind and convection indices of one sounding profile
// (levels ordered from the ground upward, only valid levels take part unless
// said otherwise). Each returns the value of its slot or 9999 when an input
// it needs is missing. Temperatures degC, pressures hPa, heights dam, winds m/s.
#include "analysis/tlogp_physics.h"

// Slot numbers of tag_physics_index, in the order of the index table.
enum {
  PI_A = 0,
  PI_Tc,
  PI_IQ,
  PI_TT,
  PI_LI,
  PI_SI,
  PI_K,
  PI_mK,
  PI_DCI,
  PI_SLW,
  PI_Wd_C,
  PI_Wd_D,
  PI_Wd_L,
  PI_Wd_P,
  PI_Wd_S,
  PI_BLI,
  PI_16,
  PI_17,
  PI_Faust,
  PI_IC,
  PI_ICC,
  PI_ILC,
  PI_JI,
  PI_TMJ,
  PI_Teffer,
  PI_ChTT,
  PI_mKO,
  PI_Shr,
  PI_Ls,
  PI_w_cape,
  PI_w_cin,
  PI_Wm,
  PI_MDPI,
  PI_VV,
  PI_SWEAT,
  PI_SSI,
  PI_SWISS00,
  PI_SWISS12,
  PI_TQG,
  PI_SRH,
  PI_Dm,
  PI_BRN,
  PI_CAPE,
  PI_CIN,
  PI_GCAPE,
  PI_EHI,
  PI_WCAPE,
  PI_Dc,
  PI_aa4,
  PI_aa8,
  PI_ZH,
  PI_Zm20H,
  PI_Zm30H,
  PI_LCL_P,
  PI_LCL_T,
  PI_ELC_P,
  PI_ELC_T,
  PI_LFC_P,
  PI_LFC_T,
  PI_CCL_P,
  PI_CCL_T,
  PI_61,
  PI_YDC_P,
  PI_YDC_T,
  PI_Wd_EL,
  PI_Ld_EL,
  PI_Hd_020,
  PI_Hd_204
};
static_assert(PI_Hd_204 + 1 == PHYSICS_INDEX_COUNT, "one enumerator per index slot");

// Short names shown by the index table, by slot.
extern const char* const tlogp_index_names[PHYSICS_INDEX_COUNT];

double A(const tag_physics_layer* profile, int count);
double IntQ(const tag_physics_layer* profile, int count);
double TT(const tag_physics_layer* profile, int count);
double LI(const tag_physics_layer* profile, int count);
double SI(const tag_physics_layer* profile, int count);
double K(const tag_physics_layer* profile, int count);
double Kmod(const tag_physics_layer* profile, int count);
double DCI(const tag_physics_layer* profile, int count);
double SLW(const tag_physics_layer* profile, int count);
double sigma_C(const tag_physics_layer* profile, int count);
double sigma_D(const tag_physics_layer* profile, int count);
double sigma_L(const tag_physics_layer* profile, int count);
double sigma_P(const tag_physics_layer* profile, int count);
double Faust(const tag_physics_layer* profile, int count);
double Iconve(const tag_physics_layer* profile, int count);
double JI(const tag_physics_layer* profile, int count);
double mJI(const tag_physics_layer* profile, int count);
double Teffer(const tag_physics_layer* profile, int count);
double TTmod(const tag_physics_layer* profile, int count);
double Kmod2(const tag_physics_layer* profile, int count);
double Shr(const tag_physics_layer* profile, int count, double z1, double z2);
double Wm(const tag_physics_layer* profile, int count);
double MDPI(const tag_physics_layer* profile, int count);
double SWEAT(const tag_physics_layer* profile, int count);
double TQG(const tag_physics_layer* profile, int count);
double SRH(const tag_physics_layer* profile, int count);
double CAPE(const tag_physics_layer* profile, int count);
double CIN(const tag_physics_layer* profile, int count);
double CT(const tag_physics_layer* profile, int count, double x);

// Trapezoid integral over ln p of the positive part of a temperature
// difference sampled going up; a non-positive sample breaks the chain.
class parcel_area {
 public:
  void add(double p, double diff) {
    if (diff > 0 && have_ && last_diff_ > 0) sum_ += 0.5 * (diff + last_diff_) * (last_lnp_ - lnp(p));
    last_diff_ = diff;
    last_lnp_ = lnp(p);
    have_ = true;
  }
  double sum() const { return sum_; }

 private:
  static double lnp(double p);
  double sum_ = 0, last_diff_ = 0, last_lnp_ = 0;
  bool have_ = false;
};

// Fills every slot of station.indices from its computed levels and special levels.
void compute_tlogp_indices(tag_physics_station& station);
