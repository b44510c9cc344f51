#include "analysis/objective_analysis.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "analysis/da_cressman.h"
#include "analysis/da_surface_fit.h"
#include "analysis/do_isoline_analysis.h"
#include "data/diamond_grid.h"
#include "data/owned_array.h"
#include "data/time_util.h"

namespace {

const char* const kModelNames[] = {nullptr, "t639", "newecmwf", "japan", "NCEP_GFS", "wrf"};
const char* const kElementDirs[] = {"pressure", "height", "temper"};
constexpr double kMaxLevels = 100000;

bool is_leap(int yy) {
  return yy % 4 == 0;
}

int days_in_month(int yy, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap(yy)) return 29;
  return days[month - 1];
}

int two_digits(const char* s) {
  if (s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return -1;
  return (s[0] - '0') * 10 + (s[1] - '0');
}

// First-guess values of the analysis grid from the model grid; a point is
// looked for a turn of the globe east or west too (an area about 0 in a
// model of 0 to 360 E, one past 180 in a model of 180 W to 180 E), and
// points outside the model area take the value of the nearest model edge.
// False when a point would take a missing model value: the analysis then
// runs without a first guess, as without a readable model file.
bool interpolate_first_guess(const tavrix_data4& model, int nx, int ny, double lon_start, double lat_start,
                             double interval, double* out) {
  if (!model.grid || !model.grid->array || model.nx < 1 || model.ny < 1 || model.dlon == 0 || model.dlat == 0)
    return false;
  const double* v = model.grid->array;
  const int mnx = model.nx, mny = model.ny;
  // The model area from its first point, steps and size, so that a header
  // whose end does not match its size never sends an index past the grid.
  const double lon1 = model.lon1, lon2 = model.lon1 + (mnx - 1) * model.dlon;
  const double lat1 = model.lat1, lat2 = model.lat1 + (mny - 1) * model.dlat;
  const double lonlo = std::fmin(lon1, lon2), lonhi = std::fmax(lon1, lon2);
  const double latlo = std::fmin(lat1, lat2), lathi = std::fmax(lat1, lat2);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      double lon = lon_start + i * interval;
      if (lon < lonlo && lon + 360 <= lonhi)
        lon += 360;
      else if (lon > lonhi && lon - 360 >= lonlo)
        lon -= 360;
      lon = std::fmin(std::fmax(lon, lonlo), lonhi);
      double lat = std::fmin(std::fmax(lat_start + j * interval, latlo), lathi);
      int row = 0, col = 0;
      double fx = 0, fy = 0;
      if (!find_grid_position_in_model(lon1, lon2, model.dlon, lat1, lat2, model.dlat, lon, lat, row, col, fx,
                                       fy)) {
        row = col = 0;
        fx = fy = 0;
      }
      int col1 = col + 1, row1 = row + 1;
      if (col >= mnx - 1) {
        col = col1 = mnx - 1;
        fx = 0;
      }
      if (row >= mny - 1) {
        row = row1 = mny - 1;
        fy = 0;
      }
      auto at = [&](int c, int r) { return v[static_cast<size_t>(r) * mnx + c]; };
      // A missing model value among the corners that weigh leaves the
      // point without a first guess, which the schemes cannot take: the
      // mark would be analysed as a value. A value that is no finite number
      // (a "nan" or "inf" in the file) is as missing.
      auto none = [&](int c, int r) { return at(c, r) == tavrix_data4::undef || !std::isfinite(at(c, r)); };
      const bool missing = none(col, row) || (fx > 0 && none(col1, row)) || (fy > 0 && none(col, row1)) ||
                           (fx > 0 && fy > 0 && none(col1, row1));
      if (missing) return false;
      out[static_cast<size_t>(j) * nx + i] =
          grid_lin_interpolate(at(col, row), at(col1, row), at(col1, row1), at(col, row1), fx, fy);
    }
  }
  return true;
}


// A value that is not the missing value; a number that is not finite (a
// "nan" in a station file) counts as missing too.
bool valid(double v) {
  return v != tavrix_data3::undef && std::isfinite(v);
}

