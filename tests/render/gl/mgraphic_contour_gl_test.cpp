// A contoured and shaded grid rendered by the OpenGL toolkit over nothing,
// compared with the control image contour/grid; point checks back up the
// image.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "analysis/do_isoline_analysis.h"
#include "data/diamond_grid.h"
#include "data/mcolor.h"
#include "render/coordinate_converter.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_contour.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

// Antialiased edges and glyphs vary between drivers: a channel may be off by
// more than 48 on 0.5 % of the pixels.
const tvtest::ControlSuite kControls{"contour", 48, 0.005};

TEST(ContourGL, ShadedGridWithLinesLabelsAndColourBar) {
  auto gl = std::make_unique<tvtest::GLHarness>(400, 300);
  ASSERT_TRUE(gl->ok()) << gl->why();
  gl->selectToolkit();
  mgral::backgroundColor(0, 0, 0, 1);
  mgral::updateBackgroundColor();

  // Equidistant cylindrical about 110E: 18 pixels a degree, 28N at y 150.
  const tavrixproj_param saved = proj_param;
  proj_param = {PROJ_EQUIDISTANT, 110.0f, 0.0f, 120};
  hMP = GetMP(PROJ_EQUIDISTANT, 200, 654, 110.0f, 0.0f, 0.162f);
  ASSERT_GE(hMP, 0);
  mGraphicComponent::scale = 1;
  mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
  mGraphicComponent::theme = 0;

  tavrix_data4 grid;
  ASSERT_EQ(read_datatype4(tvtest::fixture("grid_layer/bump.txt").c_str(), grid), 0);
  isoline_analysis_param ia{};
  ia.is_set = true;
  ia.lon_start = grid.lon1, ia.lon_end = grid.lon2, ia.lat_start = grid.lat1, ia.lat_end = grid.lat2;
  ia.lon_interval = grid.dlon, ia.lat_interval = grid.dlat;
  ia.use_triplet = true;
  ia.value_start = -20, ia.value_interval = 10, ia.value_end = 40;
  ia.shade = true;
  tag_isoline_layer lines;
  ASSERT_TRUE(do_isoline_analysis(grid, lines, ia));

  tagGraphicContourParam p;
  p.color_index = 2;  // red lines
  p.line_width = 2;
  p.shade = 1;
  p.color_bar = true;
  CoordinateConverterMap conv(hMP);
  {
    mGraphicContourMap contour(grid, lines, p, &conv);
    ASSERT_NE(contour.shade_list(), 0u);
    ASSERT_NE(contour.line_strokes(false), 0u);
    contour.Draw();
    const QImage img = gl->grab();
    EXPECT_TRUE(kControls.Matches(img, "grid"));

    // The warm centre (108E 30N) is shaded, far outside the grid is not,
    // and the colour bar runs along the bottom.
    float x, y;
    ASSERT_EQ(conv.convert(108, 30, &x, &y), 0);
    EXPECT_NE(img.pixel(int(x), int(y)) & 0xffffff, 0u);
    EXPECT_EQ(img.pixel(5, 5) & 0xffffff, 0u);
    EXPECT_NE(img.pixel(30, 295) & 0xffffff, 0u);
  }
  ReleaseMP(hMP);
  hMP = -1;
  proj_param = saved;
}

}  // namespace
