// fuzz-seeds: gpf
#include "data/gpf_reader.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  GPF_DATA gpf;
  read_gpf(path, gpf);
  // Every channel kept, also after a failure, holds nx * ny values.
  volatile float sum = 0;
  for (size_t i = 0; i < gpf.channels.size(); ++i)
    for (long k = 0; k < long(gpf.nx()) * gpf.ny(); ++k) sum = sum + gpf.get_channel_data(int(i))[k];
  return 0;
}
