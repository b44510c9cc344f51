#include "analysis/isoline_shade.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

#include "analysis/contour_builder.h"
#include "analysis/isoline_analysis.h"

void isoline_shade::init() {
  grid_ = nullptr;
  release();
}

void isoline_shade::release() {
  std::vector<uint8_t>().swap(valid_);
  std::vector<uint8_t>().swap(beyond_);
  std::vector<Segment>().swap(segs_);
  std::vector<int32_t>().swap(head_);
  std::vector<uint32_t>().swap(stamp_);
  std::vector<uint8_t>().swap(used_);
  std::vector<double>().swap(ring_);
  std::vector<double>().swap(work_);
  std::vector<Pending>().swap(pending_);
  std::vector<uint16_t>().swap(counts_);
  std::vector<uint16_t>().swap(run_limit_);
  counted_ = false;
  std::vector<uint32_t>().swap(box_range_);
  std::vector<uint32_t>().swap(box_list_);
  std::vector<size_t>().swap(box_starts_);
  std::vector<size_t>().swap(box_fill_);
  listed_ = false;
}

bool isoline_shade::create_isoshade(double* grid, int nx, int ny, double x0, double y0, double dx, double dy,
                                    double* levels, int* colours, int count, double missing, int band) {
  return shade(false, grid, nx, ny, x0, y0, dx, dy, levels, colours, count, missing, band);
}

bool isoline_shade::create_isoshade_high2low(double* grid, int nx, int ny, double x0, double y0, double dx,
                                             double dy, double* levels, int* colours, int count,
                                             double missing, int band) {
  return shade(true, grid, nx, ny, x0, y0, dx, dy, levels, colours, count, missing, band);
}

bool isoline_shade::shade(bool high2low, double* grid, int nx, int ny, double x0, double y0, double dx,
                          double dy, const double* levels, const int* colours, int count, double missing,
                          int band) {
  grid_ = grid;
  nx_ = nx;
  ny_ = ny;
  x0_ = x0;
  y0_ = y0;
  dx_ = dx;
  dy_ = dy;
  missing_ = missing;
  spacing_ = std::fmin(std::fabs(dx), std::fabs(dy)) > 0.1 ? 0.1 : 0.5;
  pending_.clear();
  if (!grid || nx < 2 || ny < 2 || count <= 0 || !levels || !colours || dy == 0) {
    release();
    return true;
  }
  band = std::max(band, 1);
  try {
    sorted_.clear();
    for (int k = 0; k < count; ++k)
      if (!std::isnan(levels[k])) sorted_.push_back(levels[k]);
    std::sort(sorted_.begin(), sorted_.end());
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
    count_levels(high2low);
    const size_t rows = static_cast<size_t>(std::min(band, ny - 1)) + 1;
    const size_t keys = 3 * rows * static_cast<size_t>(nx);
    if (keys > static_cast<size_t>(INT32_MAX)) throw std::bad_alloc();
    kbase_ = static_cast<int32_t>(rows * nx);
    head_.assign(keys, -1);
    stamp_.assign(keys, 0);
    generation_ = 0;
    beyond_.assign(rows * nx, 0);
    valid_.assign(rows * nx, 0);
  } catch (const std::bad_alloc&) {
    std::printf("Error in isoline_shade: Unable to allocate xy coord buffer\n");
    release();
    return false;
  }
  try {
    if (dy > 0) {
      for (int h = 1; h < ny; h += band)
        shade_band(high2low, h, std::min(h + band, ny), levels, colours, count);
    } else {
      for (int l = ny; l >= 2; l -= band)
        shade_band(high2low, std::max(l - band, 1), l, levels, colours, count);
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "Memory allocation error in tavrixCntrShad: stack buffer\n");
    release();
    return false;
  }
  release();
  return true;
}

