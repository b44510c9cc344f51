#pragma once
// Small models held in memory for the model-layer tests: every grid has its
// values, so no file is read. A 9 x 7 grid of 2 degrees from 100E 20N, the
// run of 2010-01-15 00 UTC with steps 0, 3 and 24 h, the isobaric levels
// 100 to 1000 hPa. The default fields (p in hPa, s the step in hours, units
// as the readers deliver them):
//   0 pressure (surface)  1010 + (lon - 100) - 0.05 s (lat - 20)                       hPa
//   1 height              800 ln(1000 / p) + 5 (lon - 100) - 3 (lat - 20) + 0.1 s (lon - 100)   10 gpm
//   2 temperature         20 - 0.11 (1000 - p) + 0.5 (lon - 100) - 0.3 (lat - 20) p / 500
//                         + 0.01 s (lon - 100)                                         degC
//   4 dew point           temperature - 5 - 0.01 (1000 - p) - 0.1 (lon - 100)        degC
//   5 u                   -(1e-5 (lat - 26) + 2e-6 (lat - 26)^2) m                    m/s
//   6 v                   1e-5 (lon - 108) cos(lat) m                                 m/s
//                         (m metres a degree of latitude: relative vorticity
//                         2e-5 + 4e-6 (lat - 26) /s, a rotation about 108E 26N)
//   14 relative humidity  40 + 0.05 p                                                 %
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/grid_record.h"
#include "data/time_util.h"
#include "data/universal_model.h"

namespace tvtest {

// Metres of one degree of latitude on the sphere of the grid computations.
inline constexpr double kMetresPerDegree = 111196.84650673404;

using model_field = std::function<double(double lon, double lat, int p, int hours)>;

struct model_element {
  int id;
  const char* name;
  int level_type;
  model_field f;
  std::vector<int> levels;  // empty: the isobaric levels of the model
};

struct model_grid {
  int nx = 9, ny = 7;
  double lon1 = 100, lat1 = 20, d = 2;
  std::vector<int> levels = {100, 200, 300, 400, 500, 700, 850, 925, 1000};
  std::vector<int> steps = {0, 3, 24};
  int smooth = 0;
};

inline double default_temperature(double lon, double lat, int p, int s) {
  return 20 - 0.11 * (1000 - p) + 0.5 * (lon - 100) - 0.3 * (lat - 20) * p / 500 + 0.01 * s * (lon - 100);
}

inline std::vector<model_element> default_elements() {
  return {
      {0,
       "PRES",
       1,
       [](double lon, double lat, int, int s) { return 1010 + (lon - 100) - 0.05 * s * (lat - 20); },
       {0}},
      {1,
       "HGT",
       100,
       [](double lon, double lat, int p, int s) {
         return 800 * std::log(1000.0 / p) + 5 * (lon - 100) - 3 * (lat - 20) + 0.1 * s * (lon - 100);
       },
       {}},
      {2, "TMP", 100, default_temperature, {}},
      {4,
       "DPT",
       100,
       [](double lon, double lat, int p, int s) {
         return default_temperature(lon, lat, p, s) - 5 - 0.01 * (1000 - p) - 0.1 * (lon - 100);
       },
       {}},
      {5,
       "UGRD",
       100,
       [](double, double lat, int, int) {
         return -(1e-5 * (lat - 26) + 2e-6 * (lat - 26) * (lat - 26)) * kMetresPerDegree;
       },
       {}},
      {6,
       "VGRD",
       100,
       [](double lon, double lat, int, int) {
         return 1e-5 * (lon - 108) * std::cos(lat * 0.017453292519943) * kMetresPerDegree;
       },
       {}},
      {14, "RH", 100, [](double, double, int p, int) { return 40 + 0.05 * p; }, {}},
  };
}

// The model of the elements, with the derived elements added and the common
// index laid out, as a loader prepares it.
inline UniversalModel build_model(const std::vector<model_element>& elements,
                                  const model_grid& g = model_grid()) {
  UniversalModel m;
  for (const model_element& e : elements) {
    for (int s : g.steps) {
      int y = 2010, mo = 1, d = 15, h = 0, mi = 0, sec = 0;
      if (s > 0) timeadd(&y, &mo, &d, &h, &mi, &sec, static_cast<unsigned>(s), TIME_UNIT_HOUR);
      for (int p : e.levels.empty() ? g.levels : e.levels) {
        tavrix_data4 grid;
        std::snprintf(grid.desc, sizeof grid.desc, "2010011500_%03d_%d%s%s", s, p,
                      e.level_type == 100 ? "hPa" : "", e.name);
        grid.year = y, grid.month = mo, grid.day = d, grid.hour = h, grid.aging = s, grid.level = p;
        grid.nx = g.nx, grid.ny = g.ny, grid.dlon = grid.dlat = g.d;
        grid.lon1 = g.lon1, grid.lat1 = g.lat1;
        grid.lon2 = g.lon1 + (g.nx - 1) * g.d, grid.lat2 = g.lat1 + (g.ny - 1) * g.d;
        grid.smooth = g.smooth;
        auto* v = static_cast<double*>(std::malloc(sizeof(double) * g.nx * g.ny));
        double lo = 1e300, hi = -1e300;
        for (int j = 0; j < g.ny; ++j)
          for (int i = 0; i < g.nx; ++i) {
            const double x = e.f(g.lon1 + i * g.d, g.lat1 + j * g.d, p, s);
            v[j * g.nx + i] = x;
            lo = std::min(lo, x), hi = std::max(hi, x);
          }
        grid.set_gridPtr(v);
        // The contour defaults the readers give a grid.
        calccontourvalues(e.id, p, lo, hi, &grid.start, &grid.interval, &grid.end);
        m.AddGridField(e.id, e.name, e.name, p, e.level_type, "", "", 1, "", y, mo, d, h, mi, grid);
      }
    }
  }
  m.modelType = UM_MODEL_GRIB2;
  std::snprintf(m.desc, sizeof m.desc, "test model");
  m.AddDerivedGridField();
  m.FindCommonIndexBitCounts();
  return m;
}

// The elements without the one of `id`.
inline std::vector<model_element> without(std::vector<model_element> elements, int id) {
  std::vector<model_element> out;
  for (model_element& e : elements)
    if (e.id != id) out.push_back(std::move(e));
  return out;
}

}  // namespace tvtest
