// The station information layer: coordinates in degrees and minutes, the
// current station, and what it draws.
#include "layers/mgraphic_layer_stationinfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/layers/station_view.h"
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

}  // namespace
