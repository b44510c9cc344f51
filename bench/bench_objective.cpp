// Objective analysis of 3000 stations onto a 0.25 degree grid over 70-140E,
// 10-60N with each scheme, and streamlines of a 1440 x 721 global wind field.
// objective_peer.py runs the Cressman case next to the GrADS oacres function
// on the same stations and grid (see --dump below) and prints both sides;
// alone, each case is the median of the same number of runs, in turn round
// by round.
//
// bench_objective --dump-stations=FILE writes the stations as "lon lat value"
// lines and exits; --dump-cressman=FILE writes the Cressman grid (281 x 201
// doubles, rows from the south) and exits.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/da_cressman.h"
#include "analysis/da_surface_fit.h"
#include "analysis/objective_analysis.h"
#include "analysis/streamline.h"
#include "bench/side_by_side.h"

namespace {

constexpr int kStations = 3000;
constexpr double kLon0 = 70, kLon1 = 140, kLat0 = 10, kLat1 = 60, kStep = 0.25;
constexpr int kNx = 281, kNy = 201;

// A pressure-like field: a wave train and a meridional gradient (hPa).
double field(double lon, double lat) {
  return 1010 + 8 * std::sin(lon * M_PI / 12) * std::cos(lat * M_PI / 18) - 0.3 * (lat - 35) +
         2 * std::sin(lon * M_PI / 5 + lat * M_PI / 7);
}

struct Stations {
  std::vector<double> matrix;  // id, lon, lat, value column after column
  Stations() {
    matrix.resize(4 * kStations);
    uint32_t state = 20240601u;
    auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) / 16777216.0;
    };
    for (int k = 0; k < kStations; ++k) {
      const double lon = kLon0 + (kLon1 - kLon0) * next(), lat = kLat0 + (kLat1 - kLat0) * next();
      matrix[k] = 50000 + k;
      matrix[kStations + k] = lon;
      matrix[2 * kStations + k] = lat;
      matrix[3 * kStations + k] = field(lon, lat);
    }
  }
};

// Scheme messages (rejected stations, lone stations) go to /dev/null while
// it lives, so that they do not mix with the benchmark's report.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, 1);
      close(saved_);
    }
  }

 private:
  int saved_ = -1;
};

double* analyse(daBase& scheme, std::vector<double>& matrix, int element) {
  const int kinds[6] = {1, 2, 3, 4, 0, 0}, grid_kinds[2] = {11, 0};
  tagDAPARAM param{element, 2000, false};
  return scheme.assimilate(kNx, kNy, kLon0, kLon1, kLat0, kLat1, kStations, 9999.0, kinds, matrix.data(),
                           grid_kinds, nullptr, &param);
}

void BM_Scheme(benchmark::State& state) {
  const Stations stations;
  const int algorithm = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<double> matrix = stations.matrix;  // the customised scheme may change values
    std::unique_ptr<daBase> scheme = make_da_scheme(algorithm);
    double* grid;
    {
      QuietStdout quiet;
      grid = analyse(*scheme, matrix, 3);
    }
    if (!grid) state.SkipWithError("analysis failed");
    benchmark::DoNotOptimize(grid);
    std::free(grid);
  }
}
void side(benchmark::internal::Benchmark* b) {
  tvbench::side(b->Unit(benchmark::kMillisecond));
}
BENCHMARK(BM_Scheme)->Name("Cressman")->Arg(1)->Apply(side);
BENCHMARK(BM_Scheme)->Name("CressmanQC")->Arg(0)->Apply(side);
BENCHMARK(BM_Scheme)->Name("Barnes")->Arg(2)->Apply(side);
BENCHMARK(BM_Scheme)->Name("SurfaceFit")->Arg(5)->Iterations(1)->Apply(side);

// Global 0.25 degree winds: a westerly jet, waves and a calm patch.
void BM_Streamlines(benchmark::State& state) {
  const int nx = 1440, ny = 721;
  std::vector<double> u(static_cast<size_t>(nx) * ny), v(u.size());
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double lon = i * 0.25 * M_PI / 180, lat = (-90 + j * 0.25) * M_PI / 180;
      u[static_cast<size_t>(j) * nx + i] =
          25 * std::cos(lat) * std::cos(lat) * std::cos(2 * lat) + 6 * std::sin(4 * lon) * std::sin(3 * lat);
      v[static_cast<size_t>(j) * nx + i] = 8 * std::cos(5 * lon) * std::cos(lat);
    }
  size_t lines = 0;
  for (auto _ : state) {
    tagSTREAMLINE_LAYER layer;
    strmStreamlineBuilder builder(&layer);
    streamline_analysis_gx tracer(&builder);
    tracer.create_streamline(u.data(), v.data(), nx, ny, 0, -90, 0.25, 0.25, 9999,
                             static_cast<int>(state.range(0)));
    lines = layer.lines.size();
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Streamlines)->Name("Streamlines")->Arg(1)->Arg(4)->Apply(side);

bool dump(int argc, char** argv) {
  for (int a = 1; a < argc; ++a) {
    if (std::strncmp(argv[a], "--dump-stations=", 16) == 0) {
      const Stations s;
      std::FILE* f = std::fopen(argv[a] + 16, "w");
      if (!f) return std::perror(argv[a] + 16), true;
      for (int k = 0; k < kStations; ++k)
        std::fprintf(f, "%.6f %.6f %.6f\n", s.matrix[kStations + k], s.matrix[2 * kStations + k],
                     s.matrix[3 * kStations + k]);
      std::fclose(f);
      return true;
    }
    if (std::strncmp(argv[a], "--dump-cressman=", 16) == 0) {
      Stations s;
      daCressman c;
      c.init();
      double* g;
      {
        QuietStdout quiet;
        g = analyse(c, s.matrix, 3);
      }
      std::FILE* f = std::fopen(argv[a] + 16, "wb");
      if (!f || !g) return std::perror(argv[a] + 16), std::free(g), true;
      std::fwrite(g, sizeof(double), static_cast<size_t>(kNx) * kNy, f);
      std::fclose(f);
      std::free(g);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (dump(argc, argv)) return 0;
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter r;
  const int status = tvbench::run_rounds(r);
  benchmark::Shutdown();
  return status;
}
