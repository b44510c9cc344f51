// Unpacking the data section of a GRIB2 field: simple, complex, IEEE,
// CCSDS and JPEG 2000 packings ourselves, the other templates through g2c.
#include "data/grib2_scanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

extern "C" {
#include <grib2.h>
#include <libaec.h>
#include <openjpeg.h>
}

#include "data/grib2_ccsds.h"
#include "data/grib2_octets.h"

using namespace grib2_octets;

const unsigned char* grib2_scanner::bitmap_for(const sections& sec) const {
  if (!sec[6]) return nullptr;
  const int ind = sec[6][5];
  if (ind == 0) return sec[6];
  if (ind == 254) return bitmap_;
  return nullptr;
}

void grib2_scanner::apply_bitmap(const sections& sec, const float* packed, std::vector<float>& data) const {
  const unsigned char* bm = bitmap_for(sec);
  if (!bm) {
    std::copy(packed, packed + data.size(), data.begin());
    return;
  }
  const unsigned char* bits = bm + 6;
  size_t j = 0;
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = (bits[i >> 3] & (0x80 >> (i & 7))) ? packed[j++] : GB2_UNDEFINED;
}

int grib2_scanner::unpk_grib(const sections& sec, std::vector<float>& data) {
  int nx, ny, res, scan;
  unsigned npts;
  get_nxny(sec, &nx, &ny, &npts, &res, &scan);
  const int drt = code_table_5_0(sec);
  if (!can_unpack(drt)) {
    std::fprintf(stderr, "Fatal decode packing type %d\n", drt);
    return 1;
  }
  if (npts == 0 || npts > kMaxPoints) {
    std::fprintf(stderr, "unpk_grib: bad number of grid points %u\n", npts);
    return 1;
  }
  // Bit map: must be defined and cover every point.
  if (sec[6]) {
    const int ind = sec[6][5];
    const unsigned char* bm = bitmap_for(sec);
    if (ind != 255 && (!bm || (static_cast<uint64_t>(sec_len(bm)) - 6) * 8 < npts)) {
      std::fprintf(stderr, "unpk_grib: bit map %d missing or too short\n", ind);
      return 1;
    }
  }
  if (nx > 0 && ny > 0 && static_cast<uint64_t>(nx) * static_cast<uint64_t>(ny) != npts) {
    std::fprintf(stderr, "unpk_grib: %d x %d grid with %u points\n", nx, ny, npts);
    return 1;
  }
  // Packed values: one per point, or one per point the bit map keeps.
  const uint64_t ndpts = has(sec[5], 9) ? u4(sec[5] + 5) : 0;
  if ((!bitmap_for(sec) && ndpts != npts) || ndpts > npts) {
    std::fprintf(stderr, "unpk_grib: %lu packed values for %u points\n", static_cast<unsigned long>(ndpts), npts);
    return 1;
  }
  if (drt == 0 && has(sec[5], 21) && (ndpts * sec[5][19] + 7) / 8 > sec_len(sec[7]) - 5) {
    std::fputs("unpk_grib: packed data shorter than the grid\n", stderr);
    return 1;
  }
  // Every unpacker writes every point (a missing one as GB2_UNDEFINED); a
  // buffer the caller kept from the last field is not filled first.
  try {
    data.resize(npts);
  } catch (const std::bad_alloc&) {
    std::fputs("read_grib2: memory allocation error.\n", stderr);
    return 2;
  }
  int rc;
  if (drt == 0)
    rc = unpk_simple(sec, data);
  else if (drt == 2 || drt == 3)
    rc = unpk_complex(sec, data);
  else if (drt == 4)
    rc = unpk_ieee(sec, data);
  else if (drt == 42)
    rc = unpk_ccsds(sec, data);
  else if ((drt == 40 || drt == 40000) && has(sec[5], 21) && sec[5][19] != 0)
    rc = unpk_jpeg2000(sec, data);
  else
    rc = unpk_g2c(sec, data);
  if (rc) return rc;
  float m1 = 0, m2 = 0;
  const int nmiss = sub_missing_values(sec, &m1, &m2);
  if (nmiss > 0) {
    for (float& v : data)
      if (v == m1 || (nmiss == 2 && v == m2)) v = GB2_UNDEFINED;
  }
  return 0;
}

namespace {

// Number of points the bit map of a field marks present (all when none).
uint64_t present_points(const unsigned char* bm, size_t npts) {
  if (!bm) return npts;
  uint64_t n = 0;
  const unsigned char* bits = bm + 6;
  for (size_t i = 0; i < npts; ++i) n += (bits[i >> 3] >> (7 - (i & 7))) & 1;
  return n;
}

}  // namespace

