/*
 * Decides text by text whether a label has room: place works out the window-pixel box the text
 * would cover and compares it with those already held.
 */
#include "render/mtext_boxes.h"

#include "render/mgral.h"
#include "render/mgral_toolkit.h"
#include "render/mgraphic_component.h"

bool mTextBoxes::place(float x, float y, std::size_t columns, float dx, float dy) {
  const int font = mgral::getFont();
  int px = 0, py = 0;
  mGraphicComponent::convertCoordImage2Dev(x, y, &px, &py);
  float ox = 0, oy = 0;
  mgral_text_offset(font, columns, dx, dy, 1.0f, &ox, &oy);
  const float cell = font == 5 || font == 6 ? 2.0f : 1.0f;
  const float left = px + ox, base = py + oy;
  const box b{left, base - 10 * cell, left + columns * 8 * cell, base + 3 * cell};
  // Two pixels of clear page between texts, so that neighbours never touch
  // and read as one ("584584").
  constexpr float kClear = 2;
  // Three 8-pixel characters from 100 end at 124, so a neighbour may start at 126.
  for (const box& o : boxes)
    if (b.x0 < o.x1 + kClear && o.x0 < b.x1 + kClear && b.y0 < o.y1 + kClear && o.y0 < b.y1 + kClear)
      return false;
  // A refused text leaves no box behind.
  boxes.push_back(b);
  return true;
}
