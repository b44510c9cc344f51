#include "data/child_read.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "data/hdf4_reader.h"
#include "data/netcdf_reader.h"
#include "tests/support/test_env.h"

namespace {

// The first child of `pid`, or 0 when it has none.
pid_t first_child(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  return in >> child ? child : 0;
}

// Whether `pid` still runs (a zombie no one has reaped runs no more).
bool running(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return false;
  const size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

template <typename Pred>
bool within(std::chrono::milliseconds limit, Pred pred) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A program killed while a reading process works through a file on which
// the library loops for ever takes that process with it: none is left
// spinning with nobody to stop it.
TEST(ChildRead, AReadingProcessEndsWithTheProgramThatStartedIt) {
  const struct {
    const char* fixture;
    std::function<void(const char*)> read;
  } rows[] = {
      {"hdf4/library_faults/endless_loop.hdf",
       [](const char* path) {
         HDF4_DATA data;
         read_hdf4(path, data);
       }},
      {"netcdf/library_faults/endless_loop.nc",
       [](const char* path) {
         UniversalModel m;
         read_netcdf(path, m, true);
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.fixture);
    const std::string path = tvtest::fixture(r.fixture);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
      r.read(path.c_str());
      _exit(0);
    }
    pid_t reader = 0;
    const bool started =
        within(std::chrono::seconds(5), [&] { return (reader = first_child(program)) != 0; });
    kill(program, SIGKILL);
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(started) << "no reading process was started";
    EXPECT_TRUE(within(std::chrono::seconds(3), [&] { return !running(reader); }))
        << "the reading process runs on after the program was killed";
    kill(reader, SIGKILL);
  }
}

}  // namespace
