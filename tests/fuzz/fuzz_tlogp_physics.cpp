// fuzz-seeds: diamond5
// Sounding physics of every station of a type-5 file: no crash and no
// endless parcel search whatever the levels hold.
#include "analysis/tlogp_physics.h"
#include "data/diamond_sounding.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  tag_tavrix_data5 s;
  if (read_datatype5(path, s) != 0) return 0;
  std::vector<tag_physics_station> out;
  create_tlogp_physics(s, out, 0);
  if (out.size() != s.stations.size()) __builtin_trap();
  for (tag_physics_station& st : out) free_physics_station(st);
  return 0;
}
