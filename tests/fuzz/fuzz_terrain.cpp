// Binary terrain reader on arbitrary bytes.
// fuzz-seeds: terrain
#include "render/tavrix_map.h"
#include "tests/fuzz/fuzz_file.h"

// Sums the whole grid after a successful read, so that storage shorter than ncols by nrows is
// touched past its end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  tavrix_terrain_map grid;
  if (read_terrain_bin(tvfuzz::write_input(data, size, "terrain.dll"), grid) == 0) {
    // Volatile keeps the summing loop from being optimised away.
    volatile float sum = 0;
    for (long i = 0; i < long(grid.ncols) * grid.nrows; ++i) sum = sum + grid.data[i];
  }
  return 0;
}
