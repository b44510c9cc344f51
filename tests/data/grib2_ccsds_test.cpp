// CCSDS-packed fields (template 5.42) whose samples libaec itself encoded
// here, with every coding option the encoder picks (zero blocks and runs of
// them to the end of a segment, second extension, split samples, verbatim
// blocks), in the sample widths, block sizes, intervals and flags GRIB2
// writers use. Large fields are decoded by interval in a few threads: the
// values must be the samples, exactly, whichever way they were decoded.
#include <gtest/gtest.h>
#include <libaec.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/grib2_ccsds.h"
#include "data/grib2_scanner.h"
#include "tests/support/test_env.h"

namespace {

void put(std::string& s, uint64_t v, int octets) {
  for (int k = octets - 1; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xff);
}

// Samples of `nbits` bits that make the encoder use all its options: flat
// stretches (zero blocks, and runs past a 64-block segment), slow ramps
// (low entropy), noise of a few bits (split samples) and full-range noise
// (verbatim blocks).
std::vector<uint32_t> samples(size_t n, unsigned nbits, bool zero_runs) {
  std::mt19937 gen(20240601u + nbits);
  const uint64_t top = nbits == 32 ? 0xffffffffull : (uint64_t{1} << nbits) - 1;
  std::vector<uint32_t> s(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t part = (i / 5000) % 5;
    uint64_t v;
    switch (part) {
      case 0:  // flat: a constant, or zeros when samples are not preprocessed
        v = zero_runs ? 0 : top / 3;
        break;
      case 1:
        v = top / 4 + (i % 5000) / 7;
        break;
      case 2:
        v = top / 2 + (gen() & 0x3f);
        break;
      case 3:
        v = (uint64_t{gen()} << 32 | gen()) & top;
        break;
      default:
        v = top / 5 + (gen() & 0x7ff);
        break;
    }
    s[i] = static_cast<uint32_t>(std::min(v, top));
  }
  return s;
}

struct tagCcsdsCase {
  const char* name;
  unsigned nbits, block, rsi, flags;
  size_t points;
};

// A GRIB2 message of one n x 1 field packed with template 5.42 (no
// scaling: the values are the samples), its data section coded by libaec.
std::string message(const tagCcsdsCase& c, const std::vector<uint32_t>& s) {
  const unsigned bytes = c.nbits <= 8 ? 1 : c.nbits <= 16 ? 2 : (c.nbits <= 24 && (c.flags & AEC_DATA_3BYTE)) ? 3 : 4;
  std::vector<unsigned char> raw(s.size() * bytes);
  for (size_t i = 0; i < s.size(); ++i)
    for (unsigned k = 0; k < bytes; ++k) {
      const unsigned shift = (c.flags & AEC_DATA_MSB) ? 8 * (bytes - 1 - k) : 8 * k;
      raw[i * bytes + k] = static_cast<unsigned char>(s[i] >> shift);
    }
  std::vector<unsigned char> coded(raw.size() * 2 + 1024);
  aec_stream strm{};
  strm.next_in = raw.data();
  strm.avail_in = raw.size();
  strm.next_out = coded.data();
  strm.avail_out = coded.size();
  strm.bits_per_sample = c.nbits;
  strm.block_size = c.block;
  strm.rsi = c.rsi;
  strm.flags = c.flags;
  if (aec_buffer_encode(&strm) != AEC_OK) return {};
  coded.resize(strm.total_out);

  std::string s1, s3, s4, s5;
  put(s1, 21, 4), put(s1, 1, 1), put(s1, 7, 2), put(s1, 0, 2), put(s1, 2, 1), put(s1, 0, 1), put(s1, 1, 1);
  put(s1, 2024, 2), put(s1, 6, 1), put(s1, 1, 1), put(s1, 0, 1), put(s1, 0, 1), put(s1, 0, 1), put(s1, 0, 1);
  put(s1, 1, 1);
  put(s3, 72, 4), put(s3, 3, 1), put(s3, 0, 1), put(s3, c.points, 4), put(s3, 0, 2), put(s3, 0, 2);
  s3 += std::string(16, '\0');  // earth shape and its radii
  s3[14] = 6;
  put(s3, c.points, 4), put(s3, 1, 4), put(s3, 0, 4), put(s3, 0xffffffffu, 4);
  put(s3, 0, 4), put(s3, 0, 4), put(s3, 0x30, 1), put(s3, 0, 4), put(s3, 1000, 4), put(s3, 1000, 4), put(s3, 1000, 4);
  put(s3, 0x40, 1);
  put(s4, 34, 4), put(s4, 4, 1), put(s4, 0, 2), put(s4, 0, 2);
  s4 += std::string(25, '\0');
  s4[9 + 8] = 1;     // forecast time unit: hour
  s4[9 + 13] = 100;  // isobaric surface
  s4[9 + 19] = static_cast<char>(255);
  put(s5, 25, 4), put(s5, 5, 1), put(s5, c.points, 4), put(s5, 42, 2), put(s5, 0, 4), put(s5, 0, 2), put(s5, 0, 2);
  put(s5, c.nbits, 1), put(s5, 0, 1), put(s5, c.flags, 1), put(s5, c.block, 1), put(s5, c.rsi, 2);
  std::string body = s1 + s3 + s4 + s5;
  put(body, 6, 4), put(body, 6, 1), put(body, 255, 1);
  put(body, 5 + coded.size(), 4), put(body, 7, 1);
  body.append(reinterpret_cast<const char*>(coded.data()), coded.size());
  body += "7777";
  std::string m = "GRIB";
  put(m, 0, 2), put(m, 0, 1), put(m, 2, 1), put(m, 16 + body.size(), 8);
  return m + body;
}

// The field's values as the scanner decodes them; empty on failure.
std::vector<float> decode(const std::string& path) {
  std::vector<float> v;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return v;
  grib2_scanner kit;
  grib2_scanner::sections sec = {};
  long offset = 0, len = 0;
  int fields = 0;
  const bool ok = kit.rd_grib2_msg(f, &offset, &len, &fields) && kit.parse_1st_msg(sec) == 0 &&
                  kit.unpk_grib(sec, v) == 0;
  std::fclose(f);
  if (!ok) v.clear();
  return v;
}

class Grib2Ccsds : public ::testing::TestWithParam<tagCcsdsCase> {};

constexpr unsigned kGrib = AEC_DATA_MSB | AEC_DATA_3BYTE | AEC_DATA_PREPROCESS;  // what ecCodes writes

const tagCcsdsCase kCases[] = {
    {"ecCodes_16", 16, 32, 128, kGrib, 600000},
    {"ecCodes_12", 12, 32, 128, kGrib, 600000},
    {"ecCodes_24", 24, 32, 128, kGrib, 600000},
    {"bits_8_block_8", 8, 8, 64, kGrib, 400000},
    {"bits_32_block_64", 32, 64, 4096, kGrib, 700001},
    {"bits_5_block_16", 5, 16, 50, kGrib, 300007},
    {"odd_interval", 16, 16, 100, kGrib, 500003},
    {"not_preprocessed", 14, 32, 128, AEC_DATA_MSB | AEC_DATA_3BYTE, 600000},
    {"least_first", 20, 32, 64, AEC_DATA_3BYTE | AEC_DATA_PREPROCESS, 400000},
    {"four_octets", 20, 32, 128, AEC_DATA_MSB | AEC_DATA_PREPROCESS, 400000},
    {"small", 16, 32, 128, kGrib, 5000},
};

TEST_P(Grib2Ccsds, ValuesAreTheSamples) {
  const tagCcsdsCase& c = GetParam();
  const std::vector<uint32_t> s = samples(c.points, c.nbits, !(c.flags & AEC_DATA_PREPROCESS));
  const std::string m = message(c, s);
  ASSERT_FALSE(m.empty()) << "libaec could not encode the samples";
  tvtest::TempDir dir;
  const std::string path = dir.file("ccsds.grib2");
  ASSERT_TRUE(tvtest::write_file(path, m));
  const std::vector<float> v = decode(path);
  ASSERT_EQ(v.size(), s.size());
  size_t wrong = 0;
  for (size_t i = 0; i < v.size(); ++i) wrong += v[i] != static_cast<float>(static_cast<double>(s[i]));
  EXPECT_EQ(wrong, 0u);

  // The walk of the blocks finds every interval and ends on the last octet.
  std::vector<uint64_t> starts;
  const size_t data_at = 16 + 21 + 72 + 34 + 25 + 6 + 5;
  std::string padded = m.substr(data_at, m.size() - 4 - data_at) + std::string(8, '\0');
  EXPECT_TRUE(ccsds_intervals(reinterpret_cast<const unsigned char*>(padded.data()), padded.size() - 8, c.nbits,
                              c.block, c.rsi, c.flags, c.points, &starts));
  const uint64_t per = uint64_t{c.block} * c.rsi;
  EXPECT_EQ(starts.size(), (c.points + per - 1) / per);
}

INSTANTIATE_TEST_SUITE_P(Packings, Grib2Ccsds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<tagCcsdsCase>& i) { return std::string(i.param.name); });

