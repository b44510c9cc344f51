// NetCDF files as model data: the variables of a file mapped to the grids
// of a UniversalModel by element, time and level, and one grid read back.
#include "data/netcdf_reader.h"

#include <netcdf.h>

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

#include "data/netcdf_internal.h"
#include "data/data_file.h"
#include "data/time_util.h"

using namespace netcdf_internal;

namespace {

// One step of the time axis, all six fields.
struct tagNcTime {
  int t[6];
};

// The times of the time axis. 0, or -1 when the read fails.
int read_time_axis(const nc_dataset& ds, std::vector<tagNcTime>& times, tagReadStatus* status) {
  const nc_variable* tv = nullptr;
  for (const auto& v : ds.vars)
    if (v.name == "Times" || v.name == "time") {
      tv = &v;
      break;
    }
  if (!tv) {
    times.push_back({{2000, 1, 1, 0, 0, 0}});
    return 0;
  }
  const auto len = [&](int j) { return ds.dims[static_cast<size_t>(tv->dimids[j])].length; };
  size_t n = 1, textLength = 0;
  if (tv->type == NC_CHAR) {
    textLength = tv->ndims > 0 ? len(tv->ndims - 1) : 0;
    n = tv->ndims >= 2 ? len(0) : 1;
  } else {
    for (int j = 0; j < tv->ndims; ++j) n *= len(j);
  }
  if (!tv->get_var_address()) return 0;  // an empty record dimension: no steps

  long long unitSeconds = 0;
  int ref[6] = {};
  if (tv->type != NC_CHAR) {
    const int r = parse_netcdf_time_units(text_attribute(*tv, "units"), &unitSeconds, ref);
    if (r == 0) {
      read_reason(status, "its time variable has no units");
      return -1;
    }
    if (r < 0) {
      read_failure(status, "Error: read_netcdf cannot read the time units \"%s\".\n",
                   text_attribute(*tv, "units"));
      return -1;
    }
    // Without a calendar, or in the standard one, an early reference date
    // is Julian.
    const char* calendar = text_attribute(*tv, "calendar");
    if ((!calendar || iequals(calendar, "standard") || iequals(calendar, "gregorian")) &&
        netcdf_julian_to_gregorian(ref) != 0) {
      read_failure(status, "Error: read_netcdf cannot read the time units \"%s\".\n",
                   text_attribute(*tv, "units"));
      return -1;
    }
  }
  for (size_t t = 0; t < n; ++t) {
    tagNcTime s{{2000, 1, 1, 0, 0, 0}};
    if (tv->type == NC_CHAR) {
      const char* text = static_cast<const char*>(tv->get_var_address()) + t * textLength;
      timestring2int(text, static_cast<int>(std::min<size_t>(textLength, 64)), &s.t[0], &s.t[1], &s.t[2],
                     &s.t[3], &s.t[4], &s.t[5]);
    } else {
      const double v = tv->get_var_value_as_double(t) * static_cast<double>(unitSeconds);
      if (!std::isfinite(v) || std::fabs(v) > 9e18) {
        read_failure(status, "Error: read_netcdf time value out of range.\n");
        return -1;
      }
      std::memcpy(s.t, ref, sizeof ref);
      if (netcdf_time_add_seconds(s.t, std::llround(v)) != 0) {
        read_failure(status, "Error: read_netcdf time value out of range.\n");
        return -1;
      }
    }
    times.push_back(s);
  }
  return 0;
}

// Non-record dimensions of a variable, in order.
std::vector<int> spatial_dims(const nc_variable& v, int recordDim) {
  std::vector<int> d;
  for (int j = 0; j < v.ndims; ++j)
    if (v.dimids[j] != recordDim) d.push_back(v.dimids[j]);
  return d;
}

bool named_longitude(const nc_variable& v) {
  const char* u = text_attribute(v, "units");
  return iequals(v.name.c_str(), "lon") || iequals(v.name.c_str(), "longitude") || v.name == "XLONG" ||
         (u && is_units_of(u, "east"));
}

bool named_latitude(const nc_variable& v) {
  const char* u = text_attribute(v, "units");
  return iequals(v.name.c_str(), "lat") || iequals(v.name.c_str(), "latitude") || v.name == "XLAT" ||
         (u && is_units_of(u, "north"));
}

// First and last coordinate by the row (longitude) or column (latitude)
// ends of a two-dimensional coordinate, in single precision.
void update_range(bool firstOne, double a, double b, double& first, double& last) {
  a = static_cast<float>(a);
  b = static_cast<float>(b);
  if (firstOne) {
    first = a;
    last = b;
  } else if (b > a) {
    first = std::min(first, a);
    last = std::max(last, b);
  } else {
    first = std::max(first, a);
    last = std::min(last, b);
  }
}

// The last of a run of n longitudes that starts first, second: written from
// -180 to 180 and across the meridian of 180 degrees (170, 175, 180, -175,
// ...), the run goes on past 180 in the direction of its first step, a turn
// at most. Any other run keeps its last value.
double last_longitude_past_180(double first, double second, double last, size_t n) {
  if (n < 3 || !std::isfinite(first) || !std::isfinite(second) || !std::isfinite(last)) return last;
  if (second > first && last < first && last + 360.0 > first) return last + 360.0;
  if (second < first && last > first && last - 360.0 < first) return last - 360.0;
  return last;
}

bool coordinate_entry(const nc_dataset& ds, const nc_variable& v, bool longitude, bool lonFirst,
                      tagGRID_COORDINATE_INFO& e) {
  if (!v.get_var_address()) return false;
  const std::vector<int> d = spatial_dims(v, ds.recordDim);
  if (d.empty() || d.size() > 2) return false;
  const auto len = [&](int dim) { return ds.dims[static_cast<size_t>(dim)].length; };
  const size_t xl = len(lonFirst ? d.front() : d.back());
  const size_t yl = d.size() == 2 ? len(lonFirst ? d.back() : d.front()) : 1;
  if (xl == 0 || yl == 0) return false;
  um_copy_text(e.name, sizeof e.name, v.name.c_str());
  // Element (column i, row j) of the first record.
  const auto at = [&](size_t i, size_t j) { return v.get_var_value_as_double(lonFirst ? i * yl + j : j * xl + i); };
  if (xl == 1 || yl == 1) {
    const size_t n = std::max(xl, yl);
    e.first = v.get_var_value_as_double(0);
    e.last = v.get_var_value_as_double(n - 1);
    if (longitude) e.last = last_longitude_past_180(e.first, v.get_var_value_as_double(n > 1 ? 1 : 0), e.last, n);
    e.step = n > 1 ? (e.last - e.first) / static_cast<double>(n - 1) : 0;
    return true;
  }
  if (longitude) {
    for (size_t j = 0; j < yl; ++j)
      update_range(j == 0, at(0, j), last_longitude_past_180(at(0, j), at(1, j), at(xl - 1, j), xl), e.first,
                   e.last);
    e.step = (e.last - e.first) / static_cast<double>(xl - 1);
  } else {
    for (size_t i = 0; i < xl; ++i) update_range(i == 0, at(i, 0), at(i, yl - 1), e.first, e.last);
    e.step = (e.last - e.first) / static_cast<double>(yl - 1);
  }
  return true;
}

const tagGRID_COORDINATE_INFO* find_entry(const std::vector<tagGRID_COORDINATE_INFO>& list, const std::string& n) {
  for (const auto& e : list)
    if (n == e.name) return &e;
  return nullptr;
}

// The longitude and latitude coordinates of a dataset, and whether its data
// variables list x and y before the rest. False when either is missing.
bool find_coordinates(const nc_dataset& ds, bool hasRecord, std::vector<tagGRID_COORDINATE_INFO>& lons,
                      std::vector<tagGRID_COORDINATE_INFO>& lats, bool& lonFirst) {
  // Longitude-first: whether the data variables list x and y before the
  // rest, judged from the first variable of three horizontal-and-more dims.
  const nc_variable* sample = nullptr;
  for (const auto& v : ds.vars)
    if (v.ndims == (hasRecord ? 4 : 3)) {
      sample = &v;
      break;
    }
  // Coordinates by name or units first, then any name with lon or lat in it;
  // never one of more than two horizontal dimensions.
  std::vector<const nc_variable*> lonVars, latVars;
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& v : ds.vars) {
      if (spatial_dims(v, ds.recordDim).size() > 2) continue;
      const bool strongLon = named_longitude(v), strongLat = !strongLon && named_latitude(v);
      if (pass == 0 ? strongLon : (!strongLon && !strongLat && has_lon_part(v.name))) lonVars.push_back(&v);
      if (pass == 0 ? strongLat : (!strongLon && !strongLat && has_lat_part(v.name))) latVars.push_back(&v);
    }
  // Without such a variable (a file of horizontal fields only), the first
  // field on a one-dimensional longitude and latitude shows the order.
  if (!sample) {
    const auto axis_of = [&](const std::vector<const nc_variable*>& vars, int dim) {
      return std::any_of(vars.begin(), vars.end(), [&](const nc_variable* c) {
        const std::vector<int> cd = spatial_dims(*c, ds.recordDim);
        return cd.size() == 1 && cd[0] == dim;
      });
    };
    for (const auto& v : ds.vars) {
      if (v.ndims != (hasRecord ? 3 : 2)) continue;
      const std::vector<int> d = spatial_dims(v, ds.recordDim);
      if (d.size() != 2) continue;
      if (axis_of(lonVars, d[0]) && axis_of(latVars, d[1])) {
        lonFirst = true;
        break;
      }
      if (axis_of(latVars, d[0]) && axis_of(lonVars, d[1])) break;
    }
  }
  // The first longitude that leads the sample's dimensions decides, the
  // longitudes themselves before any name with lon in it: their bounds
  // (longitude, bounds) would otherwise undo it.
  bool decided = false;
  for (const nc_variable* v : lonVars) {
    const std::vector<int> d = spatial_dims(*v, ds.recordDim);
    if (sample && !decided && !d.empty() && sample->dimids[0] == d[0]) {
      lonFirst = d.size() == 1 || (sample->ndims > 1 && sample->dimids[1] == d[1]);
      decided = true;
    }
    tagGRID_COORDINATE_INFO e;
    if (coordinate_entry(ds, *v, true, lonFirst, e)) lons.push_back(e);
  }
  for (const nc_variable* v : latVars) {
    tagGRID_COORDINATE_INFO e;
    if (coordinate_entry(ds, *v, false, lonFirst, e)) lats.push_back(e);
  }
  return !lons.empty() && !lats.empty();
}

}  // namespace

