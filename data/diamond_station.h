#pragma once
// The diamond text types that hold lists of stations or points: surface
// observations (type 1), upper air at one level (2), station values with
// contouring hints (3), typhoon tracks (7), city forecasts (8), station
// information (17) and the combination list of other data files (10).
//
// Each reader returns 0 or -1 and prints its messages on standard error. It
// fills the caller's record as it goes: after a failure the record holds the
// header and the stations read up to it, and the loaders drop such a record.
// Years are stored as they stand in these files. Values the file marks as
// missing (9999) are stored as read. Text fields are cut to their width.
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/grid_record.h"

struct tavrixData1Record {
  int id = 0;
  double lon = 0, lat = 0;
  double elevation = 0;
  int code = 0;
  int cloudAmount = 0;  // total, 0 to 10
  double windDirection = 0;  // degrees
  double windSpeed = 0;
  double pressure = 0;  // sea-level, abbreviated: see decode_datatype1_pressure
  double pressureChange = 0;  // over 3 hours
  int pastWeather1 = 0, pastWeather2 = 0;
  double precipitation = 0;  // over 6 hours
  int lowCloudForm = 0;  // 31 to 39
  int lowCloudAmount = 0;
  int lowCloudHeight = 0;
  double dewPoint = 0;
  double visibility = 0;
  int presentWeather = 0;
  double temperature = 0;
  int middleCloudForm = 0;  // 21 to 29
  int highCloudForm = 0;    // 11 to 19
  int flag1 = 0, flag2 = 0;
  double extra1 = TAVRIX_UNDEF, extra2 = TAVRIX_UNDEF;  // in the file only when flag1 is 1 and flag2 is 2
};

struct tavrix_data1 {
  static constexpr double undef = TAVRIX_UNDEF;
  char desc[128] = {};
  int year = 0, month = 0, day = 0, hour = 0, count = 0;
  std::vector<tavrixData1Record> stations;
};

struct tavrixData2Record {
  int id = 0;
  double lon = 0, lat = 0, elevation = 0;
  int code = 0;
  double height = 0, temperature = 0, dewPoint = 0, windDirection = 0, windSpeed = 0;
};

struct tavrix_data2 {
  static constexpr double undef = TAVRIX_UNDEF;
  char desc[128] = {};
  int year = 0, month = 0, day = 0, hour = 0, level = 0, count = 0;
  std::vector<tavrixData2Record> stations;
};

struct tavrixData3Record {
  int id = 0;
  double lon = 0, lat = 0;
  double aux = 0;
  double value = 0;
};

struct tavrix_data3 {
  static constexpr double undef = TAVRIX_UNDEF;
  static constexpr int max_contours = 60;
  char desc[128] = {};
  int year = 0, month = 0, day = 0, hour = 0, level = 0;
  int ncontours = 0;  // at most max_contours
  double contours[max_contours] = {};
  int smooth = 0, bold = 0, nclip = 0;
  int nelements = 0, count = 0;
  std::vector<tavrixData3Record> stations;
};

struct tavrixData7Record {
  int ival1 = 0, ival2 = 0, ival3 = 0, ival4 = 0;
  int forecastHours = 0;  // 0: an observed position
  float lon = 0, lat = 0;
  float aux1 = 0, aux2 = 0;
  float radius7 = 0, radius10 = 0;  // wind-scale 7 and 10 circles; 0 or less: none
  float aux3 = 0, aux4 = 0;
};

struct tavrix_data7 {
  char desc[128] = {};
  char name[32] = {};  // of the typhoon
  int number = 0, centre = 0;  // typhoon number, forecast centre
  int count = 0;
  std::vector<tavrixData7Record> stations;
};

struct tavrixData8Record {
  int id = 0;
  double lon = 0, lat = 0, elevation = 0;
  int weather1 = 0, weather2 = 0;  // first (12 h) and second (24 h) period
  int windDirection1 = 0, windScale1 = 0;
  int windDirection2 = 0, windScale2 = 0;
  int temperature1 = 0, temperature2 = 0;
};

struct tavrix_data8 {
  static constexpr double undef = TAVRIX_UNDEF;
  char desc[128] = {};
  int year = 0, month = 0, day = 0, hour = 0, aging = 0, count = 0;
  std::vector<tavrixData8Record> stations;
};

struct tavrixData17Record {
  int id = 0;
  int lonDM = 0, latDM = 0;  // degrees * 100 + minutes
  float aux = 0;
  int ival1 = 0, ival2 = 0;
  char name[32] = {};
};

struct tavrix_data17 {
  char desc[128] = {};
  int count = 0;
  std::vector<tavrixData17Record> stations;
};

struct tavrixData10Record {
  char path[260] = {};  // a directory; ends in a separator when it holds one
  char name[32] = {};   // file-name pattern or suffix
  int value = 0;
};

struct tag_tavrix_data10 {
  std::vector<tavrixData10Record> entries;
  // Where the reading stopped short of the header's count at text that is
  // no entry, and why ("entry 2 of 3 does not read: ..."); empty when every
  // entry announced was read or the file ended before the next one.
  std::string unread;
};

int read_datatype1(const char* path, tavrix_data1& data, tagReadStatus* status);
inline int read_datatype1(const char* path, tavrix_data1& data) {
  return read_datatype1(path, data, nullptr);
}
int read_datatype2(const char* path, tavrix_data2& data, tagReadStatus* status);
inline int read_datatype2(const char* path, tavrix_data2& data) {
  return read_datatype2(path, data, nullptr);
}
int read_datatype3(const char* path, tavrix_data3& data, tagReadStatus* status);
inline int read_datatype3(const char* path, tavrix_data3& data) {
  return read_datatype3(path, data, nullptr);
}
int read_datatype7(const char* path, tavrix_data7& data, tagReadStatus* status);
inline int read_datatype7(const char* path, tavrix_data7& data) {
  return read_datatype7(path, data, nullptr);
}
int read_datatype8(const char* path, tavrix_data8& data, tagReadStatus* status);
inline int read_datatype8(const char* path, tavrix_data8& data) {
  return read_datatype8(path, data, nullptr);
}
int read_datatype17(const char* path, tavrix_data17& data, tagReadStatus* status);
inline int read_datatype17(const char* path, tavrix_data17& data) {
  return read_datatype17(path, data, nullptr);
}
// Stops after max_entries entries, so that a list's size bounds neither
// memory nor the work of its reader.
int read_datatype10(const char* path, tag_tavrix_data10& data, size_t max_entries, tagReadStatus* status);
inline int read_datatype10(const char* path, tag_tavrix_data10& data,
                           size_t max_entries = static_cast<size_t>(-1)) {
  return read_datatype10(path, data, max_entries, nullptr);
}

// Sea-level pressure in hPa from its abbreviated form (tenths without the
// thousands and hundreds): x * 0.1 + 900 when x > 800, else x * 0.1 + 1000.
// 9999 (missing) passes unchanged.
double decode_datatype1_pressure(double x);
