/*
 * Builds a grid from scattered stations by successive correction, with weights that reach less far
 * from pass to pass. The Cressman schemes bind and check their input in prepare, locate the
 * stations with place, fill a starting field in start_grid and correct it in do_cressman; a cell
 * of -1 takes a station out of the scans. The Barnes scheme goes its own way, with Gaussian
 * weights on great-circle distance and no starting field. The result is owned locally until
 * release() passes it to the caller.
 */
#include "analysis/da_cressman.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "data/geometry.h"

void daCressman::init() {
  _weight = 1.0;
  _wind_weight = 0.25;
  // Radii are in grid steps, because do_cressman compares them with differences of column and row;
  // limits are in units of the station value. Both shrink, so that later scans add finer detail
  // under a stricter check.
  const double radius[5] = {25, 10, 5, 2, 1}, limit[5] = {24, 21, 18, 15, 10};
  for (int s = 0; s < 5; ++s) {
    _radius[s] = radius[s];
    _limit[s] = limit[s];
  }
}

bool daCressman::prepare(const char* scheme, int nx, int ny, double lon_start, double lon_end,
                         double lat_start, double lat_end, int nsta, double undef, const int* column_kinds,
                         double* matrix, const int* grid_kinds, double* first_guess) {
  // _radius and _limit have five entries, so a higher count would index past them.
  if (_scans < 1 || _scans > 5) {
    std::fprintf(stderr, "%s: invalid scan number. Set to default %d.\n", scheme, 5);
    _scans = 5;
  }
  if (nsta < 0) nsta = 0;
  initDataPointers(nsta, column_kinds, matrix, nx * ny, grid_kinds, first_guess);
  _undef = undef;
  return setGeometry(scheme, nx, ny, lon_start, lon_end, lat_start, lat_end);
}

// Turns each station's position into grid coordinates and gives a cell number to those that may
// correct the grid; the rest keep -1. A station at 107.25 in an area of 100 to 120 with 21 columns
// gets x = 7.25, column 7 and fx = 0.25. The callers give up when p.used is 0.
void daCressman::place(Placement& p, double undef, const unsigned short* use) const {
  const int n = _nsta;
  p.x.assign(n, 0);
  p.y.assign(n, 0);
  p.fx.assign(n, 0);
  p.fy.assign(n, 0);
  p.cell.assign(n, -1);
  p.used = 0;
  if (!_sta_lon || !_sta_lat || !_sta_value) return;
  const double dlon = (_lon_end - _lon_start) / (_nx - 1), dlat = (_lat_end - _lat_start) / (_ny - 1);
  for (int k = 0; k < n; ++k) {
    const double lon = lonInArea(_sta_lon[k], _lon_start, _lon_end);
    const double x = (lon - _lon_start) / dlon, y = (_sta_lat[k] - _lat_start) / dlat;
    p.x[k] = x;
    p.y[k] = y;
    // Tested before the cast, as converting a double that does not fit an int is undefined.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9) continue;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    p.fx[k] = x - ix;
    p.fy[k] = y - iy;
    // bilinear reads the next column and row as well, so the last ones cannot start a cell: a
    // station with x = nx - 1 is left out.
    if (ix < 0 || ix >= _nx - 1 || iy < 0 || iy >= _ny - 1) continue;
    if (_sta_value[k] == undef || !std::isfinite(_sta_value[k])) continue;
    if (use && !use[k]) continue;
    p.cell[k] = iy * _nx + ix;
    ++p.used;
  }
}

// Needs p.used of at least 1 when there is no first guess, since the mean divides by it. The first
// guess is copied, and the caller's array stays unchanged.
owned_array<double> daCressman::start_grid(const Placement& p) const {
  const size_t n = static_cast<size_t>(_nx) * _ny;
  owned_array<double> grid = allocate_array<double>(int64_t(n));
  if (!grid) return nullptr;
  if (_first_guess) {
    for (size_t k = 0; k < n; ++k) grid[k] = _first_guess[k];
  } else {
    double sum = 0;
    for (int k = 0; k < _nsta; ++k)
      if (p.cell[k] >= 0) sum += _sta_value[k];
    const double mean = sum / p.used;
    for (size_t k = 0; k < n; ++k) grid[k] = mean;
  }
  return grid;
}

