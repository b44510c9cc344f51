#pragma once
// Diamond type 5: upper-air soundings, for each station a position and its
// levels of pressure, height, temperature, dew point and wind.
//
// The reader returns 0 or -1. Unlike the grid readers it fills the caller's
// record as it goes: after a failure the header and the stations read so far
// stay in it, and a malformed station line after a good station ends the data
// without an error. The writer saves through a temporary and a rename, so a
// failed write leaves the old file whole.
#include <vector>

#include "data/data_file.h"

// One level. 9999 marks a missing value.
struct tag_tlogp_observe {
  int pressure = 0;  // hPa
  int height = 0;
  int temperature = 0;
  int dewPoint = 0;
  int windDirection = 0;
  int windSpeed = 0;
};

struct tag_tlogp_station {
  int id = 0;
  float lon = 0, lat = 0;  // degrees
  float elevation = 0;     // station height
  int nlevels = 0;
  std::vector<tag_tlogp_observe> levels;  // in file order
};

struct tag_tavrix_data5 {
  char desc[128] = {};  // one token
  int year = 0, month = 0, day = 0, hour = 0;  // four-digit year
  int count = 0;  // after reading, stations.size()
  std::vector<tag_tlogp_station> stations;  // in file order
};

int read_data_tlogp(const char* path, tag_tavrix_data5& soundings, tagReadStatus* status);
inline int read_data_tlogp(const char* path, tag_tavrix_data5& soundings) {
  return read_data_tlogp(path, soundings, nullptr);
}
// Writes the stations and levels the record holds; `count` and `nlevels`
// are not trusted, the lengths of the lists are written in their place.
int write_data_tlogp(const char* path, const tag_tavrix_data5& soundings);

int read_datatype5(const char* path, tag_tavrix_data5& soundings, tagReadStatus* status);
inline int read_datatype5(const char* path, tag_tavrix_data5& soundings) {
  return read_datatype5(path, soundings, nullptr);
}
int write_datatype5(const char* path, const tag_tavrix_data5& soundings);
