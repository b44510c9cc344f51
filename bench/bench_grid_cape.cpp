// Sounding physics speed: every index of one sounding, and grid CAPE over
// model grids of 26 pressure levels (144 x 73 and 1440 x 721 columns),
// reported as columns per second: the grid function in wall time and in the
// CPU time of all its threads, the column search on one core, and the
// column CAPE of the sounding indices on a sample of the same columns (the
// answer the grid function keeps). No peer: each is the median of the same
// number of runs, run in turn round by round.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "analysis/grid_diag.h"
#include "analysis/thermo_func.h"
#include "analysis/tlogp_index.h"
#include "analysis/tlogp_physics.h"
#include "bench/side_by_side.h"

namespace {

const std::vector<double> levels = {1000, 975, 950, 925, 900, 850, 800, 750, 700, 650, 600, 550, 500,
                                    450,  400, 350, 300, 250, 200, 150, 100, 70,  50,  30,  20,  10};

// Weisman & Klemp (1982) temperature and dew point at pressure p for a
// boundary-layer mixing ratio qv0, by hydrostatic integration in 100 m steps.
void weisman_klemp(double qv0, std::vector<double>& t, std::vector<double>& td) {
  t.assign(levels.size(), 0);
  td.assign(levels.size(), 0);
  const double g = 9.81, cp = 1004.842, Rd = 287.05;
  double p = 1000, z = 0;
  size_t k = 0;
  while (k < levels.size()) {
    double th =
        z <= 12000 ? 300 + 43 * std::pow(z / 12000, 1.25) : 343 * std::exp(g * (z - 12000) / (cp * 213));
    double rh = z <= 12000 ? 1 - 0.75 * std::pow(z / 12000, 1.25) : 0.25;
    double T = th * std::pow(p / 1000, 0.286);
    while (k < levels.size() && p <= levels[k]) {
      double tc = T - 273.15;
      double e = rh * E(tc);
      double w = std::min(0.622 * e / (p - e), qv0);
      t[k] = tc;
      td[k] = std::min(tc, t_iso_humidity(p, w / (1 + w)));
      ++k;
    }
    p *= std::exp(-g * 100 / (Rd * T));
    z += 100;
  }
}

// A model grid of columns between a stable, dry column and moist unstable ones.
struct Model {
  int nx, ny;
  std::vector<std::vector<double>> t, td;
  std::vector<const double*> tp, tdp;
  // The layers of column x, one per level.
  void column(size_t x, std::vector<tag_physics_layer>& pr) const {
    for (size_t k = 0; k < levels.size(); ++k) {
      init_physics_layer(pr[k]);
      pr[k].p = levels[k];
      pr[k].T = t[k][x];
      pr[k].Td = td[k][x];
      pr[k].valid = true;
    }
  }
  Model(int nx_, int ny_) : nx(nx_), ny(ny_), t(levels.size()), td(levels.size()) {
    const double qs[] = {0.004, 0.008, 0.011, 0.014, 0.016};
    std::vector<std::vector<double>> bt(5), btd(5);
    for (int m = 0; m < 5; ++m) weisman_klemp(qs[m], bt[m], btd[m]);
    size_t n = static_cast<size_t>(nx) * ny;
    for (auto& v : t) v.resize(n);
    for (auto& v : td) v.resize(n);
    for (int i = 0; i < ny; ++i)
      for (int j = 0; j < nx; ++j) {
        double s = 0.5 + 0.5 * std::sin(j * 6.283 / nx * 3) * std::cos(i * 3.1416 / ny * 2);
        int m = std::min(3, static_cast<int>(s * 4));
        double w = s * 4 - m;
        double warm = 4 * std::cos(i * 3.1416 / ny) - 2;
        for (size_t k = 0; k < levels.size(); ++k) {
          double bl = levels[k] > 800 ? (levels[k] - 800) / 200 : 0;
          double tt = bt[m][k] + w * (bt[m + 1][k] - bt[m][k]) + warm * bl;
          double dd = btd[m][k] + w * (btd[m + 1][k] - btd[m][k]);
          t[k][i * nx + j] = tt;
          td[k][i * nx + j] = std::min(tt, dd);
        }
      }
    for (size_t k = 0; k < levels.size(); ++k) {
      tp.push_back(t[k].data());
      tdp.push_back(td[k].data());
    }
  }
};

void BM_sounding_all_indices(benchmark::State& state) {
  std::vector<double> t, td;
  weisman_klemp(0.014, t, td);
  std::vector<int> obs;
  for (size_t k = 0; k < levels.size(); ++k) {
    int row[6] = {int(levels[k]),          int(100 + 60 * k), int(std::lround(t[k])),
                  int(std::lround(td[k])), int(200 + 3 * k),  int(5 + k)};
    obs.insert(obs.end(), row, row + 6);
  }
  for (auto _ : state) {
    tag_physics_station st;
    init_physics_station(st);
    compute_tlogp_physics_levels(reinterpret_cast<const int(*)[6]>(obs.data()),
                                 static_cast<int>(levels.size()), 1, st);
    benchmark::DoNotOptimize(st.indices.value[PI_CAPE]);
    free_physics_station(st);
  }
}
BENCHMARK(BM_sounding_all_indices)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

// CPU time of the whole process (all its threads) so far, in seconds.
double process_cpu_s() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_grid_cape(benchmark::State& state) {
  Model m(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<double> out(static_cast<size_t>(m.nx) * m.ny);
  const double cpu0 = process_cpu_s();
  for (auto _ : state) {
    double lo, hi;
    compute_field_cape(out.data(), &lo, &hi, m.tp.data(), m.tdp.data(), levels.data(),
                       static_cast<int>(levels.size()), m.nx, m.ny);
    benchmark::DoNotOptimize(hi);
  }
  state.counters["columns_per_second"] =
      benchmark::Counter(static_cast<double>(m.nx) * m.ny, benchmark::Counter::kIsIterationInvariantRate);
  // Columns per second of CPU time in all threads: what one thread does
  // when it runs, however loaded the machine.
  const double cpu = process_cpu_s() - cpu0;
  state.counters["columns_per_cpu_second"] =
      cpu > 0 ? static_cast<double>(m.nx) * m.ny * static_cast<double>(state.iterations()) / cpu : 0;
}
// Wall time: large grids are shared out to worker threads.
BENCHMARK(BM_grid_cape)->Args({144, 73})->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_grid_cape)->Args({1440, 721})->Unit(benchmark::kSecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b, true);
});

