#include "analysis/tlogp_index.h"

#include <algorithm>
#include <cmath>

#include "analysis/thermo_func.h"

namespace {

constexpr double U = THERMO_UNDEF;
constexpr double K0 = 273.15;
constexpr double CP = THERMO_CP;
constexpr double G = THERMO_G;
constexpr double L = THERMO_L;

bool known(double x) {
  return x != U;
}

// The valid record at exactly p hPa, or null.
const tag_physics_layer* at_p(const tag_physics_layer* profile, int count, double p) {
  int i = get_layer_p(profile, count, p);
  return i < 0 ? nullptr : &profile[i];
}

const tag_physics_layer* surface(const tag_physics_layer* profile, int count) {
  for (int i = 0; i < count; ++i)
    if (profile[i].valid) return &profile[i];
  return nullptr;
}

// Temperature at 500 hPa of a parcel lifted from (p, t, td).
double lift500(double p, double t, double td) {
  return t_lift2p(p, t, td, 500);
}

double dry_to(double p_from, double t_from, double p_to) {
  return (t_from + K0) * std::pow(1000.0 / p_from, THERMO_KAPPA) / std::pow(1000.0 / p_to, THERMO_KAPPA) - K0;
}

double finite_or_undef(double x) {
  return std::isfinite(x) ? x : U;
}

// Interpolated record at p with temperature, height and wind speed known, or false.
bool layer_at_p_hv(const tag_physics_layer* profile, int count, double p, tag_physics_layer& out) {
  interpolate_layer_at_p(&out, profile, count, p);
  return out.valid && known(out.T) && known(out.Td) && known(out.h) && known(out.wind_speed);
}

// T + g z / cp + L q / cp + V^2 / (2 cp) of an interpolated level; z in dam.
double total_energy_t(const tag_physics_layer& r) {
  return r.T + G * 10.0 * r.h / CP + L * q(r.p, r.Td) / CP + r.wind_speed * r.wind_speed / (2 * CP);
}

// Wind components of a record with known direction and speed, taken from
// the record at p or else interpolated at p.
bool wind_at(const tag_physics_layer* profile, int count, double p, double* uu, double* vv) {
  for (int i = 0; i < count; ++i) {
    const tag_physics_layer& r = profile[i];
    if (r.p == p && known(r.wind_dir) && known(r.wind_speed)) {
      *uu = u(r.wind_speed, r.wind_dir);
      *vv = v(r.wind_speed, r.wind_dir);
      return true;
    }
  }
  tag_physics_layer r;
  interpolate_layer_at_p(&r, profile, count, p);
  if (!r.valid || !known(r.wind_dir) || !known(r.wind_speed)) return false;
  *uu = u(r.wind_speed, r.wind_dir);
  *vv = v(r.wind_speed, r.wind_dir);
  return true;
}

}  // namespace

double parcel_area::lnp(double p) {
  return std::log(p);
}

const char* const tlogp_index_names[PHYSICS_INDEX_COUNT] = {
    "A",     "Tc",    "IQ",    "TT",    "LI",     "SI",    "K",       "mK",      "DCI",   "SLW",
    "Wd_C",  "Wd_D",  "Wd_L",  "Wd_P",  "Wd_S",   "BLI",   "",        "",        "Faust", "IC",
    "ICC",   "ILC",   "JI",    "TMJ",   "Teffer", "ChTT",  "mKO",     "Shr",     "Ls",    "w_cape",
    "w_cin", "Wm",    "MDPI",  "VV",    "SWEAT",  "SSI",   "SWISS00", "SWISS12", "TQG",   "SRH",
    "Dm",    "BRN",   "CAPE",  "CIN",   "GCAPE",  "EHI",   "WCAPE",   "Dc",      "aa4",   "aa8",
    "ZH",    "Zm20H", "Zm30H", "LCL_P", "LCL_T",  "ELC_P", "ELC_T",   "LFC_P",   "LFC_T", "CCL_P",
    "CCL_T", "",      "YDC_P", "YDC_T", "Wd_EL",  "Ld_EL", "Hd_020",  "Hd_204"};

