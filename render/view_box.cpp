#include "render/view_box.h"

#include <algorithm>
#include <cmath>

#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"

namespace {

// Where the meridians run upside down or sideways across the window (a
// polar map away from its centre meridian, a map past its far edge), the
// longitudes of the corners cannot say which way round the view lies: the
// window's edge is walked once round, each step taken the short way from
// the one before, and the box is the turn of longitudes the walk covers.
// A walk broken by a point off the map leaves the box as it is.
void walk_longitudes(float x0, float y0, float x1, float y1, float* west, float* east) {
  constexpr int kSteps = 256;
  const float xs[5] = {x0, x1, x1, x0, x0}, ys[5] = {y0, y0, y1, y1, y0};
  float lo = 0, hi = 0, last = 0;
  bool first = true;
  for (int side = 0; side < 4; ++side)
    for (int k = 0; k < kSteps; ++k) {
      const float t = float(k) / kSteps;
      const float ix = xs[side] + (xs[side + 1] - xs[side]) * t;
      const float iy = ys[side] + (ys[side + 1] - ys[side]) * t;
      float lon = 0, lat = 0;
      if (project_image2world(hMP, &lon, &lat, 1, ix, iy) != 0 || !std::isfinite(lon) || !std::isfinite(lat))
        return;
      if (first) {
        lo = hi = last = lon, first = false;
        continue;
      }
      last += std::remainder(lon - last, 360.0f);
      lo = std::min(lo, last), hi = std::max(hi, last);
    }
  // A walk round a pole bounds no longitude.
  if (first || hi - lo >= 360) return;
  const float shift = 360.0f * std::floor((lo + 180.0f) / 360.0f);
  *west = lo - shift, *east = hi - shift;
}

// The corners bound the latitudes a view shows only where the parallels
// run straight across it. A pole beyond one edge of a polar or Lambert map
// comes nearest that edge between its corners, at the foot of the
// perpendicular from the pole's image, and on a globe the parallels and
// meridians bend: the window's edges are walked, with the feet of both
// poles, and the box widened to every latitude (and, where the box does
// not already take every longitude, every longitude) found on them.
void widen_along_edges(float* west, float* east, float* south, float* north) {
  int v[4] = {0, 0, 0, 0};
  mgral::getViewport(v);
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  mGraphicComponent::convertCoordDev2Image(v[0], v[1], &x0, &y0);
  mGraphicComponent::convertCoordDev2Image(v[2], v[3], &x1, &y1);
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  const bool every_longitude = *east - *west >= 360;
  const float middle = (*west + *east) / 2;
  auto take = [&](float ix, float iy) {
    float lon = 0, lat = 0;
    if (project_image2world(hMP, &lon, &lat, 1, ix, iy) != 0 || !std::isfinite(lon) || !std::isfinite(lat))
      return;
    if (lat < *south) *south = lat;
    if (lat > *north) *north = lat;
    if (every_longitude) return;
    lon = middle + std::remainder(lon - middle, 360.0f);
    if (lon < *west) *west = lon;
    if (lon > *east) *east = lon;
  };
  constexpr int kSteps = 32;
  for (int k = 0; k <= kSteps; ++k) {
    const float t = float(k) / kSteps;
    const float ix = x0 + (x1 - x0) * t, iy = y0 + (y1 - y0) * t;
    take(ix, y0), take(ix, y1), take(x0, iy), take(x1, iy);
  }
  const float lo_x = std::min(x0, x1), hi_x = std::max(x0, x1);
  const float lo_y = std::min(y0, y1), hi_y = std::max(y0, y1);
  for (const float pole : {90.0f, -90.0f}) {
    float px = 0, py = 0;
    if (project_world2image(hMP, &px, &py, 1, 0.0f, pole) != 0 || !std::isfinite(px) || !std::isfinite(py))
      continue;
    const float fx = std::clamp(px, lo_x, hi_x), fy = std::clamp(py, lo_y, hi_y);
    take(fx, y0), take(fx, y1), take(x0, fy), take(x1, fy);
  }
  if (*east - *west > 360) *west = -180, *east = 180;
  if (!every_longitude) walk_longitudes(x0, y0, x1, y1, west, east);
}

// A cylindrical map zoomed out until one turn of the earth is narrower than
// the window shows every longitude: the longitudes of its edges wrap round
// and bound nothing.
bool window_spans_a_turn() {
  const tag_proj_handle* s = proj_handle_info(hMP);
  if (!s || (s->type != PROJ_MERCATOR && s->type != PROJ_EQUIDISTANT && s->type != PROJ_EQUAL_AREA))
    return false;
  float wx = 0, wy = 0, ex = 0, ey = 0;
  if (project_world2image(hMP, &wx, &wy, 1, s->lon0 - 180, 0) != 0 ||
      project_world2image(hMP, &ex, &ey, 1, s->lon0 + 180, 0) != 0)
    return false;
  int v[4] = {0, 0, 0, 0};
  mgral::getViewport(v);
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  mGraphicComponent::convertCoordDev2Image(v[0], v[1], &x0, &y0);
  mGraphicComponent::convertCoordDev2Image(v[2], v[3], &x1, &y1);
  return std::fabs(x1 - x0) >= std::fabs(ex - wx);
}

}  // namespace

bool view_corners_on_map() {
  if (hMP < 0) return false;
  int v[4] = {0, 0, 0, 0};
  mgral::getViewport(v);
  const int x = v[0], y = v[1], w = v[2], h = v[3];
  const int points[5][2] = {{x, y}, {(x + w) / 2, y}, {w, y}, {x, h}, {w, h}};
  for (const auto& p : points) {
    float ix = 0, iy = 0, lon = 0, lat = 0;
    mGraphicComponent::convertCoordDev2Image(p[0], p[1], &ix, &iy);
    if (project_image2world(hMP, &lon, &lat, 1, ix, iy) != 0) return false;
  }
  return true;
}

void view_geographic_box(float* west, float* east, float* south, float* north) {
  mGraphicComponent::getGeographicRange(west, east, south, north);
  if (hMP < 0) return;
  if (!view_corners_on_map()) {
    *west = -180, *east = 180, *south = -90, *north = 90;
    return;
  }
  if (window_spans_a_turn()) *west = -180, *east = 180;
  int v[4] = {0, 0, 0, 0};
  mgral::getViewport(v);
  const int x = v[0], y = v[1], w = v[2], h = v[3];
  for (const float pole : {90.0f, -90.0f}) {
    float px = 0, py = 0;
    if (project_world2image(hMP, &px, &py, 1, 0.0f, pole) != 0 || !std::isfinite(px) || !std::isfinite(py))
      continue;
    const float vx = px * mGraphicComponent::scale + mGraphicComponent::offsetx;
    const float vy = py * mGraphicComponent::scale + mGraphicComponent::offsety;
    if (!(vx >= x && vx <= x + w && vy >= y && vy <= y + h)) continue;
    *west = -180, *east = 180;
    if (pole > 0)
      *north = 90;
    else
      *south = -90;
  }
  widen_along_edges(west, east, south, north);
}

bool longitude_in_box(double lon, double west, double east) {
  for (const double l : {lon, lon - 360.0, lon + 360.0})
    if (l >= west && l <= east) return true;
  return false;
}
