#pragma once
// A malloc'd value array of the layers, held by an owning handle until a
// record adopts it (set_gridPtr and the like take malloc'd arrays), so that
// no error path frees by hand.
#include <cstddef>
#include <cstdlib>
#include <memory>

struct free_values {
  void operator()(double* p) const { std::free(p); }
};
using owned_values = std::unique_ptr<double, free_values>;

// n values, or null when n is 0 or memory is exhausted.
inline owned_values allocate_values(std::size_t n) {
  return owned_values(n ? static_cast<double*>(std::malloc(n * sizeof(double))) : nullptr);
}
