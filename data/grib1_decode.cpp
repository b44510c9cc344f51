/*
 * Finds GRIB edition 1 messages in a file and decodes their sections through raw byte pointers. A
 * message is located with seek_grib and loaded whole with read_grib; pointers to its sections then
 * go to the size, unpacking and naming routines. Both ibm2flt and int_power supply the reference
 * and scale that BDS_unpack takes already computed. Apart from the file position and one
 * per-thread name buffer, nothing is kept between calls. Section pointers are not checked against
 * the message's end here, so callers must do that first.
 */
#include "data/grib1_decode.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Big-endian, unsigned; callers handle sign bits themselves.
unsigned u3(const unsigned char* p) { return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2]; }
unsigned u2(const unsigned char* p) { return (unsigned{p[0]} << 8) | p[1]; }

struct param {
  int code;
  const char* abbrev;
  const char* comment;
};

// NCEP parameter table 2 (also the WMO part of table versions 1 to 3).
const param kNcepTable2[] = {
    {1, "PRES", "Pressure [Pa]"},
    {2, "PRMSL", "Pressure reduced to MSL [Pa]"},
    {3, "PTEND", "Pressure tendency [Pa/s]"},
    {6, "GP", "Geopotential [m^2/s^2]"},
    {7, "HGT", "Geopotential height [gpm]"},
    {8, "DIST", "Geometric height [m]"},
    {11, "TMP", "Temperature [K]"},
    {12, "VTMP", "Virtual temperature [K]"},
    {13, "POT", "Potential temperature [K]"},
    {15, "TMAX", "Maximum temperature [K]"},
    {16, "TMIN", "Minimum temperature [K]"},
    {17, "DPT", "Dew point temperature [K]"},
    {18, "DEPR", "Dew point depression [K]"},
    {20, "VIS", "Visibility [m]"},
    {31, "WDIR", "Wind direction [deg]"},
    {32, "WIND", "Wind speed [m/s]"},
    {33, "UGRD", "u wind [m/s]"},
    {34, "VGRD", "v wind [m/s]"},
    {39, "VVEL", "Pressure vertical velocity [Pa/s]"},
    {40, "DZDT", "Geometric vertical velocity [m/s]"},
    {41, "ABSV", "Absolute vorticity [/s]"},
    {43, "RELV", "Relative vorticity [/s]"},
    {51, "SPFH", "Specific humidity [kg/kg]"},
    {52, "RH", "Relative humidity [%]"},
    {53, "MIXR", "Humidity mixing ratio [kg/kg]"},
    {54, "PWAT", "Precipitable water [kg/m^2]"},
    {59, "PRATE", "Precipitation rate [kg/m^2/s]"},
    {61, "APCP", "Total precipitation [kg/m^2]"},
    {62, "NCPCP", "Large scale precipitation [kg/m^2]"},
    {63, "ACPCP", "Convective precipitation [kg/m^2]"},
    {65, "WEASD", "Accumulated snow [kg/m^2]"},
    {66, "SNOD", "Snow depth [m]"},
    {71, "TCDC", "Total cloud cover [%]"},
    {81, "LAND", "Land cover [fraction]"},
    {84, "ALBDO", "Albedo [%]"},
    {156, "CIN", "Convective inhibition [J/kg]"},
    {157, "CAPE", "Convective available potential energy [J/kg]"},
};

// ECMWF local table 128.
const param kEcmwfTable128[] = {
    {31, "CI", "Sea-ice cover [(0 - 1)]"},
    {34, "SSTK", "Sea surface temperature [K]"},
    {59, "CAPE", "Convective available potential energy [J kg**-1]"},
    {129, "Z", "Geopotential [m**2 s**-2]"},
    {130, "T", "Temperature [K]"},
    {131, "U", "U velocity [m s**-1]"},
    {132, "V", "V velocity [m s**-1]"},
    {133, "Q", "Specific humidity [kg kg**-1]"},
    {134, "SP", "Surface pressure [Pa]"},
    {135, "W", "Vertical velocity [Pa s**-1]"},
    {138, "VO", "Vorticity (relative) [s**-1]"},
    {141, "SD", "Snow depth [m of water equivalent]"},
    {144, "SF", "Snowfall [m of water equivalent]"},
    {151, "MSL", "Mean sea level pressure [Pa]"},
    {155, "D", "Divergence [s**-1]"},
    {156, "GH", "Geopotential Height [gpm]"},
    {157, "R", "Relative humidity [%]"},
    {164, "TCC", "Total cloud cover [(0 - 1)]"},
    {165, "10U", "10 metre U wind component [m s**-1]"},
    {166, "10V", "10 metre V wind component [m s**-1]"},
    {167, "2T", "2 metre temperature [K]"},
    {168, "2D", "2 metre dewpoint temperature [K]"},
    {172, "LSM", "Land-sea mask [(0 - 1)]"},
    {228, "TP", "Total precipitation [m]"},
    {235, "SKT", "Skin temperature [K]"},
};

