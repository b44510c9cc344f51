// The main window on a real X display (run under xvfb-run): its size, the
// base map on the first frame, pan and zoom under the mouse, files that make
// no layer, image export, and settings that survive a restart.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/mgraphic_layer_grid.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_image2d.h"
#include "render/mgraphic_map.h"
#include "tests/app/gl/gui_application.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

class MainWindowGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_gui_application(); }
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The base map, palettes and font are read from the run directory.
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
    settings = std::string(std::getenv("HOME")) + "/tvconfig.ini";
    std::remove(settings.c_str());
  }
  void TearDown() override {
    window.reset();
    EXPECT_EQ(chdir(cwd), 0);
  }
  // A main window sized and shown as the program does, its first frame painted.
  void open_window() {
    window = std::make_unique<MainWindow>();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    window->setGeometry(main_window_geometry(screen->geometry()));
    window->show();
    QElapsedTimer t;
    t.start();
    // Generous: sanitizer builds share the machine with many other tests.
    while (!window->view()->isValid() && t.elapsed() < 30000) pump(20);
    ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
    pump(200);
  }
  QImage frame() { return window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
  void send_mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), QPointF(window->view()->mapToGlobal(at)), button, held, mods);
    QApplication::sendEvent(window->view(), &e);
  }
  void send_wheel(QPoint at, int delta) {
    QWheelEvent e(QPointF(at), QPointF(window->view()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->view(), &e);
  }

  char cwd[4096];
  std::string settings;
  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowGL, TakesNinetyPercentOfTheScreenWithTitle) {
  open_window();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect want = main_window_geometry(screen);
  QElapsedTimer t;
  t.start();
  while (window->geometry().size() != want.size() && t.elapsed() < 10000) pump(20);
  EXPECT_EQ(window->geometry().size(), want.size());
  EXPECT_EQ(window->geometry().width(),
            int(0.9 * (screen.width() > 2 * screen.height() ? screen.width() / 2 : screen.width())));
  EXPECT_EQ(window->windowTitle(), "Tarnvue");
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_TRUE(window->layerManager()->isHidden());
}

// Without a settings file the first frame shows the projection centre in the
// middle of the view, ScaleRuler pixels between 5 degrees south and north of
// it, and the base map drawn over the white background.
TEST_F(MainWindowGL, FirstFrameShowsTheFittedBaseMap) {
  open_window();
  const QImage img = frame();
  const int w = window->view()->width(), h = window->view()->height();
  float cx, cy, sx, sy, nx, ny;
  ASSERT_EQ(
      project_world2image(hMP, &cx, &cy, 1, proj_param.ProjectionCenterLon, proj_param.ProjectionCenterLat),
      0);
  ASSERT_EQ(project_world2image(hMP, &sx, &sy, 1, proj_param.ProjectionCenterLon,
                                proj_param.ProjectionCenterLat - 5),
            0);
  ASSERT_EQ(project_world2image(hMP, &nx, &ny, 1, proj_param.ProjectionCenterLon,
                                proj_param.ProjectionCenterLat + 5),
            0);
  EXPECT_NEAR(cx * viewer.scale + viewer.offsetX, w / 2, 1.0);
  EXPECT_NEAR(cy * viewer.scale + viewer.offsetY, h / 2, 1.0);
  EXPECT_NEAR(std::hypot(nx - sx, ny - sy) * viewer.scale, proj_param.ScaleRuler, 2.0);

  long coloured = 0, total = 0;
  for (int y = 0; y < img.height(); y += 8)
    for (int x = 0; x < img.width(); x += 8, ++total) coloured += img.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(coloured, total / 2) << "the shaded base map covers most of the view";
}

