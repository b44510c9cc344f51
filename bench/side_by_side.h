#pragma once
// What the benchmarks share: a private directory for their files, and the
// one statistic of every side-by-side comparison: the median of at least
// five runs of each side, printed with the smallest and largest, the sides
// run in turn round by round (each round runs every benchmark once, in the
// order they are registered), so that both sides meet the same load of the
// machine.
//
// A benchmark registers each side through `side()` and runs them with
// `run_rounds()`. A peer script that runs its own rounds sets
// TVBENCH_ONE_ROUND=1 and gets one run of each, with the library's own
// reporters (--benchmark_format=json).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace tvbench {

// A private directory for the test files, made on first use and removed
// when the benchmark ends, also when it aborts, is interrupted or killed.
// At a normal end the benchmark removes it itself as well: the watcher is a
// process of its own, which may be gone by then.
inline const std::string& scratch_dir() {
  static const std::string dir = tvtest::make_scratch_dir("tvue-bench-");
  // Registered after `dir` is made, so run before it is destroyed.
  static const bool removed_at_exit = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_dir(), ignored);
  }) == 0;
  (void)removed_at_exit;
  return dir;
}

// Qt's runtime directory inside the private directory when the session
// names none: Qt would otherwise make one in the shared temporary directory
// and leave it there. Called before the application object is made.
inline void private_runtime_dir() {
  const char* v = std::getenv("XDG_RUNTIME_DIR");
  if (v && *v) return;
  const std::string dir = scratch_dir() + "/runtime";
  if (mkdir(dir.c_str(), 0700) == 0) setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

// True when a peer script runs the rounds and wants one run of each side.
inline bool one_round() {
  const char* v = std::getenv("TVBENCH_ONE_ROUND");
  return v && std::atoi(v) == 1;
}

// Rounds: TVBENCH_RUNS, at least 5 (7 unless told); 1 for a peer script.
inline int runs() {
  if (one_round()) return 1;
  const char* v = std::getenv("TVBENCH_RUNS");
  const int n = v ? std::atoi(v) : 7;
  return std::max(n, 5);
}

// benchmark::Initialize; false on an unknown argument.
inline bool initialize(int* argc, char** argv) {
  benchmark::Initialize(argc, argv);
  return !benchmark::ReportUnrecognizedArguments(*argc, argv);
}

// One side of a comparison, in wall time: one run per round (the mean time
// of its iterations, or one call with `single`).
inline benchmark::internal::Benchmark* side(benchmark::internal::Benchmark* b, bool single = false) {
  if (single) b->Iterations(1);
  return b->UseRealTime();
}

struct tagSpread {
  double median = 0, min = 0, max = 0;  // in the benchmark's time unit
  int runs = 0;
  const char* unit = "ms";
  benchmark::UserCounters counters;  // of the median run
  std::string label;
};

// A benchmark's name with its arguments, without the run options.
inline std::string short_name(const benchmark::BenchmarkReporter::Run& r) {
  return r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
}

inline const char* unit_name(benchmark::TimeUnit u) {
  switch (u) {
    case benchmark::kNanosecond:
      return "ns";
    case benchmark::kMicrosecond:
      return "us";
    case benchmark::kMillisecond:
      return "ms";
    default:
      return "s";
  }
}

// Gathers the runs of every benchmark over the rounds and gives each one's
// median, smallest and largest, by its short name (function and arguments).
class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  std::map<std::string, tagSpread> spreads;
  std::map<std::string, double> times;  // the medians
  std::vector<std::string> order;       // as first run

  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& r : reports) {
      if (r.run_type != Run::RT_Iteration) continue;
      const std::string name = short_name(r);
      if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
      if (r.error_occurred) {
        errors_[name] = r.error_message;
        continue;
      }
      runs_[name].push_back(r);
    }
  }
  // The medians of the runs so far.
  void finish() {
    for (auto& [name, list] : runs_) {
      if (list.empty()) continue;
      std::vector<const Run*> sorted;
      for (const Run& r : list) sorted.push_back(&r);
      std::sort(sorted.begin(), sorted.end(),
                [](const Run* a, const Run* b) { return a->GetAdjustedRealTime() < b->GetAdjustedRealTime(); });
      tagSpread& s = spreads[name];
      const size_t n = sorted.size();
      s.median = n % 2 ? sorted[n / 2]->GetAdjustedRealTime()
                       : (sorted[n / 2 - 1]->GetAdjustedRealTime() + sorted[n / 2]->GetAdjustedRealTime()) / 2;
      s.min = sorted.front()->GetAdjustedRealTime();
      s.max = sorted.back()->GetAdjustedRealTime();
      s.runs = static_cast<int>(n);
      s.unit = unit_name(sorted[n / 2]->time_unit);
      s.counters = sorted[n / 2]->counters;
      s.label = sorted[n / 2]->report_label;
      times[name] = s.median;
    }
  }
  // Each benchmark's line: median (smallest .. largest) and the counters of
  // the median run; a failed one with its reason.
  void print() const {
    for (const std::string& name : order) {
      const auto e = errors_.find(name);
      if (e != errors_.end()) {
        std::printf("%-56s failed: %s\n", name.c_str(), e->second.c_str());
        continue;
      }
      const tagSpread* s = find(name);
      if (!s) continue;
      std::printf("%-56s %10.4g %s (%.4g .. %.4g), %d runs", name.c_str(), s->median, s->unit, s->min, s->max,
                  s->runs);
      for (const auto& [key, c] : s->counters) std::printf("  %s=%.4g", key.c_str(), double(c.value));
      if (!s->label.empty()) std::printf("  %s", s->label.c_str());
      std::printf("\n");
    }
  }
  // Whether a benchmark stopped with an error in some round.
  bool failed() const { return !errors_.empty(); }
  const tagSpread* find(const std::string& name) const {
    const auto it = spreads.find(name);
    return it == spreads.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, std::vector<Run>> runs_;
  std::map<std::string, std::string> errors_;
};

