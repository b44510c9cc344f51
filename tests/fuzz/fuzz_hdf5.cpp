// fuzz-seeds: hdf5
#include "data/hdf5_reader.h"
#include "tests/fuzz/fuzz_file.h"

// HDF5 leaks a message it read from a damaged object header when opening the
// dataset fails; that is the library's leak, not the reader's. The library
// has no frame pointers: the suppression needs the slow unwinder to see it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:H5O_msg_read\n";
}
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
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
