/*
 * Builds an isoline as a composite around one line strip and works out its colour, name and child
 * removal from the child list and the code.
 */
#include "render/mgraphic_isoline.h"

#include <algorithm>

#include "render/mgraphic_linestrip.h"

// The line is made (and takes its id) before the composite's base takes the
// next one.
mGraphicIsoline::mGraphicIsoline(line_first, int c, mGraphicComponent* line) : code(c) {
  children.push_back(line);
}

mGraphicIsoline::mGraphicIsoline(int c, int count, const float* lon, const float* lat, unsigned colour,
                                 int width, int dash)
    : mGraphicIsoline(line_first{}, c, new mGraphicLinestrip(c, count, lon, lat, colour, width, dash)) {}

// The strip picks its own style from the code: 156 gives 0xFFFF00FF, width 2, solid.
mGraphicIsoline::mGraphicIsoline(int c, int count, const float* lon, const float* lat)
    : mGraphicIsoline(line_first{}, c, new mGraphicLinestrip(c, count, lon, lat)) {}

unsigned int mGraphicIsoline::color() {
  // Searched by name, since removing the first of line, a, b leaves b, a.
  for (mGraphicComponent* child : children)
    if (child->name() == "linestrip") return child->color();
  return 0;
}

std::string mGraphicIsoline::name() {
  if (code == 156) return "isoline";
  if (code == 150) return "closed_isoline";
  return "isolinex";
}

void mGraphicIsoline::remove_swapping_last(mGraphicComponent* child) {
  auto it = std::find(children.begin(), children.end(), child);
  // Leaving here also keeps back() off an empty list.
  if (it == children.end() || !child) return;
  *it = children.back();
  children.pop_back();
  delete child;
}
