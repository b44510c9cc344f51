// The wind layer: streamlines, barbs and arrows of analytic wind fields drawn
// through the recording toolkit, the grid-step rule, the contours of wind
// speed, divergence and vorticity, its session block and its hand-over.
#include "layers/mgraphic_layer_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

#include "analysis/analysis_param.h"
#include "data/diamond_grid.h"
#include "data/mcolor.h"
#include "layers/graphics_layer_manager.h"
#include "render/map_projection.h"
#include "render/mgraphic_component.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;

using field = std::function<double(double lon, double lat)>;

// An nx x ny wind grid from lon1, lat1 in steps of d degrees.
tavrix_data11 wind(int nx, int ny, double lon1, double lat1, double d, const field& u, const field& v,
                   const char* desc = "wind") {
  tavrix_data11 w;
  std::strncpy(w.desc, desc, sizeof w.desc - 1);
  w.level = 500;
  w.nx = nx, w.ny = ny, w.dlon = w.dlat = d;
  w.lon1 = lon1, w.lat1 = lat1, w.lon2 = lon1 + (nx - 1) * d, w.lat2 = lat1 + (ny - 1) * d;
  auto* a = static_cast<double*>(std::malloc(sizeof(double) * nx * ny));
  auto* b = static_cast<double*>(std::malloc(sizeof(double) * nx * ny));
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      a[j * nx + i] = u(lon1 + i * d, lat1 + j * d);
      b[j * nx + i] = v(lon1 + i * d, lat1 + j * d);
    }
  w.set_gridPtrU(a);
  w.set_gridPtrV(b);
  return w;
}

field constant(double c) {
  return [c](double, double) { return c; };
}

isoline_analysis_param unset() {
  isoline_analysis_param ia{};
  ia.is_set = false;
  return ia;
}

class StreamLayer : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(tvtest::world_view);
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
    mGraphicComponent::apply_dynamic_content = false;
  }
  void TearDown() override {
    mGraphicComponent::apply_dynamic_content = false;
    ProjectedViewTest::TearDown();
  }
  // The window pixel of a geographic point.
  static tag_mpoint at(float lon, float lat) {
    float x, y;
    EXPECT_EQ(project_world2image(hMP, &x, &y, 1, lon, lat), 0);
    return {x, y, 0};
  }
  std::vector<const rec_item*> barbs() const { return rec->of(rec_kind::wind); }
  // Separate lines (GL primitive 1): the wind arrows.
  std::vector<const rec_item*> lines() const {
    std::vector<const rec_item*> out;
    for (const rec_item* it : rec->of(rec_kind::geometry))
      if (it->primitive == 1) out.push_back(it);
    return out;
  }
};

// A westerly across the meridian opposite the map's centre: its streamlines
// are cut there and drawn to the map's two edges, never the long way across
// the whole map, whether the grid's longitudes run through -70 (the map
// about 110E) or past 180 (the Mercator map about 0E).
TEST_F(StreamLayer, StreamlinesAcrossTheMapsEdgeAreCutThere) {
  const struct {
    const char* name;
    tvtest::MapView view;
    double lon1;
  } cases[] = {{"map about 110E", tvtest::world_view, -80},
               {"Mercator map about 0E", {{PROJ_MERCATOR, 0, 0, 120}, 500, 400, 0.02f, 1000, 800}, 170}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    open_view(c.view);
    rec->items.clear();
    mGraphicLayerStream west("", wind(21, 11, c.lon1, 20, 1, constant(10), constant(0)), nullptr);
    west.param.display_mode = 0;
    west.Draw();
    int v[4];
    rec->getViewport(v);
    int pieces = 0;
    for (const rec_item* s : strokes()) {
      if (s->points.size() == 5) continue;  // an arrow head
      ++pieces;
      for (size_t k = 1; k < s->points.size(); ++k)
        ASSERT_LT(std::fabs(s->points[k].x - s->points[k - 1].x), v[2] / 10.0f);
    }
    EXPECT_GT(pieces, west.streamlines().nlines) << "some lines are drawn in two pieces";
  }
}

