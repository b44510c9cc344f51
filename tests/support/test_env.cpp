/*
 * Gives tests their files and directories, and runs code in child processes so that a crash or
 * hang there does not end the test. One kind of child is a fork that calls a function directly;
 * the other is this executable started again, where run_child_program_if_asked looks the body up
 * by name in a registry that static ChildProgram objects fill. Standard error is collected by
 * pointing descriptor 2 at a temporary file, which is read back and removed afterwards.
 */
#include "tests/support/test_env.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace tvtest {

std::string fixture(const std::string& relative) { return std::string(TVUE_FIXTURES_DIR) + "/" + relative; }

std::string rundir(const std::string& relative) { return std::string(TVUE_RUNDIR) + "/" + relative; }

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tvue-test-XXXXXX";
  // On failure path_ stays empty, which tells the destructor to remove nothing.
  if (char* made = mkdtemp(tmpl.data())) path_ = made;  // mkdtemp creates it with mode 0700
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing first lets an error in writing the buffered bytes show in the result.
  return static_cast<bool>(out.flush());
}

int status_in_child(int seconds, const std::function<int()>& body, std::string* err) {
  char tmpl[] = "/tmp/tvue-stderr-XXXXXX";
  const int fd = err ? mkstemp(tmpl) : -1;
  if (err && fd < 0) return -1;
  // Output still buffered here would be copied into the child and written a second time by its own
  // flush.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (fd >= 0) dup2(fd, 2);
    alarm(static_cast<unsigned>(seconds));
    const int rc = body();
    std::fflush(nullptr);
    // Skips the exit handlers and static destructors inherited from the parent. Only the low 8
    // bits of rc arrive, so 256 reads as 0.
    _exit(rc);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (fd >= 0) {
    close(fd);
    *err = read_file(tmpl);
    std::remove(tmpl);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

constexpr const char* kChildFlag = "--tvtest-child";

// Built on first use, so registration works whatever order static objects are initialised in.
std::map<std::string, ChildBody>& child_bodies() {
  static std::map<std::string, ChildBody> all;
  return all;
}

}  // namespace

ChildProgram::ChildProgram(const char* name, ChildBody body) { child_bodies()[name] = body; }

pid_t start_child_program(const char* name, const std::vector<std::string>& args) {
  std::vector<std::string> words = {"/proc/self/exe", kChildFlag, name};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid = -1;
  // posix_spawn, not fork: a child of a process with threads runs only what
  // the new program image runs.
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int run_child_program(int seconds, const char* name, const std::vector<std::string>& args, std::string* err) {
  char tmpl[] = "/tmp/tvue-stderr-XXXXXX";
  const int fd = err ? mkostemp(tmpl, O_CLOEXEC) : -1;
  if (err && fd < 0) return -1;
  int saved = -1;
  if (fd >= 0) {
    std::fflush(stderr);
    // The saved copy closes on exec, while descriptor 2 made by dup2 does not, so the child
    // inherits just the redirected one.
    saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
    dup2(fd, 2);
  }
  const pid_t pid = start_child_program(name, args);
  if (fd >= 0) {
    dup2(saved, 2);
    close(saved);
  }
  int status = 0;
  bool ended = false;
  // Polls every 100 ms: with seconds = 2 it looks 21 times, about 2.1 s in all.
  for (int waited = 0; pid > 0 && waited <= seconds * 10; ++waited) {
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      ended = true;
      break;
    }
    usleep(100000);
  }
  if (pid > 0 && !ended) {
    kill(pid, SIGKILL);
    // Reaps the killed child; ended stays false, so the result is -1.
    waitpid(pid, &status, 0);
  }
  if (fd >= 0) {
    close(fd);
    *err = read_file(tmpl);
    std::remove(tmpl);
  }
  return pid > 0 && ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool run_child_program_if_asked(int argc, char** argv, int* status) {
  if (argc < 3 || std::string(argv[1]) != kChildFlag) return false;
  const auto it = child_bodies().find(argv[2]);
  if (it == child_bodies().end()) {
    std::fprintf(stderr, "no child program %s in this test program\n", argv[2]);
    *status = 127;
    return true;
  }
  *status = it->second(std::vector<std::string>(argv + 3, argv + argc));
  std::fflush(nullptr);
  return true;
}

StderrCapture::StderrCapture() {
  std::fflush(stderr);
  char tmpl[] = "/tmp/tvue-stderr-XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) return;
  file_ = tmpl;
  saved_ = dup(2);
  dup2(fd, 2);
  close(fd);
}

std::string StderrCapture::text() {
  if (!done_) {
    // Set first, so later calls and the destructor only return the kept text.
    done_ = true;
    // Must come before descriptor 2 is restored, or buffered text would miss the file.
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
    if (!file_.empty()) {
      text_ = read_file(file_);
      std::remove(file_.c_str());
    }
  }
  return text_;
}

StderrCapture::~StderrCapture() { text(); }

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_);
  handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit low = old_;
  // Only the soft limit drops; the unchanged hard limit lets the destructor raise it again without
  // privileges.
  low.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &low);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, handler_);
}

}  // namespace tvtest
