/*
 * Runs read_awx over the awx fixtures and compares what it leaves in an AWX_DATA with the .expect
 * text beside each fixture. That text gives the result and the error message; its entries for
 * winds, blocks, words and palette switch on their checks only when present. Two helpers flatten
 * header words and winds into the form the text uses. The later tests make their own input: a path
 * that does not exist, fixtures lengthened in a temporary directory, and a hand-filled object
 * whose copies share one counted block of values.
 */
#include "data/awx_reader.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/data/fixture_expect.h"
#include "tests/support/test_env.h"

namespace {

// Picks the header words in the order of a fixture's "words" entry, since the two vectors are
// compared whole. Category 1 gives 13 numbers and skips words 5 and 9 to 11; other categories give
// 7, ending with words 22 and 23.
std::vector<double> checked_words(const AWX_DATA& a) {
  const short* h = a.head2;
  if (a.category == 1)
    return {1,
            double(h[0]),
            double(h[1]),
            double(h[2]),
            double(h[3]),
            double(h[4]),
            double(h[6]),
            double(h[7]),
            double(h[8]),
            double(h[12]),
            double(h[13]),
            double(h[14]),
            double(h[15])};
  return {double(a.category), double(h[0]),  double(h[1]), double(h[2]),
          double(h[3]),       double(h[22]), double(h[23])};
}

// Joins the six fields of a wind by commas and the winds by one blank. tellp() is not above 0
// until the first wind is written, so no blank leads; no winds give an empty text.
std::string wind_text(const AWX_DATA& a) {
  std::ostringstream out;
  for (const auto& w : a.winds) {
    if (out.tellp() > 0) out << ' ';
    out << w.lat << ',' << w.lon << ',' << w.pressure << ',' << w.direction << ',' << w.speed << ','
        << w.quality;
  }
  return out.str();
}

class AwxFiles : public testing::TestWithParam<std::string> {};

TEST_P(AwxFiles, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("awx/" + GetParam());
  const tvexpect::Expect e = tvexpect::load(path + ".expect");
  AWX_DATA awx;
  // Kept to show that a failed read leaves the object on the very node it had before the call.
  const auto* node = awx.values;
  tvtest::StderrCapture err;
  const int rc = read_awx(path.c_str(), awx);
  EXPECT_EQ(err.text(), tvexpect::message(e, path));
  ASSERT_EQ(rc, tvexpect::integer(e, "result"));
  if (rc != 0) {
    EXPECT_EQ(awx.values, node);
    EXPECT_EQ(awx.get_data(), nullptr);
    return;
  }
  EXPECT_EQ(std::memcmp(awx.filename, "FY2E_IR1.AWX", 12), 0);
  EXPECT_EQ(std::memcmp(awx.format, "SAT2004 ", 8), 0);
  EXPECT_EQ(awx.quality, 7);
  EXPECT_EQ(awx.head1_length, 40);

  const std::vector<double> want = tvexpect::reals(e, "values");
  if (want.empty()) {
    EXPECT_EQ(awx.get_data(), nullptr);
  } else {
    ASSERT_NE(awx.get_data(), nullptr);
    for (size_t k = 0; k < want.size(); ++k) EXPECT_FLOAT_EQ(awx.get_data()[k], float(want[k])) << k;
  }
  if (e.count("winds")) {
    EXPECT_EQ(wind_text(awx), e.at("winds"));
  }
  // The index is 1, so a fixture with winds needs at least two of them.
  if (!awx.winds.empty()) {
    EXPECT_STREQ(awx.winds[1].text, "wind01");
  }
  if (e.count("blocks")) {
    EXPECT_EQ(tvexpect::reals(e, "blocks"),
              (std::vector<double>{double(awx.palette.size()), double(awx.calibration.size()),
                                   double(awx.navigation.size())}));
  }
  if (e.count("words")) {
    EXPECT_EQ(tvexpect::reals(e, "words"), checked_words(awx));
  }
  if (e.count("palette")) {
    // Palette bytes are never swapped; navigation words are.
    EXPECT_EQ(
        tvexpect::reals(e, "palette"),
        (std::vector<double>{double(awx.palette[0]), double(awx.palette[256]), double(awx.palette[512])}));
    EXPECT_EQ(awx.navigation, (std::vector<short>{1, 2, 3, 4, 5, 6, 7, 8}));
  }
  EXPECT_TRUE(awx.atovs.empty());
}

INSTANTIATE_TEST_SUITE_P(Awx, AwxFiles, testing::ValuesIn(tvexpect::fixtures_of("awx")), tvexpect::test_name);

TEST(AwxReader, MissingFileFailsWithItsPath) {
  AWX_DATA awx;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_awx("/nonexistent/a.awx", awx), -1);
  EXPECT_EQ(err.text(), "Fail to open file /nonexistent/a.awx.\n");
}

