/*
 * Reads station fixtures through the reader that belongs to their type and compares the outcome as
 * text. read_any picks the reader from the file name, and the put, line and row helpers turn the
 * header and records it filled into blank-separated lines in an Outcome. The parameterised test
 * parses the matching .expect file into the same kind of lines, so a mismatch shows up as readable
 * text. Two further tests check a missing file and the decoding of abbreviated pressure.
 */
#include "data/diamond_station.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fixture_cases.h"
#include "tests/support/test_env.h"

namespace {

// One value as tests/fixtures/diamond_text/make_stations.py writes it.
void put(std::string& s, int v) {
  // The blank goes in front of a value unless the line is still empty. An empty text as first
  // value therefore leaves no mark, while one between other values leaves two blanks in a row.
  s += (s.empty() ? "" : " ") + std::to_string(v);
}
void put(std::string& s, double v) {
  char t[64];
  // %g keeps six significant digits and drops trailing zeros: 116.50 becomes 116.5, and 1234567
  // becomes 1.23457e+06.
  std::snprintf(t, sizeof t, "%g", v);
  s += (s.empty() ? "" : " ") + std::string(t);
}
void put(std::string& s, float v) {
  put(s, double(v));
}
void put(std::string& s, const char* v) {
  s += (s.empty() ? "" : " ") + std::string(v);
}
// The comma fold calls put from left to right, so the order of the arguments is the order of the
// columns.
template <typename... T>
std::string line(const T&... v) {
  std::string s;
  (put(s, v), ...);
  return s;
}

// The row overloads fix the column order of the row lines in the .expect files, so a change of
// order here needs the same change in the generator.
std::string row(const tavrixData1Record& r) {
  return line(r.id, r.lon, r.lat, r.elevation, r.code, r.cloudAmount, r.windDirection, r.windSpeed, r.pressure,
              r.pressureChange, r.pastWeather1, r.pastWeather2, r.precipitation, r.lowCloudForm,
              r.lowCloudAmount, r.lowCloudHeight, r.dewPoint, r.visibility, r.presentWeather, r.temperature,
              r.middleCloudForm, r.highCloudForm, r.flag1, r.flag2, r.extra1, r.extra2);
}
std::string row(const tavrixData2Record& r) {
  return line(r.id, r.lon, r.lat, r.elevation, r.code, r.height, r.temperature, r.dewPoint, r.windDirection,
              r.windSpeed);
}
std::string row(const tavrixData3Record& r) {
  return line(r.id, r.lon, r.lat, r.aux, r.value);
}
std::string row(const tavrixData7Record& r) {
  return line(r.ival1, r.ival2, r.ival3, r.ival4, r.forecastHours, r.lon, r.lat, r.aux1, r.aux2, r.radius7,
              r.radius10, r.aux3, r.aux4);
}
std::string row(const tavrixData8Record& r) {
  return line(r.id, r.lon, r.lat, r.elevation, r.weather1, r.weather2, r.windDirection1, r.windScale1,
              r.windDirection2, r.windScale2, r.temperature1, r.temperature2);
}
std::string row(const tavrixData17Record& r) {
  return line(r.id, r.lonDM, r.latDM, r.aux, r.ival1, r.ival2, r.name);
}
std::string row(const tavrixData10Record& r) {
  return line(r.path, r.name, r.value);
}

template <typename List>
std::vector<std::string> rows(const List& list) {
  std::vector<std::string> out;
  // The element type of the list selects the row overload, and the leading word matches the
  // keyword kept in want_rows.
  for (const auto& r : list) out.push_back("row " + row(r));
  return out;
}

// What a read gave, in the lines of the .expect files.
struct Outcome {
  int result = 0;
  std::string header, contours;
  std::vector<std::string> rows;
};

Outcome read_any(const std::string& name, const std::string& path) {
  Outcome o;
  // Takes the text between the first character and the first underscore. For a name such as
  // d17_x.txt the underscore is at 3, so substr(1, 2) gives 17.
  const std::string type = name.substr(1, name.find('_') - 1);
  if (type == "1") {
    tavrix_data1 d;
    // Two leftover records go in before the read, here and in the other branches, so a reader that
    // does not clear the list gives extra rows.
    d.stations.resize(2);
    o.result = read_datatype1(path.c_str(), d);
    o.header = line(d.desc, d.year, d.month, d.day, d.hour, d.count);
    o.rows = rows(d.stations);
  } else if (type == "2") {
    tavrix_data2 d;
    d.stations.resize(2);
    o.result = read_datatype2(path.c_str(), d);
    o.header = line(d.desc, d.year, d.month, d.day, d.hour, d.level, d.count);
    o.rows = rows(d.stations);
  } else if (type == "3") {
    tavrix_data3 d;
    d.stations.resize(2);
    o.result = read_datatype3(path.c_str(), d);
    o.header = line(d.desc, d.year, d.month, d.day, d.hour, d.level, d.ncontours, d.smooth, d.bold, d.nclip,
                    d.nelements, d.count);
    for (int k = 0; k < d.ncontours; ++k) put(o.contours, d.contours[k]);
    o.rows = rows(d.stations);
  } else if (type == "7") {
    tavrix_data7 d;
    d.stations.resize(2);
    o.result = read_datatype7(path.c_str(), d);
    o.header = line(d.desc, d.name, d.number, d.centre, d.count);
    o.rows = rows(d.stations);
  } else if (type == "8") {
    tavrix_data8 d;
    d.stations.resize(2);
    o.result = read_datatype8(path.c_str(), d);
    o.header = line(d.desc, d.year, d.month, d.day, d.hour, d.aging, d.count);
    o.rows = rows(d.stations);
  } else if (type == "17") {
    tavrix_data17 d;
    d.stations.resize(2);
    o.result = read_datatype17(path.c_str(), d);
    o.header = line(d.desc, d.count);
    o.rows = rows(d.stations);
  } else if (type == "10") {
    tag_tavrix_data10 d;
    d.entries.resize(2);
    o.result = read_datatype10(path.c_str(), d);
    // No header is built for this type, so an .expect file for it can check the result, the
    // message and the rows.
    o.rows = rows(d.entries);
  } else {
    // Marks the test as failed but does not stop it; the caller still gets an Outcome with result
    // 0 and no rows.
    ADD_FAILURE() << "no reader for " << name;
  }
  return o;
}

class StationFiles : public testing::TestWithParam<std::string> {};

TEST_P(StationFiles, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("diamond_station/" + GetParam());
  std::ifstream in(path + ".expect");
  int result = 0;
  std::string message, header, contours, text;
  bool has_header = false, has_contours = false;
  std::vector<std::string> want_rows;
  while (std::getline(in, text)) {
    const size_t space = text.find(' ');
    // Lines need a blank after the key, even before an empty value: without one, space + 1 wraps
    // to 0 and value is the whole line.
    const std::string key = text.substr(0, space), value = text.substr(space + 1);
    if (key == "result") result = std::stoi(value);
    if (key == "message") message = value;
    // The flag tells an absent line, which leaves the header unchecked, from a header that is
    // expected to be empty.
    if (key == "header") has_header = true, header = value;
    if (key == "contours") has_contours = true, contours = value;
    if (key == "row") want_rows.push_back(text);
  }
  message = tvtest::expand_message(message, path);

  tvtest::StderrCapture err;
  const Outcome o = read_any(GetParam(), path);
  EXPECT_EQ(err.text(), message);
  EXPECT_EQ(o.result, result);
  if (has_header) {
    EXPECT_EQ(o.header, header);
  }
  if (has_contours) {
    EXPECT_EQ(o.contours, contours);
  }
  // After a failed read the rows are compared only if the .expect file also gives a header;
  // otherwise the contents of the record are left open.
  if (has_header || result == 0) {
    EXPECT_EQ(o.rows, want_rows);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StationFiles, testing::ValuesIn(tvtest::fixture_cases("diamond_station")), tvtest::case_name);

TEST(StationFiles, MissingFileIsReported) {
  tvtest::TempDir dir;
  const std::string missing = dir.file("none.txt");
  tavrix_data3 d;
  d.stations.resize(3);
  tvtest::StderrCapture err;
  EXPECT_EQ(read_datatype3(missing.c_str(), d), -1);
  EXPECT_EQ(err.text(), "Fail to open file " + missing + ".\n");
  EXPECT_TRUE(d.stations.empty());  // emptied before opening
}

// Sources: the abbreviated form's definition (tenths of hPa without the
// leading 9 or 10), worked by hand.
TEST(StationFiles, DecodesAbbreviatedPressure) {
  // 125 is 12.5 above 1000 and 985 is 98.5 above 900. The switch lies just after 800: 800 still
  // counts from 1000 and gives 1080, while 801 counts from 900 and gives 980.1. 9999 passes
  // through unchanged.
  const struct {
    double x, hpa;
  } cases[] = {{125, 1012.5}, {985, 998.5}, {800, 1080}, {801, 980.1}, {0, 1000}, {9999, 9999}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(decode_datatype1_pressure(c.x), c.hpa) << c.x;
}

}  // namespace
