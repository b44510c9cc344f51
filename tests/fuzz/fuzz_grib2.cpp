// fuzz-seeds: grib2
// fuzz-seeds-files: /usr/share/eccodes/samples/*grib2.tmpl /usr/share/eccodes/samples/GRIB2.tmpl
// fuzz-seeds-files: /usr/share/doc/python-grib-doc/examples/regular_latlon_surface.grib2
// fuzz-seeds-files: /usr/share/doc/python-grib-doc/examples/no-radius-shapeOfEarth-7.grb2
// The GRIB2 reader as the program uses it: the index-only scan, then the
// direct reader on the grids it entered.
#include <cstddef>
#include <cstdint>

#include "data/grib2_reader.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size, "input.grib2");
  UniversalModel model;
  read_grib2(path, model, true);
  int filled = 0;
  for (const auto& e : model.elements)
    for (const auto& t : e.times)
      for (const auto& g : t.grids) {
        // Constant fields may claim any size without the bytes to show for
        // it; keep the fuzzer's memory within its limit.
        if (filled >= 8 || static_cast<long>(g.nx) * g.ny > (1 << 22)) continue;
        tavrix_data4 c = g;
        read_grib2_direct(path, &c);
        ++filled;
      }
  UniversalModel full;
  if (size < 4096) read_grib2(path, full, false);
  return 0;
}