int read_netcdf(const char* path, UniversalModel& model, bool indexOnly, tagReadStatus* status) {
  // The model keeps the path for the direct reader: it must fit whole.
  if (path && std::strlen(path) >= sizeof model.path) {
    read_open_failure(status, ENAMETOOLONG, "Fail to open file: %s\n", path);
    return -1;
  }
  nc_dataset ds;
  if (read_netcdf(path, ds, true, status) != 0) return -1;
  const bool hasRecord = ds.recordDim >= 0;

  std::vector<tagNcTime> times;
  if (read_time_axis(ds, times, status) != 0) return -1;
  const tagNcTime first = times.empty() ? tagNcTime{{2000, 1, 1, 0, 0, 0}} : times.front();
  bool regular = true;
  int step = 0;  // hours
  for (size_t t = 1; t < times.size(); ++t) {
    int diff = 0;
    timediff(times[t].t[0], times[t].t[1], times[t].t[2], times[t].t[3], times[t].t[4], times[t].t[5],
             first.t[0], first.t[1], first.t[2], first.t[3], first.t[4], first.t[5], TIME_UNIT_HOUR, &diff);
    const int s = diff / static_cast<int>(t);
    if (regular && step != 0 && s != step) {
      std::fputs("Warning: read_netcdf time data is inconsistent.\n", stderr);
      regular = false;
    }
    step = s;
  }

  bool lonFirst = false;
  std::vector<tagGRID_COORDINATE_INFO> lons, lats;
  if (!find_coordinates(ds, hasRecord, lons, lats, lonFirst)) {
    read_reason(status, "it has no longitude and latitude coordinate variables");
    return -1;
  }

  std::vector<size_t> lengths;
  for (const auto& d : ds.dims) lengths.push_back(d.length);
  int ncid = -1;
  if (!indexOnly && (!data_file_readable(path) || nc_open(path, NC_NOWRITE, &ncid) != NC_NOERR)) {
    read_failure(status, "Fail to open file: %s\n", path);
    return -1;
  }

  int element = 40;
  int result = 0;
  for (int id = 0; id < ds.nvars && result == 0; ++id) {
    const nc_variable& v = ds.vars[static_cast<size_t>(id)];
    if (hasRecord ? (v.ndims != 3 && v.ndims != 4) : (v.ndims != 2 && v.ndims != 3)) continue;
    const std::vector<int> d = spatial_dims(v, ds.recordDim);
    if (d.size() != 2 && d.size() != 3) continue;

    std::string longname;
    for (const auto& a : v.atts)
      if (a.name == "description" || a.name == "long_name") {
        if (attribute_text(a)) {
          longname = a.text;
          if (const char* u = text_attribute(v, "units")) longname += std::string(" [") + u + "]";
        }
        break;
      }
    if (longname.size() > 127) longname.resize(127);

    const tagGRID_COORDINATE_INFO* lon = &lons.front();
    const tagGRID_COORDINATE_INFO* lat = &lats.front();
    if (const nc_attribute* c = v.find_attribute("coordinates")) {
      // The coordinates named, in either order; the other words (time,
      // height) are scalar coordinates of no use here. Words that all name
      // variables of the file, none of them a longitude or latitude (a
      // scalar height as climate archives write it), leave the grid on the
      // file's first coordinates, as without the attribute.
      lon = lat = nullptr;
      bool onlyOthers = false;
      if (attribute_text(*c)) {
        const char* p = c->text.c_str();
        char word[32];
        int used = 0;
        int words = 0;
        onlyOthers = true;
        while (std::sscanf(p, " %31s%n", word, &used) == 1) {
          p += used;
          ++words;
          if (!lon) lon = find_entry(lons, word);
          if (!lat) lat = find_entry(lats, word);
          onlyOthers = onlyOthers && std::any_of(ds.vars.begin(), ds.vars.end(),
                                                 [&](const nc_variable& o) { return o.name == word; });
        }
        onlyOthers = onlyOthers && words > 0;
      }
      if (!lon && !lat && onlyOthers) {
        lon = &lons.front();
        lat = &lats.front();
      }
      if (!lon || !lat) continue;
    }

    tavrix_data4 g;
    g.smooth = 0;
    g.bold = 0;
    g.dlon = lon->step;
    g.lon1 = lon->first;
    g.lon2 = lon->last;
    g.dlat = lat->step;
    g.lat1 = lat->first;
    g.lat2 = lat->last;
    const auto len = [&](size_t j) { return static_cast<int>(std::min<size_t>(lengths[static_cast<size_t>(d[j])], INT_MAX)); };
    g.nx = lonFirst ? len(0) : len(d.size() - 1);
    g.ny = lonFirst ? len(1) : len(d.size() - 2);
    const int levels = d.size() == 3 ? (lonFirst ? len(2) : len(0)) : 1;
    bool alongRecord = false;
    for (int j = 0; j < v.ndims; ++j) alongRecord = alongRecord || v.dimids[j] == ds.recordDim;
    const size_t ntimes = alongRecord ? std::min(times.size(), lengths[static_cast<size_t>(ds.recordDim)]) : 1;
    // Declared sizes the file cannot hold (classic files), or more grids
    // than a model can index, fail the read.
    const long double bytes = static_cast<long double>(ntimes) * levels * g.nx * g.ny * std::max<size_t>(type_size(v.type), 1);
    if (static_cast<long double>(g.nx) * g.ny > 2147483648.0L || static_cast<long double>(ntimes) * levels > kMaxGridsPerElement ||
        (ds.classicBytes >= 0 && bytes > static_cast<long double>(ds.classicBytes))) {
      read_failure(status, "read_netcdf(): variable %s claims more values than the file holds.\n",
                   v.name.c_str());
      result = -1;
      break;
    }

    for (size_t t = 0; t < ntimes && result == 0; ++t) {
      // A field beside a record dimension that holds no step yet has the
      // time of a file without times.
      const int* now = t < times.size() ? times[t].t : first.t;
      g.year = now[0];
      g.month = now[1];
      g.day = now[2];
      g.hour = now[3];
      g.aging = regular ? static_cast<int>(t) * step : 0;
      for (int k = 0; k < levels; ++k) {
        g.level = k;
        if (indexOnly) {
          g.set_gridPtr(nullptr);
          g.start = hasRecord ? id : -(id + 1);
          g.interval = static_cast<double>(t);
          g.end = k;
          g.bold = lonFirst ? 1 : 0;
        } else if (read_slice(ncid, id, v, lengths, ds.recordDim, t, static_cast<size_t>(k), lonFirst, element, g) !=
                   0) {
          result = -1;
          break;
        }
        char when[TIME_LONG_SIZE];
        timeint2string(when, now[0], now[1], now[2], now[3], now[4], now[5]);
        char desc[256];
        std::snprintf(desc, sizeof desc, "%s_Level%d_%s", when, k, longname.c_str());
        um_copy_text(g.desc, sizeof g.desc, desc);
        model.AddGridField(element, v.name.c_str(), longname.c_str(), k, 104, "UnknownLevel", "(Ordinal index)", 1,
                           "unit", now[0], now[1], now[2], now[3], now[4], g);
      }
    }
    ++element;
  }
  if (ncid >= 0) nc_close(ncid);
  if (result != 0) return -1;

  const char* title = "Untitled NetCDF data";
  for (const auto& a : ds.atts)
    if (iequals(a.name.c_str(), "TITLE") || iequals(a.name.c_str(), "history") ||
        iequals(a.name.c_str(), "description")) {
      if (attribute_text(a)) title = a.text.c_str();
      break;
    }
  um_copy_text(model.desc, sizeof model.desc, title);
  um_copy_text(model.path, sizeof model.path, path);
  model.modelType = UM_MODEL_NETCDF;
  return 0;
}

