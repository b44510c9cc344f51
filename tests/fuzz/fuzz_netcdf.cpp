// fuzz-seeds: netcdf
// The NetCDF reader as the program uses it: the index-only scan, then the
// direct reader on the grids it entered.

#include <cstddef>
#include <cstdint>

#include "data/netcdf_reader.h"
#include "tests/fuzz/fuzz_file.h"

// HDF5 and the netCDF-4 layer above it leak some of their own blocks when they give up
// on a corrupt file; those are the library's, not the reader's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libhdf5_serial\nleak:libnetcdf\n"; }

namespace {

// A reader's child process that dies on a damaged file dies quietly.
const bool quiet = tvfuzz::quiet_children();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)quiet;
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size, "input.nc");
  UniversalModel model;
  if (read_netcdf(path, model, true) != 0) return 0;
  int filled = 0;
  for (const auto& e : model.elements)
    for (const auto& t : e.times)
      for (const auto& g : t.grids) {
        // Dimensions may claim far more values than the file holds (the
        // library reads them back as fill); keep within the fuzzer's memory.
        if (filled >= 8 || static_cast<long>(g.nx) * g.ny > (1 << 22)) continue;
        tavrix_data4 c = g;
        read_netcdf_direct(path, &c);
        ++filled;
      }
  return 0;
}
