#include "analysis/da_surface_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "data/owned_array.h"

namespace {

// The problem of the fit being run; see oav.
struct FitState {
  int nsta = 0;
  int nlon = 0, nlat = 0;
  double sm = 0;
  double slon = 0, slat = 0, dlon = 0, dlat = 0;
  std::vector<int> ij;    // per station: column, row of its cell's lower-left corner
  std::vector<double> c;  // per station: weights of (ig,jg), (ig+1,jg), (ig,jg+1), (ig+1,jg+1)
  std::vector<double> value;
  std::vector<char> inside;    // the station's cell lies inside the grid
  std::vector<double> sr;      // per row: the meridian factor (1/cos(lat))^4
  std::vector<double> g1, g2;  // roughness and station parts of the gradient
};
FitState fit;

// pi to the digits the fit has always used for the meridian factor.
constexpr double kPi = 3.1415926;

// The latitude beyond which the meridian factor of a row stops growing.
constexpr double kMaxMeridianLat = 85.0;

}  // namespace

double f0_cl(const double* g) {
  const int nlon = fit.nlon, nlat = fit.nlat;
  auto at = [&](int i, int j) { return g[static_cast<size_t>(i) * nlat + j]; };
  double r1 = 0, r2 = 0, m = 0;
  for (int i = 0; i < nlon; ++i)
    for (int j = 1; j + 1 < nlat; ++j) {
      const double d = at(i, j + 1) + at(i, j - 1) - 2 * at(i, j);
      r1 += d * d;
    }
  for (int j = 0; j < nlat; ++j) {
    double row = 0;
    for (int i = 1; i + 1 < nlon; ++i) {
      const double d = at(i + 1, j) + at(i - 1, j) - 2 * at(i, j);
      row += d * d;
    }
    r2 += fit.sr[j] * row;
  }
  for (int k = 0; k < fit.nsta; ++k) {
    if (!fit.inside[k]) continue;
    const int ig = fit.ij[2 * k], jg = fit.ij[2 * k + 1];
    const double* c = &fit.c[4 * k];
    const double e = c[0] * at(ig, jg) + c[1] * at(ig + 1, jg) + c[2] * at(ig, jg + 1) +
                     c[3] * at(ig + 1, jg + 1) - fit.value[k];
    m += e * e;
  }
  return fit.sm * (r1 + r2) + m;
}

void df0_cl(const double* g, double* out) {
  const int nlon = fit.nlon, nlat = fit.nlat;
  const size_t n = static_cast<size_t>(nlon) * nlat;
  std::vector<double>& g1 = fit.g1;
  std::vector<double>& g2 = fit.g2;
  std::fill(g1.begin(), g1.end(), 0.0);
  std::fill(g2.begin(), g2.end(), 0.0);
  auto idx = [&](int i, int j) { return static_cast<size_t>(i) * nlat + j; };
  for (int i = 0; i < nlon; ++i)
    for (int j = 1; j + 1 < nlat; ++j) {
      const double d = g[idx(i, j + 1)] + g[idx(i, j - 1)] - 2 * g[idx(i, j)];
      g1[idx(i, j + 1)] += 2 * d;
      g1[idx(i, j - 1)] += 2 * d;
      g1[idx(i, j)] -= 4 * d;
    }
  for (int j = 0; j < nlat; ++j) {
    const double s = fit.sr[j];
    for (int i = 1; i + 1 < nlon; ++i) {
      const double d = s * (g[idx(i + 1, j)] + g[idx(i - 1, j)] - 2 * g[idx(i, j)]);
      g1[idx(i + 1, j)] += 2 * d;
      g1[idx(i - 1, j)] += 2 * d;
      g1[idx(i, j)] -= 4 * d;
    }
  }
  for (int k = 0; k < fit.nsta; ++k) {
    if (!fit.inside[k]) continue;
    const int ig = fit.ij[2 * k], jg = fit.ij[2 * k + 1];
    const double* c = &fit.c[4 * k];
    const size_t a = idx(ig, jg), b = idx(ig + 1, jg), cc = idx(ig, jg + 1), d = idx(ig + 1, jg + 1);
    const double e = 2 * (c[0] * g[a] + c[1] * g[b] + c[2] * g[cc] + c[3] * g[d] - fit.value[k]);
    g2[a] += e * c[0];
    g2[b] += e * c[1];
    g2[cc] += e * c[2];
    g2[d] += e * c[3];
  }
  for (size_t k = 0; k < n; ++k) out[k] = fit.sm * g1[k] + g2[k];
}

