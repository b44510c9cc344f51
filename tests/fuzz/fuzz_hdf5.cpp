// fuzz-seeds: hdf5
#include "data/hdf5_reader.h"
#include "tests/fuzz/fuzz_file.h"

// On damaged files HDF5 leaks what it read while an open fails (object
// header messages, metadata cache entries). Those are the library's leaks;
// the reader's own handles are closed on every path, which the unit tests
// check under LeakSanitizer without this suppression.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libhdf5_serial.so\n";
}
// It also asks for absurd amounts of memory from damaged size fields and
// handles the failed allocation: let malloc fail instead of stopping.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size, "input.h5");
  HDF5_DATA product;
  read_hdf5(path, product);
  volatile float sum = 0;
  for (size_t i = 0; i < product.channels.size(); ++i)
    for (int k = 0; k < HDF5_DATA::kPixels; k += 4099) sum = sum + product.get_channel_data(int(i))[k];
  return 0;
}
