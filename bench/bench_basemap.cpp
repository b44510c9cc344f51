// The work after every projection change: clipping the main map at the clip
// meridian and projecting it through a handle, beside a floor: PROJ itself
// projecting the same points in one array call (no clipping, no image
// coordinates). Each side is the median of the same number of runs, in turn
// round by round. Reads map1.dll from the run directory (TVUE_RUNDIR,
// default build/run); without it nothing is timed and the run fails, so
// that no figures of an empty map are taken for the map's.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "render/map_projection.h"
#include "render/tavrix_map.h"

namespace {

const tavrix_map& main_map() {
  static tavrix_map map = [] {
    tavrix_map m;
    const char* dir = std::getenv("TVUE_RUNDIR");
    const std::string path = std::string(dir ? dir : "build/run") + "/map1.dll";
    if (read_map_bin(path.c_str(), m) != 0 || m.geo_lines.empty())
      std::fprintf(stderr, "bench_basemap: no map in %s (set TVUE_RUNDIR to the run directory)\n", path.c_str());
    return m;
  }();
  return map;
}

void BM_ClipMainMap(benchmark::State& state) {
  tavrix_map m = main_map();
  for (auto _ : state) {
    clip_map(m, -70.0f);
    benchmark::DoNotOptimize(m.draw_lines.data());
  }
}
BENCHMARK(BM_ClipMainMap)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

void BM_ProjectMainMap(benchmark::State& state) {
  const int type = int(state.range(0));
  const int h = GetMP(type, 400, 300, 110.0f, type == 3 ? 70.0f : 36.0f, 0.05f);
  tavrix_map m = main_map();
  clip_map(m, -70.0f);
  const tavrix_map clipped = m;
  size_t points = 0;
  for (const auto& l : clipped.draw_lines) points += l.points.size();
  for (auto _ : state) {
    state.PauseTiming();
    m.draw_lines = clipped.draw_lines;
    state.ResumeTiming();
    proj_map(m, h);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points));
  ReleaseMP(h);
}
BENCHMARK(BM_ProjectMainMap)->Arg(1)->Arg(2)->Arg(7)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

// The peer: PROJ transforming the same clipped points in one array call.
void BM_ProjBatchPeer(benchmark::State& state) {
  const int type = int(state.range(0));
  const std::string text = projection_text(type, 110.0f, type == 3 ? 70.0f : 36.0f);
  PJ_CONTEXT* ctx = proj_context_create();
  proj_log_level(ctx, PJ_LOG_NONE);
  PJ* pj = proj_create(ctx, text.c_str());
  tavrix_map m = main_map();
  clip_map(m, -70.0f);
  std::vector<PJ_COORD> in;
  for (const auto& l : m.draw_lines)
    for (const auto& p : l.points)
      in.push_back(proj_coord(p.x * 0.017453292519943295, p.y * 0.017453292519943295, 0, 0));
  std::vector<PJ_COORD> work;
  for (auto _ : state) {
    state.PauseTiming();
    work = in;
    state.ResumeTiming();
    proj_trans_array(pj, PJ_FWD, work.size(), work.data());
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjBatchPeer)->Arg(1)->Arg(2)->Arg(7)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

}  // namespace

int main(int argc, char** argv) {
  if (!tvbench::initialize(&argc, argv)) return 1;
  if (main_map().geo_lines.empty()) return 1;
  tvbench::RatioReporter r;
  const int status = tvbench::run_rounds(r);
  for (const char* type : {"1", "2", "7"}) {
    const std::string what = std::string("projecting the clipped main map, projection ") + type;
    tvbench::print_floor(r, std::string("BM_ProjectMainMap/") + type, std::string("BM_ProjBatchPeer/") + type,
                         what.c_str(), "proj_trans_array of the same points");
  }
  benchmark::Shutdown();
  return status;
}
