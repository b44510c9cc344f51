#include "analysis/thermo_func.h"

#include <cmath>

namespace {

constexpr double K0 = 273.15;
// Ratio of the gas constants of dry air and water vapour, Rd/Rv = 0.622
// (Wallace & Hobbs 2006, ch. 3), and 1 - Rd/Rv.
constexpr double EPS = 0.622;
constexpr double ONE_MINUS_EPS = 0.378;
constexpr double RAD2DEG = 57.29577951308232;

bool known(double x) {
  return x != THERMO_UNDEF;
}

// (1000/p)^kappa, the Exner factor's inverse.
double exner_inv(double p) {
  return std::pow(1000.0 / p, THERMO_KAPPA);
}

// Linear interpolation of b at x between (x0, b0) and (x1, b1); 9999 when an end is missing.
double lerp_known(double x, double x0, double x1, double b0, double b1) {
  if (!known(b0) || !known(b1)) return THERMO_UNDEF;
  return b0 + (b1 - b0) * (x - x0) / (x1 - x0);
}

// A wind direction, the shorter way round: between 350 and 10 degrees lies
// the north (360), not the south. Directions half a turn apart or less are
// interpolated as any other value.
double lerp_direction(double x, double x0, double x1, double d0, double d1) {
  if (!known(d0) || !known(d1) || std::fabs(d1 - d0) <= 180) return lerp_known(x, x0, x1, d0, d1);
  const double d = lerp_known(x, x0, x1, d0, d0 + std::remainder(d1 - d0, 360.0));
  return d > 360 ? d - 360 : d <= 0 ? d + 360 : d;
}

}  // namespace

