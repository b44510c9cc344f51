/*
 * Prepares station data for the analysis schemes and smooths their grids. initDataPointers points
 * the station members into the caller's matrix without copying, so the matrix has to outlive their
 * use and changes made through them reach the caller. qualityControl reads those members and
 * therefore has to run after the binding; it leaves its verdicts in flags and its list of extrema
 * in _extrema. The three smoothers work on the grid passed to them and use no station data.
 */
#include "analysis/da_base.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include "analysis/do_isoline_analysis.h"
#include "analysis/mba.h"
#include "data/geometry.h"

void daBase::initDataPointers(int nsta, const int* column_kinds, double* matrix, int ngrid,
                              const int* grid_kinds, double* grids) {
  _nsta = nsta;
  double* cursor = matrix;
  for (int k = 0; k < 6 && column_kinds && matrix; ++k) {
    double** member = nullptr;
    switch (column_kinds[k]) {
      case DA_COLUMN_ID:
        member = &_sta_id;
        break;
      case DA_COLUMN_LON:
        member = &_sta_lon;
        break;
      case DA_COLUMN_LAT:
        member = &_sta_lat;
        break;
      case DA_COLUMN_VALUE:
        member = &_sta_value;
        break;
      case DA_COLUMN_WIND_DIR:
        member = &_sta_wind_dir;
        break;
      case DA_COLUMN_WIND_SPEED:
        member = &_sta_wind_speed;
        break;
      default:
        break;
    }
    // A kind that is not recognised takes no room in the matrix: the cursor stays where it is.
    // With kinds 1, 2, 0, 4 and 100 stations the values begin at matrix + 200.
    if (!member) continue;
    *member = cursor;
    cursor += nsta;
  }
  if (grid_kinds && grids) {
    double* gcursor = grids;
    // With the first guess named first, a second grid begins ngrid values on; otherwise the second
    // entry refers to the start of grids. When both name it, the second wins.
    if (grid_kinds[0] == DA_GRID_FIRST_GUESS) {
      _first_guess = grids;
      gcursor += ngrid;
    }
    if (grid_kinds[1] == DA_GRID_FIRST_GUESS) _first_guess = gcursor;
  }
}

bool daBase::setGeometry(const char* scheme, int nx, int ny, double lon_start, double lon_end,
                         double lat_start, double lat_end) {
  // The comparisons are negated so that a NaN bound fails them; the differences are tested to
  // catch an infinite one. Two columns and rows are the least that give a step, which is the
  // extent divided by nx - 1 or ny - 1.
  if (nx < 2 || ny < 2 || !(lon_end > lon_start) || !(lat_end > lat_start) ||
      !std::isfinite(lon_end - lon_start) || !std::isfinite(lat_end - lat_start)) {
    std::fprintf(stderr, "%s: invalid grid.\n", scheme);
    return false;
  }
  _nx = nx;
  _ny = ny;
  _lon_start = lon_start;
  _lon_end = lon_end;
  _lat_start = lat_start;
  _lat_end = lat_end;
  return true;
}

namespace {
// The degree-to-radian factor of the distance, short of the full pi/180 in
// the ninth digit; kept so that distances match the analyses made before.
constexpr double kDegToRad = 0.0174532925;
}  // namespace

// Turns the straight chord between two points of a unit sphere into an arc: 90 degrees apart gives
// a chord of 1.414, and asin(0.707) is 45 degrees, doubled 90. Rounding can lift half the chord of
// opposite points above 1, where asin has no value, hence the limit.
double daBase::sphereDist(double lon1, double lat1, double lon2, double lat2) {
  const double a1 = lon1 * kDegToRad, b1 = lat1 * kDegToRad, a2 = lon2 * kDegToRad, b2 = lat2 * kDegToRad;
  const double dx = std::cos(b1) * std::cos(a1) - std::cos(b2) * std::cos(a2);
  const double dy = std::cos(b1) * std::sin(a1) - std::cos(b2) * std::sin(a2);
  const double dz = std::sin(b1) - std::sin(b2);
  const double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
  return 2.0 * std::asin(std::fmin(1.0, chord / 2.0)) / kDegToRad;
}