// An arrow whose two ends lie either side of the meridian opposite the map's
// centre still points with the flow: a westerly puts one arrow of each line
// across that meridian (70W on the map about 110E, 180 on the Mercator map
// about 0E), and its head at the map's west edge must point east like all
// the others.
TEST_F(StreamLayer, ArrowHeadsAcrossTheMapsEdgePointWithTheFlow) {
  const struct {
    const char* name;
    tvtest::MapView view;
    double lon1, edge;
  } cases[] = {{"map about 110E", tvtest::world_view, -80.4, -70},
               {"Mercator map about 0E", {{PROJ_MERCATOR, 0, 0, 120}, 500, 400, 0.02f, 1000, 800}, 169.6, 180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    open_view(c.view);
    rec->items.clear();
    mGraphicLayerStream west("", wind(21, 11, c.lon1, 20, 1, constant(10), constant(0)), nullptr);
    int across = 0;
    for (const tagSTREAMLINE_ARROW& a : west.streamlines().arrows)
      if (a.x0 < c.edge && a.x1 > c.edge) ++across;
    ASSERT_GT(across, 0) << "the grid puts arrows across the map's edge";
    west.param.display_mode = 0;
    west.Draw();
    int heads = 0;
    for (const rec_item* s : strokes()) {
      if (s->points.size() != 5) continue;
      ++heads;
      // Both strokes of the head point back upstream, to the west.
      for (int k : {1, 3}) EXPECT_LT(s->points[k].x, s->points[0].x) << "head at x " << s->points[0].x;
    }
    EXPECT_EQ(heads, west.streamlines().narrows);
  }
}

// The same over China, where the whole view lies on the globe.
class StreamLayerRegional : public StreamLayer {
 protected:
  void SetUp() override {
    open_view(tvtest::lambert_view);
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
    mGraphicComponent::apply_dynamic_content = false;
  }
};

// A westerly flows east; a vortex about 105E 25N turns anticlockwise.
TEST_F(StreamLayer, StreamlinesAndArrowHeadsFollowTheFlow) {
  mGraphicLayerStream west("", wind(11, 11, 100, 20, 1, constant(10), constant(0)), nullptr);
  ASSERT_GT(west.streamlines().nlines, 0);
  ASSERT_GT(west.streamlines().narrows, 0);
  for (const tagSTREAMLINE_ARROW& a : west.streamlines().arrows) {
    EXPECT_GT(a.x1, a.x0);
    EXPECT_NEAR(a.y1, a.y0, 1e-9);
  }
  west.param.display_mode = 0;
  west.Draw();
  int heads = 0;
  for (const rec_item* s : strokes()) {
    ASSERT_FALSE(s->lists.empty()) << "replayed from the recorded list";
    if (s->points.size() != 5) continue;
    ++heads;
    // Both strokes of the head point back upstream, 10 units long.
    for (int k : {1, 3}) {
      EXPECT_LT(s->points[k].x, s->points[0].x);
      EXPECT_NEAR(std::hypot(s->points[k].x - s->points[0].x, s->points[k].y - s->points[0].y), 10, 1e-3);
    }
  }
  EXPECT_EQ(heads, west.streamlines().narrows);

  mGraphicLayerStream vortex("",
                             wind(
                                 21, 21, 95, 15, 1, [](double, double lat) { return -(lat - 25); },
                                 [](double lon, double) { return lon - 105; }),
                             nullptr);
  int north = 0, south = 0;
  for (const tagSTREAMLINE_ARROW& a : vortex.streamlines().arrows) {
    if (std::fabs(a.x0 - 105) >= 2) continue;
    if (a.y0 > 28) {
      EXPECT_LT(a.x1, a.x0);
      ++north;
    } else if (a.y0 < 22) {
      EXPECT_GT(a.x1, a.x0);
      ++south;
    }
  }
  EXPECT_GT(north, 0);
  EXPECT_GT(south, 0);
}

TEST_F(StreamLayer, BarbsAndArrowsStandAtTheGridPointsPointingWithTheWind) {
  struct row {
    const char* name;
    double u, v;
    float direction;  // where the wind comes from
  } rows[] = {{"westerly", 10, 0, 270}, {"southerly", 0, 8, 180}, {"north-easterly", -6, -6, 45}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    rec->items.clear();
    mGraphicLayerStream layer("", wind(3, 2, 100, 20, 5, constant(r.u), constant(r.v)), nullptr);
    layer.Draw();  // barbs by default
    const auto b = barbs();
    ASSERT_EQ(b.size(), 6u);
    const tag_mpoint p = at(105, 25);
    EXPECT_NEAR(b[4]->points[0].x, p.x, 0.01);
    EXPECT_NEAR(b[4]->points[0].y, p.y, 0.01);
    for (const rec_item* it : b) EXPECT_NEAR(it->angle, r.direction, 1e-3);

    rec->items.clear();
    layer.param.display_mode = 2;
    layer.Draw();
    EXPECT_TRUE(barbs().empty());
    const auto arrows = lines();
    ASSERT_EQ(arrows.size(), 6u);
    // The shaft runs downwind: against the direction the wind comes from.
    const tag_mpoint& from = arrows[0]->points[0];
    const tag_mpoint& to = arrows[0]->points[1];
    EXPECT_NEAR(std::hypot(to.x - from.x, to.y - from.y), std::hypot(r.u, r.v), 1e-3);
    EXPECT_GT((to.x - from.x) * r.u - (to.y - from.y) * r.v, 0) << "image y grows southward";
  }
}

TEST_F(StreamLayer, GridStepThresholdAndMissingPointsChooseTheBarbsDrawn) {
  // Speed equal to the column index; one point missing.
  tavrix_data11 w = wind(
      11, 11, 100, 20, 1, [](double lon, double) { return lon - 100; }, constant(0));
  w.gridV->array[11 * 5 + 7] = tavrix_data11::undef;
  struct row {
    const char* name;
    int step;
    double threshold;
    std::size_t barbs;
  } rows[] = {
      {"every point but the missing one", 1, 0, 120},
      {"rows and columns 0, 3, 6 and 9", 3, 0, 16},
      {"a step below 1 is 1", 0, 0, 120},
      {"speeds below 5 hidden", 1, 5, 65},
  };
  mGraphicLayerStream layer("", w, nullptr);
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    rec->items.clear();
    layer.param.grid_step = r.step;
    layer.param.speed_threshold = r.threshold;
    layer.Draw();
    EXPECT_EQ(barbs().size(), r.barbs);
  }
  // Step 3: the last barb stands at row 9, column 9.
  rec->items.clear();
  layer.param.grid_step = 3;
  layer.param.speed_threshold = 0;
  layer.Draw();
  const tag_mpoint p = at(109, 29);
  EXPECT_NEAR(barbs().back()->points[0].x, p.x, 0.01);
  EXPECT_NEAR(barbs().back()->points[0].y, p.y, 0.01);
}

