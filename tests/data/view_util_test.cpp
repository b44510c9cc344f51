/*
 * Checks four kinds of helper: number formatting into fixed buffers, the zoom functions, the
 * conversion between view and image coordinates, and the launching of other programs. The
 * formatting and zoom tests are tables of inputs and exact outcomes, so a new case is a new row.
 * The zoom functions change a scale and an offset in place, and the round-trip tests tie them to
 * the coordinate conversion. The launch tests watch the file system, /proc and stderr, since the
 * call itself returns nothing they could check.
 */
#include "data/view_util.h"

#include <dirent.h>
#include <unistd.h>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/test_env.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One row of the formatting table; the expected text is the one for a 16-byte buffer, so it has at
// most 15 characters.
struct NumberText {
  const char* name;
  double value, precision;
  const char* expected;
};

// Sources: the documented examples ("doc"), the rule that the precision test
// rounds to nearest and the mantissa keeps k + e decimals ("rule"), worked
// by hand.
const NumberText number_texts[] = {
    {"doc_zero", 0, 0.01, "0"},
    {"negative_zero", -0.0, 0.01, "0"},
    {"doc_small_exponent", 0.0005, 0.00001, "5e-4"},
    {"doc_negative", -1.25, 0.01, "-1.25"},
    {"doc_plain", 2.5, 0.01, "2.5"},
    {"doc_whole", 3, 0.01, "3"},
    {"doc_mantissa", 12345.6, 0.1, "1.23456e4"},
    {"doc_five_digits", 12345, 1e-4, "1.2345e4"},
    {"doc_round_five_digits", 50000, 1e-4, "5e4"},
    {"doc_1e-4", 0.0001, 1e-6, "1e-4"},
    {"doc_1.2e-4", 0.00012, 1e-6, "1.2e-4"},
    // Rounding to nearest: floor would need three decimals for these.
    {"nearest_0.29_1e-4", 0.29, 1e-4, "0.29"},
    {"nearest_-0.07_1e-4", -0.07, 1e-4, "-0.07"},
    {"nearest_0.29_1e-9", 0.29, 1e-9, "0.29"},
    {"nearest_-0.07_1e-9", -0.07, 1e-9, "-0.07"},
    {"nearest_0.1_1e-9", 0.1, 1e-9, "0.1"},
    {"nearest_1.1_1e-6", 1.1, 1e-6, "1.1"},
    {"third_1e-6", 1.0 / 3, 1e-6, "0.333333"},
    {"two_thirds_1e-6", 2.0 / 3, 1e-6, "0.666667"},
    {"coarse_precision", 1234.5678, 0.01, "1234.57"},
    {"plain_limit", 9999, 1e-6, "9999"},
    {"plain_small_limit", 0.001, 1e-9, "0.001"},
    {"five_nines", 99999, 1e-6, "9.9999e4"},
    {"ten_thousand", 10000, 1e-6, "1e4"},
    {"negative_large", -12345.678, 1e-3, "-1.2345678e4"},
    {"large", 1e300, 1e-4, "1e300"},
    {"tiny", 1e-300, 1e-9, "1e-300"},
    {"small_1e-9", 1.0 / 3 * 1e-5, 1e-9, "3.333e-6"},
    // Rounding that carries into the next power of ten keeps a 1-9 mantissa.
    {"carry", 0.00099996, 1e-6, "1e-3"},
    {"carry_large", 99999.6, 1, "1e5"},
    // A level of 19 steps of 5e-5 lies half-way: 9.5e-4 is 9.5 times 1e-4
    // exactly in the scaled sum but a little below in its own digits.
    {"carry_half_way", 19 * 5e-5, 1e-4, "1e-3"},
    {"carry_half_way_negative", -19 * 5e-5, 1e-4, "-1e-3"},
    // A zero or negative precision ends at the digits a double holds.
    {"zero_precision", 0.1, 0, "0.1"},
    {"negative_precision", 2.5, -1, "2.5"},
    // Texts longer than 15 characters lose mantissa decimals until they fit.
    {"fit_exponent", -1.23456789012e-10, 1e-22, "-1.23456789e-10"},
    {"fit_plain", -1234.123456789012, 1e-13, "-1234.123456789"},
    {"nan", nan, 1e-4, "nan"},
    {"inf", inf, 1e-4, "inf"},
    {"minus_inf", -inf, 1e-4, "-inf"},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of its raw bytes, so it has to stay in the same namespace as NumberText.
void PrintTo(const NumberText& t, std::ostream* os) {
  *os << t.name;
}

class ConvertDoubleToStringTest : public testing::TestWithParam<NumberText> {};

TEST_P(ConvertDoubleToStringTest, WritesTheShortestTextInASixteenByteBuffer) {
  const NumberText& t = GetParam();
  // Exactly 16 bytes on the heap, so that ASan sees any write past them.
  auto buf = std::make_unique<char[]>(16);
  EXPECT_EQ(ConvertDoubleToString(buf.get(), 16, t.value, t.precision), buf.get());
  EXPECT_STREQ(buf.get(), t.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertDoubleToStringTest, testing::ValuesIn(number_texts),
                         [](const testing::TestParamInfo<NumberText>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, so
                           // "nearest_-0.07_1e-4" turns into "nearest__0_07_1e_4". Row names must
                           // still differ from each other after this replacement, as duplicate
                           // test names are refused.
                           std::string n = info.param.name;
                           for (char& c : n) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });

// The size counts the terminating zero. "1.23456e4" has 9 characters and needs 10 bytes; with 9
// bytes one decimal is rounded away to give "1.2346e4", and with 4 bytes only "1e4" is left. At 3
// bytes even that does not fit, and the result is an empty string, not a cut-off number that would
// read as another value.
TEST(ConvertDoubleToString, SmallBuffersNeverOverflow) {
  struct Row {
    double value, precision;
    int size;
    const char* expected;
  } rows[] = {
      // Without decimals printf rounds an exact half to even: 2.5 -> "2".
      {12345.6, 0.1, 10, "1.23456e4"},
      {12345.6, 0.1, 9, "1.2346e4"},
      {12345.6, 0.1, 6, "1.2e4"},
      {12345.6, 0.1, 4, "1e4"},
      {12345.6, 0.1, 3, ""},
      {2.5, 0.01, 4, "2.5"},
      {2.5, 0.01, 3, "2"},
      {2.5, 0.01, 2, "2"},
      {2.5, 0.01, 1, ""},
      {0, 1, 1, ""},
      {0, 1, 2, "0"},
      {nan, 1, 3, ""},
      {-inf, 1, 5, "-inf"},
      {-1.25, 0.01, 3, "-1"},
  };
  for (const Row& r : rows) {
    auto buf = std::make_unique<char[]>(r.size);
    // The buffer is returned even when the text came out empty; a null result is kept for a null
    // buffer or a size below 1, as checked after the loop.
    EXPECT_EQ(ConvertDoubleToString(buf.get(), r.size, r.value, r.precision), buf.get());
    EXPECT_STREQ(buf.get(), r.expected) << r.value << " in " << r.size;
  }
  char b[16];
  EXPECT_EQ(ConvertDoubleToString(nullptr, 16, 1.0, 0.1), nullptr);
  EXPECT_EQ(ConvertDoubleToString(b, 0, 1.0, 0.1), nullptr);
  EXPECT_EQ(ConvertDoubleToString(b, -3, 1.0, 0.1), nullptr);
}

TEST(ConvertDoubleToString, WritesAPointUnderADecimalCommaLocale) {
  // The name is copied because a later setlocale call may overwrite the string it returned.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not generated";
  char buf[16];
  // The checks from here on are EXPECT, not ASSERT, so that a failure still reaches the line that
  // restores the locale for the tests that follow.
  ConvertDoubleToString(buf, 16, -1.25, 0.01);
  EXPECT_STREQ(buf, "-1.25");
  ConvertDoubleToString(buf, 16, 12345.6, 0.1);
  EXPECT_STREQ(buf, "1.23456e4");
  std::setlocale(LC_NUMERIC, old.c_str());
}

TEST(ConvertStringA2W, ReportsThatNoConversionIsAvailable) {
  // Starts as a non-null pointer, so the null check below proves that the function wrote to it.
  wchar_t* out = reinterpret_cast<wchar_t*>(&out);
  EXPECT_EQ(ConvertStringA2W("text", &out), -1);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ConvertStringA2W("text", nullptr), -1);
}

struct View {
  float scale, ox, oy;
};

// With the centre at (20, 40) and the offset at (10, 10) the distances are 10 and 30. zoomin by 2
// halves them, giving the offset (15, 25), while glzoomin by 2 doubles them, giving (0, -20); both
// double the scale. The limits depend on direction: at 0.05 zoomin refuses to shrink but still
// enlarges, and above 50000 it is the other way round. A refused call, or a factor that is zero,
// negative, NaN or infinite, leaves all three values alone.
TEST(Zoom, LimitsAndFormulas) {
  using Fn = void (*)(float, float, float, float*, float*, float*);
  struct Row {
    const char* name;
    Fn fn;
    float factor;
    View before, after;
  } rows[] = {
      // Centre (20, 40) in every row.
      {"zoomin_refused_at_0.05", zoomin, 0.5f, {0.05f, 10, 10}, {0.05f, 10, 10}},
      {"zoomin_halves_at_0.06", zoomin, 0.5f, {0.06f, 10, 10}, {0.03f, 0, -20}},
      {"zoomin_in_at_0.05", zoomin, 2, {0.05f, 10, 10}, {0.1f, 15, 25}},
      {"zoomin_at_50000", zoomin, 2, {50000, 10, 10}, {100000, 15, 25}},
      {"zoomin_refused_above_50000", zoomin, 2, {50001, 10, 10}, {50001, 10, 10}},
      {"zoomin_out_above_50000", zoomin, 0.5f, {60000, 10, 10}, {30000, 0, -20}},
      {"zoomout_refused_at_0.01", zoomout, 0.5f, {0.01f, 10, 10}, {0.01f, 10, 10}},
      {"zoomout_refused_at_0.01_any", zoomout, 2, {0.01f, 10, 10}, {0.01f, 10, 10}},
      {"zoomout_refused_above_100000", zoomout, 2, {100001, 10, 10}, {100001, 10, 10}},
      {"zoomout_at_100000", zoomout, 2, {100000, 10, 10}, {50000, 0, -20}},
      {"zoomout_by_zoomin_limit", zoomout, 2, {0.04f, 10, 10}, {0.04f, 10, 10}},
      {"zoomout", zoomout, 2, {1, 10, 10}, {0.5f, 0, -20}},
      {"glzoomin", glzoomin, 2, {1, 10, 10}, {2, 0, -20}},
      {"glzoomin_refused", glzoomin, 0.5f, {0.05f, 10, 10}, {0.05f, 10, 10}},
      {"glzoomout", glzoomout, 2, {2, 10, 10}, {1, 15, 25}},
      {"glzoomout_refused", glzoomout, 2, {0.05f, 10, 10}, {0.05f, 10, 10}},
      {"factor_zero", zoomin, 0, {1, 10, 10}, {1, 10, 10}},
      {"factor_negative", glzoomin, -2, {1, 10, 10}, {1, 10, 10}},
      {"factor_nan", zoomout, std::numeric_limits<float>::quiet_NaN(), {1, 10, 10}, {1, 10, 10}},
      {"factor_inf", glzoomout, std::numeric_limits<float>::infinity(), {1, 10, 10}, {1, 10, 10}},
  };
  for (const Row& r : rows) {
    View v = r.before;
    r.fn(r.factor, 20, 40, &v.scale, &v.ox, &v.oy);
    EXPECT_FLOAT_EQ(v.scale, r.after.scale) << r.name;
    // Some expected offsets are 0, where a comparison relative to the value's size would leave
    // almost no room for rounding, hence the absolute tolerance.
    EXPECT_NEAR(v.ox, r.after.ox, 1e-4) << r.name;
    EXPECT_NEAR(v.oy, r.after.oy, 1e-4) << r.name;
  }
}

// The image point under the centre is (20 + 30) / 1.5 = 33.33 across. Zooming by 1.2 gives the
// scale 1.8 and the offset 20 - 50 * 1.2 = -40, and (20 + 40) / 1.8 is 33.33 again.
TEST(Zoom, GlZoomKeepsTheCentreOnTheSameImagePointAndZoomingBackRestores) {
  View v{1.5f, -30, 12};
  float ix0, iy0, ix1, iy1;
  convert_coordinate_gl2im(20, 40, &ix0, &iy0, v.ox, v.oy, v.scale);
  glzoomin(1.2f, 20, 40, &v.scale, &v.ox, &v.oy);
  convert_coordinate_gl2im(20, 40, &ix1, &iy1, v.ox, v.oy, v.scale);
  EXPECT_NEAR(ix1, ix0, 1e-4);
  EXPECT_NEAR(iy1, iy0, 1e-4);
  glzoomout(1.2f, 20, 40, &v.scale, &v.ox, &v.oy);
  EXPECT_NEAR(v.scale, 1.5f, 1e-5);
  EXPECT_NEAR(v.ox, -30, 1e-4);
  // This pair is checked only for undoing itself. zoomin by 2 moves the x offset from -30 to -5 at
  // scale 3, which puts another image point under the centre by the formula of
  // convert_coordinate_gl2im.
  zoomin(2, 20, 40, &v.scale, &v.ox, &v.oy);
  zoomout(2, 20, 40, &v.scale, &v.ox, &v.oy);
  EXPECT_NEAR(v.scale, 1.5f, 1e-5);
  EXPECT_NEAR(v.ox, -30, 1e-4);
  EXPECT_NEAR(v.oy, 12, 1e-4);
}

// The image coordinate is the view coordinate less the offset, divided by the scale: 123.5 with
// offset 15 and scale 0.25 gives 434. The way back is allowed an error of 1e-3 because floats near
// 10000 lie about that far apart.
TEST(Coordinates, ViewToImageAndBackReturnsTheStartingPoint) {
  const float points[][2] = {{0, 0}, {123.5f, -77.25f}, {-1e4f, 3e3f}};
  const float views[][3] = {{0, 0, 1}, {15, -8, 0.25f}, {-300, 200, 37.5f}};
  for (const auto& p : points) {
    for (const auto& v : views) {
      float ix, iy, x, y;
      convert_coordinate_gl2im(p[0], p[1], &ix, &iy, v[0], v[1], v[2]);
      EXPECT_FLOAT_EQ(ix, (p[0] - v[0]) / v[2]);
      convert_coordinate_im2gl(ix, iy, &x, &y, v[0], v[1], v[2]);
      EXPECT_NEAR(x, p[0], 1e-3);
      EXPECT_NEAR(y, p[1], 1e-3);
    }
  }
}

// Children of this process that have ended but were not reaped.
int zombie_children() {
  int n = 0;
  const std::string me = std::to_string(getpid());
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  // As -1 is not 0, an unreadable /proc fails the callers' checks and does not pass for a count of
  // no zombies.
  if (!proc) return -1;
  while (dirent* d = readdir(proc.get())) {
    if (!std::isdigit(static_cast<unsigned char>(d->d_name[0]))) continue;
    std::ifstream in(std::string("/proc/") + d->d_name + "/stat");
    std::string stat;
    // A process may vanish between the directory listing and this read; the line is then empty,
    // has no ')' and is skipped.
    std::getline(in, stat);
    // pid (comm) state ppid ...; comm may hold spaces, so read after the last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    // From "812 (a) b) Z 77" this reads the state Z and the parent 77.
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) != 2) continue;
    if (state == 'Z' && std::to_string(ppid) == me) ++n;
  }
  return n;
}