// Lapse rate and moisture index: (T850 - T500) minus the three dew-point depressions.
double A(const tag_physics_layer* profile, int count) {
  auto* l850 = at_p(profile, count, 850);
  auto* l700 = at_p(profile, count, 700);
  auto* l500 = at_p(profile, count, 500);
  if (!l850 || !l700 || !l500) return U;
  return (l850->T - l500->T) - ((l850->T - l850->Td) + (l700->T - l700->Td) + (l500->T - l500->Td));
}

// Integrated specific humidity by the trapezoid rule in height (kg/kg dam).
double IntQ(const tag_physics_layer* profile, int count) {
  int start = -1;
  for (int i = 0; i < count; ++i) {
    if (profile[i].valid && known(profile[i].h)) {
      start = i;
      break;
    }
  }
  if (start < 0) return U;
  double sum = 0;
  bool any = false;
  int prev = start;
  for (int i = start + 1; i < count; ++i) {
    const tag_physics_layer& b = profile[i];
    if (!b.valid) continue;
    if (!known(b.h)) return U;
    const tag_physics_layer& a = profile[prev];
    sum += 0.5 * (a.q + b.q) * (b.h - a.h);
    any = true;
    prev = i;
  }
  return any ? sum : U;
}

// Total totals (Miller 1972).
double TT(const tag_physics_layer* profile, int count) {
  auto* l850 = at_p(profile, count, 850);
  auto* l500 = at_p(profile, count, 500);
  if (!l850 || !l500) return U;
  return l850->T + l850->Td - 2 * l500->T;
}

// Lifted index of the surface parcel (Galway 1956).
double LI(const tag_physics_layer* profile, int count) {
  auto* s = surface(profile, count);
  auto* l500 = at_p(profile, count, 500);
  if (!s || !l500 || !(s->p > 500)) return U;
  return l500->T - lift500(s->p, s->T, s->Td);
}

// Showalter index (Showalter 1953).
double SI(const tag_physics_layer* profile, int count) {
  auto* l850 = at_p(profile, count, 850);
  auto* l500 = at_p(profile, count, 500);
  if (!l850 || !l500) return U;
  return l500->T - lift500(850, l850->T, l850->Td);
}

// K index (George 1960).
double K(const tag_physics_layer* profile, int count) {
  auto* l850 = at_p(profile, count, 850);
  auto* l700 = at_p(profile, count, 700);
  auto* l500 = at_p(profile, count, 500);
  if (!l850 || !l700 || !l500) return U;
  return l850->T - l500->T + l850->Td - (l700->T - l700->Td);
}

// Mean temperature and dew point from the first record up to the 850 hPa
// record; with all_valid every record on the way must be valid, otherwise
// the invalid ones are passed over. False when there is no 850 hPa record.
static bool mean_to_850(const tag_physics_layer* profile, int count, bool all_valid, double* mt,
                        double* mtd) {
  double st = 0, std_ = 0;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const tag_physics_layer& r = profile[i];
    if (!r.valid) {
      if (all_valid) return false;
      continue;
    }
    st += r.T;
    std_ += r.Td;
    ++n;
    if (r.p == 850) {
      *mt = st / n;
      *mtd = std_ / n;
      return true;
    }
  }
  return false;
}

// Modified K index with the mean of the layer from the ground to 850 hPa.
double Kmod(const tag_physics_layer* profile, int count) {
  auto* l700 = at_p(profile, count, 700);
  auto* l500 = at_p(profile, count, 500);
  double mt, mtd;
  if (!l700 || !l500 || !mean_to_850(profile, count, true, &mt, &mtd)) return U;
  return mt + mtd - l500->T - (l700->T - l700->Td);
}

// Deep convective index (Barlow 1993).
double DCI(const tag_physics_layer* profile, int count) {
  auto* l850 = at_p(profile, count, 850);
  double li = LI(profile, count);
  if (!l850 || !known(li)) return U;
  return l850->T + l850->Td - li;
}

