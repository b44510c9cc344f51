#include "data/text_scanner.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_env.h"

namespace {

// Whole-token numbers, as the scanf-based writers of these files produce them.
TEST(TextScanner, NumbersAreWholeTokens) {
  const struct {
    const char* token;
    bool is_int;
    bool is_real;
    double value;
  } cases[] = {
      {"42", true, true, 42},       {"-7", true, true, -7},
      {"+5", true, true, 5},        {"007", true, true, 7},
      {"2.5", false, true, 2.5},    {"+.5", false, true, 0.5},
      {"5.", false, true, 5},       {"-1e-05", false, true, -1e-05},
      {"5.7E3", false, true, 5700}, {"", false, false, 0},
      {"+", false, false, 0},       {"-", false, false, 0},
      {"+-1", false, false, 0},     {"--1", false, false, 0},
      {"1.5e", false, false, 0},    {"12abc", false, false, 0},
      {"1,5", false, false, 0},     {"0x10", false, false, 0},
      {"1e400", false, false, 0},   {"2147483648", false, true, 2147483648.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    int i = -99;
    double d = -99;
    EXPECT_EQ(scan_int(c.token, i), c.is_int);
    if (c.is_int) {
      EXPECT_EQ(i, c.value);
    }
    EXPECT_EQ(scan_double(c.token, d), c.is_real);
    EXPECT_EQ(d, c.is_real ? c.value : -99);
  }
  double d = 0;
  EXPECT_TRUE(scan_double("nan", d));
  EXPECT_TRUE(std::isnan(d));
}

TEST(TextScanner, CursorStaysBeforeATokenThatIsNotANumber) {
  mTextScanner sc;
  sc.load(" \t12\r\n3.5 word\v\f7");
  int i = 0;
  double d = 0;
  std::string_view t;
  EXPECT_TRUE(sc.next_int(i));
  EXPECT_EQ(i, 12);
  EXPECT_FALSE(sc.next_int(i));  // 3.5 is no integer
  EXPECT_TRUE(sc.next_double(d));
  EXPECT_EQ(d, 3.5);
  EXPECT_FALSE(sc.next_double(d));
  EXPECT_TRUE(sc.next_token(t));
  EXPECT_EQ(t, "word");
  EXPECT_TRUE(sc.skip_space());
  EXPECT_TRUE(sc.take(1, t));
  EXPECT_EQ(t, "7");
  EXPECT_FALSE(sc.take(1, t));
  EXPECT_FALSE(sc.next_token(t));
  EXPECT_FALSE(sc.next_int(i));
}

TEST(TextScanner, LoadsWholeFilesAndReportsWhatCannotBeRead) {
  tvtest::TempDir dir;
  std::string big(200000, ' ');
  big += "last";
  ASSERT_TRUE(tvtest::write_file(dir.file("big"), big));
  mTextScanner sc;
  ASSERT_TRUE(sc.load_file(dir.file("big").c_str()));
  EXPECT_EQ(sc.bytes(), big);
  EXPECT_FALSE(sc.load_file(dir.file("missing").c_str()));
  EXPECT_FALSE(sc.load_file(dir.path().c_str()));  // a directory
  EXPECT_TRUE(sc.bytes().empty());
  // A file of unknown size (a pipe, say) is read to its end too.
  ASSERT_TRUE(sc.load_file("/proc/self/status"));
  EXPECT_NE(sc.bytes().find("Pid:"), std::string::npos);
}

}  // namespace
