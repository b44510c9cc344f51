#pragma once
// Helpers shared by the tests: fixture paths and private scratch directories.
#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace tvtest {

// Absolute path of a file under tests/fixtures/.
std::string fixture(const std::string& relative);

// Absolute path of a file under the build's run directory (palettes, maps, font).
std::string rundir(const std::string& relative);

// A fresh private directory (mode 0700) removed with its contents on destruction.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

private:
  std::string path_;
};

// Whole file as bytes; empty when it cannot be read.
std::string read_file(const std::string& path);
// Writes bytes to a file; false on failure.
bool write_file(const std::string& path, const std::string& bytes);

// Runs body in a child process that is stopped after `seconds`: its return
// value as the exit status, or -1 when it blocked past the time or crashed.
// For code that would hang the test on the fault it checks. With `err`, what
// the child wrote on standard error is put there.
int status_in_child(int seconds, const std::function<int()>& body, std::string* err = nullptr);

// A body that runs in a process of its own: this test program started again
// (not forked), so with no application object, no threads and nothing that
// earlier tests left. It inherits the environment (HOME, the working
// directory) and the descriptors not marked close-on-exec; its return value
// is the process's exit status. A static object registers it by name.
using ChildBody = int (*)(const std::vector<std::string>& args);
struct ChildProgram {
  ChildProgram(const char* name, ChildBody body);
};
// Starts the body registered under `name` with `args`; its pid, or -1.
pid_t start_child_program(const char* name, const std::vector<std::string>& args);
// Runs it to its end: its exit status, or -1 when it crashed or was still
// running after `seconds` (it is killed then). With `err`, what the child
// wrote on standard error is put there.
int run_child_program(int seconds, const char* name, const std::vector<std::string>& args,
                      std::string* err = nullptr);
// In main: runs the body that argv asks for, if any, and gives its status.
bool run_child_program_if_asked(int argc, char** argv, int* status);

// Runs a test body with stderr captured; returns what was written there.
class StderrCapture {
public:
  StderrCapture();
  ~StderrCapture();
  std::string text();  // stops capturing on first call

private:
  int saved_ = -1;
  std::string file_;
  bool done_ = false;
  std::string text_;
};

// A disk that fills at `bytes`: files the process writes stop growing there
// (writes fail with EFBIG, SIGXFSZ ignored) until the limit goes with this
// object, the limit and the signal's handler then as they were.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*handler_)(int) = nullptr;
};

}  // namespace tvtest
