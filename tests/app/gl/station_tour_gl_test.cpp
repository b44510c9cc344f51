// Station files in the real main window on an X display (run under
// xvfb-run), in views whose corners do not bound what they show: the
// orthographic world map after "Default View", with the whole globe inside
// the window, and the north polar map about the pole. A file of one station
// of each kind that looks for its stations in the view is opened through
// File > Open, and its station must be drawn where the map shows it: more
// than 20 pixels within 30 of the station differ from the empty map by more
// than 48 in a channel (plots are tens of pixels across; text rasterisation
// varies between Mesa versions).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/app_globals.h"
#include "app/projection_dialog.h"
#include "layers/mgraphic_layer_upperair.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/when_modal.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

class StationTourGL : public tvtest::MainWindowTest {
 protected:
  static QPoint pixel_of(float lon, float lat) {
    float ix = 0, iy = 0;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    return {int(std::lround(ix * viewer.scale + viewer.offsetX)),
            int(std::lround(iy * viewer.scale + viewer.offsetY))};
  }
  // Pixels within r of p where the two frames differ by more than 48 in a channel.
  static int changed_near(const QImage& a, const QImage& b, QPoint p, int r) {
    int n = 0;
    for (int y = p.y() - r; y <= p.y() + r; ++y)
      for (int x = p.x() - r; x <= p.x() + r; ++x) {
        if (!a.rect().contains(x, y)) continue;
        const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
        n += std::abs(qRed(u) - qRed(v)) > 48 || std::abs(qGreen(u) - qGreen(v)) > 48 ||
             std::abs(qBlue(u) - qBlue(v)) > 48;
      }
    return n;
  }
};

// One station of a kind that looks for its stations in the view, at a
// longitude and latitude in whole degrees.
std::string one_station(const std::string& kind, int lon, int lat) {
  const std::string at = std::to_string(lon) + " " + std::to_string(lat);
  if (kind == "surface")
    return "diamond 1 SURF\n2024 3 15 12 1\n89001 " + at +
           " 5 2 10 90 8 985 0.8 9999 9999 9999 9999 9999 9999 12 8 9999 15.5 9999 9999 0 0\n";
  if (kind == "upper air")
    return "diamond 2 UPAR 24 03 15 12 500 1\n89001 " + at + " 50 1 580 -10 2 270 15\n";
  if (kind == "city forecast")
    return "diamond 8 CITY 2024 3 15 8 24 1\n89001 " + at + " 31 1 2 3 25 15 7 4 2\n";
  // Station information: degrees x 100 + minutes, latitude first.
  return "diamond 17 STATIONS 1\n89001 " + std::to_string(lat * 100) + " " + std::to_string(lon * 100) +
         " 31.3 1 0 Station\n";
}

TEST_F(StationTourGL, StationsAreDrawnOnTheWholeGlobeAndAtThePole) {
  const struct {
    const char* name;
    int projection;
    const char *lon, *lat;  // the map's centre
    int station_lon, station_lat;
  } views[] = {{"the whole globe", 7, "110", "35", 116, 40}, {"the north pole", 3, "110", "90", 10, 89}};
  tvtest::TempDir dir;
  open_window();
  for (const auto& v : views)
    for (const char* kind : {"surface", "upper air", "city forecast", "station information"}) {
      SCOPED_TRACE(std::string(kind) + " on " + v.name);
      const std::string path = dir.file("station.txt");
      ASSERT_TRUE(tvtest::write_file(path, one_station(kind, v.station_lon, v.station_lat)));
      choose(v.projection, v.lon, v.lat);
      ASSERT_EQ(proj_param.ProjectionType, v.projection);
      const QImage empty = frame(200);
      ASSERT_TRUE(window->fileOpen(path.c_str()));
      ASSERT_EQ(gl_man.layers.size(), 1u);
      const QPoint p = pixel_of(float(v.station_lon), float(v.station_lat));
      ASSERT_TRUE(empty.rect().contains(p));
      EXPECT_GT(changed_near(empty, frame(200), p, 30), 20) << "no plot at the station";
      gl_man.remove_layer(0, false);
    }
}

// Heights of a lattice of stations at one level, in decametres about `base`.
std::string upper_level(int level, int base) {
  std::string text =
      "diamond 2 UPAR_" + std::to_string(level) + " 24 03 15 08 " + std::to_string(level) + " 35\n";
  int id = 50000;
  for (int lat = 25; lat <= 49; lat += 4)
    for (int lon = 90; lon <= 122; lon += 8)
      text += std::to_string(id++) + " " + std::to_string(lon) + " " + std::to_string(lat) + " 100 1 " +
              std::to_string(base - (lat - 25) / 2) + " -20 5 270 10\n";
  return text;
}

// An upper-air height analysis stepped to a level whose heights its
// isolines miss draws nothing there; the element stays in the layer's
// contour mask, so the next level and the way back draw it again.
TEST_F(StationTourGL, AHeightAnalysisSteppedThroughLevelsIsDrawnAgain) {
  open_window();
  tvtest::TempDir dir;
  const struct { int level, base; } levels[] = {{500, 580}, {700, 310}, {850, 150}};
  for (const auto& l : levels) {
    const std::string folder = dir.file(std::to_string(l.level));
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(tvtest::write_file(folder + "/24031508.000", upper_level(l.level, l.base)));
  }
  ASSERT_TRUE(window->fileOpen(dir.file("500/24031508.000").c_str()));
  auto layer = [] { return dynamic_cast<mGraphicLayerUpperair*>(gl_man.layers.at(0).layer); };
  ASSERT_NE(layer(), nullptr);
  ASSERT_TRUE(layer()->ComputeIsoline(mGraphicLayerUpperair::HEIGHT, _upperair_oa_param, _upperair_ia_param));
  layer()->param.contour_mask |= 0x02;
  ASSERT_NE(layer()->get_contour(mGraphicLayerUpperair::HEIGHT), nullptr);
  gl_man.select_all_layers();

  const struct {
    void (MainWindow::*step)();
    const char* folder;
  } steps[] = {{&MainWindow::viewGotoDown, "/700/"},
               {&MainWindow::viewGotoDown, "/850/"},
               {&MainWindow::viewGotoUp, "/700/"},
               {&MainWindow::viewGotoUp, "/500/"}};
  for (const auto& s : steps) {
    (window.get()->*s.step)();
    pump(50);
    ASSERT_NE(gl_man.get_layer_filename(0).find(s.folder), std::string::npos) << gl_man.get_layer_filename(0);
  }
  mGraphicLayerUpperair* back = layer();
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->param.contour_mask & 0x02);
  EXPECT_NE(back->get_contour(mGraphicLayerUpperair::HEIGHT), nullptr) << "the height analysis is lost";
  gl_man.remove_layer(0, false);
}

}  // namespace