// Centre 7 uses the NCEP table whatever its table number, and table numbers up to 3 use it for
// every centre, 98 included. Null means the caller must supply a fallback.
const param* find_param(const unsigned char* pds) {
  const int table = pds[3], centre = pds[4], code = pds[8];
  if (centre == 7 || table <= 3) {
    for (const auto& p : kNcepTable2)
      if (p.code == code) return &p;
  } else if (centre == 98 && table == 128) {
    for (const auto& p : kEcmwfTable128)
      if (p.code == code) return &p;
  }
  return nullptr;
}

}  // namespace

// On failure *pos and *len keep their old values, which read_grib1 relies on to tell trailing
// padding from an abandoned search. On success only the bytes of the current window are in
// `buffer`, so the whole message still has to be read.
unsigned char* seek_grib(FILE* file, long* pos, long* len, unsigned char* buffer, unsigned buflen) {
  // A header test needs 8 bytes: four letters, three of length, one of edition. A smaller buffer
  // could never match, and with 7 bytes the window would not advance.
  if (!file || buflen < 8 || *pos < 0) return nullptr;
  // Up to this many windows are searched, so a header or padding between
  // messages does not end the scan early.
  constexpr int kTries = 100;
  long window = *pos;
  for (int t = 0; t < kTries; ++t) {
    if (std::fseek(file, window, SEEK_SET) != 0) return nullptr;
    const size_t got = std::fread(buffer, 1, buflen, file);
    for (size_t i = 0; i + 8 <= got; ++i) {
      if (buffer[i] == 'G' && buffer[i + 1] == 'R' && buffer[i + 2] == 'I' && buffer[i + 3] == 'B' &&
          buffer[i + 7] == 1) {
        *pos = window + static_cast<long>(i);
        *len = static_cast<long>(u3(buffer + i + 4));
        return buffer + i;
      }
    }
    if (got < buflen) return nullptr;  // end of file
    // Windows overlap by 7 bytes, so a header split across two is still seen whole. With 1024
    // bytes the last start tested is 1016 and the next window begins at 1017.
    window += static_cast<long>(buflen) - 7;
  }
  return nullptr;
}

// `buffer` must have room for `len` bytes. After a short read it may hold part of the message.
int read_grib(FILE* file, long pos, long len, unsigned char* buffer) {
  if (!file || len <= 0 || std::fseek(file, pos, SEEK_SET) != 0) return 0;
  return std::fread(buffer, 1, static_cast<size_t>(len), file) == static_cast<size_t>(len) ? 1 : 0;
}

void GDS_grid(const unsigned char* gds, const unsigned char* bds, int* nx, int* ny, long* npts) {
  const int type = gds[5];
  const unsigned ni = u2(gds + 6), nj = u2(gds + 8);
  *nx = static_cast<int>(ni);
  *ny = static_cast<int>(nj);
  // 0xffff in either count marks rows or columns of varying length, so the product of the counts
  // means nothing and the packed values are counted instead. That gives 0 for a constant field or
  // a null `bds`.
  if (type == 50 || ni == 0xffff || nj == 0xffff) {
    // Quasi-regular rows or spectral coefficients: no regular rows.
    *nx = -1;
    if (nj == 0xffff) *ny = -1;
    *npts = bds ? BDS_NValues(bds) : 0;
    return;
  }
  *npts = static_cast<long>(ni) * static_cast<long>(nj);
}

long BDS_NValues(const unsigned char* bds) {
  const long length = static_cast<long>(u3(bds));
  const int nbits = bds[10];
  // A constant field stores no packed values; returning here also avoids dividing by zero below.
  if (nbits == 0) return 0;
  // Packed data begin after octet 11 (octet 14 with extended flags).
  const long start = (bds[3] & 0x10) ? 14 : 11;
  // The low four flag bits count unused bits at the end. A 22-octet section with 4 unused bits and
  // 12-bit values holds (11 * 8 - 4) / 12 = 7 values.
  const long bits = (length - start) * 8 - (bds[3] & 0x0f);
  return bits > 0 ? bits / nbits : 0;
}

