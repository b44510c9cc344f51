#pragma once
// Small grids for the contour tests, drawn as the chart shows them: the top
// (northern) row first. Stored rows run from the bottom up, as the tracers read them.
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "data/geometry.h"
#include "data/grid_record.h"
#include "data/isoline_record.h"

namespace tvtest {

inline constexpr double M = 9999;  // missing

struct Picture {
  int nx = 0, ny = 0;
  std::vector<double> v;  // row 0 at the bottom
  double at(int i, int j) const { return v[j * nx + i]; }  // from 0
};

inline Picture picture(std::initializer_list<std::initializer_list<double>> top_first) {
  Picture p;
  p.ny = static_cast<int>(top_first.size());
  std::vector<std::vector<double>> rows;
  for (auto& r : top_first) rows.emplace_back(r);
  p.nx = static_cast<int>(rows.front().size());
  for (int j = p.ny - 1; j >= 0; --j) p.v.insert(p.v.end(), rows[j].begin(), rows[j].end());
  return p;
}

// A smooth field with a few highs and lows and a gentle gradient, in the
// spirit of a 500 hPa height chart; values roughly 0..100.
inline Picture weather_field(int nx, int ny, unsigned seed = 1) {
  Picture p;
  p.nx = nx;
  p.ny = ny;
  p.v.resize(static_cast<size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double x = static_cast<double>(i) / nx, y = static_cast<double>(j) / ny;
      double v = 50 + 20 * std::sin(6.1 * x + seed) * std::cos(4.3 * y) + 15 * y;
      v += 25 * std::exp(-((x - 0.3) * (x - 0.3) + (y - 0.6) * (y - 0.6)) / 0.01);
      v -= 30 * std::exp(-((x - 0.7) * (x - 0.7) + (y - 0.35) * (y - 0.35)) / 0.006);
      p.v[j * nx + i] = v;
    }
  return p;
}

// A grid record holding a copy of the picture's values.
inline tavrix_data4 record(const Picture& p, double lon1, double lat1, double dlon, double dlat) {
  tavrix_data4 g;
  g.nx = p.nx;
  g.ny = p.ny;
  g.lon1 = lon1;
  g.lat1 = lat1;
  g.dlon = dlon;
  g.dlat = dlat;
  g.lon2 = lon1 + (p.nx - 1) * dlon;
  g.lat2 = lat1 + (p.ny - 1) * dlat;
  auto* a = static_cast<double*>(std::malloc(p.v.size() * sizeof(double)));
  std::copy(p.v.begin(), p.v.end(), a);
  g.set_gridPtr(a);
  return g;
}

// The colour a painter leaves at (x, y) after drawing every polygon in
// order, -1 where nothing was painted.
inline int painted_colour(const tag_isoline_layer& layer, double x, double y) {
  int colour = -1;
  std::vector<double> xs, ys;
  for (const auto& s : layer.shades) {
    xs.clear();
    ys.clear();
    for (const auto& n : s.points) {
      xs.push_back(n.x);
      ys.push_back(n.y);
    }
    if (pnpoly(static_cast<int>(xs.size()), xs.data(), ys.data(), x, y)) colour = s.color;
  }
  return colour;
}

// The band of a value: the last level it passes (above it low to high,
// below it high to low), -1 for none.
inline int band_of(double value, const std::vector<double>& levels, bool high2low) {
  int band = -1;
  for (size_t k = 0; k < levels.size(); ++k)
    if (high2low ? value < levels[k] : value > levels[k]) band = static_cast<int>(k);
  return band;
}

// A pseudo-random small grid: 2 to 12 columns and rows of values
// next % modulus * step and, in rounds that are not a multiple of 3, 5 to 24
// percent of the points missing. `state` carries the generator (the C
// library's example LCG) from grid to grid, so a test's grids are the same
// on every machine.
inline Picture random_picture(unsigned& state, int round, unsigned modulus, unsigned step = 1) {
  auto next = [&]() {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  Picture p;
  p.nx = 2 + next() % 11;
  p.ny = 2 + next() % 11;
  const int missing_percent = round % 3 == 0 ? 0 : 5 + next() % 20;
  for (int k = 0; k < p.nx * p.ny; ++k)
    p.v.push_back(static_cast<int>(next() % 100) < missing_percent ? M : next() % modulus * step);
  return p;
}

}  // namespace tvtest
