// A synoptic chart opened as a user opens it, in the real main window on an
// X display (run under xvfb-run): it becomes the drawing chart and is drawn
// over the base map with its lines, fronts, symbols, winds and texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/app_globals.h"
#include "app/app_main.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "tests/app/gl/gui_application.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

class ChartWindowGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_gui_application(); }
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
    std::remove((std::string(std::getenv("HOME")) + "/tvconfig.ini").c_str());
    ::setenv("XDG_STATE_HOME", (std::string(std::getenv("HOME")) + "/state").c_str(), 1);
  }
  void TearDown() override {
    window.reset();
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(chdir(cwd), 0);
  }

  char cwd[4096];
  std::unique_ptr<MainWindow> window;
};

TEST_F(ChartWindowGL, ChartFileIsDrawnOverTheMap) {
  window = std::make_unique<MainWindow>();
  window->setGeometry(main_window_geometry(QGuiApplication::primaryScreen()->geometry()));
  window->show();
  QElapsedTimer t;
  t.start();
  while (!window->view()->isValid() && t.elapsed() < 30000) tvtest::pump(20);
  ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
  tvtest::pump(200);

  ASSERT_TRUE(window->fileOpen(tvtest::fixture("chart_layer/window_chart.txt").c_str()));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, 14);
  EXPECT_EQ(gl_man.drawing_index, 0);
  auto* chart = dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->getChildren().size(), 20u);
  EXPECT_EQ(chart->name(), "window_chart");

  // East Asia, where the chart lies.
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));
  tvtest::pump(300);
  const QImage img = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(tvtest::MatchesControl(img, "chart_layer/window"));
}

}  // namespace
