#pragma once
// What the chart tests share: the program's private directory kept inside
// the test's own HOME, the contour colours handed out afresh, and an empty
// layer list afterwards.
#include <cstdlib>
#include <string>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_contour.h"
#include "tests/support/render/projected_view.h"

namespace tvtest {

class ChartTest : public ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(world_view);
    home = std::getenv("HOME");
    ::setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
  }
  void TearDown() override {
    list.set_highlight(nullptr);
    while (!list.layers.empty()) list.remove_layer(0, false);
    ::unsetenv("XDG_STATE_HOME");
    ProjectedViewTest::TearDown();
  }
  // The private directory charts keep their temporary files in.
  std::string state_dir() const { return home + "/state/tvue/"; }

  std::string home;
  graphicsLayerManager list;
};

}  // namespace tvtest
