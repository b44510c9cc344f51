// fuzz-seeds: diamond11
#include "data/diamond_grid.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  tavrix_data11 wind;
  if (read_datatype11(path, wind) == 0) {
    // Every value the header promises must be there, in both components.
    volatile double sum = 0;
    for (long k = 0; k < long(wind.nx) * wind.ny; ++k)
      sum = sum + wind.gridU->array[k] + wind.gridV->array[k];
  }
  return 0;
}
