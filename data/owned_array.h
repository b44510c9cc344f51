#pragma once
// Arrays that records keep in malloc'd form (the record's layout, a C
// library or data_smartPtr needs them so) are built through an owned_array:
// it frees the array on every early return, and the record takes it only
// once the whole read succeeded:
//
//   owned_array<double> values = allocate_array<double>(count);
//   if (!values) { fputs("Memory allocation error.\n", stderr); return -1; }
//   if (!fill(values.get())) return -1;  // freed here
//   grid.set_gridPtr(values.release());
//
// free_array is where a record's array is freed. No other code calls free()
// on one (tests/check_code_layout says so).
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

struct free_deleter {
  void operator()(void* p) const noexcept { std::free(p); }
};

// T may be an array type itself (int[6] for rows of six).
template <typename T>
using owned_array = std::unique_ptr<T[], free_deleter>;

// An untyped block (a C library's buffer of a type chosen at run time).
using owned_block = std::unique_ptr<void, free_deleter>;

// `count` values of T from malloc, uninitialised; zeroed with calloc when
// `zero` is set. A zero count still allocates (one value), so success and
// failure stay apart. Null when count is negative, when its size does not fit
// size_t, or when the memory cannot be had.
//
// Large arrays are asked to be backed by huge pages where the system has
// them: a reader fills a fresh array at once, and faulting it in 4 KB pages
// costs more than reading the file (a 2288 x 2288 four-channel image: about
// 60 ms against 15 ms). Only a hint; memory and contents are the same.
inline void advise_fresh_array(void* p, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr size_t kHuge = size_t{2} << 20;
  if (!p || bytes < 2 * kHuge) return;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~uintptr_t(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~uintptr_t(kHuge - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

template <typename T>
owned_array<T> allocate_array(int64_t count, bool zero = false) {
  if (count < 0 || uint64_t(count) > std::numeric_limits<size_t>::max() / sizeof(T)) return nullptr;
  const size_t n = count > 0 ? size_t(count) : 1;
  void* p = zero ? std::calloc(n, sizeof(T)) : std::malloc(n * sizeof(T));
  advise_fresh_array(p, n * sizeof(T));
  return owned_array<T>(static_cast<T*>(p));
}

// `bytes` bytes (at least one) from malloc, or with calloc when `zero` is set.
inline owned_block allocate_block(size_t bytes, bool zero = false) {
  const size_t n = bytes > 0 ? bytes : 1;
  return owned_block(zero ? std::calloc(n, 1) : std::malloc(n));
}

// Frees an array a record owns (or a C library handed over) and clears the
// pointer.
template <typename T>
void free_array(T*& array) {
  std::free(const_cast<void*>(static_cast<const void*>(array)));
  array = nullptr;
}
