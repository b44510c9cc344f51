#include "analysis/grid_diag.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_index.h"

const double tavrix_physics_unit[40] = {1, 1, 1, 1,     1,    1,     1,     1,    1,    1,      // 0-9
                                        1, 1, 1, 0.001, 1,    1e-6,  1e-5,  1e-5, 1e-5, 1e-10,  // 10-19
                                        1, 1, 1, 1,     1e-4, 1e-11, 1e-10, 1e-6, 1e-6, 1e-6,   // 20-29
                                        1, 1, 1, 1,     1,    1,     1,     1,    0,    0};     // 30-39

namespace {

constexpr double U = THERMO_UNDEF;
constexpr double D2R = 0.017453292519943;
// Earth's radius as the diagnostics have always used it, m (the mean radius
// of the GRS 80 ellipsoid is 6371008.8 m, Moritz 2000, J. Geodesy 74, 128),
// and twice its angular velocity, 1/s (Omega = 7.292115e-5, ibid.).
constexpr double EARTH_R = 6371110;
constexpr double M_PER_DEG_LAT = 111196.84650673404;  // EARTH_R * D2R
constexpr double OMEGA2 = 0.0001458423;

bool known(double x) {
  return x != U;
}

// Running minimum and maximum of the formed values.
struct Range {
  double lo = DBL_MAX, hi = -DBL_MAX;
  void add(double x) {
    if (!known(x)) return;
    if (x < lo) lo = x;
    if (x > hi) hi = x;
  }
  void put(double* min, double* max) const {
    *min = lo;
    *max = hi;
  }
};

// Grid spacings of a spherical longitude-latitude grid, metres, signed so that
// x grows eastward and y northward. dx per row, with the polar rows taking
// their neighbour's spacing.
struct Spacing {
  std::vector<double> dx;
  double dy = 0;
  bool init(double lat1, double dlat, double dlon, int nx, int ny) {
    if (nx < 2 || ny < 2 || !(dlat != 0) || !(dlon != 0) || !std::isfinite(dlat) || !std::isfinite(dlon))
      return false;
    try {
      dx.resize(ny);
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (int i = 0; i < ny; ++i) dx[i] = std::cos((lat1 + i * dlat) * D2R) * EARTH_R * D2R * dlon;
    double first = lat1, last = lat1 + (ny - 1) * dlat;
    if (first > 89 || first < -89) dx[0] = dx[1];
    if (last > 89 || last < -89) dx[ny - 1] = dx[ny - 2];
    dy = dlat * M_PER_DEG_LAT;
    return true;
  }
};

// d/dx and d/dy of f at (i, j): centred inside, one-sided at the edges;
// false when a point of the stencil is missing.
bool ddx(const double* f, int i, int j, int nx, double dx, double* out) {
  const double* row = f + static_cast<size_t>(i) * nx;
  int a = j > 0 ? j - 1 : 0, b = j < nx - 1 ? j + 1 : nx - 1;
  if (!known(row[a]) || !known(row[b])) return false;
  *out = (row[b] - row[a]) / ((b - a) * dx);
  return true;
}

bool ddy(const double* f, int i, int j, int nx, int ny, double dy, double* out) {
  int a = i > 0 ? i - 1 : 0, b = i < ny - 1 ? i + 1 : ny - 1;
  double fa = f[static_cast<size_t>(a) * nx + j], fb = f[static_cast<size_t>(b) * nx + j];
  if (!known(fa) || !known(fb)) return false;
  *out = (fb - fa) / ((b - a) * dy);
  return true;
}

double coriolis(double lat) {
  return OMEGA2 * std::sin(lat * D2R);
}

// Relative vorticity dv/dx - du/dy (1/s) at every point, 9999 where its stencil has a gap.
void vorticity(double* out, const double* u, const double* v, const Spacing& s, int nx, int ny) {
  for (int i = 0; i < ny; ++i) {
    for (int j = 0; j < nx; ++j) {
      double dvdx, dudy;
      bool ok = ddx(v, i, j, nx, s.dx[i], &dvdx) && ddy(u, i, j, nx, ny, s.dy, &dudy);
      out[static_cast<size_t>(i) * nx + j] = ok ? dvdx - dudy : U;
    }
  }
}

void divergence(double* out, const double* u, const double* v, const Spacing& s, int nx, int ny) {
  for (int i = 0; i < ny; ++i) {
    for (int j = 0; j < nx; ++j) {
      double dudx, dvdy;
      bool ok = ddx(u, i, j, nx, s.dx[i], &dudx) && ddy(v, i, j, nx, ny, s.dy, &dvdy);
      out[static_cast<size_t>(i) * nx + j] = ok ? dudx + dvdy : U;
    }
  }
}

void advection(double* out, const double* f, const double* u, const double* v, const Spacing& s, int nx,
               int ny) {
  for (int i = 0; i < ny; ++i) {
    for (int j = 0; j < nx; ++j) {
      size_t k = static_cast<size_t>(i) * nx + j;
      double dfdx, dfdy;
      bool ok =
          known(u[k]) && known(v[k]) && ddx(f, i, j, nx, s.dx[i], &dfdx) && ddy(f, i, j, nx, ny, s.dy, &dfdy);
      out[k] = ok ? -(u[k] * dfdx + v[k] * dfdy) : U;
    }
  }
}

// Multiplies the formed values by scale and collects their range.
void finish(double* out, size_t n, double scale, double* min, double* max) {
  Range r;
  for (size_t k = 0; k < n; ++k) {
    if (known(out[k])) out[k] *= scale;
    r.add(out[k]);
  }
  r.put(min, max);
}

bool scratch(std::vector<double>& v, size_t n) {
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

size_t points(int nx, int ny) {
  return static_cast<size_t>(nx) * static_cast<size_t>(ny);
}

// Point by point from up to three inputs; f sees only known values.
template <class F>
int pointwise(double* out, double* min, double* max, int nx, int ny, const double* a, const double* b,
              const double* c, F&& f) {
  if (!out || !min || !max || !a || nx <= 0 || ny <= 0) return 1;
  size_t n = points(nx, ny);
  Range r;
  for (size_t k = 0; k < n; ++k) {
    bool ok = known(a[k]) && (!b || known(b[k])) && (!c || known(c[k]));
    double x = ok ? f(a[k], b ? b[k] : 0, c ? c[k] : 0) : U;
    if (!std::isfinite(x)) x = U;
    out[k] = x;
    r.add(x);
  }
  r.put(min, max);
  return 0;
}

// A field formed from the wind on a longitude-latitude grid by `form`, then
// scaled with its range; 1 for a missing array or a grid without spacing.
template <class Form>
int wind_field(double* out, double* min, double* max, const double* u, const double* v, double lat1,
               double dlat, double dlon, double scale, int nx, int ny, Form&& form) {
  Spacing s;
  if (!out || !min || !max || !u || !v || !s.init(lat1, dlat, dlon, nx, ny)) return 1;
  form(s);
  finish(out, points(nx, ny), scale, min, max);
  return 0;
}

}  // namespace

bool grid_round_the_earth(double dlon, int nx) {
  return dlon > 0 && nx >= 2 && double(nx) * dlon > 359.5 && double(nx - 1) * dlon < 360 - dlon / 2;
}

int grid_turn_round_the_earth(double dlon, int nx) {
  if (grid_round_the_earth(dlon, nx)) return nx;
  if (dlon > 0 && nx >= 3 && std::fabs(double(nx - 1) * dlon - 360) < dlon / 2) return nx - 1;
  return 0;
}

bool grid_widened_round_the_earth(const double* values, int nx, int ny, int wrap, std::vector<double>& out,
                                  int turn) {
  if (turn <= 0) turn = nx;
  if (!values || nx < 1 || ny < 1 || wrap < 0 || turn > nx) return false;
  const int wide = nx + 2 * wrap;
  if (!scratch(out, points(wide, ny))) return false;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < wide; ++i) {
      int c = i - wrap;
      if (c < 0 || c >= nx) c = (c % turn + turn) % turn;
      out[static_cast<size_t>(j) * wide + i] = values[static_cast<size_t>(j) * nx + c];
    }
  return true;
}

int compute_field_vor(double* out, double* min, double* max, const double* u, const double* v, double lat1,
                      double dlat, double /*lon1*/, double dlon, double scale, int nx, int ny) {
  return wind_field(out, min, max, u, v, lat1, dlat, dlon, scale, nx, ny,
                    [&](const Spacing& s) { vorticity(out, u, v, s, nx, ny); });
}

// Absolute vorticity, relative plus f = 2 Omega sin(latitude) (Holton 2004, ch. 4).
int compute_field_absvor(double* out, double* min, double* max, const double* u, const double* v, double lat1,
                         double dlat, double /*lon1*/, double dlon, double scale, int nx, int ny) {
  return wind_field(out, min, max, u, v, lat1, dlat, dlon, scale, nx, ny, [&](const Spacing& s) {
    vorticity(out, u, v, s, nx, ny);
    for (int i = 0; i < ny; ++i) {
      double f = coriolis(lat1 + i * dlat);
      for (int j = 0; j < nx; ++j) {
        double& x = out[static_cast<size_t>(i) * nx + j];
        if (known(x)) x += f;
      }
    }
  });
}

int compute_field_div(double* out, double* min, double* max, const double* u, const double* v, double lat1,
                      double dlat, double /*lon1*/, double dlon, double scale, int nx, int ny) {
  return wind_field(out, min, max, u, v, lat1, dlat, dlon, scale, nx, ny,
                    [&](const Spacing& s) { divergence(out, u, v, s, nx, ny); });
}

int compute_field_adv(double* out, double* min, double* max, const double* f, const double* u,
                      const double* v, double lat1, double dlat, double /*lon1*/, double dlon, double scale,
                      int nx, int ny) {
  Spacing s;
  if (!out || !min || !max || !f || !u || !v || !s.init(lat1, dlat, dlon, nx, ny)) return 1;
  advection(out, f, u, v, s, nx, ny);
  finish(out, points(nx, ny), scale, min, max);
  return 0;
}

int compute_field_voradv(double* out, double* min, double* max, const double* u, const double* v, double lat1,
                         double dlat, double /*lon1*/, double dlon, double scale, int nx, int ny) {
  Spacing s;
  std::vector<double> vor;
  if (!out || !min || !max || !u || !v || !s.init(lat1, dlat, dlon, nx, ny) || !scratch(vor, points(nx, ny)))
    return 1;
  vorticity(vor.data(), u, v, s, nx, ny);
  advection(out, vor.data(), u, v, s, nx, ny);
  finish(out, points(nx, ny), scale, min, max);
  return 0;
}

int compute_field_qflux(double* out, double* min, double* max, const double* u, const double* v,
                        const double* t, const double* r, double p, double /*lat1*/, double /*dlat*/,
                        double /*lon1*/, double /*dlon*/, double scale, int nx, int ny) {
  if (!out || !min || !max || !u || !v || !t || !r || nx <= 0 || ny <= 0) return 1;
  size_t n = points(nx, ny);
  Range rg;
  for (size_t k = 0; k < n; ++k) {
    bool ok = known(u[k]) && known(v[k]) && known(t[k]) && known(r[k]);
    double x = ok ? wvflux(u[k], v[k], p, t[k], r[k]) * scale : U;
    if (!std::isfinite(x)) x = U;
    out[k] = x;
    rg.add(x);
  }
  rg.put(min, max);
  return 0;
}

// Divergence of the water-vapour flux (q r/100 u / g, q r/100 v / g), then
// divided by 100 with its range.
int compute_field_qdiv(double* out, double* min, double* max, const double* u, const double* v,
                       const double* t, const double* r, double p, double lat1, double dlat, double /*lon1*/,
                       double dlon, double scale, int nx, int ny) {
  Spacing s;
  std::vector<double> fx, fy;
  size_t n = points(nx, ny);
  if (!out || !min || !max || !u || !v || !t || !r || !s.init(lat1, dlat, dlon, nx, ny) || !scratch(fx, n) ||
      !scratch(fy, n))
    return 1;
  for (size_t k = 0; k < n; ++k) {
    if (known(u[k]) && known(v[k]) && known(t[k]) && known(r[k])) {
      double w = q(p, t[k]) * r[k] / 100 / THERMO_G;
      fx[k] = w * u[k];
      fy[k] = w * v[k];
    } else {
      fx[k] = fy[k] = U;
    }
  }
  divergence(out, fx.data(), fy.data(), s, nx, ny);
  finish(out, n, scale / 100, min, max);
  return 0;
}

int compute_field_theta(double* out, double* min, double* max, const double* t, double p, double, double,
                        double, double, double scale, int nx, int ny) {
  if (!(p > 0)) return 1;
  return pointwise(out, min, max, nx, ny, t, nullptr, nullptr,
                   [&](double tt, double, double) { return t2T(theta(p, tt)) * scale; });
}

int compute_field_thetase(double* out, double* min, double* max, const double* t, double p, double, double,
                          double, double, double scale, int nx, int ny) {
  if (!(p > 0)) return 1;
  return pointwise(out, min, max, nx, ny, t, nullptr, nullptr,
                   [&](double tt, double, double) { return t2T(theta_se_s(p, tt)) * scale; });
}

int compute_field_q(double* out, double* min, double* max, const double* t, double p, double, double, double,
                    double, double scale, int nx, int ny) {
  if (!(p > 0)) return 1;
  return pointwise(out, min, max, nx, ny, t, nullptr, nullptr,
                   [&](double tt, double, double) { return q(p, tt) * scale; });
}

int compute_field_isotachs(double* out, double* min, double* max, const double* u, const double* v,
                           double factor, int nx, int ny) {
  if (!v || !(factor != 0) || !std::isfinite(factor)) return 1;
  return pointwise(out, min, max, nx, ny, u, v, nullptr,
                   [&](double a, double b, double) { return std::sqrt(a * a + b * b) / factor; });
}

int compute_field_diff(double* out, double* min, double* max, const double* a, const double* b, double factor,
                       int nx, int ny) {
  if (!b || !(factor != 0) || !std::isfinite(factor)) return 1;
  return pointwise(out, min, max, nx, ny, a, b, nullptr,
                   [&](double x, double y, double) { return (x - y) / factor; });
}

// Potential vorticity in pressure coordinates, -g (zeta + f) dtheta/dp (Hoskins, McIntyre & Robertson 1985).
int compute_field_isop_pv(double* out, double* min, double* max, const double* u, const double* v,
                          const double* t1, const double* t2, double p1, double p2, double lat1, double dlat,
                          double /*lon1*/, double dlon, double scale, int nx, int ny) {
  Spacing s;
  if (!out || !min || !max || !u || !v || !t1 || !t2 || !(p1 != p2) || !(p1 > 0) || !(p2 > 0) ||
      !s.init(lat1, dlat, dlon, nx, ny))
    return 1;
  vorticity(out, u, v, s, nx, ny);
  for (int i = 0; i < ny; ++i) {
    double f = coriolis(lat1 + i * dlat);
    for (int j = 0; j < nx; ++j) {
      size_t k = static_cast<size_t>(i) * nx + j;
      if (!known(out[k]) || !known(t1[k]) || !known(t2[k])) {
        out[k] = U;
        continue;
      }
      double dth = theta(p1, t1[k]) - theta(p2, t2[k]);
      out[k] = dth * 0.01 / (p1 - p2) * (-THERMO_G) * (out[k] + f);
    }
  }
  finish(out, points(nx, ny), scale, min, max);
  return 0;
}

namespace {

// V at the level where S first falls below the target, linear in S.
int surface_search(double* out, double* min, double* max, const double* const* S, const double* const* V,
                   int nlevels, double a, double missing, int nx, int ny) {
  if (!out || !min || !max || !S || !V || nlevels <= 0 || nx <= 0 || ny <= 0) return 1;
  for (int k = 0; k < nlevels; ++k)
    if (!S[k] || !V[k]) return 1;
  size_t n = points(nx, ny);
  Range r;
  for (size_t x = 0; x < n; ++x) {
    double res = missing;
    double s0 = S[0][x];
    if (known(s0) && s0 != missing && !(a > s0)) {
      for (int k = 0; k + 1 < nlevels; ++k) {
        double sk = S[k][x], sk1 = S[k + 1][x];
        if (!known(sk1) || sk1 == missing) break;  // a gap in the column: nothing can be said above it
        if (sk1 < a) {
          double vk = V[k][x], vk1 = V[k + 1][x];
          if (known(vk) && known(vk1) && vk != missing && vk1 != missing && sk1 != sk) {
            res = vk + (vk1 - vk) * (a - sk) / (sk1 - sk);
            r.add(res);
          }
          break;
        }
      }
    }
    out[x] = res;
  }
  r.put(min, max);
  return 0;
}

}  // namespace

int compute_field_height_pvunit(double* out, double* min, double* max, const double* const* pv,
                                const double* const* height, const double* /*levels*/, int nlevels,
                                double target, double missing, int nx, int ny) {
  return surface_search(out, min, max, pv, height, nlevels, target, missing, nx, ny);
}

int compute_field_isentropic_pv(double* out, double* min, double* max, const double* const* pv,
                                const double* const* th, const double* /*levels*/, int nlevels, double target,
                                double missing, int nx, int ny) {
  return surface_search(out, min, max, th, pv, nlevels, target, missing, nx, ny);
}

namespace {

// CAPE of the columns begin..end into out, with their range.
void cape_columns(double* out, Range* range, tag_physics_layer* profile, const double* const* t,
                  const double* const* td, const double* levels, int nlevels, size_t begin, size_t end) {
  bool reverse = levels[nlevels - 1] > levels[0];
  for (size_t x = begin; x < end; ++x) {
    for (int k = 0; k < nlevels; ++k) {
      int src = reverse ? nlevels - 1 - k : k;
      tag_physics_layer& l = profile[k];
      init_physics_layer(l);
      l.p = levels[src];
      l.T = t[src][x];
      l.Td = td[src][x];
      l.valid = known(l.p) && plausible_pressure(l.p) && known(l.T) && known(l.Td);
    }
    double c = column_cape_fast(profile, nlevels);
    out[x] = c;
    range->add(c);
  }
}

}  // namespace

// Columns are independent: a large grid is shared out to a few worker
// threads, each with its own profile, joined before returning. The columns
// go out in blocks, taken in turn by whichever worker is free (the cost of
// a column varies across the grid, and a thread the system holds back then
// delays none of the others); each block keeps its own range, and the
// ranges are joined in the order of the blocks, as one loop over the
// columns would find them.
int compute_field_cape(double* out, double* min, double* max, const double* const* t, const double* const* td,
                       const double* levels, int nlevels, int nx, int ny) {
  if (!out || !min || !max || !t || !td || !levels || nlevels <= 0 || nx <= 0 || ny <= 0) return 1;
  for (int k = 0; k < nlevels; ++k)
    if (!t[k] || !td[k]) return 1;
  size_t n = points(nx, ny);
  unsigned workers = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  if (n < 4096) workers = 1;
  constexpr size_t kBlock = 2048;
  const size_t blocks = (n + kBlock - 1) / kBlock;
  std::vector<Range> ranges;
  std::vector<std::vector<tag_physics_layer>> profiles;
  std::vector<std::thread> threads;
  try {
    ranges.resize(blocks);
    profiles.assign(workers, std::vector<tag_physics_layer>(nlevels));
    threads.reserve(workers);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  std::atomic<size_t> next{0};
  auto work = [&](tag_physics_layer* profile) {
    for (size_t b; (b = next.fetch_add(1)) < blocks;)
      cape_columns(out, &ranges[b], profile, t, td, levels, nlevels, b * kBlock, std::min(n, (b + 1) * kBlock));
  };
  // Worker 0 is this thread; the blocks of a thread that cannot start are
  // taken by the others.
  for (unsigned w = 1; w < workers; ++w) {
    try {
      threads.emplace_back(work, profiles[w].data());
    } catch (const std::system_error&) {
      break;
    }
  }
  work(profiles[0].data());
  for (auto& th : threads) th.join();
  Range all;
  for (const Range& r : ranges) {
    all.add(r.lo == DBL_MAX ? U : r.lo);
    all.add(r.hi == -DBL_MAX ? U : r.hi);
  }
  all.put(min, max);
  return 0;
}

namespace {

// Trial temperatures of thermo_bisect: node j at -100 + j 200/2048, leaves
// 0..2047 between nodes j and j + 1.
constexpr double BSTEP = 200.0 / 2048;
double node(int j) {
  return -100 + j * BSTEP;
}

// theta_se_s of t with its vapour pressure e = E(t) evaluated once; the
// same operations in the same order, so the same bits.
double theta_se_s_with(double p, double t, double e) {
  double T = t + 273.15;
  double qs = 0.622 * e / (p - 0.378 * e);
  return T * std::pow(1000.0 / (p - e), THERMO_KAPPA) * std::exp(THERMO_L * qs / (THERMO_CP * T)) - 273.15;
}

// The vapour pressure, ln T and L / (cp T) of every node, computed once for
// all columns (the vapour pressure by the same call as theta_se_s makes, so
// the same bits).
struct NodeTable {
  std::array<double, 2049> e{}, lnT{}, heat{};
  NodeTable() {
    for (int k = 0; k <= 2048; ++k) {
      const double T = node(k) + 273.15;
      e[static_cast<size_t>(k)] = E(node(k));
      lnT[static_cast<size_t>(k)] = std::log(T);
      heat[static_cast<size_t>(k)] = THERMO_L / (THERMO_CP * T);
    }
  }
};
const NodeTable& nodes() {
  static const NodeTable table;
  return table;
}

// ln x within 2e-11 (and NaN for x not positive and finite): x = m 2^k with
// m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <
// 0.1716, by its series to s^11 (the rest is below 2 s^13 / 13).
double rough_log(double x) {
  if (!(x > 0) || !std::isfinite(x)) return std::nan("");
  int k;
  double m = std::frexp(x, &k);
  if (m < 0.70710678118654752) {
    m *= 2;
    --k;
  }
  const double s = (m - 1) / (m + 1), s2 = s * s;
  const double series = s * (2 + s2 * (2.0 / 3 + s2 * (2.0 / 5 + s2 * (2.0 / 7 + s2 * (2.0 / 9 + s2 * (2.0 / 11))))));
  return k * 0.69314718055994531 + series;
}

// ln(p - e) and the saturation humidity 0.622 e / (p - 0.378 e) at one
// pressure p for the vapour pressures of the nodes. Where x = e / p is at
// most 0.05, ln(p - e) = ln p + ln(1 - x) and qs = 0.622 x / (1 - 0.378 x)
// come from their series to x^8 and (0.378 x)^6 (the rest below 3e-13);
// above, from rough_log and a division.
struct AtPressure {
  const NodeTable& n = nodes();
  double p, inv_p, ln_p;
  explicit AtPressure(double pressure) : p(pressure), inv_p(1.0 / pressure), ln_p(std::log(pressure)) {}
  void at(double e, double* ln_pe, double* qs) const {
    const double x = e * inv_p;
    if (x >= 0 && x <= 0.05) {
      *ln_pe = ln_p - x * (1 + x * (1.0 / 2 + x * (1.0 / 3 + x * (1.0 / 4 + x * (1.0 / 5 + x * (1.0 / 6 + x * (1.0 / 7 + x * (1.0 / 8))))))));
      const double y = 0.378 * x;
      *qs = 0.622 * x * (1 + y * (1 + y * (1 + y * (1 + y * (1 + y * (1 + y))))));
      return;
    }
    *ln_pe = rough_log(p - e);
    *qs = 0.622 * e / (p - 0.378 * e);
  }
};

// theta_se_s(p, node(j)) >= target, with ln_target = ln(target + 273.15).
// The logarithm of theta_se_s + 273.15 costs a few operations where the
// expression costs a pow and an exp; it is within 1e-10 of the true value
// and the expression within 1e-14, so where the logarithm lies more than
// 1e-9 from ln_target the comparison is certain, and nearer than that the
// expression itself decides, as it would alone. A node whose vapour
// pressure exceeds p has no theta_se_s; it lies above every moist adiabat,
// as t_wet_adiabat takes it.
inline bool node_ge(const AtPressure& at, int j, double target, double ln_target) {
  const NodeTable& n = at.n;
  const size_t k = static_cast<size_t>(j);
  const double e = n.e[k];
  double ln_pe, qs;
  at.at(e, &ln_pe, &qs);
  const double y = n.lnT[k] + THERMO_KAPPA * (6.9077552789821371 - ln_pe) + n.heat[k] * qs;
  if (y > ln_target + 1e-9) return true;
  if (y < ln_target - 1e-9) return false;
  const double f = theta_se_s_with(at.p, node(j), e);
  return std::isnan(f) || f >= target;
}

// The leaf thermo_bisect reaches for theta_se_s(p, t) = target, walked from a
// nearby leaf: with f increasing in t the leaf is the number of nodes where
// f < target, so checking the two nodes around it is enough. Without a
// nearby leaf the nodes are halved as thermo_bisect halves its interval:
// its trial temperatures are the nodes 1024, 512 or 1536, and so on, to the
// bit, so the same comparisons give the same leaf.
struct MoistLeaf {
  int m = -1;    // leaf of the last solve; -1: none yet (bisect in full)
  int step = 0;  // leaves moved by the last solve, the guess for the next
  double target_of_log = 0, ln_target = 0;
  double solve(double p, double target) {
    if (target != target_of_log || m < 0) {
      target_of_log = target;
      ln_target = std::log(target + 273.15);
    }
    const AtPressure at(p);
    auto ge = [&](int j) { return node_ge(at, j, target, ln_target); };
    if (m < 0) {
      int lo = 0, hi = 2048;
      while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (ge(mid))
          hi = mid;
        else
          lo = mid;
      }
      m = lo;
      step = 0;
      return (node(lo) + node(hi)) / 2;
    }
    int from = m;
    m += step;
    if (m < 0) m = 0;
    if (m > 2047) m = 2047;
    if (m > 0 && ge(m)) {
      do --m;
      while (m > 0 && ge(m));
    } else {
      while (m < 2047 && !ge(m + 1)) ++m;
    }
    step = m - from;
    return (node(m) + node(m + 1)) / 2;
  }
};

// The valid records of a profile with strictly falling pressure, and the
// environment between them as interpolate_t_at_p_near gives it.
struct Column {
  std::vector<double> p, t, lnp;
  std::vector<double> cool;  // fall of temperature per unit of ln p from record i - 1 to i, 0 when it warms
  size_t seg = 1;            // the record the environment was last interpolated towards

  bool build(const tag_physics_layer* profile, int count) {
    for (int i = 0; i < count; ++i) {
      const tag_physics_layer& r = profile[i];
      if (!r.valid) continue;
      if (!(r.p > 0) || (!p.empty() && !(r.p < p.back()))) return false;
      p.push_back(r.p);
      t.push_back(r.T);
      lnp.push_back(std::log(r.p));
    }
    cool.assign(p.size(), 0);
    for (size_t i = 1; i < p.size(); ++i) {
      double c = (t[i - 1] - t[i]) / (lnp[i - 1] - lnp[i]);
      if (c > 0) cool[i] = c;
    }
    return !p.empty();
  }
  // Falling P only between restart() calls.
  void restart() { seg = 1; }
  bool env(double P, double* te) {
    if (p[0] < P) return false;
    while (seg < p.size() && !(p[seg] <= P)) ++seg;
    if (seg >= p.size()) return false;
    double la = lnp[seg - 1], lb = lnp[seg], lp = std::log(P);
    double w = (lp - la) / (lb - la);
    *te = t[seg - 1] + (t[seg] - t[seg - 1]) * w;
    return true;
  }
  // Index of the first step k > from of P_k = base - step k where a parcel
  // colder than its environment by `gap` at P (just interpolated) could be
  // as warm as it: the parcel never warms going up, and the environment cools
  // at most as its records say, segment by segment.
  long next_step(long from, double base, double step, double P, double gap) const {
    const double margin = 1e-3;
    if (!(gap > margin)) return from + 1;
    double budget = gap - margin, at = std::log(P), bound = 0;
    for (size_t s = seg; s < p.size(); ++s) {
      double fall = cool[s] * (at - lnp[s]);
      if (fall >= budget) {
        bound = std::exp(at - budget / cool[s]);
        break;
      }
      budget -= fall;
      at = lnp[s];
    }
    long k = static_cast<long>(std::floor((base - bound) / step));
    return k > from + 1 ? k : from + 1;
  }
};

// pt_LCL by a doubling and halving search over its 0.1 hPa steps: the
// saturation humidity along the dry adiabat falls monotonically going up.
void lcl_fast(double* p_lcl, double* t_lcl, double p, double t, double td) {
  if (t == td) {
    pt_LCL(p_lcl, t_lcl, p, t, td);
    return;
  }
  double th = (t + 273.15) * std::pow(1000.0 / p, THERMO_KAPPA);
  double q0 = q(p, td);
  auto at = [&](long k) { return k == 0 ? p : p - 0.1 * k; };
  auto moist = [&](long k) {
    double P = at(k);
    return q0 <= q(P, th / std::pow(1000.0 / P, THERMO_KAPPA) - 273.15);
  };
  if (!moist(0)) {
    *p_lcl = p;
    *t_lcl = th / std::pow(1000.0 / p, THERMO_KAPPA) - 273.15;
    return;
  }
  long lo = 0, hi = 1;
  while (moist(hi)) {
    lo = hi;
    hi *= 2;
    if (!(at(hi) > 0)) {
      pt_LCL(p_lcl, t_lcl, p, t, td);
      return;
    }
  }
  while (hi - lo > 1) {
    long mid = (lo + hi) / 2;
    if (moist(mid))
      lo = mid;
    else
      hi = mid;
  }
  double P = at(hi);
  *p_lcl = P;
  *t_lcl = th / std::pow(1000.0 / P, THERMO_KAPPA) - 273.15;
}

}  // namespace

double column_cape_fast(const tag_physics_layer* profile, int count) {
  Column c;
  try {
    if (!c.build(profile, count)) return CAPE(profile, count);
  } catch (const std::bad_alloc&) {
    return CAPE(profile, count);
  }
  double ps = c.p[0];

  // LFC: the first 0.1 hPa step above the LCL where the parcel is at least as warm.
  double pl, tl;
  lcl_fast(&pl, &tl, ps, c.t[0], [&] {
    for (int i = 0; i < count; ++i)
      if (profile[i].valid) return profile[i].Td;
    return 0.0;
  }());
  double th = theta_se_s(pl, tl);
  MoistLeaf leaf;
  double p_lfc = 0, t_lfc = 0;
  bool found = false;
  for (long k = 0;;) {
    double P = pl - 0.1 * k;
    if (!(P > 0)) break;
    double tp = leaf.solve(P, th);
    double te;
    if (!c.env(P, &te)) break;
    if (tp >= te) {
      p_lfc = P;
      t_lfc = tp;
      found = true;
      break;
    }
    long next = c.next_step(k, pl, 0.1, P, te - tp);
    if (next - k > 20) leaf.m = -1;
    k = next;
  }
  if (!found) return THERMO_UNDEF;

  // Positive area in 2 hPa steps from the ground; cold stretches are skipped
  // whole, as they add nothing and break the chain anyway.
  double thl = theta_se_s(p_lfc, t_lfc);
  MoistLeaf up;
  parcel_area area;
  c.restart();
  for (long k = 0;;) {
    double P = ps - 2.0 * k;
    if (!(P > 0)) break;
    double te;
    if (!c.env(P, &te)) break;
    double d = up.solve(P, thl) - te;
    area.add(P, d);
    long next = c.next_step(k, ps, 2.0, P, -d);
    if (next - k > 3) up.m = -1;
    k = next;
  }
  return THERMO_R * area.sum();
}
