#include "data/grib2_scanner.h"

#include <cmath>
#include <cstring>
#include <new>

#include "data/grib2_octets.h"

using namespace grib2_octets;

namespace {

// Product templates lay out the time unit, the forecast time and the fixed
// surfaces as 4.0 does (octets 18 to 34), but some put octets of their own
// before them, after the parameter: the constituent type of the chemical
// templates 4.40 to 4.43 (2), for the aerosol templates 4.45 to 4.47 also
// the size interval (13), and for 4.48 and 4.49 the wavelength interval
// too (24). The re-forecasts 4.60 and 4.61 add theirs after the surfaces.
// The number of those octets; -1 for a template laid out otherwise.
int pdt_shift(const unsigned char* s4sec) {
  if (!has(s4sec, 9)) return -1;
  const unsigned pdt = u2(s4sec + 7);
  int shift;
  if (pdt <= 15 || pdt == 60 || pdt == 61)
    shift = 0;
  else if (pdt >= 40 && pdt <= 43)
    shift = 2;
  else if (pdt >= 45 && pdt <= 47)
    shift = 13;
  else if (pdt == 48 || pdt == 49)
    shift = 24;
  else
    return -1;
  return has(s4sec, 34 + static_cast<unsigned>(shift)) ? shift : -1;
}

bool common_pdt(const unsigned char* s4sec) {
  return pdt_shift(s4sec) >= 0;
}

}  // namespace

unsigned grib2_scanner::uint4(const unsigned char* p) { return u4(p); }

const unsigned char* grib2_scanner::rd_grib2_msg(FILE* file, long* offset, long* len, int* nfields) {
  error_ = false;
  next_ = nullptr;
  bitmap_ = nullptr;
  if (!file || *offset < 0) return nullptr;
  if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
  const long size = std::ftell(file);
  long pos = *offset;
  const long stop = search_limit_ > 0 && search_limit_ < size - pos ? pos + search_limit_ : size;
  unsigned char chunk[4096 + 16];
  while (pos + 16 <= size && pos < stop) {
    // Find "GRIB" at or after pos.
    if (std::fseek(file, pos, SEEK_SET) != 0) return nullptr;
    const size_t got = std::fread(chunk, 1, sizeof chunk, file);
    if (got < 16) return nullptr;
    size_t i = 0;
    bool found = false;
    for (; i + 16 <= got; ++i) {
      if (chunk[i] == 'G' && chunk[i + 1] == 'R' && chunk[i + 2] == 'I' && chunk[i + 3] == 'B') {
        found = true;
        break;
      }
    }
    if (!found) {
      pos += static_cast<long>(i);  // the last 15 bytes are searched again
      continue;
    }
    pos += static_cast<long>(i);
    const unsigned char* h = chunk + i;
    const int edition = h[7];
    if (edition == 1) {
      const long l1 = (long{h[4]} << 16) | (long{h[5]} << 8) | h[6];
      pos += l1 >= 8 ? l1 : 4;
      continue;
    }
    if (edition != 2) {
      pos += 4;
      continue;
    }
    read_recognised(status_);
    const uint64_t l2 = u8(h + 8);
    if (l2 < 16 + 21 + 4 || l2 > kMaxMessage || l2 > static_cast<uint64_t>(size - pos)) {
      if (l2 > static_cast<uint64_t>(size - pos) && l2 <= kMaxMessage)
        read_reason(status_, "the message at byte %ld announces %llu bytes, but the file ends at byte %ld",
                    pos, static_cast<unsigned long long>(l2), size);
      else
        read_reason(status_, "the message at byte %ld has a bad length (%llu bytes)", pos,
                    static_cast<unsigned long long>(l2));
      read_failure(status_, "rd_grib2_msg: message at offset %ld is cut short or has a bad length.\n", pos);
      error_ = true;
      return nullptr;
    }
    try {
      if (capacity_ < l2 + kPadding) {
        msg_.reset();
        capacity_ = 0;
        msg_.reset(new unsigned char[l2 + kPadding]);
        capacity_ = l2 + kPadding;
      }
      std::memset(msg_.get() + l2, 0, kPadding);
    } catch (const std::bad_alloc&) {
      read_failure(status_, "read_grib2: memory allocation error.\n");
      error_ = true;
      return nullptr;
    }
    if (std::fseek(file, pos, SEEK_SET) != 0 || std::fread(msg_.get(), 1, l2, file) != l2) {
      read_reason(status_, "the message at byte %ld cannot be read to its end", pos);
      read_failure(status_, "rd_grib2_msg: message at offset %ld is cut short or has a bad length.\n", pos);
      error_ = true;
      return nullptr;
    }
    len_ = static_cast<long>(l2);
    // Validate the section chain and count the fields.
    const unsigned char* m = msg_.get();
    long p = 16;
    int fields = 0;
    bool sound = false;
    int last = 0;
    while (p + 4 <= len_) {
      if (p + 4 == len_ && std::memcmp(m + p, "7777", 4) == 0) {
        sound = true;
        break;
      }
      if (p + 5 > len_ - 4) break;
      const unsigned l = u4(m + p);
      const int num = m[p + 4];
      if (l < 5 || num < 1 || num > 7 || static_cast<long>(l) > len_ - 4 - p) break;
      if ((num == 1) != (last == 0)) break;  // section 1 first and once
      if (num == 7) ++fields;
      last = num;
      p += static_cast<long>(l);
    }
    if (!sound || fields == 0) {
      read_reason(status_, "the message at byte %ld has a bad section chain or no end section \"7777\"", pos);
      read_failure(status_,
                   "rd_grib2_msg: message at offset %ld has a bad section chain or no end section.\n", pos);
      error_ = true;
      return nullptr;
    }
    *offset = pos;
    *len = len_;
    *nfields = fields;
    next_ = m + 16;
    return m;
  }
  // After a message, a file whose last bytes begin another one, too few to
  // say its length, was cut as surely as one cut further in.
  if (*offset > 0 && pos < size && pos + 16 > size && cut_in_header(file, pos, size)) error_ = true;
  return nullptr;
}

