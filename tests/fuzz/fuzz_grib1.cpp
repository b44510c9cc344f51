// fuzz-seeds: grib1
// fuzz-seeds-files: /usr/share/eccodes/samples/*grib1.tmpl /usr/share/eccodes/samples/GRIB1.tmpl
// fuzz-seeds-files: /usr/share/doc/python-grib-doc/examples/regular_latlon_surface.grib1
// fuzz-seeds-files: /usr/share/doc/python-grib-doc/examples/CMC_reg_WIND_ISBL_300_ps60km_2010052400_P012.grib
// fuzz-seeds-files: /usr/share/doc/python-grib-doc/examples/spherical_pressure_level.grib1
// The GRIB1 reader as the program uses it: the index-only scan, then the
// direct reader on the grids it entered.
#include <cstddef>
#include <cstdint>

#include "data/grib1_reader.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size, "input.grib1");
  UniversalModel model;
  read_grib1(path, model, true);
  int filled = 0;
  for (const auto& e : model.elements)
    for (const auto& t : e.times)
      for (const auto& g : t.grids) {
        // Constant fields may claim up to 65535 x 65535 points with no bytes
        // behind them; keep the fuzzer's memory within its limit.
        if (filled >= 8 || static_cast<long>(g.nx) * g.ny > (1 << 22)) continue;
        tavrix_data4 c = g;
        read_grib1_direct(path, &c);
        ++filled;
      }
  return 0;
}
