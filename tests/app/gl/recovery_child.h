#pragma once
// The real program as a child process (the recovery driver, which builds the
// main window through tvue_main and works it through the tool box and the
// file commands), with a private home: started, read line by line, killed
// or stopped, and waited for. Lines are "WORD ... T", T the child's
// CLOCK_MONOTONIC time in milliseconds (tests/app/driver/recovery_driver.cpp).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace tvtest {

inline long long monotonic_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

struct ChildLine {
  std::string word;
  std::vector<long long> values;  // the numbers after the word, the time last
  std::string text;               // the line as written
  long long time() const { return values.empty() ? 0 : values.back(); }
};

class RecoveryChild {
 public:
  // Starts the driver in `mode` with `home` as its home directory; its
  // standard error goes to `err_path`.
  RecoveryChild(const std::string& home, const std::string& mode, const std::string& count,
                const std::string& err_path) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    const std::string run = rundir(""), fixtures = fixture("");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (err >= 0) dup2(err, 2);
      setenv("HOME", home.c_str(), 1);
      unsetenv("XDG_STATE_HOME");
      unsetenv("XDG_CACHE_HOME");
      unsetenv("XDG_CONFIG_HOME");
      setenv("TVUE_DRIVER_RUNDIR", run.c_str(), 1);
      setenv("TVUE_DRIVER_FIXTURES", fixtures.c_str(), 1);
      // TVUE_DRIVER_DELAY names system calls and a delay for strace to put
      // in front of each ("fsync,rename:delay_enter=300000"): the moments a
      // kill must not find unsafe grow from microseconds to that delay.
      if (const char* delay = std::getenv("TVUE_DRIVER_DELAY"); delay && *delay) {
        const std::string inject = std::string("inject=") + delay;
        execlp("strace", "strace", "-f", "-qq", "-o", "/dev/null", "-e", inject.c_str(), TVUE_RECOVERY_DRIVER,
               mode.c_str(), count.c_str(), static_cast<char*>(nullptr));
        _exit(92);
      }
      execl(TVUE_RECOVERY_DRIVER, "recovery_driver", mode.c_str(), count.c_str(), static_cast<char*>(nullptr));
      _exit(91);
    }
    close(out[1]);
    fd_ = out[0];
    fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~RecoveryChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  RecoveryChild(const RecoveryChild&) = delete;
  RecoveryChild& operator=(const RecoveryChild&) = delete;

  bool started() const { return pid_ > 0 && fd_ >= 0; }
  pid_t pid() const { return pid_; }
  const std::vector<ChildLine>& lines() const { return lines_; }

  // Reads what the child wrote until `until_ms` (monotonic) or its end.
  void read_until(long long until_ms) {
    while (fd_ >= 0) {
      const long long left = until_ms - monotonic_ms();
      if (left <= 0) return;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left < 200 ? left : 200)) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EAGAIN) continue;
        close(fd_);
        fd_ = -1;
        return;
      }
      pending_.append(buf, static_cast<size_t>(n));
      for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        parse(pending_.substr(0, end));
        pending_.erase(0, end + 1);
      }
    }
  }
  // Reads until a line of `word` comes (true) or `seconds` pass.
  bool wait_for(const std::string& word, int seconds) {
    const long long end = monotonic_ms() + seconds * 1000LL;
    size_t seen = 0;
    while (monotonic_ms() < end) {
      for (; seen < lines_.size(); ++seen)
        if (lines_[seen].word == word) return true;
      if (fd_ < 0) return false;
      read_until(std::min(end, monotonic_ms() + 100));
    }
    return false;
  }
  // Sends the signal; the monotonic time just before.
  long long signal(int sig) {
    const long long t = monotonic_ms();
    kill(pid_, sig);
    return t;
  }
  // The same to the program itself, which may run under strace: the pid its
  // first line gave.
  long long signal_program(int sig) {
    const ChildLine* p = last("pid");
    const long long t = monotonic_ms();
    kill(p && p->values.size() == 2 ? static_cast<pid_t>(p->values[0]) : pid_, sig);
    return t;
  }
  // Waits for the end for up to `seconds`, reading meanwhile; true with the
  // wait status when it ended.
  bool wait_end(int seconds, int& status) {
    const long long end = monotonic_ms() + seconds * 1000LL;
    for (;;) {
      const pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        reaped_ = true;
        read_until(monotonic_ms() + 200);
        return true;
      }
      if (monotonic_ms() >= end) return false;
      read_until(std::min(end, monotonic_ms() + 20));
      if (fd_ < 0) usleep(10000);
    }
  }
  // The last line of `word`, or null.
  const ChildLine* last(const std::string& word) const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
      if (it->word == word) return &*it;
    return nullptr;
  }

 private:
  void parse(const std::string& text) {
    ChildLine l;
    l.text = text;
    std::istringstream in(text);
    in >> l.word;
    std::string token;
    while (in >> token) {
      char* end = nullptr;
      const long long v = std::strtoll(token.c_str(), &end, 10);
      if (end && *end == '\0') l.values.push_back(v);
    }
    lines_.push_back(std::move(l));
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
  std::string pending_;
  std::vector<ChildLine> lines_;
};

}  // namespace tvtest
