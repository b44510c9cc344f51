// The session blocks of the observation and point layers: written, read
// into the plain parameter records (with or without a layer) and written
// again, the text is the same; a short block changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "layers/mgraphic_layer_cityforecast.h"
#include "layers/mgraphic_layer_station.h"
#include "layers/mgraphic_layer_surface.h"
#include "layers/mgraphic_layer_typhoon.h"
#include "layers/mgraphic_layer_upperair.h"

namespace {

// Two contour entries without contours, as a session reader leaves them.
void two_contours(mGraphicLayerContour& layer, int first, int second) {
  // The entries differ in shown flag and dash (1 and 2 for the first, 0 and 0 for the second), so
  // mixing up the two would alter the text. That needs different element numbers, since both are
  // chosen by comparing with `first`.
  for (int element : {first, second}) {
    mContourData e;
    e.element = element;
    e.shown = element == first ? 1 : 0;
    e.oa = {70, 140, 15, 55, 0.5, 5, 0, false};
    e.ia.is_set = true;
    e.ia.values = {1000, 1002.5, 1005};
    e.param.color_index = -1;
    e.param.color = 0xFF123456;
    e.param.dash = element == first ? 2 : 0;
    layer.contours.push_back(e);
  }
  // Set by hand because push_back does not touch it. The layer must arrive without contours, or
  // the count and the vector would disagree.
  layer.contour_count = 2;
}

template <typename Layer>
std::string text_of(const Layer& layer) {
  std::ostringstream os;
  os << layer;
  return os.str();
}

// Reads a contour-bearing layer's block into `into`: the contour block, then
// the parameter record.
template <typename Layer>
bool read_block(std::istream& is, Layer& into) {
  // The order matters: the record is read from where the contour block ended, and && leaves it
  // unread if that block fails.
  return into.read_contour_block(is) && static_cast<bool>(is >> into.param);
}

TEST(StationLayerSessions, SurfaceBlockRoundTripsWithoutWordZero) {
  mGraphicLayerSurface a("", tavrix_data1());
  two_contours(a, 0, 30);
  // Word 0 is not written, so this 7 is expected to be lost: the text's last line begins with
  // 131071, the element mask 0x1FFFF, and the layer read back has 0 here.
  a.param.show_by_level = 7;
  a.param.element_mask = 0x1FFFF;
  a.param.contour_mask = 129;
  a.param.temperature_color = 0xFF010203;
  const std::string text = text_of(a);
  // The last line holds words 1 to 12.
  EXPECT_NE(text.find("\n131071 129 4290822336 4288169991 4278255615 4294901760 4290822336 4294901760 "
                      "4278255360 4294902015 4294902015 4278256131\n"),
            std::string::npos)
      << text;
  std::istringstream is(text);
  mGraphicLayerSurface b("", tavrix_data1());
  ASSERT_TRUE(read_block(is, b));
  EXPECT_EQ(b.param.show_by_level, 0u);
  EXPECT_EQ(b.contours.size(), 2u);
  EXPECT_EQ(text_of(b), text);
}

TEST(StationLayerSessions, EveryBlockRoundTripsAndCanBeSkippedWithoutALayer) {
  mGraphicLayerUpperair upper("", tavrix_data2());
  two_contours(upper, 1, 2);
  upper.param.element_mask = 63;
  upper.param.contour_mask = 6;
  upper.param.dot_color = 0xFF000001;

  mGraphicLayerStation station("", tavrix_data3());
  two_contours(station, 1, 40);
  station.param.class_colors = false;
  station.param.reserved[0] = 5;
  // The largest 32-bit unsigned value, which a signed read could not hold. With reserved[0] set as
  // well, both ends of the array are checked.
  station.param.reserved[7] = 4294967295u;
  station.param.threshold_on = true;
  station.param.threshold_above = false;
  // Written as 1.23457e+06 and read back as 1234570, so the value is rounded once. Writing it
  // again gives the same text, which is why the round trip compares texts and not records.
  station.param.threshold = 1234567.0;  // six significant digits
  station.param.decimals = 3;

  mGraphicLayerTyphoon typhoon("", tavrix_data7());
  typhoon.param.show = 255;
  typhoon.param.circle10_color = 0xFF00FF00;

  mGraphicLayerCityforecast city("", tavrix_data8());
  city.param.show = 64;
  city.param.weather_color = 0xFFABCDEF;

  struct row {
    const char* name;
    std::string text;
    // Reads the block into a fresh layer and writes that layer again.
    std::function<std::string(std::istream&)> reread;
    // Reads the block into the plain records alone.
    std::function<bool(std::istream&)> skip;
  } rows[] = {
      {"upper air", text_of(upper),
       [](std::istream& is) {
         mGraphicLayerUpperair l("", tavrix_data2());
         // A failed read gives an empty string, which cannot equal the block's text, so the
         // comparison below also reports read failures.
         return read_block(is, l) ? text_of(l) : "";
       },
       [](std::istream& is) {
         // A bare contour layer takes up the contour block, leaving the stream at the parameter
         // record.
         mGraphicLayerContour contours;
         tagGraphicLayerUpperairParam p;
         return contours.read_contour_block(is) && (is >> p) && p.contour_mask == 6;
       }},
      {"station", text_of(station),
       [](std::istream& is) {
         mGraphicLayerStation l("", tavrix_data3());
         return read_block(is, l) ? text_of(l) : "";
       },
       [](std::istream& is) {
         mGraphicLayerContour contours;
         tagGraphicLayerStationParam p;
         return contours.read_contour_block(is) && (is >> p) && !p.class_colors && p.threshold_on &&
                !p.threshold_above && p.threshold == 1234570.0 && p.decimals == 3;
       }},
      {"typhoon", text_of(typhoon),
       [](std::istream& is) {
         mGraphicLayerTyphoon l("", tavrix_data7());
         // This block has no contour part, so the record is read straight away.
         return (is >> l.param) ? text_of(l) : "";
       },
       [](std::istream& is) {
         tagGraphicLayerTyphoonParam p;
         return (is >> p) && p.show == 255;
       }},
      {"city forecast", text_of(city),
       [](std::istream& is) {
         mGraphicLayerCityforecast l("", tavrix_data8());
         return (is >> l.param) ? text_of(l) : "";
       },
       [](std::istream& is) {
         tagGraphicLayerCityforecastParam p;
         return (is >> p) && p.weather_color == 0xFFABCDEF;
       }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::istringstream once(r.text);
    EXPECT_EQ(r.reread(once), r.text);
    // The marker shows where reading stopped: a reader taking too few words would leave a number
    // in `next`, and one taking too many would run into the marker.
    std::istringstream skipped(r.text + "next-layer");
    ASSERT_TRUE(r.skip(skipped));
    std::string next;
    skipped >> next;
    EXPECT_EQ(next, "next-layer");
  }
  // The search starts at size - 2 to pass over the final newline, so it finds the one before the
  // last line. The line holds 17 words, with the eight reserved ones running from 5 to 4294967295.
  EXPECT_EQ(text_of(station).substr(text_of(station).rfind('\n', text_of(station).size() - 2) + 1),
            "13 0 4278255615 4290822336 4278255615 5 0 0 0 0 0 0 4294967295 1 0 1.23457e+06 3\n");
}

TEST(StationLayerSessions, ShortBlocksChangeNothing) {
  tagGraphicLayerSurfaceParam surface;
  // Eleven words where the record needs twelve. The mask keeps its default 117 instead of the 1
  // already read, so fields must be stored only once the whole record has been read.
  std::istringstream s("1 2 3 4 5 6 7 8 9 10 11");
  EXPECT_FALSE(s >> surface);
  EXPECT_EQ(surface.element_mask, 117u);
  tagGraphicLayerStationParam station;
  // Sixteen of seventeen words, with only the decimals absent. The second word, 0, would have
  // turned class_colors off.
  std::istringstream t("1 0 1 2 3 0 0 0 0 0 0 0 0 1 1 2.5");
  EXPECT_FALSE(t >> station);
  EXPECT_TRUE(station.class_colors);
  EXPECT_EQ(station.decimals, 1);
  tagGraphicLayerTyphoonParam typhoon;
  std::istringstream u("255 1 2 3 4");
  EXPECT_FALSE(u >> typhoon);
  EXPECT_EQ(typhoon.show, 25u);
}

}  // namespace
