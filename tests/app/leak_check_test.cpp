// The sanitizer build's leak check at the exit of a program that loaded a
// module with thread-local storage through dlopen (as every GL test and the
// program load the GL driver): it neither crashes nor calls what that
// storage holds lost.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace {

// Many threads take a block of the module's storage each (one of them
// likely 16 bytes past a page boundary, where the checker used to misread
// its bounds) and wait while the check runs at exit.
int threads_holding_dynamic_tls(const std::vector<std::string>&) {
  void* module = dlopen(TVUE_DYNAMIC_TLS_MODULE, RTLD_NOW);
  if (!module) return 2;
  static auto hold = reinterpret_cast<void (*)()>(dlsym(module, "dynamic_tls_hold"));
  if (!hold) return 3;
  constexpr int kThreads = 300;
  static pthread_barrier_t ready;
  pthread_barrier_init(&ready, nullptr, kThreads + 1);
  for (int i = 0; i < kThreads; ++i) {
    pthread_t t;
    const auto run = [](void*) -> void* {
      hold();
      pthread_barrier_wait(&ready);
      for (;;) pause();
    };
    if (pthread_create(&t, nullptr, run, nullptr) != 0) return 4;
  }
  pthread_barrier_wait(&ready);
  return 0;
}

const tvtest::ChildProgram holding("threads_holding_dynamic_tls", threads_holding_dynamic_tls);

TEST(LeakCheck, SurvivesTheDynamicThreadStorageOfALoadedModule) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "only the sanitizer build checks for leaks at exit";
#endif
  std::string err;
  EXPECT_EQ(tvtest::run_child_program(120, "threads_holding_dynamic_tls", {}, &err), 0) << err;
  EXPECT_EQ(err.find("Tracer caught"), std::string::npos) << err;
  EXPECT_EQ(err.find("detected memory leaks"), std::string::npos) << err;
}

}  // namespace
