// A real model run opened in the main window on an X display (run under
// xvfb-run): the GFS forecast of python-grib-doc becomes a model layer, its
// 500 hPa height is contoured over the map (control image), and a cross
// section drawn on the map shows its line; a wind grid of the same run
// opened as a type-11 file shows streamlines and barbs (control images).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/app_globals.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "data/diamond_grid.h"
#include "data/grib2_reader.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/mgraphic_layer_cross_section.h"
#include "layers/mgraphic_layer_stream.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "tests/app/gl/gui_application.h"
#include "tests/app/gl/shade_options.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";

class ModelWindowGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_gui_application(); }
  void SetUp() override {
    if (tvtest::read_file(kGfs).empty()) GTEST_SKIP() << "python-grib-doc is not installed: " << kGfs;
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
    settings = std::string(std::getenv("HOME")) + "/tvconfig.ini";
    std::remove(settings.c_str());
    window = std::make_unique<MainWindow>();
    window->setGeometry(main_window_geometry(QGuiApplication::primaryScreen()->geometry()));
    window->show();
    QElapsedTimer t;
    t.start();
    while (!window->view()->isValid() && t.elapsed() < 30000) pump(20);
    ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
    pump(200);
  }
  void TearDown() override {
    window.reset();
    if (cwd[0]) {
      EXPECT_EQ(chdir(cwd), 0);
    }
  }
  QImage frame() {
    window->view()->update();
    pump(200);
    return window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
  QPoint pixel_of(float lon, float lat) {
    float ix, iy;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    return QPoint(int(std::lround(ix * viewer.scale + viewer.offsetX)),
                  int(std::lround(iy * viewer.scale + viewer.offsetY)));
  }

  // The 500 hPa height of the run as a sub-layer of its own, the first
  // sub-layer hidden.
  void show_h500(mGraphicLayerUniversalModel* model) {
    const tagUniversalModelElement* hgt = model->model.FindModelElement(1, 100);
    ASSERT_NE(hgt, nullptr);
    int k500 = -1;
    for (std::size_t k = 0; k < hgt->times[0].levels.size(); ++k)
      if (hgt->times[0].levels[k] == 500) k500 = static_cast<int>(k);
    ASSERT_GE(k500, 0);
    window->view()->makeCurrent();
    ASSERT_TRUE(model->CreateGraphicsLayer(model->model.MakeCommonIndex(1, 100, 0, k500), _upperair_oa_param,
                                           unset_isoline_param()));
    window->view()->doneCurrent();
    gl_man.hide_layer(0, 0);
    ASSERT_EQ(model->sublayers.layers.size(), 2u);
  }

  char cwd[4096] = {};
  std::string settings;
  std::unique_ptr<MainWindow> window;
};

TEST_F(ModelWindowGL, GfsForecastShowsItsFiveHundredHectopascalHeight) {
  ASSERT_TRUE(window->fileOpen(kGfs));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, 107);
  auto* model = dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.layers[0].layer);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(window->layerManager()->refreshes(), 1);
  ASSERT_EQ(model->sublayers.layers.size(), 1u) << "the first element";

  // The forecaster picks the 500 hPa height; the first sub-layer is hidden.
  ASSERT_NO_FATAL_FAILURE(show_h500(model));
  EXPECT_EQ(model->sublayers.layers[1].layer->name(), "2011011012_120NCEP_500hPaHGT");

  // Contours and labels over the map: at most 1 % of the pixels may differ
  // by more than 48 in a channel.
  const QImage img = frame();
  EXPECT_TRUE(
      tvtest::MatchesControl(img, "model_layers/gfs_h500_window", 48, img.width() * img.height() / 100));

  // A cross section of the run drawn on the map: only its red line shows.
  UniversalModel isobaric = model->model;
  isobaric.RemoveSurfaceElements();
  auto* section = new mGraphicLayerCrossSection("", isobaric, new mGraphicLinesegment(170, 90, 25, 125, 45));
  gl_man.add_graphic_layer(18, section);
  EXPECT_EQ(gl_man.get_drawing_graphics(), section);
  const QImage with_line = frame();
  const QPoint mid = pixel_of(107.5f, 35.0f);
  int red = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const QRgb c = with_line.pixel(mid + QPoint(dx, dy));
      red += qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
    }
  EXPECT_GT(red, 0) << "the section line crosses the map at its middle";
}

