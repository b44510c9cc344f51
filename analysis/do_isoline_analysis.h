#pragma once
// The isoline analysis of one grid: level list, optional smoothing, the part
// of the grid to contour, isolines and (when asked) shaded polygons, collected
// into one tag_isoline_layer. Also the grid smoothing it uses.
#include <vector>

#include "analysis/analysis_param.h"
#include "data/grid_record.h"
#include "data/isoline_record.h"

// Half of a symmetric kernel: weights[0] the centre, weights[k] the weight at
// distance k. The storage (capacity values) belongs to the caller.
template <typename T>
struct nr_gaussian_1d {
  int capacity;
  int size;
  T* weights;
};

// Gaussian weights exp(-k^2 / (2 sigma^2)) / (sigma sqrt(2 pi)) for
// k < int(3 sigma) + 1, cut to the capacity with a warning; not normalised.
// A sigma that is not positive and finite gives an empty kernel.
template <typename T>
void nr_create_gaussian_1d(double sigma, nr_gaussian_1d<T>* kernel);

// Smooths the nx x ny array in place: 1 three-point and 2 five-point running
// means, 3 Gaussian (sigma 1.4 grid lengths), a row pass then a column pass;
// other methods do nothing.
void do_smoothing(double* values, int nx, int ny, ENUM_SMOOTH_METHOD method);

// True when isolines were traced: `result`'s lines and polygons are then
// replaced. False ("Isoline analysis fails.\n" on standard error) when no
// isoline could be produced; `result` is then untouched. A failed shading
// reports "Shaded isoline analysis fails.\n" and still delivers the lines.
// The grid is never modified. `lon_lat` false: the grid's coordinates are
// no longitudes (a cross section's samples and levels), so it is never
// taken for one round the earth, whatever its span.
bool do_isoline_analysis(const tavrix_data4& grid, tag_isoline_layer& result, const isoline_analysis_param& param,
                         bool lon_lat = true);

// What the shading of do_isoline_analysis(grid, ., param) traces: the part
// of the grid it chooses (smoothed when the parameters smooth), its world
// origin and steps, the levels with their colour indices in the order
// shaded, and the direction. The drawing side fills the bands from it.
struct isoline_shade_source {
  const double* values = nullptr;  // nx * ny row by row: into `own`, or the grid's own array
  std::vector<double> own;         // smoothed or extracted values, when they differ from the grid's
  int nx = 0, ny = 0;
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  std::vector<double> levels;
  std::vector<int> colours;  // of the region beyond each level, 0..99
  bool high2low = false;     // levels descending, regions below them
};

// False when that call would shade nothing (no shading asked, no levels, or
// no part of the grid it can trace); `source` is then unspecified.
bool isoline_shade_source_of(const tavrix_data4& grid, const isoline_analysis_param& param,
                             isoline_shade_source& source);
