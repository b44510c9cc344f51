#include "analysis/do_isoline_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>
#include <vector>

#include "analysis/beside_job.h"
#include "analysis/contour_builder.h"
#include "analysis/isoline_analysis.h"
#include "analysis/isoline_shade.h"
#include "data/geometry.h"

namespace {

constexpr size_t max_levels = kMaxIsolineLevels;

// Bands of three boxes keep every missing-value area on a band edge.
constexpr int shade_band_height = 3;

// The part of the grid to contour and its world coordinates.
struct Area {
  const double* values = nullptr;
  int nx = 0, ny = 0;
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  std::vector<double> sub;  // the extracted sub-grid, when one is needed
};

// A longitude-latitude grid round the whole earth whose last column is not
// its first again (a model's 0 to 357.5 degrees at 2.5): the same test of
// "global" as the diamond grid reader's, which adds that column itself.
bool global_without_seam(const tavrix_data4& g) {
  return g.smooth == 0 && g.dlon > 0 && g.nx >= 2 && g.nx < 2147483647 && double(g.nx) * g.dlon > 359.5 &&
         double(g.nx - 1) * g.dlon < 360 - g.dlon / 2;
}

// A quotient of degrees that should be whole: taken as the whole number
// when it lies within a rounding error of one, otherwise as it is.
double whole_quotient(double q) {
  const double whole = std::round(q);
  return std::fabs(q - whole) <= 1e-9 * std::fmax(1.0, std::fabs(q)) ? whole : q;
}

// `close_seam`: a global grid without its 360th degree is given the first
// column again after the last (for the shading, which fills cells).
bool choose_area(const tavrix_data4& g, const isoline_analysis_param& p, const double* values, Area& a,
                 bool close_seam) {
  if (g.smooth != 0) {
    a = Area{values, g.nx, g.ny, p.lon_start, p.lat_start, p.lon_interval, p.lat_interval, {}};
    return true;
  }
  const double tol = 0.001;
  if (std::fabs(p.lon_start - g.lon1) < tol && std::fabs(p.lon_end - g.lon2) < tol &&
      std::fabs(p.lat_start - g.lat1) < tol && std::fabs(p.lat_end - g.lat2) < tol &&
      std::fabs(p.lon_interval - g.dlon) < tol && std::fabs(p.lat_interval - g.dlat) < tol) {
    a = Area{values, g.nx, g.ny, g.lon1, g.lat1, g.dlon, g.dlat, {}};
    if (close_seam && global_without_seam(g)) {
      // The first column again after the last: the shades go on across the
      // seam instead of leaving a gap one column wide.
      try {
        a.sub.resize(static_cast<size_t>(g.nx + 1) * g.ny);
      } catch (const std::bad_alloc&) {
        return true;
      }
      for (int r = 0; r < g.ny; ++r) {
        const double* row = values + static_cast<size_t>(r) * g.nx;
        double* out = a.sub.data() + static_cast<size_t>(r) * (g.nx + 1);
        std::copy(row, row + g.nx, out);
        out[g.nx] = row[0];
      }
      a.values = a.sub.data();
      a.nx = g.nx + 1;
    }
    return true;
  }
  const double s = g.dlat > 0 ? 1 : -1;
  // An edge beyond the grid's own by less than the tolerance of a matching
  // area is that edge: the contour dialog shows an edge to a millionth of a
  // degree, and a grid's edge may lie a rounding error inside that figure
  // (an end reckoned as first + (n - 1) step, coordinates held in single
  // precision). Only edges that would otherwise leave the grid are moved.
  auto onto = [tol](double edge, double grid_edge, double outwards) {
    const double beyond = outwards * (edge - grid_edge);
    return beyond > 0 && beyond < tol ? grid_edge : edge;
  };
  const double lon_start = onto(p.lon_start, g.lon1, -1), lon_end = onto(p.lon_end, g.lon2, 1);
  const double lat_start = onto(p.lat_start, g.lat1, -s), lat_end = onto(p.lat_end, g.lat2, s);
  if (!(lon_start >= g.lon1 && lon_end <= g.lon2 && s * lat_start >= s * g.lat1 &&
        s * g.lat2 >= s * lat_end && p.lon_interval >= g.dlon && s * p.lat_interval >= s * g.dlat))
    return false;
  if (g.dlon == 0 || g.dlat == 0 || p.lon_interval == 0 || p.lat_interval == 0) return false;
  // Counts, offsets and strides are truncated, but a quotient a rounding
  // error short of a whole number (0.3 / 0.1) is that number. So is a
  // distance in steps that lies within the tolerance above of a whole number
  // of them: an edge as the dialog shows it lies that close to the sample
  // it stands for (a step held in single precision is 2e-6 of itself off,
  // beyond any rounding of the division). On a grid whose step is less
  // than four times that tolerance, within a quarter of its step: a start
  // and an end each taken onto a sample are then never a whole step beyond
  // the grid.
  auto in_steps = [](double distance, double step, double near) {
    const double q = distance / step, whole = std::round(q);
    return std::fabs(q - whole) * std::fabs(step) < near ? whole : whole_quotient(q);
  };
  const double near_lon = std::fmin(tol, 0.25 * std::fabs(g.dlon));
  const double near_lat = std::fmin(tol, 0.25 * std::fabs(g.dlat));
  const double rows = std::fabs(in_steps(lat_end - lat_start, p.lat_interval, near_lat)) + 1;
  const double cols = std::fabs(in_steps(lon_end - lon_start, p.lon_interval, near_lon)) + 1;
  const double c0 = in_steps(lon_start - g.lon1, g.dlon, near_lon);
  const double r0 = in_steps(lat_start - g.lat1, g.dlat, near_lat);
  const double cs = whole_quotient(p.lon_interval / g.dlon), rs = whole_quotient(p.lat_interval / g.dlat);
  // The header may disagree with nx/ny: every index must fall inside the values.
  for (double v : {rows, cols, c0, r0, cs, rs})
    if (!std::isfinite(v) || v < 0 || v > 2147483647.0) return false;
  const long long R = static_cast<long long>(rows), C = static_cast<long long>(cols);
  const long long ic0 = static_cast<long long>(c0), ir0 = static_cast<long long>(r0);
  const long long ics = static_cast<long long>(cs), irs = static_cast<long long>(rs);
  if (R < 1 || C < 1 || ics < 1 || irs < 1) return false;
  if (ic0 + (C - 1) * ics >= g.nx || ir0 + (R - 1) * irs >= g.ny) return false;
  try {
    a.sub.resize(static_cast<size_t>(R) * C);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (long long r = 0; r < R; ++r)
    for (long long c = 0; c < C; ++c)
      a.sub[r * C + c] = values[(ir0 + r * irs) * g.nx + ic0 + c * ics];
  a.values = a.sub.data();
  a.nx = static_cast<int>(C);
  a.ny = static_cast<int>(R);
  // A start that is not a whole number of the grid's steps from its first
  // point is sampled at the truncated offset: the first sample stands
  // there, not at the start asked for.
  // A start taken onto a sample by the tolerance stands at the sample.
  const bool on_column = whole_quotient((lon_start - g.lon1) / g.dlon) == static_cast<double>(ic0);
  const bool on_row = whole_quotient((lat_start - g.lat1) / g.dlat) == static_cast<double>(ir0);
  a.x0 = on_column ? lon_start : g.lon1 + ic0 * g.dlon;
  a.y0 = on_row ? lat_start : g.lat1 + ir0 * g.dlat;
  // A spacing that is not a whole number of the grid's steps is sampled at
  // the truncated stride: the samples stand that stride apart, not a
  // spacing apart.
  a.dx = cs == static_cast<double>(ics) ? p.lon_interval : ics * g.dlon;
  a.dy = rs == static_cast<double>(irs) ? p.lat_interval : irs * g.dlat;
  return true;
}

// A builder that keeps no labels: the isolines of the seam strip are short
// pieces of lines whose labels the grid's own pieces carry.
class unlabelledContourBuilder : public isolineContourBuilder {
 public:
  void addLabel(const char*, double, double, double) override {}
};

// The isolines between the last column of a global grid without its 360th
// degree and its first (the seam strip, two columns wide), appended to
// `lines`: traced on a copy of those two columns only, so that a grid's
// isolines cost no copy of the grid.
void trace_seam(const tavrix_data4& g, const double* values, const std::vector<double>& levels, bool spline,
                std::vector<tag_isoline>& lines) {
  std::vector<double> strip;
  try {
    strip.resize(2 * static_cast<size_t>(g.ny));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int r = 0; r < g.ny; ++r) {
    strip[2 * r] = values[static_cast<size_t>(r) * g.nx + g.nx - 1];
    strip[2 * r + 1] = values[static_cast<size_t>(r) * g.nx];
  }
  unlabelledContourBuilder builder;
  isoline_analysis_gx tracer(&builder);
  tracer.set_spline(spline);
  if (tracer.create_isoline(strip.data(), 2, g.ny, g.lon1 + (g.nx - 1) * g.dlon, g.lat1, g.dlon, g.dlat, levels,
                            TAVRIX_UNDEF))
    for (tag_isoline& l : builder.getContour()->lines) lines.push_back(std::move(l));
  builder.releaseContour();
}

bool build_levels(const isoline_analysis_param& p, std::vector<double>& levels) {
  if (!p.use_triplet) {
    if (p.values.size() > max_levels) return false;
    levels = p.values;
    return true;
  }
  if (!std::isfinite(p.value_interval) || p.value_interval == 0) return false;
  const double span = (p.value_end - p.value_start) / p.value_interval;
  if (!std::isfinite(span) || span + 1 > static_cast<double>(max_levels)) return false;
  long long n = static_cast<long long>(span);  // towards zero
  // A quotient a rounding error short of a whole number (0.6 / 0.2) is that
  // number: the end the interval reaches keeps its level.
  const double whole = std::round(span);
  if (std::fabs(span - whole) <= 1e-9 * std::fmax(1.0, std::fabs(span))) n = static_cast<long long>(whole);
  // A decimal interval is not exact in binary: the addition that should
  // reach zero leaves a rounding error either side of it (-0.3 by 0.1 gives
  // 2.8e-17), which would draw the zero line as a negative one and write
  // the colour bar's zero as 3e-17. Such a level is zero.
  const double zero = 1e-9 * std::fabs(p.value_interval);
  double v = p.value_start;
  for (long long k = 0; k < n + 1; ++k, v += p.value_interval) {
    if (std::fabs(v) < zero) v = 0;
    levels.push_back(v);
  }
  return true;
}

// The levels the shading traces, in the order its direction takes them:
// ascending for a positive interval, else descending, each once. A list
// typed out of order would otherwise paint a later, lower level over the
// bands above it.
bool build_shade_levels(const isoline_analysis_param& p, std::vector<double>& levels) {
  if (!build_levels(p, levels)) return false;
  // A level that is no number goes last either way, so that the order is one.
  const bool ascending = p.value_interval > 0;
  std::sort(levels.begin(), levels.end(), [ascending](double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
    return ascending ? a < b : a > b;
  });
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return true;
}

// The values the tracers read: the grid's own, or a smoothed copy in `smoothed`.
const double* traced_values(const tavrix_data4& grid, const isoline_analysis_param& param,
                            std::vector<double>& smoothed) {
  const double* values = grid.grid->array;
  if (param.smooth_method == SMOOTH_NONE) return values;
  try {
    smoothed.assign(values, values + static_cast<size_t>(grid.nx) * grid.ny);
    do_smoothing(smoothed.data(), grid.nx, grid.ny, static_cast<ENUM_SMOOTH_METHOD>(param.smooth_method));
    return smoothed.data();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "Memory allocation error, smoothing is disabled\n");
    smoothed.clear();
    return values;
  }
}

bool grid_usable(const tavrix_data4& grid) {
  return grid.grid && grid.grid->array && grid.nx >= 1 && grid.ny >= 1 &&
         static_cast<long long>(grid.nx) * grid.ny <= 2147483647LL;
}

}  // namespace

