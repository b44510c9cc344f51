#include "data/grib1_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/grib1_decode.h"
#include "data/grib2_reader.h"
#include "data/owned_array.h"

const tagNcepImportRow NcepImportTable[26] = {
    {0, "PRES"}, {0, "PRMSL"}, {0, "MSL"}, {1, "HGT"}, {1, "GH"},   {2, "TMP"},  {2, "T"},
    {2, "2T"},   {4, "2D"},    {5, "UGRD"}, {5, "U"},  {5, "10U"},  {6, "VGRD"}, {6, "V"},
    {6, "10V"},  {7, "VVEL"},  {7, "W"},   {9, "TCC"}, {13, "Q"},   {14, "RH"},  {14, "R"},
    {18, "ABSV"}, {30, "TP"},  {31, "CAPE"}, {38, "SF"}, {39, "SD"},
};

namespace {

// Largest grid of one record (engineering cap on values).
constexpr long kMaxPoints = long{1} << 31;
constexpr long kInitialBuffer = 40000;

unsigned u3(const unsigned char* p) { return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2]; }
unsigned u2(const unsigned char* p) { return (unsigned{p[0]} << 8) | p[1]; }
int sm2(const unsigned char* p) {
  const int v = static_cast<int>(u2(p) & 0x7fff);
  return (p[0] & 0x80) ? -v : v;
}
long sm3(const unsigned char* p) {
  const long v = static_cast<long>(u3(p) & 0x7fffff);
  return (p[0] & 0x80) ? -v : v;
}

struct gb1_message {
  const unsigned char* pds = nullptr;
  const unsigned char* gds = nullptr;
  const unsigned char* bms = nullptr;
  const unsigned char* bds = nullptr;
  const unsigned char* bitmap = nullptr;  // BMS octet 7 when the bit map follows
  bool predefinedBitmap = false;
  int gdsNx = -1, gdsNy = -1;  // as GDS_grid gives them
  int nx = 0, ny = 0;          // the record's grid
  long npts = 0;
};

// The name of a data representation type (WMO GRIB edition 1, code table 6).
const char* representation_name(int type) {
  switch (type) {
    case 0:
      return "latitude-longitude";
    case 1:
      return "Mercator";
    case 3:
      return "Lambert conformal";
    case 4:
      return "Gaussian latitude-longitude";
    case 5:
      return "polar stereographic";
    case 8:
      return "Albers equal-area";
    case 10:
      return "rotated latitude-longitude";
    case 13:
      return "oblique Lambert conformal";
    case 14:
      return "rotated Gaussian latitude-longitude";
    case 20:
      return "stretched latitude-longitude";
    case 24:
      return "stretched Gaussian latitude-longitude";
    case 30:
      return "stretched and rotated latitude-longitude";
    case 34:
      return "stretched and rotated Gaussian latitude-longitude";
    case 50:
      return "spherical harmonic coefficients";
    case 60:
      return "rotated spherical harmonic coefficients";
    case 70:
      return "stretched spherical harmonic coefficients";
    case 80:
      return "stretched and rotated spherical harmonic coefficients";
    case 90:
      return "space view";
    default:
      return "unknown";
  }
}

// Locates the sections of the message of `len` bytes at `msg` and checks
// them; 0 or 4 with the message printed. `where` names the message in the
// reason.
int locate(const unsigned char* msg, long len, gb1_message& m, const char* where, tagReadStatus* status) {
  auto inconsistent = [where, status] {
    read_reason(status, "%s: its section lengths do not add up to its length", where);
    read_failure(status, "Len of grib message is inconsistent.\n");
    return 4;
  };
  if (len < 8 + 28 + 11 + 4) return inconsistent();
  const unsigned char* end = msg + len;
  const unsigned char* p = msg + 8;
  m.pds = p;
  const long pdsLen = u3(p);
  if (pdsLen < 28 || pdsLen > end - p) return inconsistent();
  p += pdsLen;
  if (m.pds[7] & 0x80) {
    if (end - p < 3) return inconsistent();
    const long l = u3(p);
    if (l < 28 || l > end - p) return inconsistent();
    m.gds = p;
    p += l;
  }
  if (m.pds[7] & 0x40) {
    if (end - p < 3) return inconsistent();
    const long l = u3(p);
    if (l < 6 || l > end - p) return inconsistent();
    m.bms = p;
    if (u2(p + 4) == 0)
      m.bitmap = p + 6;
    else
      m.predefinedBitmap = true;
    p += l;
  }
  if (end - p < 3) return inconsistent();
  const long bdsLen = u3(p);
  if (bdsLen < 11 || bdsLen > end - p || ((p[3] & 0x10) && bdsLen < 14)) return inconsistent();
  m.bds = p;
  p += bdsLen;
  if (end - p != 4 || std::memcmp(p, "7777", 4) != 0) {
    read_reason(status, "%s: its end section \"7777\" is missing", where);
    read_failure(status, "\n\n    missing end section\n");
    const unsigned char* q = end - p >= 4 ? p : end - 4;
    std::fprintf(stderr, "%2x %2x %2x %2x\n", q[0], q[1], q[2], q[3]);
    return 4;
  }
  return 0;
}

