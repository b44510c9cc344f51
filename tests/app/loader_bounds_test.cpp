// Every input costs bounded time and memory: a file far larger than its
// header allows, or one that is no data file at all, is refused from its
// first bytes. Each row opens a sparse file of 16 GB (a header, or nothing,
// then zeros; no disk space is used) as File > Open does, in a child process
// whose address space is capped, and the child must give up within a
// deadline, with the reader's own reason.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "app/file_kind.h"
#include "app/loaders.h"
#include "data/data_file.h"
#include "tests/app/loader_fixture.h"
#include "tests/support/test_env.h"

namespace {

// The sanitizers reserve terabytes of address space: there the cap is on
// the pages the child touched instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCap = false;
#else
constexpr bool kAddressSpaceCap = true;
#endif

constexpr off_t kFileBytes = off_t{16} << 30;
// Memory a refusal may use beyond what the test program already holds: a
// few blocks of the file, never a share of its 16 GB.
constexpr long kMemoryBytes = 256L << 20;
// Only against a hang: the readers stop within the first megabyte.
constexpr int kDeadlineSeconds = 60;

// A "Vm..." figure of this process, in bytes.
long vm_bytes(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string key;
  long kb = 0;
  while (in >> key)
    if (key == field && in >> kb) return kb * 1024;
  return 0;
}

struct Row {
  const char* name;
  const char* file;    // its name (the extension picks the loader)
  std::string head;    // the bytes before the zeros: a fixture or a header
  const char* reason;  // words of the reason the window shows
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.name;
}

std::string fixture_bytes(const char* relative) {
  return tvtest::read_file(tvtest::fixture(relative));
}

class LoaderBounds : public tvtest::LoaderTest, public ::testing::WithParamInterface<Row> {};

TEST_P(LoaderBounds, AHugeFileIsRefusedFromItsFirstBytes) {
  const Row& r = GetParam();
  tvtest::TempDir dir;
  const std::string path = dir.file(r.file);
  ASSERT_TRUE(tvtest::write_file(path, r.head));
  ASSERT_EQ(truncate(path.c_str(), kFileBytes), 0);

  std::string err;
  const auto start = std::chrono::steady_clock::now();
  std::fflush(nullptr);
  const long cap = vm_bytes("VmSize:") + kMemoryBytes;
  const long resident = vm_bytes("VmRSS:");
  char tmpl[] = "/tmp/tvue-bounds-XXXXXX";
  const int out = mkstemp(tmpl);
  ASSERT_GE(out, 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out, 2);
    if (kAddressSpaceCap) {
      const rlimit limit{static_cast<rlim_t>(cap), static_cast<rlim_t>(cap)};
      setrlimit(RLIMIT_AS, &limit);
    }
    alarm(kDeadlineSeconds);
    tagReadStatus status;
    const bool made = process_tavrix_file(path.c_str(), true, &status);
    std::fprintf(stderr, "\nreason: %s\n", status.reason.c_str());
    std::fflush(nullptr);
    _exit(!made && status.reason.find(r.reason) != std::string::npos ? 0 : 1);
  }
  int exit_status = 0;
  rusage usage{};
  while (wait4(pid, &exit_status, 0, &usage) < 0) {
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(out);
  err = tvtest::read_file(tmpl);
  std::remove(tmpl);
  ASSERT_TRUE(WIFEXITED(exit_status)) << "killed (deadline or memory) after " << seconds << " s\n" << err;
  EXPECT_EQ(WEXITSTATUS(exit_status), 0) << "wanted \"" << r.reason << "\"\n" << err;
  if (!kAddressSpaceCap) {
    // The child's pages, those it shares with the test program included.
    EXPECT_LT(usage.ru_maxrss * 1024L, resident + kMemoryBytes) << err;
  }
}

const Row kRows[] = {
    // A valid 21 x 17 grid header: its first value is a run of zeros.
    {"grid_header", "zht-h500.zht",
     "diamond 4 test 10 1 1 0 0 500 2.5 2.5 70 120 10 50 21 17 4 500 600 0 0\n",
     "value 1 of 357: the word at byte 71 is longer than any this format holds"},
    // No header: no guess of the fallback chain recognises it.
    {"headerless", "nothing", "", "it is not a data file of a kind this version reads"},
    {"awx_zeros", "zeros.awx", "", "Invalid AWX file format"},
    {"awx_image", "image.awx", fixture_bytes("awx/image_le_raw.awx"), "far more than the"},
    {"hdf_zeros", "zeros.hdf", "", "it is neither an HDF5 nor an HDF4 file"},
    {"hdf4_swath", "swath.hdf", fixture_bytes("hdf4/swath.hdf"), "far more than the"},
    {"hdf5_image", "full.hdf", fixture_bytes("hdf5/full_disk.h5"), "far more than the"},
    {"gpf_zeros", "zeros.gpf", "", "far more than the"},
    {"gpf_channels", "three.gpf", fixture_bytes("gpf/three_channels.gpf"), "far more than the"},
    {"radar_mosaic", "mosaic.bin", fixture_bytes("radar/example.bin"), "far more than the"},
    {"grib2_zeros", "zeros.grib2", "", "it holds no GRIB message"},
    {"image_header", "image.dat", fixture_bytes("diamond13/kind1.dat"), "far more than the"},
    {"wind_profiler", "profile.txt", "WNDROBS 01.20\n", "is no text line of a wind profiler product"},
    {"grads_control", "zeros.ctl", "", "a line is longer than"},
};

INSTANTIATE_TEST_SUITE_P(Huge, LoaderBounds, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

}  // namespace
