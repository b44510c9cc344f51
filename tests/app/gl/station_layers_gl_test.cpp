// The observation and point layers in the real main window on an X display
// (run under xvfb-run): one fixture of each kind opened through File > Open,
// zoomed in on eastern China with the mouse wheel, and the view around the
// stations compared with a control image in station_layers/.
//
// A pixel counts as different when a channel differs by more than 48; at
// most 1 % of the compared pixels may differ (text and line rasterisation
// vary between Mesa versions).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/app_globals.h"
#include "app/app_main.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "tests/app/gl/gui_application.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

class StationLayersGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_gui_application(); }
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
    settings = std::string(std::getenv("HOME")) + "/tvconfig.ini";
    std::remove(settings.c_str());
  }
  void TearDown() override {
    window.reset();
    std::remove(settings.c_str());
    EXPECT_EQ(chdir(cwd), 0);
  }
  void open_window() {
    window = std::make_unique<MainWindow>();
    window->setGeometry(main_window_geometry(QGuiApplication::primaryScreen()->geometry()));
    window->show();
    QElapsedTimer t;
    t.start();
    while (!window->view()->isValid() && t.elapsed() < 30000) pump(20);
    ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
    pump(200);
  }
  QPoint pixel_of(float lon, float lat) {
    float ix = 0, iy = 0;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    return {int(std::lround(ix * viewer.scale + viewer.offsetX)),
            int(std::lround(iy * viewer.scale + viewer.offsetY))};
  }
  void send_mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(window->view()->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(window->view(), &e);
  }
  // Drags the map with the left button so that `from` comes to `to`.
  void drag(QPoint from, QPoint to) {
    send_mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send_mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send_mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  void wheel(QPoint at, int notches) {
    for (int i = 0; i < notches; ++i) {
      QWheelEvent e(QPointF(at), QPointF(window->view()->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(window->view(), &e);
    }
  }
  // The view around (lon, lat), 480 x 360 pixels.
  QImage around(float lon, float lat) {
    window->view()->update();
    pump(200);
    const QImage frame = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QPoint c = pixel_of(lon, lat);
    return frame.copy(c.x() - 240, c.y() - 180, 480, 360);
  }

  char cwd[4096];
  std::string settings;
  std::unique_ptr<MainWindow> window;
};

TEST_F(StationLayersGL, EveryKindOpensAndIsDrawnOverTheMap) {
  open_window();
  // Eastern China dragged to the middle of the view, then seven wheel
  // notches in (about 17 pixels a degree): the lattice stations, 4 degrees
  // apart, stand just apart of the surface plot's 60-pixel cells.
  const QPoint middle(window->view()->width() / 2, window->view()->height() / 2);
  drag(pixel_of(115, 30), middle);
  wheel(middle, 7);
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
