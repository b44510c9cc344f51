// Station and chart text files: reading a type-1 file of 20000 surface
// stations beside a floor, a plain fscanf loop that reads the same lines
// into records with no checks, and reading and saving a type-14 chart of
// 2000 isolines of 200 points (no peer: their own times).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/side_by_side.h"
#include "data/diamond_chart.h"
#include "data/diamond_station.h"

namespace {

// This count goes both into the file's header and into the loop that writes the lines, so the
// fscanf side, which trusts the header, finds exactly that many records.
constexpr int kStations = 20000;
constexpr int kLines = 2000, kPoints = 200;

// The file is written once, on the first call, and later calls return the same path. Both type-1
// benchmarks call this before their timing loops, so writing it is never timed.
const std::string& station_file() {
  static const std::string path = [] {
    const std::string file = tvbench::scratch_dir() + "/surface.txt";
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) std::abort();
    std::fprintf(f, "diamond 1 SURFACE\n2024 3 15 8 %d\n", kStations);
    // Stations fill rows of 700 in 0.1 degree steps: k = 701 gives longitude 70.1 and latitude
    // 15.1. Each third station carries flags 1 and 2 and two extra values at the end of its line.
    for (int k = 0; k < kStations; ++k)
      std::fprintf(f,
                   "%d %.2f %.2f %.1f 1 8 270 4 %d -1.2 6 2 0.5 35 4 3 -5.2 10 61 %.1f 24 12 %d %d%s\n",
                   50000 + k, 70 + (k % 700) * 0.1, 15 + (k / 700) * 0.1, 31.3 + k % 50, 100 + k % 300,
                   -20 + (k % 400) * 0.1, k % 3 == 0 ? 1 : 0, k % 3 == 0 ? 2 : 0, k % 3 == 0 ? " 3.5 -7.25" : "");
    std::fclose(f);
    return file;
  }();
  return path;
}

void BM_read_datatype1(benchmark::State& state) {
  const std::string& path = station_file();
  for (auto _ : state) {
    // A new record for each pass keeps stations from piling up; its allocation and release are
    // therefore part of the time.
    tavrix_data1 d;
    if (read_datatype1(path.c_str(), d) != 0) state.SkipWithError("read_datatype1 failed");
    benchmark::DoNotOptimize(d.stations.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

// The plain way: the same lines through fscanf.
void BM_fscanf_type1(benchmark::State& state) {
  const std::string& path = station_file();
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "r");
    char word[64], desc[128];
    int type, year, month, day, hour, count;
    // All eight header items must convert. %127s stops at a space, so the description in the
    // generated file has to stay a single word.
    if (!f || std::fscanf(f, "%63s %d %127s %d %d %d %d %d", word, &type, desc, &year, &month, &day, &hour,
                          &count) != 8) {
      state.SkipWithError("fscanf header failed");
      if (f) std::fclose(f);
      break;
    }
    tavrix_data1 d;
    for (int k = 0; k < count; ++k) {
      tavrixData1Record r;
      // Read as a double and rounded to the nearest integer below, so 12 becomes int(12.5) = 12.
      double high = 0;
      // The two extra values are read only when the flags are 1 and 2. Left unread, the 3.5 would
      // be taken as the start of the next station, giving it id 3.
      if (std::fscanf(f, "%d %lf %lf %lf %d %d %lf %lf %lf %lf %d %d %lf %d %d %d %lf %lf %d %lf %d %lf %d %d",
                      &r.id, &r.lon, &r.lat, &r.elevation, &r.code, &r.cloudAmount, &r.windDirection,
                      &r.windSpeed, &r.pressure, &r.pressureChange, &r.pastWeather1, &r.pastWeather2,
                      &r.precipitation, &r.lowCloudForm, &r.lowCloudAmount, &r.lowCloudHeight, &r.dewPoint,
                      &r.visibility, &r.presentWeather, &r.temperature, &r.middleCloudForm, &high, &r.flag1,
                      &r.flag2) != 24 ||
          (r.flag1 == 1 && r.flag2 == 2 && std::fscanf(f, "%lf %lf", &r.extra1, &r.extra2) != 2)) {
        state.SkipWithError("fscanf line failed");
        // Leaves only the station loop, so the file is still closed below.
        break;
      }
      r.highCloudForm = int(high + 0.5);
      d.stations.push_back(r);
    }
    benchmark::DoNotOptimize(d.stations.data());
    std::fclose(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

// Built on the first call and then shared by both chart benchmarks.
const tavrix_data14& chart() {
  static const tavrix_data14 c = [] {
    tavrix_data14 c;
    for (int l = 0; l < kLines; ++l) {
      tag_isolinex line;
      for (int k = 0; k < kPoints; ++k)
        line.points.push_back({70 + k * 0.3, 10 + l * 0.02 + 2 * std::sin(k * 0.1), k == 0 || k == kPoints - 1});
      tag_isoline_label label;
      // Point 50 lies at x = 70 + 50 * 0.3 = 85, so the label sits on its own line.
      label.x = line.points[50].x, label.y = line.points[50].y;
      std::snprintf(label.text, sizeof label.text, "%d", 1000 + l % 40);
      line.labels = {label, label};
      c.lines.push_back(line);
    }
    c.nlines = kLines;
    return c;
  }();
  return c;
}

void BM_write_datatype14(benchmark::State& state) {
  // A separate name from the read benchmark's chart.txt, so neither overwrites the other's file.
  const std::string path = tvbench::scratch_dir() + "/chart_w.txt";
  for (auto _ : state)
    if (write_datatype14(path.c_str(), chart()) != 0) state.SkipWithError("write_datatype14 failed");
  // The size can be asked only after the loop, once a pass has written the file.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

void BM_read_datatype14(benchmark::State& state) {
  const std::string path = tvbench::scratch_dir() + "/chart.txt";
  if (write_datatype14(path.c_str(), chart()) != 0) std::abort();
  for (auto _ : state) {
    tavrix_data14 c;
    // Comparing the line count also catches a read that reports success but returns too few or too
    // many isolines.
    if (read_datatype14(path.c_str(), c) != 0 || c.nlines != kLines) state.SkipWithError("read_datatype14 failed");
    benchmark::DoNotOptimize(c.lines.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

void side(benchmark::internal::Benchmark* b) {
  tvbench::side(b->Unit(benchmark::kMillisecond));
}
BENCHMARK(BM_read_datatype1)->Apply(side);
BENCHMARK(BM_fscanf_type1)->Apply(side);
BENCHMARK(BM_read_datatype14)->Apply(side);
BENCHMARK(BM_write_datatype14)->Apply(side);

}  // namespace

int main(int argc, char** argv) {
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter r;
  const int status = tvbench::run_rounds(r);
  // The results are looked up by name, so these strings must match the registered functions.
  tvbench::print_floor(r, "BM_read_datatype1", "BM_fscanf_type1", "read_datatype1 of 20000 stations",
                       "fscanf of the same lines into records");
  benchmark::Shutdown();
  return status;
}