void isoline_shade::shade_band(bool high2low, int h, int l, const double* levels, const int* colours,
                               int count) {
  h_ = h;
  double m = DBL_MAX, M = -DBL_MAX;
  for (int r = h; r <= l; ++r)
    for (int i = 1; i <= nx_; ++i) {
      const double v = z(i, r);
      if (v == missing_) continue;
      m = std::min(m, v);
      M = std::max(M, v);
    }
  // A value that is no number is none, as a missing one (no isoline crosses
  // a side to it either).
  auto present = [this](double v) { return v != missing_ && !std::isnan(v); };
  for (int r = h; r < l; ++r)
    for (int i = 1; i < nx_; ++i)
      valid_[(r - h) * nx_ + (i - 1)] = present(z(i, r)) && present(z(i + 1, r)) && present(z(i, r + 1)) &&
                                        present(z(i + 1, r + 1));
  listed_ = list_boxes(h, l);

  int previous = 0;  // colour carried from the level before
  for (int k = 0; k < count; ++k) {
    const double t = levels[k];
    const int colour = colours[k];
    const bool last = k + 1 == count;
    // The next level already covers the whole band.
    if (!last && (high2low ? M < levels[k + 1] : m > levels[k + 1])) {
      previous = colour;
      continue;
    }
    // Nothing in the band lies beyond this level.
    if (high2low ? m > t : M < t) continue;
    trace_level(high2low, h, l, t, previous, colour);
    previous = colour;
  }

  // Holes of this band, last found first: inner holes come from lower levels.
  while (!pending_.empty()) {
    Pending p = std::move(pending_.back());
    pending_.pop_back();
    add_line(p.points, p.value, p.colour, 1);
  }
}

void isoline_shade::point_of(int32_t key, double t, double& x, double& y) const {
  // Keys lie in three blocks of kbase_: the block by comparison, the row by
  // one division.
  const int part = key >= 2 * kbase_ ? 2 : (key >= kbase_ ? 1 : 0);
  const int rest = key - part * kbase_;
  const int row = rest / nx_;
  const int r = h_ + row, i = rest - row * nx_ + 1;
  if (part == 0) {
    x = i, y = r;
  } else if (part == 1) {
    const double a = z(i, r), b = z(i + 1, r);
    x = i + (t - a) / (b - a), y = r;
  } else {
    const double a = z(i, r), b = z(i, r + 1);
    x = i, y = r + (t - a) / (b - a);
  }
}

void isoline_shade::add_segment(int32_t from, int32_t to, bool edge) {
  if (stamp_[from] != generation_) {
    stamp_[from] = generation_;
    head_[from] = -1;
  }
  segs_.push_back({from, to, head_[from], edge});
  head_[from] = static_cast<int32_t>(segs_.size() - 1);
}

// The boxes of the band that can add a segment at a level: those the level
// crosses (corners on both sides of it) and, while all their corners lie
// beyond it, those with a side along the grid's or a missing area's edge.
// A box whose corners all lie beyond the level and whose only edges are the
// band's bottom and top adds nothing there (those sides come as runs), nor
// does one with no corner beyond it. With the levels sorted, both sets are
// a range of levels per box: listed per level in the scan order of the box
// loop, so that a level visits only its own boxes, in the same order. False
// when a corner is not a number (no range can be told): the level then
// scans every box.
// For every grid value: how many sorted levels it lies beyond. Low to high a
// value is beyond the levels below it (their count is the lower bound of the
// value), high to low beyond those above it. Neighbours are close, so each
// search starts where the last one ended. Nothing is counted (and every
// level then scans its boxes) when a value is not a number, for which no
// such count holds, or the counts do not fit.
void isoline_shade::count_levels(bool high2low) {
  counted_ = false;
  const size_t nlev = sorted_.size();
  const size_t n = static_cast<size_t>(nx_) * ny_;
  if (nlev >= UINT16_MAX) return;
  try {
    counts_.resize(n);
  } catch (const std::bad_alloc&) {
    return;
  }
  const double* lv = sorted_.data();
  size_t p = 0;
  for (size_t k = 0; k < n; ++k) {
    const double v = grid_[k];
    if (std::isnan(v)) return;
    if (v == missing_) {
      counts_[k] = 0;
      continue;
    }
    if (high2low) {
      while (p > 0 && lv[p - 1] > v) --p;
      while (p < nlev && !(lv[p] > v)) ++p;
      counts_[k] = static_cast<uint16_t>(nlev - p);
    } else {
      while (p > 0 && !(lv[p - 1] < v)) --p;
      while (p < nlev && lv[p] < v) ++p;
      counts_[k] = static_cast<uint16_t>(p);
    }
  }
  counted_ = true;
}