TEST_F(MainWindowGL, DragPansAndWheelNotchesZoom) {
  open_window();
  const float x0 = viewer.offsetX, y0 = viewer.offsetY, s0 = viewer.scale;
  send_mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
  send_mouse(QEvent::MouseMove, {340, 280}, Qt::NoButton, Qt::LeftButton);
  send_mouse(QEvent::MouseButtonRelease, {340, 280}, Qt::LeftButton, Qt::NoButton);
  EXPECT_NEAR(viewer.offsetX - x0, 40.0f, 0.01f);
  EXPECT_NEAR(viewer.offsetY - y0, -20.0f, 0.01f);
  EXPECT_FLOAT_EQ(viewer.scale, s0);

  // Half notches add up to one zoom step; turning back zooms out again.
  send_wheel({200, 200}, 60);
  EXPECT_FLOAT_EQ(viewer.scale, s0);
  send_wheel({200, 200}, 60);
  EXPECT_NEAR(viewer.scale, s0 * 1.2f, 1e-4f * s0);
  send_wheel({200, 200}, -120);
  EXPECT_NEAR(viewer.scale, s0, 1e-4f * s0);
  pump(100);
  // The position readout follows the wheel at once: the pointer's place
  // and what lies under it now, beside the messages.
  EXPECT_TRUE(window->pointerPosition().startsWith("(x = 200, y = 200), (lon = "))
      << window->pointerPosition().toStdString();
  EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

// A grid file opened through the window becomes a contoured layer drawn over
// the map: the meridian isoline of the ramp grid shows where PROJ puts it,
// and the map away from the grid is as it was.
TEST_F(MainWindowGL, GridFileIsContouredOverTheMap) {
  open_window();
  const QImage before = frame();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("app/ramp_grid.txt").c_str()));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, 4);
  EXPECT_NE(dynamic_cast<mGraphicLayerGrid*>(gl_man.layers[0].layer), nullptr);
  EXPECT_EQ(window->layerManager()->refreshes(), 1);
  pump(200);
  const QImage after = frame();
  ASSERT_EQ(before.size(), after.size());

  auto pixel_of = [](float lon, float lat) {
    float ix, iy;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    return QPoint(int(std::lround(ix * viewer.scale + viewer.offsetX)),
                  int(std::lround(iy * viewer.scale + viewer.offsetY)));
  };
  // Changed within two pixels of the point, or not at all.
  auto changed_near = [&](QPoint p) {
    int n = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QPoint q = p + QPoint(dx, dy);
        if (after.rect().contains(q)) n += after.pixel(q) != before.pixel(q);
      }
    return n;
  };
  // The 20-degree isoline lies on a contour value whatever interval is taken
  // (the file's 10 or the default 4); sample it away from its label.
  int on_line = 0;
  for (float lat : {8.0f, 13.0f, 27.0f, 33.0f}) on_line += changed_near(pixel_of(20.0f, lat)) > 0;
  EXPECT_GE(on_line, 3) << "the isoline at 20 E is drawn where the projection puts it";
  EXPECT_EQ(changed_near(pixel_of(-30.0f, 20.0f)), 0) << "outside the grid nothing changed";
  EXPECT_EQ(changed_near(pixel_of(20.0f, -20.0f)), 0);
}

// What the interaction views receive: the button that caused the event (a
// move has none, whatever is held) and a modifier only when exactly one is held.
TEST_F(MainWindowGL, MouseEventsReachTheViewsAsInteractionEvents) {
  open_window();
  struct row {
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons held;
    Qt::KeyboardModifiers mods;
    mgui_event_type want_type;
    mgui_button want_button;
    mgui_modifier want_mod;
  };
  const row rows[] = {
      {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier, BUTTON_DOWN, mgui_RIGHT,
       mgui_SHIFT},
      {QEvent::MouseMove, Qt::NoButton, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, MOTION,
       mgui_BUTTON_NULL, mgui_MODIFIER_NULL},
      {QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::AltModifier, BUTTON_UP, mgui_RIGHT,
       mgui_ALT},
      {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, Qt::ControlModifier, BUTTON_DOWN,
       mgui_MIDDLE, mgui_CTRL},
      {QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, Qt::NoModifier, BUTTON_UP, mgui_MIDDLE,
       mgui_MODIFIER_NULL},
      {QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton, Qt::NoModifier, BUTTON_DOWN,
       mgui_BUTTON_NULL, mgui_MODIFIER_NULL},
  };
  for (const row& r : rows) {
    send_mouse(r.type, {123, 234}, r.button, r.held, r.mods);
    const mgui_event& e = viewer.last_event;
    EXPECT_EQ(e.type, r.want_type) << int(r.type);
    EXPECT_EQ(e.button, r.want_button) << int(r.type);
    EXPECT_EQ(e.modifier, r.want_mod) << int(r.type);
    EXPECT_EQ(e.wx, 123);
    EXPECT_EQ(e.wy, 234);
    EXPECT_FLOAT_EQ(e.wy_float, 234.0f);
  }
}

