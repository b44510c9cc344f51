#pragma once
// A private scratch directory for programs that end in ways no exit
// handler sees: a fuzz target leaves with _Exit after a finding, a timeout
// or an interrupt kills it, a benchmark aborts when its set-up fails. A
// small watcher process waits for the end of a pipe that only the program
// holds open and removes the directory then, however the program ended.
// Header only: fuzz targets and benchmarks link no test library.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tvtest {

// Makes $TMPDIR/<prefix>XXXXXX (or under /tmp), mode 0700, and starts its
// watcher; aborts when either cannot be made.
inline std::string make_scratch_dir(const char* prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string dir = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  int fds[2];
  // Closed on exec: programs the caller starts do not hold the pipe open.
  if (pipe2(fds, O_CLOEXEC) != 0) std::abort();
  // Everything the watcher needs is made before the fork; it only makes
  // system calls and runs rm.
  const char* argv[] = {"rm", "-rf", "--", dir.c_str(), nullptr};
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    // Out of the process group, which an interrupt or a timeout(1) stops
    // as a whole: that ends the program, not the watcher.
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
  return dir;
}

}  // namespace tvtest
