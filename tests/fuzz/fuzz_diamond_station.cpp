// fuzz-seeds: diamond_station
// One input goes through every station-list reader; the first bytes decide
// nothing, so seeds of each type exercise all of them.
#include "data/diamond_station.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  tavrix_data1 d1;
  read_datatype1(path, d1);
  tavrix_data2 d2;
  read_datatype2(path, d2);
  tavrix_data3 d3;
  if (read_datatype3(path, d3) == 0 && (d3.ncontours < 0 || d3.ncontours > tavrix_data3::max_contours))
    __builtin_trap();
  tavrix_data7 d7;
  if (read_datatype7(path, d7) == 0 && d7.count != int(d7.stations.size())) __builtin_trap();
  tavrix_data8 d8;
  read_datatype8(path, d8);
  tavrix_data17 d17;
  read_datatype17(path, d17);
  tag_tavrix_data10 d10;
  read_datatype10(path, d10);
  return 0;
}
