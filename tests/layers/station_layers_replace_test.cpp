// Replacing an observation or point layer in the layer list: what each kind
// hands to its successor, and nothing handed over when the entry holds a
// layer of another class than its kind says.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_cityforecast.h"
#include "layers/mgraphic_layer_station.h"
#include "layers/mgraphic_layer_surface.h"
#include "layers/mgraphic_layer_typhoon.h"
#include "layers/mgraphic_layer_upperair.h"
#include "tests/support/render/projected_view.h"

namespace {

// Builds small station tables in memory, wraps them in layers and checks what survives when a list
// entry's layer is exchanged. A test changes settings on an old layer, adds it under a numeric
// kind, then passes a fresh layer to replace_graphic_layer, which finds the entry itself. The
// expectations read the fresh layer. Display words and contours are checked apart, since a contour
// can stay behind while the words are carried over.
const obj_analysis_param kOa{100, 120, 25, 40, 1.0, 3, 0, false};

isoline_analysis_param unset_levels() {
  isoline_analysis_param ia{};
  ia.use_triplet = true;
  ia.value_interval = 5;
  return ia;
}

tavrix_data1 surface_lattice() {
  tavrix_data1 d;
  std::strcpy(d.desc, "SURF");
  // Six latitudes by six longitudes give 36 stations, whose extent matches the 100, 120, 25, 40 in
  // kOa.
  for (int lat = 25; lat <= 40; lat += 3)
    for (int lon = 100; lon <= 120; lon += 4) {
      tavrixData1Record r;
      // Unique because lat stays below 100: 104E 28N gives 10428.
      r.id = lon * 100 + lat;
      r.lon = lon, r.lat = lat;
      // Varies with longitude only, from 100 at 100E to 200 at 120E, so a contour interval of 5
      // has levels to cross.
      r.pressure = 100 + (lon - 100) * 5;
      r.windSpeed = 4, r.windDirection = 180;
      d.stations.push_back(r);
    }
  d.count = int(d.stations.size());
  return d;
}

tavrix_data3 station_lattice() {
  tavrix_data3 d;
  std::strcpy(d.desc, "VALUES");
  for (int lat = 25; lat <= 40; lat += 3)
    for (int lon = 100; lon <= 120; lon += 4)
      d.stations.push_back({lon * 100 + lat, double(lon), double(lat), 0, lat - 25.0});
  d.count = int(d.stations.size());
  return d;
}

class Replace : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override { open_view(tvtest::lambert_view); }
  graphicsLayerManager list;
};

TEST_F(Replace, SurfaceTakesTheWordsAndTheMaskedContours) {
  auto* old = new mGraphicLayerSurface("old", surface_lattice());
  ASSERT_TRUE(old->ComputeIsoline(0, kOa, unset_levels()));
  // Bit 0 names element 0, the contour computed above; clearing it further down is what leaves the
  // contour behind.
  old->param.contour_mask = 1;
  old->param.element_mask = 65536;
  old->param.wind_color = 0xFF112233;
  old->contours[0].param.dash = 3;
  list.add_graphic_layer(1, old);
  auto* fresh = new mGraphicLayerSurface("new", surface_lattice());
  list.replace_graphic_layer(fresh);
  ASSERT_EQ(list.layers[0].layer, fresh);
  EXPECT_EQ(fresh->param.element_mask, 65536u);
  EXPECT_EQ(fresh->param.wind_color, 0xFF112233u);
  ASSERT_EQ(fresh->contour_count, 1);
  EXPECT_EQ(fresh->contours[0].element, 0);
  EXPECT_EQ(fresh->contours[0].param.dash, 3);
  // The look alone is not enough: the new layer must hold a contour of its own for the element.
  EXPECT_NE(fresh->get_contour(0), nullptr);

  // A contour the mask does not name stays behind.
  fresh->param.contour_mask = 0;
  auto* third = new mGraphicLayerSurface("third", surface_lattice());
  list.replace_graphic_layer(third);
  EXPECT_EQ(third->contour_count, 0);
  // The words are handed over even when no contour is.
  EXPECT_EQ(third->param.element_mask, 65536u);
}

