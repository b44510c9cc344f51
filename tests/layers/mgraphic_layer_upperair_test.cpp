// The upper-air station plot through the recording toolkit, calm barbs, and
// the dew point analysed from temperature and depression.
#include "layers/mgraphic_layer_upperair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/layers/station_view.h"

namespace {

using tvtest::expect_analysed_as;
using tvtest::rec_item;
using tvtest::rec_kind;
using tvtest::rgb;

tavrixData2Record report(double lon = 115, double lat = 35) {
  tavrixData2Record r;
  r.id = 54511;
  r.lon = lon, r.lat = lat, r.elevation = 31;
  r.height = 588, r.temperature = -5.4, r.dewPoint = 2.0, r.windDirection = 270, r.windSpeed = 0;
  return r;
}

std::unique_ptr<mGraphicLayerUpperair> layer_of(const std::vector<tavrixData2Record>& st) {
  tavrix_data2 d;
  std::strcpy(d.desc, "UPAR_500");
  d.level = 500;
  d.stations = st;
  d.count = int(st.size());
  return std::make_unique<mGraphicLayerUpperair>("", d);
}

class Upperair : public tvtest::StationView {};

TEST_F(Upperair, PlotElementsInOrderAtTheirOffsets) {
  auto layer = layer_of({report()});
  layer->param.element_mask = 63;
  layer->Draw();
  const tag_mpoint p = pixel(115, 35);
  const struct {
    rec_kind kind;
    const wchar_t* text;
    float dx_px, dy_px;
    unsigned int colour;
  } want[] = {
      {rec_kind::text, L"-5", 2 * -8, -10, 0xFF0000},  // temperature, upper left
      {rec_kind::text, L"2", -8, 10, 0xC0C0C0},        // depression, lower left
      {rec_kind::text, L"588", 8, -10, 0x00FFFF},      // height, upper right
      {rec_kind::wind, L"", 0, 0, 0x984807},           // calm still has its barb
      {rec_kind::station, L"", 0, 0, 0x00FFFF},        // dot
      {rec_kind::text, L"54511", 8, 10, 0xC0C0C0},     // number, lower right
  };
  const auto& items = rec->items;
  ASSERT_EQ(items.size(), std::size(want));
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].kind, want[i].kind);
    if (want[i].kind == rec_kind::text) {
      EXPECT_EQ(items[i].text, want[i].text);
    }
    EXPECT_NEAR(items[i].points[0].x, p.x + want[i].dx_px, 0.01);
    EXPECT_NEAR(items[i].points[0].y, p.y + want[i].dy_px, 0.01);
    EXPECT_EQ(rgb(items[i]), want[i].colour);
  }
  EXPECT_EQ(items[3].wind_list, 0);
}

TEST_F(Upperair, MasksAndMissingValues) {
  tavrixData2Record r = report();
  r.windSpeed = 20;
  r.windDirection = 9999;
  auto layer = layer_of({r});
  layer->param.element_mask = UPPERAIR_WIND;
  layer->Draw();
  EXPECT_TRUE(rec->items.empty()) << "no barb without a direction";
  // Dots and numbers only, in the Publish theme black.
  layer->param.element_mask = 48;
  mGraphicComponent::theme = 1;
  layer->Draw();
  ASSERT_EQ(rec->items.size(), 2u);
  EXPECT_EQ(rec->items[0].kind, rec_kind::station);
  EXPECT_EQ(rec->items[1].text, L"54511");
  for (const rec_item& it : rec->items) EXPECT_EQ(rgb(it), 0u);
}

TEST_F(Upperair, DewPointIsTemperatureMinusDepressionWhenBothAreGiven) {
  // Temperatures -5.4 to 0 with a depression of 2, a station without its
  // depression and one without its temperature.
  std::vector<tavrixData2Record> st;
  for (int lat = 25; lat <= 40; lat += 3)
    for (int lon = 100; lon <= 120; lon += 4) {
      tavrixData2Record r = report(lon, lat);
      r.temperature = -5.4 + 5.4 * (lon - 100) / 20.0;
      st.push_back(r);
    }
  st[3].dewPoint = 9999;
  st[7].temperature = 9999;
  auto layer = layer_of(st);
  const obj_analysis_param oa{100, 120, 25, 40, 1.0, 3, 0, false};
  isoline_analysis_param ia{};
  ia.use_triplet = true;
  ia.value_interval = 1;
  EXPECT_FALSE(layer->ComputeIsoline(30, oa, ia));
  ASSERT_TRUE(layer->ComputeIsoline(mGraphicLayerUpperair::DEW_POINT, oa, ia));
  ASSERT_TRUE(layer->ComputeIsoline(mGraphicLayerUpperair::TEMPERATURE, oa, ia));
  // Levels from the values analysed: dew points -7.4 to -2; temperatures
  // -5.4 to 0.
  EXPECT_EQ(layer->get_ia_param(4)->value_start, -8);
  EXPECT_EQ(layer->get_ia_param(4)->value_end, -2);
  EXPECT_EQ(layer->get_ia_param(2)->value_start, -6);
  EXPECT_EQ(layer->get_ia_param(2)->value_end, 0);
}

class UpperairAnalysis : public Upperair {
 protected:
  // The isolines of the height analysed from a field of stations with one
  // wind, as the points of their strokes.
  std::vector<tag_mpoint> height_isolines(double speed, double direction) {
    std::vector<tavrixData2Record> st;
    for (int lat = 30; lat <= 50; lat += 2)
      for (int lon = 100; lon <= 124; lon += 3) {
        tavrixData2Record r = report(lon, lat);
        r.height = 560 + (50 - lat) * 1.5 + ((lon * 7 + lat * 3) % 11);
        r.windSpeed = speed, r.windDirection = direction;
        st.push_back(r);
      }
    auto layer = layer_of(st);
    const obj_analysis_param oa{100, 124, 30, 50, 1.0, 3, 0, false};
    isoline_analysis_param ia{};
    ia.use_triplet = true;
    ia.value_interval = 4;
    EXPECT_TRUE(layer->ComputeIsoline(mGraphicLayerUpperair::HEIGHT, oa, ia));
    layer->param.element_mask = 0;
    layer->param.contour_mask = 2;
    rec->items.clear();
    layer->Draw();
    std::vector<tag_mpoint> out;
    for (const rec_item* it : strokes()) out.insert(out.end(), it->points.begin(), it->points.end());
    return out;
  }
};

TEST_F(UpperairAnalysis, AWindSpeedWithAFractionKeepsItsDirectionInTheHeightAnalysis) {
  // The analysis takes whole speeds: a fraction must neither turn the wind
  // nor make a missing direction look like one.
  expect_analysed_as(
      [this](double speed, double direction) { return height_isolines(speed, direction); },
      {{"fraction", 12.5, 250, 12, 250}, {"fraction, direction missing", 12.5, 9999, 9999, 9999}});
}

}  // namespace