bool grib2_scanner::cut_in_header(FILE* file, long pos, long size) {
  unsigned char tail[16];
  const size_t n = static_cast<size_t>(size - pos);
  if (std::fseek(file, pos, SEEK_SET) != 0 || std::fread(tail, 1, n, file) != n) return false;
  for (size_t j = 0; j + 4 <= n; ++j) {
    if (std::memcmp(tail + j, "GRIB", 4) != 0) continue;
    if (j + 7 < n && tail[j + 7] != 2) continue;  // another edition's
    const long at = pos + static_cast<long>(j);
    read_reason(status_, "the message at byte %ld is cut short: the file ends at byte %ld", at, size);
    read_failure(status_, "rd_grib2_msg: message at offset %ld is cut short or has a bad length.\n", at);
    return true;
  }
  return false;
}

int grib2_scanner::walk(sections& sec) {
  if (!next_ || !msg_) return 1;
  const unsigned char* m = msg_.get();
  const unsigned char* end = m + len_ - 4;
  const unsigned char* p = next_;
  sec[0] = m;
  sec[8] = end;
  while (p + 5 <= end) {
    const unsigned l = u4(p);
    const int num = p[4];
    if (l < 5 || num < 1 || num > 7 || l > static_cast<size_t>(end - p)) return 1;
    // Octets each section must hold for the fixed part we read.
    static const unsigned kMin[8] = {0, 21, 5, 14, 9, 11, 6, 5};
    if (l < kMin[num]) return 1;
    sec[num] = p;
    if (num == 6 && p[5] == 0) bitmap_ = p;
    p += l;
    if (num == 7) {
      next_ = p;
      if (!sec[1] || !sec[3] || !sec[4] || !sec[5] || !sec[6]) return 1;
      return 0;
    }
  }
  next_ = nullptr;
  return 1;
}

int grib2_scanner::parse_1st_msg(sections& sec) {
  for (auto& s : sec) s = nullptr;
  if (!msg_) return 1;
  next_ = msg_.get() + 16;
  bitmap_ = nullptr;
  return walk(sec);
}

int grib2_scanner::parse_next_msg(sections& sec) { return walk(sec); }

