#pragma once
// What the benchmarks share: a private directory for their files, the one
// statistic of every side-by-side comparison (the median of at least five
// runs, printed with the smallest and largest), and for those that time our
// readers side by side with a plain fscanf loop, a main that prints the
// ratio of the two times after the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace tvbench {

// A private directory for the test files, made on first use and removed
// when the benchmark ends, also when it aborts or is interrupted.
inline const std::string& scratch_dir() {
  static const std::string dir = tvtest::make_scratch_dir("tvue-bench-");
  return dir;
}

// Runs per side of a comparison: TVBENCH_RUNS, at least 5 (7 unless told).
inline int runs() {
  const char* v = std::getenv("TVBENCH_RUNS");
  const int n = v ? std::atoi(v) : 7;
  return std::max(n, 5);
}

// benchmark::Initialize with the repetitions of the two sides interleaved
// in random order, so that both sides meet the same load of the machine
// (unless the command line says otherwise); false on an unknown argument.
inline bool initialize(int* argc, char** argv) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static std::vector<char*> args;
  args.assign(argv, argv + *argc);
  bool given = false;
  for (char* a : args) given |= std::string(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
  if (!given) args.insert(args.begin() + 1, interleave);
  args.push_back(nullptr);
  int n = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&n, args.data());
  return !benchmark::ReportUnrecognizedArguments(n, args.data());
}

// One side of a comparison: `runs()` repetitions (each the mean time of
// its iterations, or one call with `single`), reported as their median,
// smallest and largest, in wall time.
inline benchmark::internal::Benchmark* side(benchmark::internal::Benchmark* b, bool single = false) {
  if (single) b->Iterations(1);
  return b->Repetitions(runs())
      ->ReportAggregatesOnly(true)
      ->UseRealTime()
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

struct tagSpread {
  double median = 0, min = 0, max = 0;  // in the benchmark's time unit
  benchmark::UserCounters counters;     // of the median
};

// A benchmark's name with its arguments, without the run options.
inline std::string short_name(const benchmark::BenchmarkReporter::Run& r) {
  return r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
}

// Keeps the time of each benchmark to print the ratio after the table: the
// mean of a single run, or the median of repetitions (with their spread).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  std::map<std::string, double> times;
  std::map<std::string, tagSpread> spreads;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) times[r.benchmark_name()] = r.GetAdjustedRealTime();
      if (r.run_type != Run::RT_Aggregate) continue;
      const std::string name = short_name(r);
      tagSpread& s = spreads[name];
      if (r.aggregate_name == "median") {
        s.median = times[name] = r.GetAdjustedRealTime();
        s.counters = r.counters;
      }
      if (r.aggregate_name == "min") s.min = r.GetAdjustedRealTime();
      if (r.aggregate_name == "max") s.max = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // "median (min .. max)" of a side, or null when it did not run.
  const tagSpread* find(const std::string& name) const {
    const auto it = spreads.find(name);
    return it == spreads.end() ? nullptr : &it->second;
  }
};

// Prints one line of a comparison: "<what>: ours M ms (min .. max), <peer
// label> M ms (min .. max), ratio R (ours / peer)"; nothing when a side
// did not run.
inline void print_ratio(const RatioReporter& r, const std::string& ours, const std::string& peer, const char* what,
                        const char* peer_label, const char* unit = "ms") {
  const tagSpread* o = r.find(ours);
  const tagSpread* p = r.find(peer);
  if (!o || !p || p->median <= 0) return;
  std::printf("%s: %.3g %s (%.3g .. %.3g), %s %.3g %s (%.3g .. %.3g), ratio %.2f\n", what, o->median, unit, o->min,
              o->max, peer_label, p->median, unit, p->min, p->max, o->median / p->median);
}

// The benchmarks' main: runs those asked for and, when both `ours` and `peer`
// ran, prints "<what> is N.NNx as fast as the fscanf loop<note>".
inline int run_side_by_side(int argc, char** argv, const char* ours, const char* peer, const char* what,
                            const char* note = "") {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto o = reporter.times.find(ours);
  const auto p = reporter.times.find(peer);
  if (o != reporter.times.end() && p != reporter.times.end() && o->second > 0)
    std::printf("%s is %.2fx as fast as the fscanf loop%s\n", what, p->second / o->second, note);
  benchmark::Shutdown();
  return 0;
}

}  // namespace tvbench
