// Contours a grid text file with the isoline analysis and writes the lines
// and shaded polygons as text, for the comparison with an independent
// contouring library (compare_contourpy.py).
//
//   contour_dump GRID OUT
// GRID: "nx ny nlevels [direction]" on the first line, the levels, then
// nx*ny values row by row from row 0 (9999 missing). Direction -1 shades
// from high to low (each polygon encloses the values below its level), 1
// from low to high; without it, levels listed from high to low are shaded
// from high to low. OUT: "L value npoints" and "S colour kind value
// npoints" headers, each followed by its points "x y", in grid-index
// coordinates (x the column, y the row, both from 0). Lines and polygons are
// not splined.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/do_isoline_analysis.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: contour_dump GRID OUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::string first;
  std::getline(in, first);
  std::istringstream head(first);
  int nx = 0, ny = 0, nlevels = 0, direction = 0;
  if (!(head >> nx >> ny >> nlevels) || !(head >> direction || head.eof()) || nx < 2 || ny < 2 ||
      nlevels < 1 || nx > 100000 || ny > 100000 || nlevels > 1000) {
    std::fprintf(stderr, "Invalid file header.\n");
    return 1;
  }
  isoline_analysis_param p;
  p.is_set = true;
  p.use_triplet = false;
  for (int k = 0; k < nlevels; ++k) {
    double v;
    if (!(in >> v)) {
      std::fprintf(stderr, "Invalid file header.\n");
      return 1;
    }
    p.values.push_back(v);
  }
  std::vector<double> values;
  for (double v; values.size() < static_cast<size_t>(nx) * ny && in >> v;) values.push_back(v);
  if (values.size() != static_cast<size_t>(nx) * ny) {
    std::fprintf(stderr, "Fail to read values of %s.\n", argv[1]);
    return 1;
  }
  tavrix_data4 g;
  g.nx = nx;
  g.ny = ny;
  g.dlon = g.dlat = 1;
  g.lon2 = nx - 1;
  g.lat2 = ny - 1;
  auto* a = static_cast<double*>(std::malloc(values.size() * sizeof(double)));
  std::copy(values.begin(), values.end(), a);
  g.set_gridPtr(a);
  p.lon_start = p.lat_start = 0;
  p.lon_end = nx - 1;
  p.lat_end = ny - 1;
  p.lon_interval = p.lat_interval = 1;
  // The interval's sign chooses the direction of the shading.
  if (direction == 0) direction = nlevels > 1 && p.values[0] > p.values[1] ? -1 : 1;
  p.value_interval = direction < 0 ? -1 : 1;
  p.shade = true;
  p.spline_lines = false;
  p.spline_shades = false;

  tag_isoline_layer layer;
  if (!do_isoline_analysis(g, layer, p)) return 1;
  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "Fail to open file %s.\n", argv[2]);
    return 1;
  }
  for (const auto& l : layer.lines) {
    std::fprintf(out, "L %.17g %zu\n", l.value, l.points.size());
    for (const auto& n : l.points) std::fprintf(out, "%.17g %.17g\n", n.x, n.y);
  }
  for (const auto& s : layer.shades) {
    std::fprintf(out, "S %d %d %.17g %zu\n", s.color, s.kind, s.value, s.points.size());
    for (const auto& n : s.points) std::fprintf(out, "%.17g %.17g\n", n.x, n.y);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