extern "C" {

double t2T(double t) {
  return t + K0;
}
double T2t(double T) {
  return T - K0;
}

// Magnus form 6.112 10^(a t / (b + t)) hPa: over water Tetens' a = 7.5 and
// b = 237.3 degC (Tetens 1930, Z. Geophys. 6, 297), over ice a = 9.5 and
// b = 265.5 degC (Murray 1967, J. Appl. Meteor. 6, 203); 6.112 hPa at 0 degC
// as in Bolton 1980 (Mon. Wea. Rev. 108, 1046, eq. 10).
double E(double t) {
  if (t >= 0) return 6.112 * std::pow(10.0, 7.5 * t / (237.3 + t));
  return 6.112 * std::pow(10.0, 9.5 * t / (265.5 + t));
}

// Specific humidity from vapour pressure, q = eps e / (p - (1 - eps) e) (Wallace & Hobbs 2006, ch. 3).
double q(double p, double t) {
  double e = E(t);
  return EPS * e / (p - ONE_MINUS_EPS * e);
}

// Virtual temperature, Tv = T (1 + 0.6077 q), 0.6077 = (1 - eps) / eps
// (Wallace & Hobbs 2006, ch. 3).
double Tv(double p, double t) {
  return (t + K0) * (1 + 0.6077 * q(p, t)) - K0;
}

// Poisson's equation for potential temperature (Wallace & Hobbs 2006, ch. 3).
double theta(double p, double t) {
  return (t + K0) * exner_inv(p) - K0;
}

// Virtual potential temperature, theta of Tv (Wallace & Hobbs 2006, ch. 3).
double theta_v(double p, double t) {
  return (t + K0) * (1 + 0.6077 * q(p, t)) * exner_inv(p) - K0;
}

// Poisson's equation solved for T.
double t_dry_adiabat(double p, double th) {
  return (th + K0) / exner_inv(p) - K0;
}

double q_dry_adiabat(double p, double th) {
  return q(p, t_dry_adiabat(p, th));
}

// Pseudo-equivalent potential temperature of saturated air, theta of the dry
// air times exp(L qs / (cp T)) (the classic approximation, Holton 2004, ch. 2).
double theta_se_s(double p, double t) {
  double e = E(t);
  double T = t + K0;
  double qs = q(p, t);
  return T * std::pow(1000.0 / (p - e), THERMO_KAPPA) * std::exp(THERMO_L * qs / (THERMO_CP * T)) - K0;
}

double theta_w(double p, double t) {
  return theta_se_s(p, t);
}

double theta_se(double p, double t, double td) {
  double pl, tl;
  pt_LCL(&pl, &tl, p, t, td);
  return theta_se_s(pl, tl);
}

// Moist (pseudo-)adiabat, Holton 2004, ch. 2: the saturated parcel temperature at p with the given
// theta_se_s. Where E(t) reaches p (above 6.112 hPa for 0 degC) no saturated air of
// that temperature exists and theta_se_s cannot be formed; such a temperature lies
// above every moist adiabat.
double t_wet_adiabat(double p, double th_se) {
  return thermo_bisect(
      [p](double t) {
        const double f = theta_se_s(p, t);
        return std::isnan(f) ? HUGE_VAL : f;
      },
      th_se);
}

// Dew point of a specific humidity: e = q p / (eps + (1 - eps) q), then E(t) = e by bisection.
double t_iso_humidity(double p, double qq) {
  double e = qq * p / (EPS + ONE_MINUS_EPS * qq);
  if (!(e >= 6.112 * std::pow(10.0, -5.740181268882175)) || e > 6.112 * std::pow(10.0, 2.223539875481767))
    return THERMO_UNDEF;
  double low = -100, high = 100, t = 0;
  while (high - low > 0.01) {
    if (E(t) > e)
      high = t;
    else
      low = t;
    t = (low + high) / 2;
  }
  return t;
}

// Lifting condensation level by lifting the parcel dry-adiabatically in
// 0.1 hPa steps until its humidity saturates it.
bool pt_LCL(double* p_lcl, double* t_lcl, double p, double t, double td) {
  if (t == td) {
    *p_lcl = p;
    *t_lcl = t;
    return true;
  }
  double th = (t + K0) * exner_inv(p);
  double q0 = q(p, td);
  double P = p;
  for (long k = 1; q0 <= q(P, th / exner_inv(P) - K0); ++k) {
    double next = p - 0.1 * k;
    if (!(next > 0)) break;
    P = next;
  }
  *p_lcl = P;
  *t_lcl = th / exner_inv(P) - K0;
  return true;
}

// The lifting condensation level of the surface parcel.
bool LCL(const tag_physics_layer* profile, int count, double* p_lcl, double* t_lcl) {
  for (int i = 0; i < count; ++i) {
    if (profile[i].valid) return pt_LCL(p_lcl, t_lcl, profile[i].p, profile[i].T, profile[i].Td);
  }
  return false;
}

// Parcel theory: dry adiabat to the LCL, moist adiabat above it (Wallace & Hobbs 2006, ch. 3).
double t_lift2p(double p, double t, double td, double p_to) {
  double pl, tl;
  pt_LCL(&pl, &tl, p, t, td);
  if (p_to > pl) return (t + K0) * exner_inv(p) / exner_inv(p_to) - K0;
  return t_wet_adiabat(p_to, theta_se_s(pl, tl));
}

// Latent heat of vaporisation, linear in t (Bolton 1980, eq. 2).
double Lw(double t) {
  return 2501000.0 - 2370.0 * t;
}

// Isobaric wet-bulb temperature by Normand's rule: down the moist adiabat of
// the parcel's theta_se from its LCL to p (Wallace & Hobbs 2006, ch. 3).
double Tw(double p, double t, double td) {
  return t_wet_adiabat(p, theta_se(p, t, td));
}

// Static and total energies divided by cp (AMS Glossary, "static energy").
// Heights come in dam: g z uses 10 z metres.
double Td(double /*p*/, double t, double z, double V) {
  return t + THERMO_G * 10.0 * z / THERMO_CP + V * V / (2 * THERMO_CP);
}

double Tt(double p, double t, double td, double z, double V) {
  return t + THERMO_G * 10.0 * z / THERMO_CP + THERMO_L * q(p, td) / THERMO_CP + V * V / (2 * THERMO_CP);
}

double Tsigma(double p, double t, double td, double z) {
  return t + THERMO_G * 10.0 * z / THERMO_CP + THERMO_L * q(p, td) / THERMO_CP;
}

double Tsigmas(double p, double t, double /*td*/, double z) {
  return t + THERMO_G * 10.0 * z / THERMO_CP + THERMO_L * q(p, t) / THERMO_CP;
}

double Esd(double t, double z) {
  return (t + K0) * THERMO_CP + THERMO_G * 10.0 * z;
}

double Es(double p, double t, double td, double z) {
  return (t + K0) * THERMO_CP + THERMO_G * 10.0 * z + THERMO_L * q(p, td);
}

double Ess(double p, double t, double z) {
  return (t + K0) * THERMO_CP + THERMO_G * 10.0 * z + THERMO_L * q(p, t);
}

// Condensation function dqs/dp along the moist adiabat, with L R = 718329717
// and cp Rv = 463734.583 (from Clausius-Clapeyron, Rogers & Yau 1989, ch. 2).
double Fc(double p, double t) {
  double T = t + K0;
  double qs = q(p, t);
  return qs * T / p * (718329717.0 - 463734.583 * T) / (463734.583 * T * T + THERMO_L * THERMO_L * qs);
}

// Wind components from speed and meteorological direction (WMO-No. 8, ch. 5).
double u(double V, double dir) {
  return V * std::sin((dir - 180) * THERMO_DEG2RAD);
}
double v(double V, double dir) {
  return V * std::cos((dir - 180) * THERMO_DEG2RAD);
}

// Speed and meteorological direction of (u, v), the inverse of u() and v().
void uv2magdir(double* speed, double* dir, double uu, double vv) {
  *speed = std::sqrt(uu * uu + vv * vv);
  double d = std::atan2(uu, vv) * RAD2DEG + 180;
  if (d < 0) d += 360;
  if (d > 360) d -= 360;
  *dir = d;
}

// Horizontal water-vapour flux per unit pressure, q (f/100) |V| / g (Peixoto & Oort 1992, ch. 12).
double wvflux(double uu, double vv, double p, double td, double f) {
  return q(p, td) * f / 100 * std::sqrt(uu * uu + vv * vv) / THERMO_G;
}

int get_layer_p(const tag_physics_layer* profile, int count, double p) {
  for (int i = 0; i < count; ++i) {
    if (profile[i].valid && profile[i].p == p) return i;
  }
  return -1;
}

int get_layer_n(const tag_physics_layer* profile, int count, int n) {
  if (n >= 0 && n < count && profile[n].valid) return n;
  return -1;
}

}  // extern "C"

