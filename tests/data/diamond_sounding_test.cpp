/*
 * Checks the sounding reader and writer, read_datatype5 and write_datatype5, against text fixtures
 * and against records built by hand. A fixture's .expect file is parsed into an Expect, the
 * fixture is read into a tag_tavrix_data5, and header_text and station_lines turn that record into
 * the same kind of lines for comparison. The round-trip tests write a record to a scratch
 * directory and read it again, so both functions have to agree on the layout. The remaining tests
 * cover failed reads and opens, files cut short, values wider than their column and the
 * independence of copies.
 */
#include "data/diamond_sounding.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fixture_cases.h"
#include "tests/support/test_env.h"

namespace {

// What tests/fixtures/diamond_text/make_type5.py says reading a file gives.
struct Expect {
  // Stays 0, the value for success, when the .expect file has no result line.
  int result = 0;
  std::string message;
  bool has_header = false;
  std::string header;
  std::vector<std::string> stations;  // "id lon lat elevation nlevels" and "level ..." lines
};

// Splits a line at its first blank into key and value; a line without a blank is a bare key with
// an empty value, and an unknown key is passed over. An unreadable file gives an empty Expect,
// which the test notices at has_header if the read itself succeeds.
Expect load_expect(const std::string& path, const std::string& fixture_path) {
  Expect e;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "result") e.result = std::stoi(value);
    if (key == "message" && !value.empty()) {
      // The newline that getline took off is put back, because the captured stderr text ends with
      // one. Without a message the string stays empty, so the reader is expected to be silent.
      e.message = value + "\n";
      const size_t at = e.message.find("{path}");
      // 6 is the length of the {path} mark, which stands for the place of the fixture on the
      // machine running the test.
      if (at != std::string::npos) e.message.replace(at, 6, fixture_path);
    }
    if (key == "header") e.has_header = true, e.header = value;
    // Kept whole with its keyword, since station_lines puts the same word in front of its lines.
    if (key == "station" || key == "level") e.stations.push_back(line);
  }
  return e;
}

std::string header_text(const tag_tavrix_data5& s) {
  char t[256];
  std::snprintf(t, sizeof t, "%s %d %d %d %d %d", s.desc, s.year, s.month, s.day, s.hour, s.count);
  return t;
}

// Puts the levels of a station right after its own line, as the .expect file does. Both nlevels
// and the real levels are printed, so a count that disagrees with the list shows up as a
// difference. Coordinates are rounded to two decimals: 116.504 and 116.5 both give 116.50.
std::vector<std::string> station_lines(const tag_tavrix_data5& s) {
  std::vector<std::string> out;
  char t[256];
  for (const tag_tlogp_station& st : s.stations) {
    std::snprintf(t, sizeof t, "station %d %.2f %.2f %.0f %d", st.id, st.lon, st.lat, st.elevation, st.nlevels);
    out.push_back(t);
    for (const tag_tlogp_observe& o : st.levels) {
      std::snprintf(t, sizeof t, "level %d %d %d %d %d %d", o.pressure, o.height, o.temperature, o.dewPoint,
                    o.windDirection, o.windSpeed);
      out.push_back(t);
    }
  }
  return out;
}

class Diamond5Files : public testing::TestWithParam<std::string> {};

TEST_P(Diamond5Files, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("diamond5/" + GetParam());
  const Expect e = load_expect(path + ".expect", path);
  tag_tavrix_data5 s;
  s.stations.resize(4);  // a former read's stations must not survive a good read

  tvtest::StderrCapture err;
  const int rc = read_datatype5(path.c_str(), s);
  EXPECT_EQ(err.text(), e.message);
  ASSERT_EQ(rc, e.result);
  // After an expected failure the record is left unchecked here;
  // FailedReadKeepsTheHeaderAndTheStationsReadSoFar looks at it for one file.
  if (rc != 0) return;
  ASSERT_TRUE(e.has_header);
  EXPECT_EQ(header_text(s), e.header);
  EXPECT_EQ(s.count, int(s.stations.size()));
  EXPECT_EQ(station_lines(s), e.stations);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Diamond5Files, testing::ValuesIn(tvtest::fixture_cases("diamond5", ".expect")),
                         tvtest::case_name);

// Writing what was read gives the layout the generator describes, and reading
// and writing that again changes nothing.
class Diamond5Written : public testing::TestWithParam<std::string> {};

