#include "data/hdf5_reader.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <hdf5.h>

#include "tests/data/fixture_expect.h"
#include "tests/support/test_env.h"

namespace {

// "a,b,c" triples of a key.
std::vector<std::vector<double>> triples(const tvexpect::Expect& e, const std::string& key) {
  std::vector<std::vector<double>> out;
  std::istringstream in(e.at(key));
  std::string t;
  while (in >> t) {
    std::vector<double> row;
    std::istringstream parts(t);
    std::string p;
    while (std::getline(parts, p, ',')) row.push_back(std::strtod(p.c_str(), nullptr));
    out.push_back(row);
  }
  return out;
}

// The expected line with {id} standing for any dataset id.
void expect_message(const std::string& got, std::string want) {
  const size_t at = want.find("{id}");
  if (at == std::string::npos) {
    EXPECT_EQ(got, want);
    return;
  }
  const std::string tail = want.substr(at + 4);
  ASSERT_GT(got.size(), at + tail.size()) << got;
  EXPECT_EQ(got.substr(0, at), want.substr(0, at));
  EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
  const std::string id = got.substr(at, got.size() - tail.size() - at);
  EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << got;
}

std::vector<double> info_fields(const HDF5_FILE_INFO& h) {
  std::vector<double> v{h.NOMCenterLat, h.NOMCenterLon, h.NOMSatHeight};
  for (const auto* g : {h.CalTabCreate, h.Start, h.End, h.Process})
    for (int k = 0; k < 6; ++k) v.push_back(g[k]);
  for (double d : {h.EA, h.SamplingAngle, h.SteppingAngle, h.ObRecFlat}) v.push_back(d);
  return v;
}

class Hdf5Files : public testing::TestWithParam<std::string> {};

TEST_P(Hdf5Files, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("hdf5/" + GetParam());
  const tvexpect::Expect e = tvexpect::load(path + ".expect");
  HDF5_DATA data;
  tvtest::StderrCapture err;
  const int rc = read_hdf5(path.c_str(), data);
  expect_message(err.text(), tvexpect::message(e, path));
  EXPECT_EQ(rc, tvexpect::integer(e, "result"));
  // Every file the read opened is closed again (tests/lsan.supp names the
  // library's own blocks, which would hide one left open).
  EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0);
  ASSERT_EQ(data.channels.size(), size_t(tvexpect::integer(e, "channels")));
  ASSERT_EQ(data.channel_names.size(), data.channels.size());

  if (e.count("info")) {
    EXPECT_EQ(tvexpect::reals(e, "info"), info_fields(data.header));
  }
  if (e.count("tables")) {
    for (const auto& t : triples(e, "tables"))
      EXPECT_FLOAT_EQ(data.calibration[int(t[0])][int(t[1])], float(t[2]));
  }
  if (e.count("pixels")) {
    for (const auto& p : triples(e, "pixels")) {
      EXPECT_FLOAT_EQ(data.get_channel_data(int(p[0]))[size_t(p[1])], float(p[2]))
          << "channel " << p[0] << " pixel " << p[1];
    }
  }
  if (rc == 0) {
    EXPECT_EQ(data.channel_names, (std::vector<std::string>{"NOMChannelIR1", "NOMChannelIR2", "NOMChannelIR3",
                                                            "NOMChannelIR4", "NOMChannelVIS"}));
    EXPECT_EQ(data.get_channel_data(5), nullptr);
    EXPECT_EQ(data.get_channel_data(-1), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Hdf5, Hdf5Files, testing::ValuesIn(tvexpect::fixtures_of("hdf5")),
                         tvexpect::test_name);

TEST(Hdf5Reader, MissingFileFailsWithItsPath) {
  HDF5_DATA data;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_hdf5("/nonexistent/a.h5", data), -1);
  EXPECT_EQ(err.text(), "H5Fopen fails: could not open file: /nonexistent/a.h5\n");
}

// Damaged chunk indexes the library would trust, each said for what it is
// before the library reads: a chunk stored larger than the file (it would
// allocate gigabytes for it), a chunk wider than its data set, and a
// compressed chunk whose filter mask says it is stored uncompressed (the
// library would copy a whole chunk's bytes out of its few stored ones).
TEST(Hdf5Reader, DamagedChunksAreNamedBeforeTheRead) {
  const struct {
    const char* name;
    const char* data_set;
  } cases[] = {
      {"huge_chunk.h5", "NOMChannelIR1"},
      {"oversized_chunk.h5", "NOMChannelIR1"},
      {"skipped_filters.h5", "NOMChannelIR2"},
  };
  for (const auto& c : cases) {
    HDF5_DATA data;
    tagReadStatus status;
    tvtest::StderrCapture err;
    EXPECT_EQ(read_hdf5(tvtest::fixture(std::string("hdf5/") + c.name).c_str(), data, &status), -1) << c.name;
    EXPECT_EQ(status.reason, std::string("the chunks of data set ") + c.data_set + " are damaged") << c.name;
  }
}

TEST(Hdf5Reader, CopiesShareChannelsAndCopyTables) {
  HDF5_DATA a;
  auto* v = static_cast<float*>(std::malloc(2 * sizeof(float)));
  v[0] = 1;
  v[1] = 2;
  a.add_channel_data(v);
  a.channel_names.push_back("NOMChannelIR1");
  a.calibration[4][63] = 0.5f;
  a.header.EA = 6378.0;
  HDF5_DATA b(a);
  EXPECT_EQ(b.get_channel_data(0), v);
  EXPECT_EQ(a.channels[0]->useCount, 2);
  EXPECT_EQ(b.calibration[4][63], 0.5f);
  EXPECT_EQ(b.header.EA, 6378.0);
  EXPECT_EQ(b.channel_names, a.channel_names);
  {
    HDF5_DATA c;
    c = b;
    c = c;
    EXPECT_EQ(a.channels[0]->useCount, 3);
  }
  EXPECT_EQ(a.channels[0]->useCount, 2);
}

}  // namespace