namespace {

// Big-endian bit reader over [p, end); reads past the end fail.
class bit_reader {
public:
  bit_reader(const unsigned char* p, const unsigned char* end) : p_(p), bits_(static_cast<uint64_t>(end - p) * 8) {}
  bool read(unsigned width, uint32_t* out) {
    if (width > 32 || pos_ + width > bits_) return false;
    uint64_t x = 0;
    unsigned left = width;
    while (left) {
      const unsigned byte = p_[pos_ >> 3];
      const unsigned off = static_cast<unsigned>(pos_ & 7);
      const unsigned take = std::min(left, 8 - off);
      x = (x << take) | ((byte >> (8 - off - take)) & ((1u << take) - 1));
      pos_ += take;
      left -= take;
    }
    *out = static_cast<uint32_t>(x);
    return true;
  }
  void align() { pos_ = (pos_ + 7) & ~uint64_t{7}; }
  // True when `count` values of `width` bits remain.
  bool holds(uint64_t count, unsigned width) const { return width <= 32 && count * width <= bits_ - pos_; }
  // Reads without a bounds check: the caller checked holds(), and the
  // message buffer has padding after it, so the 8-byte load stays inside.
  uint32_t fast(unsigned width) {
    if (!width) return 0;
    uint64_t w;
    std::memcpy(&w, p_ + (pos_ >> 3), sizeof w);
    w = __builtin_bswap64(w);  // big-endian in the file
    const unsigned off = static_cast<unsigned>(pos_ & 7);
    pos_ += width;
    return static_cast<uint32_t>((w << off) >> (64 - width));
  }

private:
  const unsigned char* p_;
  uint64_t bits_;
  uint64_t pos_ = 0;
};

// Y = (R + X * 2^E) / 10^D of GRIB2 grid-point packings.
struct simple_scaling {
  double ref, bscale, dscale;
  explicit simple_scaling(const unsigned char* s5)
      : ref(ieee32(s5 + 11)), bscale(std::ldexp(1.0, sm2(s5 + 15))), dscale(std::pow(10.0, -sm2(s5 + 17))) {}
  float operator()(double x) const { return static_cast<float>((ref + x * bscale) * dscale); }
};

}  // namespace

int grib2_scanner::unpk_simple(const sections& sec, std::vector<float>& data) {
  const unsigned char* s5 = sec[5];
  const unsigned char* s7 = sec[7];
  if (!has(s5, 21)) {
    std::fputs("unpk_grib: simple packing section too short\n", stderr);
    return 1;
  }
  const size_t ndpts = u4(s5 + 5);
  const unsigned nbits = s5[19];
  const simple_scaling y(s5);
  const unsigned char* bm = bitmap_for(sec);
  if (ndpts != present_points(bm, data.size()) || nbits > 32) {
    std::fputs("unpk_grib: simple packing does not match the grid\n", stderr);
    return 1;
  }
  std::vector<float> packed;
  std::vector<float>& out = bm ? packed : data;
  out.resize(ndpts);
  if (nbits == 0) {
    std::fill(out.begin(), out.end(), y(0));
  } else {
    bit_reader bits(s7 + 5, s7 + sec_len(s7));
    if (!bits.holds(ndpts, nbits)) {
      std::fputs("unpk_grib: packed data shorter than the grid\n", stderr);
      return 1;
    }
    // y = (R + X 2^E) 10^-D as one multiply-add.
    const double a = y.bscale * y.dscale, b = y.ref * y.dscale;
    for (size_t i = 0; i < ndpts; ++i) out[i] = static_cast<float>(b + bits.fast(nbits) * a);
  }
  if (bm) apply_bitmap(sec, packed.data(), data);
  return 0;
}

