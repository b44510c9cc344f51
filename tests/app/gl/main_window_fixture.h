#pragma once
// A fixture for tests of the real main window on an X display (run under
// xvfb-run): the run directory (base map, palettes, font) as working
// directory, no settings file, the projection as at program start (so the
// window chooses its region's, whatever tests ran before), and the window
// opened as the program opens it, its first frame painted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "render/map_projection.h"
#include "tests/app/gl/gui_application.h"
#include "tests/support/test_env.h"

namespace tvtest {

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_gui_application(); }
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(rundir("").c_str()), 0);
    settings = std::string(std::getenv("HOME")) + "/tvconfig.ini";
    std::remove(settings.c_str());
    saved_projection = proj_param;
    proj_param = {0, 110.0f, 30.0f, 120};
  }
  void TearDown() override {
    window.reset();
    proj_param = saved_projection;
    std::remove(settings.c_str());
    EXPECT_EQ(chdir(cwd), 0);
  }
  void open_window() {
    window = std::make_unique<MainWindow>();
    window->setGeometry(main_window_geometry(QGuiApplication::primaryScreen()->geometry()));
    window->show();
    QElapsedTimer t;
    t.start();
    // Generous: sanitizer builds share the machine with many other tests.
    while (!window->view()->isValid() && t.elapsed() < 30000) pump(20);
    ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
    pump(200);
  }

  char cwd[4096];
  std::string settings;
  std::unique_ptr<MainWindow> window;
  tavrixproj_param saved_projection{};
};

}  // namespace tvtest