double* daCressman::assimilate(int nx, int ny, double lon_start, double lon_end, double lat_start,
                               double lat_end, int nsta, double undef, const int* column_kinds,
                               double* matrix, const int* grid_kinds, double* first_guess,
                               tagDAPARAM* param) {
  _param = param;
  if (!prepare("daCressman::assimilate", nx, ny, lon_start, lon_end, lat_start, lat_end, nsta, undef,
               column_kinds, matrix, grid_kinds, first_guess))
    return nullptr;
  Placement p;
  try {
    place(p, undef, nullptr);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "daCressman::assimilate: memory allocation error.\n");
    return nullptr;
  }
  if (p.used < 1) {
    std::fprintf(stderr, "daCressman::assimilate: no station has valid height.\n");
    return nullptr;
  }
  owned_array<double> grid = start_grid(p);
  if (!grid) {
    std::fprintf(stderr, "daCressman::assimilate: memory allocation error.\n");
    return nullptr;
  }
  do_cressman(grid.get(), p.x.data(), p.y.data(), p.fx.data(), p.fy.data(), p.cell.data(), _nsta, nx, ny,
              undef);
  return grid.release();
}

namespace {

// Weights the four corners of the cell by nearness: with fy = 0, fx = 0.25 and corners 10 and 14
// the result is 11. The cell must not lie in the last column or row.
double bilinear(const double* grid, int nx, int cell, double fx, double fy) {
  const double g00 = grid[cell], g10 = grid[cell + 1], g01 = grid[cell + nx], g11 = grid[cell + nx + 1];
  return (1 - fy) * ((1 - fx) * g00 + fx * g10) + fy * ((1 - fx) * g01 + fx * g11);
}

// Earth's angular velocity times two, 1/s (Omega = 7.292115e-5, Geodetic
// Reference System 1980, Moritz 2000, J. Geodesy 74, 128); metres per degree
// along a parallel at the equator and along a meridian as the wind term was
// written with them (the WGS 84 ellipsoid gives 111319.5, and 111132.9 at 45
// degrees); gravity, m/s^2.
constexpr double kTwoOmega = 0.0001458423;
constexpr double kMetresPerDegreeLon = 111321.4;
constexpr double kMetresPerDegreeLat = 111137.0;
constexpr double kGravity = 9.8;

}  // namespace

