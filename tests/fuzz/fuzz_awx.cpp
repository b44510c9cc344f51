// fuzz-seeds: awx
#include "data/awx_reader.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  AWX_DATA awx;
  if (read_awx(path, awx) == 0 && awx.get_data()) {
    // The values hold every pixel or grid point the header promises.
    const long n = awx.category == 1 ? long(awx.image_width()) * awx.image_height()
                                     : long(awx.grid_nx()) * awx.grid_ny();
    volatile float sum = 0;
    for (long k = 0; k < n; ++k) sum = sum + awx.get_data()[k];
  }
  return 0;
}
