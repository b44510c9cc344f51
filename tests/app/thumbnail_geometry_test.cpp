// Where the thumbnails of the thumbnail view go, in window pixels.
#include <gtest/gtest.h>

#include <QRect>

#include "app/gl_widget.h"

namespace {

// Three thumbnails to a row, 32 pixels apart, from 32 right of and 64 below
// the canvas corner; a canvas too small for them gives way to the window,
// and a window too small as well to none.
TEST(Thumbnails, GeometryInTheCanvasOrTheWindow) {
  const layoutManager::rect window{0, 0, 1000, 800};
  struct Case {
    const char* name;
    layoutManager::rect canvas;
    layoutManager::rect area;
  } cases[] = {
      {"the canvas", {100, 50, 728, 400}, {100, 50, 728, 400}},
      {"a canvas narrower than 128", {10, 10, 120, 400}, window},
      {"a canvas lower than 64", {10, 10, 700, 60}, window},
      {"a canvas with no room for a thumbnail", {10, 10, 130, 300}, window},
      {"an empty canvas", {0, 0, 0, 0}, window},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const layoutManager::rect a = thumbnail_area(c.canvas, window);
    EXPECT_EQ(a.x, c.area.x);
    EXPECT_EQ(a.y, c.area.y);
    EXPECT_EQ(a.w, c.area.w);
    EXPECT_EQ(a.h, c.area.h);
  }
  const layoutManager::rect canvas{100, 50, 728, 400};
  // (728 - 128) / 3 = 200 wide, 400 / 728 of that high.
  EXPECT_EQ(thumbnail_rect(canvas, 0), QRect(132, 114, 200, 109));
  EXPECT_EQ(thumbnail_rect(canvas, 2), QRect(132 + 2 * 232, 114, 200, 109));
  EXPECT_EQ(thumbnail_rect(canvas, 3), QRect(132, 114 + 141, 200, 109));
  EXPECT_EQ(thumbnail_area({0, 0, 100, 40}, {0, 0, 120, 50}).w, 0) << "no room anywhere";
}

}  // namespace