// A contour whose analysis fails on the new file is not made, and the
// others keep their own looks.
TEST_F(Replace, AnElementThatFailsOnTheNewFileLendsNoOneItsLooks) {
  tavrix_data1 warm = surface_lattice();
  // Runs from 0 to 15 with latitude, so temperature can be analysed independently of pressure.
  for (tavrixData1Record& r : warm.stations) r.temperature = r.lat - 25;
  auto* old = new mGraphicLayerSurface("old", warm);
  ASSERT_TRUE(old->ComputeIsoline(mGraphicLayerSurface::TEMPERATURE, kOa, unset_levels()));
  // The order matters: temperature becomes contours[0] and pressure contours[1], which the looks
  // set below rely on.
  ASSERT_TRUE(old->ComputeIsoline(mGraphicLayerSurface::PRESSURE, kOa, unset_levels()));
  old->contours[0].param.line_width = 1;
  old->contours[1].param.line_width = 5;
  old->contours[1].param.dash = 3;
  old->param.contour_mask = 1 | 4;
  // Copied out now, as old is not read again once the list has replaced it.
  const int temperature_colour = old->contours[0].param.color_index;
  list.add_graphic_layer(1, old);
  tavrix_data1 no_pressure = warm;
  // With no station reporting pressure its analysis has no input, while temperature is unchanged
  // from the old file.
  for (tavrixData1Record& r : no_pressure.stations) r.pressure = tavrix_data1::undef;
  auto* fresh = new mGraphicLayerSurface("new", no_pressure);
  list.replace_graphic_layer(fresh);
  ASSERT_EQ(fresh->contour_count, 1);
  const mContourData& t = fresh->contours[0];
  EXPECT_EQ(t.element, mGraphicLayerSurface::TEMPERATURE);
  EXPECT_EQ(t.param.line_width, 1);
  // Would be 3 if the failed pressure contour had lent its look.
  EXPECT_EQ(t.param.dash, 0);
  EXPECT_EQ(t.param.color_index, temperature_colour);
}

TEST_F(Replace, StationContourFollowsTheElementMaskBit) {
  // 13 is 8 + 4 + 1 and 5 is 4 + 1, so the rounds differ in bit 8 alone.
  for (uint32_t mask : {13u, 5u}) {
    SCOPED_TRACE(mask);
    // A list for each round, so the second mask does not meet the first round's entry.
    graphicsLayerManager l;
    auto* old = new mGraphicLayerStation("old", station_lattice());
    ASSERT_TRUE(old->ComputeIsoline(1, kOa, unset_levels()));
    old->param.element_mask = mask;
    old->param.decimals = 2;
    l.add_graphic_layer(3, old);
    auto* fresh = new mGraphicLayerStation("new", station_lattice());
    l.replace_graphic_layer(fresh);
    EXPECT_EQ(fresh->param.decimals, 2);
    EXPECT_EQ(fresh->contour_count, mask & STATION_CONTOUR ? 1 : 0);
  }
}

TEST_F(Replace, UpperAirAndCityForecastKeepTheirWordsTyphoonsStartAfresh) {
  auto* upper = new mGraphicLayerUpperair("", tavrix_data2());
  upper->param.element_mask = 48;
  list.add_graphic_layer(2, upper);
  auto* upper2 = new mGraphicLayerUpperair("", tavrix_data2());
  list.replace_graphic_layer(upper2);
  EXPECT_EQ(upper2->param.element_mask, 48u);

  auto* city = new mGraphicLayerCityforecast("", tavrix_data8());
  city->param.show = 64;
  list.add_graphic_layer(8, city);
  auto* city2 = new mGraphicLayerCityforecast("", tavrix_data8());
  list.replace_graphic_layer(city2);
  EXPECT_EQ(city2->param.show, 64u);

  auto* track = new mGraphicLayerTyphoon("", tavrix_data7());
  track->param.show = 255;
  list.add_graphic_layer(7, track);
  auto* track2 = new mGraphicLayerTyphoon("", tavrix_data7());
  list.replace_graphic_layer(track2);
  // The new layer's own starting value, not the 255 set on the old track.
  EXPECT_EQ(track2->param.show, 25u);
  // Each replacement went into the entry of its own kind; none was appended.
  EXPECT_EQ(list.layers.size(), 3u);
}

TEST_F(Replace, AnEntryHoldingAnotherClassHandsNothingOver) {
  // Entries whose recorded kind does not match the layer they hold.
  auto* upper = new mGraphicLayerUpperair("", tavrix_data2());
  upper->param.element_mask = 48;
  upper->param.contour_mask = 2;
  // Kind 1 is the surface kind in the tests above, so the surface layer below is matched to an
  // entry holding an upper-air layer.
  list.add_graphic_layer(1, upper);
  auto* surface = new mGraphicLayerSurface("", surface_lattice());
  list.replace_graphic_layer(surface);
  // The surface layer's own starting mask; 48 here would mean the upper-air word had been copied
  // across classes.
  EXPECT_EQ(surface->param.element_mask, 117u);
  EXPECT_EQ(surface->contour_count, 0);

  list.add_graphic_layer(8, new mGraphicLayerSurface("", surface_lattice()));
  auto* city = new mGraphicLayerCityforecast("", tavrix_data8());
  list.replace_graphic_layer(city);
  EXPECT_EQ(city->param.show, 191u);
  // The entry is still found by its recorded kind and its layer exchanged; only the settings are
  // withheld.
  EXPECT_EQ(list.layers[1].layer, city);
}

}  // namespace