double SLW(const tag_physics_layer* profile, int count) {
  auto* s = surface(profile, count);
  auto* l850 = at_p(profile, count, 850);
  auto* l700 = at_p(profile, count, 700);
  auto* l500 = at_p(profile, count, 500);
  if (!s || !(s->p > 500) || !l850 || !l700 || !l500) return U;
  double P, t;
  pt_LCL(&P, &t, s->p, s->T, s->Td);
  if (P < 500) return U;
  double tp = t_wet_adiabat(500, theta_se_s(P, t));
  double e850 = E(l850->T);
  double qstar = 0.622 * e850 / (P - 0.378 * e850);
  double q700 = q(700, l700->Td);
  double d = tp - l500->T;
  return finite_or_undef(d -
                         (l850->T - l500->T + l850->Td - l700->Td) * d * (qstar - q700) / (1 + 0.2 * qstar));
}

double sigma_C(const tag_physics_layer*, int) {
  return U;
}
double sigma_P(const tag_physics_layer*, int) {
  return U;
}
double Teffer(const tag_physics_layer*, int) {
  return U;
}

// Difference of the dry total-energy temperature between 800 and 850 hPa;
// no humidity takes part, so the dew points may be missing.
double sigma_D(const tag_physics_layer* profile, int count) {
  tag_physics_layer a, b;
  auto dry_known = [&](double p, tag_physics_layer& r) {
    interpolate_layer_at_p(&r, profile, count, p);
    return r.valid && known(r.T) && known(r.h) && known(r.wind_speed);
  };
  if (!dry_known(800, a) || !dry_known(850, b)) return U;
  double d800 = a.T + G * 10.0 * a.h / CP + a.wind_speed * a.wind_speed / (2 * CP);
  double d850 = b.T + G * 10.0 * b.h / CP + b.wind_speed * b.wind_speed / (2 * CP);
  return d800 - d850;
}

// Saturated static temperature at 800 hPa less the total-energy temperature
// at 850 hPa; the 800 hPa term takes the saturation humidity of its
// temperature, so its dew point may be missing.
double sigma_L(const tag_physics_layer* profile, int count) {
  tag_physics_layer a, b;
  interpolate_layer_at_p(&a, profile, count, 800);
  if (!a.valid || !known(a.T) || !known(a.h) || !known(a.wind_speed)) return U;
  if (!layer_at_p_hv(profile, count, 850, b)) return U;
  return (a.T + G * 10.0 * a.h / CP + L * q(800, a.T) / CP) - total_energy_t(b);
}

double Faust(const tag_physics_layer* profile, int count) {
  auto* l850 = at_p(profile, count, 850);
  auto* l700 = at_p(profile, count, 700);
  auto* l500 = at_p(profile, count, 500);
  if (!l850 || !l700 || !l500) return U;
  return lift500(850, l850->T, (l850->Td + l700->Td + l500->Td) / 3);
}

// Convective instability: theta_se(500) - theta_se(850), 700 hPa standing in for a missing 850.
double Iconve(const tag_physics_layer* profile, int count) {
  auto* low = at_p(profile, count, 850);
  if (!low) low = at_p(profile, count, 700);
  auto* l500 = at_p(profile, count, 500);
  if (!low || !l500) return U;
  return l500->theta_se - low->theta_se;
}

// Jefferson index (Jefferson 1963).
double JI(const tag_physics_layer* profile, int count) {
  auto* l500 = at_p(profile, count, 500);
  if (count < 2 || !profile[1].valid || !l500) return U;
  return 1.6 * profile[1].theta_se_s - l500->T - 11;
}

double mJI(const tag_physics_layer* profile, int count) {
  auto* l700 = at_p(profile, count, 700);
  double ji = JI(profile, count);
  if (!l700 || !known(ji)) return U;
  return ji + 3 - 0.5 * (l700->T - l700->Td);
}

double TTmod(const tag_physics_layer* profile, int count) {
  auto* l500 = at_p(profile, count, 500);
  double mt, mtd;
  if (!l500 || !mean_to_850(profile, count, false, &mt, &mtd)) return U;
  return mt + mtd - 2 * l500->T;
}

double Kmod2(const tag_physics_layer* profile, int count) {
  auto* l850 = at_p(profile, count, 850);
  auto* l700 = at_p(profile, count, 700);
  auto* l500 = at_p(profile, count, 500);
  if (count < 1 || !profile[0].valid || !l850 || !l700 || !l500) return U;
  const tag_physics_layer& s = profile[0];
  return (s.T + l850->T) / 2 + (s.Td + l850->Td) / 2 - l500->T + (l700->Td - l700->T);
}

