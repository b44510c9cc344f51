#include "tests/support/test_env.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tvtest {

std::string fixture(const std::string& relative) { return std::string(TVUE_FIXTURES_DIR) + "/" + relative; }

std::string rundir(const std::string& relative) { return std::string(TVUE_RUNDIR) + "/" + relative; }

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tvue-test-XXXXXX";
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
  return static_cast<bool>(out.flush());
}

int status_in_child(int seconds, const std::function<int()>& body, std::string* err) {
  char tmpl[] = "/tmp/tvue-stderr-XXXXXX";
  const int fd = err ? mkstemp(tmpl) : -1;
  if (err && fd < 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (fd >= 0) dup2(fd, 2);
    alarm(static_cast<unsigned>(seconds));
    const int rc = body();
    std::fflush(nullptr);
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
    done_ = true;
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

}  // namespace tvtest