bool isoline_shade::list_boxes(int h, int l) {
  if (!counted_) return false;
  const int nx = nx_;
  const size_t nlev = sorted_.size();
  const size_t boxes = static_cast<size_t>(l - h) * nx;
  box_starts_.assign(nlev + 1, 0);
  box_range_.resize(2 * boxes);
  const uint16_t* band_counts = &counts_[static_cast<size_t>(h - 1) * nx];
  auto valid = [&](int i, int r) { return valid_[(r - h) * nx + (i - 1)] != 0; };
  size_t total = 0;
  for (int r = h; r < l; ++r) {
    const uint16_t* below = band_counts + static_cast<size_t>(r - h) * nx;
    const uint16_t* above = below + nx;
    for (int i = 1; i < nx; ++i) {
      uint32_t* range = &box_range_[2 * (static_cast<size_t>(r - h) * nx + (i - 1))];
      range[0] = range[1] = 0;
      if (!valid(i, r)) continue;
      // Sorted level u (counted from the low end low to high, from the high
      // end high to low) has corner c beyond it when u < counts(c).
      const uint32_t a = below[i - 1], b = below[i], c = above[i], d = above[i - 1];
      const uint32_t most = std::max(std::max(a, b), std::max(c, d));
      const uint32_t fewest = std::min(std::min(a, b), std::min(c, d));
      const bool edge = i + 1 == nx || !valid(i + 1, r) || i == 1 || !valid(i - 1, r) ||
                        (r > h && !valid(i, r - 1)) || (r + 1 < l && !valid(i, r + 1));
      range[0] = edge ? 0 : fewest;
      range[1] = most;
      for (uint32_t u = range[0]; u < range[1]; ++u) ++box_starts_[u + 1];
      total += range[1] - range[0];
    }
  }
  for (size_t u = 0; u < nlev; ++u) box_starts_[u + 1] += box_starts_[u];
  box_list_.resize(total);
  box_fill_.assign(box_starts_.begin(), box_starts_.end() - 1);
  for (size_t b = 0; b < boxes; ++b)
    for (uint32_t u = box_range_[2 * b]; u < box_range_[2 * b + 1]; ++u)
      box_list_[box_fill_[u]++] = static_cast<uint32_t>(b);
  // A box of the bottom (top) row lies in a run along the band's edge at
  // level u while both its corners on that edge lie beyond u.
  run_limit_.resize(2 * static_cast<size_t>(nx));
  for (int k = 0; k < 2; ++k) {
    const int row = k ? l : h, box_row = k ? l - 1 : h;
    const uint16_t* c = band_counts + static_cast<size_t>(row - h) * nx;
    uint16_t* limit = &run_limit_[static_cast<size_t>(k) * nx];
    for (int i = 1; i < nx; ++i) limit[i] = valid(i, box_row) ? std::min(c[i - 1], c[i]) : 0;
  }
  return true;
}

