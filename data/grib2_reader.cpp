#include "data/grib2_reader.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "data/data_file.h"
#include "data/owned_array.h"

const tagGB2ImportRow GB2NcepImportTable[13] = {
    {0, "PRES", "Pressure [hPa]"},
    {0, "PRMSL", "Pressure [hPa]"},
    {1, "HGT", "Geopotential height [10gpm]"},
    {2, "TMP", "Temperature [C]"},
    {4, "DPT", "Dewpoint Temperature [C]"},
    {5, "UGRD", "u wind [m/s]"},
    {6, "VGRD", "v wind [m/s]"},
    {7, "VVEL", "Pressure vertical velocity [Pa/s]"},
    {14, "RH", "Relative humidity [%]"},
    {18, "ABSV", "Absolute vorticity [/s]"},
    {9, "TCDC", "Total Cloud Coverage"},
    {30, "TPRATE", "Precipitation"},
    {31, "CAPE", "CAPE"},
};

const tagLevelCodec GB2_levelCodecTable[24] = {
    {1, "Surface", ""},
    {2, "CloudBaseLevel", ""},
    {3, "CloudTopLevel", ""},
    {4, "0CIsothermLevel", ""},
    {6, "MaxWindLevel", ""},
    {7, "TropopauseLevel", ""},
    {10, "EntireAtmosphere", ""},
    {100, "Isobaric", "hPa"},
    {101, "MeanSeaLevel", ""},
    {102, "MetersAboveMSL", "meters"},
    {103, "MetersAboveGround", "meters"},
    {104, "SigmaLevel", "1e-6 sigma"},
    {106, "CentimetersBelowGround", "cm"},
    {107, "IsentropicLevel", "K"},
    {108, "hPaAboveGround", "hPa"},
    {109, "PVsurface", "PV unit"},
    {200, "EntireAtmosphere", ""},
    {204, "TroposphericFreezingLevel", ""},
    {212, "LowCloudBottom", ""},
    {213, "LowCloudTop", ""},
    {222, "MidCloudBottom", ""},
    {223, "MidCloudTop", ""},
    {232, "HighCloudBottom", ""},
    {233, "HighCloudTop", ""},
};

namespace {

// How far the first message is looked for: as far as the edition 1 reader
// looks (its 100 search windows of 1024 bytes).
constexpr long kFirstMessageSearch = 100 * (1024 - 7);

}  // namespace

const char* grib2_grid_template_name(int gdt) {
  switch (gdt) {
    case 0:
      return "latitude-longitude";
    case 1:
      return "rotated latitude-longitude";
    case 2:
      return "stretched latitude-longitude";
    case 3:
      return "stretched and rotated latitude-longitude";
    case 4:
      return "variable-resolution latitude-longitude";
    case 10:
      return "Mercator";
    case 12:
      return "transverse Mercator";
    case 20:
      return "polar stereographic";
    case 30:
      return "Lambert conformal";
    case 31:
      return "Albers equal-area";
    case 40:
      return "Gaussian latitude-longitude";
    case 41:
      return "rotated Gaussian latitude-longitude";
    case 42:
      return "stretched Gaussian latitude-longitude";
    case 43:
      return "stretched and rotated Gaussian latitude-longitude";
    case 50:
      return "spherical harmonic coefficients";
    case 90:
      return "space view";
    case 100:
      return "triangular grid of an icosahedron";
    case 101:
      return "general unstructured grid";
    case 110:
      return "equatorial azimuthal equidistant";
    case 120:
      return "azimuth-range";
    case 140:
      return "Lambert azimuthal equal-area";
    case 204:
      return "curvilinear orthogonal";
    default:
      return "unknown";
  }
}

