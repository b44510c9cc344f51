// The typhoon track through the recording toolkit: observed track lines and
// the dashed forecast segment, the texts at the first position, and wind
// circles whose radius on the map is the distance PROJ's geodesic gives.
#include "layers/mgraphic_layer_typhoon.h"

#include <geodesic.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "render/map_projection.h"
#include "tests/support/render/projected_view.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;
using tvtest::rgb;

tavrixData7Record point(float lon, float lat, int hours, float r7 = 0, float r10 = 0) {
  tavrixData7Record p;
  p.forecastHours = hours;
  p.lon = lon, p.lat = lat;
  p.radius7 = r7, p.radius10 = r10;
  return p;
}

tavrix_data7 track(const std::vector<tavrixData7Record>& points) {
  tavrix_data7 d;
  std::strcpy(d.desc, "TRACK");
  std::strcpy(d.name, "MAWAR");
  d.number = 2302;
  d.centre = 3;
  d.stations = points;
  d.count = int(points.size());
  return d;
}

// Five observed positions, then three forecast ones.
std::vector<tavrixData7Record> five_and_three() {
  std::vector<tavrixData7Record> p;
  for (int i = 0; i < 5; ++i) p.push_back(point(130 - 1.5f * i, 15 + 1.0f * i, 0));
  for (int i = 1; i <= 3; ++i) p.push_back(point(122.5f - 1.5f * i, 20 + 1.2f * i, 24 * i));
  return p;
}

class Typhoon : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override { open_view(tvtest::lambert_view); }
  // The test goes on in another view.
  void reopen(const tvtest::MapView& view) {
    ProjectedViewTest::TearDown();
    open_view(view);
  }
  std::vector<const rec_item*> lines(bool dashed) const {
    std::vector<const rec_item*> out;
    for (const rec_item* it : rec->of(rec_kind::geometry))
      if (it->primitive == 1 && (it->stipple_factor != 0) == dashed) out.push_back(it);
    return out;
  }
  static tag_mpoint at(float lon, float lat) {
    float x = 0, y = 0;
    EXPECT_EQ(project_world2image(hMP, &x, &y, 1, lon, lat), 0);
    return {x, y, 0};
  }
};

TEST_F(Typhoon, ObservedTrackSolidAndForecastDashed) {
  mGraphicLayerTyphoon layer("", track(five_and_three()));
  layer.param.show = TYPHOON_NAME | TYPHOON_TRACK | TYPHOON_FORECAST;
  layer.Draw();
  ASSERT_EQ(lines(false).size(), 4u);
  for (const rec_item* it : lines(false)) EXPECT_EQ(rgb(it), 0x0000FFu);
  ASSERT_EQ(lines(true).size(), 1u);
  const rec_item& dashed = *lines(true)[0];
  EXPECT_EQ(dashed.stipple_pattern, 0x0F0F);
  const tag_mpoint fifth = at(124, 19), eighth = at(118, 23.6f);
  EXPECT_NEAR(dashed.points[0].x, fifth.x, 0.01);
  EXPECT_NEAR(dashed.points[1].x, eighth.x, 0.01);
  EXPECT_NEAR(dashed.points[1].y, eighth.y, 0.01);
  // The name only, at the first position.
  const auto texts = rec->of(rec_kind::text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, L"MAWAR");
  EXPECT_NEAR(texts[0]->points[0].x, at(130, 15).x + 0.5f * 8, 0.01);
  EXPECT_EQ(rec->count(rec_kind::shape), 0u);
}

TEST_F(Typhoon, DefaultsNumbersAndForecastOnlyTracks) {
  mGraphicLayerTyphoon layer("", track(five_and_three()));
  layer.Draw();  // name, dots and track
  EXPECT_EQ(rec->count(rec_kind::shape), 5u);
  EXPECT_EQ(lines(false).size(), 4u);
  EXPECT_TRUE(lines(true).empty());
  EXPECT_EQ(rec->count(rec_kind::text), 1u);
  for (const rec_item* it : rec->of(rec_kind::geometry)) EXPECT_NE(it->primitive, 2) << "no circle";

  rec->items.clear();
  layer.param.show = TYPHOON_NUMBER | TYPHOON_CENTRE;
  layer.Draw();
  const auto texts = rec->of(rec_kind::text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, L"2302");
  EXPECT_EQ(texts[1]->text, L"3");
  EXPECT_NEAR(texts[1]->points[0].y - texts[0]->points[0].y, 10, 0.01);

  rec->items.clear();
  std::vector<tavrixData7Record> forecast;
  for (int i = 1; i <= 3; ++i) forecast.push_back(point(120, 20 + i, 12 * i, 300, 100));
  mGraphicLayerTyphoon later("", track(forecast));
  later.param.show = 255;
  later.Draw();
  EXPECT_TRUE(rec->items.empty());
}

