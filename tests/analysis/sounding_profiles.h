#pragma once
// Soundings shared by the physics, index and grid tests.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_physics.h"

namespace tvtest {

// Observed levels as a type-5 file holds them: p, h (dam), T, Td, wind
// direction, speed.
using Obs = std::vector<std::array<int, 6>>;

// One station's physics record, computed from its levels and freed with it.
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

// A hand-made sounding with every standard level, its arithmetic indices
// worked out by hand in the index tests.
inline const Obs hand = {
    {1000, 11, 26, 20, 160, 4},    {925, 78, 22, 18, 170, 6},      {850, 148, 18, 14, 180, 10},
    {700, 310, 8, 2, 210, 12},     {500, 582, -8, -20, 240, 10},   {400, 752, -18, -32, 250, 18},
    {300, 960, -32, -45, 260, 25}, {200, 1230, -52, -62, 265, 30}, {100, 1650, -70, -80, 270, 20},
};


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
