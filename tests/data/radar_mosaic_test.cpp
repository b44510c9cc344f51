/*
 * Reads the radar fixtures with read_radarmosaic and compares the return code, the stderr text,
 * the values and the header with the .expect file kept beside each one. A fixture expected to fail
 * must leave the object as it was before the call. The remaining tests cover a path that cannot be
 * opened and the use count that copies of a RADAR_MOSAIC share.
 */
#include "data/radar_mosaic.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/data/fixture_expect.h"
#include "tests/support/test_env.h"

namespace {

// The block comes from malloc, and no test frees it after handing it to a RADAR_MOSAIC.
short* malloc_shorts(std::vector<short> v) {
  auto* a = static_cast<short*>(std::malloc(v.size() * sizeof(short)));
  std::memcpy(a, v.data(), v.size() * sizeof(short));
  return a;
}

class RadarMosaicFiles : public testing::TestWithParam<std::string> {};

TEST_P(RadarMosaicFiles, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("radar/" + GetParam());
  const tvexpect::Expect e = tvexpect::load(path + ".expect");
  RADAR_MOSAIC m(malloc_shorts({42}));
  // Four bytes take in the terminating zero, so the header can be compared as a string after a
  // failed read.
  std::memcpy(m.header, "old", 4);
  const auto* node = m.values;

  tvtest::StderrCapture err;
  const int rc = read_radarmosaic(path.c_str(), m);
  EXPECT_EQ(err.text(), tvexpect::message(e, path));
  ASSERT_EQ(rc, tvexpect::integer(e, "result"));
  if (rc != 0) {
    // The old values and header stay.
    EXPECT_EQ(m.values, node);
    EXPECT_EQ(m.GetDataPtr()[0], 42);
    EXPECT_STREQ(reinterpret_cast<const char*>(m.header), "old");
    return;
  }
  const std::vector<double> want = tvexpect::reals(e, "values");
  // A wrong size has to end the test here, because the copy below takes want.size() values from a
  // raw pointer.
  ASSERT_EQ(size_t(m.nrows()) * size_t(m.ncols()), want.size());
  std::vector<double> got(m.GetDataPtr(), m.GetDataPtr() + want.size());
  EXPECT_EQ(got, want);
  EXPECT_EQ(tvtest::read_file(path).compare(0, 256, reinterpret_cast<const char*>(m.header), 256), 0);
  if (e.count("name")) {
    char name[177];
    EXPECT_EQ(e.at("name"), m.product_name(name));
    EXPECT_EQ(tvexpect::reals(e, "corners"), (std::vector<double>{m.lat1(), m.lon1(), m.lat2(), m.lon2()}));
    EXPECT_EQ(tvexpect::reals(e, "scale"),
              (std::vector<double>{double(m.scale_low()), double(m.scale_high()), double(m.divisor())}));
  }
}

INSTANTIATE_TEST_SUITE_P(Radar, RadarMosaicFiles, testing::ValuesIn(tvexpect::fixtures_of("radar")),
                         tvexpect::test_name);

TEST(RadarMosaic, MissingFileFailsWithItsPath) {
  RADAR_MOSAIC m;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_radarmosaic("/nonexistent/cr.bin", m), -1);
  EXPECT_EQ(err.text(), "Fail to open file /nonexistent/cr.bin.\n");
  EXPECT_EQ(m.GetDataPtr(), nullptr);
}

TEST(RadarMosaic, CopiesShareValuesUntilOneAdoptsNewOnes) {
  RADAR_MOSAIC a(malloc_shorts({1, 2, 3}));
  a.header[0] = 'A';
  RADAR_MOSAIC b(a);
  EXPECT_EQ(b.values, a.values);
  EXPECT_EQ(a.values->useCount, 2);
  EXPECT_EQ(b.header[0], 'A');
  b.GetDataPtr()[1] = 20;
  EXPECT_EQ(a.GetDataPtr()[1], 20);

  RADAR_MOSAIC c;
  c = a;
  c = c;
  // The count was 2 with a and b, and c makes it 3; assigning c to itself must not change it. When
  // b adopts a new block it leaves the shared one, so the count falls back to 2.
  EXPECT_EQ(a.values->useCount, 3);
  b.SetDataPtr(malloc_shorts({7}));
  EXPECT_EQ(a.values->useCount, 2);
  EXPECT_EQ(a.GetDataPtr()[1], 20);
  EXPECT_EQ(b.GetDataPtr()[0], 7);
  EXPECT_EQ(b.header[0], 'A');
}

}  // namespace
