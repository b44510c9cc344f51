// The base map and its overlays through the recording toolkit, on a small
// synthetic set of base-map files written into a scratch working directory.
#include "render/mgraphic_map.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "data/mcolor.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_kind;

tag_mapline line(int kind, int closed, int country, int region,
                 std::initializer_list<std::pair<float, float>> xy) {
  tag_mapline l;
  l.kind = kind;
  l.closed = closed;
  l.country = country;
  l.region = region;
  for (auto [x, y] : xy) l.points.push_back({x, y, 0});
  l.npoints = int(l.points.size());
  return l;
}

void write(const std::string& path, std::vector<tag_mapline> lines) {
  tavrix_map m;
  m.geo_lines = std::move(lines);
  ASSERT_EQ(write_map_bin(path.c_str(), m), 0);
}

// A scratch working directory holding the base-map files, a recording
// toolkit of 800 x 600 pixels, and the base-map projection (Lambert, China).
class BaseMap : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // A coastline across the inset box, Antarctica (country 7), and an
    // island wholly inside the box.
    write(dir.file("map1.dll"), {line(1, 1, 0, 0, {{100, 20}, {115, 15}, {130, 30}, {110, 40}}),
                                 line(1, 1, 7, 0, {{0, -70}, {90, -70}, {180, -75}, {-90, -70}}),
                                 line(1, 1, 0, 0, {{110, 18}, {111, 18}, {111, 19}, {110, 19}})});
    std::vector<tag_mapline> cn = {line(3, 1, 156, 0, {{100, 25}, {120, 25}, {120, 40}, {100, 40}})};
    for (int k = 1; k <= 5; ++k)
      cn.push_back(line(4, 1, 156, k, {{100.0f + 2 * k, 30}, {101.0f + 2 * k, 30}, {101.0f + 2 * k, 31}}));
    // A river crossing the inset box twice.
    cn.push_back(line(2, 0, 156, 0, {{105, 10}, {110, 10}, {125, 10}, {115, 12}, {112, 14}}));
    write(dir.file("map3_156.dll"), cn);
    write(dir.file("map3_036.dll"), {line(3, 1, 36, 0, {{120, -30}, {140, -30}, {140, -20}})});
    write(dir.file("worldborder.dll"), {line(3, 1, 156, 0, {{100, 25}, {120, 25}, {120, 40}}),
                                        line(3, 1, 10, 0, {{0, -70}, {90, -70}, {180, -75}})});
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    open_view(tvtest::lambert_view);
  }
  void TearDown() override {
    tvtest::ProjectedViewTest::TearDown();
    EXPECT_EQ(chdir(cwd), 0);
  }
  // The view on the whole world (tvtest::world_view) in place of the
  // Lambert one; TearDown releases it.
  void world_map() {
    ReleaseMP(hMP);
    proj_param = tvtest::world_view.param;
    const tvtest::MapView& w = tvtest::world_view;
    hMP = GetMP(w.param.ProjectionType, w.x0, w.y0, w.param.ProjectionCenterLon, w.param.ProjectionCenterLat,
                w.scale);
    ASSERT_GE(hMP, 0);
    rec->setupProjectionViewport(w.width, w.height);
  }
  // The width of the recorded scale bar (the last quad under 7 pixels
  // high), -1 when none was drawn.
  float scale_bar_width() const {
    float bar = -1;
    for (const auto* it : rec->of(rec_kind::geometry))
      if (it->primitive == 7 && it->points.size() == 4 && std::fabs(it->points[2].y - it->points[0].y) < 7)
        bar = std::fabs(it->points[1].x - it->points[0].x);
    return bar;
  }
  // Line items drawn in a colour (0xRRGGBB).
  size_t lines_in(unsigned int rgb) const {
    size_t n = 0;
    for (const auto* it : rec->of(rec_kind::geometry)) {
      const unsigned int c = unsigned(std::lround(it->color.r * 255)) << 16 |
                             unsigned(std::lround(it->color.g * 255)) << 8 |
                             unsigned(std::lround(it->color.b * 255));
      if (c == rgb && (it->primitive == 2 || it->primitive == 3)) ++n;
    }
    return n;
  }
  tvtest::TempDir dir;
  char cwd[4096];
  tavrix_map dummy;
};

