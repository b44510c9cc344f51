#pragma once
// A private directory (mode 0700) for the files a benchmark writes, removed
// when the run ends: at exit, and also when it ends on a signal (an abort, a
// crash, an interrupt), after which the signal takes its course.
#include <dirent.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tvbench {

namespace detail {

// A plain array: it outlives every static destructor and serves the handlers.
inline char private_dir_name[] = "/tmp/tvue-bench-XXXXXX";
inline bool private_dir_made = false;

// Removes the directory and the files in it (benchmarks write no folders).
inline void remove_private_dir() {
  if (!private_dir_made) return;
  private_dir_made = false;
  if (DIR* d = opendir(private_dir_name)) {
    char path[sizeof private_dir_name + 260];
    while (const dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      std::snprintf(path, sizeof path, "%s/%s", private_dir_name, e->d_name);
      unlink(path);
    }
    closedir(d);
  }
  rmdir(private_dir_name);
}

inline void on_signal(int sig) {
  remove_private_dir();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace detail

// Installs the removal; call once at the start of main.
inline void remove_private_dir_on_exit() {
  std::atexit(detail::remove_private_dir);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    std::signal(sig, detail::on_signal);
}

// The directory, made on first use.
inline const std::string& private_dir() {
  static const std::string dir = [] {
    if (!mkdtemp(detail::private_dir_name)) std::abort();
    detail::private_dir_made = true;
    return std::string(detail::private_dir_name);
  }();
  return dir;
}

}  // namespace tvbench
