// fuzz-seeds: diamond5
#include "data/diamond_sounding.h"
#include "tests/fuzz/fuzz_file.h"

// The station total is checked only after a successful read, the level counts of the stations held
// also after a failed one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  tag_tavrix_data5 s;
  if (read_datatype5(path, s) == 0 && s.count != int(s.stations.size())) __builtin_trap();
  for (const tag_tlogp_station& st : s.stations)
    if (st.nlevels != int(st.levels.size())) __builtin_trap();
  return 0;
}