// Rounds the analysed values to ten significant digits of the largest of
// them. A scheme's weighted means of equal values come out a rounding error
// above or below the value itself, so a level at a value the stations
// report (a plateau of Barnes weights about a station, a flat field) would
// be traced through that noise as loops and wiggles; rounded, such values
// are the level itself. Ten digits are far below what any element is
// observed to.
void round_analysed_values(double* grid, size_t n) {
  double largest = 0;
  for (size_t k = 0; k < n; ++k)
    if (valid(grid[k])) largest = std::fmax(largest, std::fabs(grid[k]));
  if (!(largest > 0)) return;
  const double scale = std::pow(10.0, 10 - std::floor(std::log10(largest)));
  if (!std::isfinite(scale) || !std::isfinite(largest * scale)) return;
  for (size_t k = 0; k < n; ++k)
    if (valid(grid[k])) grid[k] = std::nearbyint(grid[k] * scale) / scale;
}

}  // namespace

double grid_lin_interpolate(double lower_left, double lower_right, double upper_right, double upper_left,
                            double fx, double fy) {
  const double bottom = lower_left + (lower_right - lower_left) * fx;
  const double top = upper_left + (upper_right - upper_left) * fx;
  return bottom + (top - bottom) * fy;
}

bool find_grid_position_in_model(double lon1, double lon2, double dlon, double lat1, double lat2, double dlat,
                                 double lon, double lat, int& row, int& col, double& fx, double& fy) {
  if (!(dlon > 0) || dlat == 0) return false;
  if (!(lon >= lon1 && lon <= lon2)) return false;
  if (dlat > 0 ? !(lat >= lat1 && lat <= lat2) : !(lat >= lat2 && lat <= lat1)) return false;
  // Column i has lon1 + i*dlon < lon <= lon1 + (i+1)*dlon; the first column
  // takes its own value.
  const double x = (lon - lon1) / dlon, y = (lat - lat1) / dlat;
  int i = static_cast<int>(std::ceil(x)) - 1, j = static_cast<int>(std::ceil(y)) - 1;
  if (i < 0) i = 0;
  if (j < 0) j = 0;
  col = i;
  row = j;
  fx = (lon - (lon1 + i * dlon)) / dlon;
  fy = (lat - (lat1 + j * dlat)) / dlat;
  return true;
}

char* find_model_filename(const char* station_file, int model, int element) {
  if (!station_file || model < 1 || model > 5 || element < 0 || element > 2) return nullptr;
  const size_t len = std::strlen(station_file);
  if (len >= PATH_MAX) return nullptr;
  const char* slash = std::strrchr(station_file, '/');
  if (!slash) return nullptr;
  const char* name = slash + 1;
  for (int k = 0; k < 8; ++k)
    if (name[k] < '0' || name[k] > '9') return nullptr;
  int yy = two_digits(name), month = two_digits(name + 2), day = two_digits(name + 4),
      hour = two_digits(name + 6);
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(yy, month) || hour > 23) return nullptr;
  std::string level_dir;
  if (element != 0) {
    if (slash - station_file < 3) return nullptr;
    level_dir.assign(slash - 3, 3);
  }
  const char* data = std::strstr(station_file, "data");
  if (!data) return nullptr;

  int forecast;
  switch (hour) {
    case 2:
    case 14:
      forecast = 18;
      break;
    case 5:
    case 17:
      forecast = 9;
      break;
    case 8:
    case 20:
      forecast = model == 2 ? 24 : 12;
      break;
    case 11:
      forecast = 15;
      break;
    default:
      forecast = 12;
      break;
  }
  const int d = hour - forecast;
  int run_hour;
  if (hour != 11 && d >= 8) {
    run_hour = 8;
  } else {
    run_hour = hour == 11 || d >= -4 ? 20 : 8;
    if (--day == 0) {
      if (--month == 0) {
        month = 12;
        yy = yy == 0 ? 99 : yy - 1;
      }
      day = days_in_month(yy, month);
    }
  }

  std::string path(station_file, data + 4);
  path += '/';
  path += kModelNames[model];
  path += '/';
  path += kElementDirs[element];
  path += '/';
  if (element != 0) {
    path += level_dir;
    path += '/';
  }
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d.%03d", yy, month, day, run_hour, forecast);
  path += stamp;
  if (path.size() >= PATH_MAX) return nullptr;
  return strdup(path.c_str());
}