// A wind file written by a script can hold "nan" or "inf" where a value is
// unknown; the reader takes them as numbers. Such a point has no wind: no
// barb or arrow stands there (not a calm circle, not a strongest barb), as
// its isotach is missing too.
TEST_F(StreamLayer, PointsWhoseWindIsNoNumberDrawNothing) {
  tvtest::TempDir dir;
  const std::string path = dir.file("wind.txt");
  ASSERT_TRUE(tvtest::write_file(path,
                                 "diamond 11 wind\n27 1 3 8 0 500 5 5 100 110 20 25 3 2\n"
                                 "10 nan 10\ninf 10 -inf\n"
                                 "0 0 0\n0 0 nan\n"));
  tavrix_data11 w;
  ASSERT_EQ(read_datatype11(path.c_str(), w), 0);
  mGraphicLayerStream layer("", w, nullptr);
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode == 1 ? "barbs" : "arrows");
    rec->items.clear();
    layer.param.display_mode = mode;
    layer.Draw();
    const auto drawn = mode == 1 ? barbs() : lines();
    ASSERT_EQ(drawn.size(), 3u);
    const float columns[3] = {100, 110, 105};  // row 0: columns 0 and 2; row 1: column 1
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      const tag_mpoint p = at(columns[k], k < 2 ? 20 : 25);
      EXPECT_NEAR(drawn[k]->points[0].x, p.x, 0.01);
      EXPECT_NEAR(drawn[k]->points[0].y, p.y, 0.01);
      if (mode == 1) {
        EXPECT_EQ(drawn[k]->wind_list, 10);
        EXPECT_NEAR(drawn[k]->angle, 270, 1e-3);
      }
    }
  }
}

TEST_F(StreamLayerRegional, GridStepFollowsTheDeviceDistanceOfOneDiagonalStep) {
  struct row {
    int d;
    int step;
  } rows[] = {{-4, 60}, {0, 60}, {1, 60}, {400, 3}, {900, 2}, {3599, 1}, {3600, 1}, {100000, 1}};
  for (const row& r : rows) EXPECT_EQ(mGraphicLayerStream::grid_step_for_distance(r.d), r.step) << r.d;

  // While thinning is on each layer works its step out for itself: two wind
  // grids of one description but other spacings get their own steps.
  mGraphicComponent::apply_dynamic_content = true;
  mGraphicLayerStream fine("", wind(40, 30, 90, 20, 1, constant(10), constant(0), "same"), nullptr);
  mGraphicLayerStream coarse("", wind(8, 6, 90, 20, 5, constant(10), constant(0), "same"), nullptr);
  for (mGraphicLayerStream* layer : {&fine, &coarse, &fine}) {
    rec->items.clear();
    layer->Draw();
    float west, east, south, north;
    mGraphicComponent::getGeographicRange(&west, &east, &south, &north);
    const tavrix_data11& w = layer->record();
    const int d =
        mGraphicComponent::computeDeviceDistanceSqr(west, south, float(west + w.dlon), float(south + w.dlat));
    const int step = mGraphicLayerStream::grid_step_for_distance(d);
    EXPECT_EQ(layer->param.grid_step, step);
    EXPECT_EQ(barbs().size(), std::size_t((w.nx + step - 1) / step) * ((w.ny + step - 1) / step));
  }
  EXPECT_NE(fine.param.grid_step, coarse.param.grid_step);
}

// The whole orthographic globe inside the window: no corner of the view lies
// on the map to measure the grid step at, so it is measured at the grid's
// own south-west point, and the barbs stand apart as on any other map.
TEST_F(StreamLayer, GridStepOnAGlobeInsideTheWindowIsMeasuredOnTheGrid) {
  TearDown();
  open_view({{PROJ_ORTHOGRAPHIC, 110, 35, 120}, 500, 400, 0.02f, 1000, 800});
  mGraphicComponent::apply_dynamic_content = true;
  mGraphicLayerStream layer("", wind(61, 41, 100, 10, 1, constant(10), constant(0)), nullptr);
  layer.Draw();
  const int d = mGraphicComponent::computeDeviceDistanceSqr(100, 10, 101, 11);
  ASSERT_GT(d, 0);
  EXPECT_EQ(layer.param.grid_step, mGraphicLayerStream::grid_step_for_distance(d));
  const auto drawn = barbs();
  ASSERT_GE(drawn.size(), 4u);
  for (size_t i = 0; i < drawn.size(); ++i)
    for (size_t j = i + 1; j < drawn.size(); ++j)
      EXPECT_GT(std::hypot(drawn[i]->points[0].x - drawn[j]->points[0].x,
                           drawn[i]->points[0].y - drawn[j]->points[0].y),
                30);
}

