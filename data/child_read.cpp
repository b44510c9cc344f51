/*
 * Moves bytes between a parent and a child process over a descriptor: write_all sends a string
 * through partial writes, and collect_child gathers output until end of file or a time limit, then
 * reaps the child.
 */
#include "data/child_read.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

bool write_all(int fd, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

void end_with_parent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended before the signal was asked for.
  if (getppid() != parent) _exit(1);
}

ChildOutput collect_child(pid_t pid, int fd, double limit_s) {
  ChildOutput got;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  char buf[65536];
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double left_s =
        limit_s - (double(now.tv_sec - start.tv_sec) + 1e-9 * double(now.tv_nsec - start.tv_nsec));
    pollfd pfd{fd, POLLIN, 0};
    // Rounded up, so 0.4 ms left waits 1 ms instead of polling with 0 and ending the child early.
    const int ready = left_s > 0 ? poll(&pfd, 1, int(left_s * 1000) + 1) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      kill(pid, SIGKILL);
      got.stopped = true;
      break;
    }
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  int exit_status = 0;
  // Waits after a kill too, so no zombie stays behind; the loop repeats when a signal interrupts
  // waitpid.
  while (waitpid(pid, &exit_status, 0) < 0 && errno == EINTR) {
  }
  got.exited_ok = !got.stopped && WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0;
  return got;
}