TEST_P(Diamond5Written, WriteReadWriteIsAFixedPoint) {
  const std::string path = tvtest::fixture("diamond5/" + GetParam());
  tvtest::TempDir dir;
  // Two separate records, so that nothing left from the first read can hide a loss in the second.
  tag_tavrix_data5 first, second;
  ASSERT_EQ(read_datatype5(path.c_str(), first), 0);
  const std::string out1 = dir.file("first.txt"), out2 = dir.file("second.txt");
  ASSERT_EQ(write_datatype5(out1.c_str(), first), 0);
  EXPECT_EQ(tvtest::read_file(out1), tvtest::read_file(path + ".written"));
  ASSERT_EQ(read_datatype5(out1.c_str(), second), 0);
  EXPECT_EQ(header_text(second), header_text(first));
  EXPECT_EQ(station_lines(second), station_lines(first));
  // Comparing the second output with the first catches drift, such as a rounding that moves a
  // value a little at each pass.
  ASSERT_EQ(write_datatype5(out2.c_str(), second), 0);
  EXPECT_EQ(tvtest::read_file(out2), tvtest::read_file(out1));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Diamond5Written, testing::ValuesIn(tvtest::fixture_cases("diamond5", ".written")),
                         tvtest::case_name);

TEST(Diamond5, FailedReadKeepsTheHeaderAndTheStationsReadSoFar) {
  tag_tavrix_data5 s;
  tvtest::StderrCapture err;
  ASSERT_EQ(read_datatype5(tvtest::fixture("diamond5/bad_level.txt").c_str(), s), -1);
  // A broken level is reported by the return value alone, without a message.
  EXPECT_EQ(err.text(), "");
  EXPECT_STREQ(s.desc, "TEMP_2024031512");
  EXPECT_EQ(s.year, 2024);
  ASSERT_EQ(s.stations.size(), 1u);
  EXPECT_EQ(s.stations[0].id, 58362);
}

// A sounding file cut after any byte (a transfer broken off, a disk filled
// while it was written) reads as the generator's table says: a cut in a
// station line after a good station ends the data, a cut inside the levels
// fails and keeps the stations before, and nothing of a broken level is kept.
TEST(Diamond5, FileCutAfterEveryByteReadsAsTheGeneratorSays) {
  const std::string whole = tvtest::read_file(tvtest::fixture("diamond5/three_stations.txt"));
  std::ifstream table(tvtest::fixture("diamond5/three_stations.txt.prefixes"));
  ASSERT_TRUE(table.good());
  tvtest::TempDir dir;
  const std::string path = dir.file("cut.txt");
  std::string line;
  size_t rows = 0;
  while (std::getline(table, line)) {
    const size_t space = line.find(' ');
    // A row holds the number of bytes kept, a blank, and the outcome in the form in which got is
    // built below.
    const size_t kept = std::stoul(line.substr(0, space));
    const std::string want = line.substr(space + 1);
    ASSERT_LE(kept, whole.size());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Opening it also empties what the previous row left.
    std::ofstream(path, std::ios::binary) << whole.substr(0, kept);
    tag_tavrix_data5 s;
    const int rc = read_datatype5(path.c_str(), s);
    // For a return of 0 with station 58362 holding 3 levels and 54511 holding none, got starts as
    // "0 58362:3 54511:0", and the values of the last level follow.
    std::string got = std::to_string(rc);
    for (const tag_tlogp_station& st : s.stations)
      got += " " + std::to_string(st.id) + ":" + std::to_string(st.levels.size());
    if (rc == 0) {
      got += " last ";
      // Later stations overwrite it, so it ends on the final level of the last station that has
      // levels, even if stations without levels follow.
      const tag_tlogp_observe* last = nullptr;
      for (const tag_tlogp_station& st : s.stations)
        if (!st.levels.empty()) last = &st.levels.back();
      if (!last) {
        got += "-";
      } else {
        char t[96];
        std::snprintf(t, sizeof t, "%d,%d,%d,%d,%d,%d", last->pressure, last->height, last->temperature,
                      last->dewPoint, last->windDirection, last->windSpeed);
        got += t;
      }
      EXPECT_EQ(s.count, int(s.stations.size())) << "cut after " << kept << " bytes";
    }
    EXPECT_EQ(got, want) << "cut after " << kept << " bytes";
    ++rows;
  }
  // A file of n bytes has n + 1 cuts, from 0 bytes kept to n, so a table with rows missing fails
  // here.
  EXPECT_EQ(rows, whole.size() + 1);
}