// A world wind grid stored from the south pole, on the globe seen from the
// north: its first point lies behind the globe, where no distance can be
// measured. The barbs still stand over the visible half of the earth as
// apart as on any map, as many as from the same grid stored from the north
// pole.
TEST_F(StreamLayer, GridStepOnAGlobeWhoseGridStartsBehindItKeepsTheBarbsApart) {
  TearDown();
  open_view({{PROJ_ORTHOGRAPHIC, 110, 35, 120}, 500, 400, 0.05f, 1000, 800});
  mGraphicComponent::apply_dynamic_content = true;
  const auto southward = [](double, double) { return -3.0; };
  mGraphicLayerStream from_north("", wind(144, 73, 0, -90, 2.5, constant(10), southward, "north"), nullptr);
  // The north pole first: what the step is measured at is in view.
  tavrix_data11 n = from_north.record();
  n.lat1 = 90, n.lat2 = -90, n.dlat = -2.5;
  mGraphicLayerStream north_first("", n, nullptr);
  north_first.Draw();
  const std::size_t from_the_north_pole = barbs().size();
  ASSERT_GT(from_the_north_pole, 20u);

  rec->items.clear();
  mGraphicLayerStream south_first("", wind(144, 73, 0, -90, 2.5, constant(10), southward, "south"), nullptr);
  south_first.Draw();
  const auto drawn = barbs();
  EXPECT_GE(drawn.size(), from_the_north_pole);
  // About the middle of the view, where the globe is not foreshortened (the
  // pole, where a row's barbs share a place, lies further off), each barb
  // has a neighbour some way off and none on top of it.
  int v[4];
  rec->getViewport(v);
  int near_middle = 0;
  for (const rec_item* a : drawn) {
    if (std::hypot(a->points[0].x - v[2] / 2.0f, a->points[0].y - v[3] / 2.0f) > 150) continue;
    ++near_middle;
    float nearest = 1e9f;
    for (const rec_item* b : drawn)
      if (a != b)
        nearest =
            std::min(nearest, std::hypot(a->points[0].x - b->points[0].x, a->points[0].y - b->points[0].y));
    EXPECT_GT(nearest, 15);
    EXPECT_LT(nearest, 150);
  }
  EXPECT_GE(near_middle, 4);
}

// A world grid stored from the north pole (as model runs are) on a world map
// whose bottom edge lies within a grid step of the south pole: one diagonal
// step south of the view's south-west corner passes the pole. The barbs
// stand as far apart as those of the same grid stored from the south pole,
// whose step from the corner runs into the view, and not at every point.
TEST_F(StreamLayer, GridStepNearTheSouthPoleOfAGridStoredFromTheNorth) {
  struct row {
    const char* name;
    int height;  // of the window; the map's south pole at pixel 400
  } rows[] = {{"bottom edge at about 87.6S", 395}, {"bottom edge at about 69.6S", 355}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    TearDown();
    open_view({{PROJ_EQUIDISTANT, 110, 0, 120}, 500, 200, 0.02f, 1000, r.height});
    mGraphicComponent::apply_dynamic_content = true;
    mGraphicLayerStream from_south("", wind(144, 73, 0, -90, 2.5, constant(10), constant(0), "south"),
                                   nullptr);
    tavrix_data11 n = from_south.record();
    std::strncpy(n.desc, "north", sizeof n.desc - 1);
    n.lat1 = 90, n.lat2 = -90, n.dlat = -2.5;
    mGraphicLayerStream from_north("", n, nullptr);
    from_south.Draw();
    const std::size_t apart = barbs().size();
    rec->items.clear();
    from_north.Draw();
    EXPECT_GT(from_north.param.grid_step, 1);
    EXPECT_NEAR(from_north.param.grid_step, from_south.param.grid_step, 1);
    EXPECT_LT(barbs().size(), 2 * apart);
  }
}