TEST_F(BaseMap, ProvinceSelectsWhatIsDrawn) {
  struct Row {
    const char* name;
    int country, province;
    size_t main_and_provinces;  // slot 6 (cyan in theme 0)
    size_t outline;             // slot 5
    size_t rivers;              // slot 3
  } rows[] = {
      // Lambert: the main map without Antarctica (2 lines)
      {"world", 0, 0, 2, 0, 0},
      // main map and 5 province borders; the country outline
      {"china", 156, 0, 2 + 5, 1, 1},
      // region 5's outline only: no main map, no outline
      {"province_5", 156, 5, 1, 0, 1},
      // no region 77: the whole country
      {"province_out_of_range", 156, 77, 2 + 5, 1, 1},
      {"province_negative", 156, -3, 2 + 5, 1, 1},
      {"australia", 36, 0, 2, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    rec->items.clear();
    mGraphicMap map(r.country);
    map.param.ShowProvince = r.province;
    map.param.ShowLonLatGrid = false;
    map.param.ShowScale = false;
    map.Draw();
    EXPECT_EQ(lines_in(0x00FFFF), r.main_and_provinces);
    EXPECT_EQ(lines_in(0x00B050), r.outline);
    EXPECT_EQ(lines_in(0x0000FF), r.rivers);
    if (r.country == 0) {
      EXPECT_TRUE(map.country_map.geo_lines.empty());
    }
  }
}

TEST_F(BaseMap, LambertLeavesOutAntarctica) {
  mGraphicMap map(0);
  map.param.ShowLonLatGrid = false;
  map.param.ShowWorldBorder = true;
  map.param.ShowScale = false;  // its outline shares the colour
  map.Draw();
  // Main map without Antarctica (2) plus China's world border; the
  // Antarctic border (code 10) is left out too.
  EXPECT_EQ(lines_in(0x00FFFF), 2u + 1u);
  rec->items.clear();
  proj_param.ProjectionType = PROJ_MERCATOR;
  const int lambert = hMP;
  hMP = GetMP(PROJ_MERCATOR, 400, 300, 110.0f, 36.0f, 0.1f);
  map.OnProjChange();
  map.Draw();
  // The ring round the pole crosses the clip meridian once: two pieces.
  EXPECT_EQ(lines_in(0x00FFFF), 2u + 2u + 2u);
  ReleaseMP(hMP);
  hMP = lambert;
}

// A country or county map that is no regular file (a FIFO in the working
// directory, say) is left out as a missing one is: it never blocks the
// start-up waiting for a writer, neither when the map is made nor when the
// county lines are first drawn.
TEST_F(BaseMap, CountryMapsThatAreNoRegularFilesAreLeftOut) {
  ASSERT_EQ(std::remove("map3_156.dll"), 0);
  ASSERT_EQ(mkfifo("map3_156.dll", 0600), 0);
  ASSERT_EQ(mkfifo("map4_156.dll", 0600), 0);
  const int status = tvtest::status_in_child(10, [] {
    mGraphicMap map(156);
    map.param.ShowCounty = true;
    map.param.ShowLonLatGrid = false;
    map.param.ShowScale = false;
    map.Draw();
    return map.country_map.geo_lines.empty() && map.county_map.geo_lines.empty() ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(BaseMap, LandFillOnlyInModernTheme) {
  for (int theme : {0, 1, 2}) {
    rec->items.clear();
    mGraphicComponent::theme = theme;
    mGraphicMap map(156);
    map.param.ShadeProvince = true;
    map.DrawShadeMap();
    const size_t polygons = rec->count(rec_kind::polygon);
    if (theme == 2)
      EXPECT_EQ(polygons, 2u /* land */ + 5u /* regions 5..1 */) << theme;
    else
      EXPECT_EQ(polygons, 0u) << theme;
  }
}

TEST_F(BaseMap, OptionBlockRoundTrip) {
  tagGraphicMapParam p;
  p.init(156);
  std::ostringstream os;
  os << p;
  EXPECT_EQ(os.str(),
            "ShowCountry 156\nShowProvince 0\nShowWorldBorder 0\nShadeProvince 0\nShowCounty 0\n"
            "ShowChinaSouthSea 0\nShowTerrain 0\nShowLonLatGrid 1\nDrawInProvince 0\nShowCity 0\n"
            "ShowScale 1\nGridLonInterval 10\nGridLatInterval 10\n");
  tagGraphicMapParam q;
  q.init(0);
  std::istringstream is(os.str());
  is >> q;
  EXPECT_FALSE(is.fail());
  std::ostringstream again;
  again << q;
  EXPECT_EQ(again.str(), os.str());
  // A flag reads true only for 1; a zero interval keeps the previous one,
  // and so does one finer than a tenth of a degree (a net of millions of
  // points, built at every start).
  std::istringstream odd(
      "ShowCountry 36\nShowProvince 2\nShowWorldBorder 2\nShadeProvince 1\nShowCounty 0\n"
      "ShowChinaSouthSea 0\nShowTerrain 0\nShowLonLatGrid 1\nDrawInProvince 0\nShowCity 0\n"
      "ShowScale 1\nGridLonInterval 0\nGridLatInterval 5\n");
  odd >> q;
  EXPECT_FALSE(q.ShowWorldBorder);
  EXPECT_TRUE(q.ShadeProvince);
  EXPECT_EQ(q.GridLonInterval, 10.0f);
  EXPECT_EQ(q.GridLatInterval, 10.0f);
  std::istringstream fine(
      "ShowCountry 36\nShowProvince 2\nShowWorldBorder 2\nShadeProvince 1\nShowCounty 0\n"
      "ShowChinaSouthSea 0\nShowTerrain 0\nShowLonLatGrid 1\nDrawInProvince 0\nShowCity 0\n"
      "ShowScale 1\nGridLonInterval 0.02\nGridLatInterval 5\n");
  fine >> q;
  EXPECT_EQ(q.GridLonInterval, 10.0f);
  EXPECT_EQ(q.GridLatInterval, 10.0f);
}

TEST_F(BaseMap, GridInterval) {
  mGraphicMap map(156);
  ASSERT_EQ(map.main_map.grid_lines.size(), 37u + 17u);
  const unsigned int net = map.list_net;
  map.SetGridInterval(10, 10);
  EXPECT_EQ(map.list_net, net) << "unchanged interval: nothing rebuilt";
  map.SetGridInterval(5, 10);
  EXPECT_EQ(map.main_map.grid_lines.size(), 73u + 17u);
  for (float bad : {0.0f, -1.0f, NAN, INFINITY, 0.05f}) {
    tvtest::StderrCapture err;
    map.SetGridInterval(bad, 10);
    EXPECT_EQ(err.text(), "Invalid grid interval.\n");
    EXPECT_EQ(map.param.GridLonInterval, 5.0f);
    EXPECT_EQ(map.main_map.grid_lines.size(), 73u + 17u);
  }
}

TEST(BaseMapNames, RegionFiles) {
  EXPECT_EQ(mGraphicMap::region_file("map3", 156), "map3_156.dll");
  EXPECT_EQ(mGraphicMap::region_file("map3", 36), "map3_036.dll");
  EXPECT_EQ(mGraphicMap::region_file("map3", 4), "map3_004.dll");
  EXPECT_EQ(mGraphicMap::region_file("map4", 840), "map4_840.dll");
}

// Scale values: ground metres per 120 pixels to one significant digit.
TEST(BaseMapNames, ScaleRounding) {
  struct Row {
    double metres, want;
    int divisions;
  } rows[] = {{345678, 300000, 5}, {8.4, 8, 0}, {96, 100, 1},    {10, 10, 0},
              {15, 20, 1},         {0, 0, 0},   {INFINITY, 0, 0}};
  for (const Row& r : rows) {
    int m = -1;
    EXPECT_EQ(mGraphicMap::round_scale(r.metres, &m), r.want) << r.metres;
    EXPECT_EQ(m, r.divisions) << r.metres;
  }
}

TEST_F(BaseMap, ScaleBarSitsAboveInset) {
  mGraphicMap map(156);
  map.param.ShowLonLatGrid = false;
  map.Draw();
  auto bar_top = [&] {
    for (const auto* it : rec->of(rec_kind::geometry))
      if (it->primitive == 7 && it->points.size() == 4 && std::fabs(it->points[2].y - it->points[0].y) < 7)
        return it->points[0].y;
    return -1.0f;
  };
  const float plain = bar_top();
  EXPECT_NEAR(plain, 600 - 26, 1.0f);
  EXPECT_GT(map.scale_value, 0);
  const auto texts = rec->of(rec_kind::text);
  ASSERT_FALSE(texts.empty());
  const std::wstring label = texts.front()->text;
  EXPECT_TRUE(label.size() > 2 && (label.substr(label.size() - 2) == L"km" || label.back() == L'm'));

  rec->items.clear();
  map.param.ShowChinaSouthSea = true;
  map.Draw();
  ASSERT_GT(map.inset_height, 0);
  EXPECT_NEAR(bar_top(), 600 - 26 - map.inset_height, 1.0f);
}

// The bar tells the ground length of its pixels wherever the view is: on a
// polar map centred on its pole (where the spread of longitudes shrinks to
// nothing and the bar read "0m"), and across the 180 degree meridian (where
// 10 degrees of longitude were taken for 350).
TEST_F(BaseMap, ScaleBarTellsTheGroundLengthAtThePolesAndAcross180) {
  struct Case {
    int type;
    float lon, lat, scale;
  } const cases[] = {{PROJ_MERCATOR, 110, 30, 0.1f},     {PROJ_POLAR_NORTH, 110, 90, 0.06f},
                     {PROJ_POLAR_SOUTH, 110, -90, 0.06f}, {PROJ_MERCATOR, 180, 30, 0.1f},
                     {PROJ_MERCATOR, -180, 30, 0.1f},    {PROJ_LAMBERT, 110, 30, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 1000 + c.lon);
    ReleaseMP(hMP);
    hMP = GetMP(c.type, 400, 300, c.lon, c.lat, c.scale);
    proj_param = {c.type, c.lon, c.lat, 150};
    rec->items.clear();
    mGraphicMap map(0);
    map.param.ShowLonLatGrid = false;
    map.Draw();
    // The ground length of 120 pixels from the view's centre, along the
    // great circle.
    float lon1, lat1, lon2, lat2;
    tag_mpoint a{0, 0, 0}, b{0, 0, 0};
    mGraphicComponent::convertCoordDev2Image(400, 300, &a.x, &a.y);
    mGraphicComponent::convertCoordDev2Image(520, 300, &b.x, &b.y);
    project_image2world(hMP, &lon1, &lat1, 1, a.x, a.y);
    project_image2world(hMP, &lon2, &lat2, 1, b.x, b.y);
    const double r = M_PI / 180, h = std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
                                        std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
    const double ground = 2 * 6371000.0 * std::asin(std::sqrt(h));
    // One significant digit: within half of it.
    EXPECT_GT(map.scale_value, ground / 1.6);
    EXPECT_LT(map.scale_value, ground * 1.6);
    // The bar is as long as its length's share of the 120 pixels.
    const float bar = scale_bar_width();
    EXPECT_NEAR(bar, 120 * map.scale_value / ground, 0.06 * 120 * map.scale_value / ground + 2);
  }
}

// A view whose centre lies a few degrees short of the map's east edge (the
// meridian opposite the map's centre): the bar is as long as its share of
// the 120 pixels there too; it was measured to a point past the edge, which
// the map shows at its west edge, and stretched across the window.
TEST_F(BaseMap, ScaleBarByTheMapsEastEdgeKeepsItsLength) {
  struct Case {
    int type;
    float lat;
  } const cases[] = {{PROJ_MERCATOR, 20}, {PROJ_LAMBERT, 36}, {PROJ_EQUAL_AREA, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReleaseMP(hMP);
    hMP = GetMP(c.type, 400, 300, 110, c.lat, 0.1f);
    ASSERT_GE(hMP, 0);
    proj_param = {c.type, 110, c.lat, 150};
    // 287E (73W) at the view's centre: the edge at 290E is 3 degrees east.
    float ix, iy;
    ASSERT_EQ(project_world2image(hMP, &ix, &iy, 1, 287, c.lat), 0);
    mGraphicComponent::offsetx = 400 - ix;
    mGraphicComponent::offsety = 300 - iy;
    rec->items.clear();
    mGraphicMap map(0);
    map.param.ShowLonLatGrid = false;
    map.Draw();
    ASSERT_GT(map.scale_value, 0);
    // The ground length of the bar's pixels where it is measured, along the
    // parallel at the view's centre, from the centre westward.
    float wx, wy;
    ASSERT_EQ(project_world2image(hMP, &wx, &wy, 1, 287 - 5, c.lat), 0);
    const double km_per_pixel =
        5 * 111.3214 * std::cos(c.lat * M_PI / 180) / std::hypot(double(ix - wx), double(iy - wy));
    const float bar = scale_bar_width();
    const double want = map.scale_value / 1000 / km_per_pixel;
    EXPECT_NEAR(bar, want, 0.05 * want + 2);
  }
}

// On the globe, with the view's centre near its east edge, the 120 pixels
// to the right of the centre and the bar's far end lie off the globe: the
// bar is measured westward there. It read 20000km, the way from the centre
// to 0E 0N, where points off the globe left the conversion.
TEST_F(BaseMap, ScaleBarByTheGlobesEdgeTellsItsLength) {
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_ORTHOGRAPHIC, 400, 300, 110, 0, 0.1f);
  ASSERT_GE(hMP, 0);
  proj_param = {PROJ_ORTHOGRAPHIC, 110, 0, 150};
  for (float at : {170.0f, 175.0f}) {
    SCOPED_TRACE(at);
    // The globe's edge, 638 pixels from its centre, lies less than 120
    // pixels right of the view's centre at 60E and 65E of the map's centre.
    float ix, iy;
    ASSERT_EQ(project_world2image(hMP, &ix, &iy, 1, at, 0), 0);
    mGraphicComponent::offsetx = 400 - ix;
    mGraphicComponent::offsety = 300 - iy;
    rec->items.clear();
    mGraphicMap map(0);
    map.param.ShowLonLatGrid = false;
    map.Draw();
    // The ground length of the 120 pixels to the left, along the equator.
    tag_mpoint left{0, 0, 0};
    mGraphicComponent::convertCoordDev2Image(280, 300, &left.x, &left.y);
    float lon = 0, lat = 0;
    ASSERT_EQ(project_image2world(hMP, &lon, &lat, 1, left.x, left.y), 0);
    const double ground = (at - lon) * 111321.4;
    EXPECT_GT(map.scale_value, ground / 1.6);
    EXPECT_LT(map.scale_value, ground * 1.6);
    const float bar = scale_bar_width();
    // The globe shrinks the equator towards its edge: its share of the
    // pixels, within a fifth.
    const double want = 120 * map.scale_value / ground;
    EXPECT_NEAR(bar, want, 0.2 * want + 2);
  }
}

// A view panned so far that its centre lies off the map (past the cone's
// edge, past the rim of the equal-area disc, beside the globe) has no ground
// under its centre to measure: no bar, and the scale value stays that of the
// last view. The bar read "0m" at no width, or on the globe "5000km" over 349
// pixels, measured from 0E 0N on the far side.
TEST_F(BaseMap, ScaleBarOfAViewCentredOffTheMapIsNotDrawn) {
  struct Case {
    int type;
    float lat, offsetx, offsety;
  } const cases[] = {{PROJ_LAMBERT, 30, 0, 1000},
                     {PROJ_EQUAL_AREA, 30, 0, 1000},
                     {PROJ_ORTHOGRAPHIC, 0, 0, 1000},
                     {PROJ_ORTHOGRAPHIC, 0, 700, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10000 + c.offsetx + c.offsety);
    ReleaseMP(hMP);
    hMP = GetMP(c.type, 400, 300, 110, c.lat, 0.1f);
    ASSERT_GE(hMP, 0);
    proj_param = {c.type, 110, c.lat, 150};
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
    rec->setupModelView(0, 0, 1, 1);
    mGraphicMap map(0);
    map.param.ShowLonLatGrid = false;
    map.Draw();
    const float home = map.scale_value;
    ASSERT_GT(home, 0);
    ASSERT_GT(scale_bar_width(), 0);

    mGraphicComponent::offsetx = c.offsetx;
    mGraphicComponent::offsety = c.offsety;
    rec->setupModelView(c.offsetx, c.offsety, 1, 1);
    tag_mpoint centre{0, 0, 0};
    mGraphicComponent::convertCoordDev2Image(400, 300, &centre.x, &centre.y);
    float lon = 0, lat = 0;
    ASSERT_NE(project_image2world(hMP, &lon, &lat, 1, centre.x, centre.y), 0) << "the centre is off the map";
    rec->items.clear();
    map.Draw();
    EXPECT_EQ(scale_bar_width(), -1);
    EXPECT_TRUE(rec->of(rec_kind::text).empty());
    EXPECT_EQ(map.scale_value, home);
  }
}

// The coast pieces and the river runs of the inset.
std::pair<size_t, size_t> inset_pieces(const mGraphicMap& map) {
  size_t coast = 0, rivers = 0;
  for (const tag_mapline& l : map.south_sea.draw_lines) {
    if (l.kind == 1) ++coast;
    if (l.kind == 2) ++rivers;
  }
  return {coast, rivers};
}

TEST_F(BaseMap, InsetCutsClosedAndOpenLines) {
  mGraphicMap map(156);
  map.init_southsea();
  const auto [coast, rivers] = inset_pieces(map);
  EXPECT_EQ(coast, 2u) << "the crossing coastline cut to the box, and the island";
  EXPECT_EQ(rivers, 2u) << "the river enters the box twice";
  EXPECT_GT(map.inset_width, 0);
  EXPECT_GT(map.inset_height, 0);
  for (const tag_mapline& l : map.south_sea.draw_lines)
    for (const tag_mappoint& p : l.points) {
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, map.inset_width);
    }
}

// On a map centred on the Americas the meridian opposite the centre runs
// through the inset's box (110E for a centre of 70W): the inset is still one
// picture of the box, as large as on a map centred on Asia, not the parts
// either side of that meridian drawn at the map's two edges, far apart.
TEST_F(BaseMap, InsetAcrossTheMapsEdgeIsOnePicture) {
  auto inset_of = [&](int type, float lon, float lat) {
    ReleaseMP(hMP);
    hMP = GetMP(type, 400, 300, lon, lat, 0.1f);
    proj_param = {type, lon, lat, 150};
    mGraphicMap map(156);
    map.init_southsea();
    // Every river run and coast piece of the box, whatever the map's centre.
    const auto [coast, rivers] = inset_pieces(map);
    EXPECT_GE(coast, 2u);
    EXPECT_GE(rivers, 2u);
    return std::pair{map.inset_width, map.inset_height};
  };
  for (int type : {PROJ_MERCATOR, PROJ_EQUAL_AREA, PROJ_LAMBERT}) {
    SCOPED_TRACE(type);
    const auto asia = inset_of(type, 114.5f, 20);
    for (float lon : {-70.0f, -65.5f, -58.5f}) {
      const auto americas = inset_of(type, lon, 20);
      // A vertex more where the river is cut at that meridian may widen it a
      // little.
      EXPECT_NEAR(americas.first, asia.first, 0.1 * asia.first + 2) << lon;
      EXPECT_NEAR(americas.second, asia.second, 0.1 * asia.second + 2) << lon;
    }
  }
}

TEST_F(BaseMap, EmptyInsetHasNoHeightAndIsNotDrawn) {
  write(dir.file("map1.dll"), {line(1, 1, 0, 0, {{0, 40}, {10, 40}, {10, 50}})});
  mGraphicMap map(0);
  map.param.ShowChinaSouthSea = true;
  map.param.ShowLonLatGrid = false;
  map.Draw();
  EXPECT_TRUE(map.south_sea.draw_lines.empty());
  // Only the scale bar's fill: no inset box.
  size_t quads = 0;
  for (const auto* it : rec->of(rec_kind::geometry))
    if (it->primitive == 7) ++quads;
  EXPECT_EQ(quads, 1u);
}

TEST_F(BaseMap, Cities) {
  struct Row {
    bool in_province;
    int country, province;
    size_t stations;
  } rows[] = {{false, 392, 0, 34}, {true, 392, 0, 0}, {true, 156, 0, 34}, {true, 156, 5, 1}};
  for (const Row& r : rows) {
    rec->items.clear();
    mGraphicMap map(r.country);
    map.param.DrawInProvince = r.in_province;
    map.param.ShowProvince = r.province;
    map.draw_cities();
    EXPECT_EQ(rec->count(rec_kind::station), r.stations) << r.country << "/" << r.province;
  }
}

TEST_F(BaseMap, MaskUsesTheRegionFill) {
  mGraphicMap map(156);
  map.param.DrawInProvince = true;
  map.ApplyMask(true);
  const auto polys = rec->of(rec_kind::polygon);
  ASSERT_EQ(polys.size(), 1u) << "the country's region-0 fill";
  map.ApplyMask(false);
}

// "Draw Graphics in Province" keeps the layers inside the region's outline;
// a region the base-map files hold no outline for (the world, a country
// without its map3 file, such as Japan here) leaves them whole rather than
// inside an empty outline, where nothing of them would be seen.
TEST_F(BaseMap, MaskOnlyWhereTheRegionHasAnOutline) {
  const struct {
    int country, province;
    bool masked;
  } rows[] = {{156, 0, true}, {156, 3, true}, {36, 0, true}, {392, 0, false}, {392, 5, false}, {0, 0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.country) + "/" + std::to_string(r.province));
    rec->items.clear();
    mGraphicMap map(r.country);
    map.param.DrawInProvince = true;
    map.param.ShowProvince = r.province;
    map.ApplyMask(true);
    const tag_mpoint layer[4] = {{0, 0, 0}, {800, 0, 0}, {800, 600, 0}, {0, 600, 0}};
    mgral::drawGeometricObject(7, layer, 4);
    map.ApplyMask(false);
    ASSERT_FALSE(rec->of(rec_kind::geometry).empty());
    EXPECT_EQ(rec->of(rec_kind::geometry).back()->stencil, r.masked ? tvtest::rec_stencil::test : tvtest::rec_stencil::off);
    // Nothing stays masked after the layers.
    mgral::drawGeometricObject(7, layer, 4);
    EXPECT_EQ(rec->of(rec_kind::geometry).back()->stencil, tvtest::rec_stencil::off);
  }
}

TEST_F(BaseMap, NetNumbersAndEdgeLabels) {
  mGraphicMap map(156);
  // With the view as it is, the canvas edges cross the net near China.
  map.DrawLonLatTicks(0, 0, 800, 600);
  std::set<std::wstring> ticks;
  for (const auto* it : rec->of(rec_kind::text)) ticks.insert(it->text);
  EXPECT_TRUE(ticks.count(L"110E")) << "meridian through the centre";
  bool north = false;
  for (const auto& t : ticks) north |= !t.empty() && t.back() == L'N';
  EXPECT_TRUE(north);

  // The whole world in view: the net numbers write longitudes as the edge
  // numbers do, latitudes plain.
  world_map();
  rec->items.clear();
  mGraphicMap world(156);
  world.drawLonlatNumber();
  std::set<std::wstring> texts;
  for (const auto* it : rec->of(rec_kind::text)) texts.insert(it->text);
  EXPECT_TRUE(texts.count(L"70W"));
  EXPECT_TRUE(texts.count(L"170W")) << "190 is written as the west longitude it is";
  EXPECT_TRUE(texts.count(L"110E"));
  EXPECT_TRUE(texts.count(L"40"));
  EXPECT_TRUE(texts.count(L"-40"));
  for (const std::wstring& t : texts) {
    EXPECT_LE(std::abs(std::stoi(t)), 180) << t;
    EXPECT_FALSE(t[0] == L'-' && t.find_first_of(L"EW") != std::wstring::npos) << t;
  }
}

// Longitudes as the map numbers them, on the net and at its edges, from
// the net built round the clip meridian (up to 540 for a map centred near
// 180E): taken to -180..180 and written with their hemisphere.
TEST(MapNumbers, LongitudeAndLatitudeTexts) {
  const struct {
    double value;
    const char* text;
  } lons[] = {{-180, "180"},     {-170, "170W"}, {-70, "70W"}, {-0.0, "0"},       {0, "0"},
              {10, "10E"},       {110, "110E"},  {180, "180"}, {190, "170W"},     {270, "90W"},
              {280, "80W"},      {290, "70W"},   {350, "10W"}, {360, "0"},        {370, "10E"},
              {450, "90E"},      {530, "170E"},  {540, "180"}, {112.5, "112.5E"}, {-2.25, "2.25W"},
              {187.5, "172.5W"}, {0.001, "0"}};
  for (const auto& r : lons) EXPECT_EQ(longitude_text(r.value), r.text) << r.value;
  for (int L = -180; L <= 540; L += 10) {
    const std::string t = longitude_text(L);
    const int v = std::stoi(t);
    EXPECT_LE(v, 180) << L << ": " << t;
    EXPECT_GE(v, 0) << L << ": " << t;
    EXPECT_EQ((L % 360 + 360) % 360 == 180 || v == 0, t.find_first_of("EW") == std::string::npos) << L;
  }
  struct Row {
    double value;
    const char *plain, *hemisphere;
  };
  const Row lats[] = {
      {-80, "-80", "80S"}, {-0.0, "0", "0"}, {0, "0", "0"}, {40, "40", "40N"}, {2.5, "2.5", "2.5N"}};
  for (const Row& r : lats) {
    EXPECT_EQ(latitude_text(r.value, false), r.plain) << r.value;
    EXPECT_EQ(latitude_text(r.value, true), r.hemisphere) << r.value;
  }
}

// The view zoomed in on a region of the map: the texts of the net drawn
// inside the window, and the edge numbers of a canvas over it.
struct RegionalView {
  const char* name;
  int type;
  float lon0, lat0;
  float west, south, east, north;  // the region shown
  float grid;                      // net interval, degrees
};

void PrintTo(const RegionalView& v, std::ostream* os) {
  *os << v.name;
}

class RegionalNumbers : public tvtest::ProjectedViewTest, public ::testing::WithParamInterface<RegionalView> {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    tavrix_map m;
    m.geo_lines.push_back(line(1, 0, 0, 0, {{100, 20}, {101, 20}}));
    ASSERT_EQ(write_map_bin(dir.file("map1.dll").c_str(), m), 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const RegionalView& v = GetParam();
    const float second = v.type == PROJ_POLAR_NORTH ? 70.0f : v.lat0;
    open_view({{v.type, v.lon0, second, 120}, 400, 300, 0.1f, 800, 600});
    proj_param.ProjectionCenterLat = v.lat0;
  }
  void TearDown() override {
    tvtest::ProjectedViewTest::TearDown();
    EXPECT_EQ(chdir(cwd), 0);
  }
  // Zoom and pan so that the region fills the 800 x 600 window.
  void zoom_to(float west, float south, float east, float north) {
    float ax, ay, bx, by, cx, cy, dx, dy;
    ASSERT_EQ(project_world2image(hMP, &ax, &ay, 1, west, south), 0);
    ASSERT_EQ(project_world2image(hMP, &bx, &by, 1, east, north), 0);
    ASSERT_EQ(project_world2image(hMP, &cx, &cy, 1, west, north), 0);
    ASSERT_EQ(project_world2image(hMP, &dx, &dy, 1, east, south), 0);
    const float x0 = std::min({ax, bx, cx, dx}), x1 = std::max({ax, bx, cx, dx});
    const float y0 = std::min({ay, by, cy, dy}), y1 = std::max({ay, by, cy, dy});
    const float s = std::min(800 / (x1 - x0), 600 / (y1 - y0));
    mGraphicComponent::scale = s;
    mGraphicComponent::offsetx = 400 - s * (x0 + x1) / 2;
    mGraphicComponent::offsety = 300 - s * (y0 + y1) / 2;
    mgral::setupModelView(mGraphicComponent::offsetx, mGraphicComponent::offsety, s, s);
  }
  char cwd[4096];
  tvtest::TempDir dir;
};

// Zoomed in on a region, where the parallels 0 and 60 and the six meridians
// of the latitude numbers are out of view, the net lines crossing the view
// still carry their numbers: of the meridians and of the parallels at least
// one each, most of them where the numbers do not crowd, and no number of a
// line out of view.
TEST_P(RegionalNumbers, NetLinesInViewAreNumbered) {
  const RegionalView& v = GetParam();
  mGraphicMap map(0);
  map.SetGridInterval(v.grid, v.grid);
  zoom_to(v.west, v.south, v.east, v.north);
  rec->items.clear();
  map.drawLonlatNumber();
  // The net lines that cross the window, by kind, and the numbers in it.
  std::set<std::string> meridians, parallels, written;
  for (const tag_mapline& l : map.main_map.grid_lines) {
    for (const tag_mappoint& p : l.points) {
      int px, py;
      mGraphicComponent::convertCoordImage2Dev(p.x, p.y, &px, &py);
      if (px >= 0 && px < 800 && py >= 0 && py < 600) {
        if (l.kind == 11)
          meridians.insert(longitude_text(l.value));
        else
          parallels.insert(latitude_text(l.value, false));
        break;
      }
    }
  }
  ASSERT_GE(meridians.size(), 1u);
  ASSERT_GE(parallels.size(), 1u);
  for (const auto* it : rec->of(rec_kind::text)) {
    const tag_mpoint a = it->points[0];
    if (a.x >= 0 && a.x < 800 && a.y >= 0 && a.y < 600)
      written.insert(std::string(it->text.begin(), it->text.end()));
  }
  size_t lons = 0, lats = 0;
  for (const std::string& m : meridians) lons += written.count(m);
  for (const std::string& p : parallels) lats += written.count(p);
  EXPECT_GE(lons, std::max<size_t>(1, meridians.size() / 2))
      << v.name << ": meridians in view " << meridians.size();
  EXPECT_GE(lats, std::max<size_t>(1, parallels.size() / 2))
      << v.name << ": parallels in view " << parallels.size();
  for (const std::string& w : written)
    EXPECT_TRUE(meridians.count(w) || parallels.count(w))
        << v.name << ": " << w << " numbers no line in view";
}

// The edge numbers of a canvas over the zoomed view: every meridian that
// meets the bottom edge and every parallel that meets the left edge, written
// with its hemisphere, longitudes past 180 as the west longitudes they are.
TEST_P(RegionalNumbers, EdgeNumbersTakeTheirHemisphere) {
  const RegionalView& v = GetParam();
  mGraphicMap map(0);
  map.SetGridInterval(v.grid, v.grid);
  zoom_to(v.west, v.south, v.east, v.north);
  rec->items.clear();
  map.DrawLonLatTicks(0, 0, 799, 599);
  const auto texts = rec->of(rec_kind::text);
  ASSERT_GE(texts.size(), 2u) << v.name;
  bool east_west = false, north_south = false, past_180 = false;
  for (const auto* it : texts) {
    const std::string t(it->text.begin(), it->text.end());
    const char h = t.back();
    EXPECT_LE(std::abs(std::stod(t)), 180.0) << t;
    east_west |= h == 'E' || h == 'W';
    north_south |= h == 'N' || h == 'S';
    past_180 |= t == "170W";
  }
  EXPECT_TRUE(east_west) << v.name;
  EXPECT_TRUE(north_south) << v.name;
  if (std::string(v.name) == "mercator_pacific") {
    EXPECT_TRUE(past_180) << "the meridian 190 is 170W";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, RegionalNumbers,
    ::testing::Values(RegionalView{"lambert_province", PROJ_LAMBERT, 110, 36, 104, 37, 119, 45, 10},
                      RegionalView{"lambert_fine_net", PROJ_LAMBERT, 110, 36, 113.5f, 38.5f, 119, 41.8f, 2},
                      RegionalView{"mercator_pacific", PROJ_MERCATOR, 170, 30, 165, 32, 195, 52, 10},
                      RegionalView{"polar_arctic", PROJ_POLAR_NORTH, 110, 90, 80, 66, 140, 78, 5},
                      RegionalView{"orthographic_city", PROJ_ORTHOGRAPHIC, 116, 40, 115.6f, 39.6f, 117, 40.6f,
                                   0.5f}),
    [](const ::testing::TestParamInfo<RegionalView>& info) { return std::string(info.param.name); });

// On a polar map (and on the globe seen from above a pole) the net's two
// meridians at the clip meridian (its ends, 360 degrees apart) lie on one
// line: where that line meets the bottom edge of the page it is numbered
// once, not twice over itself (a blurred, bolder "180" under the Antarctic
// map).
TEST_F(BaseMap, EdgeNumberOfTheClipMeridianOnAPolarMapIsWrittenOnce) {
  struct Case {
    int type;
    float lon, lat, view_lon, view_lat;
    const wchar_t* text;
  } const cases[] = {{PROJ_POLAR_SOUTH, 0, -70, 0, -90, L"180"},
                     {PROJ_POLAR_SOUTH, 110, -70, 110, -90, L"70W"},
                     {PROJ_POLAR_NORTH, 0, 70, 180, 20, L"180"},
                     {PROJ_ORTHOGRAPHIC, 0, -80, 0, -80, L"180"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.lon);
    ReleaseMP(hMP);
    hMP = GetMP(c.type, 400, 300, c.lon, c.lat, 0.06f);
    ASSERT_GE(hMP, 0);
    proj_param = {c.type, c.lon, c.lat, 150};
    float ix, iy;
    ASSERT_EQ(project_world2image(hMP, &ix, &iy, 1, c.view_lon, c.view_lat), 0);
    mGraphicComponent::offsetx = 400 - ix;
    mGraphicComponent::offsety = 300 - iy;
    mgral::setupModelView(mGraphicComponent::offsetx, mGraphicComponent::offsety, 1, 1);
    mGraphicMap map(0);
    rec->items.clear();
    map.DrawLonLatTicks(0, 0, 799, 599);
    int written = 0, others = 0;
    for (const auto* it : rec->of(rec_kind::text)) (it->text == c.text ? written : others) += 1;
    EXPECT_EQ(written, 1);
    EXPECT_GT(others, 2) << "the neighbouring meridians are numbered too";
  }
}

// The window pixel of a geographic point in the test's view.
tag_mpoint pixel(float lon, float lat) {
  float x = 0, y = 0;
  project_world2image(hMP, &x, &y, 1, lon, lat);
  int px = 0, py = 0;
  mGraphicComponent::convertCoordImage2Dev(x, y, &px, &py);
  return {float(px), float(py), 0};
}

// In the orthographic projection a coastline that runs behind the globe is
// drawn as the pieces in front, never joined by a chord across the globe
// from where it leaves to where it comes back.
TEST_F(BaseMap, OutlinesAreNotJoinedAcrossTheGlobe) {
  // Two points in front, two behind (centre 110E 36N), two in front again.
  write(dir.file("map1.dll"),
        {line(1, 0, 0, 0, {{60, 10}, {80, 10}, {-110, -40}, {-90, -40}, {140, 10}, {160, 10}})});
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_ORTHOGRAPHIC, 400, 300, 110.0f, 36.0f, 0.05f);
  proj_param = {PROJ_ORTHOGRAPHIC, 110.0f, 36.0f, 150};
  mGraphicMap map(0);
  map.param.ShowLonLatGrid = false;
  ASSERT_EQ(map.main_map.draw_lines.size(), 1u);
  const auto& p = map.main_map.draw_lines[0].points;
  EXPECT_EQ(p[1].z, 0.0f);
  EXPECT_EQ(p[2].z, kMapPointUnreached);
  EXPECT_EQ(p[3].z, kMapPointUnreached);
  map.Draw();
  const tag_mpoint leave = pixel(80, 10), back = pixel(140, 10);
  size_t pieces = 0;
  for (const auto* it : strokes()) {
    if (it->points.size() != 2) continue;
    ++pieces;
    for (size_t k = 0; k + 1 < it->points.size(); ++k) {
      const tag_mpoint a = it->points[k], b = it->points[k + 1];
      const bool chord =
          (std::hypot(a.x - leave.x, a.y - leave.y) < 1 && std::hypot(b.x - back.x, b.y - back.y) < 1) ||
          (std::hypot(b.x - leave.x, b.y - leave.y) < 1 && std::hypot(a.x - back.x, a.y - back.y) < 1);
      EXPECT_FALSE(chord) << "a chord from 80E to 140E across the globe";
    }
  }
  EXPECT_EQ(pieces, 2u) << "the two pieces in front";
}

// An outline's cuts are not coast. Where a land polygon crosses the clip
// meridian (70W on a map centred on 110E) the clipper joins its crossings
// along the meridian, and the map files cut their polygons at 180 degrees
// and close Antarctica along the south pole: filled, all of them, but no
// stroke runs along those joins. On a polar map they stood as straight
// lines out of the pole (along 70W through the Americas, along 180 in the
// Ross Sea and through Chukotka).
TEST_F(BaseMap, OutlinesAreNotStrokedAlongTheirCuts) {
  // A coast across 70W, one cut at 180 with its other half beyond it, and
  // Antarctica as the map files hold it: along 180 to the pole and back.
  write(dir.file("map1.dll"),
        {line(1, 1, 0, 0, {{-80, 50}, {-60, 50}, {-60, 60}, {-80, 60}}),
         line(1, 1, 0, 0, {{170, 65}, {180, 65}, {180, 70}, {170, 70}}),
         line(1, 1, 0, 0, {{-180, 65}, {-170, 65}, {-170, 70}, {-180, 70}}),
         line(1, 1, 0, 0, {{-180, -78}, {-90, -75}, {0, -70}, {90, -68}, {180, -78}, {180, -90}, {-180, -90}})});
  struct Case {
    int type;
    float lat;
  } const cases[] = {{PROJ_POLAR_NORTH, 90}, {PROJ_POLAR_SOUTH, -90}, {PROJ_MERCATOR, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReleaseMP(hMP);
    hMP = GetMP(c.type, 400, 300, 110.0f, c.lat, c.type == PROJ_MERCATOR ? 0.4f : 0.06f);
    proj_param = {c.type, 110.0f, c.lat, 150};
    rec->items.clear();
    mGraphicMap map(0);
    map.param.ShowLonLatGrid = false;
    map.Draw();
    // A stroke between two points of one cut: both on 70W, both on 180, or
    // both at the pole.
    auto on = [&](const tag_mpoint& a, std::initializer_list<std::pair<float, float>> cut) {
      for (auto [lon, lat] : cut) {
        const tag_mpoint q = pixel(lon, lat);
        if (std::hypot(a.x - q.x, a.y - q.y) < 1.5) return true;  // whole pixels
      }
      return false;
    };
    size_t strokes_seen = 0;
    for (const auto* it : strokes())
      for (size_t k = 0; k + 1 < it->points.size() + (it->primitive == 2 ? 1 : 0); ++k) {
        const tag_mpoint a = it->points[k], b = it->points[(k + 1) % it->points.size()];
        ++strokes_seen;
        EXPECT_FALSE(on(a, {{-70, 50}, {-70, 60}}) && on(b, {{-70, 50}, {-70, 60}}))
            << "along 70W from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
        if (c.type != PROJ_POLAR_SOUTH) {
          EXPECT_FALSE(on(a, {{180, 65}, {180, 70}}) && on(b, {{180, 65}, {180, 70}}))
              << "along 180 from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
        }
        if (c.type == PROJ_POLAR_SOUTH) {
          EXPECT_FALSE(on(a, {{180, -78}, {180, -90}}) && on(b, {{180, -78}, {180, -90}}))
              << "along 180 to the pole from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
        }
      }
    EXPECT_GT(strokes_seen, 10u) << "the coasts themselves are drawn";
  }
}

// Where latitude and longitude numbers meet (the parallels 0 and 60 carry
// both) the latitude goes below the line, so "0 0" and "70W 60" no longer
// read as one number; and no number is drawn over another.
TEST_F(BaseMap, NetNumbersKeepClearOfEachOther) {
  // The Lambert view in a window large enough for the parallels 0 and 60.
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_LAMBERT, 800, 700, 110.0f, 36.0f, 0.1f);
  ASSERT_GE(hMP, 0);
  rec->setupProjectionViewport(1600, 1400);
  mGraphicMap map(156);
  map.drawLonlatNumber();
  const auto texts = rec->of(rec_kind::text);
  ASSERT_GT(texts.size(), 50u);
  const int first = map.latitude_number_meridian();
  struct Row {
    int lat;
    float dy;  // pixels from the parallel to the baseline
  } rows[] = {{60, 10}, {0, 10}, {50, -10}, {30, -10}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lat);
    const tag_mpoint p = pixel(float(first), float(r.lat));
    const std::wstring text = std::to_wstring(r.lat);
    bool found = false;
    for (const auto* it : texts)
      if (it->text == text && std::fabs(it->points[0].x + 8 * text.size() - p.x) < 1.5f &&
          std::fabs(it->points[0].y - (p.y + r.dy)) < 1.5f)
        found = true;
    EXPECT_TRUE(found) << "right-aligned on meridian " << first;
  }
  // 12-point numbers: 8 pixels a character across, 13 from top to foot.
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const tag_mpoint a = texts[i]->points[0], b = texts[j]->points[0];
      const float wa = 8.0f * texts[i]->text.size(), wb = 8.0f * texts[j]->text.size();
      const bool apart = a.x + wa <= b.x || b.x + wb <= a.x || std::fabs(a.y - b.y) >= 13;
      EXPECT_TRUE(apart) << texts[i]->text << " and " << texts[j]->text;
    }
}

