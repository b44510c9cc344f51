// Every test binary runs in a controlled environment: a private HOME,
// the "C" locale and UTC, whatever the machine or the caller has set. Each
// test starts from the same state (tests/support/fresh_state.h): its own
// empty HOME, the working directory, environment and locale the program
// started with, and every library's process-wide objects put back.
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <locale>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fresh_state.h"
#include "tests/support/test_env.h"

extern char** environ;

namespace tvtest {

namespace {

std::vector<std::pair<Level, void (*)()>>& steps() {
  static std::vector<std::pair<Level, void (*)()>> all;
  return all;
}

std::map<std::string, std::string> environment() {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return vars;
}

class FreshState : public testing::EmptyTestEventListener {
 public:
  explicit FreshState(std::string base) : base_(std::move(base)) {}

  void OnTestProgramStart(const testing::UnitTest&) override {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) cwd_ = cwd;
    locale_ = std::setlocale(LC_ALL, nullptr);
    env_ = environment();
    // The highest library first: its objects may still use those below.
    std::stable_sort(steps().begin(), steps().end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& s : steps()) s.second();  // each takes what it restores
  }

  void OnTestStart(const testing::TestInfo&) override {
    const auto now = environment();
    for (const auto& [name, value] : now)
      if (!env_.count(name)) unsetenv(name.c_str());
    for (const auto& [name, value] : env_) {
      const auto it = now.find(name);
      if (it == now.end() || it->second != value) setenv(name.c_str(), value.c_str(), 1);
    }
    home_ = base_ + "/home-XXXXXX";
    if (mkdtemp(home_.data())) {
      setenv("HOME", home_.c_str(), 1);
    } else {
      home_.clear();
    }
    if (!cwd_.empty() && chdir(cwd_.c_str()) != 0) std::perror(cwd_.c_str());
    std::setlocale(LC_ALL, locale_.c_str());
    std::locale::global(std::locale::classic());
    tzset();
    for (const auto& s : steps()) s.second();
  }

  void OnTestEnd(const testing::TestInfo&) override {
    if (home_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

 private:
  std::string base_;
  std::string cwd_;
  std::string locale_;
  std::string home_;
  std::map<std::string, std::string> env_;
};

}  // namespace

FreshStateStep::FreshStateStep(Level level, void (*step)()) { steps().emplace_back(level, step); }

}  // namespace tvtest

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's own record of dynamic thread-local storage (taken at
// __tls_get_addr) guesses the block layout of an older glibc: here it takes
// the allocator's header of a block that lands 16 bytes past a page boundary
// for the block's bounds, and its tracer crashes scanning that range at the
// leak check ("Tracer caught signal 11"), now and then, in programs that load
// a module with such storage through dlopen (the GL driver). These blocks
// are heap blocks on this glibc, reached from each thread's own table, so
// the check finds what they hold without that record.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

int main(int argc, char** argv) {
  // A child program (tests/support/test_env.h) has the environment of the
  // test that started it.
  if (int status = 0; tvtest::run_child_program_if_asked(argc, argv, &status)) return status;
  std::string base = "/tmp/tvue-home-XXXXXX";
  const bool made = mkdtemp(base.data()) != nullptr;
  if (made) setenv("HOME", base.c_str(), 1);
  // The program's caches (base-map tessellation) go under the private home
  // too, never into the caller's.
  unsetenv("XDG_CACHE_HOME");
  setenv("LC_ALL", "C", 1);
  setenv("TZ", "UTC", 1);
  // Software GL renders in the calling thread (ctest runs several GL tests
  // at once, each then on one core) and keeps no shader cache, which would
  // carry state from one test to the next.
  setenv("LP_NUM_THREADS", "0", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  tzset();
  std::setlocale(LC_ALL, "C");

  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new tvtest::FreshState(made ? base : "/tmp"));
  const int rc = RUN_ALL_TESTS();

  if (made) {
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
  return rc;
}
