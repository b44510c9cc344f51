// Shapefiles in the real main window under Xvfb as a forecaster opens them
// from File > Open and moves the map about: the fill of their polygons in
// every projection, sampled at points of the view.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>

#include "app/app_globals.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

constexpr QRgb kFill = 0xBE4444;  // a shape layer's fill colour as loaded

class ShapeTour : public tvtest::MainWindowTest {
 protected:
  // The window with its view at 800 x 560.
  void open_fixed_window() {
    open_window();
    window->view()->setFixedSize(800, 560);
    pump(300);
  }
  // The colour the view shows at a point in degrees.
  QRgb colour_at(const QImage& f, float lon, float lat) {
    float ix, iy;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    const int x = int(std::lround(ix * viewer.scale + viewer.offsetX));
    const int y = int(std::lround(iy * viewer.scale + viewer.offsetY));
    EXPECT_TRUE(f.rect().contains(x, y)) << lon << ", " << lat << " at " << x << ", " << y;
    return f.rect().contains(x, y) ? f.pixel(x, y) & 0xFFFFFF : 0;
  }
};

// A land file's ring round the south pole whose pole is written a thousandth
// of a degree short of it (as coarser world land files write it) fills the
// land inside its coast and nothing else: not the rest of the world on the
// maps that cannot reach that pole, nor a wedge of sea beside the 180
// degree meridian on those that can.
TEST_F(ShapeTour, ARingRoundThePoleWrittenShortOfItFillsOnlyItsLand) {
  open_fixed_window();
  window->view()->makeCurrent();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("shapes/pole_ring_short.shp").c_str()));
  struct Probe {
    float lon, lat;
    bool filled;
  };
  const struct {
    int type;
    const char *lon, *lat;
    std::vector<Probe> probes;
  } views[] = {
      {PROJ_LAMBERT, "110", "30", {{155, 35, false}, {115, 25, false}, {65, 45, false}}},
      {PROJ_POLAR_NORTH, "180", "90", {{95, 82, false}, {135, 85, false}, {-135, 85, false}}},
      {PROJ_POLAR_SOUTH, "0", "-90", {{5, -85, true}, {175, -85, true}, {-175, -85, true}, {-95, -85, true}}},
      {PROJ_ORTHOGRAPHIC, "0", "-90", {{5, -85, true}, {175, -85, true}, {-175, -85, true}, {-95, -85, true}}},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(std::string("projection ") + std::to_string(v.type) + " about " + v.lon + ", " + v.lat);
    choose(v.type, v.lon, v.lat, 200);
    const QImage f = frame(200);
    for (const Probe& p : v.probes)
      EXPECT_EQ(colour_at(f, p.lon, p.lat) == kFill, p.filled) << p.lon << ", " << p.lat;
  }
}

}  // namespace
