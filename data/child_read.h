#pragma once

// Reading through a child process: for libraries that crash or loop for
// ever on some damaged files, the read runs in a forked child that sends
// its result down a pipe, so a child that dies or hangs costs the read, not
// the program.

#include <sys/types.h>

#include <string>

// Writes all of `bytes` to `fd`; false when the pipe is gone.
bool write_all(int fd, const std::string& bytes);

// Called first thing in a child forked by `parent`: the child is killed
// when the parent ends, even killed itself, so that a child stuck in a
// library's loop is not left running with nobody to stop it.
void end_with_parent(pid_t parent);

// What the parent got from its child.
struct ChildOutput {
  std::string bytes;       // everything the child wrote before it ended or was stopped
  bool stopped = false;    // the time ran out and the child was killed
  bool exited_ok = false;  // the child ended by itself with status 0
};

// Reads the child's pipe end `fd` until the child closes it or `limit_s`
// seconds have passed, when the child is killed; closes `fd` and reaps the
// child either way.
ChildOutput collect_child(pid_t pid, int fd, double limit_s);
