// The application shell on the real main window under Xvfb, as a forecaster
// meets it: what the status bar says after a time step moved a layer to a
// file that changed the map, when the program was started outside its run
// directory, and when the data-source menus have no file to be built from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QStatusBar>
#include <cstring>
#include <string>

#include "app/app_globals.h"
#include "app/main_window.h"
#include "layers/graphics_layer_manager.h"
#include "render/map_projection.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

class ShellTour : public tvtest::MainWindowTest {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    init_global_vars();
  }
  QString status() { return window->statusBar()->currentMessage(); }
  // The fixture image at tree/<name>.
  std::string image(const char* fixture, const char* name) {
    const std::string path = tree.file(name);
    EXPECT_TRUE(tvtest::write_file(path, tvtest::read_file(tvtest::fixture(fixture))));
    return path;
  }
  void step(const char* command) {
    tvtest::StderrCapture quiet;
    action(command)->trigger();
    pump(50);
  }

  tvtest::TempDir tree;
};

// Satellite images in time order, the first polar stereographic and the
// next in Mercator: each step switches the map to the image's projection
// and the status bar tells the projection of the image now shown, not the
// one the open switched to.
TEST_F(ShellTour, AStepToAnImageInAnotherProjectionSaysWhichTheMapIsIn) {
  const std::string polar = image("awx/layer_polar_image.awx", "24011508.awx");
  const std::string mercator = image("awx/coast_mercator.awx", "24011514.awx");
  open_window();
  {
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(window->fileOpen(polar.c_str()));
  }
  ASSERT_EQ(proj_param.ProjectionType, PROJ_POLAR_NORTH);
  EXPECT_TRUE(status().contains("polar stereographic north")) << status().toStdString();
  gl_man.layers.back().selected = true;

  step("Next Time Instance");
  EXPECT_EQ(gl_man.get_layer_filename(0), mercator);
  EXPECT_EQ(proj_param.ProjectionType, PROJ_MERCATOR);
  EXPECT_TRUE(status().contains("Mercator")) << status().toStdString();
  EXPECT_FALSE(status().contains("polar")) << status().toStdString();

  step("Previous Time Instance");
  EXPECT_EQ(gl_man.get_layer_filename(0), polar);
  EXPECT_EQ(proj_param.ProjectionType, PROJ_POLAR_NORTH);
  EXPECT_TRUE(status().contains("polar stereographic north")) << status().toStdString();
  EXPECT_FALSE(status().contains("Mercator")) << status().toStdString();
}

// Started from another directory (a launcher that does not set it), the
// window has no base map, palettes or font to draw with: it says so, and
// where to start it, not only on standard error.
TEST_F(ShellTour, StartedOutsideItsRunDirectoryTheWindowSaysWhatIsMissing) {
  tvtest::TempDir elsewhere;
  ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
  {
    tvtest::StderrCapture quiet;
    open_window();
  }
  const QString said = status();
  window.reset();
  ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
  EXPECT_TRUE(said.contains(QString::fromStdString(elsewhere.path()))) << said.toStdString();
  EXPECT_TRUE(said.contains("I-00.dll") && said.contains("more")) << said.toStdString();
  EXPECT_TRUE(said.startsWith("Start tvue in the run directory")) << said.toStdString();

  open_window();
  EXPECT_EQ(status(), QString()) << "nothing is missing in the run directory";
}

// "Show Data Menu" without a menu file in the start directory: the mark is
// set as the menus are asked for, and the status bar says why none came.
TEST_F(ShellTour, DataMenusWithoutTheirFileSayWhy) {
  tvtest::TempDir start;
  open_window();
  std::strcpy(appWorkingDir, start.path().c_str());
  QAction* toggle = action("Show Data Menu");
  {
    tvtest::StderrCapture err;
    toggle->trigger();
    EXPECT_EQ(err.text(), "Fail to open file tavrixDataMenu.txt.\n");
  }
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_TRUE(status().contains(QString::fromStdString(start.file("tavrixDataMenu.txt"))))
      << status().toStdString();
  EXPECT_TRUE(status().contains("No such file or directory")) << status().toStdString();
  toggle->trigger();
  EXPECT_EQ(status(), QString()) << "turned off, the reason goes";
}

}  // namespace