// Runs the benchmarks the filter selects `runs()` rounds, every benchmark
// once a round in the order they were registered, and prints each one's
// median with its smallest and largest run. With TVBENCH_ONE_ROUND=1 one
// round with the library's reporters (its --benchmark_format), for a peer
// script that alternates the sides itself; `r` then stays empty. The exit
// status for main: 1 when a benchmark stopped with an error (it is printed
// as failed), so a run that measured nothing is not taken for a result.
inline int run_rounds(RatioReporter& r) {
  if (one_round()) {
    benchmark::RunSpecifiedBenchmarks();
    return 0;
  }
  const std::string filter = benchmark::GetBenchmarkFilter();
  for (int round = 0; round < runs(); ++round) {
    std::fprintf(stderr, "round %d of %d\n", round + 1, runs());
    benchmark::RunSpecifiedBenchmarks(&r, filter);
  }
  r.finish();
  std::printf("median of %d rounds, each side run once a round in turn (smallest .. largest)\n", runs());
  r.print();
  return r.failed() ? 1 : 0;
}

// One line of a comparison: "<what>: ours M ms (min .. max), <peer label>
// M ms (min .. max), ratio R (ours / peer)"; nothing when a side did not run.
inline void print_ratio(const RatioReporter& r, const std::string& ours, const std::string& peer, const char* what,
                        const char* peer_label) {
  const tagSpread* o = r.find(ours);
  const tagSpread* p = r.find(peer);
  if (!o || !p || p->median <= 0) return;
  std::printf("%s: %.3g %s (%.3g .. %.3g), %s %.3g %s (%.3g .. %.3g), ratio %.2f\n", what, o->median, o->unit, o->min,
              o->max, peer_label, p->median, p->unit, p->min, p->max, o->median / p->median);
}

// A benchmark's line against a floor: work that is only part of ours (a
// bare read, a batch projection), named in `floor_label`.
inline void print_floor(const RatioReporter& r, const std::string& ours, const std::string& floor, const char* what,
                        const char* floor_label) {
  const tagSpread* o = r.find(ours);
  const tagSpread* p = r.find(floor);
  if (!o || !p || p->median <= 0) return;
  std::printf("%s: %.3g %s (%.3g .. %.3g); floor (%s) %.3g %s (%.3g .. %.3g): %.2fx the floor\n", what, o->median,
              o->unit, o->min, o->max, floor_label, p->median, p->unit, p->min, p->max, o->median / p->median);
}

}  // namespace tvbench
