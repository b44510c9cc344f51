// The projections of the main window on a real X display (run under
// xvfb-run), used as a forecaster would: an image that switches the map to
// its own projection says so in the status bar and stays on its coastlines
// when the projection dialog switches the map again; "Default View" centres
// the projection's centre in every projection, in the browse and in the
// image export view; an image that cannot be placed leaves the view as it
// was, saying why.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_globals.h"
#include "app/projection_dialog.h"
#include "data/mcolor.h"
#include "data/view_util.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/layout_manager.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_map.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/when_modal.h"

namespace {

using tvtest::pump;
using tvtest::when_modal;

class Projections : public tvtest::MainWindowTest {
 protected:
  void TearDown() override {
    gMainWindowLayoutMan.LayoutView = 0;
    tvtest::MainWindowTest::TearDown();
  }
  QString status() { return window->statusBar()->currentMessage(); }
  // The window pixel where the view shows a point, false when the map
  // cannot show it.
  bool pixel_of(float lon, float lat, int* px, int* py) {
    float ix, iy;
    if (project_world2image(hMP, &ix, &iy, 1, lon, lat) != 0) return false;
    *px = int(std::lround(ix * viewer.scale + viewer.offsetX));
    *py = int(std::lround(iy * viewer.scale + viewer.offsetY));
    return true;
  }
  // Longitude and latitude at a window pixel.
  std::pair<float, float> lonlat_at(int px, int py) {
    float tx, ty, ix, iy, lon = 0, lat = 0;
    mgral::convertCoordDev2Toolkit(px, py, &tx, &ty);
    convert_coordinate_gl2im(tx, ty, &ix, &iy, viewer.offsetX, viewer.offsetY, viewer.scale);
    EXPECT_EQ(project_image2world(hMP, &lon, &lat, 1, ix, iy), 0);
    return {lon, lat};
  }
};

std::vector<std::pair<float, float>> coast_points(const char* fixture) {
  std::ifstream in(tvtest::fixture(fixture));
  std::vector<std::pair<float, float>> points;
  float lon, lat;
  while (in >> lon >> lat) points.push_back({lon, lat});
  return points;
}

// An image of West Africa and Iberia, its coastline drawn in its pixels
// (tests/fixtures/diamond13/make_coast_images.py): a type-13 image in
// Lambert and an AWX image in polar stereographic, each about the world
// map's centre. Opened, it takes the map to its projection and the status
// bar names the projection; then, in each projection the dialog switches
// to, its coastline lies under the map's at the sample points (within two
// pixels, at nine in ten of those in view).
struct CoastImage {
  const char* name;
  const char* fixture;  // under tests/fixtures; its sample points beside it (.points)
  int type;             // its projection
  const char* said;     // the projection's name in the status bar
};

void PrintTo(const CoastImage& c, std::ostream* os) {
  *os << c.name;
}

class ProjectionsOfAnImage : public Projections, public ::testing::WithParamInterface<CoastImage> {};

TEST_P(ProjectionsOfAnImage, ImageSaysItsProjectionAndStaysOnItsCoastlines) {
  const CoastImage& c = GetParam();
  open_window();
  ASSERT_EQ(proj_param.ProjectionType, PROJ_MERCATOR) << "the world map";
  {
    tvtest::StderrCapture quiet;  // the AWX projection note
    ASSERT_TRUE(window->fileOpen(tvtest::fixture(c.fixture).c_str()));
  }
  EXPECT_EQ(proj_param.ProjectionType, c.type);
  EXPECT_TRUE(status().contains(QString("Change projection type to %1").arg(c.type)))
      << status().toStdString();
  EXPECT_TRUE(status().contains(c.said)) << status().toStdString();

  const std::string fixture = c.fixture;
  const auto points = coast_points((fixture.substr(0, fixture.rfind('.')) + ".points").c_str());
  ASSERT_GE(points.size(), 50u);
  mcolor_select_palette(PALETTE_THEME_INFRARED, 0);
  int cr, cg, cb;
  mcolor_get_component(nephogram_palette[255], cr, cg, cb);
  // The image's own projection as it was opened, then the others.
  const struct {
    int type;
    const char *lon, *lat;
  } views[] = {{c.type, "0", "20"},
               {PROJ_MERCATOR, "110", "30"},
               {PROJ_POLAR_NORTH, "60", "90"},
               {PROJ_POLAR_SOUTH, "0", "-90"},
               {PROJ_EQUIDISTANT, "-5", "0"},
               {PROJ_EQUAL_AREA, "30", "30"},
               {PROJ_ORTHOGRAPHIC, "10", "35"},
               {PROJ_LAMBERT, "40", "35"}};
  bool opened = true;
  for (const auto& v : views) {
    SCOPED_TRACE(std::to_string(v.type) + " about " + v.lon + " " + v.lat);
    if (!opened) choose(v.type, v.lon, v.lat);
    opened = false;
    ASSERT_EQ(proj_param.ProjectionType, v.type);
    // Zoomed to the image, as Zoom to Area does (it reads the area first).
    window->view()->getZoomArea();
    window->view()->setZoomArea(QRectF(-25, 45, 40, -35));
    const QImage img = frame();
    int shown = 0, found = 0;
    for (const auto& [lon, lat] : points) {
      int px, py;
      if (!pixel_of(lon, lat, &px, &py) || px < 3 || py < 3 || px >= img.width() - 3 ||
          py >= img.height() - 3)
        continue;
      ++shown;
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) {
          const QRgb p = img.pixel(px + dx, py + dy);
          near =
              std::abs(qRed(p) - cr) <= 24 && std::abs(qGreen(p) - cg) <= 24 && std::abs(qBlue(p) - cb) <= 24;
        }
      found += near;
    }
    EXPECT_GE(shown, int(points.size()) / 2);
    EXPECT_GE(found, shown * 9 / 10) << found << " of " << shown << " sample points on the image's coastline";
  }
}