// Complex packing (5.2) and complex packing with spatial differencing (5.3):
// groups of values, each a reference plus values of its own bit width, and
// for 5.3 first- or second-order differences undone after unpacking.
int grib2_scanner::unpk_complex(const sections& sec, std::vector<float>& data) {
  const unsigned char* s5 = sec[5];
  const unsigned char* s7 = sec[7];
  const int drt = code_table_5_0(sec);
  if (!has(s5, drt == 3 ? 49 : 47)) {
    std::fputs("unpk_grib: complex packing section too short\n", stderr);
    return 1;
  }
  auto fail = [](const char* why) {
    std::fprintf(stderr, "unpk_grib: complex packing %s\n", why);
    return 1;
  };
  const size_t ndpts = u4(s5 + 5);
  const simple_scaling y(s5);
  const unsigned nbits = s5[19];
  const int missingMode = s5[22];
  const uint32_t ngroups = u4(s5 + 31);
  const uint32_t widthRef = s5[35];
  const unsigned widthBits = s5[36];
  const uint32_t lengthRef = u4(s5 + 37);
  const uint32_t lengthInc = s5[41];
  const uint32_t lastLength = u4(s5 + 42);
  const unsigned lengthBits = s5[46];
  const unsigned char* bm = bitmap_for(sec);
  if (ndpts != present_points(bm, data.size())) return fail("does not match the grid");
  if (nbits > 32 || widthBits > 32 || lengthBits > 32 || missingMode > 2) return fail("has a bad header");
  if (ngroups > ndpts) return fail("has a bad group count");
  if (ngroups == 0) {
    // A constant field: no groups and no data (not even the first values of
    // spatial differencing), every value the reference value.
    std::vector<float> packed;
    std::vector<float>& out = bm ? packed : data;
    out.assign(ndpts, y(0));
    if (bm) apply_bitmap(sec, packed.data(), data);
    return 0;
  }

  bit_reader bits(s7 + 5, s7 + sec_len(s7));
  // Spatial differencing: the first values and the minimum of the differences.
  int order = 0;
  long first[2] = {0, 0}, minimum = 0;
  if (drt == 3) {
    // Order 0 (written by some encoders) means no differences to undo.
    order = s5[47];
    const unsigned octets = s5[48];
    if (order > 2 || (order && (octets == 0 || octets > 4))) return fail("has a bad differencing order");
    auto read_signed = [&](long* v) {
      uint32_t raw;
      if (!bits.read(8 * octets, &raw)) return false;
      const uint32_t sign = 1u << (8 * octets - 1);
      *v = (raw & sign) ? -static_cast<long>(raw & (sign - 1)) : static_cast<long>(raw);
      return true;
    };
    for (int k = 0; k < order; ++k)
      if (!read_signed(&first[k])) return fail("data are cut short");
    if (order && !read_signed(&minimum)) return fail("data are cut short");
  }

  // Group references, widths and lengths: each list starts on an octet.
  std::vector<uint32_t> refs(ngroups), widths(ngroups), lengths(ngroups);
  if (!bits.holds(ngroups, nbits)) return fail("data are cut short");
  for (auto& r : refs) r = bits.fast(nbits);
  bits.align();
  if (!bits.holds(ngroups, widthBits)) return fail("data are cut short");
  for (auto& w : widths) {
    w = bits.fast(widthBits) + widthRef;
    if (w > 32) return fail("has a group wider than 32 bits");
  }
  bits.align();
  if (!bits.holds(ngroups, lengthBits)) return fail("data are cut short");
  uint64_t total = 0;
  for (uint32_t g = 0; g < ngroups; ++g) {
    const uint32_t l = bits.fast(lengthBits);
    lengths[g] = g + 1 == ngroups ? lastLength : static_cast<uint32_t>(uint64_t{lengthRef} + uint64_t{lengthInc} * l);
    total += lengths[g];
  }
  if (total != ndpts) return fail("groups do not add up to the values");
  bits.align();
  // Every group's values are in the section before any is decoded.
  uint64_t valueBits = 0;
  for (uint32_t g = 0; g < ngroups; ++g) valueBits += uint64_t{lengths[g]} * widths[g];
  if (!bits.holds(valueBits, 1)) return fail("data are cut short");

  std::vector<float> packed;
  std::vector<float>& out = bm ? packed : data;
  out.resize(ndpts);
  if (missingMode == 0) {
    // No missing values: every value is present, so the differences are
    // undone as the values come, and each goes straight to its float.
    float* o = out.data();
    int64_t prev1 = 0, prev2 = 0;
    size_t seen = 0;
    for (uint32_t g = 0; g < ngroups; ++g) {
      const unsigned w = widths[g];
      const int64_t ref = refs[g];
      const uint32_t len = lengths[g];
      if (!order) {
        if (w == 0) {
          std::fill(o, o + len, y(static_cast<double>(ref)));
        } else {
          for (uint32_t k = 0; k < len; ++k) o[k] = y(static_cast<double>(ref + bits.fast(w)));
        }
        o += len;
        continue;
      }
      for (uint32_t k = 0; k < len; ++k) {
        int64_t v = ref + bits.fast(w);
        if (seen < static_cast<size_t>(order))
          v = first[seen];
        else if (order == 1)
          v = v + minimum + prev1;
        else
          v = v + minimum + 2 * prev1 - prev2;
        prev2 = prev1;
        prev1 = v;
        ++seen;
        *o++ = y(static_cast<double>(v));
      }
    }
    if (bm) apply_bitmap(sec, packed.data(), data);
    return 0;
  }

  // Integer values; missing ones are flagged separately.
  std::vector<int64_t> ival(ndpts);
  std::vector<unsigned char> missing(ndpts, 0);
  size_t n = 0;
  const uint32_t refAllOnes = nbits ? static_cast<uint32_t>((uint64_t{1} << nbits) - 1) : 0;
  for (uint32_t g = 0; g < ngroups; ++g) {
    const unsigned w = widths[g];
    const uint32_t allOnes = w ? static_cast<uint32_t>((uint64_t{1} << w) - 1) : 0;
    for (uint32_t k = 0; k < lengths[g]; ++k, ++n) {
      if (w == 0) {
        // A constant group is missing when its reference is all ones.
        if (missingMode >= 1 && nbits && refs[g] == refAllOnes) missing[n] = 1;
        if (missingMode == 2 && nbits && refs[g] == refAllOnes - 1) missing[n] = 1;
        ival[n] = refs[g];
        continue;
      }
      const uint32_t x = bits.fast(w);
      if (missingMode >= 1 && x == allOnes) missing[n] = 1;
      if (missingMode == 2 && x == allOnes - 1) missing[n] = 1;
      ival[n] = int64_t{refs[g]} + x;
    }
  }

  if (order) {
    // Undo the differences over the values that are present, in order.
    size_t seen = 0;
    int64_t prev1 = 0, prev2 = 0;
    for (size_t i = 0; i < ndpts; ++i) {
      if (missing[i]) continue;
      int64_t v;
      if (seen < static_cast<size_t>(order)) {
        v = first[seen];
      } else if (order == 1) {
        v = ival[i] + minimum + prev1;
      } else {
        v = ival[i] + minimum + 2 * prev1 - prev2;
      }
      ival[i] = v;
      prev2 = prev1;
      prev1 = v;
      ++seen;
    }
  }

  for (size_t i = 0; i < ndpts; ++i) out[i] = missing[i] ? GB2_UNDEFINED : y(static_cast<double>(ival[i]));
  if (bm) apply_bitmap(sec, packed.data(), data);
  return 0;
}

