#pragma once
// The regular longitude-latitude grid record and the cross-section grid,
// with the default contour values of a grid.
#include <vector>

#include "data/smart_ptr.h"

// Missing value of every record with real values.
inline constexpr double TAVRIX_UNDEF = 9999.0;

// Regular longitude-latitude grid. Values are row-major: value (i, j) at
// j * nx + i, row 0 at lat1 (rows keep the order of their file), column i at
// lon1 + i * dlon. A null array means the values are not loaded: the model
// readers then keep the grid's place in its file in interval/start/end/bold.
struct tavrix_data4 {
  static constexpr double undef = TAVRIX_UNDEF;

  char desc[128] = {};
  int year = 0;
  int month = 0, day = 0, hour = 0;
  int aging = 0;  // forecast period, hours
  int level = 0;  // for example hPa
  double dlon = 0, dlat = 0;  // degrees; dlat < 0: rows run southward
  double lon1 = 0, lon2 = 0;
  double lat1 = 0, lat2 = 0;
  int nx = 0, ny = 0;
  double interval = 0, start = 0, end = 0;  // default contours
  int smooth = 0;  // 0 lon-lat grid; nonzero: stored in a projection
  double bold = 0;
  data_smartPtr<double>* grid;

  tavrix_data4();
  tavrix_data4(const tavrix_data4& other);
  tavrix_data4& operator=(const tavrix_data4& other);
  ~tavrix_data4();

  // Adopts a malloc'd array (may be null); stops sharing with former copies.
  void set_gridPtr(double* values);
};

// Copies desc and year..end; the target keeps its values, smooth and bold become 0.
void data4copy(tavrix_data4& target, const tavrix_data4& source);

// Cross-section grid in grid-index coordinates with the level of each row.
struct tavrix_data24 {
  static constexpr double undef = TAVRIX_UNDEF;

  char desc[128] = {};
  int year = 0, month = 0, day = 0, hour = 0, aging = 0;
  double dx = 0, dy = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  int nx = 0, ny = 0;
  std::vector<double> levels;
  double interval = 0, start = 0, end = 0;
  int smooth = 0;
  double bold = 0;
  data_smartPtr<double>* grid;

  tavrix_data24();
  tavrix_data24(const tavrix_data24& other);
  tavrix_data24& operator=(const tavrix_data24& other);
  ~tavrix_data24();

  void set_gridPtr(double* values);
};

// Default contour interval, first and last contour value of a grid of model
// element `element` on `level` whose valid values span min..max.
void calccontourvalues(int element, int level, double min, double max, double* start, double* interval,
                       double* end);
