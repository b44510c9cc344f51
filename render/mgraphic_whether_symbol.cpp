/*
 * Draws, picks and moves one chart symbol. The position is kept in longitude and latitude and
 * projected afresh at each draw, so a move only has to change those two numbers. Picking compares
 * in the same degrees, not in pixels.
 */
#include "render/mgraphic_whether_symbol.h"

#include <cmath>

#include "data/mcolor.h"
#include "render/longitude_turn.h"
#include "render/map_projection.h"
#include "render/mgral.h"


mGraphicWhetherSymbol::mGraphicWhetherSymbol(int c, float x, float y, unsigned col)
    : code(c), lon(x), lat(y), colour(col) {}

mGraphicWhetherSymbol::mGraphicWhetherSymbol(int c, float x, float y)
    : mGraphicWhetherSymbol(c, x, y, default_colour(c)) {}

// Colours are 0xAARRGGBB; a code in none of the groups, such as 119, falls through to red.
unsigned int mGraphicWhetherSymbol::default_colour(int c) {
  if (c == 101 || c == 134 || c == 135) return 0xFFFFC000;
  if ((c >= 112 && c <= 118) || (c >= 121 && c <= 126)) return 0xFF00FF00;
  if ((c >= 131 && c <= 133) || c == 138) return 0xFF00FFFF;
  if (c == 137 || c == 212) return 0xFF2257D5;
  return 0xFFFF0000;
}

void mGraphicWhetherSymbol::Draw() {
  float x = 0, y = 0;
  // Leaving here, before the line width is changed, means there is nothing to restore.
  if (project_world2image(hMP, &x, &y, 1, lon, lat) != 0) return;
  float r, g, b, a;
  mcolor_get_norm_component(highlighted ? highlight_color : colour, r, g, b, a);
  mgral::foregroundColor4f(r, g, b, a);
  const float width = mgral::getLineWidth();
  mgral::setLineWidth(base_size != 0 ? size / base_size : 1.0f);
  mgral::drawWeatherSymbol(code, x, y, 0, 0, size, scale, 0);
  mgral::setLineWidth(width);
}

bool mGraphicWhetherSymbol::PointOnObject(float x, float y, float t) const {
  x = longitude_in_turn_of(x, lon);
  // With the default size and extent this is 1 / scale, so 0.5 degrees at scale 2.
  const float s = 0.5f * extent * size / scale;
  return x >= lon - s - t && x <= lon + s + t && y >= lat - s - t && y <= lat + s + t;
}

void mGraphicWhetherSymbol::OffsetPosition(float dx, float dy, float) {
  lon += dx;
  lat += dy;
}
