// fuzz-seeds: radar
#include <cstring>

#include "data/radar_mosaic.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A run-length header may rightly announce a grid far larger than its file
  // (a clear sky is a few runs): up to 2^31 cells of fill value. Such grids
  // only measure the fuzzer's memory limit, so they are left out here.
  if (size >= 256) {
    int32_t rows, cols;
    std::memcpy(&rows, data + 204, 4);
    std::memcpy(&cols, data + 208, 4);
    if (int64_t{rows} * cols > (int64_t{1} << 24)) return 0;
  }
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  RADAR_MOSAIC m;
  if (read_radarmosaic(path, m) == 0) {
    // Touch every cell, so a grid shorter than its header is caught; the sum
    // is unsigned so that it may wrap.
    volatile unsigned sum = 0;
    for (long k = 0; k < long(m.nrows()) * m.ncols(); ++k) sum = sum + static_cast<unsigned>(m.GetDataPtr()[k]);
  }
  return 0;
}