// A number the view cannot hold whole is left out, not cut at the edge
// (where "-1" would be read for "-170"): in the Lambert view, where many net
// lines run out of it, and in world views of several widths.
TEST_F(BaseMap, NetNumbersAreWholeInTheView) {
  auto check = [&](int width, int height) {
    SCOPED_TRACE(width);
    rec->items.clear();
    mGraphicMap map(156);
    map.drawLonlatNumber();
    const auto texts = rec->of(rec_kind::text);
    EXPECT_GE(texts.size(), 8u);
    for (const auto* it : texts) {
      const tag_mpoint a = it->points[0];
      const float right = a.x + 8.0f * it->text.size();
      EXPECT_TRUE(a.x >= 0 && right <= width && a.y - 10 >= 0 && a.y + 3 <= height)
          << std::string(it->text.begin(), it->text.end()) << " at " << a.x << ", " << a.y;
    }
  };
  check(800, 600);
  world_map();
  for (int width : {520, 600, 690, 777, 1000}) {
    rec->setupProjectionViewport(width, 800);
    check(width, 800);
  }
}

// The latitudes run along the right edge of the view whatever its size: a
// wider window moves them with its edge instead of leaving them where the
// old edge was.
TEST_F(BaseMap, LatitudeNumbersFollowTheRightEdge) {
  // The world map of 2.2 pixels a degree, 792 pixels across, meridians
  // upright: in a window wider than the map the column stands at the map's
  // right end.
  const int lambert = hMP;
  proj_param = tvtest::world_view.param;
  hMP = GetMP(PROJ_EQUIDISTANT, 500, 400, 110.0f, 0.0f, 0.02f);
  mGraphicMap map(156);
  struct Row {
    int width;
    float right;  // where the column's meridian may lie: within ten degrees of this
  } rows[] = {{600, 600}, {800, 800}, {1000, 896}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.width);
    rec->items.clear();
    mgral::setupProjectionViewport(r.width, 800);
    map.drawLonlatNumber();
    // Latitude numbers end at the meridian they are written on.
    std::set<std::wstring> column;
    for (const auto* it : rec->of(rec_kind::text)) {
      const float end = it->points[0].x + 8 * it->text.size();
      const int value = std::stoi(it->text);
      if (value >= -80 && value <= 80 && value % 10 == 0 && end > r.right - 23 && end <= r.right)
        column.insert(it->text);
    }
    // 80S to 80N, but for those that give way in a net this dense.
    EXPECT_GE(column.size(), 12u);
  }
  ReleaseMP(hMP);
  hMP = lambert;
}