double daBase::sphereDistSqr(double lon1, double lat1, double lon2, double lat2) {
  const double d = sphereDist(lon1, lat1, lon2, lat2);
  return d * d;
}

void daBase::qualityControl(unsigned short* flags, int nsta, tagDAPARAM* param) {
  // Emptied before the early return, so that no list from an earlier run is left behind.
  _extrema.clear();
  if (!flags || nsta < 1 || !_sta_lon || !_sta_lat || !_sta_value) return;
  const int level = param ? param->level : 2000;
  const bool surface = level >= 1000;
  const double R = surface ? 5.0 : 8.0;
  const double T = surface ? 8.0 : 10.0;

  // Unit vectors as sphereDist forms them, made once; a pair whose chord is
  // clearly longer than the radius's needs no distance.
  struct Unit {
    double x, y, z;
  };
  std::vector<Unit> units(nsta);
  for (int k = 0; k < nsta; ++k) {
    const double a = _sta_lon[k] * kDegToRad, b = _sta_lat[k] * kDegToRad;
    units[k] = {std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)};
  }
  // For the 5 degree radius the chord is 0.0872 and its square 0.00761. The small margin lets
  // borderline pairs through to the exact test of d against R.
  const double chord_r = 2.0 * std::sin(R * kDegToRad / 2.0);
  const double chord_cut = chord_r * chord_r * (1 + 1e-9);

  for (int i = 0; i < nsta; ++i) {
    flags[i] = 1;
    const double id = _sta_id ? _sta_id[i] : 0;
    // At the surface these two station numbers are rejected whatever their value, yet they still
    // count as neighbours of others, since the inner loop does not look at flags.
    if (surface && (id == 4211 || id == 4205)) {
      flags[i] = 0;
      continue;
    }
    const double v = _sta_value[i], lon = _sta_lon[i], lat = _sta_lat[i];
    bool is_min = true, is_max = true;
    double smallest = HUGE_VAL;
    int neighbours = 0;
    int mask = 0;
    int nearest[4] = {-1, -1, -1, -1};
    double nearest_d[4] = {0, 0, 0, 0};
    for (int k = 0; k < nsta; ++k) {
      if (k == i) continue;
      const double cx = units[i].x - units[k].x, cy = units[i].y - units[k].y, cz = units[i].z - units[k].z;
      const double c2 = cx * cx + cy * cy + cz * cz;
      if (!(c2 <= chord_cut)) continue;
      const double d = 2.0 * std::asin(std::fmin(1.0, std::sqrt(c2) / 2.0)) / kDegToRad;
      if (!(d <= R)) continue;
      ++neighbours;
      const double vk = _sta_value[k];
      if (!(v < vk)) is_min = false;
      if (!(v > vk)) is_max = false;
      smallest = std::fmin(smallest, std::fabs(v - vk));
      // East or west by the shorter way round: a buddy at 179.5 W lies
      // east of a station at 179.5 E.
      const double east = std::remainder(_sta_lon[k] - lon, 360.0), bk = _sta_lat[k];
      // Quadrants run clockwise from north-east: due north falls in 0, due east in 1, due south in
      // 2, due west in 3.
      int q;
      if (east >= 0 && bk > lat)
        q = 0;
      else if (east > 0 && bk <= lat)
        q = 1;
      else if (east <= 0 && bk < lat)
        q = 2;
      else
        q = 3;
      if (nearest[q] < 0 || d < nearest_d[q]) {
        nearest[q] = k;
        nearest_d[q] = d;
      }
      mask |= 1 << q;
    }
    // With a buddy in all four quadrants the nearest of each decides instead, and equal values no
    // longer rule out an extremum.
    if (mask == 15) {
      is_min = is_max = true;
      smallest = HUGE_VAL;
      for (int q = 0; q < 4; ++q) {
        const double vk = _sta_value[nearest[q]];
        if (!(v <= vk)) is_min = false;
        if (!(v >= vk)) is_max = false;
        smallest = std::fmin(smallest, std::fabs(v - vk));
      }
    }
    if (!is_min && !is_max) continue;
    if (neighbours == 0) {
      std::printf("station %.0f has no neighbors: %.1f, %.1f, %.0f\n", id, lon, lat, v);
      continue;
    }
    // An extremum that differs by T or more even from the buddy closest in value is rejected: at
    // the surface 1030 among values up to 1020 goes, 1030 beside a 1024 stays.
    if (smallest >= T) {
      flags[i] = 0;
      continue;
    }
    const bool three_quadrants = mask == 7 || mask == 11 || mask == 13 || mask == 14 || mask == 15;
    if (three_quadrants || neighbours >= 8) _extrema.push_back(is_min ? -i : i);
  }
}

