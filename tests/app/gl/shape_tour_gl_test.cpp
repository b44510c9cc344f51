// Shapefiles in the real main window under Xvfb as a forecaster opens them
// from File > Open and moves the map about: the fill of their polygons in
// every projection, sampled at points of the view, and their outlines.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "layers/mgraphic_layer_esri_shape.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

constexpr QRgb kFill = 0xBE4444;  // a shape layer's fill colour as loaded

// A point of a view and whether the shape's fill covers it there.
struct Probe {
  float lon, lat;
  bool filled;
};
// A projection about a centre, and the points looked at in it.
struct ProbedView {
  int type;
  const char *lon, *lat;
  std::vector<Probe> probes;
};

class ShapeTour : public tvtest::MainWindowTest {
 protected:
  // The window with its view at 800 x 560.
  void open_fixed_window() {
    open_window();
    window->view()->setFixedSize(800, 560);
    pump(300);
  }
  // The colour the view shows at a point in degrees.
  QRgb colour_at(const QImage& f, float lon, float lat) {
    float ix, iy;
    EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    const int x = int(std::lround(ix * viewer.scale + viewer.offsetX));
    const int y = int(std::lround(iy * viewer.scale + viewer.offsetY));
    EXPECT_TRUE(f.rect().contains(x, y)) << lon << ", " << lat << " at " << x << ", " << y;
    return f.rect().contains(x, y) ? f.pixel(x, y) & 0xFFFFFF : 0;
  }
  // Each view chosen in turn, and the fill looked for at each of its points.
  void expect_fills(const std::vector<ProbedView>& views) {
    for (const ProbedView& v : views) {
      SCOPED_TRACE(std::string("projection ") + std::to_string(v.type) + " about " + v.lon + ", " + v.lat);
      choose(v.type, v.lon, v.lat, 200);
      const QImage f = frame(200);
      for (const Probe& p : v.probes)
        EXPECT_EQ(colour_at(f, p.lon, p.lat) == kFill, p.filled) << p.lon << ", " << p.lat;
    }
  }
};

// A land file's ring round the south pole whose pole is written a thousandth
// of a degree short of it (as coarser world land files write it) fills the
// land inside its coast and nothing else: not the rest of the world on the
// maps that cannot reach that pole, nor a wedge of sea beside the 180
// degree meridian on those that can.
TEST_F(ShapeTour, ARingRoundThePoleWrittenShortOfItFillsOnlyItsLand) {
  open_fixed_window();
  window->view()->makeCurrent();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("shapes/pole_ring_short.shp").c_str()));
  expect_fills({
      {PROJ_LAMBERT, "110", "30", {{155, 35, false}, {115, 25, false}, {65, 45, false}}},
      {PROJ_POLAR_NORTH, "180", "90", {{95, 82, false}, {135, 85, false}, {-135, 85, false}}},
      {PROJ_POLAR_SOUTH, "0", "-90", {{5, -85, true}, {175, -85, true}, {-175, -85, true}, {-95, -85, true}}},
      {PROJ_ORTHOGRAPHIC,
       "0",
       "-90",
       {{5, -85, true}, {175, -85, true}, {-175, -85, true}, {-95, -85, true}}},
  });
}

// The sea of a world ocean file is one ring round the north pole, along
// the coasts of the south: the maps that cannot reach the north pole fill
// it up to their edges (it was left out there, as a land file's ring round
// a pole is), and no map fills the land inside its coast.
TEST_F(ShapeTour, ASeaRoundThePoleTheMapCannotReachIsFilledToTheMapsEdge) {
  open_fixed_window();
  window->view()->makeCurrent();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("shapes/sea_ring.shp").c_str()));
  expect_fills({
      {PROJ_POLAR_SOUTH,
       "0",
       "-90",
       {{95, -77, true}, {-95, -77, true}, {95, -86, false}, {175, -86, false}}},
      {PROJ_POLAR_SOUTH, "180", "-90", {{95, -77, true}, {-95, -77, true}, {5, -86, false}}},
      {PROJ_LAMBERT, "110", "30", {{155, 35, true}, {115, 25, true}, {65, 45, true}}},
      {PROJ_POLAR_NORTH, "180", "90", {{95, 82, true}, {135, 85, true}, {-135, 85, true}}},
  });
}