// Isotachs, divergence and vorticity of fields whose isolines lie where
// they can be written down, between the grid points: speed lon - 99.5 m/s;
// v = c (lat - 25.5)^2 and u = -c (lat - 25.5)^2 with c chosen so that both
// derivatives, in units of 1e-5 /s, equal lat - 25.5 (111196.8 m a degree
// of latitude).
TEST_F(StreamLayer, DerivedFieldsAreContouredWhereTheyTakeTheirValues) {
  const double c = 111196.84650673404 / 2e5;
  struct row {
    const char* name;
    int element;
    field u, v;
    double level;
    bool along_meridian;  // the isoline of `level` runs along lon = 99.5 + level, else lat = 25.5 + level
  } rows[] = {
      {"isotachs", 8, [](double lon, double) { return lon - 99.5; }, constant(0), 4, true},
      {"divergence", 16, constant(0), [c](double, double lat) { return c * (lat - 25.5) * (lat - 25.5); }, 2,
       false},
      {"vorticity", 17, [c](double, double lat) { return -c * (lat - 25.5) * (lat - 25.5); }, constant(0), -2,
       false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mGraphicLayerStream layer("", wind(11, 11, 100, 20, 1, r.u, r.v), nullptr);
    isoline_analysis_param ia = unset();
    ia.value_interval = 2;
    ASSERT_TRUE(layer.ComputeIsoline(r.element, obj_analysis_param{}, ia));
    const mGraphicContour* contour = layer.get_contour(r.element);
    ASSERT_NE(contour, nullptr);
    bool found = false;
    for (const tag_isoline& line : contour->analysed_layer().lines) {
      if (std::fabs(line.value - r.level) > 1e-9) continue;
      found = true;
      for (const tag_isoline_node& n : line.points) {
        if (r.along_meridian) {
          EXPECT_NEAR(n.x, 99.5 + r.level, 1e-6);
        } else if (n.y > 21 && n.y < 29) {  // away from the one-sided edge rows
          EXPECT_NEAR(n.y, 25.5 + r.level, 1e-6);
        }
      }
    }
    EXPECT_TRUE(found) << "an isoline of " << r.level;
  }
}

// A grid round the whole earth has no edge in longitude: the divergence
// and vorticity at its first and last columns are those of the same points
// on a grid that starts half a turn further on.
TEST_F(StreamLayer, DivergenceAndVorticityGoOnAcrossTheFirstMeridianOfAGlobalGrid) {
  const double deg = 0.017453292519943;
  const field u = [=](double lon, double lat) { return 12 + 6 * std::sin(2 * lon * deg) + 0.2 * lat; };
  const field v = [=](double lon, double lat) { return 9 * std::sin(lon * deg) - 0.1 * lat; };
  mGraphicLayerStream from_greenwich("", wind(144, 9, 0, 30, 2.5, u, v), nullptr);
  mGraphicLayerStream from_dateline("", wind(144, 9, 180, 30, 2.5, u, v), nullptr);
  std::vector<double> a(144 * 9), b(144 * 9);
  for (int id : {16, 17}) {
    SCOPED_TRACE(id);
    double lo_a, hi_a, lo_b, hi_b;
    ASSERT_EQ(from_greenwich.derived_field(id, a.data(), &lo_a, &hi_a), 0);
    ASSERT_EQ(from_dateline.derived_field(id, b.data(), &lo_b, &hi_b), 0);
    for (int j = 0; j < 9; ++j)
      for (int i : {0, 1, 142, 143}) {
        const double inside = b[j * 144 + (i + 72) % 144];
        EXPECT_NEAR(a[j * 144 + i], inside, 1e-9 * (1 + std::fabs(inside))) << "column " << i << ", row " << j;
      }
    EXPECT_NEAR(lo_a, lo_b, 1e-9 * (1 + std::fabs(lo_b)));
    EXPECT_NEAR(hi_a, hi_b, 1e-9 * (1 + std::fabs(hi_b)));
  }
  // Written from 0 to 360, its last column the first meridian again, the
  // grid goes round the earth as well (the wind turned by 40 degrees, so
  // that it is not symmetric about the first meridian).
  const field u40 = [=](double lon, double lat) { return u(lon + 40, lat); };
  const field v40 = [=](double lon, double lat) { return v(lon + 40, lat); };
  mGraphicLayerStream to_360("", wind(145, 9, 0, 30, 2.5, u40, v40), nullptr);
  mGraphicLayerStream turned_from_dateline("", wind(144, 9, 180, 30, 2.5, u40, v40), nullptr);
  std::vector<double> c(145 * 9);
  for (int id : {16, 17}) {
    SCOPED_TRACE(id);
    double lo_b, hi_b, lo_c, hi_c;
    ASSERT_EQ(turned_from_dateline.derived_field(id, b.data(), &lo_b, &hi_b), 0);
    ASSERT_EQ(to_360.derived_field(id, c.data(), &lo_c, &hi_c), 0);
    for (int j = 0; j < 9; ++j)
      for (int i : {0, 1, 143, 144}) {
        const double inside = b[j * 144 + (i + 72) % 144];
        EXPECT_NEAR(c[j * 145 + i], inside, 1e-9 * (1 + std::fabs(inside))) << "column " << i << ", row " << j;
      }
    EXPECT_NEAR(lo_c, lo_b, 1e-9 * (1 + std::fabs(lo_b)));
    EXPECT_NEAR(hi_c, hi_b, 1e-9 * (1 + std::fabs(hi_b)));
  }
  // A regional grid keeps its one-sided differences at its edges: u growing
  // eastward as the square of the column gives a divergence at the first
  // column from its first two columns only.
  const field square = [](double lon, double) { return (lon - 100) * (lon - 100); };
  mGraphicLayerStream regional("", wind(5, 3, 100, 0, 1, square, constant(0)), nullptr);
  std::vector<double> r(5 * 3);
  double lo, hi;
  ASSERT_EQ(regional.derived_field(16, r.data(), &lo, &hi), 0);
  EXPECT_NEAR(r[5], 1 / (std::cos(deg) * 111196.84650673404) / 1e-5, 1e-6);
  // Nor does the grid of a cross section go round the earth, whatever its
  // sample count: 360 samples one unit apart keep their edges.
  CoordinateConverterTlogp section;
  section.refpressure = 300, section.xscale = 20, section.yscale = 100;
  section.ytable = {300, 500, 850};
  mGraphicLayerStream on_section("", wind(360, 3, 100, 0, 1, square, constant(0)), &section);
  std::vector<double> s(360 * 3);
  ASSERT_EQ(on_section.derived_field(16, s.data(), &lo, &hi), 0);
  EXPECT_NEAR(s[360], 1 / (std::cos(deg) * 111196.84650673404) / 1e-5, 1e-6);
}

TEST_F(StreamLayer, IsotachLevelsComeFromTheIntervalOrTheElementsDefaults) {
  // Speeds from 0.5 to 17.3: interval 2 gives 2 to 16.
  mGraphicLayerStream layer(
      "",
      wind(
          15, 3, 100, 20, 1, [](double lon, double) { return 0.5 + (lon - 100) * 16.8 / 14; }, constant(0)),
      nullptr);
  isoline_analysis_param ia = unset();
  ia.value_interval = 2;
  ASSERT_TRUE(layer.ComputeIsoline(8, obj_analysis_param{}, ia));
  const isoline_analysis_param& got = *layer.get_ia_param(8);
  EXPECT_TRUE(got.is_set);
  EXPECT_DOUBLE_EQ(got.value_start, 2);
  EXPECT_DOUBLE_EQ(got.value_end, 16);
  EXPECT_EQ(got.lon_start, 100);
  EXPECT_EQ(got.lat_end, 22);

  // An interval that cannot step takes the defaults of wind speed.
  double start, interval, end;
  calccontourvalues(8, 500, 0.5, 17.3, &start, &interval, &end);
  for (double bad : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    mGraphicLayerStream fresh("", layer.record(), nullptr);
    isoline_analysis_param u = unset();
    u.value_interval = bad;
    ASSERT_TRUE(fresh.ComputeIsoline(8, obj_analysis_param{}, u));
    EXPECT_EQ(fresh.get_ia_param(8)->value_interval, interval);
    EXPECT_EQ(fresh.get_ia_param(8)->value_start, start);
  }
  EXPECT_FALSE(layer.ComputeIsoline(4, obj_analysis_param{}, ia));
  EXPECT_FALSE(mGraphicLayerStream("", layer.record(), nullptr).ComputeIsoline(-1, obj_analysis_param{}, ia));
}

TEST_F(StreamLayer, ColourFollowsTheThemeAndTheTable) {
  struct row {
    const char* name;
    int theme;
    int index;
    unsigned int own;
    unsigned int drawn;
  } rows[] = {
      {"empty entry, Operation", 0, 0, 0, 0xffffff}, {"empty entry, Modern", 2, 0, 0, 0x000000},
      {"Publish draws black", 1, 2, 0, 0x000000},    {"table colour", 0, 2, 0, MCOLOR_ISOLINE[2] & 0xffffff},
      {"own colour", 2, -1, 0xff123456, 0x123456},
  };
  mGraphicLayerStream layer("", wind(2, 2, 100, 20, 1, constant(10), constant(0)), nullptr);
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    rec->items.clear();
    mGraphicComponent::theme = r.theme;
    layer.param.color_index = r.index;
    layer.param.color = r.own;
    layer.Draw();
    ASSERT_FALSE(barbs().empty());
    EXPECT_EQ(tvtest::rgb(barbs()[0]), r.drawn);
  }
}