// A large field whose data were damaged: decoded by interval or whole, the
// result is what libaec makes of the whole stream, or a clean failure.
TEST(Grib2CcsdsDamaged, DecodesAsTheWholeStreamOrFails) {
  const tagCcsdsCase c = {"damaged", 16, 32, 128, kGrib, 600000};
  const std::vector<uint32_t> s = samples(c.points, c.nbits, false);
  const std::string good = message(c, s);
  ASSERT_FALSE(good.empty());
  const size_t data_at = 16 + 21 + 72 + 34 + 25 + 6 + 5;
  const size_t data_len = good.size() - 4 - data_at;
  tvtest::TempDir dir;
  const std::string path = dir.file("damaged.grib2");
  for (const size_t at : {data_len / 3, data_len / 2 + 17, data_len - 3}) {
    SCOPED_TRACE(at);
    std::string bad = good;
    bad[data_at + at] = static_cast<char>(bad[data_at + at] ^ 0x5a);
    ASSERT_TRUE(tvtest::write_file(path, bad));
    // What libaec makes of the damaged stream in one piece.
    std::vector<unsigned char> out(c.points * 2);
    aec_stream strm{};
    strm.next_in = reinterpret_cast<const unsigned char*>(bad.data()) + data_at;
    strm.avail_in = data_len;
    strm.next_out = out.data();
    strm.avail_out = out.size();
    strm.bits_per_sample = c.nbits;
    strm.block_size = c.block;
    strm.rsi = c.rsi;
    strm.flags = c.flags;
    const bool whole = aec_buffer_decode(&strm) == AEC_OK && strm.total_out == out.size();
    tvtest::StderrCapture cap;
    const std::vector<float> v = decode(path);
    if (!whole) {
      EXPECT_TRUE(v.empty());
      continue;
    }
    ASSERT_EQ(v.size(), c.points);
    size_t differ = 0;
    for (size_t i = 0; i < v.size(); ++i) differ += v[i] != static_cast<float>(out[2 * i] << 8 | out[2 * i + 1]);
    EXPECT_EQ(differ, 0u);
  }
}

// A restricted coding (for samples of at most 4 bits) of wider samples is
// refused; libaec, asked to decode it, kept its state (found by the fuzz
// target; the sanitizer suite reports the leak).
TEST(Grib2CcsdsDamaged, RestrictedCodingOfWideSamplesIsRefused) {
  const tagCcsdsCase c = {"restricted", 8, 32, 128, kGrib, 5000};
  std::string m = message(c, samples(c.points, c.nbits, false));
  ASSERT_FALSE(m.empty());
  const size_t flags_at = 16 + 21 + 72 + 34 + 21;
  ASSERT_EQ(static_cast<unsigned char>(m[flags_at]), kGrib);
  m[flags_at] = static_cast<char>(kGrib | AEC_RESTRICTED);
  tvtest::TempDir dir;
  const std::string path = dir.file("restricted.grib2");
  ASSERT_TRUE(tvtest::write_file(path, m));
  tvtest::StderrCapture cap;
  EXPECT_TRUE(decode(path).empty());
}

}  // namespace
