// fuzz-seeds: wind_profiler
#include "data/wind_profiler.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  // A line that is no text (a NUL byte, more than 4096 bytes without a line
  // end) fails the read; any other input reads.
  bool text = true;
  for (size_t k = 0, line = 0; k < size && text; ++k) {
    line = data[k] == '\n' ? 0 : line + 1;
    text = data[k] != 0 && line <= 4096;
  }
  WindProfileRadar r;
  if (read_windprofileradar(path, r) != 0 && text) __builtin_trap();
  // Every text field keeps its terminating zero.
  if (r.formatTag[7] || r.version[7] || r.type[2] || r.time[14] || r.product[5]) __builtin_trap();
  return 0;
}
