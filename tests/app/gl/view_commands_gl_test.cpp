// The view and navigation commands on the real main window under Xvfb, as
// a forecaster uses them: a grid layer stepped through time and level with
// the keyboard shortcuts, the animation running and skipping its ticks
// while a dialog is open, the time-step marks, zoom to an area through its
// dialog, the thumbnail view, the layouts, full screen and Escape, the
// layer manager window, the browser pages, and layers clipped to the map's
// domain when zoomed far out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/update_settings.h"
#include "app/zoom_area_dialog.h"
#include "data/view_util.h"
#include "dialogs/graphlayer_dialog.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "mgui2/synopticscale_toolbox.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_image2d.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"
#include "tests/app/when_modal.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

// Frames of the window's view fixed at 800 x 560: antialiased lines and
// the glyphs of labels vary between drivers by up to 48 in a channel, on
// at most 1 % of the pixels.
const tvtest::ControlSuite kControls{"view_commands", 48, 0.01};

class ViewCommands : public tvtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    grid = tvtest::read_file(tvtest::fixture("app/ramp_grid.txt"));
    gUpdateCheckSettings = tagUpdateCheckSettings{};
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    init_global_vars();
    gUpdateCheckSettings = tagUpdateCheckSettings{};
    std::strcpy(webBrowser, "firefox");
  }
  // The window with its view at 800 x 560, for the control images.
  void open_fixed_window() {
    open_window();
    window->view()->setFixedSize(800, 560);
    pump(300);
  }
  // Zoom to Area with the area typed into its dialog, and the view drawn.
  void zoom_through_the_dialog(const char* west, const char* east, const char* south, const char* north) {
    tvtest::when_modal<zoomToAreaDialog>([&](zoomToAreaDialog* d) {
      d->lineEdit_zoomLonStart->setText(west);
      d->lineEdit_zoomLonEnd->setText(east);
      d->lineEdit_zoomLatStart->setText(south);
      d->lineEdit_zoomLatEnd->setText(north);
      d->accept();
    });
    action("Zoom to Area")->trigger();
    pump(20);
  }
  // Files of the ramp grid at tree/<dir>/<name>.
  std::string grid_files(const std::string& dir, std::initializer_list<const char*> names) {
    const std::string d = tree.file(dir);
    mkdir(d.c_str(), 0700);
    for (const char* n : names) EXPECT_TRUE(tvtest::write_file(d + "/" + n, grid));
    return d + "/";
  }
  void open_selected(const std::string& path) {
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(window->fileOpen(path.c_str())) << path;
    gl_man.layers.back().selected = true;
  }
  // Shortcuts reach only the active window; other tests' windows on the
  // same display (and the layer manager window) may have taken the
  // keyboard since, so it is asked for again before every key.
  // The key goes to `target` (the main window when null) with its window
  // made the active one.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* target = nullptr) {
    if (!target) target = window.get();
    if (!make_active(target->window())) ADD_FAILURE() << "the window did not get the keyboard back";
    tvtest::StderrCapture quiet;
    QTest::keyClick(target, k, mods);
    pump(50);
  }
  bool make_active(QWidget* w = nullptr) {
    if (!w) w = window.get();
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Focus changes made by other clients arrive as events.
      QCoreApplication::processEvents();
      if (QApplication::activeWindow() == w) return true;
      w->activateWindow();
      w->raise();
      if (QTest::qWaitForWindowActive(w, 1000)) return true;
    }
    // Other tests' windows on the same display keep taking the focus: the
    // application is told which window is active, which is all its
    // shortcuts look at, until the next focus change arrives.
    QApplication::setActiveWindow(w);
    return QApplication::activeWindow() == w;
  }
  QImage frame() {
    window->view()->update();
    return window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
  QString status() { return window->statusBar()->currentMessage(); }

  tvtest::TempDir tree;
  std::string grid;
};

// Alt+Right steps the selected grid to the next file of its directory
// three times (round from the last to the first), Alt+Left back, Alt+Up and
// Alt+Down through the level directories; each step repaints and refreshes
// the layer manager window. With nothing selected the status bar says so.
TEST_F(ViewCommands, KeyboardStepsAGridThroughTimeAndLevel) {
  const std::string d850 = grid_files("850", {"24013102.000", "24013108.000", "24013114.000"});
  const std::string d700 = grid_files("700", {"24013108.000"});
  open_window();
  ASSERT_TRUE(make_active()) << "the window must have the keyboard";
  open_selected(d850 + "24013102.000");
  const int refreshed = window->layerManager()->refreshes();

  const char* const forward[] = {"24013108.000", "24013114.000", "24013102.000"};
  for (const char* want : forward) {
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(gl_man.get_layer_filename(0), d850 + want);
  }
  EXPECT_EQ(window->layerManager()->refreshes(), refreshed + 3);
  key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d850 + "24013114.000");

  // The 6-hour step goes by the time in the name.
  action("6 Hours")->trigger();
  key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d850 + "24013108.000");
  key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d700 + "24013108.000");
  key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d850 + "24013108.000");
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_STREQ(here, appWorkingDir) << "the start directory is restored";

  gl_man.layers[0].selected = false;
  key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d850 + "24013108.000");
  EXPECT_TRUE(status().startsWith("No layer is selected")) << status().toStdString();
}

