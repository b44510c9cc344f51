// The station value plot through the recording toolkit: threshold filter,
// trace amounts, the class colours of both limit lists, the decimals of the
// written values, and the contour drawn by the element mask.
#include "layers/mgraphic_layer_station.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/mcolor.h"
#include "tests/layers/station_view.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;
using tvtest::rgb;

// Builds a layer holding a single TEMP_MAX record. The level is more than a label: in the cases
// below 0.05 is written T at level -1 but 0.1 at level 850. count must agree with the list of
// stations.
std::unique_ptr<mGraphicLayerStation> layer_of(int level, const std::vector<tavrixData3Record>& st) {
  tavrix_data3 d;
  std::strcpy(d.desc, "TEMP_MAX");
  d.level = level;
  d.stations = st;
  d.count = int(st.size());
  return std::make_unique<mGraphicLayerStation>("", d);
}

// Both helpers go through one draw with only the value switched on, so a test reads back what a
// station writes without sorting it from numbers and dots.
class Station : public tvtest::StationView {
 protected:
  // The value text one station writes (empty when none), and its colour.
  std::wstring value_text(mGraphicLayerStation& layer, unsigned int* colour = nullptr) {
    rec->items.clear();
    // The mask stays set on the layer afterwards, so a caller that wants other elements sets it
    // again before its next draw.
    layer.param.element_mask = STATION_VALUE;
    layer.Draw();
    const auto texts = rec->of(rec_kind::text);
    // The colour is left untouched when nothing is written, so callers give it a starting value.
    if (texts.empty()) return L"";
    if (colour) *colour = rgb(texts[0]);
    return texts[0]->text;
  }
  std::wstring value_text(int level, double value, unsigned int* colour = nullptr) {
    auto layer = layer_of(level, {{54511, 115, 35, 0, value}});
    return value_text(*layer, colour);
  }
};

// Above keeps values at or over the threshold and below keeps those strictly under it, so 25
// against 25 is written only for above. The 0.7 rows matter because 0.7 as a float is about
// 0.69999999: compared that way with a double threshold it would wrongly count as below.
TEST_F(Station, ThresholdFiltersTheValuesOnly) {
  const struct {
    bool above;
    double value;
    bool written;
    double threshold;
  } cases[] = {{true, 25, true, 25},     {true, 24.9, false, 25},  {false, 24.9, true, 25},
               {false, 25, false, 25},   {true, 0.7, true, 0.7},   {false, 0.7, false, 0.7},
               {true, 25.3, true, 25.3}, {false, 25.3, false, 25.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // A value equal to the threshold is at the threshold whether or not a
    // float holds it exactly.
    auto layer = layer_of(850, {{54511, 115, 35, 0, c.value}});
    layer->param.threshold_on = true;
    layer->param.threshold_above = c.above;
    layer->param.threshold = c.threshold;
    EXPECT_EQ(!value_text(*layer).empty(), c.written);
    // The number and the dot are drawn all the same.
    rec->items.clear();
    // With the value bit off, the one text expected is the station number, although the threshold
    // is still on.
    layer->param.element_mask = STATION_NUMBER | STATION_DOT;
    layer->Draw();
    EXPECT_EQ(rec->count(rec_kind::text), 1u);
    EXPECT_EQ(rec->count(rec_kind::station), 1u);
  }
  // The missing value is never written.
  for (bool on : {false, true}) {
    // In the pass with the threshold off, only the missing-value rule can hold 9999 back.
    auto layer = layer_of(-1, {{54511, 115, 35, 0, 9999}});
    layer->param.threshold_on = on;
    layer->param.threshold = 0;
    EXPECT_EQ(value_text(*layer), L"");
  }
}

// A limit belongs to the class beneath it: at level -1, 10 is still class 1 and 10.1 is class 2;
// at 850, 40 is class 9 and 40.5 is class 10. Amounts under 0.1, zero and -1 included, are written
// T at the negative levels only.
TEST_F(Station, TraceAmountsAndClassColoursOfBothLimitLists) {
  const struct {
    int level;
    double value;
    const wchar_t* text;
    int cls;
  } cases[] = {
      {-1, 0.05, L"T", 1},      {-1, 0, L"T", 0},        {-2, -1, L"T", 0},       {-1, 0.1, L"0.1", 1},
      {-1, 10, L"10.0", 1},     {-1, 10.1, L"10.1", 2},  {-2, 500, L"500.0", 10}, {-1, 600, L"600.0", 11},
      {850, -36, L"-36.0", 0},  {850, -35, L"-35.0", 0}, {850, 0.05, L"0.1", 5},  {850, 40, L"40.0", 9},
      {850, 40.5, L"40.5", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.value));
    unsigned int colour = 0;
    EXPECT_EQ(value_text(c.level, c.value, &colour), c.text);
    EXPECT_EQ(colour, MCOLOR_HEIGHT[c.cls] & 0xFFFFFF);
  }
  // One colour without classes; black in the Publish theme.
  auto layer = layer_of(850, {{54511, 115, 35, 0, 12}});
  layer->param.class_colors = false;
  unsigned int colour = 0;
  value_text(*layer, &colour);
  EXPECT_EQ(colour, 0x00FFFFu);
  mGraphicComponent::theme = 1;
  // The variable still holds 0x00FFFF from the draw before, so the 0 expected next can only come
  // from this one.
  value_text(*layer, &colour);
  EXPECT_EQ(colour, 0u);
}

