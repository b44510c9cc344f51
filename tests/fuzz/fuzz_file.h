#pragma once
// The readers take a path, so each input is written to one scratch file
// first. The file lives in a private directory for the whole fuzzing run,
// which is removed when the run ends however it ends: libFuzzer leaves with
// _Exit after a finding and a timeout kills the process, so no exit handler
// would run. A small watcher process waits for the end of a pipe that only
// the fuzzing process holds open, and removes the directory then.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tvfuzz {

// Starts the watcher of `dir`. Everything the child needs is made before the
// fork; the child itself only makes system calls and runs rm.
inline void remove_when_done(const std::string& dir) {
  int fds[2];
  // Closed on exec: programs a reader may start do not hold the pipe open.
  if (pipe2(fds, O_CLOEXEC) != 0) std::abort();
  const char* argv[] = {"rm", "-rf", "--", dir.c_str(), nullptr};
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    // Out of the process group, which an interrupt or a timeout(1) stops
    // as a whole: that is the end of the fuzzing process, not the watcher's.
    setpgid(0, 0);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_IGN);
    close(fds[1]);
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    char byte;
    while (read(fds[0], &byte, 1) != 0) {
    }
    execv("/bin/rm", const_cast<char* const*>(argv));
    _exit(1);
  }
  close(fds[0]);
}

inline const std::string& scratch_path(const char* name = "input") {
  static std::string path = [name] {
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/tvue-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    remove_when_done(dir);
    return dir + "/" + name;
  }();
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

}  // namespace tvfuzz
