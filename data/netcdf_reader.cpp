#include "data/netcdf_reader.h"

#include <hdf5.h>
#include <netcdf.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data/child_read.h"
#include "data/hdf5_chunks.h"
#include "data/netcdf_internal.h"
#include "data/owned_array.h"
#include "data/value_range.h"
#include "data/data_file.h"
#include "data/time_util.h"

namespace netcdf_internal {


// Bytes of one value of types 1 to 11; 0 for the rest.
size_t type_size(int type) {
  static const size_t sizes[12] = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
  return type >= 1 && type <= 11 ? sizes[type] : 0;
}

void report(const char* what, int status) {
  std::fprintf(stderr, "%s error: (%d) %s\n", what, status, nc_strerror(status));
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool iequals(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

bool is_time_name(const std::string& name) { return contains(name, "Times") || contains(name, "time"); }
bool has_lon_part(const std::string& n) { return contains(n, "lon") || contains(n, "Lon") || contains(n, "LON"); }
bool has_lat_part(const std::string& n) { return contains(n, "lat") || contains(n, "Lat") || contains(n, "LAT"); }

// CF spellings of the longitude and latitude units.
bool is_units_of(const char* units, const char* axis /* "east" or "north" */) {
  for (const char* stem : {"degrees_", "degree_", "degrees", "degree"}) {
    char full[32];
    std::snprintf(full, sizeof full, "%s%s", stem, axis);
    if (iequals(units, full)) return true;
    std::snprintf(full, sizeof full, "%s%c", stem, std::toupper(static_cast<unsigned char>(axis[0])));
    if (iequals(units, full)) return true;
  }
  return false;
}

const char* attribute_text(const nc_attribute& a) {
  return a.hasValue && (a.type == NC_CHAR || a.type == NC_STRING) ? a.text.c_str() : nullptr;
}

bool attribute_number(const nc_attribute& a) {
  return a.hasValue && a.type != NC_CHAR && type_size(a.type) > 0;
}

const char* text_attribute(const nc_variable& v, const char* name) {
  const nc_attribute* a = v.find_attribute(name);
  return a ? attribute_text(*a) : nullptr;
}

// Reads name, type, length and (when text or a single value) the value of
// attribute `index` of `varid`. 0 or -1 with the message printed.
int read_attribute(int ncid, int varid, int index, nc_attribute& att) {
  char name[NC_MAX_NAME + 1] = {};
  int st = nc_inq_attname(ncid, varid, index, name);
  if (st != NC_NOERR) {
    report("nc_inq_attname", st);
    return -1;
  }
  nc_type type = 0;
  size_t len = 0;
  st = nc_inq_att(ncid, varid, name, &type, &len);
  if (st != NC_NOERR) {
    report("nc_inq_att", st);
    return -1;
  }
  att.name = name;
  att.type = type;
  att.length = len;
  if (type == NC_CHAR || len == 1) read_nc_att_value(ncid, varid, name, att);
  return 0;
}

// Fill value the library writes into unwritten values of `type`. Bytes
// have none to read back: the library's guidance is that -127 may be data,
// and a byte variable needs its own _FillValue.
double default_fill(int type) {
  switch (type) {
    case NC_SHORT: return NC_FILL_SHORT;
    case NC_INT: return NC_FILL_INT;
    case NC_FLOAT: return NC_FILL_FLOAT;
    case NC_DOUBLE: return NC_FILL_DOUBLE;
    case NC_UBYTE: return NC_FILL_UBYTE;
    case NC_USHORT: return NC_FILL_USHORT;
    case NC_UINT: return NC_FILL_UINT;
    case NC_INT64: return static_cast<double>(NC_FILL_INT64);
    case NC_UINT64: return static_cast<double>(NC_FILL_UINT64);
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

// The unsigned type of the same width as signed integer `type`, for a
// variable marked _Unsigned "true" (classic files have no unsigned types);
// 0 for other types.
int unsigned_type_of(int type) {
  switch (type) {
    case NC_BYTE: return NC_UBYTE;
    case NC_SHORT: return NC_USHORT;
    case NC_INT: return NC_UINT;
    default: return 0;
  }
}

// How raw values of one variable become values of a grid record.
struct tagPacking {
  double scale = 1, offset = 0;
  // missing_value (each of its numbers) and _FillValue (or the default fill)
  std::vector<double> missing{NAN, NAN};
  bool floatType = false;
  int valueType = 0;  // the type the stored values are read as

  // `ncid` and `varid` name the open variable, to read a missing_value of
  // more than one number.
  tagPacking(const nc_variable& v, int ncid, int varid) {
    floatType = v.type == NC_FLOAT;
    valueType = v.type;
    const nc_attribute* fill = nullptr;
    const nc_attribute* miss = nullptr;
    for (const auto& a : v.atts) {
      if (a.name == "scale_factor" && attribute_number(a)) scale = a.as_double();
      if (a.name == "add_offset" && attribute_number(a)) offset = a.as_double();
      if (!fill && iequals(a.name.c_str(), "_FillValue")) fill = &a;
      if (!miss && iequals(a.name.c_str(), "missing_value")) miss = &a;
      if (a.name == "_Unsigned" && attribute_text(a) && iequals(a.text.c_str(), "true") &&
          unsigned_type_of(v.type))
        valueType = unsigned_type_of(v.type);
    }
    // A number of the variable's own type is stored as its values are, so
    // it is read as they are (unsigned when they are).
    const auto number = [&](int type, const void* data, size_t i) {
      return get_value_as_double(type == v.type ? valueType : type, data, i);
    };
    if (miss && attribute_number(*miss)) missing[0] = number(miss->type, &miss->number, 0);
    if (miss && miss->length > 1 && type_size(miss->type) && miss->type != NC_CHAR) {
      std::vector<unsigned char> buf(miss->length * type_size(miss->type));
      if (nc_get_att(ncid, varid, miss->name.c_str(), buf.data()) == NC_NOERR)
        for (size_t i = 0; i < miss->length; ++i) missing.push_back(number(miss->type, buf.data(), i));
    }
    if (fill)
      missing[1] = attribute_number(*fill) ? number(fill->type, &fill->number, 0) : NAN;
    else if (valueType != v.type && default_fill(v.type) < 0)
      missing[1] = default_fill(v.type) + std::ldexp(1.0, 8 * static_cast<int>(type_size(v.type)));
    else
      missing[1] = default_fill(v.type);
  }

  bool is_missing(double raw) const {
    if (std::isnan(raw)) return true;
    for (double m : missing) {
      if (std::isnan(m)) continue;
      if (raw == m) return true;
      // A float variable may carry its missing value as a double attribute.
      if (floatType && static_cast<float>(raw) == static_cast<float>(m)) return true;
    }
    return false;
  }
};

// The record dimension as both readers see it: the unlimited dimension,
// or else the dimension of the time variable ("time" numeric along one
// dimension, "Times" text along its first); -1 when no variable name speaks
// of time at all.
int record_dimension(int unlimdim, const std::vector<nc_variable>& vars) {
  bool seen = false;
  for (const auto& v : vars) seen = seen || is_time_name(v.name);
  if (!seen) return -1;
  if (unlimdim >= 0) return unlimdim;
  for (const auto& v : vars) {
    if (v.name != "time" && v.name != "Times") continue;
    if (v.type == NC_CHAR && v.ndims == 2) return v.dimids[0];
    if (v.type != NC_CHAR && v.ndims == 1) return v.dimids[0];
    return -1;
  }
  return -1;
}

// Reads the header of variable `id` (name, type, dimensions, attributes).
int read_variable_header(int ncid, int id, nc_variable& v) {
  char name[NC_MAX_NAME + 1] = {};
  nc_type type = 0;
  int ndims = 0, natts = 0;
  int st = nc_inq_varndims(ncid, id, &ndims);
  if (st == NC_NOERR && ndims > NC_MAX_DIMS_TVUE) st = NC_EMAXDIMS;
  if (st == NC_NOERR) st = nc_inq_var(ncid, id, name, &type, &ndims, v.dimids, &natts);
  if (st != NC_NOERR) {
    report("nc_inq_var", st);
    return -1;
  }
  v.name = name;
  v.type = type;
  v.ndims = ndims;
  v.natts = natts;
  v.atts.resize(static_cast<size_t>(natts));
  for (int a = 0; a < natts; ++a)
    if (read_attribute(ncid, id, a, v.atts[static_cast<size_t>(a)]) != 0) return -1;
  return 0;
}

// Reads the whole variable into its value array. 0, or -1 on a library failure.
int read_values(int ncid, int id, nc_variable& v, const std::vector<size_t>& lengths, long long classicBytes,
                tagReadStatus* status) {
  const size_t size = type_size(v.type);
  if (size == 0) {
    std::fprintf(stderr, "Unknown or unsupported variable type (%d)\n", v.type);
    return 0;
  }
  size_t count = 1;
  for (int j = 0; j < v.ndims; ++j) {
    const size_t len = lengths[static_cast<size_t>(v.dimids[j])];
    if (len != 0 && count > SIZE_MAX / size / len) {
      std::fputs("read_netcdf(): memory allocation error.\n", stderr);
      return -1;
    }
    count *= len;
  }
  if (count == 0) return 0;
  if (classicBytes >= 0 && count * size > static_cast<unsigned long long>(classicBytes)) {
    read_failure(status, "read_netcdf(): variable %s claims more values than the file holds.\n",
                 v.name.c_str());
    return -1;
  }
  owned_block buf = allocate_block(count * size);
  if (!buf) {
    std::fputs("read_netcdf(): memory allocation error.\n", stderr);
    return -1;
  }
  const int st = nc_get_var(ncid, id, buf.get());
  if (st != NC_NOERR) {
    report("nc_get_vara_type", st);
    return -1;
  }
  v.set_var_values(buf.release());
  return 0;
}

int close_file(int ncid) {
  const int st = nc_close(ncid);
  if (st != NC_NOERR) {
    report("nc_close", st);
    return -1;
  }
  return 0;
}

// Walks the header of a classic-format file (CDF-1, -2 and -5) and checks
// that every name fits NC_MAX_NAME and every count fits the file: the
// library copies header names into the caller's NC_MAX_NAME + 1 buffers
// without checking their length. True when the header is sound or the file
// is not of the classic format. `values_end` (when the header is sound)
// gets the byte just past the last value the header places, 0 when it
// cannot tell: a file shorter than that was cut, and the library would
// read the values it lacks as fill.
bool classic_header_sound(const char* path, unsigned long long* values_end) {
  *values_end = 0;
  FILE* f = open_data_file(path, "rb");
  if (!f) return true;  // open_file reports it
  std::fseek(f, 0, SEEK_END);
  const long long size = std::ftell(f);
  std::rewind(f);
  unsigned char magic[4] = {};
  if (std::fread(magic, 1, 4, f) != 4 || std::memcmp(magic, "CDF", 3) != 0) {
    std::fclose(f);
    return true;
  }
  const int version = magic[3];
  bool ok = version == 1 || version == 2 || version == 5;
  const auto u = [&](int bytes, unsigned long long* v) {
    unsigned char b[8];
    if (!ok || std::fread(b, 1, static_cast<size_t>(bytes), f) != static_cast<size_t>(bytes)) return ok = false;
    *v = 0;
    for (int i = 0; i < bytes; ++i) *v = (*v << 8) | b[i];
    return true;
  };
  const auto skip = [&](unsigned long long n) {
    const long long at = std::ftell(f);
    if (!ok || n > static_cast<unsigned long long>(size - at) || std::fseek(f, static_cast<long>(n), SEEK_CUR) != 0)
      ok = false;
    return ok;
  };
  const int count = version == 5 ? 8 : 4;
  // Types 1 to 6, and 7 to 11 in CDF-5.
  const auto known_type = [&](unsigned long long t) { return t >= 1 && t <= (version == 5 ? 11u : 6u); };
  const auto name = [&] {
    unsigned long long n = 0;
    if (u(count, &n) && n > NC_MAX_NAME) ok = false;
    return skip((n + 3) / 4 * 4);
  };
  // A list: ABSENT (two zero words) or its tag and the number of entries.
  const auto list = [&](unsigned long long tag, unsigned long long* n) {
    unsigned long long t = 0;
    if (!u(4, &t) || !u(count, n)) return false;
    if (t == 0 && *n == 0) return true;
    if (t != tag || *n > static_cast<unsigned long long>(size)) ok = false;
    return ok;
  };
  const auto attributes = [&] {
    unsigned long long n = 0;
    list(0x0C, &n);
    for (unsigned long long a = 0; ok && a < n; ++a) {
      unsigned long long type = 0, len = 0;
      name();
      u(4, &type);
      u(count, &len);
      const size_t bytes = known_type(type) ? type_size(static_cast<int>(type)) : 0;
      if (bytes == 0 || len > static_cast<unsigned long long>(size)) ok = false;
      skip((len * bytes + 3) / 4 * 4);
    }
  };
  unsigned long long n = 0, v = 0, records = 0;
  u(count, &records);  // number of records
  // Dimension lengths, 0 for the record dimension.
  std::vector<unsigned long long> lengths;
  list(0x0A, &n);
  for (unsigned long long d = 0; ok && d < n; ++d) {
    name();
    u(count, &v);
    lengths.push_back(v);
  }
  attributes();
  // Where each variable's values begin, how many bytes of them the header
  // gives (vsize, padded to 4), how many they are unpadded; of the record
  // variables, those of one record.
  struct placed {
    unsigned long long begin, vsize, bytes;
    bool record;
  };
  std::vector<placed> vars;
  bool sized = true;
  list(0x0B, &n);
  for (unsigned long long i = 0; ok && i < n; ++i) {
    unsigned long long nd = 0;
    name();
    u(count, &nd);
    if (nd > NC_MAX_VAR_DIMS) ok = false;
    placed p{0, 0, 1, false};
    for (unsigned long long k = 0; ok && k < nd; ++k) {
      unsigned long long id = 0;
      u(count, &id);
      if (id >= lengths.size()) {
        sized = false;
        continue;
      }
      if (lengths[id] == 0 && k == 0)
        p.record = true;
      else if (lengths[id] != 0 && p.bytes <= (1ull << 62) / lengths[id])
        p.bytes *= lengths[id];
      else
        sized = false;
    }
    attributes();
    u(4, &v);  // type: the library divides by its size
    if (!known_type(v)) ok = false;
    if (ok) p.bytes *= type_size(static_cast<int>(v));
    u(count, &p.vsize);                 // size
    u(version == 1 ? 4 : 8, &p.begin);  // begin
    vars.push_back(p);
  }
  std::fclose(f);
  // The end of the values: of each fixed variable, and of the last record
  // (records of one variable are not padded). A streamed file's record
  // count (all ones) tells nothing.
  const bool streamed = records == (count == 4 ? 0xFFFFFFFFull : ~0ull);
  if (ok && sized && !streamed) {
    unsigned long long end = 0, record_size = 0, record_begin = ~0ull, one_record = 0;
    int record_vars = 0;
    for (const placed& p : vars) {
      if (p.record) {
        ++record_vars;
        record_size += p.vsize;
        one_record = p.bytes;
        record_begin = std::min(record_begin, p.begin);
      } else {
        end = std::max(end, p.begin + p.bytes);
      }
    }
    if (record_vars == 1) record_size = one_record;
    // A variable that alone claims more than the file is refused where its
    // values are read, with that reason.
    for (const placed& p : vars)
      if (static_cast<long double>(p.bytes) * (p.record ? std::max(records, 1ull) : 1) > size) return ok;
    if (record_vars > 0 && records > 0) {
      long double last = static_cast<long double>(record_begin) +
                         static_cast<long double>(records - 1) * record_size;
      for (const placed& p : vars)
        if (p.record) last = std::max(last, static_cast<long double>(p.begin) +
                                                static_cast<long double>(records - 1) * record_size + p.bytes);
      if (last < static_cast<long double>(1ull << 62)) end = std::max(end, static_cast<unsigned long long>(last));
    }
    *values_end = end;
  }
  return ok;
}

// The HDF5 file ids open in the process for `path`.
std::vector<hid_t> hdf5_files_of(const char* path) {
  std::vector<hid_t> out;
  const ssize_t n = H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_FILE);
  if (n <= 0) return out;
  std::vector<hid_t> ids(static_cast<size_t>(n));
  const ssize_t got = H5Fget_obj_ids(H5F_OBJ_ALL, H5F_OBJ_FILE, ids.size(), ids.data());
  for (ssize_t k = 0; k < got; ++k) {
    char name[4096] = {};
    if (H5Fget_name(ids[static_cast<size_t>(k)], name, sizeof name) > 0 && std::strcmp(name, path) == 0)
      out.push_back(ids[static_cast<size_t>(k)]);
  }
  return out;
}

// nc_open, and after a failure the release of what the library left: on a
// damaged NetCDF-4 file it keeps the HDF5 file (and its descriptor) open,
// which nothing else could close. Only ids of this path that the failed call
// made are closed. What the library allocated for its own records on that
// path cannot be reached from here (tests/lsan.supp names those frames).
int open_netcdf(const char* path, int* ncid) {
  const std::vector<hid_t> before = hdf5_files_of(path);
  const int rc = nc_open(path, NC_NOWRITE, ncid);
  if (rc == NC_NOERR) return rc;
  for (hid_t id : hdf5_files_of(path))
    if (std::find(before.begin(), before.end(), id) == before.end()) H5Fclose(id);
  return rc;
}

// Opens the file and notes its dimensions. 0 or -1 (file closed).
int open_file(const char* path, int* ncid, int* nvars, int* unlimdim, std::vector<nc_dimension>* dims,
              int* natts, tagReadStatus* status) {
  if (!path || !data_file_readable(path)) {
    read_open_failure(status, path ? errno : ENOENT, "Fail to open file: %s\n", path ? path : "(null)");
    return -1;
  }
  unsigned long long values_end = 0;
  if (!classic_header_sound(path, &values_end)) {
    read_recognised(status);
    read_reason(status, "its classic NetCDF header is damaged");
    read_failure(status, "Fail to open file: %s\n", path);
    return -1;
  }
  const int rc = open_netcdf(path, ncid);
  if (rc != NC_NOERR) {
    if (rc != NC_ENOTNC) read_recognised(status);
    if (rc == NC_ENOTNC)
      read_reason(status, "it is not a NetCDF file");
    else
      read_reason(status, "the NetCDF library cannot open it (%s)", nc_strerror(rc));
    read_failure(status, "Fail to open file: %s\n", path);
    return -1;
  }
  read_recognised(status);
  struct stat file {};
  if (values_end > 0 && ::stat(path, &file) == 0 && static_cast<unsigned long long>(file.st_size) < values_end) {
    read_reason(status, "the file ends at byte %lld, before the %llu bytes its header places values in",
                static_cast<long long>(file.st_size), values_end);
    read_failure(status, "Fail to open file: %s\n", path);
    nc_close(*ncid);
    return -1;
  }
  int ndims = 0;
  int st = nc_inq(*ncid, &ndims, nvars, natts, unlimdim);
  if (st != NC_NOERR) {
    read_reason(status, "the NetCDF library cannot read its header (%s)", nc_strerror(st));
    report("nc_inq", st);
    nc_close(*ncid);
    return -1;
  }
  dims->assign(static_cast<size_t>(ndims), nc_dimension{});
  for (int d = 0; d < ndims; ++d) {
    char name[NC_MAX_NAME + 1] = {};
    size_t len = 0;
    st = nc_inq_dim(*ncid, d, name, &len);
    if (st != NC_NOERR) {
      read_reason(status, "the NetCDF library cannot read its dimensions (%s)", nc_strerror(st));
      report("nc_inq_dim", st);
      nc_close(*ncid);
      return -1;
    }
    (*dims)[static_cast<size_t>(d)] = nc_dimension{name, len};
  }
  return 0;
}

// The slice of one time step and level of variable `v` into `grid`
// (nx x ny values, row after row, 9999 where missing), with its contour
// defaults for element `element`. 0 or -1.
// Whether the stored chunks a read of (start, count) touches are sound, for
// a variable of a netCDF-4 file (an HDF5 data set of the library's open
// file); the library reads them as its chunk index says. Other files, and a
// variable the HDF5 file does not name so, are read as they are.
bool chunks_sound(int ncid, const nc_variable& v, const size_t* start, const size_t* count) {
  int format = 0;
  if (nc_inq_format(ncid, &format) != NC_NOERR ||
      (format != NC_FORMAT_NETCDF4 && format != NC_FORMAT_NETCDF4_CLASSIC))
    return true;
  size_t length = 0;
  if (nc_inq_path(ncid, &length, nullptr) != NC_NOERR) return true;
  std::string path(length, '\0');
  if (nc_inq_path(ncid, nullptr, path.data()) != NC_NOERR) return true;
  const std::vector<hid_t> files = hdf5_files_of(path.c_str());
  if (files.empty()) return true;
  hid_t ds = -1;
  H5E_BEGIN_TRY { ds = H5Dopen2(files.front(), v.name.c_str(), H5P_DEFAULT); }
  H5E_END_TRY;
  if (ds < 0) return true;
  std::vector<hsize_t> at(start, start + v.ndims), n(count, count + v.ndims);
  bool sound = false;
  H5E_BEGIN_TRY { sound = hdf5_chunks_sound(ds, at.data(), n.data()); }
  H5E_END_TRY;
  H5Dclose(ds);
  return sound;
}

int read_slice(int ncid, int id, const nc_variable& v, const std::vector<size_t>& lengths, int recordDim,
               size_t t, size_t k, bool lonFirst, int element, tavrix_data4& grid) {
  size_t start[NC_MAX_DIMS_TVUE], count[NC_MAX_DIMS_TVUE];
  int nonRecord = 0;
  for (int j = 0; j < v.ndims; ++j) nonRecord += v.dimids[j] != recordDim;
  size_t total = 1;
  int p = 0;  // position among the non-record dimensions
  for (int j = 0; j < v.ndims; ++j) {
    const size_t len = lengths[static_cast<size_t>(v.dimids[j])];
    if (v.dimids[j] == recordDim) {
      start[j] = t;
      count[j] = 1;
    } else {
      const bool horizontal = lonFirst ? p < 2 : p >= nonRecord - 2;
      start[j] = horizontal ? 0 : k;
      count[j] = horizontal ? len : 1;
      ++p;
    }
    total = count[j] == 0 || total <= SIZE_MAX / count[j] ? total * count[j] : SIZE_MAX;
  }
  if (grid.nx <= 0 || grid.ny <= 0 || total != static_cast<size_t>(grid.nx) * static_cast<size_t>(grid.ny)) {
    std::fputs("read_netcdf_direct(): inconsistent field size.\n", stderr);
    return -1;
  }
  const size_t size = type_size(v.type);
  owned_block raw = size ? allocate_block(total * size) : nullptr;
  if (size && !raw) {
    std::fputs("read_netcdf_direct(): memory allocation error.\n", stderr);
    return -1;
  }
  if (!chunks_sound(ncid, v, start, count)) {
    std::fprintf(stderr, "read_netcdf_direct(): the chunks of variable %s are damaged.\n", v.name.c_str());
    return -1;
  }
  int st = -1;
  if (size)
    st = nc_get_vara(ncid, id, start, count, raw.get());
  else
    std::fprintf(stderr, "Unknown or unsupported variable type (%d)\n", v.type);
  if (st != NC_NOERR) {
    std::fprintf(stderr, "nc_get_vara_type error: (%d) %s\n", st, nc_strerror(st));
    return -1;
  }

  const tagPacking pack(v, ncid, id);
  owned_array<double> out = allocate_array<double>(static_cast<int64_t>(total));
  if (!out) {
    std::fputs("read_netcdf_direct, memory allocation error.\n", stderr);
    return -1;
  }
  const size_t nx = static_cast<size_t>(grid.nx), ny = static_cast<size_t>(grid.ny);
  double mn = DBL_MAX, mx = -DBL_MAX;
  if (v.type == NC_FLOAT && !lonFirst && pack.scale > 0 && std::isfinite(pack.scale) && std::isfinite(pack.offset)) {
    // Floats stored row by row, with a conversion that keeps their order:
    // four at a time (data/value_range.h). A float is missing when it is not
    // a number or equals a missing value (as a double or as a float).
    const float* f = static_cast<const float*>(raw.get());
    const double scale = pack.scale, offset = pack.offset;
    auto kept = [&pack](float x) { return !pack.is_missing(x); };
    auto clear = [&pack](float lo, float hi) {
      for (double m : pack.missing)
        if (!std::isnan(m) && static_cast<float>(m) >= lo && static_cast<float>(m) <= hi) return false;
      return true;
    };
    value_fill::fill(f, total, out.get(), TAVRIX_UNDEF, kept, clear,
                     [scale, offset](auto r) { return r * scale + offset; }, &mn, &mx);
    grid.set_gridPtr(out.release());
    calccontourvalues(element, grid.level, mn, mx, &grid.start, &grid.interval, &grid.end);
    return 0;
  }
  for (size_t j = 0; j < ny; ++j)
    for (size_t i = 0; i < nx; ++i) {
      // Longitude-first variables store column after column.
      const double r = get_value_as_double(pack.valueType, raw.get(), lonFirst ? i * ny + j : j * nx + i);
      double value = TAVRIX_UNDEF;
      if (!pack.is_missing(r)) {
        value = r * pack.scale + pack.offset;
        mn = std::min(mn, value);
        mx = std::max(mx, value);
      }
      out[j * nx + i] = value;
    }
  grid.set_gridPtr(out.release());
  calccontourvalues(element, grid.level, mn, mx, &grid.start, &grid.interval, &grid.end);
  return 0;
}

}  // namespace netcdf_internal

using namespace netcdf_internal;

const void* nc_attribute::get_attribute_value() const {
  if (!hasValue) return nullptr;
  if (type == NC_CHAR) return text.c_str();
  return type >= 1 && type <= 11 ? &number : nullptr;
}

double nc_attribute::as_double() const {
  if (!hasValue || type == NC_CHAR) return 0;
  return get_value_as_double(type, &number, 0);
}

nc_variable::nc_variable(const nc_variable& o)
    : name(o.name), type(o.type), ndims(o.ndims), natts(o.natts), atts(o.atts) {
  std::memcpy(dimids, o.dimids, sizeof dimids);
  if (o.values) values = data_smartPtr<void>::retain(o.values);
}

nc_variable& nc_variable::operator=(const nc_variable& o) {
  if (this == &o) return *this;
  name = o.name;
  type = o.type;
  ndims = o.ndims;
  natts = o.natts;
  atts = o.atts;
  std::memcpy(dimids, o.dimids, sizeof dimids);
  if (o.values) data_smartPtr<void>::retain(o.values);
  data_smartPtr<void>::release(values);
  values = o.values;
  return *this;
}

nc_variable::~nc_variable() { data_smartPtr<void>::release(values); }

void nc_variable::set_var_values(void* array) {
  if (type_size(type) == 0) return;
  data_smartPtr_adopt(values, array);
}

void nc_variable::delete_var_values() {
  data_smartPtr<void>::release(values);
  values = nullptr;
}

const void* nc_variable::get_var_address() const { return values ? values->array : nullptr; }

double nc_variable::get_var_value_as_double(size_t i) const {
  const void* a = get_var_address();
  if (!a) return 0;
  return get_value_as_double(type == NC_CHAR ? NC_BYTE : type, a, i);
}

const nc_attribute* nc_variable::find_attribute(const char* n) const {
  for (const auto& a : atts)
    if (a.name == n) return &a;
  return nullptr;
}

void nc_dataset::clear() {
  recordDim = -1;
  classicBytes = -1;
  ndims = natts = nvars = 0;
  dims.clear();
  atts.clear();
  vars.clear();
}

double get_value_as_double(int type, const void* data, size_t i) {
  switch (type) {
    case NC_BYTE:
    case NC_CHAR: return static_cast<const signed char*>(data)[i];
    case NC_SHORT: return static_cast<const int16_t*>(data)[i];
    case NC_INT: return static_cast<const int32_t*>(data)[i];
    case NC_FLOAT: return static_cast<const float*>(data)[i];
    case NC_DOUBLE: return static_cast<const double*>(data)[i];
    case NC_UBYTE: return static_cast<const uint8_t*>(data)[i];
    case NC_USHORT: return static_cast<const uint16_t*>(data)[i];
    case NC_UINT: return static_cast<const uint32_t*>(data)[i];
    case NC_INT64: return static_cast<double>(static_cast<const int64_t*>(data)[i]);
    case NC_UINT64: return static_cast<double>(static_cast<const uint64_t*>(data)[i]);
    default: return 0;
  }
}

int read_nc_att_value(int ncid, int varid, const char* name, nc_attribute& att) {
  att.hasValue = false;
  att.text.clear();
  int st = NC_NOERR;
  switch (att.type) {
    case NC_CHAR: {
      std::string buf(att.length + 1, '\0');
      st = nc_get_att_text(ncid, varid, name, buf.data());
      if (st == NC_NOERR) {
        att.text.assign(buf.c_str());
        att.hasValue = true;
      }
      return st;
    }
    case NC_BYTE: st = nc_get_att_schar(ncid, varid, name, reinterpret_cast<signed char*>(&att.number.i8)); break;
    case NC_SHORT: st = nc_get_att_short(ncid, varid, name, &att.number.i16); break;
    case NC_INT: st = nc_get_att_int(ncid, varid, name, &att.number.i32); break;
    case NC_FLOAT: st = nc_get_att_float(ncid, varid, name, &att.number.f32); break;
    case NC_DOUBLE: st = nc_get_att_double(ncid, varid, name, &att.number.f64); break;
    case NC_UBYTE: st = nc_get_att_uchar(ncid, varid, name, &att.number.u8); break;
    case NC_USHORT: st = nc_get_att_ushort(ncid, varid, name, &att.number.u16); break;
    case NC_UINT: st = nc_get_att_uint(ncid, varid, name, &att.number.u32); break;
    case NC_INT64: st = nc_get_att_longlong(ncid, varid, name, reinterpret_cast<long long*>(&att.number.i64)); break;
    case NC_UINT64:
      st = nc_get_att_ulonglong(ncid, varid, name, reinterpret_cast<unsigned long long*>(&att.number.u64));
      break;
    case NC_STRING: {
      // One string is kept as the attribute's text: netCDF-4 writers store
      // text attributes (units, long_name) so.
      char* s = nullptr;
      if (att.length == 1) st = nc_get_att_string(ncid, varid, name, &s);
      if (st == NC_NOERR && s) {
        att.text.assign(s);
        att.hasValue = true;
        nc_free_string(1, &s);
      }
      std::fputs("I'm not sure about this attribute type (NC_STRING), check it please.\n", stderr);
      return st;
    }
    default: std::fprintf(stderr, "Unknown attribute type (%d)\n", att.type); return 1;
  }
  att.hasValue = st == NC_NOERR && att.length == 1;
  return st;
}

namespace {

// The read itself, through the library, in this process.
int read_netcdf_here(const char* path, nc_dataset& ds, bool indexOnly, tagReadStatus* status) {
  ds.clear();
  int ncid = 0, nvars = 0, natts = 0, unlimdim = -1;
  if (open_file(path, &ncid, &nvars, &unlimdim, &ds.dims, &natts, status) != 0) return -1;
  ds.ndims = static_cast<int>(ds.dims.size());
  int format = 0;
  if (nc_inq_format(ncid, &format) == NC_NOERR &&
      (format == NC_FORMAT_CLASSIC || format == NC_FORMAT_64BIT_OFFSET || format == NC_FORMAT_CDF5)) {
    // Classic files store every value: a variable never holds more bytes
    // than the file (the library reads fill beyond the end of a file).
    struct stat st;
    ds.classicBytes = stat(path, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  }
  std::vector<size_t> lengths;
  for (const auto& d : ds.dims) lengths.push_back(d.length);
  auto fail = [&] {
    read_reason(status, "the NetCDF library cannot read its attributes or variables");
    nc_close(ncid);
    return -1;
  };

  ds.atts.resize(static_cast<size_t>(natts));
  for (int a = 0; a < natts; ++a)
    if (read_attribute(ncid, NC_GLOBAL, a, ds.atts[static_cast<size_t>(a)]) != 0) return fail();
  ds.natts = natts;

  ds.vars.resize(static_cast<size_t>(nvars));
  for (int id = 0; id < nvars; ++id)
    if (read_variable_header(ncid, id, ds.vars[static_cast<size_t>(id)]) != 0) return fail();
  ds.nvars = nvars;

  // The record dimension is told by the names and shapes alone.
  const int recordDim = record_dimension(unlimdim, ds.vars);
  for (int id = 0; id < nvars; ++id) {
    nc_variable& v = ds.vars[static_cast<size_t>(id)];
    if (indexOnly) {
      // The scan needs the time axis and the coordinates only. A coordinate
      // has at most two dimensions besides the record dimension: a field
      // whose name merely holds "lat" or "lon" (Relative_humidity) is not
      // read.
      const char* units = text_attribute(v, "units");
      int spatial = 0;
      for (int j = 0; j < v.ndims; ++j) spatial += v.dimids[j] != recordDim;
      const bool coordinate =
          spatial <= 2 && (has_lon_part(v.name) || has_lat_part(v.name) ||
                           (units && (is_units_of(units, "east") || is_units_of(units, "north"))));
      if (!is_time_name(v.name) && !coordinate) continue;
    }
    if (read_values(ncid, id, v, lengths, ds.classicBytes, status) != 0) {
      read_reason(status, "the values of variable %s cannot be read", v.name.c_str());
      return fail();
    }
  }
  if (close_file(ncid) != 0) return -1;
  ds.recordDim = recordDim;
  return 0;
}

// A netCDF-4 file is an HDF5 file: its first bytes are HDF5's mark.
bool is_netcdf4(const char* path) {
  FILE* f = path ? open_data_file(path, "rb") : nullptr;
  if (!f) return false;
  unsigned char head[8] = {};
  const bool got = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  return got && std::memcmp(head, "\x89HDF\r\n\x1a\n", 8) == 0;
}

// The dataset as bytes for the way back from the reading process.
class DatasetWriter {
 public:
  void u64(uint64_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
  void text(const std::string& t) {
    u64(t.size());
    out += t;
  }
  void attribute(const nc_attribute& a) {
    text(a.name);
    i64(a.type);
    u64(a.length);
    text(a.text);
    out.append(reinterpret_cast<const char*>(&a.number), sizeof a.number);
    u64(a.hasValue ? 1 : 0);
  }
  void dataset(const nc_dataset& ds) {
    i64(ds.recordDim);
    i64(ds.classicBytes);
    u64(ds.dims.size());
    for (const nc_dimension& d : ds.dims) {
      text(d.name);
      u64(d.length);
    }
    u64(ds.atts.size());
    for (const nc_attribute& a : ds.atts) attribute(a);
    u64(ds.vars.size());
    for (const nc_variable& v : ds.vars) {
      text(v.name);
      i64(v.type);
      i64(v.ndims);
      for (int j = 0; j < v.ndims; ++j) i64(v.dimids[j]);
      i64(v.natts);
      u64(v.atts.size());
      for (const nc_attribute& a : v.atts) attribute(a);
      size_t bytes = v.get_var_address() ? type_size(v.type) : 0;
      for (int j = 0; j < v.ndims && bytes; ++j) bytes *= ds.dims[static_cast<size_t>(v.dimids[j])].length;
      u64(bytes);
      if (bytes) out.append(static_cast<const char*>(v.get_var_address()), bytes);
    }
  }
  std::string out;
};

class DatasetReader {
 public:
  explicit DatasetReader(const std::string& in) : in_(in) {}
  bool u64(uint64_t& v) { return raw(&v, sizeof v); }
  bool i64(int64_t& v) {
    uint64_t u = 0;
    if (!u64(u)) return false;
    v = static_cast<int64_t>(u);
    return true;
  }
  template <typename T>
  bool number(T& v) {
    int64_t w = 0;
    if (!i64(w)) return false;
    v = static_cast<T>(w);
    return true;
  }
  bool text(std::string& t) {
    uint64_t n = 0;
    if (!u64(n) || n > in_.size() - at_) return false;
    t.assign(in_, at_, n);
    at_ += n;
    return true;
  }
  bool attribute(nc_attribute& a) {
    uint64_t length = 0, has = 0;
    if (!text(a.name) || !number(a.type) || !u64(length) || !text(a.text) ||
        !raw(&a.number, sizeof a.number) || !u64(has))
      return false;
    a.length = length;
    a.hasValue = has != 0;
    return true;
  }
  bool dataset(nc_dataset& ds) {
    uint64_t n = 0;
    if (!number(ds.recordDim) || !number(ds.classicBytes) || !u64(n) || n > in_.size()) return false;
    ds.dims.resize(n);
    for (nc_dimension& d : ds.dims) {
      uint64_t length = 0;
      if (!text(d.name) || !u64(length)) return false;
      d.length = length;
    }
    if (!u64(n) || n > in_.size()) return false;
    ds.atts.resize(n);
    for (nc_attribute& a : ds.atts)
      if (!attribute(a)) return false;
    if (!u64(n) || n > in_.size()) return false;
    ds.vars.resize(n);
    for (nc_variable& v : ds.vars) {
      uint64_t natts = 0, bytes = 0;
      if (!text(v.name) || !number(v.type) || !number(v.ndims) || v.ndims < 0 || v.ndims > NC_MAX_DIMS_TVUE)
        return false;
      for (int j = 0; j < v.ndims; ++j)
        if (!number(v.dimids[j]) || v.dimids[j] < 0 || static_cast<size_t>(v.dimids[j]) >= ds.dims.size())
          return false;
      if (!number(v.natts) || !u64(natts) || natts > in_.size()) return false;
      v.atts.resize(natts);
      for (nc_attribute& a : v.atts)
        if (!attribute(a)) return false;
      if (!u64(bytes) || bytes > in_.size() - at_) return false;
      if (bytes) {
        owned_block values = allocate_block(bytes);
        if (!values || !raw(values.get(), bytes)) return false;
        v.set_var_values(values.release());
      }
    }
    ds.ndims = static_cast<int>(ds.dims.size());
    ds.natts = static_cast<int>(ds.atts.size());
    ds.nvars = static_cast<int>(ds.vars.size());
    return at_ == in_.size();
  }

 private:
  bool raw(void* p, size_t n) {
    if (in_.size() - at_ < n) return false;
    std::memcpy(p, in_.data() + at_, n);
    at_ += n;
    return true;
  }
  const std::string& in_;
  size_t at_ = 0;
};

// The index read of a netCDF-4 file in a child process: the library's HDF5
// layer loops for ever on some damaged files (in its attribute reads), so a
// child that has not finished in a time generous for the file's size is
// stopped, and the read fails instead of the window hanging. The dataset
// and the reason come back through a pipe.
int read_netcdf4_bounded(const char* path, nc_dataset& ds, tagReadStatus* status) {
  ds.clear();
  struct stat st {};
  const double size = ::stat(path, &st) == 0 ? static_cast<double>(st.st_size) : 0.0;
  int fds[2];
  if (pipe(fds) != 0) return read_netcdf_here(path, ds, true, status);
  std::fflush(stderr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return read_netcdf_here(path, ds, true, status);
  }
  if (pid == 0) {
    end_with_parent(parent);
    close(fds[0]);
    signal(SIGPIPE, SIG_IGN);
    nc_dataset got;
    tagReadStatus child;
    const int rc = read_netcdf_here(path, got, true, &child);
    DatasetWriter w;
    w.i64(rc);
    w.text(child.reason);
    w.u64(child.recognised ? 1 : 0);
    if (rc == 0) w.dataset(got);
    std::fflush(stderr);
    _exit(write_all(fds[1], w.out) ? 0 : 1);
  }
  close(fds[1]);
  const ChildOutput out = collect_child(pid, fds[0], 8.0 + size / 5e6);
  DatasetReader r(out.bytes);
  int64_t rc = -1;
  std::string reason;
  uint64_t recognised = 0;
  if (out.exited_ok && r.i64(rc) && r.text(reason) && r.u64(recognised)) {
    if (recognised) read_recognised(status);
    if (rc != 0) {
      read_reason(status, "%s", reason.c_str());
      return -1;
    }
    if (r.dataset(ds)) return 0;
  }
  ds.clear();
  read_recognised(status);
  read_reason(status, out.stopped ? "the NetCDF library did not finish reading it (a damaged netCDF-4 file)"
                                  : "the NetCDF library failed on it");
  read_failure(status, "Fail to open file: %s\n", path);
  return -1;
}

}  // namespace

int read_netcdf(const char* path, nc_dataset& ds, bool indexOnly, tagReadStatus* status) {
  if (indexOnly && is_netcdf4(path)) return read_netcdf4_bounded(path, ds, status);
  return read_netcdf_here(path, ds, indexOnly, status);
}
