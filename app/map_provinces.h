#pragma once
// The provinces the projection and map dialog offers for the countries that
// have a province list, and the longitude-latitude ranges the view zooms to
// for a province of China. A province's position in its country's list is
// the base map's ShowProvince; position 0, "All", is the whole country.
#include <vector>

// The province names of a country (ISO 3166-1 numeric code), "All" first;
// null for a country without a list.
const std::vector<const char*>* province_list(int country);

// West, south, east, north in degrees: row 0 the whole of China, then its
// provinces in list order up to Guangdong (Taiwan and Chongqing have none).
constexpr int kGeographicRangeCount = 31;
extern const float fGeographicRange[kGeographicRangeCount][4];
