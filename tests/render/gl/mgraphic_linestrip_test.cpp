// The line-style sheet and the sheet of the other chart primitives drawn by
// the OpenGL toolkit, compared with the control images chart/line_styles and
// chart/primitives, with point checks of what only the real toolkit shows.
#include "render/mgraphic_linestrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_canvas.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linesegment.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tests/support/render/gl_harness.h"

namespace {

// Antialiased edges and glyphs vary between drivers: a channel may be off by
// more than 48 on 0.5 % of the pixels.
const tvtest::ControlSuite kControls{"chart", 48, 0.005};

class ChartSheet : public ::testing::Test {
 protected:
  void open(int w, int h) {
    gl = std::make_unique<tvtest::GLHarness>(w, h);
    ASSERT_TRUE(gl->ok()) << gl->why();
    gl->selectToolkit();
    mgral::backgroundColor(1, 1, 1, 1);
    mgral::updateBackgroundColor();
    saved = proj_param;
    proj_param = {PROJ_LAMBERT, 110.0f, 36.0f, 150};
    hMP = GetMP(PROJ_LAMBERT, w / 2, h / 2, 110.0f, 36.0f, 0.1f);
    ASSERT_GE(hMP, 0);
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
    mGraphicComponent::theme = 0;
  }
  void TearDown() override {
    if (hMP >= 0) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
  }
  // Longitudes and latitudes of image points.
  static void geo(const std::vector<std::pair<float, float>>& image, std::vector<float>* lon,
                  std::vector<float>* lat) {
    for (auto [x, y] : image) {
      float lo = 0, la = 0;
      project_image2world(hMP, &lo, &la, 1, x, y);
      lon->push_back(lo);
      lat->push_back(la);
    }
  }
  static void label(const char* text, float x, float y) {
    mgral::foregroundColor3f(0, 0, 0);
    mGraphicText t(172, x, y, text, 0xFF000000, 16, GRAPHICS_TEXT_ALIGN_LEFT);
    t.Draw();
  }
  static QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y); }
  std::unique_ptr<tvtest::GLHarness> gl;
  tavrixproj_param saved;
};

// Every line style, each drawn eastward along a gently bent line so the
// symbols show how they follow a turn.
TEST_F(ChartSheet, EveryLineStyle) {
  constexpr int kW = 640, kH = 720;
  open(kW, kH);
  const int codes[] = {141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 156, 201, 205, 207, 208, 210,
                       216, 217, 218, 219, 220, 222, 228, 236, 237, 238, 239, 240, 241, 242, 243, 244, 248};
  const int n = sizeof codes / sizeof codes[0];
  for (int k = 0; k < n; ++k) {
    const float x = k < 17 ? 50.0f : 370.0f, y = 30.0f + 40.0f * (k % 17);
    std::vector<float> lon, lat;
    if (codes[k] == 151)
      geo({{x, y - 12}, {x + 240, y - 12}, {x + 240, y + 12}, {x, y + 12}}, &lon, &lat);
    else
      geo({{x, y + 10}, {x + 120, y - 4}, {x + 240, y + 10}}, &lon, &lat);
    mGraphicLinestrip line(codes[k], int(lon.size()), lon.data(), lat.data());
    if (line.colour == 0xFF000000) line.colour = 0xFF404040;
    line.Draw();
    char text[8];
    std::snprintf(text, sizeof text, "%d", codes[k]);
    label(text, x - 42, y + 6);
  }
  const QImage img = gl->grab();
  EXPECT_TRUE(kControls.Matches(img, "line_styles"));
  // The area (151, row 10) is filled green in its middle.
  EXPECT_EQ(qGreen(at(img, 170, 430)), 255);
  EXPECT_EQ(qRed(at(img, 170, 430)), 0);
}

