#pragma once
// Filling a record's values from a reader's raw floats: each converted to
// its display value or marked missing, and the smallest and largest of the
// kept values found on the way, as the contour defaults take them (the
// result of std::min and std::max taken over the kept values in order from
// DBL_MAX and -DBL_MAX).
//
// The floats go by blocks, converted while the block's raw range is taken. The conversions are monotone (a
// subtraction, a multiplication by a positive factor, their rounding included), so when the raw range says
// that none of the block is missing, its smallest and largest values are the conversions of the ends of the
// raw range; else the block is done again value by value. That gives the same numbers as the loop: min and
// max do not round and only zero can tell the order apart (-0 and +0 compare equal and the loop keeps the
// first it met), so the first kept zero is looked up when the range ends at zero.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace value_fill {

typedef double v2d __attribute__((vector_size(16)));
typedef float v4f __attribute__((vector_size(16)));
typedef int32_t v4i __attribute__((vector_size(16)));

// The low and the high two of four floats as doubles.
#if defined(__SSE2__)
inline v2d widen_low(v4f f) {
  return _mm_cvtps_pd(f);
}
inline v2d widen_high(v4f f) {
  return _mm_cvtps_pd(_mm_movehl_ps(f, f));
}
#else
inline v2d widen_low(v4f f) {
  return v2d{f[0], f[1]};
}
inline v2d widen_high(v4f f) {
  return v2d{f[2], f[3]};
}
#endif

// Converts n raw floats into `out`:
// - kept(x): whether raw value x counts (false: missing, written as
//   `missing`);
// - clear(lo, hi): true only when every raw value from lo to hi counts;
// - convert(x): the display value of a raw value, for a double and for a
//   vector of two doubles, monotone non-decreasing.
// *mn, *mx: the range of the kept values (DBL_MAX and -DBL_MAX when none).
template <class Kept, class Clear, class Convert>
void fill(const float* in, size_t n, double* out, double missing, Kept kept, Clear clear, Convert convert,
          double* mn, double* mx) {
  constexpr size_t kBlock = 1024;
  double lo = DBL_MAX, hi = -DBL_MAX;
  for (size_t b = 0; b < n; b += kBlock) {
    const size_t m = std::min(kBlock, n - b);
    const float* x = in + b;
    double* y = out + b;
    // Every value converted, and the block's raw range on the way (four
    // floats at a time).
    v4f rlo = {HUGE_VALF, HUGE_VALF, HUGE_VALF, HUGE_VALF}, rhi = -rlo;
    v4i nan = {0, 0, 0, 0};
    size_t k = 0;
    for (; k + 4 <= m; k += 4) {
      v4f f;
      std::memcpy(&f, x + k, sizeof f);
      nan |= f != f;
      rlo = f < rlo ? f : rlo;
      rhi = rhi < f ? f : rhi;
      const v2d w0 = convert(widen_low(f)), w1 = convert(widen_high(f));
      std::memcpy(y + k, &w0, sizeof w0);
      std::memcpy(y + k + 2, &w1, sizeof w1);
    }
    double l = std::min(std::min(rlo[0], rlo[1]), std::min(rlo[2], rlo[3]));
    double h = std::max(std::max(rhi[0], rhi[1]), std::max(rhi[2], rhi[3]));
    bool clean = (nan[0] | nan[1] | nan[2] | nan[3]) == 0;
    for (; k < m; ++k) {
      const double v = x[k];
      clean = clean && v == v;
      l = std::min(l, v);
      h = std::max(h, v);
      y[k] = convert(v);
    }
    if (clean && clear(static_cast<float>(l), static_cast<float>(h))) {
      lo = std::min(lo, convert(l));
      hi = std::max(hi, convert(h));
      continue;
    }
    // Some of the block is missing: value by value again.
    for (k = 0; k < m; ++k) {
      if (!kept(x[k])) {
        y[k] = missing;
        continue;
      }
      const double v = convert(static_cast<double>(x[k]));
      y[k] = v;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  if (lo == 0 || hi == 0) {
    // A kept zero: the first one, with its sign (values marked missing are
    // not zero unless the mark is, and then it is the same number).
    for (size_t k = 0; k < n; ++k)
      if (out[k] == 0 && kept(in[k])) {
        if (lo == 0) lo = out[k];
        if (hi == 0) hi = out[k];
        break;
      }
  }
  *mn = lo;
  *mx = hi;
}

}  // namespace value_fill
