// The command line, the window's size for a screen and the region code of a
// locale's country.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "tests/support/test_env.h"

namespace {

const std::string kUsage =
    "Invalid arguments.\nUsage: tvue [-d -f config_filename]\nfile names should be in full path.\n";

struct line_case {
  const char* name;
  std::vector<std::string> args;
  bool valid;
  bool batch;
  const char* config;
  bool batch_asked;  // an invalid line with it ends the program instead of opening the window
};

const line_case kLines[] = {
    {"none", {}, true, false, "", false},
    {"batch_with_config", {"-d", "-f", "/etc/tvued.conf"}, true, true, "/etc/tvued.conf", true},
    {"config_first", {"-f", "/etc/tvued.conf", "-d"}, true, true, "/etc/tvued.conf", true},
    {"batch_without_config", {"-d"}, true, true, "", true},
    {"long_option_counts_by_second_char", {"-debug"}, true, true, "", true},
    {"config_without_batch", {"-f", "/etc/tvued.conf"}, true, false, "/etc/tvued.conf", false},
    {"extra_word", {"-d", "extra"}, false, false, "", true},
    {"unknown_option_stops_reading", {"-x", "-d"}, false, false, "", true},
    {"unknown_option_without_batch", {"-x"}, false, false, "", false},
    {"f_without_path", {"-d", "-f"}, false, false, "", true},
    {"lone_dash", {"-"}, false, false, "", false},
    {"overlong_path", {"-d", "-f", "/" + std::string(300, 'p')}, false, false, "", true},
    // Before the toolkit takes its own options: a window's -display reads
    // as an invalid -d line.
    {"toolkit_option", {"-display", ":0"}, false, false, "", true},
};

class CommandLine : public ::testing::TestWithParam<line_case> {};

TEST_P(CommandLine, Reads) {
  const line_case& c = GetParam();
  std::vector<std::string> words{"tvue"};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  tagCommandLine line;
  tvtest::StderrCapture err;
  EXPECT_EQ(parse_command_line(static_cast<int>(words.size()), argv.data(), line), c.valid);
  EXPECT_EQ(err.text(), c.valid ? "" : kUsage);
  EXPECT_EQ(line.batch, c.batch);
  EXPECT_EQ(line.batch_asked, c.batch_asked);
  if (c.valid) {
    EXPECT_STREQ(line.config, c.config);
  }
  // Read before the toolkit starts: a batch line and nothing else, and
  // nothing said.
  tvtest::StderrCapture quiet;
  EXPECT_EQ(plain_batch_line(static_cast<int>(words.size()), argv.data()), c.valid && c.batch);
  EXPECT_EQ(quiet.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowGeometry, NinetyPercentOfTheScreen) {
  struct row {
    QRect screen, window;
  };
  const row rows[] = {
      {QRect(0, 0, 3840, 1080), QRect(0, 0, 1728, 972)},  // two screens: half the width
      {QRect(0, 0, 1280, 1024), QRect(0, 0, 1152, 921)},
      {QRect(100, 50, 1920, 1200), QRect(100, 50, 1728, 1080)},
      {QRect(0, 0, 2000, 1000), QRect(0, 0, 1800, 900)},  // exactly twice: not halved
  };
  for (const row& r : rows) EXPECT_EQ(main_window_geometry(r.screen), r.window) << r.screen.width();
}

TEST(Region, ByTerritoryEnumerator) {
  struct row {
    QLocale::Territory territory;
    int code;
  };
  const row rows[] = {
      {QLocale::China, 156},         {QLocale::UnitedStates, 840}, {QLocale::Germany, 276},
      {QLocale::NorthKorea, 408},    {QLocale::SouthKorea, 410},   {QLocale::Russia, 643},
      {QLocale::UnitedKingdom, 826}, {QLocale::Argentina, 32},     {QLocale::Mexico, 0},
      {QLocale::AnyTerritory, 0},
  };
  for (const row& r : rows) EXPECT_EQ(region_of_territory(r.territory), r.code) << int(r.territory);
}

}  // namespace