// The layers to step are chosen in the layer manager window: the step
// shortcuts work while it has the keyboard, and its tree does not take them
// as its own arrow keys.
TEST_F(ViewCommands, StepShortcutsWorkWhileTheLayerManagerHasTheKeyboard) {
  const std::string d850 = grid_files("850", {"24013102.000", "24013108.000"});
  const std::string d700 = grid_files("700", {"24013102.000"});
  open_window();
  window->viewGraphslayerManager();
  open_selected(d850 + "24013102.000");
  QTreeView* tree_view = window->layerManager()->treeView_graphicsLayers;
  ASSERT_TRUE(make_active(window->layerManager())) << "the layer manager must have the keyboard";
  const struct {
    Qt::Key key;
    std::string file;
  } steps[] = {{Qt::Key_Right, d850 + "24013108.000"},
               {Qt::Key_Left, d850 + "24013102.000"},
               {Qt::Key_Up, d700 + "24013102.000"},
               {Qt::Key_Down, d850 + "24013102.000"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(QKeySequence(s.key | Qt::AltModifier).toString().toStdString());
    key(s.key, Qt::AltModifier, tree_view);
    EXPECT_EQ(gl_man.get_layer_filename(0), s.file);
  }
}

// A step that leaves the layer says why in the status bar, naming the
// file: at the last level, at a file missing at the time stepped to; the
// next step that moves it takes the message away. The layer's row in the
// layer manager window stays highlighted through the steps.
TEST_F(ViewCommands, StepsSayInTheStatusBarWhyALayerStays) {
  const std::string d500 = grid_files("500", {"24013108.000"});
  const std::string d850 = grid_files("850", {"24013108.000", "24013114.000"});
  open_window();
  window->viewGraphslayerManager();
  ASSERT_TRUE(make_active()) << "the window must have the keyboard";
  open_selected(d850 + "24013108.000");
  action("6 Hours")->trigger();

  key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(status().startsWith("No lower level for " + QString::fromStdString(d850) + "24013108.000"))
      << status().toStdString();
  EXPECT_TRUE(status().contains("850 is the last level directory")) << status().toStdString();
  EXPECT_EQ(gl_man.get_layer_filename(0), d850 + "24013108.000");

  key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d850 + "24013114.000");
  EXPECT_TRUE(status().isEmpty()) << "a step clears the failure: " << status().toStdString();

  key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d850 + "24013114.000");
  EXPECT_TRUE(status().contains("No file 6 hours after")) << status().toStdString();
  EXPECT_TRUE(status().contains(QString::fromStdString(d850) + "24013120.000 is not there"))
      << status().toStdString();
  EXPECT_FALSE(status().contains("model")) << status().toStdString();

  key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_TRUE(status().contains("No file at the higher level")) << status().toStdString();
  EXPECT_TRUE(status().contains(QString::fromStdString(d500) + "24013114.000 is not there"))
      << status().toStdString();

  // Another message stays when a step succeeds: only a failure's goes.
  key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d850 + "24013108.000");
  EXPECT_TRUE(status().isEmpty()) << status().toStdString();
  window->showStatusText("a notice");
  key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d500 + "24013108.000");
  EXPECT_EQ(status(), "a notice");

  QTreeView* tree = window->layerManager()->treeView_graphicsLayers;
  const QModelIndex row = tree->model()->index(0, 0);
  EXPECT_TRUE(tree->selectionModel()->isSelected(row)) << "the stepped layer's row stays highlighted";

  // The next file in name order is a model file, which a grid layer cannot
  // take: the loader's reason.
  ASSERT_TRUE(tvtest::write_file(d500 + "24013108.grib2",
                                 tvtest::read_file(tvtest::fixture("model_layer/model.grib2"))));
  action("Auto")->trigger();
  key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d500 + "24013108.000");
  EXPECT_TRUE(
      status().endsWith("24013108.grib2: it is a model file and the current layer is not a model layer."))
      << status().toStdString();
}

// "Auto", "6 Hours", "12 Hours" and "24 Hours" are one choice: the last
// checked alone, the interval set.
TEST_F(ViewCommands, TimeStepIsOneChoice) {
  open_window();
  action("12 Hours")->trigger();
  EXPECT_EQ(gAppPreferences.AnimationInterval, 12);
  action("12 Hours")->trigger();
  EXPECT_TRUE(action("12 Hours")->isChecked()) << "choosing it again keeps it";
  action("Auto")->trigger();
  EXPECT_EQ(gAppPreferences.AnimationInterval, 0);
  for (const char* other : {"6 Hours", "12 Hours", "24 Hours"})
    EXPECT_FALSE(action(other)->isChecked()) << other;
  EXPECT_TRUE(action("Auto")->isChecked());
  action("24 Hours")->trigger();
  EXPECT_EQ(gAppPreferences.AnimationInterval, 24);
  EXPECT_FALSE(action("Auto")->isChecked());
}

