// The base map of the real main window under Xvfb as a forecaster moves it
// about through the projection dialog: a centre on the 180 degree meridian
// typed as west or as east gives the same map, a projection the dialog
// cannot make is named as it was typed, and the globe fills its land up to
// its edge.
#include <gtest/gtest.h>

#include <QImage>
#include <QStatusBar>
#include <cmath>
#include <string>

#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "tests/app/gl/main_window_fixture.h"

namespace {

using tvtest::pump;

class MapTour : public tvtest::MainWindowTest {
 protected:
  // The window with its view at 800 x 560.
  void open_fixed_window() {
    open_window();
    window->view()->setFixedSize(800, 560);
    pump(300);
  }
  QString status() { return window->statusBar()->currentMessage(); }
  // The colour the view shows at a point in degrees.
  QRgb colour_at(const QImage& f, float lon, float lat) {
    float ix, iy;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    const int x = int(std::lround(ix * viewer.scale + viewer.offsetX));
    const int y = int(std::lround(iy * viewer.scale + viewer.offsetY));
    EXPECT_TRUE(f.rect().contains(x, y)) << lon << ", " << lat;
    return f.pixel(x, y) & 0xFFFFFF;
  }
};

// Pixels whose channels differ by more than 48 (the glyphs of the labels
// and antialiased lines vary so much between two drawings).
int pixels_differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
          std::abs(qBlue(p) - qBlue(q)) > 48)
        ++n;
    }
  return n;
}

// 180 degrees west is 180 degrees east: the map about either is the same,
// its land filled inside the coasts (the seas of the Pacific stay sea), in
// every projection whose edges are the meridian opposite the centre.
TEST_F(MapTour, CentreOnTheAntimeridianWestOrEastIsOneMap) {
  open_fixed_window();
  constexpr QRgb kSea = 0x99B3CC;  // the Modern theme's ocean
  for (int type : {PROJ_LAMBERT, PROJ_MERCATOR, PROJ_EQUIDISTANT, PROJ_EQUAL_AREA}) {
    SCOPED_TRACE("projection " + std::to_string(type));
    choose(type, "180", "20");
    const QImage east = frame(100);
    choose(type, "-180", "20");
    const QImage west = frame(100);
    EXPECT_LT(pixels_differing(east, west), east.width() * east.height() / 200);
    // Open sea of the North and South Pacific, away from the net's lines.
    for (auto [lon, lat] : {std::pair{-155.0f, 25.0f}, {165.0f, 33.0f}, {-135.0f, 15.0f}, {-145.0f, -5.0f}})
      EXPECT_EQ(colour_at(west, lon, lat), kSea) << lon << ", " << lat;
  }
}

// A projection that cannot be made about the typed centre (a cylindrical
// map true at a pole has no width) keeps the map as it was, and the status
// bar names the projection as typed, not the one kept, until a projection
// is made again.
TEST_F(MapTour, RefusedProjectionIsNamedAsTyped) {
  open_fixed_window();
  choose(PROJ_MERCATOR, "180", "0");
  const tavrixproj_param kept = proj_param;
  const QImage shown = frame(100);
  const struct {
    int type;
    const char *lat, *said;
  } refused[] = {{PROJ_MERCATOR, "90", "Mercator projection about 15, 90 cannot be made"},
                 {PROJ_EQUIDISTANT, "-90", "equidistant cylindrical projection about 15, -90 cannot be made"}};
  for (const auto& r : refused) {
    choose(r.type, "15", r.lat);
    EXPECT_EQ(proj_param, kept) << r.said;
    EXPECT_TRUE(status().contains(r.said)) << status().toStdString();
    EXPECT_TRUE(status().contains("the previous projection is kept")) << status().toStdString();
    EXPECT_LT(pixels_differing(frame(100), shown), shown.width() * shown.height() / 200) << r.said;
  }
  // The next projection made takes the refusal away.
  choose(PROJ_EQUAL_AREA, "15", "0");
  EXPECT_EQ(proj_param.ProjectionType, PROJ_EQUAL_AREA);
  EXPECT_FALSE(status().contains("cannot be made")) << status().toStdString();
}

// On the globe the land is filled up to the globe's edge and no further
// round: a coast that runs on round the far side (Eurasia's from Greenland
// to Norway, South America's) does not close across the seas in between.
TEST_F(MapTour, GlobeFillsLandUpToItsEdgeOnly) {
  open_fixed_window();
  constexpr QRgb kSea = 0x99B3CC;
  choose(PROJ_ORTHOGRAPHIC, "-100", "40");
  const QImage f = frame(100);
  // The open Atlantic, north and south, away from the net's lines.
  for (auto [lon, lat] : {std::pair{-32.0f, 47.0f}, {-27.0f, 38.0f}, {-18.0f, 57.0f}, {-36.0f, 33.0f},
                          {-25.0f, 3.0f}, {-33.0f, -6.0f}})
    EXPECT_EQ(colour_at(f, lon, lat), kSea) << lon << ", " << lat;
  // And the land still filled up to the edge: Spain, the Amazon, Greenland.
  for (auto [lon, lat] : {std::pair{-4.0f, 39.0f}, {-62.0f, -4.0f}, {-42.0f, 73.0f}})
    EXPECT_NE(colour_at(f, lon, lat), kSea) << lon << ", " << lat;
}

}  // namespace