int read_netcdf_direct(const char* path, tavrix_data4* grid, tagReadStatus* status) {
  if (!grid) return -1;
  int ncid = 0, nvars = 0, natts = 0, unlimdim = -1;
  std::vector<nc_dimension> dims;
  if (open_file(path, &ncid, &nvars, &unlimdim, &dims, &natts, status) != 0) return -1;
  std::vector<size_t> lengths;
  for (const auto& d : dims) lengths.push_back(d.length);

  const double s = grid->start;
  const bool hasRecord = s >= 0;
  const long long raw = std::isfinite(s) && std::fabs(s) < 1e9 ? static_cast<long long>(s) : INT_MAX;
  const int id = static_cast<int>(hasRecord ? raw : -raw - 1);
  const double ti = grid->interval, ki = grid->end;
  const bool lonFirst = grid->bold != 0;

  // The record dimension is found as the scan found it, from the names.
  std::vector<nc_variable> names(static_cast<size_t>(nvars));
  for (int i = 0; i < nvars; ++i) {
    char n[NC_MAX_NAME + 1] = {};
    int nd = 0;
    if (nc_inq_varname(ncid, i, n) != NC_NOERR || nc_inq_varndims(ncid, i, &nd) != NC_NOERR) continue;
    names[static_cast<size_t>(i)].name = n;
    names[static_cast<size_t>(i)].ndims = std::min(nd, NC_MAX_DIMS_TVUE);
    if (nd <= NC_MAX_DIMS_TVUE) nc_inq_vardimid(ncid, i, names[static_cast<size_t>(i)].dimids);
    nc_inq_vartype(ncid, i, &names[static_cast<size_t>(i)].type);
  }
  const int recordDim = hasRecord ? record_dimension(unlimdim, names) : -1;

  nc_variable v;
  if (read_variable_header(ncid, id, v) != 0 || !(ti >= 0 && ti < 1e15) || !(ki >= 0 && ki < 1e15)) {
    if (!(ti >= 0 && ti < 1e15) || !(ki >= 0 && ki < 1e15))
      std::fputs("read_netcdf_direct(): inconsistent field size.\n", stderr);
    nc_close(ncid);
    return -1;
  }
  tavrix_data4 out = *grid;
  const int r = read_slice(ncid, id, v, lengths, recordDim, static_cast<size_t>(ti), static_cast<size_t>(ki),
                           lonFirst, 40, out);
  if (close_file(ncid) != 0 || r != 0) return -1;
  *grid = out;
  return 0;
}
