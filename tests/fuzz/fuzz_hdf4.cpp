// fuzz-seeds: hdf4

#include <cstdint>

#include "data/hdf4_reader.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

// A reader's child process that dies on a damaged file dies quietly.
const bool quiet = tvfuzz::quiet_children();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)quiet;
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size, "input.hdf");
  HDF4_DATA product;
  read_hdf4(path, product);
  volatile float sum = 0;
  for (const auto& s : product.datasets)
    for (int64_t k = 0; k < s.element_count(); ++k) sum = sum + s.get_data_element_as_float(k);
  if (product.get_longitude_array())
    for (long k = 0; k < long(product.nx) * product.ny; ++k) sum = sum + product.get_longitude_array()[k];
  return 0;
}