// In page view the scale bar stands in the canvas' corner, not in the
// window's, which the canvas mask would hide.
TEST_F(BaseMap, ScaleBarStandsInTheLayoutCanvas) {
  layoutManager page;
  page.SetWindowRect(0, 0, 800, 600);  // canvas (40, 90, 640, 480)
  mGraphicMap map(156);
  map.SetLayout(&page);
  map.param.ShowLonLatGrid = false;
  struct Row {
    int view;
    float right, top;
  } rows[] = {{1, 40 + 640 - 20, 90 + 480 - 26}, {0, 800 - 20, 600 - 26}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.view);
    page.LayoutView = r.view;
    rec->items.clear();
    map.Draw();
    bool bar = false;
    for (const auto* it : rec->of(rec_kind::geometry))
      if (it->primitive == 7 && it->points.size() == 4 && std::fabs(it->points[1].x - r.right) < 1 &&
          std::fabs(it->points[1].y - r.top) < 1)
        bar = true;
    EXPECT_TRUE(bar);
  }
}

// A base-map file that cannot be read is reported once, not at every frame.
TEST_F(BaseMap, AMissingWorldBorderOrTerrainIsReportedOnce) {
  ASSERT_EQ(std::remove(dir.file("worldborder.dll").c_str()), 0);
  mGraphicMap map(156);
  map.param.ShowWorldBorder = true;
  map.param.ShowTerrain = true;
  tvtest::StderrCapture err;
  for (int frame = 0; frame < 3; ++frame) {
    map.DrawTerrain();
    map.Draw();
  }
  EXPECT_EQ(err.text(), "Could not open file terrain.dll\nCould not open file worldborder.dll\n");
}

