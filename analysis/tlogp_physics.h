#pragma once
// Derived thermodynamic profile, special levels and index slots of one
// sounding station, and the computation that fills them from a type-5 record.
#include <vector>

struct tag_tlogp_station;
struct tag_tavrix_data5;

// One level of a sounding with its derived quantities; every double is 9999
// when missing. Units: hPa, dam (height), degC, degrees, m/s, kg/kg.
struct tag_physics_layer {
  bool valid;  // pressure, temperature and dew point known
  double p;
  double h;
  double T;
  double Td;
  double wind_dir;
  double wind_speed;
  double e_s;         // saturation vapour pressure E(T), hPa
  double q;           // specific humidity q(p, Td)
  double q_s;         // saturation specific humidity q(p, T)
  double RH;          // q / q_s
  double F;           // condensation function Fc(p, T)
  double theta;       // potential temperature, degC
  double theta_se;    // pseudo-equivalent potential temperature through the level's LCL, degC
  double theta_se_s;  // saturated pseudo-equivalent potential temperature, degC
  double Tw;          // isobaric wet-bulb temperature, degC
  double Tt;          // total-energy temperature, degC
  double Tsigma;      // moist static temperature, degC
  double Tsigmas;     // saturated moist static temperature, degC
  double Tv;          // virtual temperature, degC
  double theta_v;     // virtual potential temperature, degC
};

inline constexpr int PHYSICS_INDEX_COUNT = 68;

// The index slots in slot order (see tlogp_index.h for what each holds).
struct tag_physics_index {
  double value[PHYSICS_INDEX_COUNT];
};

enum {
  SPECIAL_LCL = 0,
  SPECIAL_CCL,
  SPECIAL_LFC,
  SPECIAL_EL,
  SPECIAL_T0,
  SPECIAL_T10,
  SPECIAL_T20,
  SPECIAL_T30
};

struct tag_physics_station {
  int id;
  int count;
  tag_physics_layer*
      levels;  // `count` records from malloc, owned by the holder of the record; null until computed
  tag_physics_layer special[8];  // LCL, CCL, LFC, EL, 0, -10, -20, -30 degC levels (valid stays false)
  double p_at_height[5];         // pressure at 100, 200, 300, 600, 900 dam; 9999 outside the profile
  tag_physics_index indices;
};

void init_physics_layer(tag_physics_layer& layer);
void init_physics_index(tag_physics_index& index);
void init_physics_station(tag_physics_station& station);
// Frees the levels of a computed record and initialises it again.
void free_physics_station(tag_physics_station& station);

// Fills `out` for one station; does nothing when out.levels is already set
// or the levels cannot be allocated.
void compute_tlogp_physics(const tag_tlogp_station& station, tag_physics_station& out);

// One initialised record per station of `data`, in station order; id 0
// computes every record, otherwise only the station with that id. The
// previous records of `out` are dropped without freeing (their owner frees them).
void create_tlogp_physics(const tag_tavrix_data5& data, std::vector<tag_physics_station>& out, int id);

// Levels computed from observations of six values each (p, h, T, Td, wind
// direction, wind speed; 9999 missing): what compute_tlogp_physics does for
// a station, usable without a type-5 record.
void compute_tlogp_physics_levels(const int (*observations)[6], int nlevels, int id,
                                  tag_physics_station& out);

// A level pressure (hPa) the parcel searches can work with: above 0, at most 2000.
bool plausible_pressure(double p);

// Special levels (the profile functions of the thermodynamic library).
bool LFC(const tag_physics_layer* profile, int count, double* p, double* t, double* td);
bool EL(const tag_physics_layer* profile, int count, double* p, double* t, double* td);
// Convective condensation level of the first valid level's humidity.
bool CCL(const tag_physics_layer* profile, int count, double* p, double* t);
