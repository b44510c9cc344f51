// The provinces the projection dialog offers, and the ranges it zooms to:
// each list's length and its ends as the design gives them.
#include <gtest/gtest.h>

#include <string>

#include "app/map_provinces.h"

namespace {

// Two fixed tables are checked here: the names province_list gives for a country code, and the
// rows of fGeographicRange. They share an index, since row k of the ranges belongs to name k of
// China's list, so a name inserted or moved in one needs the same change in the other.
TEST(MapProvinces, ListsAsWritten) {
  const struct {
    int country;
    size_t rows;
    const char* last;
  } lists[] = {{36, 12, "Western Australia"},
               {76, 28, "Tocantins"},
               {124, 14, "Yukon"},
               {156, 33, "Chongqing"},
               {250, 23, "Corse"},
               {276, 17, "Thueringen"},
               {380, 21, "Veneto"},
               {392, 48, "Yamanashi"},
               {724, 19, "Region de Murcia"},
               {826, 5, "Wales"},
               {840, 52, "Wyoming"}};
  for (const auto& l : lists) {
    const std::vector<const char*>* names = province_list(l.country);
    ASSERT_NE(names, nullptr) << l.country;
    // The count includes the leading "All", so 52 rows for 840 mean 51 named entries.
    EXPECT_EQ(names->size(), l.rows) << l.country;
    EXPECT_STREQ(names->front(), "All") << l.country;
    EXPECT_STREQ(names->back(), l.last) << l.country;
  }
  // An unlisted code gives a null pointer, not an empty list, so callers have to test it before
  // use.
  for (int none : {0, 12, 643, 4}) EXPECT_EQ(province_list(none), nullptr) << none;
  // China's list up to Guangdong has a range each.
  EXPECT_STREQ((*province_list(156))[kGeographicRangeCount - 1], "Guangdong");
}

TEST(MapProvinces, RangesAsWritten) {
  const struct {
    int row;
    float west, south, east, north;
  } rows[] = {{0, 60.0f, 8.0f, 150.0f, 64.0f},
              {1, 113.9f, 38.9f, 118.9f, 41.6f},
              {16, 73.5f, 22.0f, 107.0f, 41.0f},
              {30, 105.9f, 16.9f, 122.3f, 27.7f}};
  for (const auto& r : rows) {
    EXPECT_EQ(fGeographicRange[r.row][0], r.west) << r.row;
    EXPECT_EQ(fGeographicRange[r.row][1], r.south) << r.row;
    EXPECT_EQ(fGeographicRange[r.row][2], r.east) << r.row;
    EXPECT_EQ(fGeographicRange[r.row][3], r.north) << r.row;
  }
  for (int k = 0; k < kGeographicRangeCount; ++k) {
    // West must be below east in each row, so no range can be written as crossing the 180 degree
    // meridian.
    EXPECT_LT(fGeographicRange[k][0], fGeographicRange[k][2]) << k;
    EXPECT_LT(fGeographicRange[k][1], fGeographicRange[k][3]) << k;
  }
}

}  // namespace