// Terrain heights written through numpy, NaN marking the missing cells and
// standing as the NODATA value: a NaN cell is drawn in the missing cells'
// colour, not as a height. The other cells take the class of their height;
// the image runs south first.
TEST_F(BaseMap, TerrainCellsOfNoHeightAreDrawnAsMissing) {
  std::filesystem::copy_file(tvtest::fixture("terrain/nan_nodata.dll"), dir.file("terrain.dll"));
  mGraphicMap map(156);
  map.param.ShowTerrain = true;
  map.DrawTerrain();
  ASSERT_NE(map.terrain_image, nullptr);
  const mGraphicImage2D& img = *map.terrain_image;
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  auto rgb = [&img](int row, int col) {
    const unsigned char* p = &img.pixels[(size_t(row) * 3 + size_t(col)) * 4];
    return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
  };
  auto of_class = [](int c) { return MCOLOR_TERRAIN[c] & 0xFFFFFFu; };
  struct Cell {
    int row, col;  // image row 0 is the south row of the file
    int terrain_class;
  } cells[] = {{1, 0, 0}, {1, 1, 9}, {1, 2, 15}, {0, 0, 1}, {0, 1, 7}, {0, 2, 0}};
  for (const Cell& c : cells)
    EXPECT_EQ(rgb(c.row, c.col), of_class(c.terrain_class)) << "row " << c.row << " column " << c.col;
}

