// The main window's page view on a real X display (run under xvfb-run): the
// map clipped to the canvas, the canvas outline, and the page titled after
// a grid layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <QComboBox>

#include "app/app_main.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/projection_dialog.h"
#include "app/app_globals.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/layout_manager.h"
#include "render/mgraphic_map.h"
#include "tests/app/gl/gui_application.h"
#include "tests/app/when_modal.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

bool white(QRgb c) {
  return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}
bool dark(QRgb c) {
  return qRed(c) < 96 && qGreen(c) < 96 && qBlue(c) < 96;
}

class PageViewGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_gui_application(); }
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
    settings = std::string(std::getenv("HOME")) + "/tvconfig.ini";
    std::remove(settings.c_str());
    gMainWindowLayoutMan = layoutManager();
    gMainWindowLayoutMan.LayoutView = 1;
  }
  void TearDown() override {
    window.reset();
    std::remove(settings.c_str());
    gMainWindowLayoutMan = layoutManager();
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
  QImage frame() {
    window->view()->update();
    pump(100);
    return window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
  // Dark pixels of the image inside r.
  static int dark_in(const QImage& img, const layoutManager::rect& r) {
    int n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, img.height()); ++y)
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, img.width()); ++x) n += dark(img.pixel(x, y));
    return n;
  }

  char cwd[4096];
  std::string settings;
  std::unique_ptr<MainWindow> window;
};

TEST_F(PageViewGL, MapIsClippedToTheOutlinedCanvas) {
  open_window();
  const layoutManager::rect c = gMainWindowLayoutMan.GetCanvasRect();
  ASSERT_GT(c.w, 100);
  ASSERT_GT(c.h, 100);
  const QImage img = frame();

  // The shaded map fills the canvas and nothing beyond it: the page margin
  // between the canvas and the legend strip stays white.
  long coloured = 0, total = 0;
  for (int y = c.y + 4; y < c.y + c.h - 4; y += 8)
    for (int x = c.x + 4; x < c.x + c.w - 4; x += 8, ++total) coloured += !white(img.pixel(x, y));
  EXPECT_GT(coloured, total / 2) << "the base map inside the canvas";
  const layoutManager::rect l = gMainWindowLayoutMan.GetLegendRect();
  for (int y = c.y + 10; y < c.y + c.h - 10; y += 16) {
    EXPECT_TRUE(white(img.pixel(c.x / 2, y))) << "left margin, y " << y;
    EXPECT_TRUE(white(img.pixel((c.x + c.w + l.x) / 2, y))) << "right margin, y " << y;
  }

  // The outline: along every edge, within a pixel of the rectangle, a line
  // clearly darker than the page outside and the map inside (the line is
  // smoothed, so it is grey where it straddles two pixels).
  auto level = [&](int x, int y) {
    return qRed(img.pixel(x, y)) + qGreen(img.pixel(x, y)) + qBlue(img.pixel(x, y));
  };
  int on_edges = 0, samples = 0;
  for (int k = 1; k < 10; ++k, samples += 4) {
    const int x = c.x + k * c.w / 10, y = c.y + k * c.h / 10;
    // (dx, dy) points into the canvas.
    auto outlined = [&](int px, int py, int dx, int dy) {
      // Outside, the white page (its edge numbers may stand just there).
      const int in = level(px + 4 * dx, py + 4 * dy), out = 3 * 255;
      for (int d = -1; d <= 1; ++d)
        if (10 * level(px + d * dx, py + d * dy) < 7 * std::min(in, out)) return 1;
      return 0;
    };
    on_edges += outlined(x, c.y, 0, 1) + outlined(x, c.y + c.h, 0, -1) + outlined(c.x, y, 1, 0) +
                outlined(c.x + c.w, y, -1, 0);
  }
  EXPECT_GE(on_edges, samples - 2) << "the canvas outline";
}

