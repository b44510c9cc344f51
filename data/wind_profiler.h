#pragma once
// Wind-profiler radar products: three header lines (format tag and version;
// station, position and time; product), then one line per height in fixed
// columns, ended by a line holding "NNNN".
#include <vector>

#include "data/data_file.h"

// One height. A field is 9999 when its columns start with '/', are empty, or
// read as 0.
struct WindProfileRecord {
  int height = 0;                 // columns 0-4
  float windDirection = 0;        // 6-10, degrees
  float windSpeed = 0;            // 12-16
  float verticalSpeed = 0;        // 18-23
  int horizontalReliability = 0;  // 25-27, %
  int verticalReliability = 0;    // 29-31, %
  float cn2 = 0;                  // 33 to the end: refractive-index structure parameter
};

struct WindProfileRadar {
  char formatTag[8] = {};  // "WNDROBS"
  char version[8] = {};
  int station = 0;
  float lon = 0, lat = 0, altitude = 0;
  char type[3] = {};
  char time[15] = {};
  char product[6] = {};
  std::vector<WindProfileRecord> records;  // in file order
};

// Header fields that do not read keep their values; records are appended.
// 0, or -1 when the file cannot be opened.
int read_windprofileradar(const char* path, WindProfileRadar& radar, tagReadStatus* status);
inline int read_windprofileradar(const char* path, WindProfileRadar& radar) {
  return read_windprofileradar(path, radar, nullptr);
}