// Each scan interpolates the grid to the stations, drops those that differ too much, then moves
// each grid point by the weighted mean of the differences within R. The wind term adds a second
// estimate, carried from the station to the grid point.
void daCressman::do_cressman(double* grid, const double* x, const double* y, const double* fx,
                             const double* fy, int* cell, int nsta, int nx, int ny, double undef) {
  if (!grid || nsta < 1 || nx < 2 || ny < 2) return;
  const size_t npoints = static_cast<size_t>(nx) * ny;
  std::vector<double> start(npoints), analysed(nsta);
  std::vector<int> near;
  near.reserve(nsta);
  const bool wind_term =
      _sta_wind_dir && _sta_wind_speed && _param && (_param->element == 0 || _param->element == 1);
  const double rad = M_PI / 180.0;
  const int scans = _scans < 1 || _scans > 5 ? 5 : _scans;
  for (int s = 0; s < scans; ++s) {
    const double R = _radius[s], L = _limit[s], R2 = R * R;
    // The scan reads from this copy and writes to grid, so a point already corrected does not
    // influence the next ones.
    std::copy(grid, grid + npoints, start.begin());
    for (int k = 0; k < nsta; ++k) {
      if (cell[k] < 0) continue;
      analysed[k] = bilinear(start.data(), nx, cell[k], fx[k], fy[k]);
      const double d = _sta_value[k] - analysed[k];
      // The -1 is written to the caller's array, so a dropped station stays out of later scans and
      // of a later call with the same array. With the limits from init, a difference that stays at
      // 16 passes the first three scans and fails in the fourth, where the limit is 15.
      if (d > L || d < -L) {
        cell[k] = -1;
        std::printf("Station rejected in %d-th scan: %.0f, %.1f, %.1f, %.0f\n", s, _sta_id ? _sta_id[k] : 0.0,
                    _sta_lon[k], _sta_lat[k], _sta_value[k]);
      }
    }
    for (int j = 0; j < ny; ++j) {
      // The stations within reach of this row, in station order, so that
      // the sums run as over all stations.
      near.clear();
      for (int k = 0; k < nsta; ++k)
        if (cell[k] >= 0 && std::fabs(j - y[k]) <= R) near.push_back(k);
      for (int i = 0; i < nx; ++i) {
        const double g = start[static_cast<size_t>(j) * nx + i];
        double sum = 0, total = 0;
        for (int k : near) {
          const double ddx = i - x[k], ddy = j - y[k];
          if (std::fabs(ddx) > R || std::fabs(ddy) > R) continue;
          const double r2 = ddx * ddx + ddy * ddy;
          if (r2 > R2) continue;
          // Weight 1 at the station, falling to 0 at distance R: with R = 10 and a distance of 5
          // it is (100 - 25) / (100 + 25) = 0.6.
          const double C = (R2 - r2) / (R2 + r2);
          sum += C * _weight * (_sta_value[k] - analysed[k]);
          total += C * _weight;
          if (!wind_term || s == 0) continue;
          const double dir = _sta_wind_dir[k], speed = _sta_wind_speed[k], phi = _sta_lat[k];
          // A wind that is no finite number (a "nan" in a station file) is
          // as missing: taken in, it made every point it reached no number.
          if (dir == undef || speed == undef || !std::isfinite(dir) || !std::isfinite(speed) || phi < 23 ||
              phi > 66)
            continue;
          // Wind direction tells where the wind comes from, clockwise from north; this gives the
          // angle it blows towards, anticlockwise from east. A west wind, 270, becomes 0, so u is
          // the speed and v is 0.
          const double a = (270 - dir) * rad;
          const double u = speed * std::cos(a), v = speed * std::sin(a);
          const double h = vector_dir(i, j, x[k], y[k]) * rad;
          const double rho = std::sqrt(r2);
          const double dxm = rho * std::cos(h) * kMetresPerDegreeLon * std::cos(phi * rad);
          const double dym = rho * std::sin(h) * kMetresPerDegreeLat;
          const double f = kTwoOmega * std::sin(phi * rad);
          // Geostrophic balance ties the wind to the slope of the height or pressure field, so the
          // wind, f and the offset give an estimate of the change between station and grid point.
          const double delta = f * 0.108 * (v * dxm - u * dym) / (-kGravity);
          // delta has already carried the station's value to the grid point, so the sum is
          // compared with the point's own value g, not with the value analysed at the station.
          sum += C * _wind_weight * (_sta_value[k] + delta - g);
          total += C * _wind_weight;
        }
        // Without a station in reach, or with a total weight of 1e-6 or less, the point keeps its
        // value.
        grid[static_cast<size_t>(j) * nx + i] = total > 1e-6 ? g + sum / total : g;
      }
    }
  }
}

// Screens the stations between prepare, which binds the columns the check reads, and place, which
// takes its flags. With param->flag set, the analysis is repeated on altered station values;
// _sta_value points into the caller's matrix, so the caller finds them altered afterwards.
double* daCressmanQC::assimilate(int nx, int ny, double lon_start, double lon_end, double lat_start,
                                 double lat_end, int nsta, double undef, const int* column_kinds,
                                 double* matrix, const int* grid_kinds, double* first_guess,
                                 tagDAPARAM* param) {
  static const char* const scheme = "daCressmanQC::assimilate";
  _param = param;
  if (!prepare(scheme, nx, ny, lon_start, lon_end, lat_start, lat_end, nsta, undef, column_kinds, matrix,
               grid_kinds, first_guess))
    return nullptr;
  Placement p;
  std::vector<unsigned short> flags;
  try {
    // All 1 from the start, because qualityControl can return before it writes any flag.
    flags.assign(_nsta, 1);
    qualityControl(flags.data(), _nsta, param);
    place(p, undef, flags.data());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: memory allocation error.\n", scheme);
    return nullptr;
  }
  if (p.used < 1) {
    std::fprintf(stderr, "%s: no station has valid height.\n", scheme);
    return nullptr;
  }
  owned_array<double> owned = start_grid(p);
  if (!owned) {
    std::fprintf(stderr, "%s: memory allocation error.\n", scheme);
    return nullptr;
  }
  double* grid = owned.get();
  const double dlon = (lon_end - lon_start) / (nx - 1), dlat = (lat_end - lat_start) / (ny - 1);
  const int element = param ? param->element : -1;
  if (_first_guess && element == 2) {
    gaussSmooth(grid, nx, ny, 4.0);
  } else if (_first_guess && element == 0) {
    // Over the high ground of the box the model's sea-level pressure is
    // replaced by the mean of the accepted stations there; without such a
    // station the model's values stay.
    double sum = 0;
    int count = 0;
    // Stations are chosen by flag and value, not by cell, so one outside the analysis area still
    // counts if it lies in the box.
    for (int k = 0; k < _nsta; ++k) {
      if (!flags[k] || _sta_value[k] == undef) continue;
      if (_sta_lon[k] >= 60 && _sta_lon[k] <= 110 && _sta_lat[k] >= 20 && _sta_lat[k] <= 50) {
        sum += _sta_value[k];
        ++count;
      }
    }
    if (count > 0) {
      const double mean = sum / count;
      for (int j = 0; j < ny; ++j) {
        const double lat = lat_start + j * dlat;
        if (lat < 20 || lat > 50) continue;
        for (int i = 0; i < nx; ++i) {
          const double lon = lon_start + i * dlon;
          if (lon >= 60 && lon <= 110) grid[static_cast<size_t>(j) * nx + i] = mean;
        }
      }
    }
  }
  do_cressman(grid, p.x.data(), p.y.data(), p.fx.data(), p.fy.data(), p.cell.data(), _nsta, nx, ny, undef);
  if (param && param->flag) {
    extremaCompensate(grid, nx, ny, lon_start, lat_start, dlon, dlat, param);
    // The second round starts from the grid of the first and uses the same cells, so stations
    // rejected there stay out.
    do_cressman(grid, p.x.data(), p.y.data(), p.fx.data(), p.fy.data(), p.cell.data(), _nsta, nx, ny, undef);
    splineSmooth(grid, nx, ny, 6, element == 2 ? 2 : 1);
  }
  return owned.release();
}

