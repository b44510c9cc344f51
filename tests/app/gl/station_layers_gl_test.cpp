// The observation and point layers in the real main window on an X display
// (run under xvfb-run): one fixture of each kind opened through File > Open
// in a view of eastern China, and the view around the stations compared
// with a control image in station_layers/.
//
// A pixel counts as different when a channel differs by more than 48; at
// most 1 % of the compared pixels may differ (text and line rasterisation
// vary between Mesa versions).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <string>

#include "app/app_globals.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

class StationLayersGL : public tvtest::MainWindowTest {
 protected:
  QPoint pixel_of(float lon, float lat) {
    float ix = 0, iy = 0;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    return {int(std::lround(ix * viewer.scale + viewer.offsetX)),
            int(std::lround(iy * viewer.scale + viewer.offsetY))};
  }
  // The view centred on (lon, lat) at `ppd` window pixels a degree of
  // longitude there, as a restored session view would set it: the frames do
  // not depend on how the window first fitted the map.
  void look_at(float lon, float lat, float ppd) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(project_world2image(hMP, &x0, &y0, 1, lon, lat), 0);
    ASSERT_EQ(project_world2image(hMP, &x1, &y1, 1, lon + 1, lat), 0);
    viewer.scale = ppd / std::hypot(x1 - x0, y1 - y0);
    viewer.offsetX = window->view()->width() / 2.0f - x0 * viewer.scale;
    viewer.offsetY = window->view()->height() / 2.0f - y0 * viewer.scale;
  }
  // The view around (lon, lat), 480 x 360 pixels.
  QImage around(float lon, float lat) {
    window->view()->update();
    pump(200);
    const QImage frame = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QPoint c = pixel_of(lon, lat);
    return frame.copy(c.x() - 240, c.y() - 180, 480, 360);
  }
};

TEST_F(StationLayersGL, EveryKindOpensAndIsDrawnOverTheMap) {
  open_window();
  // Eastern China at 17 pixels a degree: the lattice stations, 4 degrees
  // apart, stand just apart of the surface plot's 60-pixel cells.
  look_at(115, 30, 17);
  const struct {
    const char* fixture;
    int kind;
    const char* control;
    float lon, lat;  // the middle of the image
  } cases[] = {
      {"diamond_station/t1_lattice.txt", 1, "surface", 110, 31},
      {"diamond_station/t2_lattice.txt", 2, "upperair", 110, 31},
      {"diamond_station/t3_lattice.txt", 3, "station", 110, 31},
      {"diamond_station/t7_track.txt", 7, "typhoon", 124, 19},
      {"diamond_station/t8_two.txt", 8, "cityforecast", 119, 35.5},
      {"diamond_station/t17_two.txt", 17, "stationinfo", 119, 35.5},
      {"wind_profiler/three_heights.txt", 110, "windprofile", 116.5, 39.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const QImage empty = around(c.lon, c.lat);
    ASSERT_TRUE(window->fileOpen(tvtest::fixture(c.fixture).c_str()));
    ASSERT_EQ(gl_man.layers.size(), 1u);
    EXPECT_EQ(gl_man.layers[0].kind, c.kind);
    const QImage img = around(c.lon, c.lat);
    ASSERT_EQ(img.size(), QSize(480, 360));
    EXPECT_NE(img, empty) << "the layer drew nothing";
    EXPECT_TRUE(tvtest::MatchesControl(img, std::string("station_layers/") + c.control, 48, 480 * 360 / 100));
    gl_man.remove_layer(0, false);
  }
}

}  // namespace