// On a section canvas the barbs go through the diagram converter, which the
// layer copies, and are not turned to a map north.
TEST_F(StreamLayer, LayerWithADiagramConverterDrawsThroughItsOwnCopy) {
  auto conv = std::make_unique<CoordinateConverterTlogp>();
  conv->xorigin = 0, conv->refpressure = 300, conv->xscale = 20, conv->yscale = 100;
  conv->xoffset = 50, conv->yoffset = 30;
  conv->ytable = {300, 500, 850};
  mGraphicLayerStream layer("", wind(4, 3, 0, 0, 1, constant(10), constant(0)), conv.get());
  conv.reset();
  EXPECT_EQ(layer.active_converter()->kind, CONVERTER_TLOGP);
  layer.Draw();
  const auto b = barbs();
  ASSERT_EQ(b.size(), 12u);
  const double levels[] = {300, 500, 850};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) {
      const rec_item* it = b[static_cast<std::size_t>(j * 4 + i)];
      EXPECT_NEAR(it->points[0].x, 50 + 20 * i, 1e-3);
      EXPECT_NEAR(it->points[0].y, 30 + 100 * std::log(levels[j] / 300), 1e-3);
      EXPECT_NEAR(it->angle, 270, 1e-4);
    }
}

TEST_F(StreamLayer, SessionBlockRoundTripsAndReplacementHandsTheSettingsOver) {
  auto* old = new mGraphicLayerStream(
      "old.txt",
      wind(
          11, 11, 100, 20, 1, [](double lon, double) { return lon - 100; }, constant(0)),
      nullptr);
  isoline_analysis_param ia = unset();
  ia.value_interval = 2;
  ASSERT_TRUE(old->ComputeIsoline(8, obj_analysis_param{}, ia));
  tagGraphicContourParam look = *old->get_contour_param(8);
  look.line_width = 4;
  old->set_contour_param(8, look);
  old->param.display_mode = 0;
  old->param.grid_step = 2;
  old->param.speed_threshold = 2.5;
  old->param.contour_mask = 16;
  old->param.line_style = 3;

  std::ostringstream out;
  out << *old;
  {
    // The block reads without a layer: the contour block, then the line.
    std::istringstream in(out.str());
    mGraphicLayerContour contours;
    ASSERT_TRUE(contours.read_contour_block(in));
    tagGraphicLayerStreamParam p;
    ASSERT_TRUE(in >> p);
    std::ostringstream again;
    again << "ContourCount " << contours.contours.size() << '\n';
    for (const mContourData& e : contours.contours)
      again << e.element << ' ' << e.kind << ' ' << e.shown << '\n'
            << e.oa << '\n'
            << e.ia << '\n'
            << e.param << '\n';
    again << p << '\n';
    EXPECT_EQ(again.str(), out.str());
    contours.contours.clear();
  }
  {
    std::istringstream in("0 0 1 0 1 2 -3 0 0");
    tagGraphicLayerStreamParam p;
    ASSERT_TRUE(in >> p);
    EXPECT_EQ(p.grid_step, 1);
  }

  // Colours so far: 0 the old layer, 1 its isotachs.
  graphicsLayerManager list;
  list.add_graphic_layer(11, old);
  auto* next = new mGraphicLayerStream("new.txt", old->record(), nullptr);  // handed 2
  list.replace_graphic_layer(next);
  ASSERT_EQ(list.layers[0].layer, next);
  EXPECT_EQ(next->param.display_mode, 0);
  EXPECT_EQ(next->param.contour_mask, 16u);
  EXPECT_EQ(next->param.color_index, 0);
  ASSERT_NE(next->get_contour(8), nullptr);
  EXPECT_EQ(next->get_contour_param(8)->line_width, 4);
  EXPECT_EQ(next->get_contour_param(8)->color_index, 1);
  // The old layer gave back the indices the new one was first handed: 0 and
  // 1 are in use, nothing else.
  EXPECT_EQ(mGraphicLayerContour::_contour_color_in_use, 0x3);
}

}  // namespace