bool frprmn2(int n, double ftol, double* p, double (*f)(const double*), void (*df)(const double*, double*),
             double /*ignored*/) {
  if (n < 1 || !p) return true;
  std::vector<double> xi, g, h, t;
  try {
    xi.resize(n);
    g.resize(n);
    h.resize(n);
    t.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  df(p, xi.data());
  for (int k = 0; k < n; ++k) g[k] = h[k] = -xi[k];
  double fp = f(p);
  double lambda = 0.1;
  for (int iter = 0;; ++iter) {
    double d1 = 0;
    for (int k = 0; k < n; ++k) d1 += xi[k] * h[k];
    for (int k = 0; k < n; ++k) t[k] = p[k] + lambda * h[k];
    df(t.data(), xi.data());
    double d2 = 0;
    for (int k = 0; k < n; ++k) d2 += xi[k] * h[k];
    // A flat direction (no change of slope along h) has no secant zero: the
    // field is already at its minimum along it.
    if (d1 - d2 == 0 || !std::isfinite(d1 - d2)) return true;
    lambda = lambda * d1 / (d1 - d2);
    for (int k = 0; k < n; ++k) p[k] += lambda * h[k];
    df(p, xi.data());
    double num = 0, den = 0;
    for (int k = 0; k < n; ++k) {
      const double gnew = -xi[k];
      num += gnew * (gnew - g[k]);
      den += g[k] * g[k];
    }
    if (den == 0) return true;
    const double gamma = num / den;
    for (int k = 0; k < n; ++k) {
      const double gnew = -xi[k];
      h[k] = gnew + gamma * h[k];
      g[k] = gnew;
    }
    if (iter % 10 == 0) {
      // The floor keeps the test of a relative change meaningful when the
      // minimum cost is 0 (stations a smooth field meets exactly): the cost
      // then falls by about the same fraction every ten iterations for
      // ever. The value of the floor is Numerical Recipes' (frprmn, Press
      // et al. 1992, 10.6).
      constexpr double kFloor = 1e-10;
      const double fnew = f(p);
      if (2.0 * std::fabs(fnew - fp) < ftol * (std::fabs(fnew) + std::fabs(fp) + kFloor)) return true;
      fp = fnew;
    }
    if (iter + 1 > 9999) {
      std::printf("frprmn fault\n");
      std::fflush(stdout);
      return true;
    }
  }
}

bool oav_prepare(double sm, int nsta, const double (*sta)[3], int nlon, int nlat, double dlon, double dlat,
                 double slon, double slat) {
  if (nlon < 1 || nlat < 1) return false;
  if (nsta < 0 || !sta) nsta = 0;
  try {
    fit.nsta = nsta;
    fit.nlon = nlon;
    fit.nlat = nlat;
    fit.sm = sm;
    fit.slon = slon;
    fit.slat = slat;
    fit.dlon = dlon;
    fit.dlat = dlat;
    fit.ij.assign(2 * static_cast<size_t>(nsta), 0);
    fit.c.assign(4 * static_cast<size_t>(nsta), 0.0);
    fit.value.assign(nsta, 0.0);
    fit.inside.assign(nsta, 0);
    for (int k = 0; k < nsta; ++k) {
      const double x = (sta[k][0] - slon) / dlon, y = (sta[k][1] - slat) / dlat;
      fit.value[k] = sta[k][2];
      if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9) continue;
      const int ig = static_cast<int>(x), jg = static_cast<int>(y);
      const double fx = x - ig, fy = y - jg;
      fit.ij[2 * k] = ig;
      fit.ij[2 * k + 1] = jg;
      double* c = &fit.c[4 * k];
      c[0] = (1 - fx) * (1 - fy);
      c[1] = fx * (1 - fy);
      c[2] = (1 - fx) * fy;
      c[3] = fx * fy;
      fit.inside[k] = ig >= 0 && ig < nlon - 1 && jg >= 0 && jg < nlat - 1 && std::isfinite(sta[k][2]);
    }
    // Poleward of 85 degrees a row keeps the factor of 85 degrees (about
    // 1.7e4): the factor grows without bound towards the pole (about 1e30
    // on a row at 90), and so stiff a row leaves the minimiser steps too
    // small to move the field, which then stayed at its start everywhere.
    fit.sr.resize(nlat);
    const double cs_floor = std::cos(kMaxMeridianLat * kPi / 180.0);
    for (int j = 0; j < nlat; ++j) {
      const double cs = std::fmax(std::cos((slat + j * dlat) * kPi / 180.0), cs_floor);
      fit.sr[j] = 1.0 / (cs * cs * cs * cs);
    }
    const size_t n = static_cast<size_t>(nlon) * nlat;
    fit.g1.assign(n, 0.0);
    fit.g2.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    oav_release();
    return false;
  }
  return true;
}