// Number of points the bit map section can describe.
long bitmap_points(const gb1_message& m) {
  if (!m.bms || !m.bitmap) return 0;
  return (static_cast<long>(u3(m.bms)) - 6) * 8 - m.bms[3];
}

// The grid size of a located message (the reader's step of working out nx,
// ny and the number of points). Returns false when the size is unusable.
bool grid_size(gb1_message& m, long count) {
  long npts = 0;
  if (m.gds) {
    GDS_grid(m.gds, m.bds, &m.gdsNx, &m.gdsNy, &npts);
    if (m.bitmap && npts > bitmap_points(m)) return false;  // bit map shorter than the grid
    if (m.gds[5] != 50 && m.bds[10] != 0) {
      const long nv = BDS_NValues(m.bds);
      const long miss = m.bitmap ? missing_points(m.bitmap, npts) : 0;
      if (nv + miss != npts) {
        std::fprintf(stderr, "grib header at record %ld: two values of nxny %ld %ld\n", count, npts, nv + miss);
        std::fprintf(stderr, "   LEN %u DataStart %d UnusedBits %d #Bits %d nxny %ld\n", u3(m.bds),
                     (m.bds[3] & 0x10) ? 14 : 11, m.bds[3] & 0x0f, m.bds[10], npts);
        // A grid without regular rows stays one the reader leaves out.
        if (m.gdsNx != -1) {
          m.gdsNx = static_cast<int>(std::min<long>(npts, 0x7fffffff));
          m.gdsNy = 1;
        }
      }
    }
    if (m.gdsNx == -1) {
      // Left out whatever its size: a constant field of it gives none.
      m.npts = npts;
      return true;
    }
  } else if (m.bms) {
    npts = bitmap_points(m);
  } else if (m.bds[10] != 0) {
    npts = BDS_NValues(m.bds);
  } else {
    npts = 1;
    std::fputs("Missing GDS, constant record .. cannot determine number of data points\n", stderr);
  }
  if (npts <= 0 || npts > kMaxPoints) return false;
  m.npts = npts;
  if (m.gdsNx > 0 && m.gdsNy > 0 && static_cast<long>(m.gdsNx) * m.gdsNy == npts) {
    m.nx = m.gdsNx;
    m.ny = m.gdsNy;
  } else {
    m.nx = static_cast<int>(npts);
    m.ny = 1;
  }
  return true;
}

int forecast_hours(const unsigned char* pds) {
  const int p1 = pds[18], p2 = pds[19], tri = pds[20], unit = pds[17];
  int p;
  if (tri == 10)
    p = p1 * 256 + p2;
  else if (tri >= 2 && tri <= 5)
    p = p2;
  else if (tri == 6 || tri == 7)
    p = -p1;
  else
    p = p1;
  switch (unit) {
    case 0: return p / 60;
    case 1: return p;
    case 2: return p * 24;
    // Steps of 3, 6 and 12 hours, of a quarter and a half hour, and of a
    // second: taken as hours, a run in 6-hour steps got forecast and valid
    // times a sixth of their own.
    case 10: return p * 3;
    case 11: return p * 6;
    case 12: return p * 12;
    case 13: return p * 15 / 60;
    case 14: return p * 30 / 60;
    case 254: return p / 3600;
    default:
      std::fprintf(stderr, "Unreasonalbe forcast time period (unit=%d).\n", unit);
      return p;
  }
}

