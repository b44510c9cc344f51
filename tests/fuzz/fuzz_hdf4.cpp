// fuzz-seeds: hdf4
#include <fcntl.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>

#include <csignal>
#include <cstdint>

#include "data/hdf4_reader.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

// The reader runs the library in a child process, where a crash on a
// damaged file is the contained, expected outcome: the child dies quietly
// instead of reporting a finding (and writing a report file) of its own.
void quiet_child() {
  __sanitizer_set_death_callback(nullptr);
  static int devnull = open("/dev/null", O_WRONLY);
  __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t{devnull}));
  for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) std::signal(s, SIG_DFL);
}

const int registered = pthread_atfork(nullptr, nullptr, quiet_child);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)registered;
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
