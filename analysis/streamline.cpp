#include "analysis/streamline.h"

#include <cmath>
#include <cstdio>
#include <new>

strmStreamlineBuilder::strmStreamlineBuilder(tagSTREAMLINE_LAYER* layer) : layer_(layer) {
  if (!layer_) return;
  layer_->nlines = 0;
  layer_->lines.clear();
  layer_->lines.shrink_to_fit();
  layer_->narrows = 0;
  layer_->arrows.clear();
  layer_->arrows.shrink_to_fit();
}

strmStreamlineBuilder::~strmStreamlineBuilder() {
  delete current_;
  if (owns_layer_) delete layer_;
}

void strmStreamlineBuilder::newLine() {
  if (!layer_) {
    layer_ = new tagSTREAMLINE_LAYER;
    owns_layer_ = true;
  }
  delete current_;
  current_ = new tagSTREAMLINE;
}

void strmStreamlineBuilder::addPoint(double x, double y) {
  if (!current_) newLine();
  current_->points.push_back({x, y});
  ++current_->npoints;
}

void strmStreamlineBuilder::addLine() {
  if (!current_) return;
  layer_->lines.push_back(*current_);
  ++layer_->nlines;
}

void strmStreamlineBuilder::addArrow(double x0, double y0, double x1, double y1) {
  if (!layer_) {
    layer_ = new tagSTREAMLINE_LAYER;
    owns_layer_ = true;
  }
  layer_->arrows.push_back({x0, y0, x1, y1});
  ++layer_->narrows;
}

namespace {

// Seeds keep this many fine cells of free space around them on every side.
constexpr int kSeedClearance = 3;
// A line that stays in one fine cell for more than this many steps is stuck.
constexpr int kMaxRepeats = 10;
// An arrow once the point counter passes this.
constexpr int kArrowEvery = 20;
// Below this in both components the air counts as calm.
constexpr double kCalm = 0.1;

}  // namespace

bool streamline_analysis_gx::create_streamline(const double* u, const double* v, int nx, int ny, double x0,
                                               double y0, double dx, double dy, double missing, int density) {
  if (!u || !v || nx < 1 || ny < 1) {
    std::fprintf(stderr, "streamline analysis: invalid wind grid.\n");
    return false;
  }
  u_ = u;
  v_ = v;
  nx_ = nx;
  ny_ = ny;
  x0_ = x0;
  y0_ = y0;
  dx_ = dx;
  dy_ = dy;
  missing_ = missing;
  const int f = density >= 1 && density <= 4 ? density : 4;
  const int fnx = nx * f, fny = ny * f;

  std::vector<unsigned char> occupied;
  try {
    occupied.assign(static_cast<size_t>(fnx) * fny, 0);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "Cannot allocate memory for streamline function\n");
    return false;
  }

  for (int row = 0; row < fny; ++row) {
    for (int col = 0; col < fnx; ++col) {
      bool clear = true;
      const int r0 = row - kSeedClearance < 0 ? 0 : row - kSeedClearance;
      const int r1 = row + kSeedClearance >= fny ? fny - 1 : row + kSeedClearance;
      const int c0 = col - kSeedClearance < 0 ? 0 : col - kSeedClearance;
      const int c1 = col + kSeedClearance >= fnx ? fnx - 1 : col + kSeedClearance;
      for (int r = r0; r <= r1 && clear; ++r) {
        const unsigned char* cells = &occupied[static_cast<size_t>(r) * fnx];
        for (int c = c0; c <= c1; ++c) {
          if (cells[c]) {
            clear = false;
            break;
          }
        }
      }
      if (!clear) continue;
      const double sx = static_cast<double>(col) / f, sy = static_cast<double>(row) / f;
      trace(+1, sx, sy, occupied, f);
      trace(-1, sx, sy, occupied, f);
    }
  }
  return builder_ && builder_->getStreamline() != nullptr;
}

