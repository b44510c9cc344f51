#pragma once
// What the benchmarks share: a private directory for their files, and for
// those that time our readers side by side with a plain fscanf loop, a main
// that prints the ratio of the two times after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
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

// Keeps the time of each benchmark to print the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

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