namespace {

// In the north polar view the grid's northern edge, a parallel, is an arc:
// the vorticity shading reaches it all along, as the isolines do, instead
// of ending on a straight cut from one end of the edge to the other.
TEST_F(StreamLayer, VorticityShadingInThePolarViewReachesTheArcOfTheGridsEdge) {
  TearDown();
  const tvtest::MapView polar{{PROJ_POLAR_NORTH, 110.0f, 70.0f, 120}, 500, 400, 0.06f, 1000, 800};
  open_view(polar);
  // Westerlies that weaken northwards: the relative vorticity grows with latitude.
  const field u = [](double, double lat) { return 40 - 0.1 * (lat - 10) * (lat - 10); };
  mGraphicLayerStream layer("", wind(91, 51, 60, 10, 1, u, constant(0)), nullptr);
  isoline_analysis_param ia = unset();
  ia.value_interval = 1;
  ia.shade = true;
  ASSERT_TRUE(layer.ComputeIsoline(17, obj_analysis_param{}, ia));
  layer.param.contour_mask = 64;
  ASSERT_NE(layer.get_contour(17), nullptr);
  ASSERT_FALSE(layer.get_contour(17)->analysed_layer().shades.empty());
  rec->items.clear();
  layer.Draw();
  EXPECT_TRUE(layer.get_contour(17)->shaded_from_cells());
  std::vector<tag_mpoint> triangles;
  for (const rec_item* it : rec->of(rec_kind::geometry))
    if (it->primitive == 4) triangles.insert(triangles.end(), it->points.begin(), it->points.end());
  ASSERT_FALSE(triangles.empty());
  auto covered = [&](const tag_mpoint& p) {
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
      const tag_mpoint &a = triangles[k], &b = triangles[k + 1], &c = triangles[k + 2];
      auto side = [&](const tag_mpoint& u, const tag_mpoint& v) {
        return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
      };
      const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
      if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
  };
  // Just inside the edge, from one end of it to the other.
  for (float lon = 61; lon <= 149; lon += 4) EXPECT_TRUE(covered(at(lon, 59.95f))) << lon << "E";
}

}  // namespace

