#include "data/wind_profiler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(tvtest::fixture("wind_profiler"))) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 7 && name.compare(name.size() - 7, 7, ".expect") == 0)
      names.push_back(name.substr(0, name.size() - 7));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string test_name(const testing::TestParamInfo<std::string>& info) {
  std::string s = info.param;
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

// The record in the lines of tests/fixtures/diamond_text/make_profiler.py.
std::vector<std::string> dump(const WindProfileRadar& r) {
  std::vector<std::string> out;
  char t[512];
  std::snprintf(t, sizeof t, "header %s %s %d %g %g %g %s %s %s", r.formatTag, r.version, r.station, r.lon, r.lat,
                r.altitude, r.type, r.time, r.product);
  out.push_back(t);
  for (const WindProfileRecord& w : r.records) {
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
  for (std::string line; std::getline(in, line);) want.push_back(line);
  WindProfileRadar r;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_windprofileradar(path.c_str(), r), 0);
  EXPECT_EQ(err.text(), "");
  EXPECT_EQ(dump(r), want);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WindProfilerFiles, testing::ValuesIn(fixture_names()), test_name);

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
  EXPECT_EQ(r.records.size(), 6u);
}

}  // namespace
