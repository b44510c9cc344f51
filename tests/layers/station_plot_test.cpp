// Station thinning: the cells kept sparse choose the stations a full grid of
// the data range chooses, plotted stations are spread about one cell apart
// at every zoom, a station on the edge of the data range keeps its cell, the
// largest view scale needs no more memory than the stations, and each layer
// keeps its own selection.
#include "layers/station_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "layers/mgraphic_layer_upperair.h"
#include "render/view_box.h"
#include "tests/layers/station_view.h"

namespace {

using tvtest::rec_kind;

struct point {
  double lon, lat;
};

// The histogram as first designed: every cell of the data range, each the
// index of its last station or -1, read in cell order.
std::vector<int> full_grid_selection(const std::vector<point>& st, float lon_min, float lon_max,
                                     float lat_min, float lat_max, float cell) {
  const int columns = int((lon_max - lon_min) / cell) + 1, rows = int((lat_max - lat_min) / cell) + 1;
  std::vector<int> grid(std::size_t(columns) * rows, -1);
  for (std::size_t i = 0; i < st.size(); ++i) {
    const int c = int((st[i].lon - lon_min) / cell), r = int((st[i].lat - lat_min) / cell);
    if (c >= 0 && c < columns && r >= 0 && r < rows) grid[std::size_t(r) * columns + c] = int(i);
  }
  std::vector<int> out;
  for (int v : grid)
    if (v != -1) out.push_back(v);
  return out;
}

TEST(StationThinning, SparseCellsChooseAsTheFullGrid) {
  std::mt19937 gen(20);
  std::uniform_real_distribution<double> lon(100, 120), lat(20, 40);
  std::vector<point> st;
  for (int i = 0; i < 400; ++i) st.push_back({lon(gen), lat(gen)});
  // Stations on the far edges and twice at one place.
  st.push_back({120, 40});
  st.push_back({100, 20});
  st.push_back({110.5, 30.5});
  st.push_back({110.5, 30.5});
  tag_station_range r;
  r.find(st);
  for (float cell : {0.37f, 1.0f, 2.5f, 7.0f, 30.0f}) {
    SCOPED_TRACE(cell);
    mStationThinning t;
    t.generate(st, r.lon_min, r.lon_max, r.lat_min, r.lat_max, cell);
    EXPECT_TRUE(t.thinned());
    EXPECT_EQ(t.selection(), full_grid_selection(st, r.lon_min, r.lon_max, r.lat_min, r.lat_max, cell));
  }
}

// The data range is kept in floats: a station on its eastern or northern
// edge whose float lies just below its double lies a few millionths of a
// degree past the range. At a cell that divides the range just short of it,
// that station fell outside the last column (or row) and was plotted
// nowhere; it belongs to the last cell, where it is the later station.
TEST(StationThinning, AStationOnTheEdgeOfTheDataRangeIsInTheLastCell) {
  const double edge = 102.85348802788124;  // its float is 102.853485
  ASSERT_LT(double(float(edge)), edge);
  ASSERT_LT(double(float(edge - 20)), edge - 20);
  struct edge_case {
    const char* name;
    std::vector<point> st;
    float cell;  // one cell, or two, across the range
    std::vector<int> selected;
  } cases[] = {
      {"east, one column", {{100, 30}, {edge, 30}}, 2.85348797f, {1}},
      {"east, two columns", {{100, 30}, {edge, 30.5}}, 1.426744f, {0, 1}},
      {"north, one row", {{110, 80}, {110.5, edge - 20}}, 2.85348797f, {1}},
  };
  for (const edge_case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_station_range r;
    r.find(c.st);
    mStationThinning t;
    t.generate(c.st, r.lon_min, r.lon_max, r.lat_min, r.lat_max, c.cell);
    EXPECT_EQ(t.selection(), c.selected);
  }
}

TEST(StationThinning, UnusableCellSizeOrPositionIsNotThinned) {
  const std::vector<point> st = {{110, 30}, {111, 31}};
  for (float cell :
       {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(cell);
    mStationThinning t;
    t.generate(st, 110, 111, 30, 31, cell);
    EXPECT_FALSE(t.thinned());
    EXPECT_TRUE(t.selection().empty());
  }
  // A station whose position is not a number widens no range and belongs
  // to no cell.
  const std::vector<point> odd = {{110, 30}, {std::nan(""), 30}, {110.5, std::nan("")}};
  tag_station_range r;
  r.find(odd);
  EXPECT_EQ(r.lon_max, 110.0f);
  EXPECT_EQ(r.lat_max, 30.0f);
  mStationThinning t;
  t.generate(odd, r.lon_min, r.lon_max, r.lat_min, r.lat_max, 0.1f);
  EXPECT_EQ(t.selection(), std::vector<int>{0});
}

TEST(StationThinning, LongitudesPast180AreInView) {
  // A world view centred on 110E spans -117 to 337.
  EXPECT_TRUE(mStationThinning::lon_in_view(-150, -117, 337));  // drawn at 210E
  EXPECT_TRUE(mStationThinning::lon_in_view(200, -117, 337));
  EXPECT_TRUE(mStationThinning::lon_in_view(-100, 70, 270));
  EXPECT_FALSE(mStationThinning::lon_in_view(60, 70, 150));
  EXPECT_FALSE(mStationThinning::lon_in_view(std::nan(""), -360, 360));
}

class Thinning : public tvtest::StationView {
 protected:
  // An upper-air layer drawing only station dots.
  static mGraphicLayerUpperair* dots(const std::vector<point>& st, const char* desc = "UPAR_500") {
    tavrix_data2 d;
    std::strcpy(d.desc, desc);
    for (const point& p : st) {
      tavrixData2Record r;
      r.lon = p.lon, r.lat = p.lat;
      d.stations.push_back(r);
    }
    d.count = int(d.stations.size());
    auto* layer = new mGraphicLayerUpperair("", d);
    layer->param.element_mask = UPPERAIR_STATION_DOT;
    return layer;
  }
  std::vector<tag_mpoint> dots_drawn() const {
    std::vector<tag_mpoint> out;
    for (const auto* it : rec->of(rec_kind::station)) out.push_back(it->points[0]);
    return out;
  }
};

// A dense lattice at world, regional and city zoom: away from the edges of
// the data the plotted stations stand about one cell (30 pixels) apart,
// never closer and without holes.
TEST_F(Thinning, PlottedStationsStandAboutOneCellApartAtEveryZoom) {
  for (float z : {1.0f, 8.0f, 64.0f}) {
    SCOPED_TRACE(z);
    rec->items.clear();
    zoom(z, 115, 35);
    const float cell = mGraphicComponent::computeWorldDistance(115, 35, 30);
    // Lattice steps that do not divide the cell, over the view.
    const double step = cell / 8.37;
    float west, east, south, north;
    view_geographic_box(&west, &east, &south, &north);
    const double w = std::max(west, 60.0f), e = std::min(east, 170.0f);
    const double s = std::max(south, 0.0f), n = std::min(north, 60.0f);
    std::vector<point> st;
    for (double lat = s; lat <= n; lat += step)
      for (double lon = w; lon <= e; lon += step) st.push_back({lon, lat});
    std::unique_ptr<mGraphicLayerUpperair> layer(dots(st));
    layer->Draw();
    const std::vector<tag_mpoint> p = dots_drawn();
    // The cells at the edges of the data hold slivers of the lattice.
    const tag_mpoint lo = pixel(w + 1.5 * cell, n - 1.5 * cell), hi = pixel(e - 1.5 * cell, s + 1.5 * cell);
    int inner = 0;
    float closest = 1e9f, widest_gap = 0;
    for (const tag_mpoint& a : p) {
      if (a.x < lo.x || a.x > hi.x || a.y < lo.y || a.y > hi.y) continue;
      ++inner;
      float nearest = 1e9f;
      for (const tag_mpoint& b : p)
        if (&a != &b) nearest = std::min(nearest, std::hypot(a.x - b.x, a.y - b.y));
      closest = std::min(closest, nearest);
      widest_gap = std::max(widest_gap, nearest);
    }
    ASSERT_GT(inner, 3);
    EXPECT_GE(closest, 0.85f * 30);
    EXPECT_LE(widest_gap, 1.25f * 30);
  }
}

TEST_F(Thinning, LargestViewScaleKeepsOnlyOccupiedCells) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-80, 80);
  std::vector<point> st;
  for (int i = 0; i < 5000; ++i) st.push_back({lon(gen), lat(gen)});
  std::unique_ptr<mGraphicLayerUpperair> layer(dots(st));
  zoom(1, 115, 35);
  layer->Draw();
  const std::size_t bound = 4 * st.size();
  EXPECT_LE(layer->histogram().cell_capacity(), bound);
  // At the largest scale a full grid of the data range would hold about
  // 10^12 cells; the sparse one holds at most one per station.
  zoom(50000, 115, 35);
  layer->Draw();
  EXPECT_TRUE(layer->histogram().thinned());
  EXPECT_EQ(layer->histogram().selection().size(), st.size());
  EXPECT_LE(layer->histogram().cell_capacity(), bound);
}