// Each height stands for the cell about its grid point (the header gives
// the first column's longitude and the southern row's latitude): the
// terrain image is drawn so that every place within half a cell of a grid
// point takes that point's colour, up to the poles and round the world for
// a global grid whose last column repeats its first. The image's edges are
// the texture's edges.
TEST_F(BaseMap, TerrainCellsLieAboutTheirGridPoints) {
  struct Grid {
    const char* name;
    int ncols, nrows;
    float xll, yll, cell;
    float west, east, south, north;  // where the image ends
  } grids[] = {
      {"regional", 4, 3, 80, 10, 10, 75, 115, 5, 35},
      {"global, as shipped", 145, 73, -180, -90, 2.5f, -180, 180, -90, 90},
      {"down to the south pole", 6, 3, 0, -90, 5, -2.5f, 27.5f, -90, -77.5f},
  };
  for (const Grid& g : grids) {
    SCOPED_TRACE(g.name);
    // A checker of two terrain classes: a cell drawn off its place shows
    // its neighbour's colour.
    auto height = [](int row_from_south, int col) { return (row_from_south + col) % 2 ? 100.0f : 1000.0f; };
    {
      tavrix_terrain_map t;
      t.ncols = g.ncols;
      t.nrows = g.nrows;
      t.xllcorner = g.xll;
      t.yllcorner = g.yll;
      t.cellsize = g.cell;
      t.NODATA_value = -9999;
      t.data = allocate_array<float>(int64_t(g.ncols) * g.nrows).release();
      for (int r = 0; r < g.nrows; ++r)  // the first row northernmost
        for (int c = 0; c < g.ncols; ++c) t.data[r * g.ncols + c] = height(g.nrows - 1 - r, c);
      ASSERT_EQ(write_terrain_bin(dir.file("terrain.dll").c_str(), t), 0);
    }
    mGraphicMap map(156);
    map.param.ShowTerrain = true;
    map.DrawTerrain();
    ASSERT_NE(map.terrain_image, nullptr);
    const mGraphicImage2D& img = *map.terrain_image;
    EXPECT_FLOAT_EQ(img.x0, g.west);
    EXPECT_FLOAT_EQ(img.x1, g.east);
    EXPECT_FLOAT_EQ(img.y0, g.south);
    EXPECT_FLOAT_EQ(img.y1, g.north);
    auto texel = [&img](float lon, float lat) {
      const int i = std::min(img.width - 1, int((lon - img.x0) / (img.x1 - img.x0) * img.width));
      const int j = std::min(img.height - 1, int((lat - img.y0) / (img.y1 - img.y0) * img.height));
      const unsigned char* p = &img.pixels[(size_t(j) * size_t(img.width) + size_t(i)) * 4];
      return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
    };
    int wrong = 0;
    for (int r = 0; r < g.nrows; ++r)
      for (int c = 0; c < g.ncols; ++c) {
        const unsigned want =
            MCOLOR_TERRAIN[find_terrain_color(height(r, c), height(r, c), height(r, c), -9999)] & 0xFFFFFFu;
        for (float dx : {-0.45f, 0.0f, 0.45f})
          for (float dy : {-0.45f, 0.0f, 0.45f}) {
            const float lon = g.xll + g.cell * (c + dx), lat = g.yll + g.cell * (r + dy);
            if (lon < img.x0 || lon > img.x1 || lat < img.y0 || lat > img.y1) continue;
            if (texel(lon, lat) != want && ++wrong <= 3)
              ADD_FAILURE() << "at " << lon << ", " << lat << " the cell of row " << r << " column " << c
                            << " is not drawn";
          }
      }
    EXPECT_EQ(wrong, 0);
  }
}

