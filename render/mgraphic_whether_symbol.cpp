#include "render/mgraphic_whether_symbol.h"

#include <cmath>

#include "data/mcolor.h"
#include "render/map_projection.h"
#include "render/mgral.h"

namespace {

// The pointer's longitude (from -180 to 180) in the turn nearest the
// element's: an element by 180 degrees is drawn on both sides of it, and a
// moved one may hold a longitude beyond 180.
float same_turn(float pointer, float element) {
  const double d = std::remainder(double(pointer) - element, 360.0);
  return std::isfinite(d) ? static_cast<float>(element + d) : pointer;
}

}  // namespace

mGraphicWhetherSymbol::mGraphicWhetherSymbol(int c, float x, float y, unsigned col)
    : code(c), lon(x), lat(y), colour(col) {}

mGraphicWhetherSymbol::mGraphicWhetherSymbol(int c, float x, float y)
    : mGraphicWhetherSymbol(c, x, y, default_colour(c)) {}

unsigned int mGraphicWhetherSymbol::default_colour(int c) {
  if (c == 101 || c == 134 || c == 135) return 0xFFFFC000;
  if ((c >= 112 && c <= 118) || (c >= 121 && c <= 126)) return 0xFF00FF00;
  if ((c >= 131 && c <= 133) || c == 138) return 0xFF00FFFF;
  if (c == 137 || c == 212) return 0xFF2257D5;
  return 0xFFFF0000;
}

void mGraphicWhetherSymbol::Draw() {
  float x = 0, y = 0;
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
  x = same_turn(x, lon);
  const float s = 0.5f * extent * size / scale;
  return x >= lon - s - t && x <= lon + s + t && y >= lat - s - t && y <= lat + s + t;
}

void mGraphicWhetherSymbol::OffsetPosition(float dx, float dy, float) {
  lon += dx;
  lat += dy;
}