TEST_F(Thinning, EachLayerKeepsItsOwnSelection) {
  // Two layers with the same description at the same scale.
  std::unique_ptr<mGraphicLayerUpperair> a(dots({{80, 30}, {100, 30}, {120, 30}, {140, 30}}));
  std::unique_ptr<mGraphicLayerUpperair> b(dots({{120, 45}}));
  a->Draw();
  rec->items.clear();
  b->Draw();
  ASSERT_EQ(dots_drawn().size(), 1u);
  const tag_mpoint want = pixel(120, 45);
  EXPECT_NEAR(dots_drawn()[0].x, want.x, 0.5);
  EXPECT_NEAR(dots_drawn()[0].y, want.y, 0.5);
  rec->items.clear();
  a->Draw();
  EXPECT_EQ(dots_drawn().size(), 4u);
}

TEST_F(Thinning, OffOrOnEveryStationInTheViewIsPlottedOnce) {
  // Two stations in one cell, one past 180 (drawn at 210E), one outside
  // the view and one whose position does not project.
  const std::vector<point> st = {{110, 30}, {110.2, 30.1}, {-150, 20}, {110, 95}, {std::nan(""), 10}};
  std::unique_ptr<mGraphicLayerUpperair> layer(dots(st));
  mGraphicComponent::apply_dynamic_content = false;
  layer->Draw();
  EXPECT_EQ(dots_drawn().size(), 3u);
  rec->items.clear();
  mGraphicComponent::apply_dynamic_content = true;
  layer->Draw();
  const auto p = dots_drawn();
  ASSERT_EQ(p.size(), 2u);
  // The later station of the shared cell.
  const tag_mpoint later = pixel(110.2, 30.1);
  EXPECT_TRUE(std::fabs(p[0].x - later.x) < 0.5 || std::fabs(p[1].x - later.x) < 0.5);
}