namespace {

// Height (want_p false) or pressure where the temperature first reaches t going up.
double interpolate_at_t(const tag_physics_layer* profile, int count, double t, bool want_p) {
  int prev = -1;
  for (int i = 0; i < count; ++i) {
    if (!profile[i].valid) continue;
    if (prev < 0) {
      if (profile[i].T < t) return THERMO_UNDEF;
      prev = i;
      continue;
    }
    const tag_physics_layer& a = profile[prev];
    const tag_physics_layer& b = profile[i];
    if (b.T <= t && b.T != a.T) {
      return want_p ? lerp_known(t, a.T, b.T, a.p, b.p) : lerp_known(t, a.T, b.T, a.h, b.h);
    }
    prev = i;
  }
  return THERMO_UNDEF;
}

bool usable_for_layer(const tag_physics_layer& r) {
  return known(r.p) && known(r.h) && known(r.wind_dir) && known(r.wind_speed);
}

// A record at x (pressure or height) interpolated linearly in that coordinate
// between the first pair of usable records that brackets it.
void interpolate_layer(tag_physics_layer* out, const tag_physics_layer* profile, int count, double x,
                       bool by_p) {
  init_physics_layer(*out);
  auto coord = [by_p](const tag_physics_layer& r) { return by_p ? r.p : r.h; };
  int prev = -1;
  for (int i = 0; i < count; ++i) {
    const tag_physics_layer& b = profile[i];
    if (!usable_for_layer(b)) continue;
    if (prev < 0) {
      if (by_p ? b.p < x : b.h > x) return;
      prev = i;
      continue;
    }
    const tag_physics_layer& a = profile[prev];
    bool reached = by_p ? b.p <= x : b.h >= x;
    if (reached && coord(b) != coord(a)) {
      double x0 = coord(a), x1 = coord(b);
      out->valid = true;
      out->p = by_p ? x : lerp_known(x, x0, x1, a.p, b.p);
      out->h = by_p ? lerp_known(x, x0, x1, a.h, b.h) : x;
      out->T = lerp_known(x, x0, x1, a.T, b.T);
      out->Td = lerp_known(x, x0, x1, a.Td, b.Td);
      out->wind_dir = lerp_direction(x, x0, x1, a.wind_dir, b.wind_dir);
      out->wind_speed = lerp_known(x, x0, x1, a.wind_speed, b.wind_speed);
      return;
    }
    prev = i;
  }
}

// Temperature and dew point at p, linear in ln p; `near` pairs the bracketing
// record with the valid one below it, otherwise with the first valid record.
bool interpolate_t_at_p(const tag_physics_layer* profile, int count, double* t, double* td, double p,
                        bool near) {
  int first = -1, prev = -1;
  for (int i = 0; i < count; ++i) {
    const tag_physics_layer& b = profile[i];
    if (!b.valid) continue;
    if (first < 0) {
      if (b.p < p) return false;
      first = prev = i;
      continue;
    }
    if (b.p <= p && b.p != profile[prev].p) {
      const tag_physics_layer& a = profile[near ? prev : first];
      double la = std::log(a.p), lb = std::log(b.p), lp = std::log(p);
      double w = (lp - la) / (lb - la);
      *t = a.T + (b.T - a.T) * w;
      *td = a.Td + (b.Td - a.Td) * w;
      return true;
    }
    prev = i;
  }
  return false;
}

}  // namespace