INSTANTIATE_TEST_SUITE_P(Images, ProjectionsOfAnImage,
                         ::testing::Values(CoastImage{"diamond13", "diamond13/coast_lambert.dat",
                                                      PROJ_LAMBERT, "Lambert conformal conic"},
                                           CoastImage{"awx_polar", "awx/coast_polar.awx", PROJ_POLAR_NORTH,
                                                      "polar stereographic north"}),
                         [](const ::testing::TestParamInfo<CoastImage>& info) {
                           return std::string(info.param.name);
                         });

// "Default View" shows the projection's centre in the middle of what is
// shown of the map: the window in the browse view, the page's canvas in the
// image export view; in every projection.
TEST_F(Projections, DefaultViewCentresTheProjectionsCentre) {
  open_window();
  for (int layout : {0, 1}) {
    if (layout) action("Image Export View")->trigger();
    pump(50);
    for (int type = 1; type <= 7; ++type) {
      SCOPED_TRACE("layout " + std::to_string(layout) + ", projection " + std::to_string(type));
      choose(type, "110", type == PROJ_POLAR_SOUTH ? "-30" : "30");
      const layoutManager::rect c = gMainWindowLayoutMan.GetActualCanvasRect();
      ASSERT_GT(c.w, 100);
      const auto [lon, lat] = lonlat_at(c.x + c.w / 2, c.y + c.h / 2);
      EXPECT_NEAR(lon, 110.0f, 0.1f);
      EXPECT_NEAR(lat, proj_param.ProjectionCenterLat, 0.1f);
    }
  }
}

// A map centred on a pole (Antarctica's own map among them) is shown at the
// ScaleRuler too: its ten degrees of latitude are measured up to the pole,
// since five degrees beyond it lie nowhere; and the pole is in the middle.
TEST_F(Projections, DefaultViewAtAPoleKeepsTheScaleRuler) {
  open_window();
  const struct {
    int type;
    const char *lon, *lat;
  } poles[] = {{PROJ_POLAR_NORTH, "0", "90"},
               {PROJ_POLAR_SOUTH, "0", "-90"},
               {PROJ_ORTHOGRAPHIC, "110", "90"},
               {PROJ_ORTHOGRAPHIC, "180", "-90"},
               {PROJ_LAMBERT, "100", "90"}};
  for (const auto& p : poles) {
    SCOPED_TRACE(std::to_string(p.type) + " about " + p.lon + ", " + p.lat);
    choose(p.type, p.lon, p.lat);
    const float pole = proj_param.ProjectionCenterLat, lon = proj_param.ProjectionCenterLon;
    int x0, y0, x1, y1;
    ASSERT_TRUE(pixel_of(lon, pole, &x0, &y0));
    ASSERT_TRUE(pixel_of(lon, pole > 0 ? pole - 10 : pole + 10, &x1, &y1));
    EXPECT_NEAR(std::hypot(x1 - x0, y1 - y0), proj_param.ScaleRuler, 2.0);
    const QSize size = window->view()->size();
    EXPECT_NEAR(x0, size.width() / 2, 1);
    EXPECT_NEAR(y0, size.height() / 2, 1);
  }
}

