/*
 * Answers questions about segments, polygons and hand-drawn strokes, fits a smooth curve through
 * points and blurs a grid. No state is kept between calls, and the functions mostly stand alone.
 * stroke_orientation hands strokes that turn back in x to curve_orientation; spline measures
 * chords with euclidist, gets tangents from spline_tangents and solve_tridiagonal, then samples
 * the curve. normalize_vector, spline and convolve change the caller's arrays.
 */
#include "data/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// Finds where segment 3-4 meets the line through 1-2, then checks that the point falls within
// both. For (0,0)-(2,2) and (0,2)-(2,0), d is 8, s is 4 / 8 = 0.5, the point is (1,1) and t is
// 0.5, so the result is 1. On 0, x and y stay untouched.
int lineseg_intersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double* x, double* y) {
  const double d = (x4 - x3) * (y2 - y1) - (y4 - y3) * (x2 - x1);
  if (d == 0) return 0;
  // s runs along segment 3-4, t along segment 1-2.
  const double s = ((y3 - y1) * (x2 - x1) - (x3 - x1) * (y2 - y1)) / d;
  const double px = (1 - s) * x3 + s * x4;
  const double py = (1 - s) * y3 + s * y4;
  // A non-zero d rules out a zero-length first segment, so x2 - x1 is not 0 when the y values are
  // equal.
  const double t = y1 != y2 ? (py - y1) / (y2 - y1) : (px - x1) / (x2 - x1);
  if (s < 0 || s > 1 || t < 0 || t > 1) return 0;
  if (x) *x = px;
  if (y) *y = py;
  return 1;
}

int line_intersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double* x, double* y) {
  const double d = (x1 - x2) * (y3 - y4) - (x3 - x4) * (y1 - y2);
  // d is the cross product of the two directions, so it grows with the distances between the
  // points as well as with the angle.
  if (std::fabs(d) < 1e-9) return 0;
  const double a = x1 * y2 - x2 * y1;
  const double b = x3 * y4 - x4 * y3;
  if (x) *x = ((x3 - x4) * a - (x1 - x2) * b) / d;
  if (y) *y = (a * (y3 - y4) - b * (y1 - y2)) / d;
  return 1;
}

int pnpoly(int n, const double* xs, const double* ys, double x, double y) {
  if (n < 2 || !xs || !ys) return 0;
  int inside = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    // Lower end included, upper excluded, so a vertex on the ray counts once.
    if ((ys[i] > y) != (ys[j] > y)) {
      // The two heights differ here, so the divisor is not 0. For the unit square and (0.5, 0.5),
      // the edge at x = 1 flips inside and the edge at x = 0 does not, leaving 1.
      const double xc = (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i];
      if (x < xc) inside = !inside;
    }
  }
  return inside;
}

int p2l(double x1, double y1, double x2, double y2, double px, double py, double tolerance) {
  const double dx = x2 - x1, dy = y2 - y1;
  if (std::fabs(dx) < 1e-9 && std::fabs(dy) < 1e-9)
    return std::fabs(px - x1) < 1e-9 && std::fabs(py - y1) < 1e-9 ? 1 : 0;
  const double len2 = dx * dx + dy * dy;
  const double dist = std::fabs(dy * (px - x1) - dx * (py - y1)) / std::sqrt(len2);
  if (dist > tolerance) return 0;
  // u is the foot's place along the segment, 0 at point 1 and 1 at point 2. For (0,0)-(10,0), the
  // point (5,2) has foot (5,0) and passes with tolerance 3; (12,0) lies on the line but its foot
  // is beyond the box, giving 0.
  const double u = ((px - x1) * dx + (py - y1) * dy) / len2;
  const double fx = x1 + u * dx, fy = y1 + u * dy;
  const bool in_x = fx >= std::fmin(x1, x2) && fx <= std::fmax(x1, x2);
  const bool in_y = fy >= std::fmin(y1, y2) && fy <= std::fmax(y1, y2);
  return in_x && in_y ? 1 : 0;
}

