#pragma once
// A malloc'd value array of the layers, held by an owning handle until a
// record adopts it (set_gridPtr and the like take malloc'd arrays), so that
// no error path frees by hand.
#include <cstddef>

#include "data/owned_array.h"

using owned_values = owned_array<double>;

// n values, or null when n is 0 or memory is exhausted.
inline owned_values allocate_values(std::size_t n) {
  return n ? allocate_array<double>(static_cast<int64_t>(n)) : owned_values();
}
