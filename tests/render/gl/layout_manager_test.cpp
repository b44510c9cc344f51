// A page view drawn by the OpenGL toolkit in the painting order of the main
// view: map drawing clipped to the canvas, then the canvas outline, the
// title, the legend and the axis captions. Compared with the control image
// layout/page_view, with point checks of the clipping.
#include "render/layout_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/layout_layer_source.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_linestrip.h"
#include "tests/support/render/gl_harness.h"

namespace {

// Antialiased edges and glyphs vary between drivers: a channel may be off by
// more than 48 on 0.5 % of the pixels.
const tvtest::ControlSuite kControls{"layout", 48, 0.005};

// One visible shaded layer whose colour bar is five cells up the legend strip.
struct OneShadedLayer : layout_layer_source {
  layoutManager* layout = nullptr;
  int layer_count() const override { return 1; }
  bool layer_visible(int) const override { return true; }
  std::string layer_name(int) const override { return "precipitation"; }
  int contour_count(int) const override { return 1; }
  bool contour_shown(int, int) const override { return true; }
  bool contour_shaded(int, int) const override { return true; }
  void draw_contour_colorbar(int, int, int) override {
    const layoutManager::rect r = layout->GetActualLegendRect();
    const float colours[5][3] = {{0.6f, 1, 0.6f}, {0.2f, 0.8f, 0.2f}, {0.4f, 0.7f, 1}, {0, 0, 1}, {1, 0, 1}};
    for (int k = 0; k < 5; ++k) {
      tag_mpoint q[4];
      const int y0 = r.y + r.h - (k + 1) * r.h / 5, y1 = r.y + r.h - k * r.h / 5;
      const int px[4] = {r.x, r.x + r.w, r.x + r.w, r.x}, py[4] = {y0, y0, y1, y1};
      for (int c = 0; c < 4; ++c) {
        q[c].z = 0;
        mGraphicComponent::convertCoordDev2Image(px[c], py[c], &q[c].x, &q[c].y);
      }
      mgral::foregroundColor3f(colours[k][0], colours[k][1], colours[k][2]);
      mgral::drawGeometricObject(9, q, 4);
      mgral::foregroundColor3f(0, 0, 0);
      mgral::drawGeometricObject(2, q, 4);
    }
  }
};

// A 640 x 480 view on the Lambert map about 110 E, 36 N at zoom 1.
class PageView : public ::testing::Test {
 protected:
  static constexpr int kW = 640, kH = 480;
  void SetUp() override {
    gl = std::make_unique<tvtest::GLHarness>(kW, kH);
    if (!gl->ok()) return;
    gl->selectToolkit();
    saved = proj_param;
    proj_param = {PROJ_LAMBERT, 110.0f, 36.0f, 150};
    hMP = GetMP(PROJ_LAMBERT, kW / 2, kH / 2, 110.0f, 36.0f, 0.1f);
    ASSERT_GE(hMP, 0);
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
  }
  void TearDown() override {
    if (hMP >= 0) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
  }
  std::unique_ptr<tvtest::GLHarness> gl;
  tavrixproj_param saved = proj_param;
};

TEST_F(PageView, TitleLegendAndAxes) {
  ASSERT_TRUE(gl->ok()) << gl->why();
  {
    mgral::backgroundColor(1, 1, 1, 1);
    mgral::updateBackgroundColor();
    OneShadedLayer layers;
    layoutManager page;
    layers.layout = &page;
    page.layers = &layers;
    page.LayoutView = 1;
    page.UseGraphLayerTitle = false;
    page.UseMapGrid = false;
    page.SetWindowRect(0, 0, kW, kH);  // canvas (32, 72, 512, 384)
    page.SetPrimaryTitle("500 hPa height");
    page.SetSecondaryTitle("2026-12-31 00 UTC");
    page.SetAbscissaText("longitude");
    page.SetOrdinateText("latitude");
    page.SetLegendUnit("mm");
    page.LegendLayerIndex = 0;

    // Fronts across the whole window: only their parts inside the canvas show.
    page.EnableCanvasMask(true);
    const int codes[] = {142, 145, 143, 144};
    for (int k = 0; k < 4; ++k) {
      std::vector<float> lon, lat;
      for (auto [x, y] : {std::pair<float, float>{0, 120.0f + 90 * k},
                          {kW / 2.0f, 90.0f + 90 * k},
                          {float(kW), 140.0f + 90 * k}}) {
        float lo = 0, la = 0;
        project_image2world(hMP, &lo, &la, 1, x, y);
        lon.push_back(lo);
        lat.push_back(la);
      }
      mGraphicLinestrip(codes[k], 3, lon.data(), lat.data()).Draw();
    }
    page.EnableCanvasMask(false);
    mgral::foregroundColor3f(0, 0, 0);
    page.DrawCanvas();
    page.DrawTitle();
    page.DrawLegend();
    page.DrawOrdinate();
    page.DrawAbscissa();

    const QImage img = gl->grab();
    EXPECT_TRUE(kControls.Matches(img, "page_view"));
    // Outside the canvas the fronts are clipped away: the margins stay white
    // but for the decorations (the ordinate caption centred on the left edge).
    for (int y = 80; y < 450; y += 7) {
      if (y < 240 || y > 290) {
        EXPECT_EQ(img.pixel(8, y), qRgb(255, 255, 255)) << y;
      }
      EXPECT_EQ(img.pixel(560, y), qRgb(255, 255, 255)) << y;
    }
  }
}

// A title wider than the page, placed as every title is from the middle of
// its area, begins left of the view: the part of it inside is drawn, cut at
// the view's edge, across the whole title area.
TEST_F(PageView, TitleWiderThanThePageIsDrawnCutAtTheEdge) {
  ASSERT_TRUE(gl->ok()) << gl->why();
  mgral::backgroundColor(1, 1, 1, 1);
  mgral::updateBackgroundColor();
  layoutManager page;
  page.LayoutView = 1;
  page.UseGraphLayerTitle = false;
  page.SetWindowRect(0, 0, kW, kH);  // title (32, 0, 512, 52)
  struct case_ {
    const char* primary;
    const char* secondary;
  } cases[] = {
      {"500 hPa geopotential height, temperature and wind, analysis", ""},
      {"", "Surface analysis of mean sea-level pressure, fronts and weather of the whole region at 00 UTC "
           "on the second of January"},
  };
  for (const case_& c : cases) {
    mgral::updateBackgroundColor();
    page.SetPrimaryTitle(c.primary);
    page.SetSecondaryTitle(c.secondary);
    mgral::foregroundColor3f(0, 0, 0);
    page.DrawTitle();
    const QImage img = gl->grab();
    // Dark glyph pixels across the title area, in its left, middle and right thirds.
    int dark[3] = {0, 0, 0};
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < kW; ++x)
        if (qGray(img.pixel(x, y)) < 128) ++dark[std::min(2, x * 3 / kW)];
    for (int third = 0; third < 3; ++third) EXPECT_GT(dark[third], 40) << c.primary << c.secondary << third;
  }
}

}  // namespace
