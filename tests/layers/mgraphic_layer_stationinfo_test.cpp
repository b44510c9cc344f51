// The station information layer: coordinates in degrees and minutes, the
// current station, and what it draws.
#include "layers/mgraphic_layer_stationinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/layers/station_view.h"
#include "render/mgraphic_component.h"
#include "tests/support/render/projected_view.h"

namespace {

using tvtest::rec_kind;
using tvtest::rgb;

tavrix_data17 stations() {
  tavrix_data17 d;
  std::strcpy(d.desc, "STATIONS");
  tavrixData17Record a, b;
  a.id = 54511, a.latDM = 3954, a.lonDM = 11628;
  std::strcpy(a.name, "Beijing");
  b.id = 58362, b.latDM = 3124, b.lonDM = 12127;
  std::strcpy(b.name, "Shanghai");
  d.stations = {a, b};
  d.count = 2;
  return d;
}

TEST(StationInfo, DegreesAndMinutesDecode) {
  const struct {
    int value;
    double degrees;
  } cases[] = {{3954, 39.9}, {11628, 116.466667}, {-3530, -35.5}, {0, 0}, {-45, -0.75}, {9000, 90}};
  for (const auto& c : cases)
    EXPECT_NEAR(mGraphicLayerStationInfo::decode_degrees_minutes(c.value), c.degrees, 1e-6);
}

TEST(StationInfo, CurrentStationByNumberOrNearestPoint) {
  mGraphicLayerStationInfo layer("", stations());
  EXPECT_EQ(layer.current_station(), -1);
  layer.set_current_stataion_id(58362);
  EXPECT_EQ(layer.current_station(), 1);
  layer.set_current_stataion_id(1);
  EXPECT_EQ(layer.current_station(), 1);
  layer.update_current_stataion(116.4667f + 0.4f, 39.9f);  // 0.16 square degrees away
  EXPECT_EQ(layer.current_station(), 1);
  layer.update_current_stataion(116.4667f + 0.2f, 39.9f);
  EXPECT_EQ(layer.current_station(), 0);
  // A station just east of 180 is as near to a point just west of it.
  for (const int lon : {17955, -17955}) {
    SCOPED_TRACE(lon);
    tavrix_data17 d = stations();
    d.stations[0].lonDM = lon;
    mGraphicLayerStationInfo across("", d);
    across.update_current_stataion(lon > 0 ? -179.9f : 179.9f, 39.9f);  // 0.18 degrees away
    EXPECT_EQ(across.current_station(), 0);
  }
}

class StationInfoView : public tvtest::StationView {};

TEST_F(StationInfoView, NamesAndDotsWithTheCurrentStationHighlighted) {
  mGraphicLayerStationInfo layer("", stations());
  layer.set_current_stataion_id(58362);
  mGraphicComponent::highlight_color = 0xFF7030A0;
  layer.Draw();
  // The defaults: name and dot, no number.
  ASSERT_EQ(rec->items.size(), 4u);
  EXPECT_EQ(rec->items[0].text, L"Beijing");
  EXPECT_EQ(rgb(rec->items[0]), 0u);
  EXPECT_EQ(rec->items[1].kind, rec_kind::station);
  const tag_mpoint p = pixel(116.4666667, 39.9);
  EXPECT_NEAR(rec->items[1].points[0].x, p.x, 0.01);
  EXPECT_NEAR(rec->items[1].points[0].y, p.y, 0.01);
  EXPECT_EQ(rgb(rec->items[2]), 0x7030A0u);
  EXPECT_EQ(rgb(rec->items[3]), 0x7030A0u);
  // With the number, and nothing for a station outside the view.
  rec->items.clear();
  zoom(64, 116.5, 39.9);
  layer.param.show = STATIONINFO_NUMBER;
  layer.Draw();
  ASSERT_EQ(rec->items.size(), 1u);
  EXPECT_EQ(rec->items[0].text, L"54511");
}

// A Mercator map zoomed out until the earth is narrower than the window
// shows every longitude once: every station whose place lies inside the
// window is drawn there, about any centre.
class StationInfoZoomedOut : public tvtest::ProjectedViewTest {};

TEST_F(StationInfoZoomedOut, EveryStationInsideTheWindowIsDrawn) {
  tavrix_data17 d;
  std::strcpy(d.desc, "WORLD");
  for (int lat : {-60, 0, 45})
    for (int lon = -180; lon < 180; lon += 5) {
      tavrixData17Record r;
      r.id = (lat + 90) * 1000 + lon + 180;
      r.latDM = lat * 100, r.lonDM = lon * 100;
      std::strcpy(r.name, "s");
      d.stations.push_back(r);
    }
  d.count = int(d.stations.size());
  // The earth is about 800 pixels wide in a window of 1000.
  for (float centre : {0.0f, 110.0f, 150.0f, 180.0f, -120.0f}) {
    SCOPED_TRACE(centre);
    open_view({{PROJ_MERCATOR, centre, 0.0f, 120}, 500, 400, 0.02f, 1000, 800});
    mGraphicLayerStationInfo layer("", d);
    layer.param.show = STATIONINFO_DOT;
    layer.Draw();
    const auto dots = rec->of(rec_kind::station);
    std::size_t inside = 0;
    for (const tavrixData17Record& s : d.stations) {
      const double lon = s.lonDM / 100.0, lat = s.latDM / 100.0;
      float x = 0, y = 0;
      ASSERT_EQ(project_world2image(hMP, &x, &y, 1, float(lon), float(lat)), 0);
      if (x < 0 || x > 1000 || y < 0 || y > 800) continue;
      ++inside;
      bool drawn = false;
      for (const auto* it : dots)
        drawn = drawn || (std::fabs(it->points[0].x - x) < 0.01f && std::fabs(it->points[0].y - y) < 0.01f);
      EXPECT_TRUE(drawn) << lon << ", " << lat;
    }
    EXPECT_EQ(inside, d.stations.size());
    EXPECT_EQ(dots.size(), inside);
    rec->items.clear();
    TearDown();
  }
}

// A view zoomed in where the meridians of a polar map run upside down or
// sideways, or over the far edge of a Mercator map, takes its longitudes
// from its edges the short way round: every station inside it is drawn.
class StationInfoZoomedIn : public tvtest::ProjectedViewTest {};

TEST_F(StationInfoZoomedIn, EveryStationInsideTheWindowIsDrawn) {
  tavrix_data17 d;
  std::strcpy(d.desc, "WORLD");
  for (int lat = -85; lat <= 85; lat += 2)
    for (int lon = -180; lon < 180; lon += 2) {
      tavrixData17Record r;
      r.id = (lat + 90) * 1000 + lon + 180;
      r.latDM = lat * 100 + (lat < 0 ? -17 : 17), r.lonDM = lon * 100 + (lon < 0 ? -41 : 41);
      std::strcpy(r.name, "s");
      d.stations.push_back(r);
    }
  d.count = int(d.stations.size());
  const struct {
    int projection;
    float centre, centre_lat, lon, lat, zoom;  // the place put at the window's middle
  } views[] = {
      {PROJ_POLAR_NORTH, 0, 36, 180, 10, 8},     {PROJ_POLAR_NORTH, 110, 36, -72, 20, 6},
      {PROJ_POLAR_NORTH, 180, 60, -2, 20, 6},    {PROJ_POLAR_NORTH, -120, 60, 60, -30, 3},
      {PROJ_POLAR_SOUTH, 0, -60, 180, 10, 8},    {PROJ_POLAR_SOUTH, 180, -60, -2, 20, 6},
      {PROJ_MERCATOR, -120, 0, 40, 85, 3},       {PROJ_LAMBERT, 110, 36, -70, 20, 6},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(testing::Message() << v.projection << " about " << v.centre << " at " << v.lon << ", " << v.lat);
    open_view({{v.projection, v.centre, v.centre_lat, 120}, 500, 400, 0.02f, 1000, 800});
    mGraphicComponent::scale = v.zoom;
    float tx = 0, ty = 0;
    ASSERT_EQ(project_world2image(hMP, &tx, &ty, 1, v.lon, v.lat), 0);
    int px = 0, py = 0;
    mGraphicComponent::convertCoordImage2Dev(tx, ty, &px, &py);
    mGraphicComponent::offsetx = 500.0f - px, mGraphicComponent::offsety = 400.0f - py;
    mGraphicComponent::convertCoordImage2Dev(tx, ty, &px, &py);
    if (std::abs(py - 400) > 1) mGraphicComponent::offsety = -mGraphicComponent::offsety;
    mGraphicComponent::convertCoordImage2Dev(tx, ty, &px, &py);
    ASSERT_LE(std::abs(px - 500) + std::abs(py - 400), 2);
    mGraphicLayerStationInfo layer("", d);
    layer.param.show = STATIONINFO_DOT;
    layer.Draw();
    const auto dots = rec->of(rec_kind::station);
    std::size_t inside = 0, missed = 0;
    for (const tavrixData17Record& s : d.stations) {
      const float lon = float(mGraphicLayerStationInfo::decode_degrees_minutes(s.lonDM));
      const float lat = float(mGraphicLayerStationInfo::decode_degrees_minutes(s.latDM));
      float x = 0, y = 0;
      if (project_world2image(hMP, &x, &y, 1, lon, lat) != 0) continue;
      mGraphicComponent::convertCoordImage2Dev(x, y, &px, &py);
      // A station within a few pixels of the edge may fall either side.
      if (px < 3 || px > 997 || py < 3 || py > 797) continue;
      ++inside;
      bool drawn = false;
      for (const auto* it : dots)
        drawn = drawn || (std::fabs(it->points[0].x - x) < 0.05f && std::fabs(it->points[0].y - y) < 0.05f);
      if (!drawn && ++missed == 1) ADD_FAILURE() << "not drawn: " << lon << ", " << lat;
    }
    EXPECT_EQ(missed, 0u);
    EXPECT_GT(inside, 20u);
    // What the box lets through beyond the window is a frame, not the world.
    EXPECT_LT(dots.size(), 3 * inside);
    rec->items.clear();
    TearDown();
  }
}

}  // namespace