const char* model_name(const unsigned char* pds) {
  switch (pds[5]) {
    case 82: return "NCEP-FNL";
    case 143: return "ECMF";
    default: return "UnknownModel";
  }
}

void append_hours(std::string& s, int hours) {
  char text[24];
  if (hours < 10)
    std::snprintf(text, sizeof text, "00%1d", hours);
  else if (hours > 99)
    std::snprintf(text, sizeof text, "%3d", hours);
  else
    std::snprintf(text, sizeof text, "0%2d", hours);
  s += text;
}

int import_id(const char* abbrev) {
  for (const auto& row : NcepImportTable)
    if (std::strcmp(row.abbrev, abbrev) == 0) return row.id;
  return -1;
}

// Header of the working record from the product and grid sections.
void fill_header(const gb1_message& m, tavrix_data4& g) {
  const unsigned char* pds = m.pds;
  g.year = pds[12] + 100 * pds[24] - 100;
  g.month = pds[13];
  g.day = pds[14];
  g.hour = pds[15];
  g.level = static_cast<int>(u2(pds + 10));
  g.aging = forecast_hours(pds);
  g.smooth = 0;
  g.bold = 0;
  g.nx = m.nx;
  g.ny = m.ny;

  std::string desc;
  char year[16];
  std::snprintf(year, sizeof year, "%4d", g.year);
  desc += year;
  um_append_2d(desc, g.month);
  um_append_2d(desc, g.day);
  um_append_2d(desc, g.hour);
  desc += "_";
  append_hours(desc, g.aging);
  desc += model_name(pds);
  desc += "_";
  desc += std::to_string(g.level);
  const tagLevelCodec* codec = find_level_codec(pds[9]);
  desc += codec ? codec->unit : "UnknownLevelUnit";
  desc += k5toa(pds);
  um_copy_text(g.desc, sizeof g.desc, desc.c_str());

  // Geometry (degrees), values in the message's scanning order.
  if (m.gds && m.gds[5] == 0) {
    const unsigned char* gds = m.gds;
    const bool given = (gds[16] & 0x80) != 0;
    const int scan = gds[27];
    double dlon = given ? sm2(gds + 23) / 1000.0 : 0;
    if (scan & 0x80) dlon = -dlon;
    double dlat = given ? std::fabs(sm2(gds + 25) / 1000.0) : 0;
    if (!(scan & 0x40)) dlat = -dlat;
    g.lon1 = sm3(gds + 13) / 1000.0;
    g.lat1 = sm3(gds + 10) / 1000.0;
    const double lastLon = sm3(gds + 20) / 1000.0, lastLat = sm3(gds + 17) / 1000.0;
    // The row runs the way the scanning mode says: one whose last
    // longitude is numbered below its first (or above, westward) crosses
    // the meridian where longitudes restart.
    double span = lastLon - g.lon1;
    if (!(scan & 0x80) && span < 0) span += 360;
    if ((scan & 0x80) && span > 0) span -= 360;
    const double cornerDlon = g.nx > 1 ? span / (g.nx - 1) : 0;
    const double cornerDlat = g.ny > 1 ? (lastLat - g.lat1) / (g.ny - 1) : 0;
    if (dlon != 0 && dlat != 0) {
      // Increments are whole millidegrees: a step of 0.28125 or 1/16 degree
      // is written rounded, and a row of such steps ends short of its last
      // point (by 3 degrees on a global 1/16-degree grid). The step of the
      // first and last points is taken when it lies within a millidegree of
      // the written one.
      if (g.nx > 1 && std::fabs(cornerDlon - dlon) < 0.001) dlon = cornerDlon;
      if (g.ny > 1 && std::fabs(cornerDlat - dlat) < 0.001) dlat = cornerDlat;
      g.lon2 = g.lon1 + dlon * (g.nx - 1);
      g.lat2 = g.lat1 + dlat * (g.ny - 1);
    } else {
      g.lon2 = lastLon;
      g.lat2 = lastLat;
      dlon = cornerDlon;
      dlat = cornerDlat;
    }
    g.dlon = dlon;
    g.dlat = dlat;
  }
}