TEST_F(Typhoon, WindCirclesHaveTheirRadiusInKilometres) {
  geod_geodesic wgs84;
  geod_init(&wgs84, 6378137, 1 / 298.257223563);
  const struct {
    float lat;
    float r7, r10;
  } cases[] = {{18.2f, 300, 100}, {35.0f, 450, 0}, {5.0f, 120, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lat);
    rec->items.clear();
    mGraphicLayerTyphoon layer("", track({point(125.3f, c.lat, 0, c.r7, c.r10)}));
    layer.param.show = TYPHOON_CIRCLE7 | TYPHOON_CIRCLE10;
    layer.Draw();
    std::vector<const rec_item*> rings;
    for (const rec_item* it : rec->of(rec_kind::geometry))
      if (it->primitive == 2) rings.push_back(it);
    ASSERT_EQ(rings.size(), c.r10 > 0 ? 2u : 1u);
    EXPECT_EQ(rgb(rings[0]), 0x984807u);
    for (std::size_t k = 0; k < rings.size(); ++k) {
      const double km = k == 0 ? c.r7 : c.r10;
      ASSERT_EQ(rings[k]->points.size(), 36u);
      // East, south, west and north points of the ring.
      for (int i : {0, 9, 18, 27}) {
        float lon = 0, lat = 0;
        const tag_mpoint& q = rings[k]->points[i];
        ASSERT_EQ(project_image2world(hMP, &lon, &lat, 1, q.x, q.y), 0);
        double metres = 0, a1 = 0, a2 = 0;
        geod_inverse(&wgs84, c.lat, 125.3, lat, lon, &metres, &a1, &a2);
        EXPECT_NEAR(metres / 1000, km, 0.03 * km) << "ring point " << i;
      }
    }
  }
  // A radius of 0 or less draws no circle, nor does the missing mark: a
  // position whose radii are not known is no storm 9999 km wide.
  rec->items.clear();
  mGraphicLayerTyphoon none("", track({point(125, 20, 0, 0, -1), point(126, 21, 0, 9999, 9999)}));
  none.param.show = TYPHOON_CIRCLE7 | TYPHOON_CIRCLE10;
  none.Draw();
  EXPECT_TRUE(rec->of(rec_kind::geometry).empty());
}

// A position the map cannot show (beyond the globe's edge, or with no
// place on the earth) ends the track line there: joined to the next one
// shown, the line would run across the globe where the track never was.
// The dashed forecast segment starts only at a last observed position that
// is shown.
struct HiddenCase {
  const char* name;
  std::vector<tavrixData7Record> points;
  std::size_t solid, dashed;
};

TEST_F(Typhoon, PositionsNotShownBreakTheTrack) {
  reopen({{PROJ_ORTHOGRAPHIC, 90, 0, 120}, 500, 400, 0.02f, 1000, 800});
  const HiddenCase cases[] = {
      {"behind the globe between two shown",
       {point(150, 10, 0), point(170, 10, 0), point(-170, 20, 0), point(170, 30, 0), point(160, 35, 0),
        point(150, 40, 24)},
       2,
       1},
      {"the last observed one behind the globe",
       {point(150, 10, 0), point(170, 20, 0), point(-170, 30, 0), point(170, 40, 24)},
       1,
       0},
      {"a position with no place between two shown",
       {point(150, 10, 0), point(9999, 9999, 0), point(160, 20, 0), point(165, 25, 24)},
       0,
       1},
      {"all shown", {point(150, 10, 0), point(160, 20, 0), point(165, 25, 24)}, 1, 1},
  };
  for (const HiddenCase& c : cases) {
    SCOPED_TRACE(c.name);
    rec->items.clear();
    mGraphicLayerTyphoon layer("", track(c.points));
    layer.param.show = TYPHOON_TRACK | TYPHOON_FORECAST | TYPHOON_NAME;
    layer.Draw();
    EXPECT_EQ(lines(false).size(), c.solid);
    EXPECT_EQ(lines(true).size(), c.dashed);
    // Every line runs between two neighbouring positions, a few degrees apart.
    for (const rec_item* it : rec->of(rec_kind::geometry))
      EXPECT_LT(std::hypot(it->points[1].x - it->points[0].x, it->points[1].y - it->points[0].y), 60);
    EXPECT_EQ(rec->count(rec_kind::text), 1u);
  }
}