// Density-weighted mean wind of z1..z2 dam less the mean of the speeds at
// its bottom and 50 dam above its top record (m/s).
double Shr(const tag_physics_layer* profile, int count, double z1, double z2) {
  int start = -1;
  for (int i = 0; i < count; ++i) {
    const tag_physics_layer& r = profile[i];
    if (r.valid && known(r.h) && r.h >= z1 && r.h <= z2) {
      start = i;
      break;
    }
  }
  if (start < 0) return U;
  double last = z1, wsum = 0, vsum = 0;
  for (int i = start; i < count; ++i) {
    const tag_physics_layer& r = profile[i];
    if (!known(r.h)) continue;
    if (r.h > z2) break;
    if (!r.valid || !known(r.wind_speed)) continue;
    double rho = r.p / (THERMO_R_WIND * (r.T + K0));
    wsum += rho * (r.h - last);
    vsum += r.wind_speed * rho * (r.h - last);
    last = r.h;
  }
  tag_physics_layer top;
  interpolate_layer_at_z(&top, profile, count, z2);
  if (top.valid && known(top.h) && known(top.wind_speed) && known(top.T) && known(top.p)) {
    double rho = top.p / (THERMO_R_WIND * (top.T + K0));
    wsum += rho * (z2 - last);
    vsum += top.wind_speed * rho * (z2 - last);
  }
  if (wsum == 0) return U;
  tag_physics_layer above;
  interpolate_layer_at_z(&above, profile, count, last + 50);
  double e = above.valid && known(above.wind_speed) ? above.wind_speed : 0;
  double f = U;
  for (int i = 0; i < count; ++i) {
    const tag_physics_layer& r = profile[i];
    if (r.valid && known(r.wind_speed)) {
      f = r.wind_speed;
      if (known(r.h) && last + 50 <= r.h) f = e;
      break;
    }
  }
  if (!known(f)) return U;
  return vsum / wsum - 0.5 * (e + f);
}

// Convective available potential energy of the parcel on the moist adiabat
// through the LFC, the positive area over ln p times Rd (J/kg) (Moncrieff & Miller 1976).
double CAPE(const tag_physics_layer* profile, int count) {
  double pl, tl, tdl;
  if (!LFC(profile, count, &pl, &tl, &tdl)) return U;
  auto* s = surface(profile, count);
  if (!s || !(s->p > 0)) return 0;
  double th = theta_se_s(pl, tl);
  parcel_area area;
  for (long k = 0;; ++k) {
    double P = s->p - 2.0 * k;
    if (!(P > 0)) break;
    double te, tde;
    if (!interpolate_t_at_p_near(profile, count, &te, &tde, P)) break;
    area.add(P, t_wet_adiabat(P, th) - te);
  }
  return THERMO_R * area.sum();
}

// Convective inhibition of the surface parcel below the LFC (J/kg, positive).
double CIN(const tag_physics_layer* profile, int count) {
  double plcl, tlcl, pf, tf, tdf;
  auto* s = surface(profile, count);
  if (!s || !LCL(profile, count, &plcl, &tlcl)) return U;
  if (!LFC(profile, count, &pf, &tf, &tdf)) return U;
  double th = theta_se_s(plcl, tlcl);
  parcel_area area;
  for (long k = 0;; ++k) {
    double P = s->p - 0.1 * k;
    if (!(P > pf)) break;
    double te, tde;
    if (!interpolate_t_at_p_near(profile, count, &te, &tde, P)) break;
    double tp = P >= plcl ? dry_to(s->p, s->T, P) : t_wet_adiabat(P, th);
    area.add(P, te - tp);
  }
  return THERMO_R * area.sum();
}

// Maximum rising velocity from the largest parcel excess (m/s), parcel theory
// with the buoyancy work 2 R dT ln(p1/p2) (Holton 2004, ch. 9).
double Wm(const tag_physics_layer* profile, int count) {
  double pL, tL, tdL;
  if (!LFC(profile, count, &pL, &tL, &tdL)) return U;
  auto* s = surface(profile, count);
  if (!s) return U;
  double th = theta_se_s(pL, tL);
  double best = 0, pm = 0;
  for (long k = 0;; ++k) {
    double P = s->p - 2.0 * k;
    if (!(P > 0)) break;
    double te, tde;
    if (!interpolate_t_at_p_near(profile, count, &te, &tde, P)) break;
    double d = t_wet_adiabat(P, th) - te;
    if (d > best) {
      best = d;
      pm = P;
    }
  }
  if (best <= 0) return 0;
  double td = dry_to(pL, tL, pm);
  double arg = 2 * THERMO_R_WIND * best * (tL - td) / (tL + K0) * std::log(pL / pm);
  if (!(arg >= 0)) return U;
  return std::sqrt(arg);
}