namespace {

// A wind layer that replaces another (the next time or level) takes its
// streamline density with its other settings, and its streamlines are the
// ones traced at that density: the option dialog shows that density and
// traces again only when it is changed.
// The isotachs of a wind layer replaced by a wind on another domain (the
// next file, a model's step onto another grid) are drawn over the new grid,
// not left blank over the old grid's area.
TEST_F(StreamLayer, IsotachsOfAReplacedLayerFollowItOntoAnotherGrid) {
  const auto speed_up = [](double lon, double) { return lon - 90; };
  auto* old = new mGraphicLayerStream("old.txt", wind(11, 11, 100, 20, 1, speed_up, constant(0)), nullptr);
  ASSERT_TRUE(old->ComputeIsoline(8, obj_analysis_param{}, unset()));
  old->param.contour_mask = 16;
  graphicsLayerManager list;
  list.add_graphic_layer(11, old);
  auto* next = new mGraphicLayerStream("new.txt", wind(11, 11, 110, 30, 2, speed_up, constant(0)), nullptr);
  list.replace_graphic_layer(next);
  ASSERT_EQ(list.layers[0].layer, next);
  const isoline_analysis_param* ia = next->get_ia_param(8);
  ASSERT_NE(ia, nullptr);
  EXPECT_EQ(ia->lon_start, 110);
  EXPECT_EQ(ia->lon_end, 130);
  EXPECT_EQ(ia->lat_start, 30);
  EXPECT_EQ(ia->lat_end, 50);
  EXPECT_EQ(ia->lon_interval, 2);
  EXPECT_NE(next->get_contour(8), nullptr) << "the isotachs of the new grid are drawn";
}

TEST_F(StreamLayer, ReplacingLayerTracesAtTheDensityItTakesOver) {
  const tavrix_data11 vortex = wind(
      21, 21, 95, 15, 1, [](double, double lat) { return -(lat - 25); },
      [](double lon, double) { return lon - 105; });
  mGraphicLayerStream dense("", vortex, nullptr);
  ASSERT_TRUE(dense.ComputeStreamline(4));
  mGraphicLayerStream sparse("", vortex, nullptr);
  ASSERT_NE(dense.streamlines().nlines, sparse.streamlines().nlines);

  auto* old = new mGraphicLayerStream("old.txt", vortex, nullptr);
  ASSERT_TRUE(old->ComputeStreamline(4));
  old->param.display_mode = 0;
  graphicsLayerManager list;
  list.add_graphic_layer(11, old);
  auto* next = new mGraphicLayerStream("new.txt", vortex, nullptr);
  list.replace_graphic_layer(next);
  ASSERT_EQ(list.layers[0].layer, next);
  EXPECT_EQ(next->param.density, 4);
  EXPECT_EQ(next->streamlines().nlines, dense.streamlines().nlines);
  EXPECT_EQ(next->streamlines().narrows, dense.streamlines().narrows);
}

}  // namespace

namespace {

// The grid step is measured again on a new projection, also at the same
// zoom: a wind layer opened on the world map and then shown on the Lambert
// map of China spaces its barbs as a layer opened there does.
TEST_F(StreamLayer, GridStepIsMeasuredAgainOnANewProjection) {
  mGraphicComponent::apply_dynamic_content = true;
  const tavrix_data11 w = wind(31, 21, 95, 15, 1, constant(10), constant(0));
  mGraphicLayerStream layer("", w, nullptr);
  layer.Draw();
  const int on_world = layer.param.grid_step;

  TearDown();
  open_view(tvtest::lambert_view);
  mGraphicComponent::apply_dynamic_content = true;
  layer.OnProjChange();
  rec->items.clear();
  layer.Draw();
  const std::size_t drawn = barbs().size();
  mGraphicLayerStream opened_there("", w, nullptr);
  rec->items.clear();
  opened_there.Draw();
  ASSERT_NE(opened_there.param.grid_step, on_world);
  EXPECT_EQ(layer.param.grid_step, opened_there.param.grid_step);
  EXPECT_EQ(drawn, barbs().size());
}

// One wind over the north pole, given as a model grid gives it: in each
// longitude's own east and north. Every barb of the pole row stands on the
// pole and, turned to the map's north there, points the same way, as do the
// rows beside it; none is left turned by its own meridian.
TEST_F(StreamLayer, PoleRowBarbsOfOneWindPointTheSameWay) {
  ProjectedViewTest::TearDown();
  open_view({{PROJ_POLAR_NORTH, 150.0f, 90.0f, 120}, 500, 400, 0.06f, 1000, 800});
  // The wind in the map's plane, (x, y) = (6, -3) m/s, in the east and north
  // of longitude l on a polar map about 150E.
  const double wx = 6, wy = -3;
  const auto east = [](double lon) { return (lon - 150) * M_PI / 180; };
  mGraphicLayerStream layer(
      "",
      wind(
          36, 3, 0, 70, 10,
          [&](double lon, double) { return wx * std::cos(east(lon)) + wy * std::sin(east(lon)); },
          [&](double lon, double) { return -wx * std::sin(east(lon)) + wy * std::cos(east(lon)); }),
      nullptr);
  layer.Draw();
  const auto b = barbs();
  ASSERT_EQ(b.size(), 108u);
  // On the map's middle meridian the wind is its own: from 296.6 degrees.
  EXPECT_NEAR(std::remainder(b[15]->angle - 296.565, 360), 0, 0.01);
  const tag_mpoint pole = at(0, 90);
  const auto way = [](const rec_item* it) {
    return std::atan2(it->points[1].y - it->points[0].y, it->points[1].x - it->points[0].x);
  };
  for (std::size_t k = 0; k < b.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(b[k]->wind_list, 7);  // 6.7 m/s
    EXPECT_NEAR(std::remainder(way(b[k]) - way(b[0]), 2 * M_PI), 0, 1e-3);
    if (k >= 72) {
      EXPECT_NEAR(b[k]->points[0].x, pole.x, 0.01);
      EXPECT_NEAR(b[k]->points[0].y, pole.y, 0.01);
    }
  }
}

}  // namespace