// A polar map whose centre is typed near the opposite pole (Antarctica's
// own centre kept for the north polar map): "Default View" cannot measure
// the ScaleRuler there, the pole lying at infinity, and shows the map at
// its plain scale, its pole in the middle, rather than the earth as a dot.
TEST_F(Projections, DefaultViewAboutTheOppositePoleStillShowsTheMap) {
  open_window();
  const struct {
    int type;
    const char *lon, *lat;
  } maps[] = {{PROJ_POLAR_NORTH, "0", "-90"}, {PROJ_POLAR_NORTH, "110", "-88"}, {PROJ_POLAR_SOUTH, "0", "87"}};
  for (const auto& m : maps) {
    SCOPED_TRACE(std::to_string(m.type) + " about " + m.lon + ", " + m.lat);
    choose(m.type, m.lon, m.lat);
    const float pole = m.type == PROJ_POLAR_NORTH ? 90.0f : -90.0f, lon = proj_param.ProjectionCenterLon;
    int x0, y0, x1, y1;
    ASSERT_TRUE(pixel_of(lon, pole, &x0, &y0));
    ASSERT_TRUE(pixel_of(lon, pole > 0 ? pole - 10 : pole + 10, &x1, &y1));
    EXPECT_GT(std::hypot(x1 - x0, y1 - y0), 20.0);
    const QSize size = window->view()->size();
    EXPECT_NEAR(x0, size.width() / 2, 1);
    EXPECT_NEAR(y0, size.height() / 2, 1);
  }
}

// An image whose corners its projection cannot reach (a Mercator image
// whose corner is the pole) is not opened: the map stays in its projection,
// the view as it was, and the status bar says why.
TEST_F(Projections, ImageThatCannotBePlacedKeepsTheView) {
  open_window();
  choose(PROJ_LAMBERT, "110", "36");
  const tavrixproj_param before = proj_param;
  const QImage shown = frame();
  tvtest::TempDir dir;
  std::string bytes(12, '\x80');
  ASSERT_TRUE(tvtest::write_file(
      dir.file("pole.dat"),
      "diamond 13 pole 2024 7 15 6 4 3 100.0 90.0 7 0.5 2 ir1 110.000 35.000   \n" + bytes));
  {
    tvtest::StderrCapture quiet;
    EXPECT_FALSE(window->fileOpen(dir.file("pole.dat").c_str()));
  }
  EXPECT_TRUE(status().contains("cannot be projected")) << status().toStdString();
  EXPECT_TRUE(status().contains("Mercator")) << status().toStdString();
  EXPECT_TRUE(gl_man.layers.empty());
  EXPECT_EQ(proj_param, before);
  EXPECT_TRUE(frame() == shown) << "nothing half-drawn";

  // A Mercator image while the map is centred on the pole: no Mercator map
  // is true at the pole, so neither the switch nor the image's own
  // projection can be made.
  choose(PROJ_POLAR_NORTH, "110", "90");
  const tavrixproj_param polar = proj_param;
  const QImage pole_view = frame();
  ASSERT_TRUE(tvtest::write_file(
      dir.file("mercator.dat"),
      "diamond 13 merc 2024 7 15 6 4 3 100.0 40.0 7 0.5 2 ir1 110.000 35.000   \n" + bytes));
  {
    tvtest::StderrCapture quiet;
    EXPECT_FALSE(window->fileOpen(dir.file("mercator.dat").c_str()));
  }
  EXPECT_TRUE(status().contains("Mercator, cannot be made")) << status().toStdString();
  EXPECT_TRUE(gl_man.layers.empty());
  EXPECT_EQ(proj_param, polar);
  EXPECT_TRUE(frame() == pole_view);
}

// Layers of every kind follow a projection chosen in the dialog: each is
// drawn where the same files opened afresh in that projection are drawn.
TEST_F(Projections, LayersOfEveryKindAreRedrawnInTheNewProjection) {
  open_window();
  ASSERT_EQ(proj_param.ProjectionType, PROJ_MERCATOR) << "the world map";
  const char* files[] = {
      "grid_layer/bump.txt",              // contours
      "diamond_station/t1_lattice.txt",   // surface reports
      "diamond_station/t7_track.txt",     // typhoon track
      "diamond11/northward.txt",          // wind field
      "chart_layer/window_chart.txt",     // synoptic chart
      "shapes/polygons.shp",              // shapes
      "radar/layer_mosaic.bin",           // radar mosaic
      "diamond5/oun_2011052212.txt",      // sounding stations
      "wind_profiler/three_heights.txt",  // wind profiles
      "diamond118/three_members.txt",     // stamps
      "hdf4/layer_swath.hdf",             // satellite swath
  };
  const auto open_all = [&] {
    tvtest::StderrCapture quiet;
    for (const char* f : files) ASSERT_TRUE(window->fileOpen(tvtest::fixture(f).c_str())) << f;
    pump(300);
  };
  open_all();
  const size_t opened = gl_man.layers.size();
  ASSERT_EQ(proj_param.ProjectionType, PROJ_MERCATOR) << "no file took the map to its own projection";
  const struct {
    int type;
    const char *lon, *lat;
  } maps[] = {{PROJ_LAMBERT, "110", "30"},    {PROJ_POLAR_NORTH, "110", "90"}, {PROJ_EQUIDISTANT, "20", "30"},
              {PROJ_EQUAL_AREA, "110", "40"}, {PROJ_ORTHOGRAPHIC, "60", "35"}, {PROJ_POLAR_SOUTH, "0", "-90"},
              {PROJ_MERCATOR, "-20", "0"}};
  for (const auto& m : maps) {
    SCOPED_TRACE(std::to_string(m.type) + " about " + m.lon + " " + m.lat);
    choose(m.type, m.lon, m.lat, 300);
    ASSERT_EQ(proj_param.ProjectionType, m.type);
    const QImage switched = frame(300);
    while (!gl_man.layers.empty()) gl_man.remove_layer(int(gl_man.layers.size()) - 1, false);
    open_all();
    ASSERT_EQ(gl_man.layers.size(), opened);
    ASSERT_EQ(proj_param.ProjectionType, m.type);
    const QImage fresh = frame(300);
    ASSERT_EQ(switched.size(), fresh.size());
    int differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
      for (int x = 0; x < fresh.width(); ++x) {
        const QRgb a = switched.pixel(x, y), b = fresh.pixel(x, y);
        if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
            std::abs(qBlue(a) - qBlue(b)) > 48)
          ++differing;
      }
    EXPECT_LT(differing, fresh.width() * fresh.height() / 500)
        << differing << " pixels differ from the layers opened afresh";
  }
}

