// Isolines and shaded polygons of a global field on a 2.5 degree (144 x 73),
// a 1 degree (360 x 181) and a 0.25 degree (1440 x 721) grid, 26 levels,
// smooth and noisy, so that the cost's growth with the grid's size shows
// (the goal for shading is set on the 1 degree grid). contour_peer.py runs this
// next to contourpy on the same fields and prints both sides with their
// ratio; with --areas this prints, as JSON, the area (square degrees) that
// the shading paints beyond each level, which the peer compares with the
// area of contourpy's filled contours, and with --vertices the vertices of
// the isolines of each level, which the peer compares with contourpy's.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/contour_builder.h"
#include "analysis/isoline_analysis.h"
#include "analysis/isoline_shade.h"
#include "bench/side_by_side.h"
#include "data/grid_record.h"

namespace {

constexpr int nlevels = 26;

struct tagField {
  int nx, ny;
  double step;  // degrees
  std::vector<double> values;
  std::vector<double> levels;
};

// The same formulas as contour_peer.py: a 500 hPa-like height field, and the
// same with a hashed noise of about half a contour interval, on a global
// grid of `step` degrees from 0E, 90S; the levels split the field's range in
// 26 equal parts and lie in their middles.
tagField make_field(int hundredths, bool noisy) {
  tagField f;
  f.step = hundredths / 100.0;
  f.nx = static_cast<int>(std::lround(360 / f.step));
  f.ny = static_cast<int>(std::lround(180 / f.step)) + 1;
  f.values.resize(static_cast<size_t>(f.nx) * f.ny);
  for (int j = 0; j < f.ny; ++j)
    for (int i = 0; i < f.nx; ++i) {
      const double lon = i * f.step * M_PI / 180, lat = (-90 + j * f.step) * M_PI / 180;
      double z = 5600 - 450 * std::sin(lat) * std::sin(lat) + 120 * std::cos(3 * lon) * std::cos(lat) * std::cos(lat) +
                 80 * std::sin(5 * lon + 1) * std::cos(2 * lat) + 40 * std::sin(11 * lon) * std::cos(7 * lat);
      if (noisy) {
        const double h = std::sin(i * 12.9898 + j * 78.233) * 43758.5453;
        z += 20 * (h - std::floor(h) - 0.5);
      }
      f.values[static_cast<size_t>(j) * f.nx + i] = z;
    }
  double lo = f.values[0], hi = f.values[0];
  for (double x : f.values) lo = std::fmin(lo, x), hi = std::fmax(hi, x);
  for (int k = 0; k < nlevels; ++k) f.levels.push_back(lo + (hi - lo) * (k + 0.5) / nlevels);
  return f;
}

// The shading of a field, levels low to high, one colour per level.
void shade(tagField& f, bool spline, isolineContourBuilder& b) {
  std::vector<int> colours;
  for (int k = 0; k < nlevels; ++k) colours.push_back(k);
  isoline_shade sh(&b);
  sh.init();
  sh.set_spline(spline);
  sh.create_isoshade(f.values.data(), f.nx, f.ny, 0, -90, f.step, f.step, f.levels.data(), colours.data(), nlevels,
                     TAVRIX_UNDEF, 3);
}

void BM_Isolines(benchmark::State& state) {
  tagField f = make_field(static_cast<int>(state.range(0)), state.range(1) != 0);
  size_t points = 0;
  for (auto _ : state) {
    isolineContourBuilder b;
    isoline_analysis_gx gx(&b);
    gx.set_spline(state.range(2) != 0);
    gx.create_isoline(f.values.data(), f.nx, f.ny, 0, -90, f.step, f.step, f.levels, TAVRIX_UNDEF);
    points = 0;
    if (b.getContour())
      for (const auto& l : b.getContour()->lines) points += l.points.size();
    b.releaseContour();
  }
  state.counters["points"] = static_cast<double>(points);
}

void BM_Shading(benchmark::State& state) {
  tagField f = make_field(static_cast<int>(state.range(0)), state.range(1) != 0);
  size_t polygons = 0;
  for (auto _ : state) {
    isolineContourBuilder b;
    shade(f, state.range(2) != 0, b);
    polygons = b.getContour() ? b.getContour()->shades.size() : 0;
    b.releaseContour();
  }
  state.counters["polygons"] = static_cast<double>(polygons);
}

// Twice the signed area of a polygon (shoelace), in square degrees.
double twice_area(const std::vector<tag_isoline_node>& p) {
  double a = 0;
  for (size_t k = 0, j = p.size() - 1; k < p.size(); j = k++) a += p[j].x * p[k].y - p[k].x * p[j].y;
  return a;
}

// Per level, the area the shading paints beyond it. Each polygon lies in
// one band of three rows (told by its middle); in a band a level's region
// is its polygons less the holes found at it. A band skips a level when the
// next one already covers all of it: there the region beyond the level is
// that of the next level the band paints (the whole band).
void print_areas() {
  std::printf("{");
  const char* sep = "";
  for (int hundredths : {250, 100, 25})
    for (int noisy : {0, 1}) {
      tagField f = make_field(hundredths, noisy != 0);
      isolineContourBuilder b;
      shade(f, false, b);
      const double band = 3 * f.step;
      const int bands = static_cast<int>(std::ceil(180 / band)) + 1;
      std::vector<double> area(static_cast<size_t>(bands) * nlevels, 0.0);
      std::vector<char> painted(area.size(), 0);
      if (const tag_isoline_layer* c = b.getContour())
        for (const tag_shade_isoline& s : c->shades) {
          double lo = s.points[0].y, hi = lo;
          for (const tag_isoline_node& p : s.points) lo = std::fmin(lo, p.y), hi = std::fmax(hi, p.y);
          const int at = static_cast<int>(std::floor(((lo + hi) / 2 + 90) / band));
          for (int k = 0; k < nlevels; ++k) {
            if (s.value != f.levels[k] || at < 0 || at >= bands) continue;
            const size_t cell = static_cast<size_t>(at) * nlevels + k;
            area[cell] += (s.kind == 0 ? 0.5 : -0.5) * std::fabs(twice_area(s.points));
            painted[cell] = 1;
          }
        }
      b.releaseContour();
      std::vector<double> beyond(nlevels, 0.0);
      for (int at = 0; at < bands; ++at) {
        double next = 0;  // the region of the next level the band paints
        for (int k = nlevels - 1; k >= 0; --k) {
          const size_t cell = static_cast<size_t>(at) * nlevels + k;
          if (painted[cell]) next = area[cell];
          beyond[k] += next;
        }
      }
      std::printf("%s\"%d/%d\": [", sep, hundredths, noisy);
      for (int k = 0; k < nlevels; ++k) std::printf("%s%.9g", k ? ", " : "", beyond[k]);
      std::printf("]");
      sep = ", ";
    }
  std::printf("}\n");
}

// Per level, the vertices of the unsplined isolines of the 2.5 degree
// fields, as JSON, for the peer to compare with contourpy's lines: from one
// call with every level, as BM_Isolines times it, each line put with the
// level it was traced at.
void print_vertices() {
  std::printf("{");
  const char* sep = "";
  for (int noisy : {0, 1}) {
    tagField f = make_field(250, noisy != 0);
    isolineContourBuilder b;
    isoline_analysis_gx gx(&b);
    gx.set_spline(false);
    gx.create_isoline(f.values.data(), f.nx, f.ny, 0, -90, f.step, f.step, f.levels, TAVRIX_UNDEF);
    std::printf("%s\"250/%d\": [", sep, noisy);
    for (int k = 0; k < nlevels; ++k) {
      std::printf("%s[", k ? ", " : "");
      const char* comma = "";
      if (const tag_isoline_layer* c = b.getContour())
        for (const auto& l : c->lines) {
          if (l.value != f.levels[k]) continue;
          for (const auto& p : l.points) {
            std::printf("%s[%.9g, %.9g]", comma, p.x, p.y);
            comma = ", ";
          }
        }
      std::printf("]");
    }
    b.releaseContour();
    std::printf("]");
    sep = ", ";
  }
  std::printf("}\n");
}

}  // namespace

// Args: {grid step in hundredths of a degree, noisy, spline}; one call per
// run, as the peer times it.
BENCHMARK(BM_Isolines)
    ->ArgNames({"step", "noisy", "spline"})
    ->ArgsProduct({{250, 100, 25}, {0, 1}, {0}})
    ->Args({25, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* b) { tvbench::side(b, true); });
BENCHMARK(BM_Shading)
    ->ArgNames({"step", "noisy", "spline"})
    ->ArgsProduct({{250, 100, 25}, {0, 1}, {0}})
    ->Args({25, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* b) { tvbench::side(b, true); });

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--areas") == 0) {
    print_areas();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--vertices") == 0) {
    print_vertices();
    return 0;
  }
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter r;
  const int status = tvbench::run_rounds(r);
  benchmark::Shutdown();
  return status;
}
