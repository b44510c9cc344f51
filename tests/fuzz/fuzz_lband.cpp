// fuzz-seeds: lband
#include <cstdlib>

#include "data/lband_sounding.h"
#include "tests/fuzz/fuzz_file.h"

// Input that reads as soundings must also convert to the type-5 record, with its count equal to
// the soundings read, or the run aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  LBandSoundings s;
  if (read_lbandsoundings(path, s) != 0) return 0;
  tag_tavrix_data5 d5;
  if (convert_lbandsoundings2data5(s, d5) != 0 || d5.count != int(s.soundings.size())) std::abort();
  return 0;
}