void daBase::boxSmooth(double* grid, int nx, int ny, int size) {
  if (!grid || nx < 1 || ny < 1 || size < 1) return;
  if (size % 2 == 0) ++size;
  // Centre plus one side: size 4 becomes 5 and gives 3 weights of 0.2, which count as 0.2 * (1 + 2
  // * 2) = 1.
  const int half = (size - 1) / 2 + 1;
  std::vector<double> kernel(half, 1.0 / size);
  convolve(grid, kernel.data(), half, ny, nx, 0, ny, 0, nx);
}

void daBase::gaussSmooth(double* grid, int nx, int ny, double sigma) {
  if (!grid || nx < 1 || ny < 1) return;
  double weights[32];
  nr_gaussian_1d<double> kernel{32, 0, weights};
  nr_create_gaussian_1d(sigma, &kernel);
  if (kernel.size < 1) return;
  // The kernel's tails are cut off, so its weights fall short of 1; scaled
  // to sum 1, an even field keeps its value instead of drawing towards 0.
  double sum = weights[0];
  for (int k = 1; k < kernel.size; ++k) sum += 2 * weights[k];
  if (sum > 0)
    for (int k = 0; k < kernel.size; ++k) weights[k] /= sum;
  convolve(grid, weights, kernel.size, ny, nx, 0, ny, 0, nx);
}

void daBase::splineSmooth(double* grid, int nx, int ny, int levels, int mode) {
  if (!grid || nx < 1 || ny < 1) return;
  if (mode < 1 || mode > 3) mode = 1;
  try {
    const size_t n = static_cast<size_t>(nx) * ny;
    auto x = std::make_shared<dVec>(n), y = std::make_shared<dVec>(n), z = std::make_shared<dVec>(n);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const size_t k = static_cast<size_t>(j) * nx + i;
        (*x)[k] = i;
        (*y)[k] = j;
        (*z)[k] = grid[k];
      }
    MBA mba;
    mba.data().init(x, y, z);
    if (!mba.MBAalg(1, 1, levels, 0)) return;  // the grid stays as it was
    UCBspl::CoefPtr phi = mba.getPHI();
    const MBAdata& d = mba.data();
    const UCBspl::SplineSurface surface(phi, d.umin(), d.vmin(), d.umax(), d.vmax());
    if (mode == 2) {
      LSsystem ls(x, y, z, phi->noX(), phi->noY(), phi, 1.0);
      ls.buildEqSystem(true);
      std::printf("l2 and linf residual before relaxing: %g and %g\n", ls.residual_l2(false),
                  ls.residual_linf());
      ls.relaxCG(50);
      std::printf("l2 and linf residual after relaxing: %g and %g\n", ls.residual_l2(false),
                  ls.residual_linf());
    }
    // The surface is sampled at nx by ny evenly spaced places over the fitted domain; a single
    // column or row gets step 0 instead of a division by zero.
    const double du = nx > 1 ? (d.umax() - d.umin()) / (nx - 1) : 0;
    const double dv = ny > 1 ? (d.vmax() - d.vmin()) / (ny - 1) : 0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        grid[static_cast<size_t>(j) * nx + i] = surface.f(d.umin() + i * du, d.vmin() + j * dv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "splineSmooth: memory allocation error.\n");
  }
}