// Products read without their data (categories 2 and 5, station element 1)
// may still carry their data records: a file as long as its records announce
// is read, one far longer is still refused.
TEST(AwxReader, ProductsReadWithoutDataMayHoldTheirDataRecords) {
  struct Case {
    const char* fixture;
    bool big;
    short data_records;
    int appended_records;
    int result;
  };
  const Case cases[] = {
      {"category2.awx", false, 500, 500, 0},
      {"category5.awx", true, 500, 500, 0},
      {"station_element1.awx", true, 500, 500, 0},
      {"category2.awx", false, 3, 500, -1},
  };
  tvtest::TempDir dir;
  for (const Case& c : cases) {
    std::string bytes = tvtest::read_file(tvtest::fixture(std::string("awx/") + c.fixture));
    ASSERT_GE(bytes.size(), 40u);
    // Reads a 16-bit word in the fixture's own byte order. The bytes go through unsigned char so
    // that one above 127 is not sign-extended: 01 F4 is 500 when big-endian.
    auto word = [&](size_t at) {
      const unsigned a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
      return c.big ? a << 8 | b : b << 8 | a;
    };
    // One header record: the record length is the headers' whole length.
    const unsigned record_length = word(20);
    ASSERT_EQ(record_length, bytes.size());
    const unsigned records = static_cast<unsigned short>(c.data_records);
    // Announces the data records in the header's byte order: 500 is 0x01F4, so a big-endian file
    // gets 01 at byte 24 and F4 at byte 25, a little-endian one the reverse.
    bytes[24] = char(c.big ? records >> 8 : records & 0xff);
    bytes[25] = char(c.big ? records & 0xff : records >> 8);
    bytes.append(size_t(c.appended_records) * record_length, '\x55');
    const std::string path = dir.file("with_data.awx");
    ASSERT_TRUE(tvtest::write_file(path, bytes));
    AWX_DATA awx;
    tvtest::StderrCapture err;
    EXPECT_EQ(read_awx(path.c_str(), awx), c.result) << c.fixture << " " << c.data_records;
    const std::string text = err.text();
    if (c.result == 0) {
      EXPECT_EQ(text, "") << c.fixture;
      EXPECT_EQ(awx.get_data(), nullptr);
      EXPECT_TRUE(awx.winds.empty());
    } else {
      EXPECT_NE(text.find("far more than"), std::string::npos) << text;
    }
  }
}

TEST(AwxReader, CopiesShareValuesAndDuplicateBlocks) {
  AWX_DATA a;
  auto* v = static_cast<float*>(std::malloc(2 * sizeof(float)));
  v[0] = 1;
  v[1] = 2;
  a.set_data(v);
  a.palette.assign(768, 3);
  a.winds.push_back(AWX_STATION_WIND{});
  AWX_DATA b(a);
  EXPECT_EQ(b.get_data(), a.get_data());
  EXPECT_EQ(a.values->useCount, 2);
  b.palette[0] = 9;
  EXPECT_EQ(a.palette[0], 3);
  EXPECT_EQ(b.winds.size(), 1u);
  AWX_DATA c;
  c = b;
  // Assigning an object to itself must neither drop its share nor count it twice: the count stays
  // at 3, for a, b and c.
  c = c;
  EXPECT_EQ(a.values->useCount, 3);
  // Only c lets go of the block, so the count falls to 2 and a still reads its values.
  c.set_data(nullptr);
  EXPECT_EQ(a.values->useCount, 2);
  EXPECT_EQ(a.get_data()[1], 2.0f);
}

}  // namespace
