#include "data/grib2_scanner.h"

#include <cmath>
#include <cstring>
#include <new>

extern "C" {
#include <grib2.h>
#include <libaec.h>
}

namespace {

// Zero bytes kept after every message: g2c reads template fields by its own
// template maps, which may reach past a short section; the padding keeps
// those reads inside our buffer.
constexpr size_t kPadding = 4096;
// Largest message we read (GRIB2 lengths are 64-bit).
constexpr uint64_t kMaxMessage = uint64_t{1} << 31;
// Largest grid (engineering cap on values of one record).
constexpr uint64_t kMaxPoints = uint64_t{1} << 31;

unsigned u2(const unsigned char* p) { return (unsigned{p[0]} << 8) | p[1]; }
unsigned u4(const unsigned char* p) {
  return (unsigned{p[0]} << 24) | (unsigned{p[1]} << 16) | (unsigned{p[2]} << 8) | p[3];
}
uint64_t u8(const unsigned char* p) { return (uint64_t{u4(p)} << 32) | u4(p + 4); }
// Sign and magnitude, as GRIB2 writes signed numbers.
int sm2(const unsigned char* p) {
  const int v = static_cast<int>(u2(p) & 0x7fff);
  return (p[0] & 0x80) ? -v : v;
}
long sm4(const unsigned char* p) {
  const long v = static_cast<long>(u4(p) & 0x7fffffffu);
  return (p[0] & 0x80) ? -v : v;
}
int sm1(const unsigned char* p) { return (p[0] & 0x80) ? -(p[0] & 0x7f) : p[0]; }
float ieee32(const unsigned char* p) {
  const uint32_t bits = u4(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
double ieee64(const unsigned char* p) {
  const uint64_t bits = u8(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

unsigned sec_len(const unsigned char* s) { return s ? u4(s) : 0; }

bool has(const unsigned char* s, unsigned last_octet) { return s && sec_len(s) >= last_octet; }

// Product templates 4.0 to 4.15 share octets 10 to 34 (category, number,
// time unit, forecast time, fixed surfaces).
bool common_pdt(const unsigned char* s4sec) {
  if (!has(s4sec, 34)) return false;
  return u2(s4sec + 7) <= 15;
}

// Parameter names of WMO code table 4.2 (discipline, category, number),
// with the local names of centre 7 for numbers 192 to 254.
struct param_name {
  int discipline, category, number;
  const char* name;
};

const param_name kWmoNames[] = {
    {0, 0, 0, "TMP"},      {0, 0, 1, "VTMP"},   {0, 0, 2, "POT"},    {0, 0, 3, "EPOT"},   {0, 0, 4, "TMAX"},
    {0, 0, 5, "TMIN"},     {0, 0, 6, "DPT"},    {0, 0, 7, "DEPR"},   {0, 0, 8, "LAPR"},   {0, 0, 10, "LHTFL"},
    {0, 0, 11, "SHTFL"},   {0, 0, 17, "SKINT"}, {0, 1, 0, "SPFH"},   {0, 1, 1, "RH"},     {0, 1, 2, "MIXR"},
    {0, 1, 3, "PWAT"},     {0, 1, 7, "PRATE"},  {0, 1, 8, "APCP"},   {0, 1, 10, "ACPCP"}, {0, 1, 11, "SNOD"},
    {0, 1, 13, "WEASD"},   {0, 1, 22, "CLWMR"}, {0, 1, 52, "TPRATE"}, {0, 2, 0, "WDIR"},  {0, 2, 1, "WIND"},
    {0, 2, 2, "UGRD"},     {0, 2, 3, "VGRD"},   {0, 2, 8, "VVEL"},   {0, 2, 9, "DZDT"},   {0, 2, 10, "ABSV"},
    {0, 2, 12, "RELV"},    {0, 2, 17, "UFLX"},  {0, 2, 18, "VFLX"},  {0, 2, 22, "GUST"},  {0, 3, 0, "PRES"},
    {0, 3, 1, "PRMSL"},    {0, 3, 3, "ICAHT"},  {0, 3, 5, "HGT"},    {0, 3, 6, "DIST"},   {0, 3, 9, "HGTA"},
    {0, 4, 7, "DSWRF"},    {0, 5, 3, "DLWRF"},  {0, 6, 1, "TCDC"},   {0, 6, 6, "CWAT"},   {0, 7, 6, "CAPE"},
    {0, 7, 7, "CIN"},      {0, 7, 8, "HLCY"},   {0, 14, 0, "TOZNE"}, {0, 19, 0, "VIS"},   {0, 19, 1, "ALBDO"},
    {2, 0, 0, "LAND"},     {2, 0, 5, "WATR"},   {10, 0, 3, "HTSGW"}, {10, 2, 0, "ICEC"},
};

const param_name kNcepLocalNames[] = {
    {0, 1, 192, "CRAIN"}, {0, 1, 193, "CFRZR"}, {0, 1, 194, "CICEP"}, {0, 1, 195, "CSNOW"}, {0, 1, 196, "CPRAT"},
    {0, 1, 200, "PEVPR"}, {0, 2, 192, "VWSH"},  {0, 2, 194, "USTM"},  {0, 2, 195, "VSTM"},  {0, 3, 192, "MSLET"},
    {0, 3, 193, "5WAVH"}, {0, 3, 194, "U-GWD"}, {0, 3, 195, "V-GWD"}, {0, 3, 197, "5WAVA"}, {0, 4, 192, "DSWRF"},
    {0, 4, 193, "USWRF"}, {0, 5, 192, "DLWRF"}, {0, 5, 193, "ULWRF"}, {0, 6, 193, "CWORK"}, {0, 7, 192, "LFTX"},
    {0, 7, 193, "4LFTX"}, {0, 14, 192, "O3MR"}, {2, 0, 192, "SOILW"}, {2, 0, 193, "GFLUX"}, {2, 0, 201, "WILT"},
    {2, 3, 203, "FLDCP"},
};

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
  unsigned char chunk[4096 + 16];
  while (pos + 16 <= size) {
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
    const uint64_t l2 = u8(h + 8);
    if (l2 < 16 + 21 + 4 || l2 > kMaxMessage || l2 > static_cast<uint64_t>(size - pos)) {
      std::fprintf(stderr, "rd_grib2_msg: message at offset %ld is cut short or has a bad length.\n", pos);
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
      std::fputs("read_grib2: memory allocation error.\n", stderr);
      error_ = true;
      return nullptr;
    }
    if (std::fseek(file, pos, SEEK_SET) != 0 || std::fread(msg_.get(), 1, l2, file) != l2) {
      std::fprintf(stderr, "rd_grib2_msg: message at offset %ld is cut short or has a bad length.\n", pos);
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
      std::fprintf(stderr, "rd_grib2_msg: message at offset %ld has a bad section chain or no end section.\n",
                   pos);
      error_ = true;
      return nullptr;
    }
    *offset = pos;
    *len = len_;
    *nfields = fields;
    next_ = m + 16;
    return m;
  }
  return nullptr;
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
  return common_pdt(sec[4]) ? sec[4][17] : 1;
}

long long grib2_scanner::forecast_time_in_units(const sections& sec) {
  if (!common_pdt(sec[4])) return 0;
  return static_cast<long long>(u4(sec[4] + 18));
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

void grib2_scanner::f_ext_name(const sections& sec, char* name, size_t size) {
  if (!size) return;
  const int discipline = sec[0] ? sec[0][6] : 255;
  const int category = has(sec[4], 11) ? sec[4][9] : 255;
  const int number = has(sec[4], 11) ? sec[4][10] : 255;
  const int centre = sec[1] ? static_cast<int>(u2(sec[1] + 5)) : 0;
  const char* found = nullptr;
  if (number < 192 || number > 254) {
    for (const auto& p : kWmoNames)
      if (p.discipline == discipline && p.category == category && p.number == number) found = p.name;
  } else if (centre == 7) {
    for (const auto& p : kNcepLocalNames)
      if (p.discipline == discipline && p.category == category && p.number == number) found = p.name;
  }
  if (found)
    std::snprintf(name, size, "%s", found);
  else
    std::snprintf(name, size, "var%d_%d_%d", discipline, category, number);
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
  if (!common_pdt(s4)) return;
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
  surface(s4 + 22, type1, value1, missing1);
  surface(s4 + 28, type2, value2, missing2);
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
    default: return 0;  // surfaces without a number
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
    const uint32_t di = u4(s3 + 63), dj = u4(s3 + 67);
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
    g->lat2 = sm4(s3 + 47) * 1e-6;  // latitude where dx and dy hold
    g->lon2 = sm4(s3 + 51) * 1e-6;  // orientation longitude
    g->dlon = u4(s3 + 55) / 1000.0;  // mm to m
    g->dlat = u4(s3 + 59) / 1000.0;
    return true;
  }
  return false;
}

const unsigned char* grib2_scanner::bitmap_for(const sections& sec) const {
  if (!sec[6]) return nullptr;
  const int ind = sec[6][5];
  if (ind == 0) return sec[6];
  if (ind == 254) return bitmap_;
  return nullptr;
}

void grib2_scanner::apply_bitmap(const sections& sec, const std::vector<float>& packed,
                                 std::vector<float>& data) const {
  const unsigned char* bm = bitmap_for(sec);
  if (!bm) {
    data = packed;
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
  try {
    data.assign(npts, GB2_UNDEFINED);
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
  if (bm) apply_bitmap(sec, packed, data);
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
  if (ngroups > ndpts || (ngroups == 0 && ndpts > 0)) return fail("has a bad group count");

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

  std::vector<uint32_t> refs(ngroups), widths(ngroups), lengths(ngroups);
  for (auto& r : refs)
    if (!bits.read(nbits, &r)) return fail("data are cut short");
  bits.align();
  for (auto& w : widths) {
    if (!bits.read(widthBits, &w)) return fail("data are cut short");
    w += widthRef;
    if (w > 32) return fail("has a group wider than 32 bits");
  }
  bits.align();
  uint64_t total = 0;
  for (uint32_t g = 0; g < ngroups; ++g) {
    uint32_t l;
    if (!bits.read(lengthBits, &l)) return fail("data are cut short");
    lengths[g] = g + 1 == ngroups ? lastLength : static_cast<uint32_t>(uint64_t{lengthRef} + uint64_t{lengthInc} * l);
    total += lengths[g];
  }
  if (total != ndpts) return fail("groups do not add up to the values");
  bits.align();

  // Integer values; missing ones are flagged separately.
  std::vector<int64_t> ival(ndpts);
  std::vector<unsigned char> missing(ndpts, 0);
  size_t n = 0;
  const uint32_t refAllOnes = nbits ? static_cast<uint32_t>((uint64_t{1} << nbits) - 1) : 0;
  for (uint32_t g = 0; g < ngroups; ++g) {
    const unsigned w = widths[g];
    const uint32_t allOnes = w ? static_cast<uint32_t>((uint64_t{1} << w) - 1) : 0;
    if (!bits.holds(lengths[g], w)) return fail("data are cut short");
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

  std::vector<float> packed;
  std::vector<float>& out = bm ? packed : data;
  out.resize(ndpts);
  for (size_t i = 0; i < ndpts; ++i) out[i] = missing[i] ? GB2_UNDEFINED : y(static_cast<double>(ival[i]));
  if (bm) apply_bitmap(sec, packed, data);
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
  if (bm) apply_bitmap(sec, packed, data);
  return 0;
}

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
  std::vector<float> packed(static_cast<size_t>(ndpts));
  if (nbits == 0) {
    for (float& v : packed) v = static_cast<float>(ref * dscale);
    apply_bitmap(sec, packed, data);
    return 0;
  }
  // The CCSDS block sizes and reference-sample intervals; libaec does not
  // refuse all others and then writes past its output.
  if ((block != 8 && block != 16 && block != 32 && block != 64) || rsi < 1 || rsi > 4096) {
    std::fputs("unpk_grib: CCSDS block size or reference sample interval out of range\n", stderr);
    return 1;
  }
  const unsigned bytes = nbits <= 8 ? 1 : nbits <= 16 ? 2 : (nbits <= 24 && (flags & AEC_DATA_3BYTE)) ? 3 : 4;
  std::vector<unsigned char> out;
  try {
    out.resize(static_cast<size_t>(ndpts) * bytes);
  } catch (const std::bad_alloc&) {
    std::fputs("read_grib2: memory allocation error.\n", stderr);
    return 2;
  }
  aec_stream strm{};
  strm.next_in = s7 + 5;
  strm.avail_in = sec_len(s7) - 5;
  strm.next_out = out.data();
  strm.avail_out = out.size();
  strm.bits_per_sample = nbits;
  strm.block_size = block;
  strm.rsi = rsi;
  strm.flags = flags;
  const int rc = out.empty() ? AEC_OK : aec_buffer_decode(&strm);
  if (rc != AEC_OK || strm.total_out != out.size()) {
    std::fprintf(stderr, "unpk_grib: CCSDS decoding failed (%d)\n", rc);
    return 1;
  }
  const bool msb = (flags & AEC_DATA_MSB) != 0;
  const unsigned char* q = out.data();
  for (size_t i = 0; i < packed.size(); ++i, q += bytes) {
    uint32_t x = 0;
    for (unsigned b = 0; b < bytes; ++b) x |= uint32_t{msb ? q[b] : q[bytes - 1 - b]} << (8 * (bytes - 1 - b));
    packed[i] = static_cast<float>((ref + x * bscale) * dscale);
  }
  apply_bitmap(sec, packed, data);
  return 0;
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
  if ((drt == 40 || drt == 40000 || drt == 41 || drt == 40010) && sec[5][19] != 0) {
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
      w = u4(d + 16);
      h = u4(d + 20);
    }
    if (w * h != ndpts || w == 0 || w > 0xffffffffu || h > 0xffffffffu) {
      std::fprintf(stderr, "unpk_grib: image of packing type %d does not match the field\n", drt);
      return 1;
    }
  }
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
    std::vector<float> packed(gfld->fld, gfld->fld + ndpts);
    apply_bitmap(sec, packed, data);
  }
  if (gfld) g2_free(gfld);
  return result;
}
