// One file of each image kind, a stamp chart and a shapefile opened in the
// main window on a real X display (run under xvfb-run), each compared with a
// control image of the view (tolerance of the GL harness: a channel may be
// off by 48, 0.5 % of the pixels may differ). The AWX, GPF and type-13
// images switch the view to their own projection; the radar mosaic leaves
// the map visible through its cells without data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "app/app_globals.h"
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

struct Case {
  const char* name;     // control image and test name
  const char* fixture;  // under tests/fixtures
  int kind;
  int projection;            // the view's projection type afterwards
  const char* as = nullptr;  // opened as a copy of this name (for the extension)
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.fixture;
}

class ImageWindowGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_gui_application(); }
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
    settings = std::string(std::getenv("HOME")) + "/tvconfig.ini";
    std::remove(settings.c_str());
    saved = proj_param;
    proj_param.ProjectionType = 0;  // the region's own projection, as on a first start
  }
  void TearDown() override {
    window.reset();
    std::remove(settings.c_str());
    proj_param = saved;
    EXPECT_EQ(chdir(cwd), 0);
  }
  // The window at its full size with the view fitted to that size, so that
  // every run draws the same frame however late the window got its size.
  void open_window() {
    window = std::make_unique<MainWindow>();
    const QRect want = main_window_geometry(QGuiApplication::primaryScreen()->geometry());
    window->setGeometry(want);
    window->show();
    QElapsedTimer t;
    t.start();
    while ((!window->view()->isValid() || window->geometry().size() != want.size()) && t.elapsed() < 30000)
      pump(20);
    ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
    ASSERT_EQ(window->geometry().size(), want.size());
    pump(200);
    window->view()->makeCurrent();
    window->view()->restoreHomeView();
    pump(100);
  }
  QImage frame() { return window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
  QPoint pixel_of(float lon, float lat) {
    float ix = 0, iy = 0;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    return QPoint(int(std::lround(ix * viewer.scale + viewer.offsetX)),
                  int(std::lround(iy * viewer.scale + viewer.offsetY)));
  }

  char cwd[4096];
  std::string settings;
  tavrixproj_param saved{};
  std::unique_ptr<MainWindow> window;
};

class ImageLayersGL : public ImageWindowGL, public ::testing::WithParamInterface<Case> {};

TEST_P(ImageLayersGL, OpensAndDrawsOverTheMap) {
  const Case& c = GetParam();
  open_window();
  const int before = proj_param.ProjectionType;
  std::string path = tvtest::fixture(c.fixture);
  tvtest::TempDir dir;
  if (c.as) {
    ASSERT_TRUE(tvtest::write_file(dir.file(c.as), tvtest::read_file(path)));
    path = dir.file(c.as);
  }
  {
    tvtest::StderrCapture quiet;  // the readers' and the projection's notes
    ASSERT_TRUE(window->fileOpen(path.c_str())) << c.fixture;
  }
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, c.kind);
  EXPECT_EQ(proj_param.ProjectionType, c.projection) << "from " << before;
  pump(300);
  const QImage img = frame();
  EXPECT_TRUE(tvtest::MatchesControl(img, std::string("image_layers/") + c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageLayersGL,
    ::testing::Values(Case{"diamond13", "diamond13/layer_image.dat", 13, PROJ_LAMBERT},
                      Case{"awx_polar", "awx/layer_polar_image.awx", 101, PROJ_POLAR_NORTH},
                      Case{"gpf_lambert", "gpf/layer_lambert.gpf", 102, PROJ_LAMBERT},
                      Case{"hdf5", "hdf5/full_disk.h5", 103, PROJ_MERCATOR, "full_disk.hdf"},
                      Case{"hdf4", "hdf4/layer_swath.hdf", 104, PROJ_MERCATOR},
                      Case{"radar", "radar/layer_mosaic.bin", 100, PROJ_MERCATOR},
                      Case{"shapes", "shapes/polygons.shp", 111, PROJ_MERCATOR},
                      Case{"stamp", "diamond118/three_members.txt", 118, PROJ_MERCATOR}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The mosaic's cells without data show the map beneath; its echo covers it.
TEST_F(ImageWindowGL, RadarCellsWithoutDataShowTheMap) {
  open_window();
  const QImage before = frame();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("radar/layer_mosaic.bin").c_str()));
  pump(300);
  const QImage after = frame();
  // The corner cell 11E 44N lies beyond the echo; 25E 32.5N is its centre.
  const QPoint corner = pixel_of(10.5f, 44.5f), centre = pixel_of(25.0f, 32.5f);
  ASSERT_TRUE(after.rect().contains(corner) && after.rect().contains(centre));
  EXPECT_EQ(after.pixel(corner), before.pixel(corner));
  EXPECT_NE(after.pixel(centre), before.pixel(centre));
}

}  // namespace