int grib2_scanner::unpk_ieee(const sections& sec, std::vector<float>& data) {
  const unsigned char* s5 = sec[5];
  const unsigned char* s7 = sec[7];
  if (!has(s5, 12)) {
    std::fputs("unpk_grib: IEEE packing section too short\n", stderr);
    return 1;
  }
  const uint64_t ndpts = u4(s5 + 5);
  const int precision = s5[11];
  const unsigned width = precision == 1 ? 4 : (precision == 2 ? 8 : 0);
  if (!width) {
    std::fprintf(stderr, "unpk_grib: IEEE precision %d not supported\n", precision);
    return 1;
  }
  const unsigned char* bm = bitmap_for(sec);
  if (ndpts != present_points(bm, data.size()) || ndpts * width > sec_len(s7) - 5) {
    std::fputs("unpk_grib: IEEE data do not match the grid\n", stderr);
    return 1;
  }
  std::vector<float> packed;
  std::vector<float>& out = bm ? packed : data;
  out.resize(static_cast<size_t>(ndpts));
  const unsigned char* p = s7 + 5;
  if (width == 4) {
    for (size_t i = 0; i < out.size(); ++i, p += 4) out[i] = ieee32(p);
  } else {
    for (size_t i = 0; i < out.size(); ++i, p += 8) out[i] = static_cast<float>(ieee64(p));
  }
  if (bm) apply_bitmap(sec, packed.data(), data);
  return 0;
}

namespace {

// Ones of the octets: at[b][c] is the position, from the top, of one
// number c + 1 of octet b, and ones[b] their count.
struct octet_ones {
  unsigned char at[256][8] = {};
  unsigned char ones[256] = {};
  constexpr octet_ones() {
    for (unsigned b = 0; b < 256; ++b)
      for (unsigned bit = 0; bit < 8; ++bit)
        if (b & (0x80u >> bit)) at[b][ones[b]++] = static_cast<unsigned char>(bit);
  }
};
constexpr octet_ones kOctets;

// Ones of a word, without the popcnt instruction the baseline target lacks.
inline unsigned ones64(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return static_cast<unsigned>((x * 0x0101010101010101ull) >> 56);
}

// The bits of a CCSDS (adaptive entropy coded) stream, walked block by
// block without decoding the samples. Reads up to 8 bytes past the
// position: the message buffer's padding follows the stream.
class ccsds_walker {
public:
  ccsds_walker(const unsigned char* p, size_t bytes) : p_(p), bits_(uint64_t{bytes} * 8) {}
  uint64_t pos() const { return pos_; }
  bool inside() const { return pos_ <= bits_; }
  uint32_t take(unsigned width) {
    const uint32_t v = pos_ < bits_ && width ? static_cast<uint32_t>(window() >> (64 - width)) : 0;
    pos_ += width;
    return v;
  }
  void skip(uint64_t bits) { pos_ += bits; }
  // One fundamental sequence (zeros ended by a one): the number of zeros.
  bool read_fs(uint32_t* zeros) {
    uint32_t n = 0;
    for (;;) {
      if (pos_ >= bits_ || n > (1u << 30)) return false;
      const uint64_t w = window() & ~uint64_t{0xff};  // 56 whole bits
      if (w) {
        const unsigned z = static_cast<unsigned>(__builtin_clzll(w));
        pos_ += z + 1;
        *zeros = n + z;
        return pos_ <= bits_;
      }
      n += 56;
      pos_ += 56;
    }
  }
  // Skips `count` fundamental sequences, 56 bits at a time where they hold
  // fewer ends than are left to find.
  bool skip_fs(uint32_t count) {
    while (count) {
      if (pos_ >= bits_) return false;
      uint64_t w = window() & ~uint64_t{0xff};  // 56 whole bits
      const unsigned ones = ones64(w);
      if (ones < count) {
        count -= ones;
        pos_ += 56;
        continue;
      }
      // The count-th one from the top: whole octets first, then a table.
      unsigned at = 0;
      for (unsigned top; (top = kOctets.ones[w >> 56]) < count; w <<= 8, at += 8) count -= top;
      pos_ += at + kOctets.at[w >> 56][count - 1] + 1;
      count = 0;
    }
    return pos_ <= bits_;
  }

private:
  uint64_t window() const {
    uint64_t w;
    std::memcpy(&w, p_ + (pos_ >> 3), sizeof w);
    return __builtin_bswap64(w) << (pos_ & 7);
  }
  const unsigned char* p_;
  uint64_t bits_;
  uint64_t pos_ = 0;
};

}  // namespace