void oav_release() {
  std::vector<int>().swap(fit.ij);
  std::vector<double>().swap(fit.c);
  std::vector<double>().swap(fit.value);
  std::vector<char>().swap(fit.inside);
  std::vector<double>().swap(fit.g1);
  std::vector<double>().swap(fit.g2);
  std::vector<double>().swap(fit.sr);
  fit.nsta = fit.nlon = fit.nlat = 0;
}

namespace {

// A grid this small is fitted as it stands.
constexpr int kMinCoarsened = 9;

// The starting field of a fit without a first guess: the fit of the same
// stations on a grid of twice the step over the same area (itself started
// the same way), interpolated bilinearly. The roughness ties each point
// only to its neighbours, so on the fine grid alone the conjugate
// gradients need tens of thousands of iterations to carry the stations'
// values across the areas between and beyond them (the cost falls by 2 %
// every ten iterations on the station layer's default grid); each coarser
// grid does the same with a quarter of the points in far fewer iterations,
// and the fine fit starts next to its minimum. Halving the points in each
// direction makes each squared second difference of a smooth field 16
// times larger and their number 4 times smaller: sm / 4 keeps the same
// balance of roughness against misfit. Only stations inside the fine grid
// take part. A fine grid of an even number of rows gives a coarse grid
// one fine interval beyond its last row, past the pole for an area ending
// short of it (15 to 89 N by 2 reaches 91); such rows take the meridian
// factor of 85 degrees as every row poleward of it does. Without the
// coarse start such an area stopped far from its stations. The coarsest
// grid starts from `start` at every point. False, with `grid` untouched,
// when the grid is too small to coarsen; false too when the work arrays
// cannot be allocated.
//
// A grid of too few rows to coarsen but enough columns (a band about a pole
// of 0 to 360 by 2.5 with five or seven rows) is coarsened along its rows
// only, with the same sm / 4, in the same way down to too few columns: the
// heavy east-west weight of rows near a pole leaves the minimiser steps so
// small that, started from -1 on the fine grid alone, it stopped there or
// swung far past the stations.
bool fit_coarse_start(double sm, const std::vector<double>& sta, int nlon, int nlat, double dlon, double dlat,
                      double slon, double slat, double start, double* grid, bool rows_only = false) {
  if (nlon < kMinCoarsened || (!rows_only && nlat < kMinCoarsened)) return false;
  const int clon = nlon / 2 + 1, clat = rows_only ? nlat : nlat / 2 + 1;
  const double cdlat = rows_only ? dlat : 2 * dlat;
  std::vector<double> coarse;
  try {
    coarse.assign(static_cast<size_t>(clon) * clat, start);
  } catch (const std::bad_alloc&) {
    return false;
  }
  fit_coarse_start(sm / 4, sta, clon, clat, 2 * dlon, cdlat, slon, slat, start, coarse.data(), rows_only);
  if (!oav(sm / 4, static_cast<int>(sta.size() / 3), reinterpret_cast<const double(*)[3]>(sta.data()), clon, clat,
           2 * dlon, cdlat, slon, slat, coarse.data()))
    return false;
  for (int i = 0; i < nlon; ++i)
    for (int j = 0; j < nlat; ++j) {
      const int a = std::min(i / 2, clon - 2);
      const int b = rows_only ? std::min(j, clat - 2) : std::min(j / 2, clat - 2);
      const double fx = 0.5 * i - a, fy = rows_only ? j - b : 0.5 * j - b;
      auto at = [&](int ci, int cj) { return coarse[static_cast<size_t>(ci) * clat + cj]; };
      grid[static_cast<size_t>(i) * nlat + j] = (1 - fx) * (1 - fy) * at(a, b) + fx * (1 - fy) * at(a + 1, b) +
                                                (1 - fx) * fy * at(a, b + 1) + fx * fy * at(a + 1, b + 1);
    }
  return true;
}

// Whether the stations (triplets of longitude, latitude, value) leave no
// field to the start: a grid without roughness is a + b x + c y + d x y,
// and when such a field can vanish at every station without being 0 (two
// or three stations, two places, or stations along one line or one row or
// column), adding it to the fit costs nothing. That happens when the
// values 1, x, y and x y over the stations are linearly dependent, tested
// by orthogonalising them in turn (x and y scaled to the area). True too
// when the work vectors cannot be allocated.
bool stations_decide_the_field(const std::vector<double>& sta, double lon_start, double lon_end,
                               double lat_start, double lat_end) {
  const size_t n = sta.size() / 3;
  std::vector<double> q[4];
  for (int c = 0; c < 4; ++c) {
    std::vector<double>& r = q[c];
    try {
      r.resize(n);
    } catch (const std::bad_alloc&) {
      return true;
    }
    for (size_t k = 0; k < n; ++k) {
      const double x = (sta[3 * k] - lon_start) / (lon_end - lon_start);
      const double y = (sta[3 * k + 1] - lat_start) / (lat_end - lat_start);
      r[k] = c == 0 ? 1.0 : c == 1 ? x : c == 2 ? y : x * y;
    }
    double before = 0;
    for (double v : r) before += v * v;
    for (int m = 0; m < c; ++m) {
      double dot = 0;
      for (size_t k = 0; k < n; ++k) dot += q[m][k] * r[k];
      for (size_t k = 0; k < n; ++k) r[k] -= dot * q[m][k];
    }
    double after = 0;
    for (double v : r) after += v * v;
    if (!(after > 1e-18 * before)) return false;
    const double norm = std::sqrt(after);
    for (double& v : r) v /= norm;
  }
  return true;
}

}  // namespace

