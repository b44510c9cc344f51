#pragma once
// Thermodynamic functions of moist air and the interpolation of a sounding
// profile. Units: t in degC (T in K where named so), p in hPa, heights z in
// geopotential decametres, wind speed in m/s, wind direction in degrees
// (where the wind blows from), specific humidity in kg/kg, energies in J/kg.
// 9999 is returned wherever a result cannot be formed.
#include "analysis/tlogp_physics.h"

inline constexpr double THERMO_UNDEF = 9999.0;
// Poisson exponent Rd/cp of dry air: 0.286 (Wallace & Hobbs 2006, ch. 3).
inline constexpr double THERMO_KAPPA = 0.286;
// Specific heat of dry air at constant pressure, J/(kg K); Wallace & Hobbs
// 2006 (ch. 3) give 1004. The system's energies have always used 1004.842.
inline constexpr double THERMO_CP = 1004.842;
// Gravity, m/s^2: the standard 9.80665 (3rd CGPM, 1901) to three figures.
inline constexpr double THERMO_G = 9.81;
// Latent heat of vaporisation at 0 degC, J/kg (Bolton 1980, eq. 2).
inline constexpr double THERMO_L = 2501000.0;
// Gas constant of dry air, J/(kg K): 287.05 in the parcel energy integrals
// (U.S. Standard Atmosphere 1976: 8314.32 / 28.9644 = 287.053); the shear
// and rising-velocity formulas keep the 287.217 they were written with.
inline constexpr double THERMO_R = 287.05;
inline constexpr double THERMO_R_WIND = 287.217;
inline constexpr double THERMO_DEG2RAD = 0.017453292519943;

extern "C" {

double t2T(double t);
double T2t(double T);
double E(double t);
double q(double p, double t);
double Tv(double p, double t);
double theta(double p, double t);
double theta_v(double p, double t);
double t_dry_adiabat(double p, double theta);
double q_dry_adiabat(double p, double theta);
double theta_se_s(double p, double t);
double theta_w(double p, double t);
double theta_se(double p, double t, double td);
double t_wet_adiabat(double p, double theta_se);
double t_iso_humidity(double p, double q);
bool pt_LCL(double* p_lcl, double* t_lcl, double p, double t, double td);
bool LCL(const tag_physics_layer* profile, int count, double* p_lcl, double* t_lcl);
double t_lift2p(double p, double t, double td, double p_to);
double Lw(double t);
double Tw(double p, double t, double td);
double Td(double p, double t, double z, double V);
double Tt(double p, double t, double td, double z, double V);
double Tsigma(double p, double t, double td, double z);
double Tsigmas(double p, double t, double td, double z);
double Esd(double t, double z);
double Es(double p, double t, double td, double z);
double Ess(double p, double t, double z);
double Fc(double p, double t);
double u(double V, double dir);
double v(double V, double dir);
void uv2magdir(double* speed, double* dir, double u, double v);
double wvflux(double u, double v, double p, double td, double f);

int get_layer_p(const tag_physics_layer* profile, int count, double p);
int get_layer_n(const tag_physics_layer* profile, int count, int n);
double interpolate_z_at_t(const tag_physics_layer* profile, int count, double t);
double interpolate_p_at_t(const tag_physics_layer* profile, int count, double t);
double interpolate_p_at_z(const tag_physics_layer* profile, int count, double z);
void interpolate_layer_at_p(tag_physics_layer* out, const tag_physics_layer* profile, int count, double p);
void interpolate_layer_at_z(tag_physics_layer* out, const tag_physics_layer* profile, int count, double z);
bool interpolate_t_at_p_near(const tag_physics_layer* profile, int count, double* t, double* td, double p);
bool interpolate_t_at_p_far(const tag_physics_layer* profile, int count, double* t, double* td, double p);

}  // extern "C"

// The bisection shared by the adiabats and the parcel searches: t in
// -100..100 degC with f(t) = target for f increasing in t, stopping when the
// bracket is at most 0.1 degC wide. Every trial value is a multiple of
// 200/2048 from -100, so a faster search can reproduce its result exactly.
template <class F>
double thermo_bisect(F&& f, double target) {
  double low = -100, high = 100, t = 0;
  while (high - low > 0.1) {
    if (f(t) >= target)
      high = t;
    else
      low = t;
    t = (low + high) / 2;
  }
  return t;
}