// Near a pole, or near the globe's edge, the point due north that measures
// a circle lies beyond the pole or out of sight: the circle is measured to
// the south instead, and still drawn.
TEST_F(Typhoon, WindCirclesNearThePoleAndTheGlobesEdge) {
  geod_geodesic wgs84;
  geod_init(&wgs84, 6378137, 1 / 298.257223563);
  const struct {
    const char* name;
    tvtest::MapView view;
    float lon, lat, km;
    bool geodesic;  // the ring is that far on the earth all round
  } cases[] = {
      {"near the north pole", {{PROJ_POLAR_NORTH, 110, 90, 120}, 500, 400, 0.02f, 1000, 800}, 150, 87, 500, true},
      {"at the north pole's edge", {{PROJ_POLAR_NORTH, 110, 90, 120}, 500, 400, 0.02f, 1000, 800}, 30, 89.5f, 300,
       true},
      {"near the south pole", {{PROJ_POLAR_SOUTH, 110, -90, 120}, 500, 400, 0.02f, 1000, 800}, 150, -88, 400, true},
      {"near the globe's northern edge", {{PROJ_ORTHOGRAPHIC, 110, -40, 120}, 500, 400, 0.02f, 1000, 800}, 110, 48,
       400, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reopen(c.view);
    rec->items.clear();
    mGraphicLayerTyphoon layer("", track({point(c.lon, c.lat, 0, c.km)}));
    layer.param.show = TYPHOON_CIRCLE7;
    layer.Draw();
    std::vector<const rec_item*> rings;
    for (const rec_item* it : rec->of(rec_kind::geometry))
      if (it->primitive == 2) rings.push_back(it);
    ASSERT_EQ(rings.size(), 1u);
    ASSERT_EQ(rings[0]->points.size(), 36u);
    if (!c.geodesic) continue;
    for (int i : {0, 9, 18, 27}) {
      float lon = 0, lat = 0;
      const tag_mpoint& q = rings[0]->points[i];
      ASSERT_EQ(project_image2world(hMP, &lon, &lat, 1, q.x, q.y), 0);
      double metres = 0, a1 = 0, a2 = 0;
      geod_inverse(&wgs84, c.lat, c.lon, lat, lon, &metres, &a1, &a2);
      EXPECT_NEAR(metres / 1000, c.km, 0.03 * c.km) << "ring point " << i;
    }
  }
}

// A track across the meridian opposite the map's centre and back, its
// observed line and its dashed forecast segment each cut there and drawn to the map's two
// edges, as in the Atlantic on the world map about 110E and in the Pacific
// on the one about 0; on the polar map, which has no such edge, it is drawn
// whole.
struct CutCase {
  const char* name;
  tvtest::MapView view;
  float lon0, lon1, lat;  // observed from lon0 to lon1, forecast back to lon0
  int pieces;             // pieces of each of the two lines
};

void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

class TyphoonCut : public tvtest::ProjectedViewTest, public ::testing::WithParamInterface<CutCase> {
 protected:
  void SetUp() override { open_view(GetParam().view); }
};

TEST_P(TyphoonCut, LinesAcrossTheMapsEdgeAreCutThere) {
  const CutCase& c = GetParam();
  mGraphicLayerTyphoon layer(
      "", track({point(c.lon0, c.lat, 0), point(c.lon1, c.lat + 1, 0), point(c.lon0, c.lat + 2, 24)}));
  layer.param.show = TYPHOON_TRACK | TYPHOON_FORECAST;
  layer.Draw();
  // A degree is a few pixels on these maps: no piece may run across it.
  int v[4];
  rec->getViewport(v);
  for (bool dashed : {false, true}) {
    SCOPED_TRACE(dashed ? "forecast" : "observed");
    int pieces = 0;
    for (const rec_item* it : rec->of(rec_kind::geometry)) {
      if ((it->stipple_factor != 0) != dashed) continue;
      ++pieces;
      for (size_t k = 1; k < it->points.size(); ++k)
        EXPECT_LT(std::fabs(it->points[k].x - it->points[k - 1].x), v[2] / 10.0f);
    }
    EXPECT_EQ(pieces, c.pieces);
  }
}

const CutCase kCutCases[] = {
    {"Atlantic on the map about 110E", tvtest::world_view, -68.5f, -71.5f, 25, 2},
    {"Pacific on the Mercator map about 0E",
     {{PROJ_MERCATOR, 0, 0, 120}, 500, 400, 0.02f, 1000, 800},
     178.5f,
     -178.5f,
     18,
     2},
    {"Pacific on the Lambert map about 0E",
     {{PROJ_LAMBERT, 0, 40, 120}, 500, 400, 0.02f, 1000, 800},
     178.5f,
     -178.5f,
     50,
     2},
    {"no edge on the polar map",
     {{PROJ_POLAR_NORTH, 0, 90, 120}, 500, 400, 0.02f, 1000, 800},
     178.5f,
     -178.5f,
     60,
     1},
    {"date line on the map about 110E", tvtest::world_view, 178.5f, -178.5f, 20, 1},
    {"date line east of 180 on the map about 110E", tvtest::world_view, 178.5f, 181.5f, 20, 1},
    {"date line on the Lambert map about 150E",
     {{PROJ_LAMBERT, 150, 40, 120}, 500, 400, 0.02f, 1000, 800},
     178.5f,
     -178.5f,
     40,
     1},
};

INSTANTIATE_TEST_SUITE_P(Maps, TyphoonCut, ::testing::ValuesIn(kCutCases),
                         [](const ::testing::TestParamInfo<CutCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
