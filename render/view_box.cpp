#include "render/view_box.h"

#include <cmath>

#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"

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
}

bool longitude_in_box(double lon, float west, float east) {
  for (const double l : {lon, lon - 360.0, lon + 360.0})
    if (l >= west && l <= east) return true;
  return false;
}