void grib2_scanner::get_nxny(const sections& sec, int* nx, int* ny, unsigned* npnts, int* res, int* scan) {
  *nx = *ny = -1;
  *npnts = 0;
  *res = 0;
  *scan = 0;
  const unsigned char* s3 = sec[3];
  if (!s3) return;
  *npnts = u4(s3 + 6);
  const int gdt = static_cast<int>(u2(s3 + 12));
  unsigned ni = 0xffffffffu, nj = 0xffffffffu;
  if (gdt == 0 || gdt == 1 || gdt == 2 || gdt == 3 || gdt == 40 || gdt == 41 || gdt == 42 || gdt == 43) {
    if (has(s3, 72)) {
      ni = u4(s3 + 30);
      nj = u4(s3 + 34);
      *res = s3[54];
      *scan = s3[71];
    }
  } else if (gdt == 10) {  // Mercator
    if (has(s3, 60)) {
      ni = u4(s3 + 30);
      nj = u4(s3 + 34);
      *res = s3[46];
      *scan = s3[59];
    }
  } else if (gdt == 20 || gdt == 30 || gdt == 31) {  // polar stereographic, Lambert, Albers
    if (has(s3, 65)) {
      ni = u4(s3 + 30);
      nj = u4(s3 + 34);
      *res = s3[46];
      *scan = s3[64];
    }
  }
  if (ni == 0xffffffffu || nj == 0xffffffffu || ni == 0 || nj == 0 || ni > 0x7fffffffu || nj > 0x7fffffffu)
    return;
  *nx = static_cast<int>(ni);
  *ny = static_cast<int>(nj);
}

int grib2_scanner::code_table_5_0(const sections& sec) { return sec[5] ? static_cast<int>(u2(sec[5] + 9)) : -1; }
int grib2_scanner::code_table_3_1(const sections& sec) { return sec[3] ? static_cast<int>(u2(sec[3] + 12)) : -1; }

int grib2_scanner::code_table_4_4(const sections& sec) {
  const int shift = pdt_shift(sec[4]);
  return shift >= 0 ? sec[4][17 + shift] : 1;
}

long long grib2_scanner::forecast_time_in_units(const sections& sec) {
  const int shift = pdt_shift(sec[4]);
  if (shift < 0) return 0;
  return static_cast<long long>(u4(sec[4] + 18 + shift));
}

bool grib2_scanner::statistical_period(const sections& sec, long long* length, int* unit) {
  const unsigned char* s4 = sec[4];
  if (!common_pdt(s4)) return false;
  // Octet (from 0) of the first time range's unit in each template; its
  // length follows in 4 octets.
  unsigned at;
  switch (u2(s4 + 7)) {
    case 8: at = 48; break;
    case 9: at = 61; break;
    case 10: at = 49; break;
    case 11: at = 51; break;
    case 12: at = 50; break;
    case 42: at = 50; break;
    case 43: at = 53; break;
    case 46: at = 61; break;
    case 47: at = 64; break;
    case 61: at = 58; break;
    default: return false;
  }
  if (!has(s4, at + 5)) return false;
  // A range whose unit or length is missing dates nothing.
  if (s4[at] == 255 || u4(s4 + at + 1) == 0xffffffffu) return false;
  *unit = s4[at];
  *length = static_cast<long long>(u4(s4 + at + 1));
  return true;
}

bool grib2_scanner::can_unpack(int drt) {
  switch (drt) {
    case 0: case 2: case 3: case 4: case 40: case 41: case 42: case 50: case 51: case 40000: case 40010:
      return true;
    default:
      return false;
  }
}

int grib2_scanner::sub_missing_values(const sections& sec, float* missing1, float* missing2) {
  const int drt = code_table_5_0(sec);
  if ((drt != 2 && drt != 3) || !has(sec[5], 31)) return 0;
  const unsigned char* s5 = sec[5];
  const int mode = s5[22];
  if (mode != 1 && mode != 2) return 0;
  if (s5[20] == 0) {
    *missing1 = ieee32(s5 + 23);
    *missing2 = ieee32(s5 + 27);
  } else {
    *missing1 = static_cast<float>(u4(s5 + 23));
    *missing2 = static_cast<float>(u4(s5 + 27));
  }
  return mode;
}


void grib2_scanner::reftime(const sections& sec, int* year, int* month, int* day, int* hour, int* minute,
                            int* second) {
  const unsigned char* s1 = sec[1];
  if (!s1) {
    *year = *month = *day = *hour = *minute = *second = 0;
    return;
  }
  *year = static_cast<int>(u2(s1 + 12));
  *month = s1[14];
  *day = s1[15];
  *hour = s1[16];
  *minute = s1[17];
  *second = s1[18];
}

void grib2_scanner::f_t(const sections& sec, char* text, size_t size) {
  int y, mo, d, h, mi, s;
  reftime(sec, &y, &mo, &d, &h, &mi, &s);
  std::snprintf(text, size, "d=%04d%02d%02d%02d", y % 10000, mo % 100, d % 100, h % 100);
}

