#pragma once
// What the tests of the station-plot layers share: a recorded map view that
// can be zoomed about a point, and where a station lands in window pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "render/map_projection.h"
#include "render/mgraphic_component.h"
#include "tests/support/render/projected_view.h"

namespace tvtest {

class StationView : public ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(world_view);
    mGraphicComponent::apply_dynamic_content = true;
  }
  void TearDown() override {
    mGraphicComponent::apply_dynamic_content = true;
    mGraphicComponent::highlight_color = 0xFFFFFFFF;
    mGraphicComponent::use_chinese_charset = false;
    ProjectedViewTest::TearDown();
  }
  // The view zoomed by `z` with (lon, lat) at the centre of the viewport,
  // in the components' view values and the toolkit's transform alike.
  void zoom(float z, float lon, float lat) {
    float ix = 0, iy = 0;
    ASSERT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    int v[4];
    rec->getViewport(v);
    mGraphicComponent::scale = z;
    mGraphicComponent::offsetx = v[2] / 2.0f - ix * z;
    mGraphicComponent::offsety = v[3] / 2.0f - iy * z;
    rec->setupModelView(mGraphicComponent::offsetx, mGraphicComponent::offsety, z, z);
  }
  // The window pixel of a geographic point in the current view.
  static tag_mpoint pixel(double lon, double lat) {
    float ix = 0, iy = 0;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, float(lon), float(lat)), 0);
    return {ix * mGraphicComponent::scale + mGraphicComponent::offsetx,
            iy * mGraphicComponent::scale + mGraphicComponent::offsety, 0};
  }
};

}  // namespace tvtest