// Dropped files open in the order of the drop; a URL that is not a local
// file opens nothing.
TEST_F(MainWindowGL, DroppedFilesOpenInOrder) {
  open_window();
  tvtest::TempDir dir;
  const std::string first = dir.file("first.000"), second = dir.file("second.000");
  const std::string bytes = tvtest::read_file(tvtest::fixture("app/ramp_grid.txt"));
  ASSERT_TRUE(tvtest::write_file(first, bytes));
  ASSERT_TRUE(tvtest::write_file(second, bytes));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl("http://example.invalid/x.txt"),
                QUrl::fromLocalFile(QString::fromStdString(second))});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  ASSERT_EQ(gl_man.layers.size(), 2u);
  EXPECT_EQ(gl_man.get_layer_filename(0), first);
  EXPECT_EQ(gl_man.get_layer_filename(1), second);
  EXPECT_EQ(window->layerManager()->refreshes(), 2);

  QMimeData text;
  text.setText("just words");
  QDragEnterEvent other(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  other.setAccepted(false);
  QApplication::sendEvent(window.get(), &other);
  EXPECT_FALSE(other.isAccepted());
}

// A file manager sends the bytes of a file's name percent-encoded, whatever
// their encoding: the site's GBK names open as well as UTF-8 ones, on a
// system of either locale.
TEST_F(MainWindowGL, ADroppedFileOpensByTheBytesOfItsName) {
  open_window();
  tvtest::TempDir dir;
  const std::string bytes = tvtest::read_file(tvtest::fixture("app/ramp_grid.txt"));
  const char* const names[] = {"\xb5\xd8\xc3\xe6.000", "\xe5\x9c\xb0\xe9\x9d\xa2.000", "two words.000",
                              "50% #1.000"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    ASSERT_TRUE(tvtest::write_file(path, bytes));
    const size_t before = gl_man.layers.size();
    QMimeData data;
    data.setData("text/uri-list", "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n");
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    ASSERT_EQ(gl_man.layers.size(), before + 1) << window->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(gl_man.get_layer_filename(static_cast<int>(before)), path);
  }
  pump(100);  // a box of failures, had there been one
}

TEST_F(MainWindowGL, CopyPutsTheViewOnTheClipboardAndHomeFitsAgain) {
  open_window();
  window->editCopy();
  const QImage copied = QGuiApplication::clipboard()->image();
  const QImage shown = frame();
  EXPECT_EQ(copied.size(), shown.size());
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32).pixel(shown.width() / 3, shown.height() / 3),
            shown.pixel(shown.width() / 3, shown.height() / 3));

  const float s = viewer.scale, x = viewer.offsetX;
  send_wheel({10, 10}, 240);
  EXPECT_NE(viewer.scale, s);
  window->viewHome();
  EXPECT_FLOAT_EQ(viewer.scale, s);
  EXPECT_FLOAT_EQ(viewer.offsetX, x);
}

TEST_F(MainWindowGL, ZoomAreaCoversTheCanvasCentred) {
  open_window();
  GLWidget* view = window->view();
  // The area just read, set again, changes nothing.
  const QRectF shown = view->getZoomArea();
  const float s0 = viewer.scale, x0 = viewer.offsetX;
  view->setZoomArea(shown);
  EXPECT_EQ(viewer.scale, s0);
  EXPECT_EQ(viewer.offsetX, x0);

  // 40 by 10 degrees about (20 E, 15 N) on the Mercator world map: wider than
  // the canvas's shape, so its height fills the canvas and its width overflows.
  const QRectF area(0.0, 20.0, 40.0, -10.0);
  view->setZoomArea(area);
  const QRectF now = view->getZoomArea();
  EXPECT_NEAR(now.center().x(), 20.0, 0.2);
  EXPECT_NEAR(now.center().y(), 15.0, 0.2);
  EXPECT_NEAR(now.height(), -10.0, 0.2) << "the area's height fills the canvas";
  EXPECT_LT(now.width(), 40.0) << "the width overflows the canvas";

  // An area less than a pixel across is refused.
  const float s1 = viewer.scale;
  view->setZoomArea(QRectF(10.0, 10.0, 1e-7, -1e-7));
  EXPECT_EQ(viewer.scale, s1);
}

