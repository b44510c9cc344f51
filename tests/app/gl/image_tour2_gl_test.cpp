// The main window on a real X display (run under xvfb-run) as a forecaster
// uses it on a map centred on the Pacific: a satellite image in a
// projection of its own (Mercator, here over 25W..15E) whose corners lie on
// either side of the meridian opposite the map's centre is drawn where it
// lies, not stretched the long way round the globe across the map.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWheelEvent>
#include <cmath>
#include <string>

#include "app/app_globals.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "tests/app/gl/main_window_fixture.h"

namespace {

using tvtest::pump;

class ImageTour2 : public tvtest::MainWindowTest {
 protected:
  // The window pixel where the view shows a point; false when the map
  // cannot show it or it lies outside the view.
  bool pixel_of(const QImage& img, float lon, float lat, QPoint* p) {
    float ix, iy;
    if (project_world2image(hMP, &ix, &iy, 1, lon, lat) != 0) return false;
    *p = QPoint(int(std::lround(ix * viewer.scale + viewer.offsetX)),
                int(std::lround(iy * viewer.scale + viewer.offsetY)));
    return img.rect().adjusted(2, 2, -2, -2).contains(*p);
  }
};

// Each view, zoomed out, with the image shown and hidden: the Pacific
// (150E, 180, 150W), far from the image, keeps its map; where the view
// shows the image's own area (10W 30N at one edge of the Pacific maps, 5E
// 20N at the other), the image is drawn.
TEST_F(ImageTour2, ImageAcrossTheMapsEdgeStaysInItsBox) {
  open_window();
  const struct {
    int type;
    const char *lon, *lat;
  } views[] = {{PROJ_MERCATOR, "180", "20"},
               {PROJ_LAMBERT, "180", "40"},
               {PROJ_EQUAL_AREA, "180", "0"},
               {PROJ_ORTHOGRAPHIC, "180", "40"},
               {PROJ_MERCATOR, "-70", "20"}};
  const std::string path = tvtest::fixture("awx/coast_mercator.awx");
  int inside_seen = 0;
  for (const auto& v : views) {
    SCOPED_TRACE(std::to_string(v.type) + " about " + v.lon + " " + v.lat);
    while (!gl_man.layers.empty()) gl_man.remove_layer(0, false);
    choose(v.type, v.lon, v.lat);
    QImage before;
    {
      tvtest::StderrCapture quiet;  // the projection note
      ASSERT_TRUE(window->fileOpen(path.c_str()));
    }
    // The image opens in its own projection; the view is then put back,
    // zoomed out until the whole map is in view.
    choose(v.type, v.lon, v.lat);
    for (int notch = 0; notch < 3; ++notch) {
      const QPointF middle(window->view()->width() / 2.0, window->view()->height() / 2.0);
      QWheelEvent wheel(middle, window->view()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(window->view(), &wheel);
    }
    const QImage after = frame();
    // The same view without the image.
    gl_man.hide_layer(0);
    before = frame();
    gl_man.show_layer(0);
    QPoint p;
    for (float lon : {150.0f, 180.0f, -150.0f})
      if (pixel_of(after, lon, 30, &p))
        EXPECT_EQ(after.pixel(p), before.pixel(p)) << "map at " << lon << " 30N";
    for (const auto& [lon, lat] : {std::pair{-10.0f, 30.0f}, std::pair{5.0f, 20.0f}})
      if (pixel_of(after, lon, lat, &p)) {
        ++inside_seen;
        EXPECT_NE(after.pixel(p), before.pixel(p)) << "image at " << lon << " " << lat;
      }
  }
  EXPECT_GT(inside_seen, 0) << "no view showed the image's area";
}

}  // namespace