// Microburst day potential index: largest minus smallest theta_se of the
// valid records, over 20 (Wheeler & Roeder 1996).
double MDPI(const tag_physics_layer* profile, int count) {
  double lo = 0, hi = 0;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const tag_physics_layer& r = profile[i];
    if (!r.valid || !known(r.theta_se)) continue;
    if (!any) lo = hi = r.theta_se;
    lo = std::min(lo, r.theta_se);
    hi = std::max(hi, r.theta_se);
    any = true;
  }
  return any ? (hi - lo) / 20 : U;
}

// Severe weather threat index (Miller 1972), winds converted from m/s to knots.
double SWEAT(const tag_physics_layer* profile, int count) {
  auto* l850 = at_p(profile, count, 850);
  auto* l500 = at_p(profile, count, 500);
  if (!l850 || !l500) return U;
  if (!known(l850->wind_dir) || !known(l850->wind_speed) || !known(l500->wind_dir) ||
      !known(l500->wind_speed))
    return U;
  double tt = l850->T + l850->Td - 2 * l500->T;
  double s = 1.944 * (2 * l850->wind_speed + l500->wind_speed);
  if (l850->Td > 0) s += 12 * l850->Td;
  if (tt - 49 >= 0) s += 20 * (tt - 49);
  double d8 = l850->wind_dir, d5 = l500->wind_dir;
  if (d8 >= 130 && d8 <= 250 && d5 >= 210 && d5 <= 310 && d8 < d5 && l850->wind_speed >= 7.72 &&
      l500->wind_speed >= 7.72)
    s += 125 * (std::sin((d5 - d8) * THERMO_DEG2RAD) + 0.2);
  return s;
}

// Squared vector wind difference between 850 and 300 hPa.
double TQG(const tag_physics_layer* profile, int count) {
  double u8, v8, u3, v3;
  if (!wind_at(profile, count, 850, &u8, &v8) || !wind_at(profile, count, 300, &u3, &v3)) return U;
  return (u8 - u3) * (u8 - u3) + (v8 - v3) * (v8 - v3);
}

// Storm-relative helicity of the lowest 3 km (Davies-Jones et al. 1990), with
// the storm moving at 75 % of the 850-400 hPa mean wind, 40 degrees to its right.
double SRH(const tag_physics_layer* profile, int count) {
  double su = 0, sv = 0;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const tag_physics_layer& r = profile[i];
    if (known(r.p) && r.p >= 400 && r.p <= 850 && known(r.wind_speed) && known(r.wind_dir)) {
      su += u(r.wind_speed, r.wind_dir);
      sv += v(r.wind_speed, r.wind_dir);
      ++n;
    }
  }
  if (n == 0) return U;
  double mu = su / n, mv = sv / n;
  double speed = 0.75 * std::sqrt(mu * mu + mv * mv);
  double dir = 270 - std::atan2(mv, mu) * 57.29577951308232 + 40;
  double cu = u(speed, dir), cv = v(speed, dir);
  // The layer starts at the ground: the first level of measured air (a
  // temperature or a wind) with a height. A standard level below the ground
  // of a high station carries a height alone, and would start the layer
  // beneath it.
  int start = -1;
  for (int i = 0; i < count; ++i) {
    const tag_physics_layer& r = profile[i];
    if (known(r.h) && (known(r.T) || (known(r.wind_speed) && known(r.wind_dir)))) {
      start = i;
      break;
    }
  }
  if (start < 0) return U;
  double ztop = profile[start].h + 300;
  double sum = 0, pu = 0, pv = 0;
  bool have = false;
  for (int i = start; i < count; ++i) {
    const tag_physics_layer& r = profile[i];
    if (!known(r.h) || !known(r.wind_speed) || !known(r.wind_dir)) continue;
    if (r.h >= ztop) break;
    double uu = u(r.wind_speed, r.wind_dir), vv = v(r.wind_speed, r.wind_dir);
    if (have) sum += (uu - cu) * (pv - cv) - (vv - cv) * (pu - cu);
    pu = uu;
    pv = vv;
    have = true;
  }
  tag_physics_layer top;
  interpolate_layer_at_z(&top, profile, count, ztop);
  if (have && top.valid && known(top.wind_speed) && known(top.wind_dir)) {
    double uu = u(top.wind_speed, top.wind_dir), vv = v(top.wind_speed, top.wind_dir);
    sum += (uu - cu) * (pv - cv) - (vv - cv) * (pu - cu);
  }
  return have ? sum : U;
}

