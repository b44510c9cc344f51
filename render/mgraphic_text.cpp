/*
 * Places a string on the chart, draws it and tells whether a point touches it. Draw turns the
 * anchor into image coordinates, from window pixels for the pixel code and through the map
 * projection for other codes, then picks colour, horizontal shift and font. The short constructors
 * take their style from the code through init_by_code, while the long ones take it from the
 * caller. Hit tests and moves work on the raw anchor, in its own units.
 */
#include "render/mgraphic_text.h"

#include <algorithm>
#include <cmath>

#include "data/mcolor.h"
#include "render/longitude_turn.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgral_opengl.h"

namespace {

void set_colour(unsigned int c) {
  float r, g, b, a;
  mcolor_get_norm_component(c, r, g, b, a);
  mgral::foregroundColor4f(r, g, b, a);
}

}  // namespace

mGraphicText::mGraphicText(int c, float px, float py, const char* t)
    : code(c), x(px), y(py), text(t ? t : "") {
  init_by_code();
}

mGraphicText::mGraphicText(int c, float px, float py, const std::string& t) : code(c), x(px), y(py), text(t) {
  init_by_code();
}

mGraphicText::mGraphicText(int c, float px, float py, const char* t, unsigned col, unsigned sz,
                           GRAPHICS_TEXT_ALIGNMENT al)
    : code(c), x(px), y(py), text(t ? t : ""), colour(col), size(sz), alignment(al) {}

mGraphicText::mGraphicText(int c, float px, float py, const std::string& t, unsigned col, unsigned sz,
                           GRAPHICS_TEXT_ALIGNMENT al)
    : code(c), x(px), y(py), text(t), colour(col), size(sz), alignment(al) {}

void mGraphicText::init_by_code() {
  size = 16;
  alignment = GRAPHICS_TEXT_ALIGN_CENTER;
  switch (code) {
    case 152:
      colour = 0xFFFF0000;
      break;
    case 161:
    case 164:
      colour = 0xFF00FFFF;
      size = 32;
      break;
    case 162:
    case 163:
      colour = 0xFFFF0000;
      size = 32;
      break;
    // Colour is left alone here, so other codes keep the header's default black.
    default:
      break;
  }
}

void mGraphicText::Draw() {
  float ix = 0, iy = 0;
  if (code == kWindowPixelCode) {
    convertCoordDev2Image(static_cast<int>(x), static_cast<int>(y), &ix, &iy);
  } else if (project_world2image(hMP, &ix, &iy, 1, x, y) != 0) {
    // A point the projection cannot place is not drawn.
    return;
  }
  // For 158 and 250 the current drawing colour is left as it is, so nothing may change it between
  // the isoline and its label.
  if (code != 158 && code != 250) {
    if (theme == 1)
      set_colour(0xFF000000);
    else
      set_colour(highlighted ? highlight_color : colour);
  }
  const float dx = alignment == GRAPHICS_TEXT_ALIGN_LEFT    ? 0.0f
                   : alignment == GRAPHICS_TEXT_ALIGN_RIGHT ? -1.0f
                                                            : -0.5f;
  if (size > 30) {
    // The large form is two font slots up, held within the toolkit's slots.
    const int font = mgral::getFont();
    mgral::setFont(std::min(font + 2, mgral_opengl::kFonts - 1));
    drawString(text.c_str(), ix, iy, dx, 0, 0, 2.0f);
    // The font slot is shared drawing state; without this, each large text would push later texts
    // two slots higher.
    mgral::setFont(font);
  } else {
    drawString(text.c_str(), ix, iy, dx, 0, 0, 1.0f);
  }
}

bool mGraphicText::PointOnObject(float px, float py, float t) const {
  // Only a longitude has turns; a window pixel is compared as it stands.
  if (code != kWindowPixelCode) px = longitude_in_turn_of(px, x);
  const float len = static_cast<float>(text.size());
  // With 4 bytes, scale 2 and t 0.1, the box runs from x - 0.5 to x + 3.3 and 0.6 either way from
  // y.
  return px >= x - 0.8f / scale - t && px <= x + 1.6f * len / scale + t && py >= y - 1.0f / scale - t &&
         py <= y + 1.0f / scale + t;
}

void mGraphicText::OffsetPosition(float dx, float dy, float) {
  x += dx;
  y += dy;
}