// Looks for grid points that are extrema of their 5 by 5 surroundings and pushes listed stations
// of the same kind within 4 degrees further out. _extrema has to come from qualityControl on the
// same stations, as it holds their indices. A station near several such points is changed once for
// each.
void daCressmanQC::extremaCompensate(const double* grid, int nx, int ny, double lon_start, double lat_start,
                                     double dlon, double dlat, tagDAPARAM* param) {
  std::printf("Stations whose observation values are enhanced:\n");
  if (!grid || nx < 5 || ny < 5 || !_sta_value || !_sta_lon || !_sta_lat) return;
  const bool temperature = param && param->element == 2;
  auto g = [&](int i, int j) { return grid[static_cast<size_t>(j) * nx + i]; };
  for (int j = 2; j <= ny - 3; ++j) {
    for (int i = 2; i <= nx - 3; ++i) {
      const double v = g(i, j);
      // The point is not below itself, so 24 means strictly above all the others and 0 means that
      // none is lower.
      int below = 0;
      for (int b = -2; b <= 2; ++b)
        for (int a = -2; a <= 2; ++a)
          if (g(i + a, j + b) < v) ++below;
      int sign;
      if (below == 24)
        sign = 1;
      else if (below == 0)
        sign = -1;
      else
        continue;
      // Curvature from the four direct neighbours: negative at a peak, positive in a hollow, so
      // -0.5 * D below moves the value outwards in either case. With D = -4 a station at the point
      // gains 2, one 2 degrees away gains 2 * exp(-1) = 0.74.
      const double D = g(i + 1, j) + g(i - 1, j) + g(i, j + 1) + g(i, j - 1) - 4 * v;
      const double lon = lon_start + i * dlon, lat = lat_start + j * dlat;
      for (int e : _extrema) {
        const int esign = e >= 0 ? 1 : -1;
        const int k = e >= 0 ? e : -e;
        if (esign != sign || k >= _nsta) continue;
        const double d = sphereDist(lon, lat, _sta_lon[k], _sta_lat[k]);
        if (!(d < 4)) continue;
        const double before = _sta_value[k];
        // The cast drops the fraction, so 16.3 counts as a multiple of 4 and becomes 18.3 at a
        // maximum, 14.3 at a minimum.
        if (temperature && static_cast<long>(before) % 4 == 0)
          _sta_value[k] += 2 * esign;
        else
          _sta_value[k] += -0.5 * D * std::exp(-0.25 * d * d);
        std::printf("%.0f, %.1f, %.1f: %.1f -> %.1f\n", _sta_id ? _sta_id[k] : 0.0, _sta_lon[k], _sta_lat[k],
                    before, _sta_value[k]);
      }
    }
  }
}