// One core: the column search alone over the 144 x 73 columns.
void BM_column_cape_one_core(benchmark::State& state) {
  Model m(144, 73);
  std::vector<tag_physics_layer> pr(levels.size());
  size_t n = static_cast<size_t>(m.nx) * m.ny;
  for (auto _ : state) {
    for (size_t x = 0; x < n; ++x) {
      m.column(x, pr);
      benchmark::DoNotOptimize(column_cape_fast(pr.data(), static_cast<int>(pr.size())));
    }
  }
  state.counters["columns_per_second"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_column_cape_one_core)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

// The column CAPE of the sounding indices on every 97th column of the 144 x 73 grid.
void BM_column_cape_reference(benchmark::State& state) {
  Model m(144, 73);
  std::vector<tag_physics_layer> pr(levels.size());
  size_t n = static_cast<size_t>(m.nx) * m.ny, done = 0;
  for (auto _ : state) {
    for (size_t x = 0; x < n; x += 97) {
      m.column(x, pr);
      benchmark::DoNotOptimize(CAPE(pr.data(), static_cast<int>(pr.size())));
      ++done;
    }
  }
  state.counters["columns_per_second"] =
      benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_column_cape_reference)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

}  // namespace

int main(int argc, char** argv) {
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter r;
  const int status = tvbench::run_rounds(r);
  // The threads compute_field_cape shares a large grid out to.
  const unsigned threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  if (const tvbench::tagSpread* s = r.find("BM_grid_cape/1440/721")) {
    const double columns = 1440.0 * 721.0;
    const auto cpu = s->counters.find("columns_per_cpu_second");
    std::printf("\ngrid CAPE of 1440 x 721 x 26, median of %d runs (smallest .. largest): %.2f s (%.2f .. %.2f)\n",
                s->runs, s->median, s->min, s->max);
    std::printf("columns per second per thread (goal: at least 40000): %.0f of wall time over %u threads (%.0f .. "
                "%.0f); %.0f per second of CPU time in all threads (the median run)\n",
                columns / s->median / threads, threads, columns / s->max / threads, columns / s->min / threads,
                cpu == s->counters.end() ? 0.0 : double(cpu->second.value));
  }
  if (const tvbench::tagSpread* s = r.find("BM_column_cape_one_core")) {
    const double columns = 144.0 * 73.0;
    std::printf("column search on one core, 144 x 73 columns: %.0f columns per second (%.0f .. %.0f)\n",
                columns / (s->median / 1e3), columns / (s->max / 1e3), columns / (s->min / 1e3));
  }
  benchmark::Shutdown();
  return status;
}