template <typename At>
static bool walk_ccsds(const unsigned char* in, size_t bytes, unsigned n, unsigned block, unsigned rsi, unsigned flags,
                       uint64_t samples, At at) {
  // Restricted codes, and intervals padded to an octet (which this libaec
  // does not decode either), are left to the decoding in one piece.
  if (flags & (AEC_RESTRICTED | AEC_PAD_RSI)) return false;
  const unsigned id_len = n > 16 ? 5 : n > 8 ? 4 : 3;
  const uint32_t uncompressed = (1u << id_len) - 1;
  const bool preprocessed = (flags & AEC_DATA_PREPROCESS) != 0;
  const uint64_t per = uint64_t{block} * rsi;
  const uint64_t intervals = (samples + per - 1) / per;
  ccsds_walker w(in, bytes);
  for (uint64_t r = 0; r < intervals; ++r) {
    at(r, w.pos());
    const uint64_t left = samples - r * per;
    const uint32_t blocks = left >= per ? rsi : static_cast<uint32_t>((left + block - 1) / block);
    for (uint32_t b = 0; b < blocks;) {
      const unsigned ref = preprocessed && b == 0 ? 1 : 0;
      const uint32_t id = w.take(id_len);
      if (id == 0) {
        const bool second_extension = w.take(1) != 0;
        if (ref) w.skip(n);
        if (second_extension) {
          if (!w.skip_fs(block / 2)) return false;  // one per pair of samples
          ++b;
        } else {
          // A run of zero blocks; 5 runs to the end of the 64-block segment.
          uint32_t fs;
          if (!w.read_fs(&fs)) return false;
          uint32_t zero = fs + 1;
          if (zero == 5)
            zero = std::min(rsi - b, 64 - b % 64);
          else if (zero > 5)
            --zero;
          if (zero > rsi - b) return false;
          b += zero;
        }
      } else if (id == uncompressed) {
        w.skip(uint64_t{block} * n);
        ++b;
      } else {
        if (ref) w.skip(n);
        const uint32_t m = block - ref;
        if (!w.skip_fs(m)) return false;
        w.skip(uint64_t{m} * (id - 1));  // the k low bits of each sample
        ++b;
      }
      if (!w.inside()) return false;
    }
  }
  return (w.pos() + 7) / 8 == bytes;
}

bool ccsds_intervals(const unsigned char* in, size_t bytes, unsigned n, unsigned block, unsigned rsi, unsigned flags,
                     uint64_t samples, std::vector<uint64_t>* starts) {
  starts->clear();
  return walk_ccsds(in, bytes, n, block, rsi, flags, samples,
                    [starts](uint64_t, uint64_t bit) { starts->push_back(bit); });
}