int curve_orientation(const double* xs, const double* ys, int n) {
  if (n < 3 || !xs || !ys) return 0;
  // Four tries at an interior vertex extreme in x: smallest/largest x, ties
  // broken by smallest then largest y. The turn at an extreme vertex of a
  // simple curve gives its sense.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const bool want_max_x = attempt == 1 || attempt == 3;
    const bool want_max_y = attempt >= 2;
    int b = 1;
    for (int k = 2; k <= n - 2; ++k) {
      const bool better_x = want_max_x ? xs[k] > xs[b] : xs[k] < xs[b];
      const bool tie_x = xs[k] == xs[b];
      const bool better_y = want_max_y ? ys[k] > ys[b] : ys[k] < ys[b];
      if (better_x || (tie_x && better_y)) b = k;
    }
    // Cross product of the steps from the previous vertex to b and to the next one, positive for a
    // left turn with y upwards. (0,0), (1,1), (2,0) gives 1 * 0 - 2 * 1 = -2. A nearly straight
    // turn moves on to the next attempt.
    const double c = (xs[b] - xs[b - 1]) * (ys[b + 1] - ys[b - 1]) - (xs[b + 1] - xs[b - 1]) * (ys[b] - ys[b - 1]);
    if (c >= 1e-9) return 2;
    if (c <= -1e-9) return -2;
  }
  return 0;
}

int stroke_orientation(const double* xs, const double* ys, int n) {
  if (n < 2 || !xs || !ys) return 0;
  // Equal x values do not break a direction: xs 5, 3, 3, 1 gives 1. With 0, 2, 1 the last step
  // turns back, so curve_orientation decides.
  const int dir = xs[0] > xs[1] ? 1 : -1;
  if (n == 2) return dir;
  for (int k = 1; k < n; ++k) {
    if (dir == 1 && xs[k] > xs[k - 1]) return curve_orientation(xs, ys, n);
    if (dir == -1 && xs[k] < xs[k - 1]) return curve_orientation(xs, ys, n);
  }
  return dir;
}

int normalize_vector(float* v, int n) {
  if (n <= 0 || !v) return 0;
  float sum = 0;
  for (int k = 0; k < n; ++k) sum += v[k] * v[k];
  // The negated comparison also refuses a NaN sum. The limit applies to the squared length, and v
  // is unchanged on 0.
  if (!(sum > 1e-9f)) return 0;
  const float scale = 1.0f / std::sqrt(sum);
  for (int k = 0; k < n; ++k) v[k] *= scale;
  return 1;
}

double euclidist(double x1, double y1, double x2, double y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

int clip_segment(double x1, double y1, double x2, double y2, double x0, double y0, double xe, double ye,
                 double* t0, double* t1) {
  double a = 0, b = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  // The segment is within a box side where p * t <= q. A negative p means it enters there and
  // raises a; a positive p means it leaves and lowers b. From (-1,0.5) to (3,0.5) with box 0..2 by
  // 0..1, a is -1 / -4 = 0.25 and b is 3 / 4 = 0.75.
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x1 - x0, xe - x1, y1 - y0, ye - y1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return 0;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0)
      a = std::max(a, r);
    else
      b = std::min(b, r);
    if (a > b) return 0;
  }
  *t0 = a;
  *t1 = b;
  return 1;
}

double centre_angle(double xc, double yc, double x1, double y1, double x2, double y2) {
  const double ax = x1 - xc, ay = y1 - yc, bx = x2 - xc, by = y2 - yc;
  const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
  if (la == 0 || lb == 0) return 0;
  // Rounding can carry the cosine just beyond +-1.
  const double c = std::fmax(-1.0, std::fmin(1.0, (ax * bx + ay * by) / (la * lb)));
  return std::acos(c);
}

double sphere_dist(double lon1, double lat1, double lon2, double lat2) {
  const double rad = M_PI / 180.0;
  const double x1 = std::cos(lat1 * rad) * std::cos(lon1 * rad), y1 = std::cos(lat1 * rad) * std::sin(lon1 * rad);
  const double x2 = std::cos(lat2 * rad) * std::cos(lon2 * rad), y2 = std::cos(lat2 * rad) * std::sin(lon2 * rad);
  const double z1 = std::sin(lat1 * rad), z2 = std::sin(lat2 * rad);
  // The straight chord on the unit sphere gives the angle: (0,0) to (90,0) has chord sqrt(2), and
  // 2 * asin(0.7071) is 90 degrees.
  const double chord = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
  return 2.0 * std::asin(std::fmin(1.0, chord / 2.0)) / rad;
}

