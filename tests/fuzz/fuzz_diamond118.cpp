// fuzz-seeds: diamond118
#include <cstdlib>

#include "data/diamond_chart.h"
#include "tests/fuzz/fuzz_file.h"

// Any bytes may be refused, but a stamp file that reads must have a member count matching its list
// and shade colours from 0 to 99.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  tag_tavrix_data118 stamps;
  if (read_datatype118(path, stamps) != 0) return 0;
  if (stamps.nmembers != int(stamps.members.size())) std::abort();
  for (const tag_stamp_member& m : stamps.members)
    for (const tag_shade_isoline& s : m.shades)
      if (s.color < 0 || s.color > 99) std::abort();
  return 0;
}
