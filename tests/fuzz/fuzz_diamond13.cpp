// fuzz-seeds: diamond13
#include "data/diamond_grid.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  tavrix_data13 image;
  if (read_datatype13(path, image) == 0) {
    // Every pixel the header promises must be there.
    volatile unsigned sum = 0;
    for (long k = 0; k < long(image.width) * image.height; ++k) sum = sum + image.pixels->array[k];
  }
  return 0;
}