// OK with nothing changed leaves the map, its options and the view where
// they were, away from the home view too; Cancel after changes to every
// control does the same.
TEST_F(Projections, UnchangedOkAndCancelLeaveTheMapAndTheView) {
  open_window();
  ASSERT_NE(map_graph, nullptr);
  when_modal<mapProjectionDialog>([](mapProjectionDialog* d) {
    d->comboBox_countryRegion->setCurrentIndex(d->comboBox_countryRegion->findText("China"));
    d->comboBox_singleProvince->setCurrentIndex(8);  // Hebei
    d->comboBox_mapTheme->setCurrentIndex(1);
    d->checkBox_showCities->setChecked(true);
    d->lineEdit_gridLonInterval->setText("5");
    d->lineEdit_gridLatInterval->setText("2.5");
    d->accept();
  });
  action("Projection and Map")->trigger();
  pump(50);
  ASSERT_EQ(map_graph->param.ShowProvince, 8);
  // Moved away from where the province put it.
  viewer.offsetX += 37.0f;
  viewer.offsetY -= 21.0f;
  const QImage before = frame();
  const tavrixproj_param projection = proj_param;
  const tagGraphicMapParam map = map_graph->param;
  const float x = viewer.offsetX, y = viewer.offsetY, scale = viewer.scale;
  const auto unchanged = [&](const char* how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(proj_param, projection);
    EXPECT_EQ(mGraphicComponent::theme, 1);
    const tagGraphicMapParam& now = map_graph->param;
    EXPECT_EQ(now.ShowCountry, map.ShowCountry);
    EXPECT_EQ(now.ShowProvince, map.ShowProvince);
    EXPECT_EQ(now.ShowCity, map.ShowCity);
    EXPECT_EQ(now.ShowLonLatGrid, map.ShowLonLatGrid);
    EXPECT_EQ(now.ShowScale, map.ShowScale);
    EXPECT_FLOAT_EQ(now.GridLonInterval, 5.0f);
    EXPECT_FLOAT_EQ(now.GridLatInterval, 2.5f);
    EXPECT_EQ(viewer.offsetX, x);
    EXPECT_EQ(viewer.offsetY, y);
    EXPECT_EQ(viewer.scale, scale);
    EXPECT_TRUE(frame() == before);
  };
  when_modal<mapProjectionDialog>([](mapProjectionDialog* d) { d->accept(); });
  action("Projection and Map")->trigger();
  unchanged("OK");

  when_modal<mapProjectionDialog>([](mapProjectionDialog* d) {
    d->comboBox_projectionType->setCurrentIndex(PROJ_ORTHOGRAPHIC - 1);
    d->lineEdit_projectionLongitude->setText("-30");
    d->lineEdit_projectionLatitude->setText("60");
    d->comboBox_mapTheme->setCurrentIndex(2);
    d->comboBox_countryRegion->setCurrentIndex(d->comboBox_countryRegion->findText("Japan"));
    d->comboBox_singleProvince->setCurrentIndex(3);
    d->checkBox_showCities->setChecked(false);
    d->checkBox_showGrid->setChecked(false);
    d->checkBox_showScale->setChecked(false);
    d->lineEdit_gridLonInterval->setText("20");
    d->buttonBox->button(QDialogButtonBox::Cancel)->click();
  });
  action("Projection and Map")->trigger();
  unchanged("Cancel");
}

}  // namespace