double vector_dir(double x1, double y1, double x2, double y2) {
  return std::atan2(y2 - y1, x2 - x1) * 180.0 / M_PI;
}

namespace {

// Thomas algorithm for a tridiagonal system a[k] m[k-1] + b[k] m[k] + c[k] m[k+1] = r[k].
void solve_tridiagonal(const std::vector<double>& a, std::vector<double> b, const std::vector<double>& c,
                       std::vector<double>& r) {
  // Eliminates a downwards, then solves upwards, leaving the solution in r. b is a copy because
  // the elimination rewrites it. r must not be empty, and rows are not exchanged, so the pivots
  // must stay non-zero.
  const size_t n = r.size();
  for (size_t k = 1; k < n; ++k) {
    const double w = a[k] / b[k - 1];
    b[k] -= w * c[k - 1];
    r[k] -= w * r[k - 1];
  }
  r[n - 1] /= b[n - 1];
  for (size_t k = n - 1; k-- > 0;) r[k] = (r[k] - c[k] * r[k + 1]) / b[k];
}

// End tangents of the chord-length spline for one coordinate.
void spline_tangents(const std::vector<double>& p, const std::vector<double>& h, int endType,
                     std::vector<double>& m) {
  const size_t n = p.size();
  std::vector<double> a(n, 0), b(n, 2), c(n, 0);
  m.assign(n, 0);
  // Each row makes the second derivative equal on both sides of an inner point. The shorter
  // segment's slope weighs more: h of 1 and 3 give lambda 0.75 and mu 0.25.
  for (size_t k = 1; k + 1 < n; ++k) {
    const double lambda = h[k] / (h[k - 1] + h[k]);
    const double mu = 1 - lambda;
    a[k] = lambda;
    c[k] = mu;
    m[k] = 3 * lambda * (p[k] - p[k - 1]) / h[k - 1] + 3 * mu * (p[k + 1] - p[k]) / h[k];
  }
  const double d0 = (p[1] - p[0]) / h[0];
  const double d1 = (p[n - 1] - p[n - 2]) / h[n - 2];
  if (endType == 1) {
    b[0] = 1, c[0] = 0, m[0] = 0.5;
    a[n - 1] = 0, b[n - 1] = 1, m[n - 1] = 0.5;
  } else if (endType == 2 && n == 2) {
    // Both end equations coincide for a single segment: take the chord.
    b[0] = 1, c[0] = 0, m[0] = d0;
    a[1] = 0, b[1] = 1, m[1] = d1;
  } else if (endType == 2) {
    b[0] = 1, c[0] = 1, m[0] = 2 * d0;
    a[n - 1] = 1, b[n - 1] = 1, m[n - 1] = 2 * d1;
  } else {
    b[0] = 2, c[0] = 1, m[0] = 3 * d0;
    a[n - 1] = 1, b[n - 1] = 2, m[n - 1] = 3 * d1;
  }
  solve_tridiagonal(a, b, c, m);
}

}  // namespace