// With _kappa at 0.25 the first weight is exp(-d * d), d in degrees: 0.37 at 1 degree and 0.018 at
// 2. _gamma narrows the weights of the later passes, and _radius, in degrees, bounds the search.
void daBarnes::init() {
  _kappa = 0.25;
  _radius = 20.0;
  _gamma = 0.3;
}

// A first pass fills the grid with weighted station means; five more add weighted means of what
// the stations still differ from it. The first guess is bound but not read, and param has no
// effect.
double* daBarnes::assimilate(int nx, int ny, double lon_start, double lon_end, double lat_start,
                             double lat_end, int nsta, double undef, const int* column_kinds, double* matrix,
                             const int* grid_kinds, double* first_guess, tagDAPARAM* param) {
  (void)param;
  static const char* const scheme = "daBarnes::assimilate";
  if (nsta < 0) nsta = 0;
  initDataPointers(nsta, column_kinds, matrix, nx * ny, grid_kinds, first_guess);
  if (!setGeometry(scheme, nx, ny, lon_start, lon_end, lat_start, lat_end)) return nullptr;
  if (!_sta_lon || !_sta_lat || !_sta_value) {
    std::fprintf(stderr, "%s: no station has valid height.\n", scheme);
    return nullptr;
  }
  // Stations with a missing or unusable value take no part.
  std::vector<int> used;
  std::vector<double> lon, lat, estimate, glon, glat;
  const size_t npoints = static_cast<size_t>(nx) * ny;
  owned_array<double> owned;
  try {
    for (int k = 0; k < _nsta; ++k)
      if (_sta_value[k] != undef && std::isfinite(_sta_value[k]) && std::isfinite(_sta_lon[k]) &&
          std::isfinite(_sta_lat[k]))
        used.push_back(k);
    if (used.empty()) {
      std::fprintf(stderr, "%s: no station has valid height.\n", scheme);
      return nullptr;
    }
    estimate.assign(_nsta, 0);
    glon.resize(nx);
    glat.resize(ny);
    owned = allocate_array<double>(int64_t(npoints));
    if (!owned) throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: memory allocation error.\n", scheme);
    return nullptr;
  }
  double* grid = owned.get();
  const double dlon = (lon_end - lon_start) / (nx - 1), dlat = (lat_end - lat_start) / (ny - 1);
  for (int i = 0; i < nx; ++i) glon[i] = lon_start + i * dlon;
  for (int j = 0; j < ny; ++j) glat[j] = lat_start + j * dlat;
  constexpr double eps = 2.220446049250313e-16;
  const double R2 = _radius * _radius;

  // Unit vectors as sphereDist forms them, made once: the distance then
  // costs one asin, and none for a pair whose chord is already too long.
  struct Unit {
    double x, y, z;
  };
  std::vector<Unit> sv, gv;
  try {
    sv.resize(_nsta);
    gv.resize(npoints);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: memory allocation error.\n", scheme);
    return nullptr;
  }
  auto unit = [](double lon, double lat) {
    // The same rounded factor as in sphereDist, so that distances agree with it.
    const double a = lon * 0.0174532925, b = lat * 0.0174532925;
    return Unit{std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)};
  };
  for (int k : used) sv[k] = unit(_sta_lon[k], _sta_lat[k]);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) gv[static_cast<size_t>(j) * nx + i] = unit(glon[i], glat[j]);
  auto chord2 = [&](size_t p, int k) {
    const double dx = gv[p].x - sv[k].x, dy = gv[p].y - sv[k].y, dz = gv[p].z - sv[k].z;
    return dx * dx + dy * dy + dz * dz;
  };
  auto dist2 = [](double c2) {
    const double d = 2.0 * std::asin(std::fmin(1.0, std::sqrt(c2) / 2.0)) / 0.0174532925;
    return d * d;
  };
  // Squared chord of an arc of r degrees, a little generous so that the
  // exact test on the distance decides at the boundary.
  auto chord2_of = [](double r) {
    // Half a turn covers the whole sphere, whose longest squared chord is 4; beyond it the sine
    // would fall again and shrink the reach.
    if (r >= 180) return 4.0 + 1e-9;
    const double c = 2.0 * std::sin(r * 0.0174532925 / 2.0);
    return c * c * (1 + 1e-9) + 1e-300;
  };

  // The great-circle distance is never below the difference of latitude:
  // each row needs only the stations of its latitude band (in station order,
  // so the sums run as over all stations).
  std::vector<int> band;
  band.reserve(used.size());
  auto select_band = [&](int j, double radius) {
    band.clear();
    for (int k : used)
      if (std::fabs(_sta_lat[k] - glat[j]) <= radius * (1 + 1e-9) + 1e-9) band.push_back(k);
  };

  double cut = chord2_of(_radius);
  for (size_t p = 0; p < npoints; ++p) {
    if (p % nx == 0) select_band(static_cast<int>(p / nx), _radius);
    double sum = 0, total = 0;
    bool at_station = false;
    double value = 0;
    double nearest = HUGE_VAL;  // the least d2 of the stations weighed
    for (int k : band) {
      const double c2 = chord2(p, k);
      if (c2 > cut) continue;
      const double d2 = dist2(c2);
      if (d2 < eps) {
        at_station = true;
        value = _sta_value[k];
        break;
      }
      if (d2 < R2) {
        const double w = std::exp(-d2 / (4 * _kappa));
        total += w;
        sum += w * _sta_value[k];
        nearest = std::fmin(nearest, d2);
      }
    }
    // Beyond about 6 degrees from every station each weight is below the
    // rounding of a double and the total with it, though stations lie
    // within the radius: their weighted mean is then taken with the weights
    // scaled by that of the nearest, which leaves the mean as it is. Only a
    // point with no station within the radius is 0.
    if (!at_station && !(total > eps) && nearest < R2) {
      sum = total = 0;
      for (int k : band) {
        const double c2 = chord2(p, k);
        if (c2 > cut) continue;
        const double d2 = dist2(c2);
        if (d2 < R2) {
          // The nearest station gets weight 1 here. At 7 degrees its plain weight exp(-49) is
          // about 5e-22, below eps; a second one with d2 = 50 gets exp(-1) = 0.37 beside it.
          const double w = std::exp(-(d2 - nearest) / (4 * _kappa));
          total += w;
          sum += w * _sta_value[k];
        }
      }
    }
    grid[p] = at_station ? value : total > eps ? sum / total : 0.0;
  }

  for (int pass = 1; pass <= 5; ++pass) {
    // All estimates are made before the grid changes, so the corrections of a pass refer to one
    // state of the field.
    for (int k : used) {
      const double slon = lonInArea(_sta_lon[k], lon_start, lon_end);
      const double slat = _sta_lat[k];
      if (slon > lon_start && slon < lon_end && slat > lat_start && slat < lat_end) {
        const double x = (slon - lon_start) / dlon, y = (slat - lat_start) / dlat;
        int ix = static_cast<int>(x), iy = static_cast<int>(y);
        // Rounding can bring x up to nx - 1 just inside the edge; the last full cell is then used
        // with a fraction of 1.
        if (ix > nx - 2) ix = nx - 2;
        if (iy > ny - 2) iy = ny - 2;
        estimate[k] = bilinear(grid, nx, iy * nx + ix, x - ix, y - iy);
      } else {
        // On or beyond the edge of the area the difference becomes 0, though the station's weight
        // still counts in total and damps the correction.
        estimate[k] = _sta_value[k];
      }
    }
    // The reach narrows with each pass: with the values from init, from 6.67 degrees and a scale
    // of 0.3 in the first to 2.86 and 0.00243 in the fifth.
    const double radius2 = R2 / ((pass + 2.0) * (pass + 2.0));
    const double scale = 4 * _kappa * std::pow(_gamma, pass);
    cut = chord2_of(_radius / (pass + 2.0));
    for (size_t p = 0; p < npoints; ++p) {
      if (p % nx == 0) select_band(static_cast<int>(p / nx), _radius / (pass + 2.0));
      // When total does not exceed eps the point keeps its value. In the fifth pass that is so for
      // a single station more than about 0.3 degrees away.
      double sum = 0, total = 0;
      bool at_station = false;
      double value = 0;
      for (int k : band) {
        const double c2 = chord2(p, k);
        if (c2 == 0) {
          at_station = true;
          value = _sta_value[k];
          break;
        }
        if (c2 > cut) continue;
        const double d2 = dist2(c2);
        if (d2 < radius2) {
          const double w = std::exp(-d2 / scale);
          total += w;
          sum += w * (_sta_value[k] - estimate[k]);
        }
      }
      if (at_station)
        grid[p] = value;
      else if (total > eps)
        grid[p] += sum / total;
    }
  }
  return owned.release();
}