namespace {

struct level_name {
  std::string name, unit;
};

level_name gb2_level(int code) {
  for (int i = 23; i >= 0; --i)
    if (GB2_levelCodecTable[i].code == code) return {GB2_levelCodecTable[i].name, GB2_levelCodecTable[i].unit};
  char text[40];
  std::snprintf(text, sizeof text, "UnknownLevel(%d)", code);
  return {text, "UnknownLevelUnit"};
}

const char* centre_name(const grib2_scanner::sections& sec) {
  if (!sec[1]) return "UnknownCenter";
  const int raw = (sec[1][5] << 8) | sec[1][6];
  const int centre = (raw & 0x8000) ? -(raw & 0x7fff) : raw;
  switch (centre) {
    case 7: return "NCEP";
    case 38: return "BABJ";
    case 54: return "CMC";
    default: return "UnknownCenter";
  }
}

// In 64 bits: a day count read from a file times 24 need not fit an int.
long long normalize_time_range_to_hour(int unit, long long value) {
  switch (unit) {
    case 0: return value / 60;
    case 1: return value;
    case 2: return value * 24;
    case 10: return value * 3;
    case 11: return value * 6;
    case 12: return value * 12;
    case 13: return value / 3600;
    default:
      std::fprintf(stderr, "Unreasonable time range code (code=%d).\n", unit);
      return value;
  }
}

int import_row(const char* name) {
  for (int i = 0; i < 13; ++i)
    if (std::strcmp(GB2NcepImportTable[i].name, name) == 0) return i;
  return -1;
}

// "00%1d", "0%2d" or "%3d", as descriptions write forecast hours.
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

long round_half_away(double v) { return static_cast<long>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

int clamp_level(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 2e9) return 0;
  return static_cast<int>(round_half_away(v));
}

// Contour defaults of a GRIB2 grid: fixed intervals for the import table's
// elements, the general rule for the rest.
void gb2_contour_defaults(int row, int id, int level, double mn, double mx, tavrix_data4& g) {
  if (row < 0) {
    calccontourvalues(-1, level, mn, mx, &g.start, &g.interval, &g.end);
    return;
  }
  double step;
  switch (id) {
    case 0: step = 5; break;
    case 1: step = level <= 500 ? 8 : 4; break;
    case 2: step = 4; break;
    case 7: step = 0.08; break;
    case 14: step = 10; break;
    case 18: step = 0.00001; break;
    default: step = 8; break;
  }
  g.interval = step;
  g.start = std::floor((mn + step) / step) * step;
  g.end = std::floor(mx / step) * step;
}

// Pa to hPa, gpm to dagpm, K to degrees Celsius (the temperature and the
// dew point, which GRIB2 gives in kelvin alike and the derived fields take
// in degrees): v * a + b.
struct display_units {
  double a, b;
  explicit display_units(int id)
      : a(id == 0 ? 0.01 : (id == 1 ? 0.1 : 1.0)), b(id == 2 || id == 4 ? -273.15 : 0.0) {}
};

// Missing: 9.999e20 and anything of its size (also NaN and infinities).
inline bool present(double v) {
  return std::fabs(v) < 9.999e16;
}

// Converts the unpacked floats of element `id` into a new malloc'd array of
// doubles with 9999 at missing points, and sets the contour defaults of `g`
// from their range; null when out of memory.
double* convert_values(const std::vector<float>& in, int row, int id, int level, tavrix_data4& g) {
  owned_array<double> out = allocate_array<double>(int64_t(in.size()));
  if (!out) return nullptr;
  grib2_display_values(in, id, out.get());
  grib2_contour_levels(in, row, id, level, g);
  return out.release();
}

}  // namespace

void grib2_display_values(const std::vector<float>& in, int id, double* out) {
  const display_units u(id);
  for (size_t i = 0; i < in.size(); ++i) {
    const double v = in[i] * u.a + u.b;
    out[i] = present(v) ? v : TAVRIX_UNDEF;
  }
}

void grib2_contour_levels(const std::vector<float>& in, int row, int id, int level, tavrix_data4& g) {
  const display_units u(id);
  double mn = DBL_MAX, mx = -DBL_MAX;
  for (float f : in) {
    const double v = f * u.a + u.b;
    if (!present(v)) continue;
    mn = std::min(mn, v);
    mx = std::max(mx, v);
  }
  if (mn > mx) mn = mx = 0;  // nothing present
  gb2_contour_defaults(row, id, level, mn, mx, g);
}

