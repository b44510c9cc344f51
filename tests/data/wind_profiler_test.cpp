/*
 * Reads wind profiler fixtures with read_windprofileradar and compares the result, flattened to
 * text by dump, with the .expect file beside each fixture. A separate test covers a file that
 * cannot be opened and repeated reads into one record.
 */
#include "data/wind_profiler.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fixture_cases.h"
#include "tests/support/test_env.h"

namespace {

// The record in the lines of tests/fixtures/diamond_text/make_profiler.py.
std::vector<std::string> dump(const WindProfileRadar& r) {
  std::vector<std::string> out;
  char t[512];
  std::snprintf(t, sizeof t, "header %s %s %d %g %g %g %s %s %s", r.formatTag, r.version, r.station, r.lon, r.lat,
                r.altitude, r.type, r.time, r.product);
  out.push_back(t);
  for (const WindProfileRecord& w : r.records) {
    // %g keeps six significant digits, so 1234.567 becomes 1234.57; the .expect lines must be
    // written in the same form.
    std::snprintf(t, sizeof t, "record %d %g %g %g %d %d %g", w.height, w.windDirection, w.windSpeed,
                  w.verticalSpeed, w.horizontalReliability, w.verticalReliability, w.cn2);
    out.push_back(t);
  }
  return out;
}

class WindProfilerFiles : public testing::TestWithParam<std::string> {};

TEST_P(WindProfilerFiles, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("wind_profiler/" + GetParam());
  std::vector<std::string> want;
  std::ifstream in(path + ".expect");
  // A missing .expect file leaves want empty, and the comparison then fails because dump returns
  // at least the header line.
  for (std::string line; std::getline(in, line);) want.push_back(line);
  WindProfileRadar r;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_windprofileradar(path.c_str(), r), 0);
  EXPECT_EQ(err.text(), "");
  EXPECT_EQ(dump(r), want);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WindProfilerFiles, testing::ValuesIn(tvtest::fixture_cases("wind_profiler")), tvtest::case_name);

TEST(WindProfiler, MissingFileIsReportedAndRecordsAreAppended) {
  tvtest::TempDir dir;
  const std::string missing = dir.file("none.txt");
  WindProfileRadar r;
  {
    tvtest::StderrCapture err;
    EXPECT_EQ(read_windprofileradar(missing.c_str(), r), -1);
    EXPECT_EQ(err.text(), "Fail to open file " + missing + ".\n");
  }
  const std::string path = tvtest::fixture("wind_profiler/three_heights.txt");
  ASSERT_EQ(read_windprofileradar(path.c_str(), r), 0);
  ASSERT_EQ(read_windprofileradar(path.c_str(), r), 0);
  // The reader adds to r.records without clearing it: two reads of three heights give 3 + 3 = 6.
  EXPECT_EQ(r.records.size(), 6u);
}

}  // namespace
