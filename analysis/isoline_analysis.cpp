#include "analysis/isoline_analysis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "analysis/contour_builder.h"

namespace {

// Exit states: the side through which the contour leaves a box.
enum { LEAVE_BOTTOM = 1, LEAVE_RIGHT = 2, LEAVE_TOP = 3, LEAVE_LEFT = 4 };

// Side partners of the two saddle pairings, indexed by state.
// Pairing A joins bottom with right and top with left, B bottom with left and top with right.
constexpr int pair_a[5] = {0, LEAVE_RIGHT, LEAVE_BOTTOM, LEAVE_LEFT, LEAVE_TOP};
constexpr int pair_b[5] = {0, LEAVE_LEFT, LEAVE_TOP, LEAVE_RIGHT, LEAVE_BOTTOM};

// The side of the new box through which a walk leaving in `state` enters it.
constexpr int entry_of[5] = {0, LEAVE_TOP, LEAVE_LEFT, LEAVE_BOTTOM, LEAVE_RIGHT};

// Right turn, straight on, left turn after leaving in `state`.
constexpr int turns[5][3] = {{0, 0, 0},
                             {LEAVE_LEFT, LEAVE_BOTTOM, LEAVE_RIGHT},
                             {LEAVE_BOTTOM, LEAVE_RIGHT, LEAVE_TOP},
                             {LEAVE_RIGHT, LEAVE_TOP, LEAVE_LEFT},
                             {LEAVE_TOP, LEAVE_LEFT, LEAVE_BOTTOM}};

}  // namespace

bool isoline_analysis_gx::crossed(double a, double b, double v) const {
  if (a == missing_ || b == missing_) return false;
  return (v >= a && v < b) || (v < a && v >= b);
}

bool isoline_analysis_gx::create_isoline(double* grid, int nx, int ny, double x0, double y0, double dx,
                                         double dy, const std::vector<double>& levels, double missing) {
  grid_ = grid;
  nx_ = nx;
  ny_ = ny;
  x0_ = x0;
  y0_ = y0;
  dx_ = dx;
  dy_ = dy;
  levels_ = levels;
  missing_ = missing;
  spacing_ = std::fmin(std::fabs(dx), std::fabs(dy)) <= 0.1 ? 0.1 : 0.25;
  if (grid && nx >= 2 && ny >= 2 && !trace_all_levels()) {
    row_ranges();
    ranges_ready_ = true;
    for (double v : levels_) gxclev(grid, nx, ny, 1, nx, v, missing, 1, ny);
    ranges_ready_ = false;
  }
  return builder_ && builder_->getContour() != nullptr;
}

bool isoline_analysis_gx::prepare_storage(int nx, int ny) {
  const size_t n = static_cast<size_t>(nx + 2) * (ny + 2);
  try {
    if (flags_.size() < 2 * n) {
      flags_.release();
      line_.release();
      flags_.assign(2 * n);
      // A floor keeps lines in small and thin grids whole; longer lines are
      // cut where the buffer ends and the rest starts a line of its own.
      // Only what the walks write of it takes memory.
      line_.assign(std::max<size_t>(n, 4096));
      // Fresh flags are clear.
      flags_dirty_ = false;
      flags_nx_ = nx;
    }
  } catch (const std::bad_alloc&) {
    flags_.release();
    line_.release();
    std::printf("Error in GXCLEV: Unable to allocate storage \n");
    return false;
  }
  plane_ = n;
  mid_ = (line_.size() / 2) & ~size_t(1);
  // Every walk clears the sides it passes, so the flags are all clear again
  // after a value unless a walk was cut short by the line buffer.
  if (flags_dirty_ || flags_.size() != 2 * n || flags_nx_ != nx) {
    std::memset(flags_.data(), 0, flags_.size());
    flags_dirty_ = false;
    flags_nx_ = nx;
  }
  return true;
}