// One half-line from the seed, along the flow (direction +1) or against it
// (-1). It is emitted only when it got past its seed point: a calm or missing
// field would otherwise give two one-point lines for every fine cell.
//
// The seed's own cell is left free: the first change of cell does not mark
// the cell it leaves, so the backward half-line can still start from the
// seed after the forward one has gone.
void streamline_analysis_gx::trace(int direction, double seed_x, double seed_y,
                                   std::vector<unsigned char>& occupied, int f) {
  const int fnx = nx_ * f, fny = ny_ * f;
  const double step = 0.5 / f;
  // u and v blow east and north: on a grid whose columns run westward or
  // whose rows run southward (a negative spacing) the grid index moves the
  // other way.
  const double sx = dx_ < 0 ? -1 : 1, sy = dy_ < 0 ? -1 : 1;
  points_.clear();
  points_.push_back({seed_x * dx_ + x0_, seed_y * dy_ + y0_});

  double X = seed_x, Y = seed_y;
  long prev_cell = static_cast<long>(static_cast<int>(f * Y)) * fnx + static_cast<int>(f * X);
  bool left_seed_cell = false;
  int repeats = 0;
  int counter = direction > 0 ? 0 : kArrowEvery - 1;
  for (;;) {
    if (!(X >= 0 && X < nx_ - 1 && Y >= 0 && Y < ny_ - 1)) break;
    const int i = static_cast<int>(X), j = static_cast<int>(Y);
    const size_t k00 = static_cast<size_t>(j) * nx_ + i, k10 = k00 + 1, k01 = k00 + nx_, k11 = k01 + 1;
    if (u_[k00] == missing_ || u_[k10] == missing_ || u_[k01] == missing_ || u_[k11] == missing_ ||
        v_[k00] == missing_ || v_[k10] == missing_ || v_[k01] == missing_ || v_[k11] == missing_)
      break;
    const double fx = X - i, fy = Y - j;
    const double uu =
        (1 - fy) * ((1 - fx) * u_[k00] + fx * u_[k10]) + fy * ((1 - fx) * u_[k01] + fx * u_[k11]);
    const double vv =
        (1 - fy) * ((1 - fx) * v_[k00] + fx * v_[k10]) + fy * ((1 - fx) * v_[k01] + fx * v_[k11]);
    if (std::fabs(uu) < kCalm && std::fabs(vv) < kCalm) break;
    const double w = std::fabs(uu) > std::fabs(vv) ? std::fabs(uu) : std::fabs(vv);
    X += direction * step * uu / w * sx;
    Y += direction * step * vv / w * sy;

    // Truncation as for the seeds: a position just below 0 still lies in
    // the first cell, and the edge test above ends the line there.
    const double fcx = f * X, fcy = f * Y;
    if (!(fcx > -1 && fcy > -1 && fcx < fnx && fcy < fny)) break;
    const long cell = static_cast<long>(static_cast<int>(fcy)) * fnx + static_cast<int>(fcx);
    if (occupied[cell]) break;
    if (cell == prev_cell) {
      if (++repeats > kMaxRepeats) break;
    } else {
      if (left_seed_cell) occupied[prev_cell] = 1;
      left_seed_cell = true;
      repeats = 0;
      prev_cell = cell;
    }

    const tagSTREAMLINE_POINT p{X * dx_ + x0_, Y * dy_ + y0_};
    const tagSTREAMLINE_POINT q = points_.back();
    points_.push_back(p);
    if (++counter > kArrowEvery) {
      if (builder_) {
        if (direction > 0)
          builder_->addArrow(q.x, q.y, p.x, p.y);
        else
          builder_->addArrow(p.x, p.y, q.x, q.y);
      }
      counter = 0;
    }
  }

  if (points_.size() < 2 || !builder_) return;
  builder_->newLine();
  for (const tagSTREAMLINE_POINT& p : points_) builder_->addPoint(p.x, p.y);
  builder_->addLine();
}
