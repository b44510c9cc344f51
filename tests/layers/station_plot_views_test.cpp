// Station layers in views whose corners do not bound what the view shows:
// the whole globe of an orthographic map inside the window (every corner
// off the globe), its limb across the window, and a pole inside a polar or
// Lambert view (the corners' latitudes stop short of it), and a polar view
// beside the pole, whose edge comes nearer the pole than its corners. Every station
// that projects inside the window is drawn, thinned or not, and a station
// on the far side of the globe never is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "layers/mgraphic_layer_stationinfo.h"
#include "layers/mgraphic_layer_upperair.h"
#include "layers/station_plot.h"
#include "tests/layers/station_view.h"

namespace {

using tvtest::rec_kind;

struct station {
  int id;
  double lon, lat;
};

// Beijing, either side of 180 degrees, near both poles, the point opposite
// the orthographic maps' centre (110E 35N), and a station nearer the south
// pole than any corner of a polar view beside the pole.
const std::vector<station> kStations = {{54511, 116.5, 39.5}, {91001, 179.5, 10}, {91002, -179.5, 12},
                                        {89001, 10, 89},      {89003, 0, -89},    {89002, -70, -35},
                                        {89004, 110, -70}};

struct view_case {
  const char* name;
  tvtest::MapView view;
  float zoom, lon, lat;   // the view zoomed about (lon, lat); zoom 0 keeps the view
  std::vector<int> seen;  // the stations the view shows
};

// Degrees x 100 + minutes, as a type-17 file has them.
int degrees_minutes(double v) {
  const int d = int(v);
  return d * 100 + int(std::lround((v - d) * 60));
}

void PrintTo(const view_case& c, std::ostream* os) {
  *os << c.name;
}

const view_case kViews[] = {
    {"whole globe",
     {{PROJ_ORTHOGRAPHIC, 110, 35, 120}, 500, 400, 0.02f, 1000, 800},
     0,
     0,
     0,
     {54511, 91001, 91002, 89001}},
    {"limb of the globe",
     {{PROJ_ORTHOGRAPHIC, 110, 35, 120}, 500, 400, 0.02f, 1000, 800},
     8,
     178,
     8,
     {91001, 91002}},
    {"north pole in a polar view",
     {{PROJ_POLAR_NORTH, 110, 90, 120}, 500, 400, 0.1f, 1000, 800},
     0,
     0,
     0,
     {89001}},
    {"south pole in a polar view",
     {{PROJ_POLAR_SOUTH, 110, -90, 120}, 500, 400, 0.1f, 1000, 800},
     0,
     0,
     0,
     {89003, 89004}},
    {"beside the south pole in a polar view",
     {{PROJ_POLAR_SOUTH, 110, -90, 120}, 500, 400, 0.1f, 1000, 800},
     1.5f,
     110,
     -50,
     {89004}},
    {"north pole in a Lambert view", tvtest::lambert_view, 0.35f, 110, 60, {54511, 91001, 91002, 89001}},
};

class StationViews : public tvtest::StationView, public ::testing::WithParamInterface<view_case> {
 protected:
  void SetUp() override {
    open_view(GetParam().view);
    mGraphicComponent::apply_dynamic_content = true;
    if (GetParam().zoom > 0) zoom(GetParam().zoom, GetParam().lon, GetParam().lat);
  }
  // The stations whose dots were drawn, by number in ascending order, found
  // at their pixels.
  std::vector<int> dots_drawn() const {
    std::vector<int> out;
    for (const auto* it : rec->of(rec_kind::station))
      for (const station& s : kStations) {
        float ix = 0, iy = 0;
        if (project_world2image(hMP, &ix, &iy, 1, float(s.lon), float(s.lat)) != 0) continue;
        const tag_mpoint p = pixel(s.lon, s.lat);
        if (std::fabs(it->points[0].x - p.x) < 0.5 && std::fabs(it->points[0].y - p.y) < 0.5)
          out.push_back(s.id);
      }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_P(StationViews, EveryStationTheViewShowsIsDrawnAndNoOther) {
  std::vector<int> seen = GetParam().seen;
  std::sort(seen.begin(), seen.end());
  // What the view shows, as the projection has it.
  int v[4];
  rec->getViewport(v);
  for (const station& s : kStations) {
    float ix = 0, iy = 0;
    const bool projects = project_world2image(hMP, &ix, &iy, 1, float(s.lon), float(s.lat)) == 0;
    const bool inside = projects && pixel(s.lon, s.lat).x > 20 && pixel(s.lon, s.lat).x < v[2] - 20 &&
                        pixel(s.lon, s.lat).y > 20 && pixel(s.lon, s.lat).y < v[3] - 20;
    ASSERT_EQ(inside, std::find(seen.begin(), seen.end(), s.id) != seen.end()) << "station " << s.id;
  }

  tavrix_data2 upper;
  std::strcpy(upper.desc, "UPAR_500");
  tavrix_data17 info;
  std::strcpy(info.desc, "STATIONS");
  for (const station& s : kStations) {
    tavrixData2Record r;
    r.id = s.id, r.lon = s.lon, r.lat = s.lat;
    upper.stations.push_back(r);
    tavrixData17Record t;
    t.id = s.id;
    t.lonDM = degrees_minutes(s.lon), t.latDM = degrees_minutes(s.lat);
    std::strcpy(t.name, "S");
    info.stations.push_back(t);
  }
  upper.count = info.count = int(kStations.size());

  for (bool thinned : {true, false}) {
    SCOPED_TRACE(thinned ? "thinned" : "not thinned");
    mGraphicComponent::apply_dynamic_content = thinned;
    rec->items.clear();
    mGraphicLayerUpperair dots("", upper);
    dots.param.element_mask = UPPERAIR_STATION_DOT;
    dots.Draw();
    EXPECT_EQ(dots_drawn(), seen) << "upper-air dots";
  }
  rec->items.clear();
  mGraphicLayerStationInfo names("", info);
  names.param.show = STATIONINFO_DOT;
  names.Draw();
  EXPECT_EQ(dots_drawn(), seen) << "station information dots";
}

// A world-wide network on the whole orthographic globe: the middle of its
// stations (0E 0N) lies on the far side, where no cell can be measured, so
// the cell is measured at the map's centre, and the plots are thinned as on
// any other map rather than piled on each other.
class GlobeThinning : public tvtest::StationView {
 protected:
  void SetUp() override {
    open_view(kViews[0].view);
    mGraphicComponent::apply_dynamic_content = true;
  }
};

TEST_F(GlobeThinning, AWorldNetworkIsThinned) {
  tavrix_data2 upper;
  std::strcpy(upper.desc, "UPAR_500");
  for (int lat = -85; lat <= 85; lat += 2)
    for (int lon = -180; lon < 180; lon += 2) {
      tavrixData2Record r;
      r.lon = lon, r.lat = lat;
      upper.stations.push_back(r);
    }
  upper.count = int(upper.stations.size());
  mGraphicLayerUpperair dots("", upper);
  dots.param.element_mask = UPPERAIR_STATION_DOT;
  dots.Draw();
  EXPECT_TRUE(dots.histogram().thinned());
  const float cell = mGraphicComponent::computeWorldDistance(110, 35, 30);
  ASSERT_GT(cell, 2);
  // About one station a cell where the globe faces the window.
  const auto drawn = rec->of(rec_kind::station);
  EXPECT_GT(drawn.size(), 10u);
  EXPECT_LT(drawn.size(), std::size_t(4 * 180 * 90 / (cell * cell)));
}

// A network about 180, its eastern stations given west of 180, on globes
// that face it: the middle of its longitudes (0 E) is nowhere near it, on
// the far side or at the limb, and a cell measured at the globe's centre on
// 180 must not count the step across 180 as a turn of the globe. The plots
// are thinned as those of the same network 60 degrees further west.
TEST_F(GlobeThinning, ANetworkAbout180IsThinnedAtItsOwnScale) {
  auto network = [](double shift) {
    tavrix_data2 upper;
    std::strcpy(upper.desc, "UPAR_500");
    for (int lat = 14; lat <= 46; lat += 4)
      for (int lon = 160; lon <= 200; lon += 4) {
        tavrixData2Record r;
        r.lon = std::remainder(lon + shift, 360.0), r.lat = lat;
        upper.stations.push_back(r);
      }
    upper.count = int(upper.stations.size());
    return upper;
  };
  auto drawn = [this](const tavrix_data2& upper, float lon, float lat) {
    open_view({{PROJ_ORTHOGRAPHIC, lon, lat, 120}, 500, 400, 0.02f, 1000, 800});
    mGraphicComponent::apply_dynamic_content = true;
    rec->items.clear();
    mGraphicLayerUpperair dots("", upper);
    dots.param.element_mask = UPPERAIR_STATION_DOT;
    dots.Draw();
    EXPECT_TRUE(dots.histogram().thinned());
    return rec->of(rec_kind::station).size();
  };
  const std::size_t west = drawn(network(-60), 120, 20);
  ASSERT_GT(west, 8u);
  const struct {
    const char* name;
    float lon, lat;
  } globes[] = {{"centred on 180", 180, 20}, {"centred on 110 E", 110, 35}};
  for (const auto& g : globes) {
    SCOPED_TRACE(g.name);
    const std::size_t n = drawn(network(0), g.lon, g.lat);
    EXPECT_GE(n, west / 2);
    EXPECT_LE(n, west * 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Views, StationViews, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<view_case>& i) {
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