TEST_F(PageViewGL, TitleIsTheLayersNameAndNamesNoLayerOtherwise) {
  open_window();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("app/ramp_grid.txt").c_str()));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  const layoutManager::rect t = gMainWindowLayoutMan.GetTitleRect();
  ASSERT_GT(t.h, 20);

  gMainWindowLayoutMan.SetTitleGraphicsLayerIndex(0, 0);
  char buf[layoutManager::kTextSize];
  EXPECT_STREQ(gMainWindowLayoutMan.GetPrimaryTitle(buf), gl_man.layers[0].layer->name().c_str());
  const int titled = dark_in(frame(), t);
  EXPECT_GT(titled, 30) << "the layer's name above the canvas";

  // An index past the list draws no title.
  gMainWindowLayoutMan.TitleLayerIndex = 5 << 16;
  EXPECT_EQ(dark_in(frame(), t), 0);

  // Back in browse view the map fills the window and no title is drawn.
  gMainWindowLayoutMan.SetTitleGraphicsLayerIndex(0, 0);
  gMainWindowLayoutMan.LayoutView = 0;
  const QImage browse = frame();
  EXPECT_FALSE(white(browse.pixel(t.x + t.w / 2, t.y + t.h / 2)));
}

// A country shown alone clips the layers to its outline; on the page they
// stay inside the canvas as well, when the outline reaches past it.
TEST_F(PageViewGL, LayersClippedToTheCountryStayInsideTheCanvas) {
  open_window();
  tvtest::when_modal<mapProjectionDialog>([](mapProjectionDialog* d) {
    d->comboBox_countryRegion->setCurrentIndex(d->comboBox_countryRegion->findText("China"));
    d->accept();
  });
  for (QAction* a : window->findChildren<QAction*>())
    if (a->text() == "Projection and Map") a->trigger();
  pump(50);
  window->viewHome();
  // Isolines along every second meridian from 70 E to 140 E.
  tvtest::TempDir dir;
  const std::string grid = dir.file("meridians.txt");
  {
    std::ofstream f(grid);
    f << "diamond 4 meridians\n2024 1 15 8 0 500 1 1 70 140 10 60 71 51 2 70 140 1 0\n";
    for (int j = 0; j < 51; ++j)
      for (int i = 0; i < 71; ++i) f << 70 + i << (i == 70 ? "\n" : " ");
  }
  ASSERT_TRUE(window->fileOpen(grid.c_str()));
  map_graph->param.DrawInProvince = true;
  // Twice as near about the canvas' middle: the country reaches past the
  // canvas on every side.
  const layoutManager::rect c = gMainWindowLayoutMan.GetCanvasRect();
  const float cx = c.x + c.w / 2.0f, cy = c.y + c.h / 2.0f;
  viewer.offsetX = cx - (cx - viewer.offsetX) * 2;
  viewer.offsetY = cy - (cy - viewer.offsetY) * 2;
  viewer.scale *= 2;
  const QImage img = frame();
  map_graph->param.DrawInProvince = false;
  long inside = 0;
  for (int y = c.y + 4; y < c.y + c.h - 4; y += 2) inside += !white(img.pixel(int(cx), y));
  EXPECT_GT(inside, 0) << "the map inside the canvas";
  // The title strip above the canvas, and the margin between the canvas
  // and the legend strip, stay white.
  const layoutManager::rect t = gMainWindowLayoutMan.GetTitleRect(), l = gMainWindowLayoutMan.GetLegendRect();
  int marked = 0;
  for (int y = std::max(t.y, 0); y < t.y + t.h; ++y)
    for (int x = t.x; x < t.x + t.w; ++x) marked += !white(img.pixel(x, y));
  EXPECT_EQ(marked, 0) << "drawn over the title strip";
  marked = 0;
  for (int y = c.y + 10; y < c.y + c.h - 10; ++y)
    for (int x = c.x + c.w + 4; x < l.x - 2; ++x) marked += !white(img.pixel(x, y));
  EXPECT_EQ(marked, 0) << "drawn over the right margin";
}

}  // namespace
