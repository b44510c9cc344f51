/*
 * Checks read_hdf4 against generated fixtures, against files written here through the HDF4
 * library, and against files that cannot be read. Each fixture has a .expect companion giving the
 * result code, the error text and, on success, the dimensions, attributes, data sets and
 * coordinates. Attributes are turned into one line of text on both sides, so that a single string
 * comparison covers them all. Further tests cover what the fixture table does not: text
 * attributes, reuse of a record, conversion by number type and byte order.
 */
#include "data/hdf4_reader.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/data/fixture_expect.h"
#include "tests/support/test_env.h"

// Included last and alone, as in the reader.
#include <mfhdf.h>

namespace {

// Writes name:type:count:value items separated by spaces, the layout that normalise() gives the
// expected text. Nine significant digits are enough to tell any two floats apart.
std::string attribute_text(const std::vector<HDF_ATTRIBUTE>& attrs) {
  std::ostringstream out;
  for (const auto& a : attrs) {
    if (out.tellp() > 0) out << ' ';
    out << a.name << ':' << a.type << ':' << a.count << ':';
    char v[32];
    std::snprintf(v, sizeof v, "%.9g", double(a.get_attr_value_as_float()));
    out << v;
  }
  return out.str();
}

// The .expect's numbers are Python reprs; compare as numbers.
std::string normalise(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream out;
  std::string item;
  // Items are split at white space, so an attribute name containing a space would be cut in two
  // here.
  while (in >> item) {
    if (out.tellp() > 0) out << ' ';
    // The last colon is used, so a name may hold colons itself. The number is not narrowed to
    // float: an expected 0.1 stays 0.1, while the float nearest to it prints as 0.100000001, so
    // the .expect text has to carry the widened float value.
    const size_t colon = item.rfind(':');
    char v[32];
    std::snprintf(v, sizeof v, "%.9g", std::strtod(item.c_str() + colon + 1, nullptr));
    out << item.substr(0, colon + 1) << v;
  }
  return out.str();
}

class Hdf4Files : public testing::TestWithParam<std::string> {};

TEST_P(Hdf4Files, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("hdf4/" + GetParam());
  const tvexpect::Expect e = tvexpect::load(path + ".expect");
  HDF4_DATA data;
  // The capture has to exist before the read, or the reader's message would miss it.
  tvtest::StderrCapture err;
  const int rc = read_hdf4(path.c_str(), data);
  EXPECT_EQ(err.text(), tvexpect::message(e, path));
  ASSERT_EQ(rc, tvexpect::integer(e, "result"));
  // For a file that must fail, the message and the result code are all that is compared.
  if (rc != 0) return;

  EXPECT_EQ(data.nx, tvexpect::integer(e, "nx"));
  EXPECT_EQ(data.ny, tvexpect::integer(e, "ny"));
  EXPECT_EQ(data.dataset_count, tvexpect::integer(e, "dataset_count"));
  EXPECT_EQ(attribute_text(data.attributes), normalise(e.at("globals")));
  std::string names;
  for (const auto& s : data.datasets) names += (names.empty() ? "" : " ") + std::string(s.name);
  EXPECT_EQ(names, e.at("datasets"));

  for (const auto& s : data.datasets) {
    SCOPED_TRACE(s.name);
    // Packs type, rank, each dimension, missing, scale and offset into one list; a rank-2 set
    // gives seven numbers, in the order of its "set." entry.
    std::vector<double> head{double(s.type), double(s.rank)};
    for (int k = 0; k < s.rank; ++k) head.push_back(s.dims[k]);
    head.insert(head.end(), {s.missing, s.scale, s.offset});
    EXPECT_EQ(head, tvexpect::reals(e, std::string("set.") + s.name));
    EXPECT_EQ(attribute_text(s.attributes), normalise(e.at(std::string("attrs.") + s.name)));
    const std::vector<double> want = tvexpect::reals(e, std::string("values.") + s.name);
    // The count is asserted before the loop because an index past the end yields the missing value
    // and not an error, which would blur a size mismatch.
    ASSERT_EQ(s.element_count(), int64_t(want.size()));
    for (size_t k = 0; k < want.size(); ++k)
      EXPECT_FLOAT_EQ(s.get_data_element_as_float(int64_t(k)), float(want[k]));
    // Out of range: the missing value.
    EXPECT_EQ(s.get_data_element_as_float(-1), s.missing);
    EXPECT_EQ(s.get_data_element_as_float(int64_t(want.size())), s.missing);
  }
  for (const char* c : {"longitude", "latitude"}) {
    const std::vector<double> want = tvexpect::reals(e, c);
    const float* got =
        std::strcmp(c, "longitude") == 0 ? data.get_longitude_array() : data.get_latitude_array();
    // An empty expected list means the file provides no such coordinate, and the reader must then
    // return null.
    if (want.empty()) {
      EXPECT_EQ(got, nullptr) << c;
      continue;
    }
    ASSERT_NE(got, nullptr) << c;
    // The coordinate array is a bare pointer without a length, so nx * ny has to match before the
    // loop may index it.
    ASSERT_EQ(size_t(data.nx) * size_t(data.ny), want.size());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_FLOAT_EQ(got[k], float(want[k])) << c << ' ' << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Hdf4, Hdf4Files, testing::ValuesIn(tvexpect::fixtures_of("hdf4")),
                         tvexpect::test_name);

TEST(Hdf4Reader, TextAttributesKeepEveryCharacter) {
  HDF4_DATA data;
  ASSERT_EQ(read_hdf4(tvtest::fixture("hdf4/swath.hdf").c_str(), data), 0);
  ASSERT_FALSE(data.attributes.empty());
  // attribute_text() prints only the numeric value, which is 0 for text, so the characters
  // themselves are checked here.
  EXPECT_EQ(data.attributes[0].text, "polar orbiter swath, 2 x 3");
  EXPECT_EQ(data.attributes[0].get_attr_value_as_float(), 0.0f);
  EXPECT_EQ(data.datasets[0].attributes[2].text, "degrees_east");
}

TEST(Hdf4Reader, ReadingAgainEmptiesTheRecordFirst) {
  HDF4_DATA data;
  ASSERT_EQ(read_hdf4(tvtest::fixture("hdf4/swath.hdf").c_str(), data), 0);
  // Copied between the two reads, so that the second read can be shown to leave the copy alone.
  HDF4_DATA kept(data);
  ASSERT_EQ(read_hdf4(tvtest::fixture("hdf4/lon_rank1.hdf").c_str(), data), 0);
  // The first file has nine sets; appending instead of emptying would give eleven.
  EXPECT_EQ(data.datasets.size(), 2u);
  EXPECT_TRUE(data.attributes.empty());
  // Only a rank-2 latitude this time: the old longitudes are gone.
  EXPECT_EQ(data.nx, 3);
  EXPECT_EQ(data.ny, 1);
  EXPECT_EQ(data.get_longitude_array(), nullptr);
  ASSERT_NE(data.get_latitude_array(), nullptr);
  // The copy still holds the first file's arrays.
  EXPECT_EQ(kept.datasets.size(), 9u);
  ASSERT_NE(kept.get_longitude_array(), nullptr);
  EXPECT_FLOAT_EQ(kept.get_longitude_array()[1], 110.5f);
  // The second read dropped data's share of the node, leaving kept as its sole holder.
  EXPECT_EQ(kept.datasets[0].values->useCount, 1);
}

TEST(Hdf4Reader, MissingFileFailsWithItsPath) {
  HDF4_DATA data;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_hdf4("/nonexistent/a.hdf", data), -1);
  EXPECT_EQ(err.text(), "SDstart fails: could not open file: /nonexistent/a.hdf\n");
}

TEST(Hdf4Reader, AttributeValuesByType) {
  struct Case {
    const char* name;
    int type;
    std::vector<unsigned char> raw;
    int rc;
    float value;
  };
  const int16_t s16 = -300;
  // Above the largest int32, so a signed read would give -294967296 instead.
  const uint32_t u32 = 4000000000u;
  const double f64 = 0.1;
  // Copies the value's bytes as they lie in memory, so the raw input is in the host's byte order.
  auto bytes = [](const auto& v) {
    std::vector<unsigned char> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  };
  // Byte 200 reads as 200 unsigned but as 200 - 256 = -56 for int8. Text succeeds with the value
  // 0, whereas the unsupported type 42 returns -1 and leaves the value at 0.
  const Case cases[] = {
      {"uchar", 3, {200}, 0, 200.0f},      {"int8", 20, {200}, 0, -56.0f},
      {"uint8", 21, {200}, 0, 200.0f},     {"int16", 22, bytes(s16), 0, -300.0f},
      {"uint32", 25, bytes(u32), 0, 4e9f}, {"float64", 6, bytes(f64), 0, 0.1f},
      {"text", 4, {'a', 'b'}, 0, 0.0f},    {"char16", 42, {1, 2}, -1, 0.0f},
  };
  for (const Case& c : cases) {
    HDF_ATTRIBUTE a;
    EXPECT_EQ(get_hdf_attribute_value(&a, c.type, 1, c.raw.data()), c.rc) << c.name;
    EXPECT_FLOAT_EQ(a.get_attr_value_as_float(), c.value) << c.name;
  }
  EXPECT_EQ(get_hdf_attribute_value(nullptr, 3, 1, "x"), -1);
}

// Data sets and attributes stored least significant byte first (the
// library's little-endian number types, written through the library itself:
// pyhdf cannot) read as the values written.
TEST(Hdf4Reader, LittleEndianNumberTypesReadAsTheirValues) {
  tvtest::TempDir dir;
  const std::string path = dir.file("little_endian.hdf");
  const int32 sd = SDstart(path.c_str(), DFACC_CREATE);
  ASSERT_NE(sd, FAIL);
  // dims serves both as the shape of each set and as the extent of each write, so every write
  // fills its whole set.
  int32 dims[2] = {2, 3}, start[2] = {0, 0};
  const int16 lon[6] = {11000, 11050, 11100, 11000, 11050, 11100};
  const float32 lat[6] = {40.5f, 40.5f, 40.5f, 39.5f, 39.5f, 39.5f};
  // 65535 is also the fill value set below, and element 2 must still come back as that number. If
  // the byte order were ignored, 100 would read as 25600.
  const uint16 band[6] = {100, 200, 65535, 0, 1, 2};
  const float32 scale = 0.01f;
  const float64 half = 0.5;
  const uint16 fill = 65535;
  int32 sds = SDcreate(sd, "Longitude", DFNT_LINT16, 2, dims);
  // The library takes values in host order and converts them to the stored type. Its data
  // parameter is not const, hence the cast.
  SDwritedata(sds, start, nullptr, dims, const_cast<int16*>(lon));
  SDsetattr(sds, "scale_factor", DFNT_LFLOAT32, 1, &scale);
  SDendaccess(sds);
  sds = SDcreate(sd, "Latitude", DFNT_LFLOAT32, 2, dims);
  SDwritedata(sds, start, nullptr, dims, const_cast<float32*>(lat));
  SDendaccess(sds);
  sds = SDcreate(sd, "band", DFNT_LUINT16, 2, dims);
  SDwritedata(sds, start, nullptr, dims, const_cast<uint16*>(band));
  SDsetattr(sds, "_FillValue", DFNT_LUINT16, 1, &fill);
  SDsetattr(sds, "scale_factor", DFNT_LFLOAT64, 1, &half);
  SDsetattr(sds, "units", DFNT_LCHAR8, 1, "K");
  SDendaccess(sds);
  // SDend writes out what is pending and closes the file, so it has to come before read_hdf4 opens
  // it.
  ASSERT_NE(SDend(sd), FAIL);

  HDF4_DATA data;
  ASSERT_EQ(read_hdf4(path.c_str(), data), 0);
  ASSERT_EQ(data.datasets.size(), 3u);
  const HDF_DATASET& band_set = data.datasets[2];
  EXPECT_FLOAT_EQ(data.datasets[0].scale, 0.01f);
  EXPECT_EQ(band_set.missing, 65535.0f);
  EXPECT_EQ(band_set.scale, 0.5f);
  EXPECT_EQ(band_set.attributes[2].text, "K");
  for (int k = 0; k < 6; ++k) {
    // Elements come back unscaled: longitude element 1 is 11050 here, while the coordinate array
    // below holds 11050 * 0.01 = 110.5.
    EXPECT_EQ(data.datasets[0].get_data_element_as_float(k), float(lon[k])) << k;
    EXPECT_EQ(band_set.get_data_element_as_float(k), float(band[k])) << k;
  }
  ASSERT_NE(data.get_longitude_array(), nullptr);
  ASSERT_NE(data.get_latitude_array(), nullptr);
  EXPECT_FLOAT_EQ(data.get_longitude_array()[1], 110.5f);
  EXPECT_EQ(data.get_latitude_array()[4], 39.5f);
}

}  // namespace

namespace {

// Files on which the library itself fails badly: the read fails, the
// program goes on.
TEST(Hdf4Reader, LibraryFaultsCostTheReadNotTheProgram) {
  for (const char* name : {"double_free.hdf", "endless_loop.hdf"}) {
    const std::string path = tvtest::fixture(std::string("hdf4/library_faults/") + name);
    HDF4_DATA data;
    tvtest::StderrCapture err;
    EXPECT_EQ(read_hdf4(path.c_str(), data), -1) << name;
    // The library's own complaints may come before the reader's line.
    const std::string text = err.text();
    const std::string line = "Fail to read file " + path + ".\n";
    // Without this check a shorter text would make the subtraction below wrap around, and substr
    // would throw.
    ASSERT_GE(text.size(), line.size()) << name;
    EXPECT_EQ(text.substr(text.size() - line.size()), line) << name;
    // A failed read must leave no partial data sets or coordinates in the record.
    EXPECT_TRUE(data.datasets.empty());
    EXPECT_EQ(data.get_longitude_array(), nullptr);
  }
}

}  // namespace
