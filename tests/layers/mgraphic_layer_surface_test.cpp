// The surface station model through the recording toolkit: every element
// at its offset, text and colour; the decoded values (present and past
// weather, cloud amount, sea-level pressure) with their tables; the Publish
// theme; and the analysed contours.
#include "layers/mgraphic_layer_surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/layers/station_view.h"

namespace {

using tvtest::expect_analysed_as;
using tvtest::rec_item;
using tvtest::rec_kind;
using tvtest::rgb;

// Symbols count 10 pixels a unit and so do text lines, so one row of the plot is 1.5 * 10 = 15
// pixels.
constexpr float s = 1.5f;  // the plot spacing

// A report at (115E, 35N) in which everything is missing.
tavrixData1Record blank() {
  tavrixData1Record r;
  r.id = 54511;
  r.lon = 115, r.lat = 35;
  r.elevation = 31;
  // 9999 is the missing mark. A test sets only the elements it is about, so whatever else turns up
  // in the drawing is an error. The station number has no such mark here: id is always set, so it
  // is drawn whenever its bit is in the mask.
  r.code = r.cloudAmount = r.pastWeather1 = r.pastWeather2 = r.lowCloudForm = r.lowCloudAmount = 9999;
  r.lowCloudHeight = r.presentWeather = r.middleCloudForm = r.highCloudForm = 9999;
  r.windDirection = r.windSpeed = r.pressure = r.pressureChange = r.precipitation = 9999;
  r.dewPoint = r.visibility = r.temperature = 9999;
  return r;
}

std::unique_ptr<mGraphicLayerSurface> layer_of(const std::vector<tavrixData1Record>& stations) {
  tavrix_data1 d;
  std::strcpy(d.desc, "SURF_24031512");
  d.stations = stations;
  // The record count is kept beside the vector and must agree with it, so it is taken from the
  // vector's size.
  d.count = int(stations.size());
  return std::make_unique<mGraphicLayerSurface>("", d);
}

// Draws stations through a recorder in place of a screen: plot() gives what one station leaves
// there, and at() works out independently where an item should have landed.
class Surface : public tvtest::StationView {
 protected:
  // What one station draws with the element mask.
  std::vector<rec_item> plot(const tavrixData1Record& r, uint32_t mask) {
    // A new layer for each call keeps settings of an earlier plot from leaking into this one. The
    // items are returned by value, so a caller may keep them while a later call clears the
    // recorder.
    auto layer = layer_of({r});
    layer->param.element_mask = mask;
    rec->items.clear();
    layer->Draw();
    return rec->items;
  }
  // The anchor of an item drawn at offset (dx, dy) from the station, in the
  // toolkit's offset units: 10 pixels for symbols; for texts 8 pixels a
  // column (a negative dx counts the text's columns) and 10 a line.
  static tag_mpoint at(const rec_item& it, float dx, float dy) {
    // The position is the one blank() gives, so at() holds only for records whose lon and lat were
    // left alone.
    const tag_mpoint p = pixel(115, 35);
    if (it.kind != rec_kind::text) return {p.x + 10 * dx, p.y + 10 * dy, 0};
    // A text to the left moves out by its own length so that it ends near the station: "-5" at dx
    // -1.5 starts 8 * 2 * 1.5 = 24 pixels to the left, "54511" would start 60. To the right the
    // length does not matter: dx 1.5 is 12 pixels for any text.
    const float cols = dx < 0 ? float(it.text.size()) : 1.0f;
    return {p.x + 8 * cols * dx, p.y + 10 * dy, 0};
  }
};

// One row of the element table. The kind decides which fields are compared: text for texts, code
// and index for weather symbols, index alone for winds. Offset and colour are checked for every
// kind.
struct element_case {
  const char* name;
  uint32_t bit;
  std::function<void(tavrixData1Record&)> set;
  rec_kind kind;
  const wchar_t* text;  // texts
  int code, index;      // symbols (kind and index), winds (0 and the barb)
  float dx, dy;
  unsigned int colour;
};

TEST_F(Surface, EveryElementAtItsOffsetAndInItsColour) {
  const element_case cases[] = {
      {"wind", SURFACE_WIND, [](auto& r) { r.windSpeed = 12, r.windDirection = 270; }, rec_kind::wind, L"", 0,
       12, 0, 0, 0x984807},
      {"high cloud", SURFACE_HIGH_CLOUD, [](auto& r) { r.highCloudForm = 13; }, rec_kind::weather, L"", 168,
       2, 0, -2 * s, 0xC0C0C0},
      {"temperature", SURFACE_TEMPERATURE, [](auto& r) { r.temperature = -5.2; }, rec_kind::text, L"-5", 0, 0,
       -s, -s, 0xFF0000},
      {"middle cloud", SURFACE_MIDDLE_CLOUD, [](auto& r) { r.middleCloudForm = 25; }, rec_kind::weather, L"",
       167, 4, 0, -s, 0xC0C0C0},
      {"sea-level pressure", SURFACE_PRESSURE, [](auto& r) { r.pressure = 125; }, rec_kind::text, L"125", 0,
       0, s, -s, 0x00FFFF},
      {"present weather", SURFACE_PRESENT_WEATHER, [](auto& r) { r.presentWeather = 61; }, rec_kind::weather,
       L"", 169, 59, -s, 0, 0x00FF00},
      {"total cloud amount", SURFACE_TOTAL_CLOUD, [](auto& r) { r.cloudAmount = 8; }, rec_kind::weather, L"",
       165, 6, 0, 0, 0xC0C0C0},
      {"pressure change", SURFACE_PRESSURE_CHANGE, [](auto& r) { r.pressureChange = -1.2; }, rec_kind::text,
       L"-1", 0, 0, s, 0, 0xFF0000},
      {"visibility", SURFACE_VISIBILITY, [](auto& r) { r.visibility = 10; }, rec_kind::text, L"10", 0, 0, -s,
       s, 0xFF00FF},
      {"low cloud", SURFACE_LOW_CLOUD, [](auto& r) { r.lowCloudForm = 35; }, rec_kind::weather, L"", 166, 4,
       0, s, 0xC0C0C0},
      {"past weather 1", SURFACE_PAST_WEATHER1, [](auto& r) { r.pastWeather1 = 6; }, rec_kind::weather, L"",
       169, 58, s, s, 0x00FF00},
      {"past weather 2", SURFACE_PAST_WEATHER2, [](auto& r) { r.pastWeather2 = 9; }, rec_kind::weather, L"",
       169, 94, 2 * s, s, 0x00FF00},
      {"dew point", SURFACE_DEW_POINT, [](auto& r) { r.dewPoint = -7.6; }, rec_kind::text, L"-8", 0, 0, -s,
       2 * s, 0xFF00FF},
      {"low cloud amount", SURFACE_LOW_CLOUD_AMOUNT, [](auto& r) { r.lowCloudAmount = 4; }, rec_kind::text,
       L"4", 0, 0, 0, 2 * s, 0xC0C0C0},
      {"6-hour precipitation", SURFACE_PRECIPITATION, [](auto& r) { r.precipitation = 0.3; }, rec_kind::text,
       L"0.3", 0, 0, s, 2 * s, 0xFF0000},
      {"low cloud height", SURFACE_LOW_CLOUD_HEIGHT, [](auto& r) { r.lowCloudHeight = 3; }, rec_kind::text,
       L"3", 0, 0, -s, 3 * s, 0xC0C0C0},
      {"station number", SURFACE_STATION_NUMBER, [](auto&) {}, rec_kind::text, L"54511", 0, 0, s, 3 * s,
       0xC0C0C0},
  };
  for (const element_case& c : cases) {
    SCOPED_TRACE(c.name);
    tavrixData1Record r = blank();
    c.set(r);
    // Only its own bit draws it: every other element is missing.
    EXPECT_TRUE(plot(r, 0xFFFF & ~c.bit).empty());
    // The same record with only the element's own bit must give exactly one item, which together
    // with the empty plot above ties the bit to the element.
    const std::vector<rec_item> items = plot(r, c.bit);
    // An ASSERT leaves the whole test at once, which keeps items[0] from being read in an empty
    // vector; the remaining rows are then not run.
    ASSERT_EQ(items.size(), 1u);
    const rec_item& it = items[0];
    ASSERT_EQ(it.kind, c.kind);
    // The whole-number texts are rounded to the nearest, not cut: -7.6 is written "-8", while -5.2
    // is "-5" and -1.2 is "-1".
    if (c.kind == rec_kind::text) {
      EXPECT_EQ(it.text, c.text);
    }
    // The code alone does not identify a symbol: present weather and both past weathers share 169
    // and differ in the index, 59, 58 and 94 in this table.
    if (c.kind == rec_kind::weather) {
      EXPECT_EQ(it.code, c.code);
      EXPECT_EQ(it.index, c.index);
    }
    if (c.kind == rec_kind::wind) {
      EXPECT_EQ(it.wind_list, c.index);
      EXPECT_NEAR(it.angle, 270, 1e-3);  // meridians are upright on this map
    }
    // The expected anchor needs the recorded item itself, since its kind sets the pixel scale and
    // its text length the shift to the left.
    const tag_mpoint want = at(it, c.dx, c.dy);
    EXPECT_NEAR(it.points[0].x, want.x, 0.01);
    EXPECT_NEAR(it.points[0].y, want.y, 0.01);
    EXPECT_EQ(rgb(it), c.colour);
  }
}

TEST_F(Surface, MissingAndOutOfRangeElementsDrawNothing) {
  const struct {
    const char* name;
    uint32_t bit;
    // The cloud forms in the table above give index 2 for 13, 4 for 25 and 4 for 35, that is the
    // form less 11, 21 and 31. By that rule 10 would give -1, and 30 and 40 would give 9; such
    // forms must draw nothing rather than a wrong symbol.
    std::function<void(tavrixData1Record&)> set;
  } cases[] = {
      {"all missing", 0xFFFF, [](auto&) {}},
      {"calm", SURFACE_WIND, [](auto& r) { r.windSpeed = 0, r.windDirection = 90; }},
      {"wind without direction", SURFACE_WIND, [](auto& r) { r.windSpeed = 5; }},
      {"high cloud 10", SURFACE_HIGH_CLOUD, [](auto& r) { r.highCloudForm = 10; }},
      {"middle cloud 30", SURFACE_MIDDLE_CLOUD, [](auto& r) { r.middleCloudForm = 30; }},
      {"low cloud 40", SURFACE_LOW_CLOUD, [](auto& r) { r.lowCloudForm = 40; }},
      {"temperature not a number", SURFACE_TEMPERATURE, [](auto& r) { r.temperature = std::nan(""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tavrixData1Record r = blank();
    c.set(r);
    EXPECT_TRUE(plot(r, c.bit).empty());
  }
}

TEST_F(Surface, PresentWeatherMapsToItsSymbolOrEndsThePlot) {
  // Total cloud amount comes after present weather in the plot.
  const struct {
    // Codes 4 to 99 give the code less 2 (61 gives 59), and 102 to 199 the code less 102 (199
    // gives 97). Code 3 and the missing mark only leave out the symbol, whereas 100, 101 and 200
    // also end the plot, so the cloud amount after them is not drawn.
    int code;
    int index;  // -1: no symbol
    bool plot_goes_on;
  } cases[] = {{3, -1, true},    {4, 2, true},   {61, 59, true},  {99, 97, true},   {100, -1, false},
               {101, -1, false}, {102, 0, true}, {199, 97, true}, {200, -1, false}, {9999, -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    tavrixData1Record r = blank();
    r.presentWeather = c.code;
    r.cloudAmount = 5;
    // Starts at the table's mark for no symbol, so a plot without a weather symbol compares equal
    // to a row with -1.
    int weather = -1;
    bool cloud = false;
    for (const rec_item& it : plot(r, SURFACE_PRESENT_WEATHER | SURFACE_TOTAL_CLOUD)) {
      if (it.code == 169) weather = it.index;
      if (it.code == 165) cloud = true;
    }
    EXPECT_EQ(weather, c.index);
    EXPECT_EQ(cloud, c.plot_goes_on);
  }
}

TEST_F(Surface, CodeOneHundredStopsAfterThePressure) {
  tavrixData1Record r = blank();
  // Values are set on both sides of present weather in the plot order: wind, high cloud,
  // temperature, middle cloud and pressure come before it; cloud amount, pressure change,
  // visibility, dew point and precipitation come after and must be lost.
  r.windSpeed = 4, r.windDirection = 270, r.highCloudForm = 12, r.temperature = 3.4, r.middleCloudForm = 24;
  r.pressure = 125, r.presentWeather = 100, r.cloudAmount = 8, r.pressureChange = -1.2, r.visibility = 10;
  r.dewPoint = -5, r.precipitation = 0.5;
  std::vector<std::string> drawn;
  for (const rec_item& it : plot(r, 0x1FFFF))
    drawn.push_back(it.kind == rec_kind::text ? std::string(it.text.begin(), it.text.end())
                                              : "symbol " + std::to_string(it.code));
  // The comparison is of ordered lists, so it fixes the drawing order as well as the selection.
  // "symbol 0" is the wind, whose code is 0, and 3.4 degrees is written "3".
  EXPECT_EQ(drawn, (std::vector<std::string>{"symbol 0", "symbol 168", "3", "symbol 167", "125"}));
}

TEST_F(Surface, DecodedValueTables) {
  // Pairs of cloud amount and symbol index. The scale is not one to one: 2 and 3 share index 2, 7
  // and 8 share 6. Values past the ends are held there, -1 at 0 and 13 at 8, and still draw a
  // symbol.
  const int cloud[][2] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2},  {4, 3}, {5, 4},
                          {6, 5},  {7, 6}, {8, 6}, {9, 7}, {10, 8}, {13, 8}};
  for (const auto& c : cloud) {
    SCOPED_TRACE(c[0]);
    tavrixData1Record r = blank();
    r.cloudAmount = c[0];
    const auto items = plot(r, SURFACE_TOTAL_CLOUD);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].index, c[1]);
  }
  // Pairs of past weather and symbol index, where -1 means nothing is drawn. Only 4 to 9 have a
  // symbol; 3 and 10 test the values just outside.
  const int past[][2] = {{3, -1}, {4, 43}, {5, 48}, {6, 58}, {7, 68}, {8, 78}, {9, 94}, {10, -1}};
  for (const auto& c : past) {
    SCOPED_TRACE(c[0]);
    tavrixData1Record r = blank();
    // Both past weathers get the same value, so one row checks both of them: two equal symbols or
    // none.
    r.pastWeather1 = r.pastWeather2 = c[0];
    const auto items = plot(r, SURFACE_PAST_WEATHER1 | SURFACE_PAST_WEATHER2);
    ASSERT_EQ(items.size(), c[1] < 0 ? 0u : 2u);
    for (const rec_item& it : items) EXPECT_EQ(it.index, c[1]);
  }
  // Sea-level pressure as it stands in the file, three digits; a value that
  // is no abbreviated pressure is not written. 6-hour precipitation.
  const struct {
    uint32_t bit;
    // Pressure is cut, not rounded: 999.9 gives "999", where rounding would need a fourth digit.
    // Small values are padded with zeros, 5 to "005". A precipitation of 0 is a measured value and
    // is written "0.0", unlike a missing one.
    double value;
    const wchar_t* text;  // null: nothing
  } texts[] = {{SURFACE_PRESSURE, 125, L"125"},      {SURFACE_PRESSURE, 85, L"085"},
               {SURFACE_PRESSURE, 5, L"005"},        {SURFACE_PRESSURE, 999.9, L"999"},
               {SURFACE_PRESSURE, -3, nullptr},      {SURFACE_PRESSURE, 1013, nullptr},
               {SURFACE_PRECIPITATION, 0.3, L"0.3"}, {SURFACE_PRECIPITATION, 12.0, L"12"},
               {SURFACE_PRECIPITATION, 0, L"0.0"}};
  for (const auto& c : texts) {
    SCOPED_TRACE(c.value);
    tavrixData1Record r = blank();
    (c.bit == SURFACE_PRESSURE ? r.pressure : r.precipitation) = c.value;
    const auto items = plot(r, c.bit);
    ASSERT_EQ(items.size(), c.text ? 1u : 0u);
    if (c.text) {
      EXPECT_EQ(items[0].text, c.text);
    }
  }
}

TEST_F(Surface, PublishThemeDrawsEverythingBlack) {
  tavrixData1Record r = blank();
  r.windSpeed = 4, r.windDirection = 270, r.highCloudForm = 12, r.temperature = 3.4, r.pressure = 125;
  r.presentWeather = 61, r.cloudAmount = 8, r.dewPoint = -5;
  // The theme is a static member shared by all components, so setting it here reaches the layer
  // that plot() creates afterwards.
  mGraphicComponent::theme = 1;
  const auto items = plot(r, 0x1FFFF);
  // Seven elements are set above, wind speed and direction counting as one, and the station number
  // makes eight.
  EXPECT_EQ(items.size(), 8u);
  for (const rec_item& it : items) EXPECT_EQ(rgb(it), 0u);
  mGraphicComponent::theme = 2;
  // The same temperature in another theme has a colour, so the black above comes from the theme
  // and not from the element.
  EXPECT_NE(rgb(plot(r, SURFACE_TEMPERATURE)[0]), 0u);
}

TEST_F(Surface, ThinningKeepsTheLaterOfTwoStationsInOneCell) {
  tavrixData1Record a = blank(), b = blank();
  a.id = 1, b.id = 2;
  // The stations are 0.3 degrees apart, close enough to fall into one thinning cell. Their
  // different numbers show which of them was kept.
  b.lon += 0.3;
  auto layer = layer_of({a, b});
  layer->param.element_mask = SURFACE_STATION_NUMBER;
  layer->Draw();
  ASSERT_EQ(rec->count(rec_kind::text), 1u);
  EXPECT_EQ(rec->of(rec_kind::text)[0]->text, L"2");
  rec->items.clear();
  // With this flag off the thinning is skipped. The same layer then draws both stations, so the
  // first Draw did not remove any from its data.
  mGraphicComponent::apply_dynamic_content = false;
  layer->Draw();
  EXPECT_EQ(rec->count(rec_kind::text), 2u);
}

TEST_F(Surface, ContoursAreAnalysedFromTheDecodedStationValues) {
  // Abbreviated pressures 100 to 200 (1010 to 1020 hPa) growing eastward,
  // temperatures 0 to 18.7 northward.
  std::vector<tavrixData1Record> st;
  for (int lat = 25; lat <= 40; lat += 2)
    for (int lon = 100; lon <= 120; lon += 2) {
      tavrixData1Record r = blank();
      r.id = lon * 100 + lat;
      r.lon = lon, r.lat = lat;
      // Pressure depends only on longitude and temperature only on latitude, so an analysis of the
      // wrong element would give other levels. At 110E the value is 150, which stands for 1015
      // hPa.
      r.pressure = 100 + (lon - 100) * 5;
      r.windSpeed = 4, r.windDirection = 180;
      r.temperature = (lat - 25) * 20.0 / 15;
      st.push_back(r);
    }
  auto layer = layer_of(st);
  obj_analysis_param oa{100, 120, 25, 40, 1.0, 3, 0, false};
  // Only the interval is given; start and end stay zero and are to be found from each field. With
  // interval 5 the temperatures 0 to 18.7 give levels 0 to 15, as 20 lies above the highest value.
  isoline_analysis_param ia{};
  ia.use_triplet = true;
  ia.value_interval = 5;
  EXPECT_FALSE(layer->ComputeIsoline(-1, oa, ia));  // nothing to recompute yet
  // An element number that cannot be analysed is refused and leaves no contour behind.
  EXPECT_FALSE(layer->ComputeIsoline(3, oa, ia));
  EXPECT_EQ(layer->contour_count, 0);
  ASSERT_TRUE(layer->ComputeIsoline(mGraphicLayerSurface::PRESSURE, oa, ia));
  ASSERT_TRUE(layer->ComputeIsoline(mGraphicLayerSurface::TEMPERATURE, oa, ia));
  ASSERT_EQ(layer->contour_count, 2);
  // Levels from the values analysed: hPa, not the file's abbreviation; each
  // element from its own copy of the unset settings.
  EXPECT_EQ(layer->get_ia_param(0)->value_start, 1010);
  EXPECT_EQ(layer->get_ia_param(0)->value_end, 1020);
  // The settings are looked up by element, not by order of computation: temperature was computed
  // second but is found at 2.
  EXPECT_EQ(layer->get_ia_param(2)->value_start, 0);
  EXPECT_EQ(layer->get_ia_param(2)->value_end, 15);
  // Kept only to compare addresses. The recomputation replaces the contour, so this pointer must
  // not be followed after it.
  mGraphicContour* before = layer->get_contour(0);
  ASSERT_TRUE(layer->ComputeIsoline(-1, oa, ia));
  EXPECT_NE(layer->get_contour(0), before);
  EXPECT_EQ(layer->get_ia_param(2)->value_end, 15);

  // Drawn only where the contour mask names the element.
  layer->param.element_mask = 0;
  // With no station elements in the mask, any stroke recorded from here on can come only from a
  // contour.
  layer->Draw();
  EXPECT_TRUE(strokes().empty());
  layer->param.contour_mask = 1;
  layer->Draw();
  EXPECT_FALSE(strokes().empty());
}

class SurfaceAnalysis : public Surface {
 protected:
  // The isolines of the sea-level pressure analysed from a field of
  // stations with one wind, as the points of their strokes.
  std::vector<tag_mpoint> pressure_isolines(double speed, double direction);
};

std::vector<tag_mpoint> SurfaceAnalysis::pressure_isolines(double speed, double direction) {
  std::vector<tavrixData1Record> st;
  for (int lat = 30; lat <= 50; lat += 2)
    for (int lon = 100; lon <= 124; lon += 3) {
      tavrixData1Record r = blank();
      r.id = lon * 100 + lat;
      r.lon = lon, r.lat = lat;
      // The remainder adds an unevenness of 0 to 10 to the northward rise, so the isolines are not
      // plain parallels. At 100E, 30N it is 790 % 11 = 9, giving 109, or 1010.9 hPa. The largest
      // possible value is 190, still a valid abbreviated pressure.
      r.pressure = 100 + (lat - 30) * 4 + ((lon * 7 + lat * 3) % 11);
      r.windSpeed = speed, r.windDirection = direction;
      st.push_back(r);
    }
  auto layer = layer_of(st);
  const obj_analysis_param oa{100, 124, 30, 50, 1.0, 3, 0, false};
  isoline_analysis_param ia{};
  ia.use_triplet = true;
  ia.value_interval = 2;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be used
  // in a function that returns one.
  EXPECT_TRUE(layer->ComputeIsoline(mGraphicLayerSurface::PRESSURE, oa, ia));
  // The stations themselves stay undrawn, so the wind can affect the result only through the
  // analysis and not through a plotted barb.
  layer->param.element_mask = 0;
  layer->param.contour_mask = 1;
  rec->items.clear();
  layer->Draw();
  std::vector<tag_mpoint> out;
  // The points are copied out because the next call clears the recorder's items.
  for (const rec_item* it : strokes()) out.insert(out.end(), it->points.begin(), it->points.end());
  return out;
}

TEST_F(SurfaceAnalysis, AWindSpeedWithAFractionKeepsItsDirectionInThePressureAnalysis) {
  // The analysis takes whole speeds: a fraction must neither turn the wind
  // nor make a missing direction look like one.
  expect_analysed_as([this](double speed, double direction) { return pressure_isolines(speed, direction); },
                     {{"fraction", 6.5, 200, 6, 200},
                      {"fraction, direction missing", 6.5, 9999, 9999, 9999},
                      {"small fraction", 0.4, 200, 0, 200}});
}

}  // namespace