// With scanning-mode flag 0x10 every second row runs the other way; with
// 0x20 the points run along the columns (ny to a column), and with both
// every second column runs the other way. The record's rows all run in the
// direction of dlon, one after the other in the direction of dlat.
bool grib2_straighten_rows(std::vector<float>& v, int nx, int ny, int scan) {
  if (!(scan & 0x30) || nx <= 1 || ny <= 1 || v.size() != static_cast<size_t>(nx) * static_cast<size_t>(ny))
    return true;
  const size_t line = static_cast<size_t>((scan & 0x20) ? ny : nx);
  const size_t lines = v.size() / line;
  if (scan & 0x10)
    for (size_t k = 1; k < lines; k += 2) {
      auto first = v.begin() + static_cast<long>(k * line);
      std::reverse(first, first + static_cast<long>(line));
    }
  if (!(scan & 0x20)) return true;
  std::vector<float> rows;
  try {
    rows.resize(v.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  const size_t cols = static_cast<size_t>(nx), height = static_cast<size_t>(ny);
  for (size_t i = 0; i < cols; ++i)
    for (size_t j = 0; j < height; ++j) rows[j * cols + i] = v[i * height + j];
  v.swap(rows);
  return true;
}

namespace {

// Packing templates we cannot decode: the field is skipped, not failed.
bool undecodable(const grib2_scanner::sections& sec, long msgCount, int field) {
  const int drt = grib2_scanner::code_table_5_0(sec);
  if (grib2_scanner::can_unpack(drt)) return false;
  std::fprintf(stderr, "read_grib2: field %ld.%d skipped, packing template 5.%d is not supported.\n", msgCount,
               field, drt);
  return true;
}

// The name and level type of the current field, for a field left out.
void note_omission(const grib2_scan_state& st, UniversalModel* model) {
  if (!model) return;
  char name[32];
  grib2_scanner::f_ext_name(st.sec, name, sizeof name);
  int t1, t2, m1, m2;
  double v1, v2;
  grib2_scanner::fixed_surfaces(st.sec, &t1, &v1, &m1, &t2, &v2, &m2);
  char reason[64];
  std::snprintf(reason, sizeof reason, "packing template 5.%d is not decoded",
                grib2_scanner::code_table_5_0(st.sec));
  model->AddOmission(name, gb2_level(t1).name.c_str(), reason);
}

// Fills the header of `grid` from the current field (Part of mode 1).
int fill_header(grib2_scan_state& st, int row, const char* kitName, tavrix_data4& grid) {
  const auto& sec = st.sec;
  // Time.
  char t[32];
  grib2_scanner::f_t(sec, t, sizeof t);
  int y, mo, d, h, mi, s;
  grib2_scanner::reftime(sec, &y, &mo, &d, &h, &mi, &s);
  grid.year = y;
  grid.month = mo;
  grid.day = d;
  grid.hour = h;
  const int unit = grib2_scanner::code_table_4_4(sec);
  const long long time = grib2_scanner::forecast_time_in_units(sec);
  // A field of a period is valid at the period's end: the forecast time
  // gives its start, which for precipitation accumulated from the start of
  // the run is 0 at every step.
  long long period = 0;
  int periodUnit = 1;
  const bool ofPeriod = grib2_scanner::statistical_period(sec, &period, &periodUnit);
  long long hours;
  if (ofPeriod && periodUnit == unit) {
    hours = normalize_time_range_to_hour(unit, time + period);
  } else {
    hours = normalize_time_range_to_hour(unit, time);
    if (ofPeriod) hours += normalize_time_range_to_hour(periodUnit, period);
  }
  if (hours > INT_MAX || hours < INT_MIN) {
    read_failure(st.status, "read_grib2: forecast time %lld of unit %d is too large.\n", time, unit);
    return 4;
  }
  grid.aging = static_cast<int>(hours);
  std::string desc(t + 2, std::min<size_t>(std::strlen(t + 2), 10));
  desc += "_";
  append_hours(desc, grid.aging);
  desc += centre_name(sec);

  // Level.
  int t1, t2, m1, m2;
  double v1, v2;
  grib2_scanner::fixed_surfaces(sec, &t1, &v1, &m1, &t2, &v2, &m2);
  if (t2 != 255) {
    // Layers: the upper value in display units. Rounded, as 0.29 m times 100
    // is 28.999... in binary.
    grid.level = m1 ? 0 : clamp_level(t1 == 108 ? v1 * 0.01 : v1 * 100);
  } else if (t1 == 109) {
    grid.level = m1 ? 0 : clamp_level(v1 * 1e6);
  } else {
    grid.level = grib2_scanner::f_lev(sec);
  }
  desc += "_";
  desc += std::to_string(grid.level);
  desc += gb2_level(t1).unit;
  desc += row >= 0 ? GB2NcepImportTable[row].name : kitName;
  um_copy_text(grid.desc, sizeof grid.desc, desc.c_str());

  // Grid.
  const int gdt = grib2_scanner::code_table_3_1(sec);
  grib2_scanner::grid_geometry g{};
  grid.lat1 = grid.lat2 = grid.lon1 = grid.lon2 = grid.dlat = grid.dlon = 0;
  if (gdt == 0 || gdt == 20) {
    if (!grib2_scanner::f_grid(sec, &g)) {
      read_reason(st.status, "message %ld, field %d: its grid definition cannot be read", st.msgCount,
                  st.fieldNum);
      read_failure(st.status, gdt == 0 ? "read_grib2: read lat-lon grid information error.\n"
                                       : "read_grib2: read polar stereographic grid information error.\n");
      return 1;
    }
    grid.lat1 = g.lat1;
    grid.lat2 = g.lat2;
    grid.lon1 = g.lon1;
    grid.lon2 = g.lon2;
    grid.dlon = (st.scan & 0x80) ? -g.dlon : g.dlon;
    grid.dlat = (st.scan & 0x40) ? g.dlat : -g.dlat;
  }
  grid.nx = st.nx;
  grid.ny = st.ny;
  grid.smooth = gdt;
  grid.bold = 0;
  return 0;
}

// Reads the next message; false when there is none (or it is bad: then *rc is 4).
bool next_message(FILE* file, grib2_scan_state& st, int* rc) {
  long len = 0;
  int nf = 0;
  st.msg = st.kit.rd_grib2_msg(file, &st.offset, &len, &nf);
  if (!st.msg) {
    *rc = st.kit.error() ? 4 : 0;
    return false;
  }
  st.length = len;
  st.nfields = nf;
  st.fieldNum = 1;
  if (st.kit.parse_1st_msg(st.sec)) {
    read_reason(st.status, "message %ld at byte %ld: its first field cannot be parsed", st.msgCount,
                st.offset);
    read_failure(st.status, "illegal format: parsing 1st submessage\n");
    *rc = 4;
    return false;
  }
  return true;
}

// Grid section bookkeeping and the point count of the current field.
int track_grid(grib2_scan_state& st) {
  const unsigned char* s3 = st.sec[3];
  const size_t len = grib2_scanner::uint4(s3);
  if (st.gds.size() != len || std::memcmp(st.gds.data(), s3, len) != 0) {
    try {
      st.gds.assign(s3, s3 + len);
    } catch (const std::bad_alloc&) {
      read_failure(st.status, "read_grib2: memory allocation error.\n");
      return 2;
    }
    ++st.gridChanges;
    grib2_scanner::get_nxny(st.sec, &st.nx, &st.ny, &st.npoints, &st.res, &st.scan);
  }
  return 0;
}

}  // namespace

int read_grib2_common(int mode, FILE* file, grib2_scan_state& st, int* tableRow, tavrix_data4& grid,
                      bool indexOnly) {
  if (mode == 0) {
    st.msg = nullptr;
    st.msgCount = 1;
    st.fieldNum = 0;
    st.nfields = 0;
    st.offset = 0;
    st.length = 0;
    st.lastMessage = false;
    st.skipped = false;
    st.gds.clear();
    st.gridChanges = 0;
    st.values.clear();
    return 0;
  }

  *tableRow = -1;
  st.skipped = false;
  int rc = 0;
  if (!st.msg) {
    if (!next_message(file, st, &rc)) {
      if (rc) return rc;
      st.lastMessage = true;
      return -1;
    }
  } else if (st.fieldNum >= st.nfields) {
    st.offset += st.length;
    ++st.msgCount;
    if (!next_message(file, st, &rc)) {
      if (rc) return rc;
      st.lastMessage = true;
      return 0;
    }
  } else {
    ++st.fieldNum;
    if (st.kit.parse_next_msg(st.sec)) {
      read_reason(st.status, "message %ld at byte %ld: field %d cannot be parsed", st.msgCount, st.offset,
                  st.fieldNum);
      read_failure(st.status, "illegal format: parsing submessages\n");
      return 4;
    }
  }

  if ((rc = track_grid(st)) != 0) return rc;

  if (undecodable(st.sec, st.msgCount, st.fieldNum)) {
    note_omission(st, st.omissions);
    st.skipped = true;
    return 0;
  }
  if (!indexOnly) {
    rc = st.kit.unpk_grib(st.sec, st.values);
    if (rc) {
      read_reason(st.status, "message %ld, field %d cannot be decoded", st.msgCount, st.fieldNum);
      return rc == 2 ? 2 : 4;
    }
    if (!grib2_straighten_rows(st.values, st.nx, st.ny, st.scan)) {
      read_failure(st.status, "read_grib2: memory allocation error.\n");
      return 2;
    }
  }

  char name[32];
  grib2_scanner::f_ext_name(st.sec, name, sizeof name);
  *tableRow = import_row(name);
  const int id = *tableRow >= 0 ? GB2NcepImportTable[*tableRow].id : -1;
  if ((rc = fill_header(st, *tableRow, name, grid)) != 0) return rc;

  if (indexOnly) {
    grid.start = st.offset;
    grid.interval = st.fieldNum;
    grid.end = st.nfields;
    grid.set_gridPtr(nullptr);
  } else {
    double* values = convert_values(st.values, *tableRow, id, grid.level, grid);
    if (!values) {
      read_failure(st.status, "read_grib2: memory allocation error.\n");
      return 2;
    }
    grid.set_gridPtr(values);
  }
  return 0;
}

int read_grib2(const char* path, UniversalModel& model, bool indexOnly, tagReadStatus* status) {
  // The model keeps the path in a fixed field: a longer one cannot be kept.
  const bool fits = path && std::strlen(path) < sizeof model.path;
  errno = ENAMETOOLONG;
  FILE* file = fits ? open_data_file(path, "rb") : nullptr;
  if (!file) {
    read_open_failure(status, errno, "read_grib2: could not open file: %s\n", path ? path : "");
    return 1;
  }
  grib2_scan_state st;
  tavrix_data4 grid;
  int row = -1;
  read_grib2_common(0, file, st, &row, grid, indexOnly);
  st.status = status;
  st.omissions = &model;
  st.kit.set_status(status);
  // A file that is no GRIB file is told by its first bytes: the first
  // message is looked for as far as the edition 1 reader looks.
  st.kit.set_search_limit(kFirstMessageSearch);
  bool first = true;
  std::map<std::string, int> unknown;
  int nextId = 40;
  const char* centre = "UnknownCenter";
  int minute = 0;
  for (;;) {
    tavrix_data4 g;
    const int rc = read_grib2_common(1, file, st, &row, g, indexOnly);
    if (first) st.kit.set_search_limit(0);
    first = false;
    if (rc != 0) {
      if (rc == -1) read_reason(status, "it holds no GRIB edition 2 message in its first bytes");
      std::fclose(file);
      return rc;
    }
    if (st.lastMessage) break;
    if (st.skipped) continue;
    grid = g;
    centre = centre_name(st.sec);
    int y, mo, d, h, mi, s;
    grib2_scanner::reftime(st.sec, &y, &mo, &d, &h, &mi, &s);
    minute = mi;
    if (g.aging != 0) um_shift_hours(&y, &mo, &d, &h, &mi, g.aging);

    int t1, t2, m1, m2;
    double v1, v2;
    grib2_scanner::fixed_surfaces(st.sec, &t1, &v1, &m1, &t2, &v2, &m2);
    const level_name lev = gb2_level(t1);
    if (row >= 0) {
      const auto& r = GB2NcepImportTable[row];
      model.AddGridField(r.id, r.name, r.description, g.level, t1, lev.name.c_str(), lev.unit.c_str(), 1, "unit",
                         y, mo, d, h, mi, g);
    } else {
      char name[32];
      grib2_scanner::f_ext_name(st.sec, name, sizeof name);
      auto it = unknown.find(name);
      if (it == unknown.end()) it = unknown.emplace(name, nextId++).first;
      model.AddGridField(it->second, name, name, g.level, t1, lev.name.c_str(), lev.unit.c_str(), 1, "unit", y, mo,
                         d, h, mi, g);
    }
  }
  std::fclose(file);

  um_model_description(model.desc, sizeof model.desc, grid.year, grid.month, grid.day, grid.hour, minute,
                       centre);
  um_copy_text(model.path, sizeof model.path, path);
  model.modelType = UM_MODEL_GRIB2;
  return 0;
}

namespace {

// The unpacking step of read_grib2_direct: the field of the index-only
// `grid` into `values` (in the file's order), with its scanning mode and
// import-table row (-1 when none).
int read_grib2_field(const char* path, const tavrix_data4& grid, std::vector<float>& values, int* scan,
                     int* row, tagReadStatus* status) {
  FILE* file = path ? open_data_file(path, "rb") : nullptr;
  if (!file) {
    read_open_failure(status, path ? errno : ENOENT, "read_grib2_direct: could not open file: %s\n",
                      path ? path : "");
    return 1;
  }
  struct closer {
    FILE* f;
    ~closer() { std::fclose(f); }
  } close_on_return{file};

  grib2_scan_state st;
  st.kit.set_status(status);
  st.offset = static_cast<long>(grid.start);
  const int wanted = static_cast<int>(grid.interval);
  long len = 0;
  int nf = 0;
  st.msg = st.kit.rd_grib2_msg(file, &st.offset, &len, &nf);
  if (!st.msg || st.offset != static_cast<long>(grid.start) || wanted < 1 || wanted > nf) {
    read_reason(status, "no field %d in a message at byte %ld, where the index found it (the file changed)",
                wanted, static_cast<long>(grid.start));
    read_failure(status, "read_grib2_direct: no field %d in a message at offset %ld.\n", wanted,
                 static_cast<long>(grid.start));
    return 4;
  }
  if (st.kit.parse_1st_msg(st.sec)) {
    read_reason(status, "the message at byte %ld: its first field cannot be parsed", st.offset);
    read_failure(status, "illegal format: parsing 1st submessage\n");
    return 4;
  }
  for (int f = 2; f <= wanted; ++f) {
    if (st.kit.parse_next_msg(st.sec)) {
      read_reason(status, "the message at byte %ld: field %d cannot be parsed", st.offset, f);
      read_failure(status, "illegal format: parsing submessages\n");
      return 4;
    }
  }
  grib2_scanner::get_nxny(st.sec, &st.nx, &st.ny, &st.npoints, &st.res, &st.scan);
  if (st.nx <= 0 || st.ny <= 0 || static_cast<uint64_t>(st.nx) * static_cast<uint64_t>(st.ny) != st.npoints ||
      grid.nx != st.nx || grid.ny != st.ny) {
    read_failure(status, "read_grib2_direct: the field has no regular grid of the record's size.\n");
    return 4;
  }
  char name[32];
  grib2_scanner::f_ext_name(st.sec, name, sizeof name);
  // A file written over in place (the next run under the same name) can hold
  // a message of the same length where the index found one, but of another
  // field, time or level: its header must be the one the index made.
  tavrix_data4 found;
  st.status = status;
  st.msgCount = 0;
  st.fieldNum = wanted;
  if (fill_header(st, import_row(name), name, found) != 0) return 4;
  if (std::strncmp(found.desc, grid.desc, sizeof grid.desc) != 0 || found.lat1 != grid.lat1 ||
      found.lon1 != grid.lon1 || found.lat2 != grid.lat2 || found.lon2 != grid.lon2 ||
      found.dlat != grid.dlat || found.dlon != grid.dlon || found.smooth != grid.smooth) {
    read_reason(status,
                "field %d of the message at byte %ld is not the one the index found there (the file changed)",
                wanted, st.offset);
    read_failure(status, "read_grib2_direct: field %d at offset %ld is %.127s, not %.127s as indexed.\n",
                 wanted, st.offset, found.desc, grid.desc);
    return 4;
  }
  const int drt = grib2_scanner::code_table_5_0(st.sec);
  if (!grib2_scanner::can_unpack(drt)) {
    read_reason(status, "packing template 5.%d is not decoded", drt);
    read_failure(status, "Fatal decode packing type %d\n", drt);
    return 4;
  }
  const int rc = st.kit.unpk_grib(st.sec, values);
  if (rc) {
    read_reason(status, "field %d of the message at byte %ld cannot be decoded", wanted, st.offset);
    return rc == 2 ? 2 : 4;
  }
  *scan = st.scan;
  *row = import_row(name);
  return 0;
}

}  // namespace

int read_grib2_direct(const char* path, tavrix_data4* grid, tagReadStatus* status) {
  if (!grid) return 4;
  std::vector<float> values;
  int scan = 0, row = -1;
  const int rc = read_grib2_field(path, *grid, values, &scan, &row, status);
  if (rc) return rc;
  if (!grib2_straighten_rows(values, grid->nx, grid->ny, scan)) {
    read_failure(status, "read_grib2_direct: memory allocation error.\n");
    return 2;
  }
  const int id = row >= 0 ? GB2NcepImportTable[row].id : -1;
  tavrix_data4 filled = *grid;
  double* converted = convert_values(values, row, id, grid->level, filled);
  if (!converted) {
    read_failure(status, "read_grib2_direct: memory allocation error.\n");
    return 2;
  }
  grid->interval = filled.interval;
  grid->start = filled.start;
  grid->end = filled.end;
  grid->set_gridPtr(converted);
  return 0;
}
