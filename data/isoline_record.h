#pragma once
// The result of contouring one grid: isolines with their labels and shaded
// polygons. Filled by the contour builders of analysis/, read and written by
// the chart and stamp formats and drawn by the contour components.
// Coordinates are in the world units the tracer was given (longitude and
// latitude for map grids, grid or kilometre units for projected grids).
// Copies are deep.
#include <cstdint>
#include <vector>

struct tag_isoline_node {
  double x = 0, y = 0;
  // Isolines: true on the first and the last vertex. Shaded polygons: false.
  bool flag = false;
};

struct tag_isoline_label {
  double x = 0, y = 0;
  double angle = 0;  // degrees in [0, 360) from +x towards +y; 0 unrotated
  char text[16] = {};  // at most 15 characters and the terminating zero
};

struct tag_isoline {
  double value = 0;
  bool closed = false;  // first and last vertex compare equal
  int64_t npoints = 0;  // == points.size()
  std::vector<tag_isoline_node> points;
  int64_t nlabels = 0;  // == labels.size()
  std::vector<tag_isoline_label> labels;
};

struct tag_shade_isoline {
  int color = 0;  // shading class 0..99, mapped through the drawing side's palette
  // Contour value of the level at which the polygon was found: for kind 0 its
  // inside lies beyond the value (above it when shading low to high, below it
  // high to low), for kind 1 on the other side.
  double value = 0;
  int kind = 0;  // 0 emitted when its boundary closed, 1 a hole painted after its band
  int64_t npoints = 0;  // == points.size()
  std::vector<tag_isoline_node> points;  // closed boundary, first vertex not repeated
};

struct tag_isoline_layer {
  int64_t nlines = 0;  // == lines.size()
  std::vector<tag_isoline> lines;  // in the order emitted
  int64_t nshades = 0;  // == shades.size()
  std::vector<tag_shade_isoline> shades;  // painted in this order, later over earlier
};