extern "C" {

double interpolate_z_at_t(const tag_physics_layer* profile, int count, double t) {
  return interpolate_at_t(profile, count, t, false);
}

double interpolate_p_at_t(const tag_physics_layer* profile, int count, double t) {
  return interpolate_at_t(profile, count, t, true);
}

double interpolate_p_at_z(const tag_physics_layer* profile, int count, double z) {
  int prev = -1;
  for (int i = 0; i < count; ++i) {
    const tag_physics_layer& b = profile[i];
    if (!b.valid || !known(b.h)) continue;
    if (prev < 0) {
      if (b.h > z) return THERMO_UNDEF;
      if (b.h == z) return b.p;
      prev = i;
      continue;
    }
    const tag_physics_layer& a = profile[prev];
    if (b.h >= z && b.h != a.h) return lerp_known(z, a.h, b.h, a.p, b.p);
    prev = i;
  }
  return THERMO_UNDEF;
}

void interpolate_layer_at_p(tag_physics_layer* out, const tag_physics_layer* profile, int count, double p) {
  interpolate_layer(out, profile, count, p, true);
}

void interpolate_layer_at_z(tag_physics_layer* out, const tag_physics_layer* profile, int count, double z) {
  interpolate_layer(out, profile, count, z, false);
}

bool interpolate_t_at_p_near(const tag_physics_layer* profile, int count, double* t, double* td, double p) {
  return interpolate_t_at_p(profile, count, t, td, p, true);
}

bool interpolate_t_at_p_far(const tag_physics_layer* profile, int count, double* t, double* td, double p) {
  return interpolate_t_at_p(profile, count, t, td, p, false);
}

}  // extern "C"
