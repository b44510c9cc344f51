/*
 * Checks the path from an L-band sounding file to a type-5 text file. Each fixture is read,
 * converted, written and read back, with the results held against the .expect and .written files
 * beside it. A stage starts only when the one before it succeeded, because it works on that
 * stage's output. The remaining tests take single steps: a missing file, the dew point formula,
 * empty soundings and the rule for overwriting a copy.
 */
#include "data/lband_sounding.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fixture_cases.h"
#include "tests/support/test_env.h"

namespace {

class LBandFiles : public testing::TestWithParam<std::string> {};

// Reading gives the generator's soundings; converting and writing them gives
// the type-5 file the generator worked out.
TEST_P(LBandFiles, ReadAndConvertAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("lband/" + GetParam());
  std::ifstream in(path + ".expect");
  int result = 0, mode = 0;
  // The .expect file is read as label and value pairs: `word` swallows each label, the first two
  // values are the result and the mode, and the rest of the third line is the list of level
  // counts.
  std::string word, levels;
  in >> word >> result >> word >> mode >> word;
  std::getline(in, levels);
  // Extraction stops just before the blank after the label, so " 3 5" must become "3 5" to equal
  // the string built below, which has no leading blank.
  if (!levels.empty() && levels[0] == ' ') levels.erase(0, 1);

  LBandSoundings s;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_lbandsoundings(path.c_str(), s), result);
  EXPECT_EQ(err.text(), "");
  EXPECT_EQ(s.mode, mode);
  // A fixture that is meant to fail ends here, with its silence and its mode already checked.
  if (result != 0) return;
  std::string got;
  for (const LBandSoundingsRecord& r : s.soundings) got += (got.empty() ? "" : " ") + std::to_string(r.elements.size());
  EXPECT_EQ(got, levels);

  tag_tavrix_data5 d5;
  ASSERT_EQ(convert_lbandsoundings2data5(s, d5), 0);
  EXPECT_EQ(d5.count, int(s.soundings.size()));
  tvtest::TempDir dir;
  const std::string out = dir.file("d5.txt");
  ASSERT_EQ(write_datatype5(out.c_str(), d5), 0);
  EXPECT_EQ(tvtest::read_file(out), tvtest::read_file(path + ".written"));

  // The copy reads back as the soundings it was made from.
  tag_tavrix_data5 back;
  ASSERT_EQ(read_datatype5(out.c_str(), back), 0);
  EXPECT_EQ(std::string(back.desc), std::string(d5.desc));
  EXPECT_EQ(std::vector<int>({back.year, back.month, back.day, back.hour}),
            std::vector<int>({d5.year, d5.month, d5.day, d5.hour}));
  ASSERT_EQ(back.stations.size(), d5.stations.size());
  for (size_t k = 0; k < d5.stations.size(); ++k) {
    const tag_tlogp_station &a = d5.stations[k], &b = back.stations[k];
    EXPECT_EQ(b.id, a.id);
    // Coordinates may differ by 0.006, enough for a value rounded to two decimals (off by at most
    // 0.005). The level values below must match exactly.
    EXPECT_NEAR(b.lon, a.lon, 0.006);
    EXPECT_NEAR(b.lat, a.lat, 0.006);
    ASSERT_EQ(b.levels.size(), a.levels.size());
    for (size_t j = 0; j < a.levels.size(); ++j) {
      const tag_tlogp_observe &x = a.levels[j], &y = b.levels[j];
      EXPECT_EQ(std::vector<int>({y.pressure, y.height, y.temperature, y.dewPoint, y.windDirection, y.windSpeed}),
                std::vector<int>({x.pressure, x.height, x.temperature, x.dewPoint, x.windDirection, x.windSpeed}))
          << "station " << a.id << " level " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LBandFiles, testing::ValuesIn(tvtest::fixture_cases("lband")), tvtest::case_name);

TEST(LBand, MissingFileIsReported) {
  tvtest::TempDir dir;
  const std::string missing = dir.file("none.dat");
  LBandSoundings s;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_lbandsoundings(missing.c_str(), s), -1);
  EXPECT_EQ(err.text(), "Fail to open file " + missing + ".\n");
}

// Expected values: the Magnus form evaluated in Python (50 % at 20 C gives
// 9.26926 C); at saturation the dew point is the temperature itself.
TEST(LBand, DewPointFromHumidity) {
  // An input of 999999 or a humidity of 0, which has no logarithm, must give the missing value
  // 9999.
  const struct {
    double rh, t, td;
  } cases[] = {{50, 20, 9.26926}, {100, 15, 15}, {999999, 20, 9999}, {50, 999999, 9999}, {0, 20, 9999}};
  for (const auto& c : cases) EXPECT_NEAR(convert_t2td(c.rh, c.t), c.td, 1e-3) << c.rh << " " << c.t;
  EXPECT_TRUE(is_blankline("") && is_blankline(" \t\r\n") && !is_blankline("  x\n"));
}

TEST(LBand, EmptySoundingsDoNotConvert) {
  LBandSoundings s;
  s.mode = 1;
  tag_tavrix_data5 d5;
  EXPECT_EQ(convert_lbandsoundings2data5(s, d5), -1);
}

// The copy beside the L-band file replaces an earlier copy, never a file of
// someone else's.
TEST(LBand, CopyNeverReplacesAForeignFile) {
  LBandSoundings s;
  ASSERT_EQ(read_lbandsoundings(tvtest::fixture("lband/minute_two_stations.txt").c_str(), s), 0);
  tag_tavrix_data5 d5;
  ASSERT_EQ(convert_lbandsoundings2data5(s, d5), 0);

  tvtest::TempDir dir;
  const std::string source = dir.file("sound.dat");
  ASSERT_EQ(write_lbandsoundings_copy(source.c_str(), d5), 0);
  const std::string copy = tvtest::read_file(source + ".txt");
  EXPECT_EQ(copy, tvtest::read_file(tvtest::fixture("lband/minute_two_stations.txt.written")));
  // The changed hour makes the second copy differ from the first, so the comparison below can tell
  // a replaced file from one left alone.
  d5.hour = 20;
  ASSERT_EQ(write_lbandsoundings_copy(source.c_str(), d5), 0);  // its own copy: replaced
  EXPECT_NE(tvtest::read_file(source + ".txt"), copy);

  const std::string other = dir.file("notes.dat");
  // The foreign file is itself headed "diamond 5", so that heading alone must not be enough to let
  // it be replaced.
  ASSERT_TRUE(tvtest::write_file(other + ".txt", "diamond 5 my_own_soundings\n2024 1 1 0 0\n"));
  tvtest::StderrCapture err;
  EXPECT_EQ(write_lbandsoundings_copy(other.c_str(), d5), -1);
  EXPECT_EQ(err.text(), "File " + other + ".txt exists and is not a converted sounding file; it is left unchanged.\n");
  EXPECT_EQ(tvtest::read_file(other + ".txt"), "diamond 5 my_own_soundings\n2024 1 1 0 0\n");
}

}  // namespace
