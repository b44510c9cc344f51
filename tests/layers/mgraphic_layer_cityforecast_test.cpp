// The city forecast plot through the recording toolkit: barbs from
// wind-force classes, the weather icons of their table, temperatures, and
// the words a replacing forecast keeps.
#include "layers/mgraphic_layer_cityforecast.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "layers/graphics_layer_manager.h"
#include "tests/layers/station_view.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;
using tvtest::rgb;

// Each element starts at 9999 and a test overwrites just the ones it needs, so what it draws comes
// from those fields alone. The wind test also relies on 9999 standing for a missing direction.
tavrixData8Record city(double lon = 115, double lat = 35) {
  tavrixData8Record r;
  r.id = 54511;
  r.lon = lon, r.lat = lat;
  r.weather1 = r.weather2 = r.windDirection1 = r.windScale1 = r.windDirection2 = r.windScale2 = 9999;
  r.temperature1 = r.temperature2 = 9999;
  return r;
}

// The caller owns the returned layer; the tests here put it in a unique_ptr at once. count is set
// from the vector so that it agrees with the stations handed over.
mGraphicLayerCityforecast* layer_of(const std::vector<tavrixData8Record>& st) {
  tavrix_data8 d;
  std::strcpy(d.desc, "CITY");
  d.stations = st;
  d.count = int(st.size());
  return new mGraphicLayerCityforecast("", d);
}

class Cityforecast : public tvtest::StationView {
 protected:
  // Builds a fresh layer for one station, replaces its default show mask and draws once. The
  // recorder is cleared just before Draw, so item 0 is the first thing this call drew. The result
  // is a copy and outlives both the layer and the next clearing.
  std::vector<rec_item> plot(const tavrixData8Record& r, uint32_t show) {
    std::unique_ptr<mGraphicLayerCityforecast> layer(layer_of({r}));
    layer->param.show = show;
    rec->items.clear();
    layer->Draw();
    return rec->items;
  }
};

TEST_F(Cityforecast, WindClassesGiveBarbsBesideTheStation) {
  // Indexed by wind class: class 3 expects a barb of 12. The zeros at classes 0 and 10 mark
  // classes that draw nothing.
  const float speed[] = {0, 8, 10, 12, 16, 20, 22, 26, 30, 34, 0};
  for (int cls = 0; cls <= 10; ++cls) {
    SCOPED_TRACE(cls);
    tavrixData8Record r = city();
    r.windDirection1 = r.windDirection2 = 270;
    r.windScale1 = r.windScale2 = cls;
    const auto items = plot(r, CITY_WIND12 | CITY_WIND24);
    ASSERT_EQ(items.size(), speed[cls] > 0 ? 2u : 0u);
    if (items.empty()) continue;
    const tag_mpoint p = pixel(115, 35);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(items[k].wind_list, int(speed[cls]));
      EXPECT_FLOAT_EQ(items[k].angle, 270);  // as it stands, not turned to north
      // One and two image units right, half a unit below (scale 1 here).
      EXPECT_NEAR(items[k].points[0].x, p.x + k + 1, 0.01);
      EXPECT_NEAR(items[k].points[0].y, p.y + 0.5, 0.01);
      EXPECT_EQ(rgb(items[k]), 0x984807u);
    }
  }
  tavrixData8Record r = city();
  // The scale alone is valid here, since windDirection1 keeps the 9999 from city().
  r.windScale1 = 5;  // no direction
  EXPECT_TRUE(plot(r, CITY_WIND12).empty());
}

TEST_F(Cityforecast, WeatherCodesDrawTheirIconsInTheirColours) {
  const int kind[] = {131, 132, 133, 118, 136, 137, 121, 112, 113, 114, 115,
                      116, 117, 126, 122, 123, 124, 125, 135, 120, 129, 127};
  for (int code = -1; code <= 22; ++code) {
    SCOPED_TRACE(code);
    tavrixData8Record r = city();
    r.weather1 = r.weather2 = code;
    const auto items = plot(r, CITY_WEATHER12 | CITY_WEATHER24);
    // The loop runs one code past each end of the table. This check has to come before kind[code],
    // which holds entries 0 to 21 only.
    if (code < 0 || code > 21) {
      EXPECT_TRUE(items.empty());
      continue;
    }
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].code, kind[code]);
    EXPECT_EQ(items[1].code, kind[code]);
    // Code 1 expects 0x00FFFF and code 19 expects 0xFF0000; code 3 matches no case and falls
    // through to 0x00FF00.
    const unsigned int want = code <= 2                                  ? 0x00FFFF
                              : (code == 4 || code == 5 || code == 19)   ? 0xFF0000
                              : (code == 18 || code == 20 || code == 21) ? 0xFFFF00
                                                                         : 0x00FF00;
    EXPECT_EQ(rgb(items[0]), want);
    const tag_mpoint p = pixel(115, 35);
    EXPECT_NEAR(items[0].points[0].x, p.x + 10, 0.01);
    EXPECT_NEAR(items[1].points[0].x, p.x + 25, 0.01);
    EXPECT_NEAR(items[1].points[0].y, p.y - 5, 0.01);
  }
}

TEST_F(Cityforecast, TemperaturesDotAndNumber) {
  tavrixData8Record r = city();
  r.temperature1 = -3, r.temperature2 = 12;
  mGraphicComponent::theme = 1;  // the colours stay in every theme
  // The indices below follow the drawing order: dot, temperature1, temperature2, station number.
  const auto items = plot(r, CITY_DOT | CITY_TMIN | CITY_TMAX | CITY_NUMBER);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].kind, rec_kind::station);
  EXPECT_EQ(rgb(items[0]), 0xFF00FFu);
  EXPECT_EQ(items[1].text, L"-3");
  EXPECT_EQ(items[2].text, L"12");
  EXPECT_EQ(rgb(items[2]), 0x00FFFFu);
  EXPECT_EQ(items[3].text, L"54511");
  const tag_mpoint p = pixel(115, 35);
  // The product is 24, so the first temperature is anchored 24 units left of the station.
  EXPECT_NEAR(items[1].points[0].x, p.x - 2 * 1.5 * 8, 0.01);
  EXPECT_NEAR(items[1].points[0].y, p.y - 5, 0.01);
  EXPECT_NEAR(items[3].points[0].y, p.y + 20, 0.01);
  // The default words leave the number out.
  std::unique_ptr<mGraphicLayerCityforecast> layer(layer_of({r}));
  // 191 is 255 less 64: the low eight bits with a single one cleared.
  EXPECT_EQ(layer->param.show, 191u);
}

TEST_F(Cityforecast, EveryCityInTheViewWithoutThinning) {
  std::vector<tavrixData8Record> st;
  // The cities lie 0.1 degrees apart, from 115 to 115.4, close enough for thinning to keep just
  // one of the five.
  for (int i = 0; i < 5; ++i) st.push_back(city(115 + 0.1 * i, 35));
  std::unique_ptr<mGraphicLayerCityforecast> layer(layer_of(st));
  layer->param.show = CITY_DOT;
  layer->Draw();
  EXPECT_EQ(rec->count(rec_kind::station), 1u);
  // Without clearing, the dot of the first drawing would be counted again and give 6.
  rec->items.clear();
  // The flag is static and takes effect at the next Draw, so the same layer can be drawn again
  // without rebuilding it.
  mGraphicComponent::apply_dynamic_content = false;
  layer->Draw();
  EXPECT_EQ(rec->count(rec_kind::station), 5u);
}

}  // namespace
