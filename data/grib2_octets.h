#pragma once
// Octets of GRIB2 messages as the scanner, the unpackers and the parameter
// table read them: big-endian unsigned and sign-and-magnitude integers, IEEE
// floats, section lengths. For data/grib2_*.cpp only.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace grib2_octets {

// Zero bytes kept after every message: g2c reads template fields by its own
// template maps, which may reach past a short section; the padding keeps
// those reads inside our buffer.
inline constexpr size_t kPadding = 4096;
// Largest message we read (GRIB2 lengths are 64-bit).
inline constexpr uint64_t kMaxMessage = uint64_t{1} << 31;
// Largest grid (engineering cap on values of one record).
inline constexpr uint64_t kMaxPoints = uint64_t{1} << 31;

inline unsigned u2(const unsigned char* p) {
  return (unsigned{p[0]} << 8) | p[1];
}
inline unsigned u4(const unsigned char* p) {
  return (unsigned{p[0]} << 24) | (unsigned{p[1]} << 16) | (unsigned{p[2]} << 8) | p[3];
}
inline uint64_t u8(const unsigned char* p) {
  return (uint64_t{u4(p)} << 32) | u4(p + 4);
}
// Sign and magnitude, as GRIB2 writes signed numbers.
inline int sm2(const unsigned char* p) {
  const int v = static_cast<int>(u2(p) & 0x7fff);
  return (p[0] & 0x80) ? -v : v;
}
inline long sm4(const unsigned char* p) {
  const long v = static_cast<long>(u4(p) & 0x7fffffffu);
  return (p[0] & 0x80) ? -v : v;
}
inline int sm1(const unsigned char* p) {
  return (p[0] & 0x80) ? -(p[0] & 0x7f) : p[0];
}
inline float ieee32(const unsigned char* p) {
  const uint32_t bits = u4(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
inline double ieee64(const unsigned char* p) {
  const uint64_t bits = u8(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

inline unsigned sec_len(const unsigned char* s) {
  return s ? u4(s) : 0;
}

inline bool has(const unsigned char* s, unsigned last_octet) {
  return s && sec_len(s) >= last_octet;
}

}  // namespace grib2_octets
