#include "analysis/tlogp_physics.h"

#include <cmath>
#include <cstdlib>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_index.h"
#include "data/diamond_sounding.h"
#include "data/owned_array.h"

namespace {

constexpr double U = THERMO_UNDEF;

bool known(double x) {
  return x != U;
}

}  // namespace

// No potential temperature or humidity exists at zero pressure, and no air
// is denser than 2000 hPa; outside that a level would only send the 0.1 hPa
// parcel searches through millions of steps.
bool plausible_pressure(double p) {
  return p > 0 && p <= 2000;
}

void init_physics_layer(tag_physics_layer& r) {
  r.valid = false;
  r.p = r.h = r.T = r.Td = r.wind_dir = r.wind_speed = U;
  r.e_s = r.q = r.q_s = r.RH = r.F = r.theta = r.theta_se = r.theta_se_s = r.Tw = U;
  r.Tt = r.Tsigma = r.Tsigmas = r.Tv = r.theta_v = U;
}

void init_physics_index(tag_physics_index& index) {
  for (double& d : index.value) d = U;
}

void init_physics_station(tag_physics_station& st) {
  st.id = 0;
  st.count = 0;
  st.levels = nullptr;
  for (tag_physics_layer& l : st.special) init_physics_layer(l);
  for (double& p : st.p_at_height) p = 0;
  init_physics_index(st.indices);
}

void free_physics_station(tag_physics_station& st) {
  free_array(st.levels);
  init_physics_station(st);
}

bool CCL(const tag_physics_layer* profile, int count, double* p, double* t) {
  const tag_physics_layer* s = nullptr;
  for (int i = 0; i < count && !s; ++i)
    if (profile[i].valid) s = &profile[i];
  if (!s || !(s->p > 10)) return false;
  double q0 = q(s->p, s->Td);
  for (long k = 0;; ++k) {
    double P = s->p - k;
    if (!(P > 10)) return false;
    double te, tde;
    if (!interpolate_t_at_p_near(profile, count, &te, &tde, P)) return false;
    double ti = t_iso_humidity(P, q0);
    if (!known(ti)) return false;
    if (te <= ti) {
      *p = P;
      *t = te;
      return true;
    }
  }
}

// The first level above the LCL where the parcel on its moist adiabat is at
// least as warm as the environment, searched in 0.1 hPa steps.
bool LFC(const tag_physics_layer* profile, int count, double* p, double* t, double* td) {
  double pl, tl;
  if (!LCL(profile, count, &pl, &tl)) return false;
  double th = theta_se_s(pl, tl);
  for (long k = 0;; ++k) {
    double P = pl - 0.1 * k;
    if (!(P > 0)) return false;
    double tp = t_wet_adiabat(P, th);
    if (!known(tp)) return false;
    double te, tde;
    if (!interpolate_t_at_p_near(profile, count, &te, &tde, P)) return false;
    if (tp >= te) {
      // The environment's dew point there, between the records around P.
      *p = P;
      *t = tp;
      *td = tde;
      return true;
    }
  }
}

// The top of the last layer above the LFC where the parcel is warmer than
// its environment; true whenever the LFC exists.
bool EL(const tag_physics_layer* profile, int count, double* p, double* t, double* td) {
  double pf, tf, tdf;
  if (!LFC(profile, count, &pf, &tf, &tdf)) return false;
  double th = theta_se_s(pf, tf);
  bool skip = false;
  for (long k = 0;; ++k) {
    double P = pf - 0.1 * k;
    if (!(P > 0)) break;
    if (skip) {
      skip = false;
      continue;
    }
    double te, tde;
    if (!interpolate_t_at_p_near(profile, count, &te, &tde, P)) break;
    if (t_wet_adiabat(P, th) > te) {
      // The environment's temperature and dew point there, between the
      // records around P.
      *p = P;
      *t = te;
      *td = tde;
      skip = true;
    }
  }
  return true;
}

