/*
 * Gives the two grid records their copy, assignment and release behaviour, and picks default
 * contour values for a range of data. Copying a whole record shares its reference-counted value
 * array, while the plain fields go through two helpers, one common to both records and one
 * overloaded per record. data4copy uses the same helpers but leaves the target's array alone.
 */
#include "data/grid_record.h"

#include <cmath>
#include <cstring>

#include "data/record_header.h"

namespace {

// Copies are spelled out by hand, so a field added to a record must also be added here or in
// copy_geometry; otherwise copies silently miss it.
template <typename R>
void copy_header(R& to, const R& from) {
  record_header::copy_time(to, from);
  to.aging = from.aging;
  to.nx = from.nx;
  to.ny = from.ny;
  to.interval = from.interval;
  to.start = from.start;
  to.end = from.end;
  to.smooth = from.smooth;
  to.bold = from.bold;
}

void copy_geometry(tavrix_data4& to, const tavrix_data4& from) {
  record_header::copy_latlon_box(to, from);
}

void copy_geometry(tavrix_data24& to, const tavrix_data24& from) {
  to.dx = from.dx;
  to.dy = from.dy;
  to.x1 = from.x1;
  to.x2 = from.x2;
  to.y1 = from.y1;
  to.y2 = from.y2;
  to.levels = from.levels;
}

}  // namespace

tavrix_data4::tavrix_data4() : grid(data_smartPtr<double>::create()) {}

tavrix_data4::tavrix_data4(const tavrix_data4& other) : grid(data_smartPtr<double>::retain(other.grid)) {
  copy_header(*this, other);
  copy_geometry(*this, other);
}

tavrix_data4& tavrix_data4::operator=(const tavrix_data4& other) {
  if (this == &other) return *this;
  data_smartPtr_share(grid, other.grid);
  copy_header(*this, other);
  copy_geometry(*this, other);
  return *this;
}

tavrix_data4::~tavrix_data4() { data_smartPtr<double>::release(grid); }

void tavrix_data4::set_gridPtr(double* values) { data_smartPtr_adopt(grid, values); }

void data4copy(tavrix_data4& target, const tavrix_data4& source) {
  if (&target == &source) {
    target.smooth = 0;
    target.bold = 0;
    return;
  }
  copy_header(target, source);
  copy_geometry(target, source);
  // Must follow copy_header, which has just brought over the source's smooth and bold.
  target.smooth = 0;
  target.bold = 0;
}

tavrix_data24::tavrix_data24() : grid(data_smartPtr<double>::create()) {}

tavrix_data24::tavrix_data24(const tavrix_data24& other) : grid(data_smartPtr<double>::retain(other.grid)) {
  copy_header(*this, other);
  copy_geometry(*this, other);
}

tavrix_data24& tavrix_data24::operator=(const tavrix_data24& other) {
  if (this == &other) return *this;
  data_smartPtr_share(grid, other.grid);
  copy_header(*this, other);
  copy_geometry(*this, other);
  return *this;
}

tavrix_data24::~tavrix_data24() { data_smartPtr<double>::release(grid); }

void tavrix_data24::set_gridPtr(double* values) { data_smartPtr_adopt(grid, values); }

// The start output comes before interval in the parameter list. Start is the first multiple of the
// step strictly above min, end the last one not above max: with step 4, min 4 and max 21 give 8
// and 20.
void calccontourvalues(int element, int level, double min, double max, double* start, double* interval,
                       double* end) {
  // A non-finite bound or range would loop below (or give no whole number):
  // it is taken as the zero range.
  const double range = max - min;
  // Finite bounds can still overflow when subtracted, as with -1e308 and 1e308, so range has its
  // own test.
  if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(range)) {
    *interval = 1;
    *start = 0;
    *end = 0;
    return;
  }

  double step;
  switch (element) {
    case 0: step = 5; break;
    case 1: step = level <= 500 ? 8 : 4; break;
    case 2:
    case 3: step = 4; break;
    case 7: step = 0.08; break;
    case 14: step = 10; break;
    case 18: step = 0.00001; break;
    case 35:
    case 36:
    case 37: step = 1; break;
    default: {
      // Also catches a zero or negative range, which the second loop below could never scale up to
      // 1.
      if (range < 1e-16) {
        *interval = 1;
        *start = 0;
        *end = 0;
        return;
      }
      // range = r * 10^p with 1 <= r < 10; one tenth of the range to one
      // significant digit, halves going up.
      double r = range;
      double scale = 1;
      while (r >= 10) {
        r /= 10;
        scale *= 10;
      }
      while (r < 1) {
        r *= 10;
        scale /= 10;
      }
      // A range of 47 gives r = 4.7 and scale = 10, so k = 5 and the step is 5.
      const double k = std::floor(r + 0.5);
      step = k * 0.1 * scale;
      break;
    }
  }
  *interval = step;
  *start = std::floor((min + step) / step) * step;
  *end = std::floor(max / step) * step;
}