namespace {

// libaec decodes `count` samples of `bytes` octets each from `in` into
// `out`; false unless every sample was written. `*rc` is libaec's result.
bool aec_decode_samples(const unsigned char* in, size_t in_bytes, unsigned char* out, size_t count, unsigned bytes,
                        unsigned nbits, unsigned block, unsigned rsi, unsigned flags, int* rc) {
  aec_stream strm{};
  strm.next_in = in;
  strm.avail_in = in_bytes;
  strm.next_out = out;
  strm.avail_out = count * bytes;
  strm.bits_per_sample = nbits;
  strm.block_size = block;
  strm.rsi = rsi;
  strm.flags = flags;
  // libaec refuses the restricted coding of samples wider than 4 bits only
  // after it has taken its state, which it then keeps: refused here first.
  if (count != 0 && (flags & AEC_RESTRICTED) && nbits > 4) {
    *rc = AEC_CONF_ERROR;
    return false;
  }
  *rc = count == 0 ? AEC_OK : aec_buffer_decode(&strm);
  return *rc == AEC_OK && strm.total_out == count * bytes;
}

// Y = (R + X 2^E) 10^-D of `n` samples as libaec writes them.
void ccsds_values(const unsigned char* q, size_t n, unsigned bytes, bool msb, double ref, double bscale, double dscale,
                  float* dst) {
  auto put = [&](size_t i, uint32_t x) { dst[i] = static_cast<float>((ref + x * bscale) * dscale); };
  // The sample widths libaec writes, each in its own loop.
  switch (bytes) {
    case 1:
      for (size_t i = 0; i < n; ++i) put(i, q[i]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i, q += 2) put(i, msb ? uint32_t{q[0]} << 8 | q[1] : uint32_t{q[1]} << 8 | q[0]);
      break;
    case 3:
      for (size_t i = 0; i < n; ++i, q += 3)
        put(i, msb ? uint32_t{q[0]} << 16 | uint32_t{q[1]} << 8 | q[2] : uint32_t{q[2]} << 16 | uint32_t{q[1]} << 8 | q[0]);
      break;
    default:
      for (size_t i = 0; i < n; ++i, q += 4)
        put(i, msb ? uint32_t{q[0]} << 24 | uint32_t{q[1]} << 16 | uint32_t{q[2]} << 8 | q[3]
                   : uint32_t{q[3]} << 24 | uint32_t{q[2]} << 16 | uint32_t{q[1]} << 8 | q[0]);
      break;
  }
}

// Fields of at least this many points are decoded by a few threads.
constexpr uint64_t kThreadedPoints = uint64_t{1} << 18;

constexpr unsigned kMaxThreads = 4;
unsigned decode_threads() { return std::min(kMaxThreads, std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace

int grib2_scanner::unpk_ccsds(const sections& sec, std::vector<float>& data) {
  const unsigned char* s5 = sec[5];
  const unsigned char* s7 = sec[7];
  if (!has(s5, 25)) {
    std::fputs("unpk_grib: CCSDS packing section too short\n", stderr);
    return 1;
  }
  const uint64_t ndpts = u4(s5 + 5);
  const double ref = ieee32(s5 + 11);
  const int e = sm2(s5 + 15), d = sm2(s5 + 17);
  const unsigned nbits = s5[19];
  const unsigned flags = s5[21], block = s5[22], rsi = u2(s5 + 23);
  const unsigned char* bm = bitmap_for(sec);
  if (ndpts != present_points(bm, data.size()) || nbits > 32) {
    std::fputs("unpk_grib: CCSDS data do not match the grid\n", stderr);
    return 1;
  }
  const double bscale = std::ldexp(1.0, e), dscale = std::pow(10.0, -d);
  // Without a bit map the values go straight into place.
  std::vector<float> packed;
  if (bm) packed.resize(static_cast<size_t>(ndpts));
  float* dst = bm ? packed.data() : data.data();
  if (nbits == 0) {
    std::fill(dst, dst + ndpts, static_cast<float>(ref * dscale));
    if (bm) apply_bitmap(sec, packed.data(), data);
    return 0;
  }
  // The CCSDS block sizes and reference-sample intervals; libaec does not
  // refuse all others and then writes past its output.
  if ((block != 8 && block != 16 && block != 32 && block != 64) || rsi < 1 || rsi > 4096) {
    std::fputs("unpk_grib: CCSDS block size or reference sample interval out of range\n", stderr);
    return 1;
  }
  const unsigned bytes = nbits <= 8 ? 1 : nbits <= 16 ? 2 : (nbits <= 24 && (flags & AEC_DATA_3BYTE)) ? 3 : 4;
  const bool msb = (flags & AEC_DATA_MSB) != 0;
  // libaec writes every byte of its output (checked below): not cleared first.
  const size_t n = static_cast<size_t>(ndpts);
  const size_t out_size = n * bytes;
  std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[out_size ? out_size : 1]);
  if (!out) {
    std::fputs("read_grib2: memory allocation error.\n", stderr);
    return 2;
  }
  const unsigned char* in = s7 + 5;
  const size_t in_bytes = sec_len(s7) - 5;

  // A large field is shared out to a few threads, each decoding whole
  // reference sample intervals (each is coded apart from the others, so the
  // samples are those of one pass). The first part starts at once; the
  // others as the walk of the blocks finds where their intervals start,
  // from a copy of their bits moved to start on an octet (libaec starts on
  // one). The parts are kept only when the walk ends on the stream's last
  // octet.
  bool done = false;
  const uint64_t per = uint64_t{block} * rsi;
  const uint64_t intervals = (ndpts + per - 1) / per;
  const unsigned threads = ndpts >= kThreadedPoints ? decode_threads() : 1;
  if (threads > 1 && intervals > 1) {
    const unsigned parts = static_cast<unsigned>(std::min<uint64_t>(threads, intervals));
    auto first_interval = [&](unsigned part) { return intervals * part / parts; };
    char ok[kMaxThreads] = {};
    auto decode_part = [&](unsigned part, uint64_t from) {
      const size_t first = static_cast<size_t>(std::min<uint64_t>(first_interval(part) * per, n));
      const size_t last = static_cast<size_t>(std::min<uint64_t>(first_interval(part + 1) * per, n));
      const unsigned char* p = in + from / 8;
      const size_t len = in_bytes - static_cast<size_t>(from / 8);
      const unsigned shift = static_cast<unsigned>(from & 7);
      std::unique_ptr<unsigned char[]> moved;
      if (shift) {
        moved.reset(new (std::nothrow) unsigned char[len + 8]);
        if (!moved) return;
        // p[len] and the 8 octets after it are inside the message or its padding.
        size_t i = 0;
        for (; i + 8 <= len; i += 8) {
          uint64_t w;
          std::memcpy(&w, p + i, sizeof w);
          w = __builtin_bswap64(__builtin_bswap64(w) << shift | p[i + 8] >> (8 - shift));
          std::memcpy(moved.get() + i, &w, sizeof w);
        }
        for (; i < len; ++i) moved[i] = static_cast<unsigned char>(p[i] << shift | p[i + 1] >> (8 - shift));
        p = moved.get();
      }
      int rc;
      if (!aec_decode_samples(p, len, out.get() + first * bytes, last - first, bytes, nbits, block, rsi, flags, &rc))
        return;
      ccsds_values(out.get() + first * bytes, last - first, bytes, msb, ref, bscale, dscale, dst + first);
      ok[part] = 1;
    };
    std::vector<std::thread> workers;
    auto launch = [&](unsigned part, uint64_t from) {
      try {
        workers.emplace_back(decode_part, part, from);
      } catch (const std::exception&) {
        // No thread (or no memory for one) to be had: that part is missing
        // and the field is decoded whole below.
      }
    };
    launch(0, 0);
    unsigned next = 1;  // the next part to start
    uint64_t last_from = 0;
    const bool walked =
        walk_ccsds(in, in_bytes, nbits, block, rsi, flags, ndpts, [&](uint64_t r, uint64_t bit) {
          if (next >= parts || r != first_interval(next)) return;
          if (next + 1 < parts)
            launch(next, bit);
          else
            last_from = bit;
          ++next;
        });
    if (walked && next == parts) decode_part(parts - 1, last_from);
    for (std::thread& t : workers) t.join();
    done = walked && std::all_of(ok, ok + parts, [](char c) { return c != 0; });
  }
  if (!done) {
    int rc;
    if (!aec_decode_samples(in, in_bytes, out.get(), n, bytes, nbits, block, rsi, flags, &rc)) {
      std::fprintf(stderr, "unpk_grib: CCSDS decoding failed (%d)\n", rc);
      return 1;
    }
    ccsds_values(out.get(), n, bytes, msb, ref, bscale, dscale, dst);
  }
  if (bm) apply_bitmap(sec, packed.data(), data);
  return 0;
}

namespace {

// The PNG decoder is given no length: it reads as far as the image's chunks
// say. Every chunk (length, type, data and check) must lie within the data
// section, up to and with the image's end chunk.
bool png_chunks_fit(const unsigned char* d, uint64_t avail) {
  uint64_t at = 8;
  while (at + 12 <= avail) {
    const uint64_t length = u4(d + at);
    const bool last = std::memcmp(d + at + 4, "IEND", 4) == 0;
    at += 12 + length;
    if (at > avail) return false;
    if (last) return true;
  }
  return false;
}

}  // namespace

bool grib2_scanner::image_fits(const sections& sec, uint64_t ndpts) {
  const int drt = code_table_5_0(sec);
  const unsigned char* d = sec[7] + 5;
  const uint64_t avail = sec_len(sec[7]) - 5;
  uint64_t w = 0, h = 0;
  if (drt == 40 || drt == 40000) {
    // Raw code stream: SOC, then SIZ with the image and offset sizes and
    // the first component's subsampling.
    if (avail >= 4 + 41 && d[0] == 0xff && d[1] == 0x4f && d[2] == 0xff && d[3] == 0x51) {
      const unsigned char* z = d + 4;
      // Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz, tile sizes, Csiz, then
      // Ssiz, XRsiz, YRsiz of component 0.
      const uint64_t xs = u4(z + 4), ys = u4(z + 8), xo = u4(z + 12), yo = u4(z + 16);
      const unsigned xr = z[39], yr = z[40];
      if (xr && yr && xs > xo && ys > yo) {
        w = (xs + xr - 1) / xr - (xo + xr - 1) / xr;
        h = (ys + yr - 1) / yr - (yo + yr - 1) / yr;
      }
    }
  } else if (avail >= 24 && std::memcmp(d, "\x89PNG", 4) == 0) {
    if (!png_chunks_fit(d, avail)) {
      std::fputs("unpk_grib: PNG image runs past the end of its data section\n", stderr);
      return false;
    }
    w = u4(d + 16);
    h = u4(d + 20);
  }
  if (w * h != ndpts || w == 0 || w > 0xffffffffu || h > 0xffffffffu) {
    std::fprintf(stderr, "unpk_grib: image of packing type %d does not match the field\n", drt);
    return false;
  }
  return true;
}

namespace {

// OpenJPEG reads the code stream from memory.
struct code_stream {
  const unsigned char* data;
  OPJ_SIZE_T size, pos;
};

OPJ_SIZE_T stream_read(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* c = static_cast<code_stream*>(user);
  if (c->pos >= c->size) return static_cast<OPJ_SIZE_T>(-1);
  const OPJ_SIZE_T take = std::min(n, c->size - c->pos);
  std::memcpy(buffer, c->data + c->pos, take);
  c->pos += take;
  return take;
}

OPJ_OFF_T stream_skip(OPJ_OFF_T n, void* user) {
  auto* c = static_cast<code_stream*>(user);
  if (n < 0) {
    const OPJ_SIZE_T back = std::min(static_cast<OPJ_SIZE_T>(-n), c->pos);
    c->pos -= back;
    return -static_cast<OPJ_OFF_T>(back);
  }
  const OPJ_SIZE_T ahead = std::min(static_cast<OPJ_SIZE_T>(n), c->size - c->pos);
  c->pos += ahead;
  return static_cast<OPJ_OFF_T>(ahead);
}

OPJ_BOOL stream_seek(OPJ_OFF_T to, void* user) {
  auto* c = static_cast<code_stream*>(user);
  if (to < 0 || static_cast<OPJ_SIZE_T>(to) > c->size) return OPJ_FALSE;
  c->pos = static_cast<OPJ_SIZE_T>(to);
  return OPJ_TRUE;
}

// OpenJPEG's messages are not ours to print; a failure is said once below.
void opj_quiet(const char*, void*) {}

// x to the power y by repeated squaring, in double, as g2c scales its
// JPEG 2000 fields (so that the scales, rounded to float, are the same).
double int_power(double x, long y) {
  if (y < 0) {
    y = -y;
    x = 1.0 / x;
  }
  double value = 1.0;
  while (y) {
    if (y & 1) value *= x;
    x *= x;
    y >>= 1;
  }
  return value;
}

}  // namespace

// JPEG 2000 code streams (templates 5.40, 5.40000) are decoded by OpenJPEG
// straight from the message, and the image's integers scaled into place as
// g2c scales them, in float: Y = (X 2^E + R) 10^-D. g2c would first copy
// the image into two arrays of its own on every field.
int grib2_scanner::unpk_jpeg2000(const sections& sec, std::vector<float>& data) {
  const unsigned char* s5 = sec[5];
  const uint64_t ndpts = u4(s5 + 5);
  const unsigned char* bm = bitmap_for(sec);
  if (ndpts != present_points(bm, data.size())) {
    std::fputs("unpk_grib: packed values do not match the grid\n", stderr);
    return 1;
  }
  // A bit map that marks every point missing leaves no image to decode.
  if (ndpts == 0) {
    apply_bitmap(sec, nullptr, data);
    return 0;
  }
  if (!image_fits(sec, ndpts)) return 1;
  const float ref = ieee32(s5 + 11);
  const float bscale = static_cast<float>(int_power(2.0, sm2(s5 + 15)));
  const float dscale = static_cast<float>(int_power(10.0, -sm2(s5 + 17)));

  code_stream cs{sec[7] + 5, sec_len(sec[7]) - 5, 0};
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  opj_image_t* image = nullptr;
  bool ok = codec && stream;
  if (ok) {
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    opj_set_error_handler(codec, opj_quiet, nullptr);
    opj_set_warning_handler(codec, opj_quiet, nullptr);
    opj_set_info_handler(codec, opj_quiet, nullptr);
    opj_stream_set_user_data(stream, &cs, nullptr);
    opj_stream_set_user_data_length(stream, cs.size);
    opj_stream_set_read_function(stream, stream_read);
    opj_stream_set_skip_function(stream, stream_skip);
    opj_stream_set_seek_function(stream, stream_seek);
    // Large fields share their code blocks out to a few threads (the
    // decoded image is the same); a failure to start them leaves one.
    ok = opj_setup_decoder(codec, &params);
    if (ok && ndpts >= (uint64_t{1} << 18) && opj_has_thread_support())
      opj_codec_set_threads(codec, static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency()))));
    ok = ok && opj_read_header(stream, codec, &image) && image &&
         opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
  }
  ok = ok && image->numcomps >= 1 && image->comps[0].data &&
       static_cast<uint64_t>(image->comps[0].w) * image->comps[0].h == ndpts;
  int rc = 0;
  if (!ok) {
    std::fputs("unpk_grib: JPEG 2000 code stream cannot be decoded\n", stderr);
    rc = 1;
  } else {
    std::vector<float> packed;
    if (bm) packed.resize(static_cast<size_t>(ndpts));
    float* dst = bm ? packed.data() : data.data();
    const OPJ_INT32* x = image->comps[0].data;
    for (size_t i = 0; i < ndpts; ++i) dst[i] = ((static_cast<float>(x[i]) * bscale) + ref) * dscale;
    if (bm) apply_bitmap(sec, packed.data(), data);
  }
  if (image) opj_image_destroy(image);
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  return rc;
}

