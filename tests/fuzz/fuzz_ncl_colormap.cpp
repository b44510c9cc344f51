// NCL colour-map reader on arbitrary text, with a palette smaller than most
// maps so that the count limit is exercised.
// fuzz-seeds: palettes
#include <cstdlib>

#include "data/mcolor.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size, "colormap.rgb");
  constexpr unsigned count = 85;
  unsigned int colours[count + 1];
  colours[count] = 0xA5A5A5A5u;
  const int rc = read_ncl_colormap(path, colours, count);
  if (rc != 0 && rc != -1) std::abort();
  if (colours[count] != 0xA5A5A5A5u) std::abort();
  for (unsigned i = 0; i < count; ++i) {
    if (colours[i] > 0xFFFFFFu) std::abort();
  }
  return 0;
}