template <typename T>
void nr_create_gaussian_1d(double sigma, nr_gaussian_1d<T>* kernel) {
  if (!kernel) return;
  if (!(sigma > 0) || !std::isfinite(sigma)) {
    kernel->size = 0;
    return;
  }
  int size = static_cast<int>(3 * sigma) + 1;
  if (size > kernel->capacity) {
    std::fprintf(stderr, "Warning: mask size (%d) is greater than capacity (%d)\n", size, kernel->capacity);
    size = kernel->capacity;
  }
  kernel->size = size;
  for (int k = 0; k < size; ++k)
    kernel->weights[k] = static_cast<T>(std::exp(-(k * k) / (2 * sigma * sigma)) / (sigma * 2.5066282746310002));
}

template void nr_create_gaussian_1d<double>(double, nr_gaussian_1d<double>*);
template void nr_create_gaussian_1d<float>(double, nr_gaussian_1d<float>*);

void do_smoothing(double* values, int nx, int ny, ENUM_SMOOTH_METHOD method) {
  if (!values || nx <= 0 || ny <= 0) return;
  std::vector<double> weights;
  switch (method) {
    case SMOOTH_MEAN3: weights = {1.0 / 3, 1.0 / 3}; break;
    case SMOOTH_MEAN5: weights = {0.2, 0.2, 0.2}; break;
    case SMOOTH_GAUSSIAN: {
      weights.resize(32);
      nr_gaussian_1d<double> kernel{32, 0, weights.data()};
      nr_create_gaussian_1d(1.4, &kernel);
      weights.resize(kernel.size);
      // The kernel's weights sum to 0.99897 (its tails beyond four points are
      // cut off): taken as they are, each pass would lower the whole field,
      // a 500 hPa height by 1.1 dagpm, and move its isolines. Scaled to sum
      // 1, the smoothing keeps an even field as it is.
      double sum = weights.empty() ? 0 : weights[0];
      for (size_t k = 1; k < weights.size(); ++k) sum += 2 * weights[k];
      if (sum > 0)
        for (double& w : weights) w /= sum;
      break;
    }
    default: return;
  }
  if (weights.empty()) return;
  const size_t n = static_cast<size_t>(nx) * ny;
  // A value that is no number is none, as a missing one.
  auto gap = [](double v) { return v == TAVRIX_UNDEF || std::isnan(v); };
  const bool gaps = std::find_if(values, values + n, gap) != values + n;
  std::vector<double> before;
  if (gaps) before.assign(values, values + n);
  convolve(values, weights.data(), static_cast<int>(weights.size()), ny, nx, 0, ny, 0, nx);
  if (!gaps) return;
  // A missing value is no number to average: every point whose kernel
  // window reaches one keeps its own value, and missing points (and values
  // that are no number) stay as they were.
  const int reach = static_cast<int>(weights.size()) - 1;
  std::vector<char> near_row(n, 0);
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c)
      if (gap(before[static_cast<size_t>(r) * nx + c]))
        for (int k = std::max(0, c - reach); k <= std::min(nx - 1, c + reach); ++k)
          near_row[static_cast<size_t>(r) * nx + k] = 1;
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) {
      bool near = false;
      for (int k = std::max(0, r - reach); k <= std::min(ny - 1, r + reach) && !near; ++k)
        near = near_row[static_cast<size_t>(k) * nx + c] != 0;
      if (near) values[static_cast<size_t>(r) * nx + c] = before[static_cast<size_t>(r) * nx + c];
    }
}