int grib2_scanner::unpk_g2c(const sections& sec, std::vector<float>& data) {
  if (!has(sec[5], 21)) {
    std::fputs("unpk_grib: packing section too short\n", stderr);
    return 1;
  }
  const uint64_t ndpts = u4(sec[5] + 5);
  const unsigned char* bm = bitmap_for(sec);
  if (ndpts != present_points(bm, data.size())) {
    std::fputs("unpk_grib: packed values do not match the grid\n", stderr);
    return 1;
  }
  // g2c copies a decoded JPEG 2000 or PNG image into an array of the
  // field's size without comparing the image's size: check it first.
  const int drt = code_table_5_0(sec);
  const bool image = drt == 40 || drt == 40000 || drt == 41 || drt == 40010;
  // A bit map that marks every point missing leaves no image to decode.
  if (image && ndpts == 0) {
    apply_bitmap(sec, nullptr, data);
    return 0;
  }
  if (image && sec[5][19] != 0 && !image_fits(sec, ndpts)) return 1;
  // g2c is given a message of our own around the field's packing and data
  // sections: one row of the packed values, a plain product definition and
  // no bit map. It then never parses the file's grid and product sections
  // (it leaks or fails on templates it does not know), and the bit map is
  // applied here.
  const size_t len1 = sec_len(sec[1]), len5 = sec_len(sec[5]), len7 = sec_len(sec[7]);
  const size_t total = 16 + len1 + 72 + 34 + len5 + 6 + len7 + 4;
  std::vector<unsigned char> m(total + kPadding, 0);
  auto put4 = [](unsigned char* p, uint64_t v) {
    for (int k = 3; k >= 0; --k, v >>= 8) p[k] = static_cast<unsigned char>(v & 0xff);
  };
  unsigned char* p = m.data();
  std::memcpy(p, "GRIB", 4);
  p[6] = sec[0][6];  // discipline
  p[7] = 2;
  put4(p + 8, total >> 32);
  put4(p + 12, total & 0xffffffffu);
  p += 16;
  std::memcpy(p, sec[1], len1);
  p += len1;
  put4(p, 72);  // section 3, template 3.0: ndpts x 1 points
  p[4] = 3;
  put4(p + 6, ndpts);
  p[14] = 6;  // spherical earth of radius 6371229 m
  put4(p + 30, ndpts);
  put4(p + 34, 1);
  put4(p + 42, 0xffffffffu);
  p += 72;
  put4(p, 34);  // section 4, template 4.0, all zero
  p[4] = 4;
  p[22] = 1;
  p[28] = 255;
  p += 34;
  std::memcpy(p, sec[5], len5);
  p += len5;
  put4(p, 6);
  p[4] = 6;
  p[5] = 255;
  p += 6;
  std::memcpy(p, sec[7], len7);
  p += len7;
  std::memcpy(p, "7777", 4);

  gribfield* gfld = nullptr;
  const g2int rc = g2_getfld(m.data(), 1, 1, 1, &gfld);
  if (rc != 0) {
    // g2c has already freed the field on some error paths: never free it here.
    std::fprintf(stderr, "Fatal decode err=%ld\n", static_cast<long>(rc));
    return 1;
  }
  int result = 0;
  if (!gfld || !gfld->fld || gfld->ngrdpts != static_cast<g2int>(ndpts)) {
    std::fputs("unpk_grib: decoded field does not match the grid\n", stderr);
    result = 1;
  } else {
    apply_bitmap(sec, gfld->fld, data);
  }
  if (gfld) g2_free(gfld);
  return result;
}