// All levels of the whole grid at once, with the same walks in the same
// order as gxclev level by level: the crossed sides of every level are
// listed first, in the order gxclev's scan meets them, so that a level sets
// and visits only its own sides instead of testing every side of the grid.
// A side between values a and b is crossed by the levels v with
// min(a, b) <= v < max(a, b), which are the sorted levels from the count of
// levels below min(a, b) to the count below max(a, b). False (nothing
// traced) when the lists would not fit in memory; the caller then goes
// level by level.
bool isoline_analysis_gx::trace_all_levels() {
  const int nx = nx_, ny = ny_;
  std::vector<double> sorted;
  for (double v : levels_)
    if (!std::isnan(v)) sorted.push_back(v);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  constexpr uint16_t kNone = 0xffff;  // a missing value (or not a number): no side through it is crossed
  if (sorted.empty() || sorted.size() >= kNone) return sorted.empty();
  const size_t nlev = sorted.size();
  const size_t npts = static_cast<size_t>(nx) * ny;
  // Sides are listed by their flag index in 32 bits.
  if (static_cast<uint64_t>(nx + 2) * static_cast<uint64_t>(ny + 2) * 2 > UINT32_MAX) return false;
  // At most a few crossings per side on average, or the lists would take
  // more memory than the level-by-level scan saves.
  const size_t cap = 8 * npts + 1024;
  try {
    if (below_.size() < npts) below_.assign(npts);
    size_t p = 0;
    for (size_t k = 0; k < npts; ++k) {
      const double a = grid_[k];
      if (a == missing_ || std::isnan(a)) {
        below_[k] = kNone;
        continue;
      }
      // Neighbours are close: start from the last count.
      while (p > 0 && !(sorted[p - 1] < a)) --p;
      while (p < nlev && sorted[p] < a) ++p;
      below_[k] = static_cast<uint16_t>(p);
    }
    // Sides in gxclev's order: the scan of rows 1..ny-1 (per column the
    // bottom side, then the left one), then the sides of the last row, then
    // the right sides of the last column.
    const size_t w = static_cast<size_t>(nx + 2);
    auto each_side = [&](auto&& take) {
      for (int j = 1; j < ny; ++j) {
        const uint16_t* r = &below_[static_cast<size_t>(j - 1) * nx];
        const uint16_t* u = r + nx;
        for (int i = 1; i < nx; ++i) {
          take(r[i - 1], r[i], (static_cast<size_t>(j) * w + i) * 2);
          take(r[i - 1], u[i - 1], (static_cast<size_t>(j) * w + i) * 2 + 1);
        }
      }
      const uint16_t* r = &below_[static_cast<size_t>(ny - 1) * nx];
      for (int i = 1; i < nx; ++i) take(r[i - 1], r[i], (static_cast<size_t>(ny) * w + i) * 2);
      for (int j = 1; j < ny; ++j) {
        const uint16_t* c = &below_[static_cast<size_t>(j - 1) * nx + (nx - 1)];
        take(c[0], c[nx], (static_cast<size_t>(j) * w + nx) * 2 + 1);
      }
    };
    starts_.assign(nlev + 1, 0);
    size_t total = 0;
    each_side([&](uint16_t a, uint16_t b, size_t) {
      if (a == kNone || b == kNone || a == b) return;
      const uint16_t lo = std::min(a, b), hi = std::max(a, b);
      for (uint16_t k = lo; k < hi; ++k) ++starts_[k + 1];
      total += hi - lo;
    });
    if (total > cap) return false;
    for (size_t k = 0; k < nlev; ++k) starts_[k + 1] += starts_[k];
    sides_.resize(total);
    fill_.assign(starts_.begin(), starts_.end() - 1);
    each_side([&](uint16_t a, uint16_t b, size_t side) {
      if (a == kNone || b == kNone || a == b) return;
      const uint16_t lo = std::min(a, b), hi = std::max(a, b);
      for (uint16_t k = lo; k < hi; ++k) sides_[fill_[k]++] = static_cast<uint32_t>(side);
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The counts are in the lists now: their room goes back before the walks.
  below_.release();
  if (!prepare_storage(nx, ny)) return true;  // said; nothing can be traced

  const size_t w = static_cast<size_t>(nx + 2);
  for (double v : levels_) {
    if (std::isnan(v)) continue;
    const size_t u = static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin());
    if (flags_dirty_) {
      std::memset(flags_.data(), 0, flags_.size());
      flags_dirty_ = false;
    }
    const uint32_t* first = sides_.data() + starts_[u];
    const uint32_t* last = sides_.data() + starts_[u + 1];
    for (const uint32_t* e = first; e != last; ++e) flags_[(*e & 1) * plane_ + (*e >> 1)] = 1;
    for (const uint32_t* e = first; e != last; ++e) {
      const size_t at = *e >> 1;
      const bool vertical = (*e & 1) != 0;
      if (!flags_[(vertical ? plane_ : 0) + at]) continue;
      trace_from(static_cast<int>(at % w), static_cast<int>(at / w), !vertical, v);
    }
  }
  return true;
}

bool isoline_analysis_gx::create_isoline(double* grid, int nx, int ny, double x0, double y0, double dx,
                                         double dy, const double* levels, int count, double missing) {
  std::vector<double> list;
  if (levels && count > 0) list.assign(levels, levels + count);
  return create_isoline(grid, nx, ny, x0, y0, dx, dy, list, missing);
}

void isoline_analysis_gx::gxclev(double* grid, int nx, int ny, int i1, int i2, double v, double missing,
                                 int j1, int j2) {
  grid_ = grid;
  nx_ = nx;
  ny_ = ny;
  missing_ = missing;
  if (!grid || nx < 2 || ny < 2) return;
  i1 = std::max(i1, 1), i2 = std::min(i2, nx), j1 = std::max(j1, 1), j2 = std::min(j2, ny);
  if (i1 >= i2 || j1 >= j2) return;

  if (!prepare_storage(nx, ny)) return;
  if (!ranges_ready_) row_ranges();

  // Only row pairs whose values straddle v can hold a crossed side.
  auto straddles = [&](int j, int j_next) {
    const double lo = std::min(row_min_[j], row_min_[j_next]), hi = std::max(row_max_[j], row_max_[j_next]);
    return lo <= v && v < hi;
  };
  // Each value's side of v, once per row: 1 at or above it, 2 below it, 0
  // missing (or not a number). A side is crossed exactly when its ends give
  // 1 and 2, which is crossed() without a branch per side.
  try {
    side_.resize(static_cast<size_t>(nx));
    side_up_.resize(static_cast<size_t>(nx));
  } catch (const std::bad_alloc&) {
    std::printf("Error in GXCLEV: Unable to allocate storage \n");
    return;
  }
  auto sides_of = [&](int j, uint8_t* out) {
    const double* row = grid + static_cast<size_t>(j - 1) * nx;
    const double m = missing;
    for (int i = i1 - 1; i < i2; ++i) {
      const double a = row[i];
      out[i] = static_cast<uint8_t>((a != m) & (v >= a)) | static_cast<uint8_t>(((a != m) & (v < a)) << 1);
    }
  };
  int have_up = -1;  // the row side_up_ holds
  for (int j = j1; j < j2; ++j) {
    if (!straddles(j, j + 1)) continue;
    if (have_up == j)
      side_.swap(side_up_);
    else
      sides_of(j, side_.data());
    sides_of(j + 1, side_up_.data());
    have_up = j + 1;
    const uint8_t* s = side_.data();
    const uint8_t* u = side_up_.data();
    uint8_t* h = &hflag(0, j);
    uint8_t* w = &vflag(0, j);
    for (int i = i1; i < i2; ++i) {
      h[i] = (s[i - 1] | s[i]) == 3;
      w[i] = (s[i - 1] | u[i - 1]) == 3;
    }
    w[i2] = (s[i2 - 1] | u[i2 - 1]) == 3;
  }
  const bool last_row = straddles(j2, j2);
  if (last_row)
    for (int i = i1; i < i2; ++i) hflag(i, j2) = crossed(z(i, j2), z(i + 1, j2), v);

  for (int j = j1; j < j2; ++j) {
    if (!straddles(j, j + 1)) continue;
    const uint8_t* h = &hflag(0, j);
    const uint8_t* w = &vflag(0, j);
    for (int i = i1; i < i2; ++i) {
      // Runs of uncrossed sides are passed eight at a time; a walk clears
      // flags ahead of the scan, so they are read again at every step.
      if (i + 8 <= i2) {
        uint64_t a, b;
        std::memcpy(&a, h + i, sizeof a);
        std::memcpy(&b, w + i, sizeof b);
        if ((a | b) == 0) {
          i += 7;
          continue;
        }
      }
      if (h[i]) trace_from(i, j, true, v);
      if (w[i]) trace_from(i, j, false, v);
    }
  }
  // A line that only joins sides of the last row and the last column (a
  // corner cut off the grid) is reached by no walk from the scan above.
  if (last_row)
    for (int i = i1; i < i2; ++i)
      if (hflag(i, j2)) trace_from(i, j2, true, v);
  for (int j = j1; j < j2; ++j)
    if (vflag(i2, j)) trace_from(i2, j, false, v);
}

void isoline_analysis_gx::row_ranges() {
  row_min_.assign(ny_ + 2, DBL_MAX);
  row_max_.assign(ny_ + 2, -DBL_MAX);
  for (int j = 1; j <= ny_; ++j) {
    const double* row = grid_ + static_cast<size_t>(j - 1) * nx_;
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (int i = 0; i < nx_; ++i) {
      if (row[i] == missing_) continue;
      lo = std::min(lo, row[i]);
      hi = std::max(hi, row[i]);
    }
    row_min_[j] = lo;
    row_max_[j] = hi;
  }
}

void isoline_analysis_gx::trace_from(int i, int j, bool horizontal, double v) {
  first_ = last_ = mid_;
  if (horizontal) {
    if (!gxcflw(i, j, LEAVE_BOTTOM, true, v)) gxcflw(i, j - 1, LEAVE_TOP, false, v);
  } else {
    if (!gxcflw(i, j, LEAVE_LEFT, true, v)) gxcflw(i - 1, j, LEAVE_RIGHT, false, v);
  }
  // A crossing with no neighbouring crossing draws nothing.
  if (last_ == first_) return;
  cur_.assign(line_.data() + first_, line_.data() + last_ + 2);
  if (spline_) {
    contour_spline(cur_.data(), cur_.size() / 2, spacing_, nx_, ny_, work_);
    if (work_.size() > line_.size()) {
      std::fprintf(stderr, "spline fit yields too many points.\n");
      size_t cap = line_.size();
      while (cap < work_.size()) cap *= 2;
      try {
        line_.assign(cap);
      } catch (const std::bad_alloc&) {
      }
      mid_ = (line_.size() / 2) & ~size_t(1);
    }
    cur_.swap(work_);
  }
  gxcoord();
  gxcline(v);
  gxclab(v);
}

bool isoline_analysis_gx::gxcflw(int i, int j, int state, bool forwards, double v) {
  const int oi = i, oj = j;  // the box the walk leaves first
  const int start_side = state;
  size_t pos = mid_;
  const size_t cap = line_.size();
  for (;;) {
    double px, py;
    uint8_t* side;  // the flag of the side left through
    switch (state) {
      case LEAVE_BOTTOM:
        px = i + (v - z(i, j)) / (z(i + 1, j) - z(i, j)), py = j;
        side = &hflag(i, j);
        break;
      case LEAVE_RIGHT:
        px = i + 1, py = j + (v - z(i + 1, j)) / (z(i + 1, j + 1) - z(i + 1, j));
        side = &vflag(i + 1, j);
        break;
      case LEAVE_TOP:
        px = i + (v - z(i, j + 1)) / (z(i + 1, j + 1) - z(i, j + 1)), py = j + 1;
        side = &hflag(i, j + 1);
        break;
      default:
        px = i, py = j + (v - z(i, j)) / (z(i, j + 1) - z(i, j));
        side = &vflag(i, j);
        break;
    }
    *side = 0;
    line_[pos] = px;
    line_[pos + 1] = py;
    if (forwards)
      last_ = pos;
    else
      first_ = pos;
    switch (state) {
      case LEAVE_BOTTOM:
        --j;
        break;
      case LEAVE_RIGHT:
        ++i;
        break;
      case LEAVE_TOP:
        ++j;
        break;
      default:
        --i;
        break;
    }
    // Room for the next point, two points short of either end.
    const bool room = forwards ? pos + 2 + 2 <= cap - 4 : pos >= 2 + 4;
    if (!room) {
      // The side of the last point stays flagged: the line that goes on
      // from here later starts at that point, so no box is left unjoined
      // (and a ring whose other walk comes round to it is closed).
      *side = 1;
      flags_dirty_ = true;
      return false;
    }

    auto flagged = [&](int s) -> bool {
      switch (s) {
        case LEAVE_BOTTOM:
          return hflag(i, j);
        case LEAVE_RIGHT:
          return vflag(i + 1, j);
        case LEAVE_TOP:
          return hflag(i, j + 1);
        default:
          return vflag(i, j);
      }
    };
    const int entry = entry_of[state];
    const int* t = turns[state];
    const bool f0 = flagged(t[0]), f1 = flagged(t[1]), f2 = flagged(t[2]);
    auto shorter_pairing_is_a = [&]() {
      const double a = (v - z(i, j)) / (z(i + 1, j) - z(i, j));
      const double b = (v - z(i, j + 1)) / (z(i + 1, j + 1) - z(i, j + 1));
      const double c = (v - z(i, j)) / (z(i, j + 1) - z(i, j));
      const double d = (v - z(i + 1, j)) / (z(i + 1, j + 1) - z(i + 1, j));
      return std::hypot(1 - a, d) + std::hypot(1 - c, b) <= std::hypot(a, c) + std::hypot(1 - d, 1 - b);
    };
    // All four sides crossed (only inner boxes have flagged sides).
    auto saddle = [&]() {
      return i >= 1 && i < nx_ && j >= 1 && j < ny_ && crossed(z(i, j), z(i + 1, j), v) &&
             crossed(z(i, j + 1), z(i + 1, j + 1), v) && crossed(z(i, j), z(i, j + 1), v) &&
             crossed(z(i + 1, j), z(i + 1, j + 1), v);
    };
    int next = 0;
    if (f0 && f1 && f2) {
      next = shorter_pairing_is_a() ? pair_a[entry] : pair_b[entry];
    } else if (flags_dirty_ && (f0 || f1 || f2) && saddle()) {
      // Once a walk of this value was cut short, the side where it stopped
      // is flagged again, though the pairing through it may be traced: in a
      // saddle box the way on is the entry side's partner or none.
      const int partner = shorter_pairing_is_a() ? pair_a[entry] : pair_b[entry];
      if (flagged(partner)) next = partner;
    } else if (f0) {
      next = t[0];
    } else if (f1) {
      next = t[1];
    } else if (f2) {
      next = t[2];
    }
    if (!next) {
      // Back in the first box with only the start side left: a ring.
      if (i != oi || j != oj) return false;
      if (saddle() && (shorter_pairing_is_a() ? pair_a[entry] : pair_b[entry]) != start_side) return false;
      pos += 2;
      line_[pos] = line_[mid_];
      line_[pos + 1] = line_[mid_ + 1];
      last_ = pos;
      return true;
    }
    state = next;
    pos = forwards ? pos + 2 : pos - 2;
  }
}

void isoline_analysis_gx::gxcoord() {
  for (size_t k = 0; k + 1 < cur_.size(); k += 2) {
    cur_[k] = (cur_[k] - 1) * dx_ + x0_;
    cur_[k + 1] = (cur_[k + 1] - 1) * dy_ + y0_;
  }
}

void isoline_analysis_gx::gxcline(double v) {
  const size_t np = cur_.size() / 2;
  const bool closed = np > 1 && cur_[0] == cur_[2 * np - 2] && cur_[1] == cur_[2 * np - 1];
  builder_->newLine(v, closed);
  builder_->reservePoints(np);
  for (size_t k = 0; k < np; ++k) builder_->addPoint(cur_[2 * k], cur_[2 * k + 1], k == 0 || k + 1 == np);
}

void isoline_analysis_gx::gxclab(double v) {
  // Every line of a level carries the same text: it is formatted once.
  if (!label_ready_ || std::memcmp(&label_value_, &v, sizeof v) != 0) {
    if (static_cast<double>(static_cast<long long>(v)) == v && std::fabs(v) < 1e15)
      std::snprintf(label_text_, sizeof label_text_, "%lld", static_cast<long long>(v));
    else
      std::snprintf(label_text_, sizeof label_text_, "%.1f", v);
    label_value_ = v;
    label_ready_ = true;
  }
  const char* text = label_text_;

  const size_t np = cur_.size() / 2;
  const double* p = cur_.data();
  // Segment lengths once; sums run in the same order as before.
  seg_.resize(np);
  for (size_t k = 1; k < np; ++k) seg_[k] = std::hypot(p[2 * k] - p[2 * k - 2], p[2 * k + 1] - p[2 * k - 1]);
  double total = 0;
  for (size_t k = 1; k < np; ++k) total += seg_[k];
  if (np >= 2 && total >= 0.1) {
    builder_->addLabel(text, p[0], p[1], 0);
    const bool closed = p[0] == p[2 * np - 2] && p[1] == p[2 * np - 1];
    double since = 0;
    for (size_t k = 1; k + 1 < np; ++k) {
      since += seg_[k];
      if (!(max_labelcnt > 1 && since > min_labeldist)) continue;
      if (closed) {
        // The rest of the ring only grows: once past the distance it stays past.
        double rest = 0;
        for (size_t m = k + 1; m < np && rest <= min_labeldist; ++m) rest += seg_[m];
        if (rest <= min_labeldist) break;
      }
      const double ax = p[2 * k] - p[2 * k - 2], ay = p[2 * k + 1] - p[2 * k - 1];
      const double bx = p[2 * k + 2] - p[2 * k], by = p[2 * k + 3] - p[2 * k + 1];
      const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
      double angle = 0;
      if (a2 >= 2.220446049250313e-16 && b2 >= 2.220446049250313e-16 && ax != 0 && bx != 0) {
        const double cx = p[2 * k + 2] - p[2 * k - 2], cy = p[2 * k + 3] - p[2 * k - 1];
        // Law of cosines at the vertex: above -0.5 the line bends by more than 60 degrees.
        const double cosine = (a2 + b2 - (cx * cx + cy * cy)) / (2 * std::sqrt(a2 * b2));
        if (cosine <= -0.5) {
          angle = std::atan2(by, bx) * 180.0 / M_PI;
          if (angle < 0) angle += 360.0;
          if (angle >= 360.0) angle = 0;
        }
      }
      builder_->addLabel(text, p[2 * k], p[2 * k + 1], angle);
      since = 0;
    }
  }
  builder_->addLine();
}

void contour_spline(const double* pts, size_t npts, double s, int nx, int ny, std::vector<double>& out) {
  out.assign(pts, pts + 2 * npts);
  if (npts < 2 || !(s > 0)) return;
  auto dist = [&](size_t a, size_t b) {
    return std::hypot(pts[2 * a] - pts[2 * b], pts[2 * a + 1] - pts[2 * b + 1]);
  };
  const size_t e = npts - 1;
  size_t k_end = e;
  for (size_t k = e; k-- > 0;) {
    if (dist(k, e) >= s) {
      k_end = k;
      break;
    }
  }
  if (k_end == e) return;
  size_t k1 = 0;
  for (size_t k = 1; k <= k_end; ++k) {
    if (dist(k, 0) >= s) {
      k1 = k;
      break;
    }
  }
  if (k1 == 0) return;

  // The thinned vertices: each at least s from the one before.
  std::vector<size_t> q{0};
  for (size_t idx = k1; idx <= k_end;) {
    q.push_back(idx);
    size_t next = idx + 1;
    while (next <= k_end && dist(next, idx) < s) ++next;
    idx = next;
  }
  q.push_back(e);
  const size_t m = q.size();
  const bool closed = pts[0] == pts[2 * e] && pts[1] == pts[2 * e + 1];
  auto X = [&](size_t k) { return pts[2 * q[k]]; };
  auto Y = [&](size_t k) { return pts[2 * q[k] + 1]; };
  double bx, by, ax, ay;  // phantom neighbours before the first and after the last
  if (closed && m >= 3) {
    bx = X(m - 2), by = Y(m - 2), ax = X(1), ay = Y(1);
  } else {
    bx = 2 * X(0) - X(1), by = 2 * Y(0) - Y(1);
    ax = 2 * X(m - 1) - X(m - 2), ay = 2 * Y(m - 1) - Y(m - 2);
  }
  std::vector<double> tx(m), ty(m);
  for (size_t k = 0; k < m; ++k) {
    const double px = k ? X(k - 1) : bx, py = k ? Y(k - 1) : by;
    const double nxp = k + 1 < m ? X(k + 1) : ax, nyp = k + 1 < m ? Y(k + 1) : ay;
    const double w1 = std::hypot(X(k) - px, Y(k) - py), w2 = std::hypot(nxp - X(k), nyp - Y(k));
    double vx = 0, vy = 0;
    if (w1 > 0) vx += (X(k) - px) / w1, vy += (Y(k) - py) / w1;
    if (w2 > 0) vx += (nxp - X(k)) / w2, vy += (nyp - Y(k)) / w2;
    tx[k] = vx / 2, ty[k] = vy / 2;
  }

  out.clear();
  for (size_t k = 0; k + 1 < m; ++k) {
    const double qx = X(k), qy = Y(k), rx = X(k + 1), ry = Y(k + 1);
    const bool on_edge =
        (qy == 1 && ry == 1) || (qy == ny && ry == ny) || (qx == 1 && rx == 1) || (qx == nx && rx == nx);
    const double w = std::hypot(rx - qx, ry - qy);
    // With both tangents along the chord the curve is the chord itself: its
    // samples would only repeat the straight line (long band edges of the
    // shading would otherwise carry a point every spacing).
    const double cx = rx - qx, cy = ry - qy;
    const bool straight = tx[k] * cy == ty[k] * cx && tx[k + 1] * cy == ty[k + 1] * cx;
    // A segment to a point that is no number (a crossing beside an
    // infinite grid value) has no length to sample along.
    if (on_edge || straight || !(w > 0) || !std::isfinite(w)) {
      out.push_back(qx);
      out.push_back(qy);
      continue;
    }
    const double mw = std::fmin(w, 0.7);
    const double tqx = tx[k] * mw, tqy = ty[k] * mw, trx = tx[k + 1] * mw, try_ = ty[k + 1] * mw;
    const double c2x = 3 * (rx - qx) - 2 * tqx - trx, c2y = 3 * (ry - qy) - 2 * tqy - try_;
    const double c3x = 2 * (qx - rx) + tqx + trx, c3y = 2 * (qy - ry) + tqy + try_;
    const double step = s / w;
    for (int n = 0;; ++n) {
      const double t = n * step;
      if (t >= 1) break;
      out.push_back(qx + tqx * t + c2x * t * t + c3x * t * t * t);
      out.push_back(qy + tqy * t + c2y * t * t + c3y * t * t * t);
    }
  }
  out.push_back(X(m - 1));
  out.push_back(Y(m - 1));
}
