#pragma once
// The readers take a path, so each input is written to one scratch file
// first. The file lives in a private directory for the whole fuzzing run,
// removed when the run ends however it ends (tests/support/scratch_dir.h).
#include <fcntl.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/scratch_dir.h"

namespace tvfuzz {

inline const std::string& scratch_path(const char* name = "input") {
  static std::string path = tvtest::make_scratch_dir("tvue-fuzz-") + "/" + name;
  return path;
}

// Writes the input to the scratch file and returns its path.
inline const char* write_input(const uint8_t* data, size_t size, const char* name = "input") {
  const std::string& path = scratch_path(name);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path.c_str();
}

// Readers print their failure lines on stderr; a fuzzing run would drown in
// them. scripts/fuzz also passes -close_fd_mask=2, which keeps libFuzzer's own
// statistics and sanitizer reports on a duplicate of the original stderr.
inline void silence_stderr() {
  static bool done = [] {
    std::freopen("/dev/null", "w", stderr);
    return true;
  }();
  (void)done;
}

// Readers that run a library in a child process of their own (HDF4, the
// index of a netCDF-4 file) let it die there on a damaged file: the
// contained, expected outcome. Registered once, this has every such child
// die quietly instead of reporting a finding (and writing a report file) of
// its own.
inline void quiet_child() {
  __sanitizer_set_death_callback(nullptr);
  static int devnull = open("/dev/null", O_WRONLY);
  __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t{devnull}));
  for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) std::signal(s, SIG_DFL);
}
inline bool quiet_children() {
  static const bool done = pthread_atfork(nullptr, nullptr, quiet_child) == 0;
  return done;
}

}  // namespace tvfuzz