// At city zoom over a dense network nearly every station has a cell of its
// own: those drawn are exactly the selected ones whose plots can show (the
// cull of project_station), found on the kept image points.
TEST_F(Thinning, OnlyStationsWhosePlotsCanShowAreDrawn) {
  std::vector<point> st;
  for (double lat = 35; lat <= 45; lat += 0.05)
    for (double lon = 111; lon <= 121; lon += 0.05) st.push_back({lon, lat});
  std::unique_ptr<mGraphicLayerUpperair> layer(dots(st));
  for (float z : {200.0f, 800.0f}) {
    SCOPED_TRACE(z);
    rec->items.clear();
    zoom(z, 116.4f, 39.9f);
    layer->Draw();
    size_t expected = 0;
    for (int i : layer->histogram().selection()) {
      float x, y;
      expected += project_station(st[size_t(i)].lon, st[size_t(i)].lat, &x, &y);
    }
    EXPECT_LT(expected, layer->histogram().selection().size() / 4) << "most of the network lies off the view";
    EXPECT_EQ(dots_drawn().size(), expected);
  }
}

// Another projection under the same handle number, without a word to the
// layer: its stations are projected again, not drawn where they were.
TEST_F(Thinning, AProjectionTakenUnderTheSameHandleIsProjectedAgain) {
  std::unique_ptr<mGraphicLayerUpperair> layer(dots({{110, 30}}));
  layer->Draw();
  ASSERT_EQ(dots_drawn().size(), 1u);
  const tag_mpoint before = dots_drawn()[0];
  const int handle = hMP;
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_EQUIDISTANT, 500, 400, 110.0f, 0.0f, 0.03f);
  ASSERT_EQ(hMP, handle);
  rec->items.clear();
  layer->Draw();
  ASSERT_EQ(dots_drawn().size(), 1u);
  const tag_mpoint want = pixel(110, 30);
  EXPECT_NEAR(dots_drawn()[0].x, want.x, 0.5);
  EXPECT_NEAR(dots_drawn()[0].y, want.y, 0.5);
  EXPECT_GT(std::fabs(dots_drawn()[0].y - before.y), 5) << "the new scale moves the station";
}

}  // namespace
