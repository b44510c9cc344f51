#pragma once
// A fixture for tests of the real main window on an X display (run under
// xvfb-run): the run directory (base map, palettes, font) as working
// directory, and the window opened as the program opens it, its first frame
// painted. Each test starts as the program does, with an empty home (no
// settings file) and the projection still to be chosen by the window
// (tests/support/fresh_state.h).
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
    ASSERT_EQ(chdir(rundir("").c_str()), 0);
    settings = std::string(std::getenv("HOME")) + "/tvconfig.ini";
  }
  void TearDown() override { window.reset(); }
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

  std::string settings;  // the settings file the window reads and writes
  std::unique_ptr<MainWindow> window;
};

// The window with its charts' journals in the test's home.
class ChartWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ::setenv("XDG_STATE_HOME", (std::string(std::getenv("HOME")) + "/state").c_str(), 1);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ::unsetenv("XDG_STATE_HOME");
  }
};

}  // namespace tvtest