// Wind barbs, weather symbols, texts in both sizes and alignments, an
// isoline with its label, a cross-section line, and the canvas with its mask
// clipping a line that runs past it.
TEST_F(ChartSheet, EveryPrimitive) {
  constexpr int kW = 480, kH = 360;
  open(kW, kH);
  auto lonlat = [](float x, float y) {
    float lo = 0, la = 0;
    project_image2world(hMP, &lo, &la, 1, x, y);
    return std::pair<float, float>{lo, la};
  };
  const float speeds[] = {2, 4, 12, 26, 52};
  for (int k = 0; k < 5; ++k) {
    auto [lo, la] = lonlat(40.0f + 50 * k, 60);
    mGraphicWind(234, lo, la, 45.0f * k, speeds[k], 0xFF0000C0).Draw();
  }
  {
    auto [lo, la] = lonlat(300, 60);
    mGraphicWind(105, lo, la, 270, 0).Draw();
  }
  const int symbols[] = {101, 112, 131, 137, 119};
  for (int k = 0; k < 5; ++k) {
    auto [lo, la] = lonlat(40.0f + 50 * k, 130);
    mGraphicWhetherSymbol(symbols[k], lo, la).Draw();
  }
  {
    auto [lo, la] = lonlat(60, 190);
    mGraphicText(161, lo, la, "H").Draw();
    auto [lo2, la2] = lonlat(120, 190);
    mGraphicText(163, lo2, la2, "L").Draw();
    auto [lo3, la3] = lonlat(220, 190);
    mGraphicText(152, lo3, la3, "1012").Draw();
  }
  mGraphicText(172, 300, 180, "left", 0xFF008000, 16, GRAPHICS_TEXT_ALIGN_LEFT).Draw();
  mGraphicText(172, 300, 200, "right", 0xFF008000, 16, GRAPHICS_TEXT_ALIGN_RIGHT).Draw();

  std::vector<float> lon, lat;
  geo({{30, 250}, {90, 230}, {150, 250}, {210, 240}}, &lon, &lat);
  mGraphicIsoline iso(156, int(lon.size()), lon.data(), lat.data());
  auto [llo, lla] = lonlat(90, 230);
  iso.Add(new mGraphicText(158, llo, lla, "5880"));
  iso.Draw();
  auto [a0, b0] = lonlat(250, 230);
  auto [a1, b1] = lonlat(440, 260);
  mGraphicLinesegment cross(170, a0, b0, a1, b1);
  cross.Draw();

  mGraphicCanvas canvas;
  canvas.SetCanvasSize(40, 280, 200, 60);
  mgral::foregroundColor3f(0, 0, 0);
  canvas.Draw();
  canvas.ApplyMask(true);
  std::vector<float> clon, clat;
  geo({{20, 330}, {260, 290}}, &clon, &clat);
  mGraphicLinestrip clipped(145, 2, clon.data(), clat.data());
  clipped.Draw();
  canvas.ApplyMask(false);
  const QImage img = gl->grab();
  EXPECT_TRUE(kControls.Matches(img, "primitives"));
  // The cold front is clipped at the canvas: nothing blue outside it.
  for (int x = 0; x < 38; ++x)
    for (int y = 280; y < 345; ++y)
      EXPECT_LT(qBlue(at(img, x, y)) - qRed(at(img, x, y)), 100) << x << "," << y;
}

// A filled area is filled inside its outline and nowhere else, whichever
// way round it was drawn and whichever point it starts at: the notch of a
// U and the missing corner of an L stay empty.
TEST_F(ChartSheet, AFilledAreaIsFilledInsideItsOutlineOnly) {
  constexpr int kW = 400, kH = 300;
  open(kW, kH);
  using pts = std::vector<std::pair<float, float>>;
  using pixels = std::vector<std::pair<int, int>>;
  const pts u = {{300, 50}, {350, 50}, {350, 250}, {50, 250}, {50, 50}, {100, 50}, {100, 200}, {300, 200}};
  const struct Case {
    const char* name;
    pts outline;
    pixels filled, empty;
  } cases[] = {
      {"U from the top of an arm", u, {{75, 150}, {325, 150}, {200, 225}}, {{200, 100}, {200, 60}, {150, 180}}},
      {"U the other way round", pts(u.rbegin(), u.rend()), {{75, 150}, {325, 150}, {200, 225}}, {{200, 100}, {250, 180}}},
      {"L", {{50, 50}, {150, 50}, {150, 150}, {350, 150}, {350, 250}, {50, 250}},
       {{100, 100}, {100, 200}, {300, 200}}, {{250, 135}, {300, 140}}},
      {"rectangle", {{50, 50}, {350, 50}, {350, 250}, {50, 250}}, {{200, 150}, {60, 60}, {340, 240}}, {{20, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mgral::backgroundColor(1, 1, 1, 1);
    mgral::updateBackgroundColor();
    std::vector<float> lon, lat;
    geo(c.outline, &lon, &lat);
    mGraphicLinestrip area(151, int(lon.size()), lon.data(), lat.data());
    area.Draw();
    const QImage img = gl->grab();
    for (auto [x, y] : c.filled) {
      EXPECT_EQ(qGreen(at(img, x, y)), 255) << x << "," << y;
      EXPECT_EQ(qRed(at(img, x, y)), 0) << x << "," << y;
    }
    for (auto [x, y] : c.empty) EXPECT_EQ(qRed(at(img, x, y)), 255) << "filled at " << x << "," << y;
  }
}

}  // namespace