// A mask, the whole world written by its four corners with a country as
// its hole, fills the world around the country and leaves the country
// open; a square written in longitudes 0 to 360 across the meridian behind
// the map's centre is filled there only, not along its latitudes across
// the map.
TEST_F(ShapeTour, AMaskAndASquareWrittenPast180FillWhereTheyLie) {
  open_fixed_window();
  window->view()->makeCurrent();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("shapes/mask.shp").c_str()));
  const std::vector<Probe> around_china = {{105, 35, false}, {115, 27, false}, {155, 25, true},
                                           {165, 43, true},  {85, -5, true},   {63, 13, true}};
  expect_fills({{PROJ_LAMBERT, "110", "36", around_china},
                {PROJ_MERCATOR, "110", "0", around_china},
                {PROJ_POLAR_NORTH,
                 "110",
                 "90",
                 {{105, 45, false}, {35, 55, true}, {175, 55, true}, {-155, 45, true}}}});
  window->view()->makeCurrent();
  while (!gl_man.layers.empty()) gl_man.remove_layer(0, false);
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("shapes/square360.shp").c_str()));
  expect_fills({{PROJ_EQUIDISTANT, "110", "0", {{105, 15, false}, {155, 15, false}, {65, 5, false}}}});
}

// A shape's holes are left empty, and an island in a hole is filled again,
// on every map: the lake of a square, a second part's lake, a lake written
// before its square, and the island in the first lake (a shape of its own).
TEST_F(ShapeTour, HolesOfAShapeAreNotFilled) {
  open_fixed_window();
  window->view()->makeCurrent();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("shapes/holes.shp").c_str()));
  const std::vector<Probe> probes = {{2, 2, true},        {18, 17, true}, {9, 11, true},  {35, 5, true},
                                     {51.5f, 1.5f, true}, {58, 8, true},  {6, 13, false}, {13, 6, false},
                                     {14, 14, false},     {55, 5, false}, {45, 5, false}, {71.5f, 1.5f, true},
                                     {75, 5, false}};
  expect_fills({{PROJ_EQUIDISTANT, "0", "0", probes},
                {PROJ_ORTHOGRAPHIC, "30", "10", probes},
                {PROJ_MERCATOR, "30", "0", probes}});
}

// Outlines of many long rings, as a detailed land file has them (the
// Greenland of a 1:10m file is a ring of some two thousand points, over a
// hundred and seventy thousand points into the list): every ring is drawn
// round its edge only. Recorded as line loops, the toolkit's list broke a
// loop where its store of points filled up, and closed the piece before the
// break with a chord from the ring's first point.
TEST_F(ShapeTour, LongRingsInOneListAreOutlinedAlongTheirEdgesOnly) {
  open_fixed_window();
  choose(PROJ_EQUIDISTANT, "0", "0", 200);
  window->view()->makeCurrent();
  // Ten rows of ten circles of radius 4 degrees over 70 W to 70 E, 45 S to
  // 40 N, each of 2000 points.
  constexpr int kRows = 10, kPoints = 2000;
  constexpr float kRadius = 4;
  tavrix_map map;
  map.description = "rings";
  std::vector<std::pair<float, float>> centres;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kRows; ++c) {
      const float cx = -63.0f + 14.0f * c, cy = -40.0f + 8.5f * r;
      centres.emplace_back(cx, cy);
      tag_mapline l;
      l.kind = MAPLINE_COAST;
      l.closed = 1;
      for (int i = 0; i < kPoints; ++i) {
        const double a = 6.283185307179586 * i / kPoints;
        l.points.push_back({float(cx + kRadius * std::cos(a)), float(cy + kRadius * std::sin(a)), 0});
      }
      l.npoints = kPoints;
      map.max_points = kPoints;
      map.geo_lines.push_back(std::move(l));
    }
  auto* layer = new mGraphicLayerEsriShape("rings.shp", map, 3);
  layer->param.fill = 0;
  gl_man.add_graphic_layer(LAYER_ESRI_SHAPE, true, layer);
  const QImage with = frame(300);
  gl_man.layers[0].visible = false;
  const QImage without = frame(300);
  // Inside each ring, off its edge, the map is as it is without the layer.
  int inside = 0;
  for (auto [cx, cy] : centres)
    for (float dy = -2.5f; dy <= 2.5f; dy += 0.125f)
      for (float dx = -2.5f; dx <= 2.5f; dx += 0.125f) {
        if (dx * dx + dy * dy > 2.5f * 2.5f) continue;
        const QRgb a = colour_at(with, cx + dx, cy + dy), b = colour_at(without, cx + dx, cy + dy);
        if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
            std::abs(qBlue(a) - qBlue(b)) > 48)
          ++inside;
      }
  EXPECT_EQ(inside, 0) << "pixels of outline inside the rings";
  // And the edges are drawn.
  int edge = 0;
  for (auto [cx, cy] : centres)
    if (colour_at(with, cx + kRadius, cy) != colour_at(without, cx + kRadius, cy) ||
        colour_at(with, cx, cy + kRadius) != colour_at(without, cx, cy + kRadius))
      ++edge;
  EXPECT_GT(edge, kRows * kRows / 2);
}

}  // namespace
