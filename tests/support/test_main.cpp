// Every test binary runs in a controlled environment: a private HOME,
// the "C" locale and UTC, whatever the machine or the caller has set.
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  std::string home = "/tmp/tvue-home-XXXXXX";
  const bool made = mkdtemp(home.data()) != nullptr;
  if (made) setenv("HOME", home.c_str(), 1);
  // The program's caches (base-map tessellation) go under the private home
  // too, never into the caller's.
  unsetenv("XDG_CACHE_HOME");
  setenv("LC_ALL", "C", 1);
  setenv("TZ", "UTC", 1);
  // Software GL renders in the calling thread and keeps no shader cache:
  // worker threads still running at exit crash LeakSanitizer's tracer now
  // and then, and a cache would carry state from one test to the next.
  setenv("LP_NUM_THREADS", "0", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  tzset();
  std::setlocale(LC_ALL, "C");

  testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();

  if (made) {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  return rc;
}
