// Thinning and drawing 70,000 surface stations at world, regional and city
// zoom, beside the base map's own frame in the same run, both through the
// real OpenGL toolkit into an off-screen framebuffer (run under xvfb-run;
// the base-map files and the font come from the run directory, TVUE_RUNDIR).
// Every frame ends with glFinish, so the renderer's own work is counted.
//
//   BM_BaseMap/z         shaded map, terrain pass and map lines
//   BM_StationLayer/z    a repaint: the stations chosen at this scale drawn
//   BM_StationThinning/z a zoom step: the cells chosen again, then drawn
//
// After the table one line per zoom gives the station layer's time as a
// share of the base map's (the goal: below 1 at every zoom). No peer: the
// base map is the yardstick; each is the median of the same number of runs,
// in turn round by round. The layer
// plots the elements a new surface layer shows; TVUE_BENCH_ALL_ELEMENTS=1
// plots all seventeen of the station model instead.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "bench/side_by_side.h"
#include "layers/mgraphic_layer_surface.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_map.h"
#include "tests/support/render/gl_harness.h"

namespace {

constexpr int kWidth = 1152, kHeight = 840, kStations = 70000;

struct zoom_level {
  const char* name;
  float scale;     // view scale over the map's own (2.2 pixels a degree)
  float lon, lat;  // the middle of the view
};
// The whole world; eastern China (about 30 pixels a degree); a city
// (about 500 pixels a degree).
constexpr zoom_level kZooms[3] = {
    {"world", 1.2f, 110, 20}, {"regional", 13, 115, 32}, {"city", 230, 116.4f, 39.9f}};

// Reports scattered over the inhabited latitudes with plausible values.
tavrix_data1 stations() {
  tavrix_data1 d;
  std::strcpy(d.desc, "SURF_BENCH");
  std::mt19937 gen(2024);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-60, 75), u(0, 1);
  for (int i = 0; i < kStations; ++i) {
    tavrixData1Record r;
    r.id = 10000 + i;
    r.lon = lon(gen), r.lat = lat(gen);
    r.cloudAmount = int(u(gen) * 10);
    r.windDirection = u(gen) * 360, r.windSpeed = u(gen) * 20;
    r.pressure = u(gen) * 300;
    r.pressureChange = u(gen) * 4 - 2;
    r.pastWeather1 = r.pastWeather2 = int(u(gen) * 10);
    r.precipitation = u(gen) * 5;
    r.lowCloudForm = 30 + int(u(gen) * 10), r.lowCloudAmount = int(u(gen) * 10), r.lowCloudHeight = 3;
    r.dewPoint = u(gen) * 20 - 5, r.visibility = u(gen) * 30;
    r.presentWeather = int(u(gen) * 100);
    r.temperature = u(gen) * 40 - 10;
    r.middleCloudForm = 20 + int(u(gen) * 10), r.highCloudForm = 10 + int(u(gen) * 10);
    d.stations.push_back(r);
  }
  d.count = kStations;
  return d;
}

struct scene {
  tvtest::GLHarness gl{kWidth, kHeight};
  std::unique_ptr<mGraphicMap> map;
  std::unique_ptr<mGraphicLayerSurface> layer;

  scene() {
    if (!gl.ok()) return;
    gl.selectToolkit();
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(TVUE_RUNDIR) != 0) return;
    proj_param = {PROJ_EQUIDISTANT, 110.0f, 0.0f, 120};
    hMP = GetMP(PROJ_EQUIDISTANT, kWidth / 2, kHeight / 2, 110.0f, 0.0f, 0.02f);
    map = std::make_unique<mGraphicMap>(156);
    if (chdir(cwd) != 0) return;
    layer = std::make_unique<mGraphicLayerSurface>("", stations());
    if (std::getenv("TVUE_BENCH_ALL_ELEMENTS")) layer->param.element_mask = 0x1FFFF;
  }
  ~scene() {
    gl.makeCurrent();
    map.reset();
    layer.reset();
    if (hMP >= 0) ReleaseMP(hMP);
  }
  bool ready() const { return map && layer; }

  void view(const zoom_level& z) {
    gl.makeCurrent();
    float ix = 0, iy = 0;
    project_world2image(hMP, &ix, &iy, 1, z.lon, z.lat);
    mGraphicComponent::scale = z.scale;
    mGraphicComponent::offsetx = kWidth / 2.0f - ix * z.scale;
    mGraphicComponent::offsety = kHeight / 2.0f - iy * z.scale;
    mgral::setupProjectionViewport(kWidth, kHeight);
    mgral::setupModelView(mGraphicComponent::offsetx, mGraphicComponent::offsety, z.scale, z.scale);
  }
  void draw_map() {
    map->DrawShadeMap();
    map->ApplyMask(true);
    map->DrawTerrain();
    map->ApplyMask(false);
    map->Draw();
    glFinish();
  }
  void draw_layer() {
    layer->Draw();
    glFinish();
  }
};

scene* the_scene() {
  static scene* s = [] {
    auto* made = new scene;
    if (!made->ready()) std::fprintf(stderr, "bench_station_layer: no GL context or base map (xvfb-run?)\n");
    return made;
  }();
  return s->ready() ? s : nullptr;
}

void BM_BaseMap(benchmark::State& state) {
  scene* s = the_scene();
  if (!s) return state.SkipWithError("no GL context or base map");
  s->view(kZooms[state.range(0)]);
  for (auto _ : state) s->draw_map();
}

void BM_StationLayer(benchmark::State& state) {
  scene* s = the_scene();
  if (!s) return state.SkipWithError("no GL context or base map");
  s->view(kZooms[state.range(0)]);
  s->draw_layer();  // the cells of this scale
  for (auto _ : state) s->draw_layer();
  state.counters["stations"] = double(s->layer->histogram().selection().size());
}

void BM_StationThinning(benchmark::State& state) {
  scene* s = the_scene();
  if (!s) return state.SkipWithError("no GL context or base map");
  s->view(kZooms[state.range(0)]);
  for (auto _ : state) {
    s->layer->OnProjChange();  // forgets the cells
    s->draw_layer();
  }
}

void side(benchmark::internal::Benchmark* b) {
  tvbench::side(b->DenseRange(0, 2)->Unit(benchmark::kMillisecond));
}
BENCHMARK(BM_BaseMap)->Apply(side);
BENCHMARK(BM_StationLayer)->Apply(side);
BENCHMARK(BM_StationThinning)->Apply(side);

}  // namespace

int main(int argc, char** argv) {
  tvbench::private_runtime_dir();
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter reporter;
  const int status = tvbench::run_rounds(reporter);
  for (int z = 0; z < 3; ++z) {
    const std::string arg = "/" + std::to_string(z);
    const auto map = reporter.times.find("BM_BaseMap" + arg);
    const auto repaint = reporter.times.find("BM_StationLayer" + arg);
    const auto rebuild = reporter.times.find("BM_StationThinning" + arg);
    if (map == reporter.times.end() || map->second <= 0) continue;
    std::printf("%s zoom: the station layer takes %.2fx the base map's frame to repaint", kZooms[z].name,
                repaint != reporter.times.end() ? repaint->second / map->second : 0.0);
    if (rebuild != reporter.times.end())
      std::printf(", %.2fx to thin and draw", rebuild->second / map->second);
    std::printf("\n");
  }
  benchmark::Shutdown();
  delete the_scene();
  return status;
}