// Polls every 20 ms until the condition holds or the limit has passed. The condition is tested
// before the clock, so it is tried at least once even with a limit of zero. The steady clock keeps
// the deadline unaffected by changes to the system time.
template <class Pred>
bool wait_for(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(Launch, StartsTheProgramWithoutAShellAndLeavesNoZombie) {
  tvtest::TempDir dir;
  // Shell syntax in the argument must reach the program as plain characters.
  const std::string target = dir.file("a b;touch injected$(echo x)");
  // The file can appear after the call has returned, so the test polls for it. A file with exactly
  // this name shows that the space, the semicolon and the $( ) arrived as one argument.
  launch_thirdparty_program("touch", target.c_str());
  EXPECT_TRUE(wait_for([&] { return std::filesystem::exists(target); }));
  EXPECT_FALSE(std::filesystem::exists(dir.file("injectedx")));
  launch_thirdparty_program("/bin/false", nullptr);
  EXPECT_TRUE(wait_for([] { return zombie_children() == 0; })) << zombie_children() << " zombies";
}

// The text is read straight after the calls, with no polling, so the error lines must have been
// written by the time launch_thirdparty_program returns. The zombie count is taken at once too: a
// failed start may not leave behind a child still waiting to be reaped. A null program name gets
// its own message.
TEST(Launch, AProgramThatCannotBeStartedPrintsAnErrorLine) {
  tvtest::StderrCapture err;
  launch_thirdparty_program("tvue-no-such-program", "x");
  launch_thirdparty_program(nullptr, "x");
  const std::string text = err.text();
  EXPECT_NE(text.find("Could not launch the program tvue-no-such-program: No such file or directory\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Could not launch the program: no program given\n"), std::string::npos) << text;
  EXPECT_EQ(zombie_children(), 0);
}

}  // namespace
