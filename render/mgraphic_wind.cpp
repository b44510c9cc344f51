/*
 * Draws, picks and moves one wind barb held in longitude and latitude. Draw projects the point,
 * refreshes the north delta there and adds it to the stored direction, which itself stays
 * unchanged. Picking uses the stored direction alone, in degrees of longitude and latitude.
 */
#include "render/mgraphic_wind.h"

#include <cmath>

#include "data/mcolor.h"
#include "render/longitude_turn.h"
#include "render/map_projection.h"
#include "render/mgral.h"


mGraphicWind::mGraphicWind(int c, float x, float y, float dir, float spd, unsigned col)
    : code(c),
      lon(x),
      lat(y),
      direction(dir),
      speed(spd),
      colour(col),
      north_delta(compute_wind_delta(x, y)) {}

mGraphicWind::mGraphicWind(int c, float x, float y, float dir, float spd)
    : mGraphicWind(c, x, y, dir, spd, 0xFFFFC000) {}

void mGraphicWind::Draw() {
  float x = 0, y = 0;
  if (project_world2image(hMP, &x, &y, 1, lon, lat) != 0) return;
  north_delta = compute_wind_delta(lon, lat);
  float r, g, b, a;
  mcolor_get_norm_component(highlighted ? highlight_color : colour, r, g, b, a);
  mgral::foregroundColor4f(r, g, b, a);
  // The line width outlives this call, so it is saved here and put back after the barb. Size 0.4
  // over base 0.2 gives width 2; a zero base gives 1 instead of dividing by zero.
  const float width = mgral::getLineWidth();
  mgral::setLineWidth(base_size != 0 ? size / base_size : 1.0f);
  if (code == kBySpeedCode)
    mgral::drawWind(speed, direction + north_delta, x, y, size, scale);
  else
    mgral::drawWind(code, direction + north_delta, x, y, size, scale);
  mgral::setLineWidth(width);
}

bool mGraphicWind::PointOnObject(float x, float y, float t) const {
  x = longitude_in_turn_of(x, lon);
  const float s = 0.5f * length * size / scale;
  float x0, x1, y0, y1;
  // Clockwise from north: 45 picks the square north-east of the point, 135 the south-east one; the
  // last branch takes whatever the first three leave.
  if (direction >= 0 && direction < 90) {
    x0 = lon, x1 = lon + s, y0 = lat, y1 = lat + s;
  } else if (direction >= 90 && direction < 180) {
    x0 = lon, x1 = lon + s, y0 = lat - s, y1 = lat;
  } else if (direction >= 180 && direction < 270) {
    x0 = lon - s, x1 = lon, y0 = lat - s, y1 = lat;
  } else {
    x0 = lon - s, x1 = lon, y0 = lat, y1 = lat + s;
  }
  return x >= x0 - t && x <= x1 + t && y >= y0 - t && y <= y1 + t;
}

void mGraphicWind::OffsetPosition(float dx, float dy, float) {
  lon += dx;
  lat += dy;
}