// Depth (hPa) from the ground to where the surface parcel warmed by x degC,
// lifted to the top of its mixed layer, finds its humidity in the environment.
double CT(const tag_physics_layer* profile, int count, double x) {
  if (count < 1 || !profile[0].valid) return U;
  const tag_physics_layer* top = nullptr;
  for (int i = count - 1; i >= 0; --i) {
    if (profile[i].valid) {
      top = &profile[i];
      break;
    }
  }
  double p0 = profile[0].p, t0 = profile[0].T;
  for (long k = 0;; ++k) {
    double f = p0 - k;
    if (!(f > top->p)) break;
    double te, tde;
    if (!interpolate_t_at_p_near(profile, count, &te, &tde, f)) break;
    double tp = dry_to(p0, t0 + x, f);
    if (te < tp) continue;
    double ep = E(tp);
    double qp = 0.622 * ep / (f - 0.378 * ep);
    for (long j = 0;; ++j) {
      double o = f + j;
      if (o > p0) break;
      double te2, tde2;
      if (!interpolate_t_at_p_near(profile, count, &te2, &tde2, o)) continue;
      double ti = t_iso_humidity(o, qp);
      if (known(ti) && tde2 >= ti) return p0 - o;
    }
    return U;
  }
  return U;
}

void compute_tlogp_indices(tag_physics_station& st) {
  tag_physics_index& x = st.indices;
  init_physics_index(x);
  const tag_physics_layer* pr = st.levels;
  int n = st.count;
  if (!pr || n <= 0) return;
  auto* s = surface(pr, n);
  auto* l500 = at_p(pr, n, 500);
  double* val = x.value;

  val[PI_A] = A(pr, n);
  double pc, tc;
  if (s && CCL(pr, n, &pc, &tc)) val[PI_Tc] = dry_to(pc, tc, s->p);
  val[PI_IQ] = IntQ(pr, n);
  val[PI_TT] = TT(pr, n);
  val[PI_LI] = LI(pr, n);
  val[PI_SI] = SI(pr, n);
  val[PI_K] = K(pr, n);
  val[PI_mK] = Kmod(pr, n);
  val[PI_DCI] = DCI(pr, n);
  val[PI_SLW] = SLW(pr, n);
  val[PI_Wd_D] = sigma_D(pr, n);
  val[PI_Wd_L] = sigma_L(pr, n);
  tag_physics_layer l850i;
  if (l500 && layer_at_p_hv(pr, n, 850, l850i)) val[PI_Wd_S] = l500->T - total_energy_t(l850i);

  // Best lifted index: parcels every 50 hPa from the ground up to 700 hPa.
  if (s && s->p < 700) {
    val[PI_BLI] = 1000;
  } else if (s && l500) {
    double best = U;
    for (int k = 0;; ++k) {
      double p = s->p - 50.0 * k;
      if (p < 700) break;
      double t, td;
      if (!interpolate_t_at_p_near(pr, n, &t, &td, p)) continue;
      double li = l500->T - lift500(p, t, td);
      if (!known(best) || li < best) best = li;
    }
    val[PI_BLI] = best;
  }
  val[PI_Faust] = Faust(pr, n);
  double ic = Iconve(pr, n);
  val[PI_IC] = ic;
  if (known(ic) && l500 && pr[0].valid) val[PI_ILC] = ic + l500->theta_se_s - pr[0].theta_se;
  val[PI_JI] = JI(pr, n);
  val[PI_TMJ] = mJI(pr, n);
  val[PI_ChTT] = TTmod(pr, n);
  val[PI_mKO] = Kmod2(pr, n);
  double shr = Shr(pr, n, 0, 600);
  val[PI_Shr] = shr;
  double cape = CAPE(pr, n), cin = CIN(pr, n), wm = Wm(pr, n);
  if (known(cape)) val[PI_w_cape] = std::sqrt(2 * cape);
  if (known(cin)) val[PI_w_cin] = std::sqrt(2 * cin);
  val[PI_Wm] = wm;
  val[PI_MDPI] = MDPI(pr, n);

  double p0 = st.special[SPECIAL_T0].p;
  if (s && known(p0) && CCL(pr, n, &pc, &tc)) {
    double tm = t_wet_adiabat(s->p, theta_se_s(p0, 0));
    val[PI_VV] = 2 * (dry_to(pc, tc, s->p) - tm);
  }
  val[PI_SWEAT] = SWEAT(pr, n);
  if (known(shr) && shr > 0 && known(cape))
    val[PI_SSI] = 100 * (2 + 0.276 * std::log(shr) + 0.0002011 * cape);
  double si = val[PI_SI], li = val[PI_LI];
  tag_physics_layer l600, l650;
  interpolate_layer_at_p(&l600, pr, n, 600);
  interpolate_layer_at_p(&l650, pr, n, 650);
  double shr36 = Shr(pr, n, 300, 600), shr03 = Shr(pr, n, 0, 300);
  if (known(si) && known(shr36) && l600.valid && known(l600.T) && known(l600.Td))
    val[PI_SWISS00] = si + 0.4 * shr36 + 0.1 * (l600.T - l600.Td);
  // Huntrieser et al. (1997): shear in the lowest 3 km makes an afternoon
  // thunderstorm likelier, so it lowers SWISS12 as instability does.
  if (known(li) && known(shr03) && l650.valid && known(l650.T) && known(l650.Td))
    val[PI_SWISS12] = li - 0.3 * shr03 + 0.3 * (l650.T - l650.Td);
  val[PI_TQG] = TQG(pr, n);
  double srh = SRH(pr, n);
  val[PI_SRH] = srh;
  if (known(wm)) val[PI_Dm] = 2 * wm * wm / (22.0 * 22.0);
  if (known(cape) && known(shr) && shr != 0) val[PI_BRN] = 2 * cape / (shr * shr);
  val[PI_CAPE] = cape;
  val[PI_CIN] = cin;
  // Energy-helicity index (Hart and Korotky 1991; Davies 1993): CAPE x SRH
  // over 160000 J/kg m2/s2, so that 1 marks the supercell environment.
  if (known(cape) && known(srh)) val[PI_EHI] = cape * srh / 160000;
  val[PI_aa4] = CT(pr, n, 4);
  val[PI_aa8] = CT(pr, n, 8);
  val[PI_ZH] = st.special[SPECIAL_T0].h;
  val[PI_Zm20H] = st.special[SPECIAL_T20].h;
  val[PI_Zm30H] = st.special[SPECIAL_T30].h;
  val[PI_LCL_P] = st.special[SPECIAL_LCL].p;
  val[PI_LCL_T] = st.special[SPECIAL_LCL].T;
  val[PI_ELC_P] = st.special[SPECIAL_EL].p;
  val[PI_ELC_T] = st.special[SPECIAL_EL].T;
  val[PI_LFC_P] = st.special[SPECIAL_LFC].p;
  val[PI_LFC_T] = st.special[SPECIAL_LFC].T;
  val[PI_CCL_P] = st.special[SPECIAL_CCL].p;
  val[PI_CCL_T] = st.special[SPECIAL_CCL].T;
  double z0 = interpolate_z_at_t(pr, n, 0), z20 = interpolate_z_at_t(pr, n, -20),
         z40 = interpolate_z_at_t(pr, n, -40);
  if (known(z0) && known(z20)) val[PI_Hd_020] = z20 - z0;
  if (known(z20) && known(z40)) val[PI_Hd_204] = z40 - z20;
  for (double& d : x.value) {
    if (!std::isfinite(d)) d = U;
  }
}