// A quotient a rounding error short of a whole number is that number (70.2
// to 140.2 by 0.1 divides to 699.9999999999998), else the grid would lose
// its last column and the scheme stretch the rest over the area.
double whole_intervals(double extent, double interval) {
  const double q = extent / interval;
  const double n = std::round(q);
  if (std::isfinite(q) && std::fabs(q - n) <= 1e-9 * std::fmax(1.0, std::fabs(n))) return n;
  return std::trunc(q);
}

std::unique_ptr<daBase> make_da_scheme(int algorithm) {
  switch (algorithm) {
    case 1: {
      auto c = std::make_unique<daCressman>();
      c->init();
      return c;
    }
    case 2: {
      auto b = std::make_unique<daBarnes>();
      b->init();
      return b;
    }
    case 5:
      return std::make_unique<daSurfaceFit>();
    default: {
      auto q = std::make_unique<daCressmanQC>();
      q->init();
      return q;
    }
  }
}

bool do_objective_analysis(const char* station_file, const tavrix_data3& stations, int level, int element,
                           const obj_analysis_param& oa, isoline_analysis_param& ia, tavrix_data4& grid,
                           tag_isoline_layer& layer) {
  int nsta = 0;
  double vmin = 0, vmax = 0;
  for (const tavrixData3Record& s : stations.stations) {
    if (!valid(s.value)) continue;
    // From the first valid value: a fixed start such as 999 would hold the
    // minimum of sea-level pressure or of heights in metres below them.
    if (nsta == 0 || s.value < vmin) vmin = s.value;
    if (nsta == 0 || s.value > vmax) vmax = s.value;
    ++nsta;
  }

  const double interval = oa.interval;
  if (!(interval > 0) || !std::isfinite(interval)) {
    std::fprintf(stderr, "do_objective_analysis: invalid grid interval.\n");
    return false;
  }
  // An empty or reversed area gives a grid of one column or row at most,
  // which the scheme refuses with its own message.
  double fnx = whole_intervals(oa.lon_end - oa.lon_start, interval) + 1;
  double fny = whole_intervals(oa.lat_end - oa.lat_start, interval) + 1;
  if (!(fnx >= 1)) fnx = 1;
  if (!(fny >= 1)) fny = 1;
  if (!(fnx * fny <= 1e8)) {
    std::fprintf(stderr, "do_objective_analysis: analysis grid too large.\n");
    return false;
  }
  const int nx = static_cast<int>(fnx), ny = static_cast<int>(fny);

  // Isoline step when the levels must be found from the stations: the
  // interval in whole units, or the interval itself below one unit.
  const bool levels_unset = ia.use_triplet ? ia.value_start == ia.value_end : ia.values.empty();
  const bool need_levels = !ia.is_set && levels_unset && stations.ncontours <= 0;
  double step = std::fabs(ia.value_interval) >= 1 ? std::trunc(std::fabs(ia.value_interval))
                                                  : std::fabs(ia.value_interval);
  if (need_levels && !(step > 0 && std::isfinite(step))) {
    std::fprintf(stderr, "do_objective_analysis: invalid isoline interval.\n");
    return false;
  }
  // An interval far below the range of the values would list more levels
  // than can be held or contoured.
  if (need_levels && nsta > 0 && !((std::floor(vmax / step) - std::floor(vmin / step)) <= kMaxLevels)) {
    std::fprintf(stderr, "do_objective_analysis: isoline interval too small for the value range.\n");
    return false;
  }

  const size_t npoints = static_cast<size_t>(nx) * ny;
  owned_array<double> first_guess;
  if (oa.background_model != 0 && element >= 0 && element <= 2) {
    const owned_array<char> path(find_model_filename(station_file, oa.background_model, element));
    // A model run that has not arrived is common: without a readable file
    // the analysis goes on from the stations alone, silently.
    if (path && access(path.get(), R_OK) == 0) {
      first_guess = allocate_array<double>(int64_t(npoints));
      tavrix_data4 model;
      if (first_guess &&
          (read_datatype4(path.get(), model) != 0 ||
           !interpolate_first_guess(model, nx, ny, oa.lon_start, oa.lat_start, interval, first_guess.get())))
        first_guess.reset();
    }
  }

  const bool wind = element == OA_PRESSURE || element == OA_HEIGHT;
  owned_array<double> matrix = allocate_array<double>(int64_t{nsta > 0 ? nsta : 1} * 6);
  if (!matrix) {
    std::fprintf(stderr, "do_objective_analysis: memory allocation error.\n");
    return false;
  }
  int k = 0;
  for (const tavrixData3Record& s : stations.stations) {
    if (!valid(s.value)) continue;
    matrix[k] = s.id;
    matrix[nsta + k] = s.lon;
    matrix[2 * nsta + k] = s.lat;
    matrix[3 * nsta + k] = s.value;
    // The wind comes as speed * 10000 + direction.
    const double speed = std::trunc(s.aux / 10000.0);
    matrix[4 * nsta + k] = wind ? s.aux - 10000.0 * speed : 0.0;
    matrix[5 * nsta + k] = wind ? speed : 0.0;
    ++k;
  }
  int column_kinds[6] = {1, 2, 3, 4, 5, 6};
  if (!wind) column_kinds[4] = column_kinds[5] = 0;
  int grid_kinds[2] = {DA_GRID_FIRST_GUESS, 0};
  tagDAPARAM param{element, level, oa.smooth_field};

  // The scheme is given the area the grid covers: an area that is no whole
  // number of intervals ends at its last whole interval, and the scheme's
  // steps are then the interval the grid record holds. Given the whole
  // area, it stretched the grid over it and a station was analysed up to a
  // grid length from where the grid is drawn.
  const double lon_last = nx > 1 ? oa.lon_start + (nx - 1) * interval : oa.lon_end;
  const double lat_last = ny > 1 ? oa.lat_start + (ny - 1) * interval : oa.lat_end;
  std::unique_ptr<daBase> scheme = make_da_scheme(oa.algorithm);
  mTime watch;
  watch.start();
  owned_array<double> result(scheme->assimilate(nx, ny, oa.lon_start, lon_last, oa.lat_start, lat_last,
                                                nsta, 9999.0, column_kinds, matrix.get(), grid_kinds,
                                                first_guess.get(), &param));
  std::printf("It takes %u milliseconds.\n", watch.elapsed());
  std::fflush(stdout);
  matrix.reset();
  first_guess.reset();
  scheme.reset();
  if (!result) return false;
  round_analysed_values(result.get(), npoints);

  if (!ia.is_set) {
    ia.is_set = true;
    ia.lon_start = oa.lon_start;
    ia.lon_end = oa.lon_end;
    ia.lat_start = oa.lat_start;
    ia.lat_end = oa.lat_end;
    ia.lon_interval = ia.lat_interval = interval;
    if (levels_unset) {
      if (stations.ncontours > 0) {
        const int n =
            stations.ncontours < tavrix_data3::max_contours ? stations.ncontours : tavrix_data3::max_contours;
        ia.use_triplet = false;
        ia.value_start = stations.contours[0];
        ia.value_end = stations.contours[n - 1];
        ia.values.assign(stations.contours, stations.contours + n);
      } else {
        ia.value_start = step * std::floor(vmin / step);
        ia.value_end = step * std::floor(vmax / step);
        ia.use_triplet = true;
        ia.values.clear();
        const long count = static_cast<long>(std::floor(vmax / step) - std::floor(vmin / step)) + 1;
        for (long m = 0; m < count; ++m) ia.values.push_back(ia.value_start + m * step);
      }
    }
  }
  if (ia.lon_start != oa.lon_start || ia.lon_end != oa.lon_end || ia.lat_start != oa.lat_start ||
      ia.lat_end != oa.lat_end || ia.lon_interval != interval || ia.lat_interval != interval) {
    ia.lon_start = oa.lon_start;
    ia.lon_end = oa.lon_end;
    ia.lat_start = oa.lat_start;
    ia.lat_end = oa.lat_end;
    ia.lon_interval = ia.lat_interval = interval;
  }

  grid.set_gridPtr(result.release());
  grid.desc[0] = '\0';
  grid.lon1 = oa.lon_start;
  grid.lon2 = oa.lon_end;
  grid.lat1 = oa.lat_start;
  grid.lat2 = oa.lat_end;
  grid.dlon = grid.dlat = interval;
  grid.nx = nx;
  grid.ny = ny;
  grid.start = ia.value_start;
  grid.interval = ia.value_interval;
  grid.end = ia.value_end;
  return do_isoline_analysis(grid, layer, ia);
}
