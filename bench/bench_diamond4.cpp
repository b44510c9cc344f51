// Reading a global 0.25-degree type-4 grid (1440 x 721 values, about 9 MB):
// read_datatype4 beside a floor, a plain fscanf loop that reads the same
// header and numbers into floats with no checks and no record. The run ends
// with the ratio of the two.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/side_by_side.h"
#include "data/diamond_grid.h"

namespace {

// Both readers are timed on the same generated grid file, and main compares their median times.
// Each benchmark gets the path from grid_file() before its timed loop, so making the file is never
// part of a measurement. main initializes the harness, runs the rounds, then finds the two results
// by benchmark name, so those names must match the registered functions.
constexpr int kNx = 1440;
constexpr int kNy = 721;

// The test file, made once in the private directory.
const std::string& grid_file() {
  static const std::string path = [] {
    tavrix_data4 g;
    std::strcpy(g.desc, "500hPa_height");
    g.year = 2024;
    g.month = 1;
    g.day = 15;
    g.hour = 8;
    g.level = 500;
    g.dlon = 0.25;
    // Negative because the rows run from north to south: 90 - 720 * 0.25 = -90, which matches lat2
    // with 721 rows.
    g.dlat = -0.25;
    g.lon1 = 0;
    g.lon2 = 359.75;
    g.lat1 = 90;
    g.lat2 = -90;
    g.nx = kNx;
    g.ny = kNy;
    g.interval = 4;
    g.start = 480;
    g.end = 600;
    auto* v = static_cast<double*>(std::malloc(sizeof(double) * kNx * kNy));
    // The first term falls from 5800 in the first row to 5200 in the last; the second adds four
    // waves of up to 40 along each row, as 1440 columns at one degree of phase each make four
    // turns.
    for (int j = 0; j < kNy; ++j)
      for (int i = 0; i < kNx; ++i)
        v[j * kNx + i] = 5500 + 300 * std::cos(j * M_PI / (kNy - 1)) + 40 * std::sin(i * M_PI / 180);
    g.set_gridPtr(v);
    const std::string file = tvbench::scratch_dir() + "/grid.txt";
    if (write_datatype4(file.c_str(), g) != 0) std::abort();
    return file;
  }();
  return path;
}

void BM_read_datatype4(benchmark::State& state) {
  const std::string& path = grid_file();
  for (auto _ : state) {
    // Declared inside the loop, so building and destroying the record count towards the time of
    // each read.
    tavrix_data4 g;
    if (read_datatype4(path.c_str(), g) != 0) state.SkipWithError("read_datatype4 failed");
    benchmark::DoNotOptimize(g.grid->array);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

// The plain way: the same header and values through fscanf into floats.
void BM_fscanf_loop(benchmark::State& state) {
  const std::string& path = grid_file();
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "r");
    char word[64], desc[128];
    int type, year, month, day, hour, aging, level, nx, ny, smooth;
    float dlon, dlat, lon1, lon2, lat1, lat2, interval, start, end, bold;
    // A failed open stops the chain before fscanf touches the null stream. The widths 63 and 127
    // leave room for the terminating zero.
    if (!f || std::fscanf(f, "%63s %d %127s", word, &type, desc) != 3 ||
        std::fscanf(f, "%d %d %d %d %d %d %f %f %f %f %f %f %d %d %f %f %f %d %f", &year, &month, &day, &hour,
                    &aging, &level, &dlon, &dlat, &lon1, &lon2, &lat1, &lat2, &nx, &ny, &interval, &start,
                    &end, &smooth, &bold) != 19) {
      state.SkipWithError("fscanf header failed");
      if (f) std::fclose(f);
      break;
    }
    auto* values = static_cast<float*>(std::malloc(sizeof(float) * size_t(nx) * ny));
    for (long k = 0; k < long(nx) * ny; ++k)
      if (std::fscanf(f, "%f", &values[k]) != 1) {
        // The break leaves only the value loop, so the buffer is still freed and the file closed
        // below.
        state.SkipWithError("fscanf value failed");
        break;
      }
    benchmark::DoNotOptimize(values);
    std::free(values);
    std::fclose(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

BENCHMARK(BM_read_datatype4)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_fscanf_loop)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

}  // namespace

int main(int argc, char** argv) {
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter r;
  const int status = tvbench::run_rounds(r);
  const tvbench::tagSpread* o = r.find("BM_read_datatype4");
  const tvbench::tagSpread* p = r.find("BM_fscanf_loop");
  // The median is the divisor: a floor of 30 ms against 10 ms prints 3.00x.
  if (o && p && o->median > 0)
    std::printf("read_datatype4: %.3g ms (%.3g .. %.3g); floor (fscanf of the same numbers into floats) %.3g ms "
                "(%.3g .. %.3g): read_datatype4 is %.2fx as fast as the floor (goal: 2x)\n",
                o->median, o->min, o->max, p->median, p->min, p->max, p->median / o->median);
  benchmark::Shutdown();
  // The exit status comes from the rounds alone; a ratio below the goal does not change it.
  return status;
}
