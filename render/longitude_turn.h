#ifndef RENDER_LONGITUDE_TURN_H
#define RENDER_LONGITUDE_TURN_H

#include <cmath>
#include <vector>

// Longitudes by 180 degrees. The pointer and the tools give longitudes from
// -180 to 180, while an element by 180 is drawn on both sides of it and a
// moved one may hold a longitude beyond 180.

// `longitude` in the turn nearest `reference` (unchanged when either is not
// finite).
inline float longitude_in_turn_of(float longitude, float reference) {
  const double d = std::remainder(double(longitude) - reference, 360.0);
  return std::isfinite(d) ? static_cast<float>(reference + d) : longitude;
}

// Each longitude taken within 180 degrees of the one before, so that
// consecutive points on both sides of 180 degrees are joined the short way
// across it; true when one moved.
inline bool unwrap_longitudes(std::vector<double>& x) {
  bool moved = false;
  for (size_t k = 1; k < x.size(); ++k) {
    if (!(std::fabs(x[k] - x[k - 1]) > 180.0) || !std::isfinite(x[k])) continue;
    x[k] = x[k - 1] + std::remainder(x[k] - x[k - 1], 360.0);
    moved = true;
  }
  return moved;
}

#endif  // RENDER_LONGITUDE_TURN_H