TEST_F(MainWindowGL, ThumbnailsOfTheVisibleLayers) {
  open_window();
  GLWidget* view = window->view();
  EXPECT_FALSE(view->viewThumbnails()) << "no layer: no thumbnails";
  const std::string grid = tvtest::fixture("app/ramp_grid.txt");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(window->fileOpen(grid.c_str()));
  gl_man.hide_layer(2);
  EXPECT_TRUE(view->viewThumbnails());
  ASSERT_EQ(gl_man.thumbnails.size(), 4u);
  // Three to a row, then the next row.
  EXPECT_FLOAT_EQ(gl_man.thumbnails[0]->y0, gl_man.thumbnails[2]->y0);
  EXPECT_GT(gl_man.thumbnails[3]->y0, gl_man.thumbnails[0]->y0);
  EXPECT_FLOAT_EQ(gl_man.thumbnails[3]->x0, gl_man.thumbnails[0]->x0);
  EXPECT_FALSE(gl_man.layers[2].visible) << "a hidden layer stays hidden";
  EXPECT_TRUE(gl_man.layers[0].visible);
  pump(100);
  const QImage thumbs = frame();
  EXPECT_FALSE(view->viewThumbnails());
  pump(100);
  EXPECT_NE(frame(), thumbs);
}

// The layers and the base map hold display lists of the view's context: they
// go with it, while it is current, rather than with the static layer list
// at exit.
TEST_F(MainWindowGL, ClosingTheViewFreesWhatItsContextHolds) {
  open_window();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("app/ramp_grid.txt").c_str()));
  ASSERT_NE(map_graph, nullptr);
  window.reset();
  EXPECT_EQ(map_graph, nullptr);
  EXPECT_TRUE(gl_man.layers.empty());
  EXPECT_EQ(mgral::_instance, nullptr);
  EXPECT_FALSE(tvtest::read_file(settings).empty()) << "the settings were written";
}

TEST_F(MainWindowGL, FileThatMakesNoLayerAddsNothing) {
  open_window();
  tvtest::TempDir dir;
  const std::string path = dir.file("notes");
  ASSERT_TRUE(tvtest::write_file(path, "not a data file\n"));
  tvtest::StderrCapture err;
  EXPECT_FALSE(window->fileOpen(path.c_str()));
  EXPECT_EQ(window->layerManager()->refreshes(), 0);
  EXPECT_NE(err.text().find("This data type cannot be processed yet"), std::string::npos);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(std::string(here), tvtest::rundir("").substr(0, std::string(here).size()));
}