TEST(Diamond5, WriterTrustsTheListsNotTheCounts) {
  tag_tavrix_data5 s;
  std::strcpy(s.desc, "odd counts");  // a blank would split the token
  s.year = 2024, s.month = 7, s.day = 1, s.hour = 0;
  s.count = 5;  // one station is held
  tag_tlogp_station st;
  st.id = 1, st.lon = -0.5f, st.lat = 51.25f, st.elevation = 99.6f;
  // Differs from the five levels pushed below: the writer must put 30, which is 5 levels of 6
  // values, and not 240.
  st.nlevels = 40;
  // k = 3 gives {700, 300, -3, -6, 9999, 9999}, the fourth level in the text below.
  for (int k = 0; k < 5; ++k) st.levels.push_back({1000 - 100 * k, 100 * k, -k, -2 * k, 9999, 9999});
  s.stations.push_back(st);

  tvtest::TempDir dir;
  const std::string out = dir.file("w.txt");
  ASSERT_EQ(write_datatype5(out.c_str(), s), 0);
  // The blank in the description becomes an underscore and the header gives 1 station, not 5.
  // Elevation 99.6 is rounded to 100. Two levels share a line, which leaves the fifth on a line of
  // its own.
  const std::string want =
      "diamond 5 odd_counts\n2024 7 1 0 1\n     1  -0.50  51.25    100 30\n"
      "  1000     0     0     0  9999  9999   900   100    -1    -2  9999  9999\n"
      "   800   200    -2    -4  9999  9999   700   300    -3    -6  9999  9999\n"
      "   600   400    -4    -8  9999  9999\n";
  EXPECT_EQ(tvtest::read_file(out), want);
  tag_tavrix_data5 back;
  ASSERT_EQ(read_datatype5(out.c_str(), back), 0);
  EXPECT_EQ(back.count, 1);
  ASSERT_EQ(back.stations.size(), 1u);
  // 30 values at 6 a level make 5, so the record read back has a count that fits its list.
  EXPECT_EQ(back.stations[0].nlevels, 5);
}

// The level columns are six wide with nothing between them: a value that
// fills its column or more (pressure in pascals, a broken value converted
// from another format) still reads back as itself, and the values after it
// keep their places.
TEST(Diamond5, WideLevelValuesReadBackAsWritten) {
  tag_tavrix_data5 s;
  std::strcpy(s.desc, "wide");
  s.year = 2024, s.month = 7, s.day = 1, s.hour = 0;
  tag_tlogp_station st;
  st.id = 1, st.lon = 116.5f, st.lat = 39.75f, st.elevation = 31;
  // The middle level holds the wide values, up to both ends of int, and the ordinary level after
  // it shows that the reader is back in step. The smallest int is spelled as a subtraction because
  // 2147483648 does not fit an int literal.
  st.levels = {{1000, 100, 25, 20, 180, 5},
               {100000, 123456, -12345, -2147483647 - 1, 2147483647, 9999},
               {925, 800, 20, 15, 200, 8}};
  st.nlevels = 3;
  s.stations.push_back(st);
  s.count = 1;

  tvtest::TempDir dir;
  const std::string out = dir.file("w.txt");
  ASSERT_EQ(write_datatype5(out.c_str(), s), 0);
  tag_tavrix_data5 back;
  ASSERT_EQ(read_datatype5(out.c_str(), back), 0) << tvtest::read_file(out);
  EXPECT_EQ(station_lines(back), station_lines(s)) << tvtest::read_file(out);
  // Values that fit keep the layout of six-wide columns.
  EXPECT_NE(tvtest::read_file(out).find("  1000   100    25    20   180     5"), std::string::npos);
}

TEST(Diamond5, FailedOpenReportsAndLeavesNoFile) {
  tvtest::TempDir dir;
  const std::string missing = dir.file("no/such/dir/a.txt");
  tag_tavrix_data5 s;
  {
    // The block ends this capture before the next one starts, so the messages of reader and writer
    // are compared separately.
    tvtest::StderrCapture err;
    EXPECT_EQ(read_datatype5(missing.c_str(), s), -1);
    EXPECT_EQ(err.text(), "Fail to open file " + missing + ".\n");
  }
  tvtest::StderrCapture err;
  EXPECT_EQ(write_datatype5(missing.c_str(), s), -1);
  EXPECT_EQ(err.text(), "Fail to open file " + missing + ".\n");
}

TEST(Diamond5, RecordCopiesOwnTheirLevels) {
  tag_tavrix_data5 a;
  a.stations.resize(1);
  a.stations[0].levels.push_back({850, 1500, 0, 0, 0, 0});
  // If the copy shared its level storage with a, the 700 written through b would appear in a as
  // well.
  tag_tavrix_data5 b = a;
  b.stations[0].levels[0].pressure = 700;
  EXPECT_EQ(a.stations[0].levels[0].pressure, 850);
}

}  // namespace
