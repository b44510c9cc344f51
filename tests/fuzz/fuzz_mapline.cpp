// Binary map-line reader on arbitrary bytes.
// fuzz-seeds: mapline
#include "render/tavrix_map.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  tavrix_map map;
  if (read_map_bin(tvfuzz::write_input(data, size, "map.dll"), map) == 0) {
    clip_map(map, -70.0f);
    clip_map(map, 170.0f);
  }
  return 0;
}
