// Reading satellite products: read_hdf5 on a full-disk product (five
// 2288 x 2288 images, gzip-compressed) side by side with the bare H5Dread of
// the same five images, and read_gpf on a four-channel 2288 x 2288 file side
// by side with a bare fread of its bytes. The bare reads are the floor: what
// the readers add is the calibration and the checks.
#include <benchmark/benchmark.h>

#include <hdf5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "data/gpf_reader.h"
#include "data/hdf5_reader.h"

namespace {

// Sizes the GPF file and the H5Dread buffer alike. H5S_ALL reads a dataset whole, so no fixture
// image may hold more than 2288 x 2288 pixels.
constexpr int kSide = 2288;

void side(benchmark::internal::Benchmark* b) {
  tvbench::side(b);
}

std::string hdf5_file() {
  // Two parent_path calls strip the file name and then bench, leaving the source root. If the
  // compiler was given a relative path, the result depends on the working directory.
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/fixtures/hdf5/full_disk.h5")
      .string();
}

// A GPF file of four 16-bit channels, made once in the scratch directory.
const std::string& gpf_file() {
  // The lambda runs on the first call only. Both GPF benchmarks call this before their loops, so
  // writing the file is never timed.
  static const std::string path = [] {
    const std::string file = tvbench::scratch_dir() + "/four.gpf";
    // 2048 header bytes, 32768 table bytes and 4 x 2288 x 2288 two-byte counts make 41,914,368
    // bytes. What is not set below stays zero.
    std::vector<unsigned char> bytes(2048 + 32768 + size_t(4) * kSide * kSide * 2);
    // Stores the low byte first: 1099 (0x044B) becomes 4B 04.
    auto put16 = [&](size_t at, int v) {
      bytes[at] = static_cast<unsigned char>(v & 0xff);
      bytes[at + 1] = static_cast<unsigned char>((v >> 8) & 0xff);
    };
    put16(16, 4);
    put16(20, kSide);
    put16(22, kSide);
    for (int i = 0; i < 4; ++i) bytes[104 + i] = static_cast<unsigned char>(i + 1);
    // 8 x 1024 four-byte entries fill the 32768 table bytes exactly, as eight equal ramps from 0
    // to 1023 x 250 = 255750.
    for (size_t k = 0; k < 8 * 1024; ++k) {
      const uint32_t v = uint32_t(k % 1024) * 250;
      std::memcpy(&bytes[2048 + 4 * k], &v, 4);  // little-endian host
    }
    // Counts cycle through 0 to 1099, so some run past 1023, the last index of a ramp.
    for (size_t k = 0; k < size_t(4) * kSide * kSide; ++k) put16(2048 + 32768 + 2 * k, int(k % 1100));
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    return file;
  }();
  return path;
}

void BM_read_hdf5(benchmark::State& state) {
  const std::string path = hdf5_file();
  for (auto _ : state) {
    // Declared inside the loop, so every iteration starts from a fresh object and its construction
    // and destruction are timed too.
    HDF5_DATA data;
    if (read_hdf5(path.c_str(), data) != 0) state.SkipWithError("read_hdf5 failed");
    benchmark::DoNotOptimize(data.get_channel_data(4));
  }
}
BENCHMARK(BM_read_hdf5)->Unit(benchmark::kMillisecond)->Apply(side);

void BM_h5dread_images(benchmark::State& state) {
  const std::string path = hdf5_file();
  // Allocated once outside the loop, which keeps allocation out of the floor.
  std::vector<unsigned short> counts(size_t(kSide) * kSide);
  static const char* const names[5] = {"NOMChannelIR1", "NOMChannelIR2", "NOMChannelIR3", "NOMChannelIR4",
                                       "NOMChannelVIS"};
  for (auto _ : state) {
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    for (int k = 0; k < 5; ++k) {
      const hid_t ds = H5Dopen2(file, names[k], H5P_DEFAULT);
      // The fifth image is read as single bytes and fills only half of the buffer.
      H5Dread(ds, k < 4 ? H5T_NATIVE_USHORT : H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, counts.data());
      H5Dclose(ds);
    }
    H5Fclose(file);
    benchmark::DoNotOptimize(counts.data());
  }
}
BENCHMARK(BM_h5dread_images)->Unit(benchmark::kMillisecond)->Apply(side);

void BM_read_gpf(benchmark::State& state) {
  const std::string& path = gpf_file();
  for (auto _ : state) {
    GPF_DATA gpf;
    if (read_gpf(path.c_str(), gpf) != 0) state.SkipWithError("read_gpf failed");
    benchmark::DoNotOptimize(gpf.get_channel_data(3));
  }
}
BENCHMARK(BM_read_gpf)->Unit(benchmark::kMillisecond)->Apply(side);

void BM_fread_gpf(benchmark::State& state) {
  const std::string& path = gpf_file();
  // Sized to the whole file, so one fread takes it all.
  std::vector<unsigned char> bytes(std::filesystem::file_size(path));
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_fread_gpf)->Unit(benchmark::kMillisecond)->Apply(side);

}  // namespace

int main(int argc, char** argv) {
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter r;
  const int status = tvbench::run_rounds(r);
  // Must follow run_rounds, which gathers the times in r; the first two strings must match the
  // registered benchmark names.
  tvbench::print_floor(r, "BM_read_hdf5", "BM_h5dread_images", "read_hdf5 of the full-disk product",
                       "H5Dread of its five images");
  tvbench::print_floor(r, "BM_read_gpf", "BM_fread_gpf", "read_gpf of four 2288 x 2288 channels (goal: at most 2x)",
                       "fread of the file");
  benchmark::Shutdown();
  return status;
}