void isoline_shade::trace_level(bool high2low, int h, int l, double t, int previous, int colour) {
  const int nx = nx_;
  // The sorted level of t, counted as list_boxes counts; none for NaN, which
  // nothing lies beyond.
  const bool listed = listed_ && !std::isnan(t);
  const uint32_t* first = nullptr;
  const uint32_t* last = nullptr;
  uint32_t u = 0;
  if (listed) {
    const size_t at =
        static_cast<size_t>(std::lower_bound(sorted_.begin(), sorted_.end(), t) - sorted_.begin());
    u = static_cast<uint32_t>(high2low ? sorted_.size() - 1 - at : at);
    first = box_list_.data() + box_starts_[u];
    last = box_list_.data() + box_starts_[u + 1];
  } else {
    for (int r = h; r <= l; ++r)
      for (int i = 1; i <= nx; ++i) {
        const double v = z(i, r);
        beyond_[(r - h) * nx + (i - 1)] = v != missing_ && (high2low ? v < t : v > t);
      }
  }
  // Grid point (i, r) beyond t; with the boxes listed, the counts say it.
  const uint16_t* counts = listed ? &counts_[static_cast<size_t>(h - 1) * nx] : nullptr;
  const uint8_t* flags = beyond_.data();
  auto on = [listed, u, counts, flags, h, nx](int i, int r) {
    const size_t at = static_cast<size_t>(r - h) * nx + (i - 1);
    return listed ? static_cast<int>(u < counts[at]) : static_cast<int>(flags[at]);
  };
  if (++generation_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    generation_ = 1;
  }
  segs_.clear();
  auto valid = [&](int i, int r) { return valid_[(r - h) * nx + (i - 1)] != 0; };
  auto vkey = [&](int i, int r) { return static_cast<int32_t>((r - h) * nx + (i - 1)); };
  const int32_t hbase = kbase_, vbase = 2 * kbase_;

  const uint32_t* next_box = first;
  for (int r = h, i = 1; r < l; ++i) {
    if (listed) {
      if (next_box == last) break;
      r = h + static_cast<int>(*next_box / nx);
      i = static_cast<int>(*next_box % nx) + 1;
      ++next_box;
    } else if (i >= nx) {
      i = 0;
      ++r;
      continue;
    }
    if (!valid(i, r)) continue;
    {
      // Corners counter-clockwise from the south-west; side k runs from corner k to k+1.
      const int bits = on(i, r) | on(i + 1, r) << 1 | on(i + 1, r + 1) << 2 | on(i, r + 1) << 3;
      if (bits == 0) continue;
      const bool edge[4] = {r == h || !valid(i, r - 1), i + 1 == nx || !valid(i + 1, r),
                            r + 1 == l || !valid(i, r + 1), i == 1 || !valid(i - 1, r)};
      if (bits == 15 && !edge[0] && !edge[1] && !edge[2] && !edge[3]) continue;
      const bool b[4] = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
      const int32_t corner[4] = {vkey(i, r), vkey(i + 1, r), vkey(i + 1, r + 1), vkey(i, r + 1)};
      const int32_t cross[4] = {hbase + vkey(i, r), vbase + vkey(i + 1, r), hbase + vkey(i, r + 1),
                                vbase + vkey(i, r)};
      // The region beyond t lies to the left of every segment.
      for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) & 3;
        if (!edge[k]) continue;
        // Whole sides along the band's bottom and top rows come as runs below.
        if (b[k] && b[n] && ((k == 0 && r == h) || (k == 2 && r + 1 == l))) continue;
        if (b[k] && b[n])
          add_segment(corner[k], corner[n], true);
        else if (b[k])
          add_segment(corner[k], cross[k], true);
        else if (b[n])
          add_segment(cross[k], corner[n], true);
      }
      if (bits == 5 || bits == 10) {
        // Saddle: the shorter pairing of the crossings, as the isolines take it.
        const double sw = z(i, r), se = z(i + 1, r), ne = z(i + 1, r + 1), nw = z(i, r + 1);
        const double fb = (t - sw) / (se - sw), fr = (t - se) / (ne - se);
        const double fl = (t - sw) / (nw - sw), ft = (t - nw) / (ne - nw);
        const bool pair_a = std::hypot(1 - fb, fr) + std::hypot(1 - fl, ft) <=
                            std::hypot(fb, fl) + std::hypot(1 - fr, 1 - ft);
        // Pairing A joins bottom with right and top with left, B bottom with left and top with right.
        static constexpr int partner_a[4] = {1, 0, 3, 2};
        static constexpr int partner_b[4] = {3, 2, 1, 0};
        for (int k = 0; k < 4; ++k) {
          if (b[k] && !b[(k + 1) & 3])
            add_segment(cross[k], cross[pair_a ? partner_a[k] : partner_b[k]], false);
        }
      } else {
        int exit = -1, entry = -1;
        for (int k = 0; k < 4; ++k) {
          const bool bn = b[(k + 1) & 3];
          if (b[k] && !bn) exit = k;
          if (!b[k] && bn) entry = k;
        }
        if (exit >= 0 && entry >= 0) add_segment(cross[exit], cross[entry], false);
      }
    }
  }

  // Runs of whole sides beyond t along the band's bottom row (eastwards) and
  // top row (westwards), as one long segment between the points next to the
  // run's ends: the inner grid points of a run meet no other segment.
  auto run_along = [&](int row, int box_row, bool eastwards) {
    // Box i lies in a run; after box i, box i + 1 also does.
    const uint16_t* limit = listed ? &run_limit_[row == h ? 0 : static_cast<size_t>(nx)] : nullptr;
    auto in_run = [&](int i) { return listed ? u < limit[i] : valid(i, box_row) && on(i, row) && on(i + 1, row); };
    auto goes_on = [&](int e) { return listed ? u < limit[e + 1] : valid(e + 1, box_row) && on(e + 2, row); };
    for (int i = 1; i < nx;) {
      if (!in_run(i)) {
        ++i;
        continue;
      }
      int e = i;
      while (e + 1 < nx && goes_on(e)) ++e;
      // Grid points i .. e + 1 of the row.
      std::vector<int>& pts = run_points_;
      pts.clear();
      for (int c : {i, i + 1, e, e + 1})
        if (pts.empty() || c > pts.back()) pts.push_back(c);
      if (!eastwards) std::reverse(pts.begin(), pts.end());
      for (size_t k = 0; k + 1 < pts.size(); ++k) add_segment(vkey(pts[k], row), vkey(pts[k + 1], row), true);
      i = e + 1;
    }
  };
  run_along(h, h, true);
  run_along(l, l - 1, false);

  used_.assign(segs_.size(), 0);
  for (size_t s = 0; s < segs_.size(); ++s) {
    if (used_[s]) continue;
    const int32_t start = segs_[s].from;
    ring_.clear();
    bool touched = false;
    int32_t cur = static_cast<int32_t>(s);
    for (;;) {
      used_[cur] = 1;
      touched |= segs_[cur].edge;
      double x, y;
      point_of(segs_[cur].from, t, x, y);
      ring_.push_back(x);
      ring_.push_back(y);
      const int32_t key = segs_[cur].to;
      if (key == start) break;
      int32_t e = stamp_[key] == generation_ ? head_[key] : -1;
      while (e >= 0 && used_[e]) e = segs_[e].next;
      if (e < 0) break;
      cur = e;
    }
    close_polygon(touched, t, previous, colour);
  }
}