double* spline(double* xs, double* ys, int n, int endType, int* nOut) {
  if (nOut) *nOut = 0;
  if (endType < 1 || endType > 3 || n <= 1 || !xs || !ys) return nullptr;
  // Repeats must go first, since a chord of length 0 would become a divisor in spline_tangents.
  // The caller's arrays are compacted even when null is returned afterwards.
  int count = 1;
  for (int k = 1; k < n; ++k) {
    if (xs[k] == xs[count - 1] && ys[k] == ys[count - 1]) continue;
    xs[count] = xs[k];
    ys[count] = ys[k];
    ++count;
  }
  if (count < 2) return nullptr;

  try {
    std::vector<double> px(xs, xs + count), py(ys, ys + count), h(count - 1);
    for (int k = 0; k + 1 < count; ++k) h[k] = euclidist(xs[k], ys[k], xs[k + 1], ys[k + 1]);
    std::vector<double> mx, my;
    spline_tangents(px, h, endType, mx);
    spline_tangents(py, h, endType, my);

    // A segment gives its start and six inner points, and the final point is added once: 3 points
    // need 15 pairs. put skips a pair equal to the last one, so *nOut can be smaller.
    const size_t total = 7 * static_cast<size_t>(count - 1) + 1;
    auto* out = static_cast<double*>(std::malloc(total * 2 * sizeof(double)));
    if (!out) return nullptr;
    size_t o = 0;
    auto put = [&](double x, double y) {
      if (o > 0 && out[2 * o - 2] == x && out[2 * o - 1] == y) return;
      out[2 * o] = x;
      out[2 * o + 1] = y;
      ++o;
    };
    for (int i = 0; i + 1 < count; ++i) {
      put(px[i], py[i]);
      for (int k = 1; k <= 6; ++k) {
        const double u = k / 7.0;
        // Position weights rounded to single precision, as the line tools
        // have always drawn them; tangent weights in double.
        const float h00 = static_cast<float>(2 * u * u * u - 3 * u * u + 1);
        const float h01 = 1.0f - h00;
        const double h10 = u * u * u - 2 * u * u + u;
        const double h11 = u * u * u - u * u;
        put(h00 * px[i] + h01 * px[i + 1] + h[i] * (h10 * mx[i] + h11 * mx[i + 1]),
            h00 * py[i] + h01 * py[i + 1] + h[i] * (h10 * my[i] + h11 * my[i + 1]));
      }
    }
    put(px[count - 1], py[count - 1]);
    if (nOut) *nOut = static_cast<int>(o);
    return out;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

double* convolve(double* grid, const double* kernel, int kernelLen, int nrows, int ncols, int row0, int row1,
                 int col0, int col1) {
  if (!grid || !kernel || kernelLen < 1 || nrows <= 0 || ncols <= 0) return grid;
  if (row0 < 0 || col0 < 0 || row1 > nrows || col1 > ncols || row0 >= row1 || col0 >= col1) return grid;
  const int rows = row1 - row0, cols = col1 - col0;
  std::vector<double> scratch;
  try {
    // The row pass writes to scratch so that cells still needed as neighbours keep their old
    // values. A failed allocation leaves grid unchanged.
    scratch.resize(static_cast<size_t>(rows) * cols);
  } catch (const std::bad_alloc&) {
    return grid;
  }
  auto at = [&](int r, int c) -> double& { return grid[static_cast<size_t>(r) * ncols + c]; };
  auto sc = [&](int r, int c) -> double& { return scratch[static_cast<size_t>(r - row0) * cols + (c - col0)]; };

  for (int r = row0; r < row1; ++r) {
    for (int c = col0; c < col1; ++c) {
      double v = at(r, c) * kernel[0];
      for (int l = 1; l < kernelLen; ++l) {
        const bool has_left = c - l >= 0, has_right = c + l < ncols;
        // At the row's ends the neighbour inside the row stands for both; a
        // row too narrow for either side falls back on the cell itself.
        const double left = has_left ? at(r, c - l) : has_right ? at(r, c + l) : at(r, c);
        const double right = has_right ? at(r, c + l) : left;
        v += kernel[l] * (left + right);
      }
      sc(r, c) = v;
    }
  }
  // The bounds keep r - l and r + l inside scratch: rows 0..9 with kernelLen 3 write rows 2 to 7.
  // A region of fewer than 2 * kernelLen - 1 rows changes nothing.
  for (int r = row0 + kernelLen - 1; r <= row1 - kernelLen; ++r) {
    for (int c = col0; c < col1; ++c) {
      double v = sc(r, c) * kernel[0];
      for (int l = 1; l < kernelLen; ++l) v += kernel[l] * (sc(r - l, c) + sc(r + l, c));
      at(r, c) = v;
    }
  }
  return grid;
}
