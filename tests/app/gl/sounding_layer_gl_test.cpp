// Sounding files opened in the real main window (run under xvfb-run): their
// stations are marked on the map in orange with their numbers. The part of
// the default (world) view around Norman, Oklahoma, is compared with the
// control image sounding_layer/norman.png at the harness's stated tolerance
// (a channel off by more than 48 makes a pixel differ, 0.5 % may). An L-band
// file opens through the fallback chain as a sounding layer too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "tests/app/gl/gui_application.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

class SoundingLayerGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_gui_application(); }
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
    std::remove((std::string(std::getenv("HOME")) + "/tvconfig.ini").c_str());
    window = tvtest::show_main_window();
    ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
  }
  void TearDown() override {
    window.reset();
    EXPECT_EQ(chdir(cwd), 0);
  }
  QImage frame() { return window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
  static QPoint pixel_of(float lon, float lat) {
    float ix = 0, iy = 0;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    return QPoint(int(std::lround(ix * viewer.scale + viewer.offsetX)),
                  int(std::lround(iy * viewer.scale + viewer.offsetY)));
  }
  // Orange pixels (the station marks' 0xff8040) within r pixels of p.
  static int orange_near(const QImage& img, QPoint p, int r) {
    int n = 0;
    for (int y = p.y() - r; y <= p.y() + r; ++y)
      for (int x = p.x() - r; x <= p.x() + r; ++x) {
        if (!img.rect().contains(x, y)) continue;
        const QRgb c = img.pixel(x, y);
        n += qRed(c) > 200 && std::abs(qGreen(c) - 0x80) < 50 && qBlue(c) < 120;
      }
    return n;
  }

  char cwd[4096];
  std::unique_ptr<MainWindow> window;
};

TEST_F(SoundingLayerGL, StationsOfSoundingFilesAreMarkedOnTheMap) {
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond5/oun_2011052212.txt").c_str()));
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond5/two_stations.txt").c_str()));
  ASSERT_EQ(gl_man.layers.size(), 2u);
  for (const tag_graphics_layer& e : gl_man.layers) {
    EXPECT_EQ(e.kind, 5);
    EXPECT_NE(dynamic_cast<mGraphicLayerTlogp*>(e.layer), nullptr);
  }
  pump(200);
  const QImage img = frame();
  const QPoint norman = pixel_of(-97.44f, 35.18f), beijing = pixel_of(116.47f, 39.80f);
  ASSERT_TRUE(img.rect().contains(norman));
  ASSERT_TRUE(img.rect().contains(beijing));
  EXPECT_GT(orange_near(img, norman, 3), 3) << "the dot of 72357";
  EXPECT_GT(orange_near(img, beijing, 3), 3) << "the dot of 54511";
  EXPECT_GT(orange_near(img, norman + QPoint(12, 12), 12), 10) << "its number below it";
  EXPECT_EQ(orange_near(img, norman + QPoint(0, -30), 10), 0) << "and nothing above";
  const QRect around = QRect(norman, norman).adjusted(-60, -30, 80, 40).intersected(img.rect());
  EXPECT_TRUE(tvtest::MatchesControl(img.copy(around), "sounding_layer/norman"));
  for (int i = 1; i >= 0; --i) gl_man.remove_layer(i, false);
}

TEST_F(SoundingLayerGL, LbandFileOpensAsASoundingLayer) {
  tvtest::TempDir dir;
  const std::string path = dir.file("lband.dat");
  ASSERT_TRUE(tvtest::write_file(path, tvtest::read_file(tvtest::fixture("lband/second_one_station.txt"))));
  tvtest::StderrCapture err;
  ASSERT_TRUE(window->fileOpen(path.c_str()));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, 5);
  pump(200);
  EXPECT_GT(orange_near(frame(), pixel_of(116.47f, 39.80f), 4), 3);
  gl_man.remove_layer(0, false);
}

}  // namespace
