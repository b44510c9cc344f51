#pragma once
// A fixture for tests of the real main window on an X display (run under
// xvfb-run): the run directory (base map, palettes, font) as working
// directory, and the window opened as the program opens it, its first frame
// painted. Each test starts as the program does, with an empty home (no
// settings file) and the projection still to be chosen by the window
// (tests/support/fresh_state.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/projection_dialog.h"
#include "render/map_projection.h"
#include "tests/app/gl/gui_application.h"
#include "tests/app/when_modal.h"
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
  // The window's action of that text; a failure of the test when it has
  // none.
  QAction* action(const char* text) {
    for (QAction* a : window->findChildren<QAction*>())
      if (a->text() == text) return a;
    ADD_FAILURE() << "no action " << text;
    return nullptr;
  }
  // The view as it is drawn once the events of `settle_ms` are handled.
  QImage frame(int settle_ms = 50) {
    window->view()->update();
    pump(settle_ms);
    return window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
  // Projection and Map: a projection about a centre, then Default View.
  void choose(int type, const char* lon, const char* lat, int settle_ms = 50) {
    when_modal<mapProjectionDialog>([&](mapProjectionDialog* d) {
      d->comboBox_projectionType->setCurrentIndex(type - 1);
      d->lineEdit_projectionLongitude->setText(lon);
      d->lineEdit_projectionLatitude->setText(lat);
      d->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    QAction* projection = action("Projection and Map");
    ASSERT_NE(projection, nullptr);
    projection->trigger();
    window->viewHome();
    pump(settle_ms);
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