// The county map is read on first use too: one that does not read (not a
// map file, or cut short inside its first line) is reported once, not again
// at every frame; another country's county map is read afresh.
TEST_F(BaseMap, ACountyMapThatDoesNotReadIsReportedOnce) {
  write(dir.file("map4_156.dll"), {line(5, 0, 156, 1, {{110, 30}, {112, 30}, {114, 31}})});
  // The header, the line's header and the first of its three points.
  const std::string cut = tvtest::read_file(dir.file("map4_156.dll")).substr(0, 57 + 32 + 8);
  const struct {
    std::string bytes, said;
  } rows[] = {
      {"not a map file", "Invalid map data.\n"},
      {cut, "Map file map4_156.dll is damaged at byte 57: only the lines before it are drawn.\n"},
  };
  for (const auto& r : rows) {
    ASSERT_TRUE(tvtest::write_file(dir.file("map4_156.dll"), r.bytes));
    mGraphicMap map(156);
    map.param.ShowCounty = true;
    tvtest::StderrCapture err;
    for (int frame = 0; frame < 3; ++frame) map.Draw();
    EXPECT_EQ(err.text(), r.said);
  }
  write(dir.file("map4_036.dll"), {line(5, 0, 36, 1, {{130, -25}, {135, -25}})});
  mGraphicMap map(156);
  map.param.ShowCounty = true;
  {
    tvtest::StderrCapture err;
    map.Draw();
  }
  map.SetGeographicRegion(36);
  map.Draw();
  EXPECT_EQ(map.county_map.geo_lines.size(), 1u) << "Australia's county map";
}

