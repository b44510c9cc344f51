#pragma once
// Analytic soundings shared by the index and grid tests.
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/thermo_func.h"

namespace tvtest {

struct sounding_level {
  double p, z, t, td;  // hPa, dam, degC, degC
};

// Weisman & Klemp (1982, MWR 110, eq. 1-2): theta = 300 + 43 (z/12 km)^1.25 K
// below the 12 km tropopause (343 K, 213 K) and isothermal-stable above it;
// relative humidity 1 - 0.75 (z/12 km)^1.25, the mixing ratio capped at qv0
// (kg/kg). Pressure by hydrostatic integration from 1000 hPa in 250 m steps,
// every `every` metres kept, up to 16 km.
inline std::vector<sounding_level> weisman_klemp(double qv0 = 0.014, double every = 500) {
  std::vector<sounding_level> out;
  const double g = 9.81, cp = 1004.842, Rd = 287.05, ztr = 12000, thtr = 343, ttr = 213;
  double p = 1000, z = 0;
  const double dz = 250;
  auto theta_at = [&](double zz) {
    return zz <= ztr ? 300 + 43 * std::pow(zz / ztr, 1.25) : thtr * std::exp(g * (zz - ztr) / (cp * ttr));
  };
  auto rh_at = [&](double zz) { return zz <= ztr ? 1 - 0.75 * std::pow(zz / ztr, 1.25) : 0.25; };
  while (z <= 16000 + 1e-6) {
    double T = theta_at(z) * std::pow(p / 1000, 0.286);
    double t = T - 273.15;
    double es = E(t);
    double e = rh_at(z) * es;
    double w = 0.622 * e / (p - e);
    if (w > qv0) {
      w = qv0;
      e = w * p / (0.622 + w);
    }
    double qq = w / (1 + w);
    double td = t_iso_humidity(p, qq);
    if (std::fmod(z + 1e-6, every) < 1) out.push_back({p, z / 10, t, std::min(td, t)});
    // Hydrostatic step with the layer-mean temperature.
    double T2 = theta_at(z + dz) * std::pow(p / 1000, 0.286);
    p *= std::exp(-g * dz / (Rd * 0.5 * (T + T2)));
    z += dz;
  }
  return out;
}

inline std::vector<tag_physics_layer> to_profile(const std::vector<sounding_level>& s) {
  std::vector<tag_physics_layer> out;
  for (const auto& l : s) {
    tag_physics_layer r;
    init_physics_layer(r);
    r.p = l.p;
    r.h = l.z;
    r.T = l.t;
    r.Td = l.td;
    r.valid = true;
    out.push_back(r);
  }
  return out;
}

}  // namespace tvtest