// Unpacks the message's values into a new malloc'd array of doubles in
// display units; sets the record's contour defaults. 0, 2 or 4.
int decode_values(const gb1_message& m, int id, tavrix_data4& g, double** out, const char* allocMessage,
                  tagReadStatus* status) {
  if (m.predefinedBitmap) {
    read_failure(status, "unsupported GRIB1 bit map\n");
    return 4;
  }
  const long n = m.npts;
  std::vector<float> flt;
  try {
    flt.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    read_failure(status, "%s", allocMessage);
    return 2;
  }
  const int d = sm2(m.pds + 26);
  const int e = sm2(m.bds + 4);
  const double ref = ibm2flt(m.bds + 6) * int_power(10.0, -d);
  const double scale = int_power(2.0, e) * int_power(10.0, -d);
  if (BDS_unpack(flt.data(), m.bds, m.bitmap, m.bds[10], n, ref, scale) != 0) {
    read_failure(status, "unsupported GRIB1 packing\n");
    return 4;
  }
  // Scanning mode 0x20: the points run down the columns; the record holds
  // its rows one after the other.
  if (m.gds && (m.gds[27] & 0x20) && static_cast<long>(m.nx) * m.ny == n &&
      !grib2_straighten_rows(flt, m.nx, m.ny, 0x20)) {
    read_failure(status, "%s", allocMessage);
    return 2;
  }
  owned_array<double> values = allocate_array<double>(n);
  if (!values) {
    read_failure(status, "%s", allocMessage);
    return 2;
  }
  double mn = 0, mx = 0;
  bool any = false;
  for (long i = 0; i < n; ++i) {
    double v = flt[static_cast<size_t>(i)];
    if (id == 0)
      v *= 0.01;  // Pa to hPa
    else if (id == 1)
      v *= 0.1;  // gpm to dagpm
    else if (id == 2 || id == 4)
      v -= 273.15;  // K to degrees Celsius
    // Missing: 9.999e20 and anything of its size (also NaN and infinities).
    if (!(std::fabs(v) < 9.999e16)) {
      values[i] = TAVRIX_UNDEF;
      continue;
    }
    values[i] = v;
    if (!any) {
      mn = mx = v;
      any = true;
    } else {
      mn = std::min(mn, v);
      mx = std::max(mx, v);
    }
  }
  calccontourvalues(id, g.level, mn, mx, &g.start, &g.interval, &g.end);
  *out = values.release();
  return 0;
}

// After a failed seek_grib from pos: true when its windows reached the end
// of the file (only padding follows), false when it gave up before.
bool searched_to_end(long pos, long size) { return size - pos < 100 * (1024 - 7); }

// Where the file's last bytes begin a message, too few to name its
// edition and length (the search passes over them); -1 when they do not.
long message_begun_at_end(FILE* file, long size) {
  unsigned char tail[7];
  const long n = std::min(size, static_cast<long>(sizeof tail));
  if (std::fseek(file, size - n, SEEK_SET) != 0 ||
      std::fread(tail, 1, static_cast<size_t>(n), file) != static_cast<size_t>(n))
    return -1;
  for (long j = 0; j + 4 <= n; ++j)
    if (std::memcmp(tail + j, "GRIB", 4) == 0) return size - n + j;
  return -1;
}

