#pragma once
// The isoline analysis of one grid: level list, optional smoothing, the part
// of the grid to contour, isolines and (when asked) shaded polygons, collected
// into one tag_isoline_layer. Also the grid smoothing it uses.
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
// The grid is never modified.
bool do_isoline_analysis(const tavrix_data4& grid, tag_isoline_layer& result, const isoline_analysis_param& param);