// A shapefile without shapes and one of null shapes only open as shape
// layers that draw nothing: the status bar says that nothing of them is
// shown. One of lines and one of points, which draw, say nothing.
TEST_F(MainWindowGL, AShapefileWithNothingToDrawIsSaidToShowNothing) {
  open_window();
  tvtest::StderrCapture quiet;
  for (const char* fixture : {"shapes/empty.shp", "shapes/nulls.shp"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(window->fileOpen(tvtest::fixture(fixture).c_str()));
    const QString said = window->statusBar()->currentMessage();
    EXPECT_TRUE(said.contains("holds no lines, polygons or points to draw, so nothing of it is shown"))
        << said.toStdString();
    window->statusBar()->clearMessage();
  }
  for (const char* fixture : {"shapes/arcs.shp", "shapes/points.shp"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(window->fileOpen(tvtest::fixture(fixture).c_str()));
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty())
        << window->statusBar()->currentMessage().toStdString();
  }
}

// Station lists of no stations open as layers that draw nothing: the
// status bar says that nothing of them is shown.
TEST_F(MainWindowGL, AStationListOfNoStationsIsSaidToShowNothing) {
  open_window();
  tvtest::StderrCapture quiet;
  tvtest::TempDir dir;
  const struct {
    const char *name, *text, *what;
  } cases[] = {
      {"surface.000", "diamond 1 SURF_24031512\n2024 3 15 12 0\n", "surface observation"},
      {"upper.000", "diamond 2 UPAR_500 24 03 15 12 500 0\n", "upper-air observation"},
      {"track.000", "diamond 7 TRACK MAWAR 2302 3 0\n", "typhoon track"},
      {"city.000", "diamond 8 CITY 2024 3 15 8 24 0\n", "city forecast"},
      {"stations.000", "diamond 17 STATIONS 0\n", "station information"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(tvtest::write_file(path, c.text));
    ASSERT_TRUE(window->fileOpen(path.c_str()));
    const QString said = window->statusBar()->currentMessage();
    EXPECT_TRUE(said.contains(QString::fromStdString(path + " is a " + c.what +
                                                     " file with nothing in it, so nothing of it is shown")))
        << said.toStdString();
    window->statusBar()->clearMessage();
  }
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond_station/t17_two.txt").c_str()));
  EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty())
      << window->statusBar()->currentMessage().toStdString();
}

// A sounding file of no soundings, a GPF file of no channels, an AWX
// product of a category without data or a station product without records,
// and an HDF4 file without per-pixel longitudes and latitudes open as layers
// that draw nothing: the status bar says so. A sounding file whose
// stations have no levels still marks its stations, and is not spoken of.
TEST_F(MainWindowGL, SoundingsAndImagesWithNothingInThemAreSaidToShowNothing) {
  open_window();
  tvtest::StderrCapture quiet;
  tvtest::TempDir dir;
  const std::string no_soundings = dir.file("soundings.000"), no_levels = dir.file("bare.000");
  ASSERT_TRUE(tvtest::write_file(no_soundings, "diamond 5 TLOGP 2024 3 15 12 0\n"));
  ASSERT_TRUE(tvtest::write_file(no_levels, "diamond 5 TLOGP 2024 3 15 12 1\n54511 116.47 39.80 31 0\n"));
  const struct {
    std::string path;
    const char* said;  // nullptr: nothing is said
  } cases[] = {
      {no_soundings, " is a sounding file with no soundings in it, so nothing of it is shown"},
      {tvtest::fixture("gpf/no_channels.gpf"), " is a GPF file with no channels in it, so nothing of it is shown"},
      {tvtest::fixture("awx/category2.awx"), " is an AWX file of a product with no data, so nothing of it is shown"},
      {tvtest::fixture("awx/category5.awx"), " is an AWX file of a product with no data, so nothing of it is shown"},
      {tvtest::fixture("awx/station_element1.awx"),
       " is an AWX file of a product with no data, so nothing of it is shown"},
      {tvtest::fixture("hdf4/lon_rank1.hdf"),
       " is an HDF4 file without longitude and latitude arrays to place its data sets by, so nothing of it is "
       "shown"},
      {no_levels, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    window->statusBar()->clearMessage();
    ASSERT_TRUE(window->fileOpen(c.path.c_str()));
    const QString said = window->statusBar()->currentMessage();
    if (c.said)
      EXPECT_TRUE(said.contains(QString::fromStdString(c.path + c.said))) << said.toStdString();
    else
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
  }
}

// The exported file is the view as it is on the screen: its size, upright,
// with the colours read back from the frame buffer.
TEST_F(MainWindowGL, ExportWritesAnUprightImageOfTheView) {
  open_window();
  tvtest::TempDir dir;
  const std::string path = dir.file("view.png");
  ASSERT_TRUE(window->fileExport(path.c_str()));
  QImage saved(QString::fromStdString(path));
  ASSERT_FALSE(saved.isNull());
  saved = saved.convertToFormat(QImage::Format_RGB32);

  GLWidget* view = window->view();
  const int w = int(view->width() * view->devicePixelRatio()),
            h = int(view->height() * view->devicePixelRatio());
  ASSERT_EQ(saved.width(), w);
  ASSERT_EQ(saved.height(), h);
  // Read the frame buffer ourselves (makeCurrent binds the widget's own):
  // rows come bottom first.
  view->makeCurrent();
  view->update();
  std::vector<unsigned char> rgba(size_t(w) * h * 4);
  QImage again = view->grabFramebuffer();  // repaints into the widget's buffer
  (void)again;
  view->makeCurrent();
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  view->doneCurrent();
  long differ = 0, total = 0;
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; x += 7, ++total) {
      const unsigned char* p = &rgba[(size_t(h - 1 - y) * w + x) * 4];
      const QRgb s = saved.pixel(x, y);
      if (std::abs(qRed(s) - p[0]) > 8 || std::abs(qGreen(s) - p[1]) > 8 || std::abs(qBlue(s) - p[2]) > 8)
        ++differ;
    }
  EXPECT_LT(differ, total / 100) << differ << " of " << total << " sampled pixels differ";
  // The map is not symmetric top to bottom, so an upside-down file would not pass.
  long flipped = 0;
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; x += 7) {
      const unsigned char* p = &rgba[(size_t(y) * w + x) * 4];
      const QRgb s = saved.pixel(x, y);
      flipped +=
          std::abs(qRed(s) - p[0]) > 8 || std::abs(qGreen(s) - p[1]) > 8 || std::abs(qBlue(s) - p[2]) > 8;
    }
  EXPECT_GT(flipped, total / 20);
}