void compute_tlogp_physics_levels(const int (*obs)[6], int nlevels, int id, tag_physics_station& out) {
  if (out.levels) return;
  if (nlevels < 0) nlevels = 0;
  owned_array<tag_physics_layer> built = allocate_array<tag_physics_layer>(nlevels);
  if (!built) return;
  tag_physics_layer* levels = built.release();
  out.levels = levels;
  out.id = id;
  out.count = nlevels;
  for (int i = 0; i < nlevels; ++i) {
    tag_physics_layer& r = levels[i];
    init_physics_layer(r);
    r.p = obs[i][0];
    r.h = obs[i][1];
    r.T = obs[i][2];
    r.Td = obs[i][3];
    r.wind_dir = obs[i][4];
    r.wind_speed = obs[i][5];
    r.valid = known(r.p) && plausible_pressure(r.p) && known(r.T) && known(r.Td);
    if (!r.valid) continue;
    r.e_s = E(r.T);
    r.q = q(r.p, r.Td);
    r.q_s = q(r.p, r.T);
    r.RH = r.q / r.q_s;
    r.F = Fc(r.p, r.T);
    r.theta = theta(r.p, r.T);
    r.theta_se = theta_se(r.p, r.T, r.Td);
    r.theta_se_s = theta_se_s(r.p, r.T);
    r.Tw = Tw(r.p, r.T, r.Td);
    if (known(r.h)) {
      double static_t = r.T + THERMO_G * 10.0 * r.h / THERMO_CP;  // h in dam
      r.Tsigma = static_t + THERMO_L * r.q / THERMO_CP;
      r.Tsigmas = static_t + THERMO_L * r.q_s / THERMO_CP;
      if (known(r.wind_speed)) r.Tt = r.Tsigma + r.wind_speed * r.wind_speed / (2 * THERMO_CP);
    }
    // The virtual temperature of the level's own moist air: its specific
    // humidity, not that of saturation (which only saturated air holds).
    r.Tv = (r.T + 273.15) * (1 + 0.6077 * r.q) - 273.15;
    r.theta_v = (r.Tv + 273.15) * std::pow(1000.0 / r.p, THERMO_KAPPA) - 273.15;
  }
  const tag_physics_layer* pr = levels;
  int n = nlevels;
  tag_physics_layer* sp = out.special;

  double a, b, c;
  if (LCL(pr, n, &a, &b)) {
    sp[SPECIAL_LCL].p = a;
    sp[SPECIAL_LCL].T = b;
  }
  if (CCL(pr, n, &a, &b)) {
    sp[SPECIAL_CCL].p = a;
    sp[SPECIAL_CCL].T = b;
  }
  if (LFC(pr, n, &a, &b, &c)) {
    sp[SPECIAL_LFC].p = a;
    sp[SPECIAL_LFC].T = b;
    sp[SPECIAL_LFC].Td = c;
  }
  a = b = c = U;
  if (EL(pr, n, &a, &b, &c)) {
    sp[SPECIAL_EL].p = a;
    sp[SPECIAL_EL].T = b;
    sp[SPECIAL_EL].Td = c;
  }
  const double isotherms[4] = {0, -10, -20, -30};
  for (int k = 0; k < 4; ++k) {
    tag_physics_layer& l = sp[SPECIAL_T0 + k];
    l.p = interpolate_p_at_t(pr, n, isotherms[k]);
    l.h = interpolate_z_at_t(pr, n, isotherms[k]);
    l.T = isotherms[k];
  }
  const double heights[5] = {100, 200, 300, 600, 900};
  for (int k = 0; k < 5; ++k) out.p_at_height[k] = interpolate_p_at_z(pr, n, heights[k]);

  compute_tlogp_indices(out);
}

void compute_tlogp_physics(const tag_tlogp_station& station, tag_physics_station& out) {
  if (out.levels) return;
  // The list is the truth; nlevels is only what the file announced.
  int n = static_cast<int>(station.levels.size());
  owned_array<int[6]> obs = allocate_array<int[6]>(n);
  if (!obs) return;
  for (int i = 0; i < n; ++i) {
    const tag_tlogp_observe& o = station.levels[i];
    obs[i][0] = o.pressure;
    obs[i][1] = o.height;
    obs[i][2] = o.temperature;
    obs[i][3] = o.dewPoint;
    obs[i][4] = o.windDirection;
    obs[i][5] = o.windSpeed;
  }
  compute_tlogp_physics_levels(obs.get(), n, station.id, out);
}

void create_tlogp_physics(const tag_tavrix_data5& data, std::vector<tag_physics_station>& out, int id) {
  out.clear();
  for (const tag_tlogp_station& s : data.stations) {
    tag_physics_station st;
    init_physics_station(st);
    if (id == 0 || s.id == id) compute_tlogp_physics(s, st);
    out.push_back(st);
  }
}
