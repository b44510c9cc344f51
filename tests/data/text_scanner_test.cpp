#include "data/text_scanner.h"

#include <unistd.h>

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
  std::string t;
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

TEST(TextScanner, ReadsFilesAsItScansAndReportsWhatCannotBeRead) {
  tvtest::TempDir dir;
  // Tokens and numbers across the blocks the file is read in.
  std::string big(200000, ' ');
  big += "last";
  big.insert(65530, "12345678");
  ASSERT_TRUE(tvtest::write_file(dir.file("big"), big));
  mTextScanner sc;
  ASSERT_TRUE(sc.load_file(dir.file("big").c_str()));
  EXPECT_EQ(sc.remaining(), big.size());
  int number = 0;
  EXPECT_TRUE(sc.next_int(number));
  EXPECT_EQ(number, 12345678);
  EXPECT_EQ(sc.peek_token(), "last");
  std::string t;
  EXPECT_TRUE(sc.next_token(t));
  EXPECT_EQ(t, "last");
  EXPECT_TRUE(sc.at_end());
  // Numbers all through a file of several blocks: those that cross a block
  // read after the first are read whole too, as words and as lines.
  std::string numbers;
  for (int k = 0; numbers.size() < 400000; ++k) numbers += std::to_string(1000000 + k) + (k % 9 ? " " : "\n");
  ASSERT_TRUE(tvtest::write_file(dir.file("numbers"), numbers));
  ASSERT_TRUE(sc.load_file(dir.file("numbers").c_str()));
  int count = 0;
  for (int value = 0; sc.next_int(value); ++count) ASSERT_EQ(value, 1000000 + count);
  EXPECT_TRUE(sc.at_end()) << sc.failure();
  EXPECT_EQ(count * 8, static_cast<int>(numbers.size()));
  ASSERT_TRUE(sc.load_file(dir.file("numbers").c_str()));
  std::string line, joined;
  for (int lines = 0; lines < 100000 && sc.take_line(100, line); ++lines) joined += line;
  EXPECT_EQ(joined, numbers);
  EXPECT_FALSE(sc.load_file(dir.file("missing").c_str()));
  EXPECT_FALSE(sc.load_file(dir.path().c_str()));  // a directory
  EXPECT_FALSE(sc.next_token(t));
  // A file of unknown size (a pipe, say) is read to its end too.
  ASSERT_TRUE(sc.load_file("/proc/self/status"));
  bool pid = false;
  while (sc.next_token(t)) pid = pid || t == "Pid:";
  EXPECT_TRUE(pid);
}

// What the scanner says when a token cannot be had: the reader's reason.
TEST(TextScanner, SaysWhereAndWhyItStopped) {
  const struct {
    const char* name;
    std::string bytes;
    bool number;
    const char* said;
  } rows[] = {
      {"end", "1 2", true, "the file ends at byte 3 where a number was expected"},
      {"word at end", "  ", false, "the file ends at byte 2 where a word was expected"},
      {"not a number", "1 2 x7\x01", true, "\"x7?\" at byte 4 is not a number of the kind expected there"},
      {"too long", "1 2 " + std::string(mTextScanner::kMaxToken + 1, '0'), true,
       "the word at byte 4 is longer than any this format holds"},
  };
  for (const auto& r : rows) {
    mTextScanner sc;
    sc.load(r.bytes);
    int a = 0, b = 0, c = 0;
    std::string word;
    if (r.number) {
      EXPECT_TRUE(sc.next_int(a) && sc.next_int(b)) << r.name;
      EXPECT_FALSE(sc.next_int(c)) << r.name;
    } else {
      EXPECT_FALSE(sc.next_token(word)) << r.name;
    }
    EXPECT_EQ(sc.failure(), r.said) << r.name;
  }
}

// Only the bytes looked at are read: a header before a huge run of bytes
// that are no token stops at the token cap, not at the end of the file.
TEST(TextScanner, StopsAtTheTokenCapOfAHugeFile) {
  tvtest::TempDir dir;
  const std::string path = dir.file("huge");
  ASSERT_TRUE(tvtest::write_file(path, "diamond 4 "));
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 32), 0);  // sparse: 4 GB of NUL bytes
  mTextScanner sc;
  ASSERT_TRUE(sc.load_file(path.c_str()));
  std::string word;
  int type = 0;
  EXPECT_TRUE(sc.next_token(word) && sc.next_int(type));
  EXPECT_FALSE(sc.next_token(word));
  EXPECT_EQ(sc.failure(), "the word at byte 10 is longer than any this format holds");
  EXPECT_LT(sc.position(), size_t{1} << 20);
}

}  // namespace