// Makes sure `buf` holds `need` bytes; false when out of memory.
bool grow(std::vector<unsigned char>& buf, long need) {
  if (static_cast<long>(buf.size()) >= need) return true;
  try {
    buf.resize(static_cast<size_t>(need) + 1000);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// A GRIB file open for reading with its first read buffer; closed on
// destruction.
struct grib_input {
  FILE* file = nullptr;
  std::vector<unsigned char> buf;
  long size = 0;  // bytes in the file
  grib_input() = default;
  grib_input(const grib_input&) = delete;
  grib_input& operator=(const grib_input&) = delete;
  ~grib_input() {
    if (file) std::fclose(file);
  }
};

// Opens `path` (only when `usable`) and makes the read buffer: 0, or after
// the message the readers' 1 (could not open) or 2 (out of memory).
int open_grib(const char* path, bool usable, grib_input& in, tagReadStatus* status) {
  errno = ENAMETOOLONG;
  in.file = usable ? open_data_file(path, "rb") : nullptr;
  if (!in.file) {
    read_open_failure(status, errno, "could not open file: %s\n", path ? path : "");
    return 1;
  }
  try {
    in.buf.resize(kInitialBuffer);
  } catch (const std::bad_alloc&) {
    read_failure(status, "not enough memory\n");
    return 2;
  }
  std::fseek(in.file, 0, SEEK_END);
  in.size = std::ftell(in.file);
  return 0;
}

}  // namespace

int read_grib1(const char* path, UniversalModel& model, bool indexOnly, tagReadStatus* status) {
  // The model keeps the path in a fixed field: a longer one cannot be kept.
  const bool fits = path && std::strlen(path) < sizeof model.path;
  grib_input in;
  if (const int rc = open_grib(path, fits, in, status)) return rc;
  FILE* const file = in.file;
  std::vector<unsigned char>& buf = in.buf;
  const long size = in.size;

  std::map<std::string, int> unknown;
  int nextId = 40;
  long pos = 0, count = 0;
  std::vector<unsigned char> last;  // PDS of the last message read
  for (;;) {
    long len = 0;
    unsigned char* at = seek_grib(file, &pos, &len, buf.data(), 1024);
    if (!at) {
      // The search reached the end of the file (trailing padding allowed),
      // unless the file was cut just after a message began.
      if (count > 0 && searched_to_end(pos, size)) {
        const long cut = message_begun_at_end(file, size);
        if (cut < 0) break;
        read_reason(status, "message %ld at byte %ld is cut short: the file ends at byte %ld", count + 1, cut,
                    size);
        read_failure(status, "error, could not read to end of record %ld\n", count);
        return 1;
      }
      if (count == 0)
        read_reason(status, "it holds no GRIB edition 1 message in its first bytes");
      else
        read_reason(status, "no further GRIB message after byte %ld, before the end of the file", pos);
      read_failure(status, "missing GRIB record(s)\n");
      return 3;
    }
    // A GRIB edition 1 message is there: what goes wrong now is this file's.
    read_recognised(status);
    if (!grow(buf, (at - buf.data()) + len)) {
      read_failure(status, "ran out of memory\n");
      return 2;
    }
    if (len < 8 || pos + len > size || !read_grib(file, pos, len, buf.data())) {
      read_reason(status, "message %ld at byte %ld announces %ld bytes, but the file ends at byte %ld",
                  count + 1, pos, len, size);
      read_failure(status, "error, could not read to end of record %ld\n", count);
      return 1;
    }
    ++count;
    char where[64];
    std::snprintf(where, sizeof where, "message %ld at byte %ld", count, pos);
    gb1_message m;
    int rc = locate(buf.data(), len, m, where, status);
    if (rc) return rc;
    last.assign(m.pds, m.pds + 28);

    if (!grid_size(m, count)) {
      read_reason(status, "%s: its grid has more points than its data", where);
      read_failure(status, "Len of grib message is inconsistent.\n");
      return 4;
    }
    if (!m.gds || m.gds[5] != 0 || m.gdsNx == -1) {
      // Left out, and named in the model so the forecaster learns of it.
      char reason[96];
      if (!m.gds)
        std::snprintf(reason, sizeof reason, "no grid description");
      else if (m.gds[5] == 0)
        std::snprintf(reason, sizeof reason, "latitude-longitude grid without regular rows");
      else
        std::snprintf(reason, sizeof reason, "grid of representation type %d (%s)", m.gds[5],
                      representation_name(m.gds[5]));
      const tagLevelCodec* codec = find_level_codec(m.pds[9]);
      char unknownLevel[40];
      std::snprintf(unknownLevel, sizeof unknownLevel, "UnknownLevel(%d)", m.pds[9]);
      model.AddOmission(k5toa(m.pds), codec ? codec->name : unknownLevel, reason);
      if (m.gds) std::fprintf(stderr, "Unsupported grid type: %d\n", m.gds[5]);
      pos += len;
      continue;
    }

    tavrix_data4 g;
    fill_header(m, g);
    const char* abbrev = k5toa(m.pds);
    const std::string name = abbrev;
    int id = import_id(abbrev);
    if (indexOnly) {
      g.start = pos;
      g.interval = len;
      g.end = 0;
    } else {
      double* values = nullptr;
      rc = decode_values(m, id, g, &values, "read_grib1(): memory allocation error.\n", status);
      if (rc) return rc;
      g.set_gridPtr(values);
    }
    if (id == -1) {
      auto it = unknown.find(name);
      if (it == unknown.end()) it = unknown.emplace(name, nextId++).first;
      id = it->second;
    }
    const tagLevelCodec* codec = find_level_codec(m.pds[9]);
    char unknownLevel[40];
    std::snprintf(unknownLevel, sizeof unknownLevel, "UnknownLevel(%d)", m.pds[9]);
    // Keyed on the valid time: the grids of one run's forecast steps differ
    // only there.
    int y = g.year, mo = g.month, d = g.day, h = g.hour, mi = m.pds[16];
    um_shift_hours(&y, &mo, &d, &h, &mi, g.aging);
    model.AddGridField(id, name.c_str(), k5_comments(m.pds), g.level, m.pds[9], codec ? codec->name : unknownLevel,
                       codec ? codec->unit : "UnknownLevelUnit", 1, "unit", y, mo, d, h, mi, g);
    pos += len;
  }

  const unsigned char* pds = last.data();
  um_model_description(model.desc, sizeof model.desc, pds[12] + 100 * pds[24] - 100, pds[13], pds[14], pds[15],
                       pds[16], model_name(pds));
  um_copy_text(model.path, sizeof model.path, path);
  model.modelType = UM_MODEL_GRIB1;
  return 0;
}

int read_grib1_direct(const char* path, tavrix_data4* grid, tagReadStatus* status) {
  if (!grid) return 3;
  grib_input in;
  if (const int rc = open_grib(path, path != nullptr, in, status)) return rc;
  FILE* const file = in.file;
  std::vector<unsigned char>& buf = in.buf;
  const long size = in.size;
  const long start = static_cast<long>(grid->start);
  long pos = start, len = 0;
  unsigned char* at = seek_grib(file, &pos, &len, buf.data(), 1024);
  if (!at || pos != start) {
    read_reason(status, "no GRIB message at byte %ld, where the index found one (the file changed)", start);
    read_failure(status, "missing GRIB record(s)\n");
    return 3;
  }
  if (!grow(buf, (at - buf.data()) + len)) {
    read_failure(status, "ran out of memory\n");
    return 2;
  }
  if (len < 8 || pos + len > size || !read_grib(file, pos, len, buf.data())) {
    read_reason(status, "the message at byte %ld announces %ld bytes, but the file ends at byte %ld", pos,
                len, size);
    read_failure(status, "error, could not read record.\n");
    return 1;
  }
  char where[64];
  std::snprintf(where, sizeof where, "the message at byte %ld", pos);
  gb1_message m;
  int rc = locate(buf.data(), len, m, where, status);
  if (rc) return rc;
  if (!grid_size(m, 1) || static_cast<long>(grid->nx) * grid->ny != m.npts) {
    read_reason(status, "%s: its grid is not the one the index found (the file changed)", where);
    read_failure(status, "Len of grib message is inconsistent.\n");
    return 4;
  }
  // A file written over in place (the next run under the same name) can hold
  // a message where the index found one, but of another field, time or
  // level: its header must be the one the index made.
  tavrix_data4 found;
  fill_header(m, found);
  if (std::strncmp(found.desc, grid->desc, sizeof grid->desc) != 0 || found.lat1 != grid->lat1 ||
      found.lon1 != grid->lon1 || found.lat2 != grid->lat2 || found.lon2 != grid->lon2 ||
      found.dlat != grid->dlat || found.dlon != grid->dlon) {
    read_reason(status, "%s is not the one the index found there (the file changed)", where);
    read_failure(status, "read_grib1_direct: %s is %.127s, not %.127s as indexed.\n", where, found.desc,
                 grid->desc);
    return 4;
  }
  const int id = import_id(k5toa(m.pds));
  tavrix_data4 filled = *grid;
  double* values = nullptr;
  rc = decode_values(m, id, filled, &values, "read_grib1_direct(): memory allocation error.\n", status);
  if (rc) return rc;
  grid->interval = filled.interval;
  grid->start = filled.start;
  grid->end = filled.end;
  grid->set_gridPtr(values);
  return 0;
}
