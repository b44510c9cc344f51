// fuzz-seeds: diamond4
#include "data/diamond_grid.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  tavrix_data4 grid;
  if (read_datatype4(path, grid) == 0) {
    // Every value the header promises must be there.
    volatile double sum = 0;
    for (long k = 0; k < long(grid.nx) * grid.ny; ++k) sum = sum + grid.grid->array[k];
  }
  return 0;
}