// The animation steps the selected layers once a period; its button shows
// stop while it runs. A tick while a dialog is open or a drawing gesture
// runs is skipped. Stopped, the layers stay where they are.
TEST_F(ViewCommands, AnimationStepsOncePerPeriodAndWaitsForDialogs) {
  const std::string d = grid_files("loop", {"a.000", "b.000", "c.000", "d.000"});
  open_window();
  gAppPreferences.AnimationPeriod = 1;
  open_selected(d + "a.000");
  QAction* animate = action("Animation");
  tvtest::StderrCapture quiet;
  animate->trigger();
  EXPECT_EQ(animate->toolTip(), "Stop animation");
  // One tick a second: the animation's timer runs at the period.
  QTimer* timer = nullptr;
  for (QTimer* c : window->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
    if (c->isActive() && c->interval() == 1000) timer = c;
  ASSERT_NE(timer, nullptr) << "the animation's timer";
  // The file shown after each tick (this slot runs after the window's).
  std::vector<std::string> after_tick;
  const QMetaObject::Connection watch = QObject::connect(
      timer, &QTimer::timeout, [&] { after_tick.push_back(gl_man.get_layer_filename(0)); });
  QElapsedTimer t;
  t.start();
  // The time limit only keeps a broken animation from hanging the test.
  while (gl_man.get_layer_filename(0) != d + "d.000" && t.elapsed() < 30000) pump(20);
  QObject::disconnect(watch);
  EXPECT_EQ(after_tick, (std::vector<std::string>{d + "b.000", d + "c.000", d + "d.000"}))
      << "three ticks, one step each, in order";
  // A period changed while it runs applies from the next start.
  gAppPreferences.AnimationPeriod = 3;
  EXPECT_EQ(timer->interval(), 1000);
  animate->trigger();
  EXPECT_EQ(animate->toolTip(), "Start animation");
  EXPECT_FALSE(timer->isActive());
  animate->trigger();
  EXPECT_EQ(timer->interval(), 3000);
  animate->trigger();
  EXPECT_FALSE(timer->isActive());
  pump(1300);
  EXPECT_EQ(gl_man.get_layer_filename(0), d + "d.000") << "stopped where it was";

  // Ticks that find a dialog open or a gesture running change nothing,
  // and the status bar says why, once.
  QString during_dialog, after_notice;
  tvtest::when_modal<QMessageBox>([&](QMessageBox* box) {
    window->doGraphicsAnimation();
    during_dialog = status();
    window->showStatusText("a notice");
    window->doGraphicsAnimation();
    after_notice = status();
    box->accept();
  });
  QMessageBox::information(window.get(), "Station check", "a dialog");
  EXPECT_EQ(gl_man.get_layer_filename(0), d + "d.000");
  EXPECT_EQ(during_dialog, "The animation waits: the dialog \"Station check\" is open.");
  EXPECT_EQ(after_notice, "a notice") << "the same reason is said once";
  rubberband.gesture_active = true;
  window->doGraphicsAnimation();
  rubberband.gesture_active = false;
  EXPECT_EQ(gl_man.get_layer_filename(0), d + "d.000");
  EXPECT_TRUE(status().startsWith("The animation waits: a drawing gesture")) << status().toStdString();
  {
    const layerManagerServices::running_dialog option(window->layerManager()->services());
    window->doGraphicsAnimation();
    EXPECT_EQ(gl_man.get_layer_filename(0), d + "d.000") << "an option dialog runs";
    EXPECT_EQ(status(), "The animation waits: a layer option dialog is open.");
  }
  window->doGraphicsAnimation();
  EXPECT_EQ(gl_man.get_layer_filename(0), d + "a.000");
  EXPECT_TRUE(status().isEmpty()) << "the tick that steps takes the reason away: " << status().toStdString();

  // With the Roam tool, a press and release of a side button over the map
  // start no gesture: the next tick steps.
  rubberband.changeDrawState(160);
  GLWidget* view = window->view();
  const QPoint at(view->width() / 2, view->height() / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::BackButton,
                  type == QEvent::MouseButtonPress ? Qt::BackButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  EXPECT_FALSE(rubberband.gesture_active);
  window->doGraphicsAnimation();
  EXPECT_EQ(gl_man.get_layer_filename(0), d + "b.000");
  rubberband.changeDrawState(0);
}

// "Zoom to Area" offers the area shown and zooms to the one typed; the
// area's height fills the canvas of a window wider than high. Areas the
// view cannot take leave it as it was.
TEST_F(ViewCommands, ZoomToAreaThroughTheDialog) {
  open_window();
  GLWidget* view = window->view();
  const QRectF shown = view->getZoomArea();
  QString offered;
  tvtest::when_modal<zoomToAreaDialog>([&](zoomToAreaDialog* d) {
    offered = d->lineEdit_zoomLonStart->text();
    d->lineEdit_zoomLonStart->setText("100");
    d->lineEdit_zoomLonEnd->setText("130");
    d->lineEdit_zoomLatStart->setText("20");
    d->lineEdit_zoomLatEnd->setText("40");
    d->accept();
  });
  action("Zoom to Area")->trigger();
  EXPECT_NEAR(offered.toDouble(), shown.x(), 1e-3);
  // The area's centre at the canvas centre; the area covers the canvas,
  // filling it in one direction and overflowing it in the other.
  float cx, cy, wx, wy, ex, ey, nx, ny, sx, sy;
  ASSERT_EQ(project_world2image(hMP, &cx, &cy, 1, 115.0f, 30.0f), 0);
  EXPECT_NEAR(cx * viewer.scale + viewer.offsetX, view->width() / 2, 1.5);
  EXPECT_NEAR(cy * viewer.scale + viewer.offsetY, view->height() / 2, 1.5);
  ASSERT_EQ(project_world2image(hMP, &wx, &wy, 1, 100.0f, 30.0f), 0);
  ASSERT_EQ(project_world2image(hMP, &ex, &ey, 1, 130.0f, 30.0f), 0);
  ASSERT_EQ(project_world2image(hMP, &nx, &ny, 1, 115.0f, 40.0f), 0);
  ASSERT_EQ(project_world2image(hMP, &sx, &sy, 1, 115.0f, 20.0f), 0);
  // The area fills the canvas one way and overflows it the other: 1 % slack.
  const double across = (ex - wx) * viewer.scale / view->width(),
               down = (sy - ny) * viewer.scale / view->height();
  EXPECT_GE(across, 0.99);
  EXPECT_GE(down, 0.99);
  EXPECT_LE(std::min(across, down), 1.01);

  struct Refused {
    const char* name;
    QRectF area;
  } refused[] = {
      {"less than a pixel wide", {100.0, 30.0, 1e-7, -10.0}},
      {"less than a pixel high", {100.0, 30.0, 10.0, -1e-7}},
      {"no extent at all", {100.0, 30.0, 0.0, 0.0}},
      {"an edge at the pole, which the Mercator map cannot place", {100.0, 90.0, 10.0, -20.0}},
      {"beyond the pole", {100.0, 120.0, 10.0, -20.0}},
      {"not a number", {qQNaN(), 30.0, 10.0, -10.0}},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    const float s = viewer.scale, x = viewer.offsetX, y = viewer.offsetY;
    EXPECT_FALSE(view->setZoomArea(r.area));
    EXPECT_EQ(viewer.scale, s);
    EXPECT_EQ(viewer.offsetX, x);
    EXPECT_EQ(viewer.offsetY, y);
  }
  // Refused through the dialog: the status bar says so.
  tvtest::when_modal<zoomToAreaDialog>([&](zoomToAreaDialog* d) {
    d->lineEdit_zoomLatStart->setText("80");
    d->lineEdit_zoomLatEnd->setText("95");
    d->accept();
  });
  action("Zoom to Area")->trigger();
  EXPECT_TRUE(status().startsWith("The area cannot be shown")) << status().toStdString();
}

// A small area typed from the home view, a city or a county a few pixels
// across there, covers the canvas as a large one does: filling it in one
// direction, overflowing it in the other.
TEST_F(ViewCommands, ZoomToASmallAreaFromTheHomeViewCoversTheCanvas) {
  open_window();
  GLWidget* view = window->view();
  const struct {
    const char* name;
    int type;
    QRectF area;
  } cases[] = {
      {"a city on Mercator", PROJ_MERCATOR, {116.1, 40.1, 0.4, -0.4}},
      {"a county on Mercator", PROJ_MERCATOR, {116.0, 40.3, 1.3, -0.9}},
      {"a province on Mercator", PROJ_MERCATOR, {113.5, 42.6, 5.1, -6.2}},
      {"a city on Lambert", PROJ_LAMBERT, {121.3, 31.4, 0.5, -0.3}},
      {"a county on the north polar map", PROJ_POLAR_NORTH, {24.5, 60.5, 1.5, -0.6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.type, "110", "30", 100);
    ASSERT_TRUE(view->setZoomArea(c.area));
    const double x = c.area.x(), y = c.area.y(), w = c.area.width(), h = c.area.height();
    const float lat_mid = static_cast<float>(y + h / 2), lon_mid = static_cast<float>(x + w / 2);
    // The area's width along its middle latitude, its height along its
    // middle meridian, in pixels of the new view.
    auto pixels = [](float lon0, float lat0, float lon1, float lat1) {
      float x0, y0, x1, y1;
      EXPECT_EQ(project_world2image(hMP, &x0, &y0, 1, lon0, lat0), 0);
      EXPECT_EQ(project_world2image(hMP, &x1, &y1, 1, lon1, lat1), 0);
      return std::hypot(double(x1 - x0), double(y1 - y0)) * viewer.scale;
    };
    const double across = pixels(float(x), lat_mid, float(x + w), lat_mid) / view->width();
    const double down = pixels(lon_mid, float(y), lon_mid, float(y + h)) / view->height();
    EXPECT_GE(across, 0.99);
    EXPECT_GE(down, 0.99);
    EXPECT_LE(std::min(across, down), 1.01) << "across " << across << ", down " << down;
  }
}

// The thumbnail view follows the layers while it is shown: a layer stepped
// in time shows the file it stepped to, a layer opened gets its thumbnail at
// once, and with the last layer gone the view is the map again.
TEST_F(ViewCommands, ThumbnailViewFollowsTheLayers) {
  open_window();
  const std::string dir = grid_files("times", {"24011508.000"});
  ASSERT_TRUE(
      tvtest::write_file(dir + "24011514.000", tvtest::read_file(tvtest::fixture("grid_layer/bump.txt"))));
  open_selected(dir + "24011508.000");
  ASSERT_TRUE(window->view()->setZoomArea(QRectF(0.0, 60.0, 140.0, -60.0)));
  QAction* thumbnails = action("Thumbnails View");
  thumbnails->trigger();
  ASSERT_TRUE(thumbnails->isChecked());
  ASSERT_EQ(gl_man.thumbnails.size(), 1u);
  const std::vector<unsigned char> ramp = gl_man.thumbnails[0]->pixels;

  key(Qt::Key_Right, Qt::AltModifier);
  ASSERT_EQ(gl_man.layers[0].layer->filename(), dir + "24011514.000");
  ASSERT_EQ(gl_man.thumbnails.size(), 1u);
  EXPECT_NE(gl_man.thumbnails[0]->pixels, ramp) << "the thumbnail of the file stepped to";
  EXPECT_TRUE(thumbnails->isChecked());

  {
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(window->fileOpen(tvtest::fixture("app/ramp_grid.txt").c_str()));
  }
  pump(50);
  EXPECT_EQ(gl_man.thumbnails.size(), 2u);

  while (!gl_man.layers.empty()) gl_man.remove_layer(static_cast<int>(gl_man.layers.size()) - 1, false);
  pump(50);
  EXPECT_FALSE(thumbnails->isChecked());
  EXPECT_TRUE(gl_man.thumbnails.empty());
  thumbnails->trigger();
  EXPECT_FALSE(thumbnails->isChecked()) << "no layer: no thumbnails";
}

// On a cylindrical map an area is as wide as its degrees of longitude,
// also when it spans the whole world or crosses the map's end (on a map
// about 0 degrees, the date line): typed into "Zoom to Area", it covers the
// canvas, filling it in one direction and overflowing it in the other.
TEST_F(ViewCommands, ZoomToAreaOnACylindricalMapMeasuresItsDegreesOfLongitude) {
  open_window();
  GLWidget* view = window->view();
  const struct {
    const char* name;
    int type;
    const char* centre;
    const char *west, *east, *south, *north;
  } cases[] = {
      {"the whole world on Mercator", PROJ_MERCATOR, "110", "-180", "180", "-80", "80"},
      {"a turn from 0 on the equidistant map", PROJ_EQUIDISTANT, "110", "0", "360", "-60", "60"},
      {"across the date line on Mercator about 0", PROJ_MERCATOR, "0", "170", "190", "0", "20"},
      {"across the date line on the equidistant map about 0", PROJ_EQUIDISTANT, "0", "170", "190", "-5", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.type, c.centre, "30", 50);
    zoom_through_the_dialog(c.west, c.east, c.south, c.north);
    EXPECT_TRUE(status().isEmpty()) << status().toStdString();
    const double west = std::atof(c.west), east = std::atof(c.east);
    const double south = std::atof(c.south), north = std::atof(c.north);
    const float lon_mid = float((west + east) / 2), lat_mid = float((south + north) / 2);
    // A degree of longitude (the same anywhere on a parallel; taken at the
    // map's centre, away from its ends), and the area's height along its
    // middle meridian, in pixels of the new view.
    const float centre = float(std::atof(c.centre));
    float x0, y0, x1, y1, xs, ys, xn, yn;
    ASSERT_EQ(project_world2image(hMP, &x0, &y0, 1, centre, lat_mid), 0);
    ASSERT_EQ(project_world2image(hMP, &x1, &y1, 1, centre + 1.0f, lat_mid), 0);
    ASSERT_EQ(project_world2image(hMP, &xs, &ys, 1, lon_mid, float(south)), 0);
    ASSERT_EQ(project_world2image(hMP, &xn, &yn, 1, lon_mid, float(north)), 0);
    const double across = std::fabs(x1 - x0) * (east - west) * viewer.scale / view->width();
    const double down = std::fabs(ys - yn) * viewer.scale / view->height();
    EXPECT_GE(across, 0.99);
    EXPECT_GE(down, 0.99);
    EXPECT_LE(std::min(across, down), 1.01) << "across " << across << ", down " << down;
  }
}

// The whole world on a cylindrical map is the whole map, however its
// longitudes are given: "Zoom to Area" puts the map's middle at the
// canvas's, and the map reaches both sides of the canvas. The middle of
// the longitudes typed lies on the map's end when they start at its centre
// (0 to 360 on a map about 0), and elsewhere on a map about another
// meridian.
TEST_F(ViewCommands, ZoomToTheWholeWorldOnACylindricalMapShowsTheWholeMap) {
  open_window();
  GLWidget* view = window->view();
  const struct {
    const char* name;
    int type;
    const char *centre, *west, *east;
  } cases[] = {
      {"-180 to 180 on Mercator about 0", PROJ_MERCATOR, "0", "-180", "180"},
      {"0 to 360 on Mercator about 0", PROJ_MERCATOR, "0", "0", "360"},
      {"-180 to 180 on Mercator about 110", PROJ_MERCATOR, "110", "-180", "180"},
      {"-180 to 180 on the equidistant map about 180", PROJ_EQUIDISTANT, "180", "-180", "180"},
      {"0 to 360 on the equal-area map about -90", PROJ_EQUAL_AREA, "-90", "0", "360"},
      {"-200 to 200 on the equidistant map about 60", PROJ_EQUIDISTANT, "60", "-200", "200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.type, c.centre, "30", 50);
    zoom_through_the_dialog(c.west, c.east, "-60", "60");
    EXPECT_TRUE(status().isEmpty()) << status().toStdString();
    float west_end = 0, east_end = 0;
    ASSERT_TRUE(cylinder_map_ends(&west_end, &east_end));
    const double x0 = west_end * viewer.scale + viewer.offsetX, x1 = east_end * viewer.scale + viewer.offsetX;
    EXPECT_NEAR((x0 + x1) / 2, view->width() / 2.0, 2.0) << "the map's ends at " << x0 << " and " << x1;
    EXPECT_LE(x0, 1.0);
    EXPECT_GE(x1, view->width() - 1.0);
  }
}

// A whole turn of longitude on a polar or conic map, everything north of
// 40 N say, is the cap or band its parallels ring: "Zoom to Area" centres
// the ring and fits its width to the canvas (wider than high), as it fits
// any area that covers the canvas.
TEST_F(ViewCommands, ZoomToAWholeTurnOfLongitudeShowsTheRingOfItsParallels) {
  open_window();
  GLWidget* view = window->view();
  const struct {
    const char* name;
    int type;
    const char *south, *north;
    double pole;  // the pole the ring is round
    double edge;  // the ring's outer parallel
  } cases[] = {
      {"north of 40 N on the north polar map", PROJ_POLAR_NORTH, "40", "90", 90.0, 40.0},
      {"40 to 80 N on the north polar map", PROJ_POLAR_NORTH, "40", "80", 90.0, 40.0},
      {"south of 50 S on the south polar map", PROJ_POLAR_SOUTH, "-90", "-50", -90.0, -50.0},
      {"20 to 60 N on Lambert", PROJ_LAMBERT, "20", "60", 90.0, 20.0},
      // The whole globe: the far pole lies at no place of the map, so the
      // hemisphere round the map's own pole is what can be shown.
      {"the whole globe on the north polar map", PROJ_POLAR_NORTH, "-90", "90", 90.0, 0.0},
      {"the whole globe on the south polar map", PROJ_POLAR_SOUTH, "-90", "90", -90.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.type, "110", "30", 50);
    zoom_through_the_dialog("-180", "180", c.south, c.north);
    EXPECT_TRUE(status().isEmpty()) << status().toStdString();
    // The ring's box in the view: its middle at the canvas's, its width the
    // canvas's.
    int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
    for (int lon = -180; lon < 180; ++lon) {
      const QPoint p = tvtest::map_point(lon, c.edge);
      x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
      y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
    }
    EXPECT_NEAR((x0 + x1) / 2.0, view->width() / 2.0, 2.0);
    EXPECT_NEAR(double(x1 - x0) / view->width(), 1.0, 0.01);
    EXPECT_GE(y1 - y0, view->height() - 2) << "the ring overflows the canvas's height";
    if (c.type != PROJ_LAMBERT) {
      EXPECT_NEAR((y0 + y1) / 2.0, view->height() / 2.0, 2.0);
      const QPoint pole = tvtest::map_point(0, c.pole);
      EXPECT_LE((pole - QPoint(view->width() / 2, view->height() / 2)).manhattanLength(), 3);
    }
  }
}

// OK on the area "Zoom to Area" offers, untouched, leaves the view where it
// is, however often, when the whole canvas lies on the map: also where the
// canvas centre is not the middle of the edges' places (a cone, a pole,
// Mercator away from the equator).
TEST_F(ViewCommands, ZoomToAreaOkOnTheAreaOfferedKeepsTheView) {
  open_window();
  const struct {
    const char* name;
    int type;
    float zoom;  // of the home view, about the canvas centre
  } cases[] = {
      {"Lambert", PROJ_LAMBERT, 3.0f},
      {"Lambert, closer", PROJ_LAMBERT, 8.0f},
      {"north polar", PROJ_POLAR_NORTH, 4.0f},
      {"Mercator", PROJ_MERCATOR, 6.0f},
  };
  GLWidget* view = window->view();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.type, "110", "30", 50);
    const float cx = view->width() / 2.0f, cy = view->height() / 2.0f;
    viewer.offsetX = cx - (cx - viewer.offsetX) * c.zoom;
    viewer.offsetY = cy - (cy - viewer.offsetY) * c.zoom;
    viewer.scale *= c.zoom;
    pump(50);
    const float s = viewer.scale, x = viewer.offsetX, y = viewer.offsetY;
    for (int round = 0; round < 3; ++round) {
      tvtest::when_modal<zoomToAreaDialog>([&](zoomToAreaDialog* d) { d->accept(); });
      action("Zoom to Area")->trigger();
      pump(20);
    }
    EXPECT_NEAR(viewer.scale / s, 1.0, 1e-3);
    EXPECT_NEAR(viewer.offsetX - x, 0.0, 2.0) << "of " << view->width();
    EXPECT_NEAR(viewer.offsetY - y, 0.0, 2.0) << "of " << view->height();
  }
}

// Thumbnails of the visible layers, three to a row: the action's mark
// follows the view; with no layer it stays off.
TEST_F(ViewCommands, ThumbnailViewOfTheLayers) {
  open_fixed_window();
  QAction* thumbnails = action("Thumbnails View");
  thumbnails->trigger();
  EXPECT_FALSE(thumbnails->isChecked()) << "no layer: no thumbnails";

  tvtest::StderrCapture quiet;
  for (const char* f :
       {"app/ramp_grid.txt", "grid_layer/bump.txt", "grid_layer/band_global.txt", "app/ramp_grid.txt"})
    ASSERT_TRUE(window->fileOpen(tvtest::fixture(f).c_str())) << f;
  gl_man.hide_layer(3);
  // Where all three grids lie.
  ASSERT_TRUE(window->view()->setZoomArea(QRectF(0.0, 75.0, 180.0, -135.0)));
  thumbnails->trigger();
  EXPECT_TRUE(thumbnails->isChecked());
  EXPECT_EQ(gl_man.thumbnails.size(), 3u) << "the hidden layer has none";
  EXPECT_TRUE(kControls.Matches(frame(), "thumbnails"));
  thumbnails->trigger();
  EXPECT_FALSE(thumbnails->isChecked());
  EXPECT_FALSE(gl_man.layers[3].visible);
}

// The two layouts are one choice, and the view shows the page in the
// image-export layout.
TEST_F(ViewCommands, LayoutsAreOneChoice) {
  open_window();
  const QImage browse = frame();
  action("Image Export View")->trigger();
  EXPECT_EQ(gMainWindowLayoutMan.LayoutView, 1);
  EXPECT_TRUE(action("Image Export View")->isChecked());
  EXPECT_FALSE(action("Browse View")->isChecked());
  EXPECT_NE(frame(), browse);
  action("Image Export View")->trigger();
  EXPECT_TRUE(action("Image Export View")->isChecked()) << "choosing it again keeps it";
  action("Browse View")->trigger();
  EXPECT_EQ(gMainWindowLayoutMan.LayoutView, 0);
  EXPECT_TRUE(action("Browse View")->isChecked());
  EXPECT_FALSE(action("Image Export View")->isChecked());
}

// Full screen hides the menus, tool bars, status bar and the layer manager
// window and tool box that were open; Escape brings back what was open. The
// layer manager window opens in the main window's corner and stays where it
// is when asked again.
TEST_F(ViewCommands, FullScreenAndEscape) {
  open_window();
  ASSERT_TRUE(make_active());
  window->viewGraphslayerManager();
  GraphlayerDialog* manager = window->layerManager();
  ASSERT_TRUE(manager->isVisible());
  pump(100);
  const QPoint placed = manager->pos();
  manager->move(placed + QPoint(-40, -30));
  const QPoint moved = manager->pos();
  window->viewGraphslayerManager();
  EXPECT_EQ(manager->pos(), moved) << "already open: not moved";

  key(Qt::Key_F11);
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_TRUE(action("Full Screen")->isChecked());
  EXPECT_FALSE(window->menuBar()->isVisible());
  for (QToolBar* bar : window->findChildren<QToolBar*>())
    EXPECT_FALSE(bar->isVisible()) << bar->windowTitle().toStdString();
  EXPECT_FALSE(window->statusBar()->isVisible());
  EXPECT_FALSE(manager->isVisible());
  EXPECT_FALSE(window->toolBox()->isVisible()) << "closed before";

  ASSERT_TRUE(make_active());
  key(Qt::Key_Escape);
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_FALSE(action("Full Screen")->isChecked());
  EXPECT_TRUE(window->menuBar()->isVisible());
  EXPECT_TRUE(window->statusBar()->isVisible());
  EXPECT_TRUE(manager->isVisible()) << "it was open before";
  EXPECT_FALSE(window->toolBox()->isVisible()) << "it was closed before";

  // Without the layer manager window open it stays closed; the tool box
  // open before comes back. The shortcuts work with the menus hidden: a
  // grid steps, F11 leaves.
  manager->hide();
  action("Synoptic-scale Toolbox")->trigger();
  ASSERT_TRUE(window->toolBox()->isVisible());
  const std::string d = grid_files("files", {"a.000", "b.000"});
  open_selected(d + "a.000");
  ASSERT_TRUE(make_active());
  key(Qt::Key_F11);
  ASSERT_TRUE(window->isFullScreen());
  ASSERT_TRUE(make_active());
  EXPECT_FALSE(window->toolBox()->isVisible());
  key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(gl_man.get_layer_filename(0), d + "b.000");
  key(Qt::Key_F11);
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_FALSE(manager->isVisible());
  EXPECT_TRUE(window->toolBox()->isVisible());
}

// Help, the home page and the downloads page start the configured browser
// with one absolute path or address; a page without an address is
// disabled, a guide that is not there is named.
TEST_F(ViewCommands, BrowserPagesAreAbsoluteAndConfigured) {
  tvtest::TempDir start;
  const std::string got = start.file("browser_argument");
  const std::string browser = start.file("browser.sh");
  ASSERT_TRUE(tvtest::write_file(browser, "#!/bin/sh\nprintf '%s' \"$1\" > '" + got + "'\n"));
  ASSERT_EQ(chmod(browser.c_str(), 0700), 0);
  open_window();
  std::strcpy(webBrowser, browser.c_str());
  std::strcpy(appWorkingDir, start.path().c_str());
  auto started_with = [&](QAction* a) {
    std::remove(got.c_str());
    a->trigger();
    QElapsedTimer t;
    t.start();
    while (tvtest::read_file(got).empty() && t.elapsed() < 10000) pump(20);
    return tvtest::read_file(got);
  };

  window->statusBar()->clearMessage();
  action("&Help Contents")->trigger();
  EXPECT_TRUE(status().contains("tvuserguide")) << "no guide yet: " << status().toStdString();
  const std::string guide =
      start.file(FindGeographicRegion() == 156 ? "tvuserguide_cn.html" : "tvuserguide.html");
  ASSERT_TRUE(tvtest::write_file(guide, "<html></html>\n"));
  EXPECT_EQ(started_with(action("&Help Contents")), guide);

  EXPECT_FALSE(action("&Tarnvue Home Page")->isEnabled());
  EXPECT_FALSE(action("&View Update")->isEnabled());
  gUpdateCheckSettings.homepage = "https://www.example.org/tvue.html";
  gUpdateCheckSettings.downloads = "https://downloads.example.org/tvue/";
  window->enableWebCommands();
  EXPECT_EQ(started_with(action("&Tarnvue Home Page")), "https://www.example.org/tvue.html");
  EXPECT_EQ(started_with(action("&View Update")), "https://downloads.example.org/tvue/");

  std::strcpy(webBrowser, start.file("no-such-browser").c_str());
  tvtest::StderrCapture err;
  action("&Tarnvue Home Page")->trigger();
  EXPECT_TRUE(status().startsWith("Cannot start the web browser")) << status().toStdString();
}

// A global grid on the Mercator world map zoomed out to nearly the poles:
// its contours end where the base map's net does, at 80 degrees, instead
// of running on to 85 where the map is stretched beyond use.
TEST_F(ViewCommands, LayersAreClippedToTheMapsDomain) {
  // Value = latitude on a 5-degree global grid: its isolines are parallels.
  std::string text = "diamond 4 latitudes\n2024 1 15 8 0 500 5 5 0 360 -90 90 73 37 5 -85 85 1 0\n";
  for (int j = 0; j < 37; ++j) {
    for (int i = 0; i < 73; ++i) text += std::to_string(-90 + 5 * j) + (i < 72 ? " " : "\n");
  }
  const std::string path = tree.file("latitudes.000");
  ASSERT_TRUE(tvtest::write_file(path, text));
  open_fixed_window();
  ASSERT_EQ(proj_param.ProjectionType, PROJ_MERCATOR);
  tvtest::StderrCapture quiet;
  ASSERT_TRUE(window->fileOpen(path.c_str()));
  // Seven notches of the wheel towards the user, about the view's centre.
  GLWidget* view = window->view();
  const QPoint centre(view->width() / 2, view->height() / 2);
  for (int k = 0; k < 7; ++k) {
    QWheelEvent e(QPointF(centre), QPointF(view->mapToGlobal(centre)), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &e);
  }
  pump(100);
  const QImage img = frame();
  EXPECT_TRUE(kControls.Matches(img, "domain_clip"));

  // Along the parallel of 85 N, over the Arctic Ocean, nothing of the
  // isoline there is drawn.
  float ix, iy;
  ASSERT_EQ(project_world2image(hMP, &ix, &iy, 1, 0.0f, 85.0f), 0);
  const int y85 = int(std::lround(iy * viewer.scale + viewer.offsetY));
  ASSERT_TRUE(y85 > 2 && y85 < img.height() - 2);
  long dark = 0;
  for (int x = 0; x < img.width(); ++x)
    for (int dy = -1; dy <= 1; ++dy) dark += qGray(img.pixel(x, y85 + dy)) < 80;
  EXPECT_EQ(dark, 0) << "the isoline of 85 N is drawn";
  ASSERT_EQ(project_world2image(hMP, &ix, &iy, 1, 0.0f, 45.0f), 0);
  const int y45 = int(std::lround(iy * viewer.scale + viewer.offsetY));
  long dark45 = 0;
  for (int x = 0; x < img.width(); ++x)
    for (int dy = -1; dy <= 1; ++dy) dark45 += qGray(img.pixel(x, y45 + dy)) < 80;
  EXPECT_GT(dark45, img.width() / 4) << "the isoline of 45 N inside the domain is";

  // In the image-export layout the layers stay inside the canvas as well:
  // outside it the page is the same with the grid and without.
  action("Image Export View")->trigger();
  const QImage with_grid = frame();
  gl_man.hide_layer(0);
  const QImage without = frame();
  const layoutManager::rect c = gMainWindowLayoutMan.GetActualCanvasRect();
  const QRect canvas(c.x, c.y, c.w, c.h);
  long outside = 0, differ = 0;
  for (int y = 0; y < with_grid.height(); ++y)
    for (int x = 0; x < with_grid.width(); ++x)
      if (!canvas.adjusted(-2, -2, 2, 2).contains(x, y)) {
        ++outside;
        differ += with_grid.pixel(x, y) != without.pixel(x, y);
      }
  EXPECT_GT(outside, 0);
  EXPECT_EQ(differ, 0) << "the grid is drawn outside the canvas";
}

// The update server and the pages are read from the settings file when the
// window is made, before the update check asks.
TEST_F(ViewCommands, WebAddressesComeFromTheSettingsFile) {
  ASSERT_TRUE(tvtest::write_file(settings,
                                 "UpdateServerScheme http\nUpdateServerHost 127.0.0.1\nUpdateServerPort 9\n"
                                 "HomePageAddress https://www.example.org/tvue.html\n"));
  window = std::make_unique<MainWindow>();
  EXPECT_EQ(gUpdateCheckSettings.host, "127.0.0.1");
  EXPECT_EQ(gUpdateCheckSettings.port, 9);
  EXPECT_TRUE(action("&Tarnvue Home Page")->isEnabled());
  EXPECT_FALSE(action("&View Update")->isEnabled());
}

// Maps whose canvas edges lie partly off the map (the gap behind the
// Lambert cone's pole, the sky round a globe) offer the area they show,
// not the area of an earlier view, and OK takes it.
TEST_F(ViewCommands, ZoomToAreaOffersTheAreaOfMapsWithEdgesOffTheMap) {
  open_window();
  GLWidget* view = window->view();
  const struct {
    const char* name;
    int type;
  } maps[] = {{"Lambert", PROJ_LAMBERT}, {"equal area", PROJ_EQUAL_AREA}, {"orthographic", PROJ_ORTHOGRAPHIC}};
  for (const auto& m : maps) {
    SCOPED_TRACE(m.name);
    // An earlier view of another area.
    choose(PROJ_MERCATOR, "110", "0", 100);
    ASSERT_TRUE(view->setZoomArea(QRectF(-80.0, 30.0, 20.0, -20.0)));
    choose(m.type, "110", "30", 100);
    ASSERT_TRUE(view->rect().contains(tvtest::map_point(110, 30)));
    double lon0 = 0, lon1 = 0, lat0 = 0, lat1 = 0;
    tvtest::when_modal<zoomToAreaDialog>([&](zoomToAreaDialog* d) {
      lon0 = d->lineEdit_zoomLonStart->text().toDouble();
      lon1 = d->lineEdit_zoomLonEnd->text().toDouble();
      lat0 = d->lineEdit_zoomLatStart->text().toDouble();
      lat1 = d->lineEdit_zoomLatEnd->text().toDouble();
      d->accept();
    });
    action("Zoom to Area")->trigger();
    EXPECT_LT(lon0, 110.0);
    EXPECT_GT(lon1, 110.0);
    EXPECT_LT(lat0, 30.0);
    EXPECT_GT(lat1, 30.0);
    EXPECT_TRUE(status().isEmpty()) << status().toStdString();
    EXPECT_TRUE(view->rect().contains(tvtest::map_point(110, 30)));
  }
}

// A globe panned off the canvas centre leaves "Zoom to Area" nothing to
// read: it offers the area last zoomed to, and OK on that area, or on the
// same area typed again, brings it back to the canvas.
TEST_F(ViewCommands, ZoomToAreaBringsBackTheAreaOfferedAfterThePlaceWentOffTheMap) {
  open_window();
  GLWidget* view = window->view();
  choose(PROJ_ORTHOGRAPHIC, "110", "30", 100);
  auto zoom_to = [&](const char* lon0, const char* lon1, const char* lat0, const char* lat1) {
    QString offered;
    tvtest::when_modal<zoomToAreaDialog>([&](zoomToAreaDialog* d) {
      offered = d->lineEdit_zoomLonStart->text() + " " + d->lineEdit_zoomLonEnd->text() + " " +
                d->lineEdit_zoomLatStart->text() + " " + d->lineEdit_zoomLatEnd->text();
      if (lon0) {
        d->lineEdit_zoomLonStart->setText(lon0);
        d->lineEdit_zoomLonEnd->setText(lon1);
        d->lineEdit_zoomLatStart->setText(lat0);
        d->lineEdit_zoomLatEnd->setText(lat1);
      }
      d->accept();
    });
    action("Zoom to Area")->trigger();
    pump(50);
    return offered;
  };
  const QPoint middle(view->width() / 2, view->height() / 2);
  for (const bool retyped : {false, true}) {
    SCOPED_TRACE(retyped ? "typed again" : "as offered");
    zoom_to("100", "120", "20", "40");
    ASSERT_LE((tvtest::map_point(110, 30) - middle).manhattanLength(), 3);
    // Dragged to the right until the globe has left the canvas centre.
    for (int drag = 0; drag < 6; ++drag) {
      tvtest::send_mouse(view, QEvent::MouseButtonPress, {20, middle.y()}, Qt::LeftButton);
      tvtest::send_mouse(view, QEvent::MouseMove, {view->width() - 20, middle.y()}, Qt::NoButton,
                         Qt::LeftButton);
      tvtest::send_mouse(view, QEvent::MouseButtonRelease, {view->width() - 20, middle.y()}, Qt::LeftButton);
    }
    pump(50);
    ASSERT_FALSE(view->rect().contains(tvtest::map_point(110, 30)));
    const QString offered = retyped ? zoom_to("100", "120", "20", "40") : zoom_to(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(offered, "100 120 20 40");
    EXPECT_LE((tvtest::map_point(110, 30) - middle).manhattanLength(), 3)
        << "the area is at " << tvtest::map_point(110, 30).x() << ", " << tvtest::map_point(110, 30).y();
  }
}

// A cylindrical map zoomed out past the whole of it, or panned past an end
// of it, shows its longitudes west to east within its one turn: "Zoom to Area"
// offers them so, the longitude at the canvas centre among them, and OK on
// the area offered keeps that place in view.
TEST_F(ViewCommands, ZoomToAreaOffersTheMapsOwnTurnOfLongitudes) {
  open_window();
  GLWidget* view = window->view();
  const struct {
    const char* name;
    int type;
    float zoom;      // of the home view, about the canvas centre
    float west_end;  // where the map's western end (70 W) is put, in widths of the canvas; 0 leaves it
  } cases[] = {{"Mercator zoomed out", PROJ_MERCATOR, 0.4f, 0.0f},
               {"Mercator panned past its western end", PROJ_MERCATOR, 1.0f, 0.25f},
               {"equidistant zoomed out", PROJ_EQUIDISTANT, 0.4f, 0.0f},
               {"equal area panned past its western end", PROJ_EQUAL_AREA, 1.0f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.type, "110", "30", 100);
    const float cx = view->width() / 2.0f, cy = view->height() / 2.0f;
    viewer.offsetX = cx - (cx - viewer.offsetX) * c.zoom;
    viewer.offsetY = cy - (cy - viewer.offsetY) * c.zoom;
    viewer.scale *= c.zoom;
    if (c.west_end > 0) viewer.offsetX += c.west_end * view->width() - tvtest::map_point(-70, 30).x();
    pump(50);
    // The longitude at the canvas centre.
    float tx, ty, ix, iy, lon = 0, lat = 0;
    mgral::convertCoordDev2Toolkit(view->width() / 2, view->height() / 2, &tx, &ty);
    convert_coordinate_gl2im(tx, ty, &ix, &iy, viewer.offsetX, viewer.offsetY, viewer.scale);
    ASSERT_EQ(project_image2world(hMP, &lon, &lat, 1, ix, iy), 0);
    double lon0 = 0, lon1 = 0;
    tvtest::when_modal<zoomToAreaDialog>([&](zoomToAreaDialog* d) {
      lon0 = d->lineEdit_zoomLonStart->text().toDouble();
      lon1 = d->lineEdit_zoomLonEnd->text().toDouble();
      d->accept();
    });
    action("Zoom to Area")->trigger();
    EXPECT_GE(lon0, -70.0 - 1e-3);
    EXPECT_LE(lon1, 290.0 + 1e-3);
    const double centre = lon < -70.0f ? lon + 360.0 : lon;
    EXPECT_LT(lon0, centre);
    EXPECT_GT(lon1, centre);
    EXPECT_TRUE(view->rect().contains(tvtest::map_point(lon, 30))) << lon0 << " to " << lon1;
    // The area taken covers the canvas from west to east.
    const int west = tvtest::map_point(lon0, 30).x(), east = tvtest::map_point(lon1, 30).x();
    EXPECT_LE(west, 1);
    EXPECT_GE(east, view->width() - 1);
  }
}

}  // namespace