void grib2_scanner::fixed_surfaces(const sections& sec, int* type1, double* value1, int* missing1, int* type2,
                                   double* value2, int* missing2) {
  *type1 = *type2 = 255;
  *value1 = *value2 = 0;
  *missing1 = *missing2 = 1;
  const unsigned char* s4 = sec[4];
  const int shift = pdt_shift(s4);
  if (shift < 0) return;
  auto surface = [](const unsigned char* p, int* type, double* value, int* missing) {
    *type = p[0];
    const int scale = p[1];
    const uint32_t raw = u4(p + 2);
    if (scale == 255 && raw == 0xffffffffu) {
      *missing = 1;
      *value = 0;
      return;
    }
    *missing = 0;
    const long v = sm4(p + 2);
    *value = static_cast<double>(v) * std::pow(10.0, -sm1(p + 1));
  };
  surface(s4 + 22 + shift, type1, value1, missing1);
  surface(s4 + 28 + shift, type2, value2, missing2);
}

int grib2_scanner::f_lev(const sections& sec) {
  int t1, t2, m1, m2;
  double v1, v2;
  fixed_surfaces(sec, &t1, &v1, &m1, &t2, &v2, &m2);
  if (m1) return 0;
  double shown;
  switch (t1) {
    case 100: case 108: shown = v1 / 100.0; break;  // Pa to hPa
    case 102: case 103: case 106:                   // m
    case 104: case 105: case 111:                   // sigma, hybrid and eta values as they are
    case 107: case 20:                              // K
      shown = v1;
      break;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 101:
      return 0;  // surfaces without a number
    default:
      // Numbered levels of other types (depths below sea level, soil and
      // model levels) as they are; a type whose surface has no number
      // carries none (missing, above).
      shown = v1;
      break;
  }
  if (!std::isfinite(shown) || std::fabs(shown) > 2e9) return 0;
  return static_cast<int>(std::trunc(shown));
}

bool grib2_scanner::f_grid(const sections& sec, grid_geometry* g) {
  const unsigned char* s3 = sec[3];
  if (!s3) return false;
  const int gdt = code_table_3_1(sec);
  int nx, ny, res, scan;
  unsigned npts;
  get_nxny(sec, &nx, &ny, &npts, &res, &scan);
  if (gdt == 0 && has(s3, 72)) {
    const uint32_t basic = u4(s3 + 38), subdiv = u4(s3 + 42);
    double unit = 1e-6;
    if (basic != 0 && subdiv != 0 && basic != 0xffffffffu && subdiv != 0xffffffffu)
      unit = static_cast<double>(basic) / static_cast<double>(subdiv);
    g->lat1 = sm4(s3 + 46) * unit;
    g->lon1 = sm4(s3 + 50) * unit;
    g->lat2 = sm4(s3 + 55) * unit;
    g->lon2 = sm4(s3 + 59) * unit;
    // The increments count where the resolution flags give them (0x20
    // along the rows, 0x10 along the columns); else the corners place the
    // points, whatever the octets hold (some encoders write 0 there).
    const uint32_t di = (res & 0x20) ? u4(s3 + 63) : 0xffffffffu;
    const uint32_t dj = (res & 0x10) ? u4(s3 + 67) : 0xffffffffu;
    if (di != 0xffffffffu) {
      g->dlon = std::fabs(static_cast<double>(di) * unit);
    } else {
      double span = g->lon2 - g->lon1;
      if (!(scan & 0x80) && span < 0) span += 360;
      if ((scan & 0x80) && span > 0) span -= 360;
      g->dlon = nx > 1 ? std::fabs(span) / (nx - 1) : 0;
    }
    if (dj != 0xffffffffu)
      g->dlat = std::fabs(static_cast<double>(dj) * unit);
    else
      g->dlat = ny > 1 ? std::fabs(g->lat2 - g->lat1) / (ny - 1) : 0;
    return true;
  }
  if (gdt == 20 && has(s3, 65)) {
    g->lat1 = sm4(s3 + 38) * 1e-6;
    g->lon1 = sm4(s3 + 42) * 1e-6;
    // The latitude where dx and dy hold, on the side of the pole the
    // projection centre flag names: conversions from edition 1 write it as
    // a bare 60 for either pole.
    const double true_lat = std::fabs(sm4(s3 + 47) * 1e-6);
    g->lat2 = (s3[63] & 0x80) ? -true_lat : true_lat;
    g->lon2 = sm4(s3 + 51) * 1e-6;  // orientation longitude
    g->dlon = u4(s3 + 55) / 1000.0;  // mm to m
    g->dlat = u4(s3 + 59) / 1000.0;
    return true;
  }
  return false;
}