bool oav(double sm, int nsta, const double (*sta)[3], int nlon, int nlat, double dlon, double dlat,
         double slon, double slat, double* grid) {
  if (nlon < 1 || nlat < 1 || !grid) return true;
  if (!oav_prepare(sm, nsta, sta, nlon, nlat, dlon, dlat, slon, slat)) return false;
  const bool ok = frprmn2(nlon * nlat, 1e-4, grid, f0_cl, df0_cl, 0);
  oav_release();
  return ok;
}

double* daSurfaceFit::assimilate(int nx, int ny, double lon_start, double lon_end, double lat_start,
                                 double lat_end, int nsta, double undef, const int* column_kinds,
                                 double* matrix, const int* grid_kinds, double* first_guess,
                                 tagDAPARAM* /*param*/) {
  static const char* const scheme = "daSurfaceFit::assimilate";
  if (nsta < 0) nsta = 0;
  initDataPointers(nsta, column_kinds, matrix, nx * ny, grid_kinds, first_guess);
  if (!setGeometry(scheme, nx, ny, lon_start, lon_end, lat_start, lat_end)) return nullptr;
  const double dlon = (lon_end - lon_start) / (nx - 1), dlat = (lat_end - lat_start) / (ny - 1);
  const int taken = nsta < kMaxStations ? nsta : kMaxStations;
  std::vector<double> triplets;
  std::vector<double> inside;  // the triplets of the stations whose cell lies inside the grid
  try {
    triplets.reserve(3 * static_cast<size_t>(taken));
    for (int k = 0; k < taken && _sta_lon && _sta_lat && _sta_value; ++k) {
      if (_sta_value[k] == undef) continue;
      const double lon = lonInArea(_sta_lon[k], lon_start, lon_end);
      triplets.insert(triplets.end(), {lon, _sta_lat[k], _sta_value[k]});
      const double x = (lon - lon_start) / dlon, y = (_sta_lat[k] - lat_start) / dlat;
      if (std::fabs(x) < 1e9 && std::fabs(y) < 1e9) {
        const int ig = static_cast<int>(x), jg = static_cast<int>(y);
        if (ig >= 0 && ig < nx - 1 && jg >= 0 && jg < ny - 1 && std::isfinite(_sta_value[k]))
          inside.insert(inside.end(), {lon, _sta_lat[k], _sta_value[k]});
      }
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: memory allocation error.\n", scheme);
    return nullptr;
  }
  if (inside.empty()) {
    std::fprintf(stderr, "%s: no station has valid height.\n", scheme);
    return nullptr;
  }
  const size_t n = static_cast<size_t>(nx) * ny;
  owned_array<double> work = allocate_array<double>(int64_t(n));
  owned_array<double> result = allocate_array<double>(int64_t(n));
  auto out_of_memory = [&]() -> double* {
    std::fprintf(stderr, "%s: memory allocation error.\n", scheme);
    return nullptr;
  };
  if (!work || !result) return out_of_memory();
  // Stations of one value without a first guess: the flat field of that
  // value meets every station and has no roughness, so it is the minimum
  // itself. The minimiser would stop a rounding error short of it, and an
  // isoline at that value would trace the rounding.
  bool flat = !_first_guess;
  for (size_t k = 5; flat && k < inside.size(); k += 3) flat = inside[k] == inside[2];
  if (flat) {
    std::fill(result.get(), result.get() + n, inside[2]);
    return result.release();
  }
  // Without a first guess the fit starts from -1, or from the mean of the
  // stations when they leave part of the field undecided (see
  // stations_decide_the_field): the minimiser keeps that part of the
  // starting field, and from -1 two pressures of 1000 and 1010 gave a field
  // swinging from 421 to 1318.
  double start = -1.0;
  if (!_first_guess && !stations_decide_the_field(inside, lon_start, lon_end, lat_start, lat_end)) {
    start = 0;
    for (size_t k = 2; k < inside.size(); k += 3) start += inside[k];
    start /= static_cast<double>(inside.size() / 3);
  }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      work[static_cast<size_t>(i) * ny + j] =
          _first_guess ? _first_guess[static_cast<size_t>(j) * nx + i] : start;
  // A first guess is the starting field as it stands, which the fit moves
  // towards the stations; without one the coarse fits give the start.
  if (!_first_guess)
    fit_coarse_start(0.2, inside, nx, ny, dlon, dlat, lon_start, lat_start, start, work.get(),
                     ny < kMinCoarsened);
  const int count = static_cast<int>(triplets.size() / 3);
  if (!oav(0.2, count, reinterpret_cast<const double(*)[3]>(triplets.data()), nx, ny, dlon, dlat, lon_start,
           lat_start, work.get()))
    return out_of_memory();
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      result[static_cast<size_t>(j) * nx + i] = work[static_cast<size_t>(i) * ny + j];
  return result.release();
}
