// Binary palette reader on arbitrary bytes; the palette sits between guard
// words so that an entry written outside it is caught.
// fuzz-seeds: palettes
#include <cstdlib>

#include "data/mcolor.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size, "palette.dll");
  unsigned int colours[1 + MCOLOR_PALETTE_SIZE + 1];
  colours[0] = colours[MCOLOR_PALETTE_SIZE + 1] = 0xA5A5A5A5u;
  const int rc = read_one_palette_bin(path, colours + 1, MCOLOR_PALETTE_SIZE);
  if (rc != 0 && rc != -1) std::abort();
  if (colours[0] != 0xA5A5A5A5u || colours[MCOLOR_PALETTE_SIZE + 1] != 0xA5A5A5A5u) std::abort();
  for (int i = 1; i <= MCOLOR_PALETTE_SIZE; ++i) {
    if (colours[i] > 0xFFFFFFu) std::abort();  // the file never sets alpha
  }
  return 0;
}
