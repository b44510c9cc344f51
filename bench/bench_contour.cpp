// Isolines and shaded polygons of a 1440 x 721 global field (0.25 degrees),
// 26 levels, smooth and noisy. contour_peer.py runs this next to contourpy on
// the same fields and prints both sides with their ratio.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/contour_builder.h"
#include "analysis/isoline_analysis.h"
#include "analysis/isoline_shade.h"
#include "data/grid_record.h"

namespace {

constexpr int nx = 1440, ny = 721, nlevels = 26;

// The same formulas as contour_peer.py: a 500 hPa-like height field, and the
// same with a hashed noise of about half a contour interval.
std::vector<double> make_field(bool noisy) {
  std::vector<double> v(static_cast<size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double lon = i * 0.25 * M_PI / 180, lat = (-90 + j * 0.25) * M_PI / 180;
      double z = 5600 - 450 * std::sin(lat) * std::sin(lat) + 120 * std::cos(3 * lon) * std::cos(lat) * std::cos(lat) +
                 80 * std::sin(5 * lon + 1) * std::cos(2 * lat) + 40 * std::sin(11 * lon) * std::cos(7 * lat);
      if (noisy) {
        const double h = std::sin(i * 12.9898 + j * 78.233) * 43758.5453;
        z += 20 * (h - std::floor(h) - 0.5);
      }
      v[static_cast<size_t>(j) * nx + i] = z;
    }
  return v;
}

std::vector<double> make_levels(const std::vector<double>& v) {
  double lo = v[0], hi = v[0];
  for (double x : v) lo = std::fmin(lo, x), hi = std::fmax(hi, x);
  std::vector<double> levels;
  for (int k = 0; k < nlevels; ++k) levels.push_back(lo + (hi - lo) * (k + 0.5) / nlevels);
  return levels;
}

void BM_Isolines(benchmark::State& state) {
  std::vector<double> v = make_field(state.range(0) != 0);
  const std::vector<double> levels = make_levels(v);
  size_t points = 0;
  for (auto _ : state) {
    isolineContourBuilder b;
    isoline_analysis_gx gx(&b);
    gx.set_spline(state.range(1) != 0);
    gx.create_isoline(v.data(), nx, ny, 0, -90, 0.25, 0.25, levels, TAVRIX_UNDEF);
    points = 0;
    for (const auto& l : b.getContour()->lines) points += l.points.size();
    b.releaseContour();
  }
  state.counters["points"] = static_cast<double>(points);
}

void BM_Shading(benchmark::State& state) {
  std::vector<double> v = make_field(state.range(0) != 0);
  std::vector<double> levels = make_levels(v);
  std::vector<int> colours;
  for (int k = 0; k < nlevels; ++k) colours.push_back(k);
  size_t polygons = 0;
  for (auto _ : state) {
    isolineContourBuilder b;
    isoline_shade sh(&b);
    sh.init();
    sh.set_spline(state.range(1) != 0);
    sh.create_isoshade(v.data(), nx, ny, 0, -90, 0.25, 0.25, levels.data(), colours.data(), nlevels, TAVRIX_UNDEF,
                       3);
    polygons = b.getContour()->shades.size();
    b.releaseContour();
  }
  state.counters["polygons"] = static_cast<double>(polygons);
}

}  // namespace

// Args: {noisy, spline}.
BENCHMARK(BM_Isolines)->ArgNames({"noisy", "spline"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shading)->ArgNames({"noisy", "spline"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