// Negative counts act as 0 and anything over 10 as 10, so even 1 << 30 gives a short text. Zero
// decimals round, 12.63 to 13, rather than cut.
TEST_F(Station, DecimalsAreClampedToZeroToTen) {
  const struct {
    int decimals;
    const wchar_t* text;
  } cases[] = {{0, L"13"},
               {1, L"12.6"},
               {3, L"12.630"},
               {-4, L"13"},
               {10, L"12.6300001144"},
               {99, L"12.6300001144"},
               {1 << 30, L"12.6300001144"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.decimals);
    auto layer = layer_of(850, {{54511, 115, 35, 0, 12.63}});
    layer->param.decimals = c.decimals;
    EXPECT_EQ(value_text(*layer), c.text);  // the value as a float
  }
}

TEST_F(Station, ValueNumberAndDotPlaces) {
  auto layer = layer_of(850, {{54511, 115, 35, 0, 12.5}});
  layer->param.element_mask = STATION_VALUE | STATION_NUMBER | STATION_DOT;
  layer->Draw();
  // The items are checked in drawing order: value, number, dot. Window y grows downward, so the
  // value at y - 10 stands above the station and the number at y + 10 below it.
  ASSERT_EQ(rec->items.size(), 3u);
  const tag_mpoint p = pixel(115, 35);
  EXPECT_EQ(rec->items[0].text, L"12.5");
  EXPECT_NEAR(rec->items[0].points[0].x, p.x + 8, 0.01);  // upper right
  EXPECT_NEAR(rec->items[0].points[0].y, p.y - 10, 0.01);
  EXPECT_EQ(rec->items[1].text, L"54511");
  EXPECT_NEAR(rec->items[1].points[0].y, p.y + 10, 0.01);
  EXPECT_EQ(rgb(rec->items[1]), 0xC0C0C0u);
  EXPECT_EQ(rec->items[2].kind, rec_kind::station);
}

TEST_F(Station, ContourOfTheValuesShownByItsMaskBit) {
  std::vector<tavrixData3Record> st;
  // Six latitudes by six longitudes give 36 stations. The value is lon - 100, running from 0 to
  // 20, so the interval of 5 used below has levels inside the range.
  for (int lat = 25; lat <= 40; lat += 3)
    for (int lon = 100; lon <= 120; lon += 4)
      st.push_back({lon * 100 + lat, double(lon), double(lat), 0, lon - 100.0});
  auto layer = layer_of(850, st);
  const obj_analysis_param oa{100, 120, 25, 40, 1.0, 3, 0, false};
  isoline_analysis_param ia{};
  ia.use_triplet = true;
  ia.value_interval = 5;
  // An element of -1 is refused and must add no contour, which the count of 1 after the next call
  // confirms.
  EXPECT_FALSE(layer->ComputeIsoline(-1, oa, ia));
  ASSERT_TRUE(layer->ComputeIsoline(1, oa, ia));
  EXPECT_EQ(layer->contour_count, 1);
  layer->param.element_mask = STATION_CONTOUR;
  layer->Draw();
  EXPECT_FALSE(strokes().empty());
  rec->items.clear();
  // The computed contour is still held by the layer; clearing its bit only keeps it from being
  // drawn.
  layer->param.element_mask = 0;
  layer->Draw();
  EXPECT_TRUE(rec->items.empty());
}

}  // namespace