void isoline_shade::close_polygon(bool touched, double t, int previous, int colour) {
  drop_straight_runs();
  // Twice the signed area: positive for a boundary with its inside on the
  // left, negative for a loop around a region not beyond t.
  double area = 0;
  const size_t n = ring_.size() / 2;
  for (size_t k = 0, j = n - 1; k < n; j = k++)
    area += ring_[2 * j] * ring_[2 * k + 1] - ring_[2 * k] * ring_[2 * j + 1];

  if (spline_ && n >= 3) {
    ring_.push_back(ring_[0]);
    ring_.push_back(ring_[1]);
    contour_spline(ring_.data(), ring_.size() / 2, spacing_, nx_, ny_, work_);
    ring_.swap(work_);
    ring_.resize(ring_.size() - 2);
  }
  // Drop repeated points, the closing repeat of the first one included.
  size_t o = 0;
  for (size_t k = 0; k < ring_.size() / 2; ++k) {
    const double x = ring_[2 * k], y = ring_[2 * k + 1];
    if (o > 0 && ring_[2 * o - 2] == x && ring_[2 * o - 1] == y) continue;
    ring_[2 * o] = x, ring_[2 * o + 1] = y;
    ++o;
  }
  while (o > 1 && ring_[0] == ring_[2 * o - 2] && ring_[1] == ring_[2 * o - 1]) --o;
  ring_.resize(2 * o);
  if (o < 3) return;

  for (size_t k = 0; k < o; ++k) {
    ring_[2 * k] = (ring_[2 * k] - 1) * dx_ + x0_;
    ring_[2 * k + 1] = (ring_[2 * k + 1] - 1) * dy_ + y0_;
  }
  if (!touched && area < 0) {
    pending_.push_back({previous, t, ring_});
    return;
  }
  add_line(ring_, t, colour, 0);
}

// Boundaries along band and grid edges pass every grid point of the edge.
// The inner points of such an axis-parallel run carry no shape, so they are
// dropped; the two points next to each end of the run stay, so that a
// spline still leaves the edge straight (with the tangents of both ends of
// the remaining long segment along it) and turns into the contour as
// before. One point would not do: the spline passes over an end crossing
// closer than its spacing to the grid point next to it, and that grid
// point's tangent then turns towards the contour.
void isoline_shade::drop_straight_runs() {
  const size_t n = ring_.size() / 2;
  if (n < 7) return;
  // Strictly between: a point repeated by its neighbour (a crossing that
  // falls on a grid point valued exactly at the level is also that grid
  // point) is where a horizontal run may turn into a vertical one; counting
  // it as straight would let the whole corner be cut.
  auto between = [](double a, double b, double c) { return (a < b && b < c) || (a > b && b > c); };
  auto collinear = [&](size_t k) {
    const size_t p = (k + n - 1) % n, q = (k + 1) % n;
    const double px = ring_[2 * p], py = ring_[2 * p + 1], kx = ring_[2 * k], ky = ring_[2 * k + 1];
    const double qx = ring_[2 * q], qy = ring_[2 * q + 1];
    return (py == ky && ky == qy && between(px, kx, qx)) || (px == kx && kx == qx && between(py, ky, qy));
  };
  straight_.resize(n);
  size_t keep = 0;
  for (size_t k = 0; k < n; ++k) straight_[k] = collinear(k);
  work_.clear();
  for (size_t k = 0; k < n; ++k) {
    if (straight_[k] && straight_[(k + n - 1) % n] && straight_[(k + 1) % n] && straight_[(k + n - 2) % n] &&
        straight_[(k + 2) % n])
      continue;
    work_.push_back(ring_[2 * k]);
    work_.push_back(ring_[2 * k + 1]);
    ++keep;
  }
  if (keep >= 3) ring_.swap(work_);
}

void isoline_shade::add_line(const std::vector<double>& pts, double value, int colour, int kind) {
  builder_->newShadedLine(value, std::clamp(colour, 0, 99), kind);
  for (size_t k = 0; k + 1 < pts.size(); k += 2) builder_->addShadedPoint(pts[k], pts[k + 1], false);
  builder_->addShadedLine();
}
