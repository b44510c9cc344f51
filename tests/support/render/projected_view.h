#pragma once
// A recording toolkit drawn through the base-map projection: the set-up the
// drawing tests of map components share.
#include <gtest/gtest.h>

#include <vector>

#include "render/map_projection.h"
#include "tests/support/render/recording_toolkit.h"

namespace tvtest {

// The base-map projection a test draws through and the viewport it fills.
struct MapView {
  tavrixproj_param param;  // what proj_param holds while the test runs
  int x0, y0;              // image pixel of the projection centre (GetMP)
  float scale;             // GetMP's scale
  int width, height;       // viewport, pixels
};

// Lambert conformal on 110E 36N (China) in an 800 x 600 viewport.
inline const MapView lambert_view{{PROJ_LAMBERT, 110.0f, 36.0f, 150}, 400, 300, 0.1f, 800, 600};
// A world map in equidistant cylindrical projection centred on 110E in a
// 1000 x 800 viewport: 1 degree is about 2.2 pixels.
inline const MapView world_view{{PROJ_EQUIDISTANT, 110.0f, 0.0f, 120}, 500, 400, 0.02f, 1000, 800};

// The colour of a recorded item as 0xRRGGBB.
unsigned int rgb(const rec_item& it);
inline unsigned int rgb(const rec_item* it) {
  return rgb(*it);
}

// A test fixture whose SetUp calls open_view: proj_param and hMP are set to
// the view, the viewport sized, and mGraphicComponent's zoom, pan and theme
// put at their defaults. TearDown releases hMP, gives proj_param back and
// puts zoom, pan and theme at their defaults again.
class ProjectedViewTest : public ::testing::Test {
 protected:
  void open_view(const MapView& view);
  void TearDown() override;
  // Recorded line loops and strips (GL primitives 2 and 3), as recorded.
  std::vector<const rec_item*> strokes() const;

  RecordingScope rec;

 private:
  tavrixproj_param saved_{};
  bool opened_ = false;
};

}  // namespace tvtest