// An export that cannot be finished (a full disk; here the file size limit,
// which fails the writes even for root) is reported and leaves the chart
// saved before whole, with no temporary beside it.
TEST_F(MainWindowGL, AFailedExportKeepsThePreviousImage) {
  open_window();
  tvtest::TempDir dir;
  const std::string path = dir.file("h500.png");
  ASSERT_TRUE(window->fileExport(path.c_str()));
  const std::string good = tvtest::read_file(path);
  ASSERT_GT(good.size(), 8192u);
  tvtest::StderrCapture err;
  bool written = false;
  {
    const tvtest::FileSizeLimit full_disk(4096);
    written = window->fileExport(path.c_str());
  }
  EXPECT_FALSE(written);
  EXPECT_NE(err.text().find("Fail to write image file " + path), std::string::npos) << err.text();
  EXPECT_EQ(tvtest::read_file(path), good);
  EXPECT_EQ(QDir(QString::fromStdString(dir.path()))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"h500.png"});
}

// A view wider than the driver's largest frame buffer is drawn nowhere: its
// pixels read back black. Neither the export nor the copy takes them for a
// picture of the view; what the clipboard held stays.
TEST_F(MainWindowGL, AViewLargerThanAnyFrameBufferIsNeitherSavedNorCopied) {
  open_window();
  window->resize(20000, 800);
  pump(300);
  ASSERT_GT(window->view()->width(), 16384);
  tvtest::TempDir dir;
  const std::string path = dir.file("wide.png");
  QGuiApplication::clipboard()->setText("kept");
  tvtest::StderrCapture err;
  EXPECT_FALSE(window->fileExport(path.c_str()));
  window->editCopy();
  EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull()) << "a black image was copied";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  EXPECT_TRUE(tvtest::read_file(path).empty());
  const std::string said = "the graphics driver has no frame buffer that large.\n";
  const std::string text = err.text();
  const size_t first = text.find(said);
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find(said, first + 1), std::string::npos) << "the copy says nothing\n" << text;
}

TEST_F(MainWindowGL, ExportWithoutExtensionIsRefused) {
  open_window();
  tvtest::TempDir dir;
  const std::string path = dir.file("view");
  tvtest::StderrCapture err;
  EXPECT_FALSE(window->fileExport(path.c_str()));
  EXPECT_NE(err.text().find("extension"), std::string::npos);
  EXPECT_TRUE(tvtest::read_file(path).empty());
}

TEST_F(MainWindowGL, SettingsSurviveARestart) {
  open_window();
  send_mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
  send_mouse(QEvent::MouseMove, {260, 330}, Qt::NoButton, Qt::LeftButton);
  send_mouse(QEvent::MouseButtonRelease, {260, 330}, Qt::LeftButton, Qt::NoButton);
  send_wheel({100, 100}, 120);
  const float ox = viewer.offsetX, oy = viewer.offsetY, s = viewer.scale;
  const tavrixproj_param proj = proj_param;
  window.reset();  // destroying the view writes the settings file
  ASSERT_FALSE(tvtest::read_file(settings).empty());

  viewer.offsetX = viewer.offsetY = 0;
  viewer.scale = 1;
  open_window();
  // Written with six significant digits.
  EXPECT_NEAR(viewer.offsetX, ox, std::abs(ox) * 1e-5 + 1e-3);
  EXPECT_NEAR(viewer.offsetY, oy, std::abs(oy) * 1e-5 + 1e-3);
  EXPECT_NEAR(viewer.scale, s, s * 1e-5);
  EXPECT_EQ(proj_param, proj);
}

}  // namespace
