#pragma once
// What the tests of the station-plot layers share: a recorded map view that
// can be zoomed about a point, and where a station lands in window pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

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

// A station's wind as its file gives it, and the wind a pressure or height
// analysis must take from it.
struct analysis_wind_case {
  const char* name;
  double speed, direction;           // as the file gives them
  double whole_speed, as_direction;  // the wind the analysis must see
};

// The isolines `isolines(speed, direction)` draws for every station given
// each case's wind are those it draws for the wind the analysis must see;
// the first case's wind is checked to change the analysis at all.
inline void expect_analysed_as(const std::function<std::vector<tag_mpoint>(double, double)>& isolines,
                               std::initializer_list<analysis_wind_case> cases) {
  const analysis_wind_case& first = *cases.begin();
  ASSERT_NE(isolines(first.whole_speed, first.as_direction).size(), isolines(9999, 9999).size());
  for (const analysis_wind_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<tag_mpoint> got = isolines(c.speed, c.direction);
    const std::vector<tag_mpoint> want = isolines(c.whole_speed, c.as_direction);
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << i;
      EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << i;
    }
  }
}

}  // namespace tvtest
