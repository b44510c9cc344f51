/*
 * Turns traced contour points into image points, either through map projections or through the
 * tables and logarithmic scale of a diagram. Failure is reported by a non-zero result, which the
 * batch form turns into a flag per point.
 */
#include "render/coordinate_converter.h"

#include <cmath>

#include "render/map_projection.h"

std::size_t CoordinateConverter::convert_n(const float* x, const float* y, float* ox, float* oy, unsigned char* ok,
                                           std::size_t n) {
  std::size_t done = 0;
  // The comparison gives 1 or 0, which is stored as the flag and added to the count.
  for (std::size_t i = 0; i < n; ++i) done += ok[i] = convert(x[i], y[i], ox + i, oy + i) == 0;
  return done;
}

int CoordinateConverterMap::convert(float x, float y, float* ox, float* oy) {
  return project_world2image(projection, ox, oy, 1, x, y);
}

std::size_t CoordinateConverterMap::convert_n(const float* x, const float* y, float* ox, float* oy,
                                              unsigned char* ok, std::size_t n) {
  return project_world2image_n(projection, ox, oy, ok, 1, x, y, n);
}

float CoordinateConverterTlogp::lookup(const std::vector<float>& t, float v) {
  const std::size_t n = t.size();
  if (n == 0) return v;
  // Written as a negation so that NaN also takes the first entry.
  if (!(v > 0.0f)) return t[0];
  const double i = std::floor(double(v));
  // Compared as double before the cast, so a huge index cannot overflow and t[k + 1] below exists.
  if (i >= double(n - 1)) return t[n - 1];
  const std::size_t k = static_cast<std::size_t>(i);
  // With t = {10, 20, 40} and v = 1.25, k is 1 and the result is 0.75 * 20 + 0.25 * 40 = 25.
  return static_cast<float>((k + 1 - double(v)) * t[k] + (double(v) - k) * t[k + 1]);
}

int CoordinateConverterTlogp::convert(float x, float y, float* ox, float* oy) {
  const float xv = lookup(xtable, x);
  const float yv = lookup(ytable, y);
  // The logarithm of a pressure at or below 0 has no place in the diagram.
  if (!(yv > 0.0f) || !(refpressure > 0.0f)) return 1;
  *ox = static_cast<float>(xoffset + (double(xv) - xorigin) * xscale);
  *oy = static_cast<float>(yoffset + double(yscale) * (std::log(double(yv)) - std::log(double(refpressure))));
  return 0;
}

int CoordinateConverterPreproject::convert(float x, float y, float* ox, float* oy) {
  float lon = 0, lat = 0;
  // A point that fails here returns before the outputs are touched.
  if (project_image2world(source_handle, &lon, &lat, 0, x, y) != 0) return 1;
  return project_world2image(display_handle, ox, oy, 1, lon, lat);
}
