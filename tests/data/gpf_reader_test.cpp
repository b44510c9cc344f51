/*
 * Runs read_gpf on each fixture listed for the gpf folder and compares its return value, stderr
 * text, channels and, where given, header fields with the .expect file beside it. Separate tests
 * cover a file that cannot be opened and the sharing of channel buffers between copies of a
 * record.
 */
#include "data/gpf_reader.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/data/fixture_expect.h"
#include "tests/support/test_env.h"

namespace {

// The buffer comes from malloc and is handed to add_channel_data; the tests never free it
// themselves.
float* malloc_floats(std::vector<float> v) {
  auto* a = static_cast<float*>(std::malloc(v.size() * sizeof(float)));
  std::copy(v.begin(), v.end(), a);
  return a;
}

class GpfFiles : public testing::TestWithParam<std::string> {};

TEST_P(GpfFiles, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("gpf/" + GetParam());
  const tvexpect::Expect e = tvexpect::load(path + ".expect");
  GPF_DATA gpf;
  // Must exist before read_gpf runs, or its messages would escape the comparison.
  tvtest::StderrCapture err;
  const int rc = read_gpf(path.c_str(), gpf);
  EXPECT_EQ(err.text(), tvexpect::message(e, path));
  EXPECT_EQ(rc, tvexpect::integer(e, "result"));

  // Channels appended before a failure stay in the record.
  const int n = tvexpect::integer(e, "channels");
  ASSERT_EQ(gpf.channels.size(), size_t(n));
  for (int i = 0; i < n; ++i) {
    const std::vector<double> want = tvexpect::reals(e, "channel" + std::to_string(i));
    // Checked before the loop below, so that reading want.size() values stays within the nx by ny
    // grid.
    ASSERT_EQ(size_t(gpf.nx()) * size_t(gpf.ny()), want.size());
    const float* got = gpf.get_channel_data(i);
    for (size_t k = 0; k < want.size(); ++k)
      EXPECT_FLOAT_EQ(got[k], float(want[k])) << "channel " << i << " at " << k;
  }
  EXPECT_EQ(gpf.get_channel_data(n), nullptr);
  EXPECT_EQ(gpf.get_channel_data(-1), nullptr);
  // Only fixtures whose .expect file has a "header" line get these checks. The literal values
  // further down must therefore hold for each of them.
  if (e.count("header")) {
    EXPECT_EQ(tvexpect::reals(e, "header"),
              (std::vector<double>{double(gpf.year()), double(gpf.month()), double(gpf.day()),
                                   double(gpf.hour()), double(gpf.minute()), double(gpf.projection()),
                                   double(gpf.nx()), double(gpf.ny())}));
    EXPECT_EQ(tvexpect::reals(e, "corners"),
              (std::vector<double>{gpf.header_float(15), gpf.header_float(14), gpf.header_float(11),
                                   gpf.header_float(12)}));
    EXPECT_EQ(gpf.channel_id(0), 2);
    EXPECT_EQ(gpf.header_word(0), 11);
    const std::string file = tvtest::read_file(path);
    // The header is kept byte for byte as in the file. A file shorter than 2048 bytes would fail
    // here too, as the compared lengths would differ.
    EXPECT_EQ(file.compare(0, 2048, reinterpret_cast<const char*>(gpf.header), 2048), 0);
    EXPECT_EQ(gpf.calibration[0][300], 250000u);
    EXPECT_EQ(gpf.calibration[1][100], 4500000u);
  }
}

INSTANTIATE_TEST_SUITE_P(Gpf, GpfFiles, testing::ValuesIn(tvexpect::fixtures_of("gpf")), tvexpect::test_name);

TEST(GpfReader, MissingFileFailsWithItsPath) {
  GPF_DATA gpf;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_gpf("/nonexistent/a.gpf", gpf), -1);
  EXPECT_EQ(err.text(), "Fail to open file /nonexistent/a.gpf.\n");
}

TEST(GpfReader, CopiesShareChannelsAndCopyTables) {
  GPF_DATA a;
  a.add_channel_data(malloc_floats({1, 2}));
  a.calibration[3][7] = 77;
  a.header[9] = 9;
  {
    GPF_DATA b(a);
    EXPECT_EQ(b.get_channel_data(0), a.get_channel_data(0));
    // useCount is the number of records holding the channel, here a and b.
    EXPECT_EQ(a.channels[0]->useCount, 2);
    EXPECT_EQ(b.calibration[3][7], 77u);
    EXPECT_EQ(b.header[9], 9);
    GPF_DATA c;
    c.add_channel_data(malloc_floats({5}));
    // Assignment drops c's own channel and joins the shared one, so the count becomes 3 and c
    // still has one channel. Assigning c to itself must neither release that channel nor count it
    // again.
    c = b;
    c = c;
    EXPECT_EQ(a.channels[0]->useCount, 3);
    EXPECT_EQ(c.channels.size(), 1u);
  }
  // b and c are gone at the end of the block; the buffer must outlive them because a still holds
  // it.
  EXPECT_EQ(a.channels[0]->useCount, 1);
  EXPECT_EQ(a.get_channel_data(0)[1], 2.0f);
}

}  // namespace