// The forecaster shades the 500 hPa height of the global run (0 to 357.5
// degrees) through its contour options: the bands go on across the last
// 2.5 degrees before the Greenwich meridian. There the map itself showed
// through, a stripe from pole to pole, before.
TEST_F(ModelWindowGL, GfsForecastShadedHasNoGapAtTheGreenwichMeridian) {
  ASSERT_TRUE(window->fileOpen(kGfs));
  auto* model = dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.layers[0].layer);
  ASSERT_NE(model, nullptr);
  ASSERT_NO_FATAL_FAILURE(show_h500(model));
  tvtest::shade_through_contour_options(model->sublayers.layers[1].layer, window.get());
  const QImage img = frame();
  // At 1.25 W, halfway between the grid's last column and its first, the
  // colour of the band 2.5 degrees to the east or to the west, at every
  // latitude between the parallels of the net.
  int samples = 0, banded = 0;
  for (float lat = -54.5f; lat <= 54.5f; lat += 1.0f) {
    if (std::fmod(std::fabs(lat) + 0.5f, 10.0f) < 1.0f) continue;
    const QRgb seam = img.pixel(pixel_of(-1.25f, lat));
    const QRgb west = img.pixel(pixel_of(-3.75f, lat)), east = img.pixel(pixel_of(1.25f, lat));
    ++samples;
    banded += seam == west || seam == east;
  }
  EXPECT_GE(banded, samples * 8 / 10) << banded << " of " << samples << " points on the seam shaded";
  EXPECT_TRUE(
      tvtest::MatchesControl(img, "model_layers/gfs_h500_shaded_window", 48, img.width() * img.height() / 100));
}

// A type-11 wind grid (500 hPa wind of the same run over Europe, written
// by the type-11 writer) opened in the window: streamlines with their arrow
// heads, then barbs at every third point (control images).
TEST_F(ModelWindowGL, WindGridFileShowsStreamlinesAndBarbs) {
  UniversalModel m;
  {
    tvtest::StderrCapture quiet;
    ASSERT_EQ(read_grib2(kGfs, m, true), 0);
  }
  mGraphicLayerUniversalModel source(kGfs, m);
  const tagUniversalModelElement* u_el = source.model.FindModelElement(5, 100);
  ASSERT_NE(u_el, nullptr);
  int k500 = -1;
  for (std::size_t k = 0; k < u_el->times[0].levels.size(); ++k)
    if (u_el->times[0].levels[k] == 500) k500 = static_cast<int>(k);
  tavrix_data4* u = source.model.FindGridField(5, 100, 0, k500);
  tavrix_data4* v = source.model.FindGridField(6, 100, 0, k500);
  ASSERT_TRUE(source.fetch_grid_data(u) && source.fetch_grid_data(v));
  // 0E to 70E, 20N to 70N of the 2.5 degree grid (rows run southward).
  tavrix_data11 wind;
  std::snprintf(wind.desc, sizeof wind.desc, "GFS_500hPa_wind");
  wind.level = 500;
  wind.nx = 29, wind.ny = 21, wind.dlon = 2.5, wind.dlat = 2.5;
  wind.lon1 = 0, wind.lon2 = 70, wind.lat1 = 20, wind.lat2 = 70;
  auto* a = static_cast<double*>(std::malloc(sizeof(double) * 29 * 21));
  auto* b = static_cast<double*>(std::malloc(sizeof(double) * 29 * 21));
  for (int j = 0; j < 21; ++j)
    for (int i = 0; i < 29; ++i) {
      const int row = static_cast<int>(std::lround((u->lat1 - (20 + 2.5 * j)) / -u->dlat));
      const int col = static_cast<int>(std::lround((2.5 * i - u->lon1) / u->dlon));
      a[j * 29 + i] = u->grid->array[row * u->nx + col];
      b[j * 29 + i] = v->grid->array[row * v->nx + col];
    }
  wind.set_gridPtrU(a);
  wind.set_gridPtrV(b);
  tvtest::TempDir dir;
  const std::string path = dir.file("wind500.txt");
  ASSERT_EQ(write_datatype11(path.c_str(), wind), 0);

  window->view()->makeCurrent();
  ASSERT_TRUE(window->fileOpen(path.c_str()));
  window->view()->doneCurrent();
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, 11);
  auto* layer = dynamic_cast<mGraphicLayerStream*>(gl_man.layers[0].layer);
  ASSERT_NE(layer, nullptr);
  layer->param.display_mode = 0;
  const QImage lines = frame();
  EXPECT_TRUE(tvtest::MatchesControl(lines, "model_layers/wind_streamlines_window", 48,
                                     lines.width() * lines.height() / 100));
  layer->param.display_mode = 1;
  layer->param.grid_step = 3;
  const QImage barbs = frame();
  EXPECT_TRUE(tvtest::MatchesControl(barbs, "model_layers/wind_barbs_window", 48,
                                     barbs.width() * barbs.height() / 100));
}

}  // namespace