// Lakes and inland seas (open main-map lines that end where they start) are
// cut out of the land around them; an island in a lake is land again. The
// toolkit fills each polygon by the positive winding rule, its orientation
// taken from its own area (the tessellator's normal).
TEST_F(BaseMap, LakesAreLeftOutOfTheLandFill) {
  write(dir.file("map1.dll"), {line(1, 1, 0, 0, {{100, 20}, {120, 20}, {120, 40}, {100, 40}, {100, 20}}),
                               line(1, 0, 0, 0, {{104, 24}, {112, 24}, {112, 32}, {104, 32}, {104, 24}}),
                               line(1, 1, 0, 0, {{108, 28}, {110, 28}, {110, 30}, {108, 30}, {108, 28}})});
  mGraphicComponent::theme = 2;
  mGraphicMap map(0);
  map.DrawShadeMap();
  const auto polygons = rec->of(rec_kind::polygon);
  auto filled = [&](float lon, float lat) {
    const tag_mpoint q = pixel(lon, lat);
    for (const auto* poly : polygons) {
      const auto& p = poly->points;
      double area = 0;
      int winding = 0;
      for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const tag_mpoint a = p[j], b = p[i];
        area += double(a.x) * b.y - double(b.x) * a.y;
        const double left = double(b.x - a.x) * (q.y - a.y) - double(q.x - a.x) * (b.y - a.y);
        if (a.y <= q.y && b.y > q.y && left > 0) ++winding;
        if (a.y > q.y && b.y <= q.y && left < 0) --winding;
      }
      if ((area > 0 ? winding : -winding) > 0) return true;
    }
    return false;
  };
  EXPECT_TRUE(filled(116, 36)) << "land";
  EXPECT_FALSE(filled(106, 26)) << "the lake";
  EXPECT_TRUE(filled(109, 29)) << "the island in the lake";
  // The lake's shore is still drawn.
  rec->items.clear();
  map.param.ShowLonLatGrid = false;
  map.param.ShowScale = false;
  map.Draw();
  EXPECT_EQ(strokes().size(), 3u);
}

TEST_F(BaseMap, MissingMainMapLeavesAnEmptyMap) {
  ASSERT_EQ(std::remove(dir.file("map1.dll").c_str()), 0);
  tvtest::StderrCapture err;
  mGraphicMap map(156);
  map.Draw();
  map.DrawShadeMap();
  EXPECT_EQ(rec->items.size(), 0u);
  EXPECT_EQ(err.text(), "Could not open file map1.dll\n");
}

}  // namespace