bool do_isoline_analysis(const tavrix_data4& grid, tag_isoline_layer& result, const isoline_analysis_param& param,
                         bool lon_lat) {
  isolineContourBuilder builder;
  isoline_analysis_gx tracer(&builder);
  std::vector<double> levels;
  std::vector<double> smoothed;
  try {
    if (!build_levels(param, levels) || !grid_usable(grid)) {
      std::fprintf(stderr, "Isoline analysis fails.\n");
      return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::vector<double> shade_levels;
  try {
    if (param.shade && !build_shade_levels(param, shade_levels)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  tracer.set_spline(param.spline_lines);
  const double* values = traced_values(grid, param, smoothed);

  // The shaded polygons are traced beside the isolines, into a builder of
  // their own (the two tracers only read the values), and taken after them.
  isolineContourBuilder shade_builder;
  bool shaded = false;
  auto shade_grid = [&]() {
    try {
      isoline_shade shade(&shade_builder);
      shade.init();
      shade.set_spline(param.spline_shades);
      std::vector<int> colours(shade_levels.size());
      for (size_t k = 0; k < colours.size(); ++k) colours[k] = static_cast<int>(k);
      Area sarea;
      bool ok = choose_area(grid, param, values, sarea, lon_lat);
      if (ok) {
        double* v = const_cast<double*>(sarea.values);
        const int n = static_cast<int>(shade_levels.size());
        ok = param.value_interval > 0
                 ? shade.create_isoshade(v, sarea.nx, sarea.ny, sarea.x0, sarea.y0, sarea.dx, sarea.dy,
                                         shade_levels.data(), colours.data(), n, TAVRIX_UNDEF,
                                         shade_band_height)
                 : shade.create_isoshade_high2low(v, sarea.nx, sarea.ny, sarea.x0, sarea.y0, sarea.dx,
                                                  sarea.dy, shade_levels.data(), colours.data(), n,
                                                  TAVRIX_UNDEF, shade_band_height);
      }
      shade.release();
      shaded = ok;
    } catch (const std::bad_alloc&) {
      shaded = false;
    }
  };
  std::optional<beside_job> shading;
  if (param.shade) shading.emplace(shade_grid);

  Area area;
  bool traced = false;
  if (choose_area(grid, param, values, area, false)) {
    // The tracers take a writable pointer but only read the values.
    traced = tracer.create_isoline(const_cast<double*>(area.values), area.nx, area.ny, area.x0, area.y0, area.dx,
                                   area.dy, levels, TAVRIX_UNDEF);
  }
  if (shading) {
    shading->wait();
    if (traced && !shaded) std::fprintf(stderr, "Shaded isoline analysis fails.\n");
  }
  if (!traced) {
    std::fprintf(stderr, "Isoline analysis fails.\n");
    builder.releaseContour();
    shade_builder.releaseContour();
    return false;
  }

  tag_isoline_layer* collected = builder.getContour();
  // Across the seam of a global grid, as the whole grid is traced.
  if (lon_lat && area.values == values && area.nx == grid.nx && global_without_seam(grid))
    trace_seam(grid, values, levels, param.spline_lines, collected->lines);
  result.nlines = static_cast<int64_t>(collected->lines.size());
  result.lines = std::move(collected->lines);
  result.shades.clear();
  if (tag_isoline_layer* polygons = shade_builder.getContour()) result.shades = std::move(polygons->shades);
  result.nshades = static_cast<int64_t>(result.shades.size());
  builder.releaseContour();
  shade_builder.releaseContour();
  return true;
}

bool isoline_shade_source_of(const tavrix_data4& grid, const isoline_analysis_param& param,
                             isoline_shade_source& source) {
  if (!param.shade || !grid_usable(grid)) return false;
  try {
    source.levels.clear();
    if (!build_shade_levels(param, source.levels) || source.levels.empty()) return false;
    source.colours.resize(source.levels.size());
    for (size_t k = 0; k < source.colours.size(); ++k) source.colours[k] = static_cast<int>(std::min<size_t>(k, 99));
    std::vector<double> smoothed;
    const double* values = traced_values(grid, param, smoothed);
    Area area;
    if (!choose_area(grid, param, values, area, true)) return false;
    if (!area.sub.empty()) {
      source.own = std::move(area.sub);
    } else if (!smoothed.empty()) {
      source.own = std::move(smoothed);
    } else {
      source.own.clear();
    }
    source.values = source.own.empty() ? area.values : source.own.data();
    source.nx = area.nx;
    source.ny = area.ny;
    source.x0 = area.x0;
    source.y0 = area.y0;
    source.dx = area.dx;
    source.dy = area.dy;
    source.high2low = !(param.value_interval > 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