long missing_points(const unsigned char* bitmap, long n) {
  long missing = 0;
  // The first point is the top bit of the first byte: point 10 is mask 0x20 of byte 1. The map
  // must cover `n` points.
  for (long i = 0; i < n; ++i)
    if (!(bitmap[i >> 3] & (0x80 >> (i & 7)))) ++missing;
  return missing;
}

int BDS_unpack(float* flt, const unsigned char* bds, const unsigned char* bitmap, int nbits, long npts, double ref,
               double scale) {
  // 0x80 spherical harmonics, 0x40 complex or second-order packing.
  if (bds[3] & 0xc0) return 1;
  if (nbits < 0 || nbits > 32 || npts < 0) return 1;
  // Missing points take no bits in the packed data, so only present ones count towards the size
  // needed: 100 points with 20 missing need 960 bits at 12 bits each, not 1200.
  const long present = bitmap ? npts - missing_points(bitmap, npts) : npts;
  const long length = static_cast<long>(u3(bds));
  const long start = (bds[3] & 0x10) ? 14 : 11;
  // A section shorter than its own header gives 0 rather than wrapping to a huge unsigned size.
  const uint64_t available = length >= start ? static_cast<uint64_t>(length - start) * 8 : 0;
  if (static_cast<uint64_t>(present) * static_cast<uint64_t>(nbits) > available) return 1;
  const float fref = static_cast<float>(ref), fscale = static_cast<float>(scale);
  const unsigned char* q = bds + start;
  // Bits are taken from the top of `acc`, refilled a byte at a time; the
  // check above keeps every refill inside the section.
  uint64_t acc = 0;
  int have = 0;
  const uint64_t mask = nbits ? (uint64_t{1} << nbits) - 1 : 0;
  for (long i = 0; i < npts; ++i) {
    if (bitmap && !(bitmap[i >> 3] & (0x80 >> (i & 7)))) {
      flt[i] = GB1_UNDEFINED;
      continue;
    }
    // Zero width means a constant field: each present point is the reference value.
    if (nbits == 0) {
      flt[i] = fref;
      continue;
    }
    // At most 31 bits are left over before a refill, so `acc` never needs more than 39 valid bits.
    while (have < nbits) {
      acc = (acc << 8) | *q++;
      have += 8;
    }
    have -= nbits;
    // Bits already used stay above `have` and must be masked off. For 12-bit values in bytes AB CD
    // EF, the first pass yields ABC and leaves 4 bits; one more byte then yields DEF.
    const uint64_t x = (acc >> have) & mask;
    flt[i] = fref + static_cast<float>(x) * fscale;
  }
  return 0;
}

// The exponent is a power of 16 biased by 64. Bytes 42 64 00 00 give mant 6553600 and power 2, so
// 6553600 * 2^-16 = 100.
double ibm2flt(const unsigned char* p) {
  const int positive = (p[0] & 0x80) == 0;
  const long mant = (long{p[1]} << 16) | (long{p[2]} << 8) | p[3];
  const int power = static_cast<int>(p[0] & 0x7f) - 64;
  // value = mant / 2^24 * 16^power
  const double value = std::ldexp(static_cast<double>(mant), 4 * power - 24);
  return positive ? value : -value;
}

// Repeated squaring, one step per bit of the exponent; a negative power is inverted once at the
// end, so 10 to the -2 is 1 / 100.
double int_power(double b, int n) {
  double result = 1;
  const bool inverse = n < 0;
  unsigned long e = inverse ? static_cast<unsigned long>(-static_cast<long>(n)) : static_cast<unsigned long>(n);
  while (e) {
    if (e & 1) result *= b;
    b *= b;
    e >>= 1;
  }
  return inverse ? 1.0 / result : result;
}

const char* k5toa(const unsigned char* pds) {
  if (const param* p = find_param(pds)) return p->abbrev;
  // One token naming the parameter number; per thread so callers may keep it
  // until the next call. A number of a table other than the standard ones and
  // ECMWF's table 128 names its table too: the same number in two tables is
  // two parameters, which one name would merge into one element.
  static thread_local char fallback[16];
  // Number 200 without a table entry becomes "var200" under table 2 and "var200_129" under table
  // 129.
  const int table = pds[3], centre = pds[4];
  if (table <= 3 || (centre == 98 && table == 128))
    std::snprintf(fallback, sizeof fallback, "var%d", pds[8]);
  else
    std::snprintf(fallback, sizeof fallback, "var%d_%d", pds[8], table);
  return fallback;
}

// Uses the same lookup as k5toa, so name and description come from the same entry.
const char* k5_comments(const unsigned char* pds) {
  if (const param* p = find_param(pds)) return p->comment;
  return "undefined";
}
