// Logging the layer session of 50 layers of mixed kinds (grids with
// contours, station plots, wind streamlines, a typhoon track, city
// forecasts, satellite and radar images, models with sub-layers, charts and
// shapefile lines, read from the test fixtures), beside one frame of the
// same layers drawn through the real OpenGL toolkit into an off-screen
// framebuffer in the same run (run under xvfb-run). The frame ends with
// glFinish, so the renderer's own work is counted.
//
//   BM_Frame       both passes of every layer, as a repaint draws them
//   BM_LogSession  the list written whole to the session file: composed,
//                  written beside the file, synced and renamed over it
//
// After the table one line gives logging's time as a share of the frame's
// (the goal: below 1). No peer: the frame is the yardstick; each side is the
// median of the same number of runs, in turn round by round.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/side_by_side.h"
#include "data/awx_reader.h"
#include "data/diamond_chart.h"
#include "data/diamond_grid.h"
#include "data/diamond_station.h"
#include "data/radar_mosaic.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_cityforecast.h"
#include "layers/mgraphic_layer_esri_shape.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_nephogram_awx.h"
#include "layers/mgraphic_layer_nephogram_diamond.h"
#include "layers/mgraphic_layer_radar.h"
#include "layers/mgraphic_layer_surface.h"
#include "layers/mgraphic_layer_typhoon.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "layers/performance_manager.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "tests/support/render/gl_harness.h"

namespace {

constexpr int kWidth = 1152, kHeight = 840, kLayers = 50;

std::string fixture(const char* name) {
  return std::string(TVUE_FIXTURES_DIR) + "/" + name;
}

template <typename Record>
bool read_into(int (*read)(const char*, Record&), const std::string& path, Record& r) {
  if (read(path.c_str(), r) == 0) return true;
  std::fprintf(stderr, "bench_session: cannot read %s\n", path.c_str());
  return false;
}

// One layer of the kind at position i of the cycle; null when its file
// cannot be read.
mGraphicLayer* layer_of(int i, int* kind) {
  switch (i % 10) {
    case 0: {
      tavrix_data4 r;
      if (!read_into(read_datatype4, fixture("grid_layer/bump.txt"), r)) return nullptr;
      auto* l = new mGraphicLayerGrid(fixture("grid_layer/bump.txt"), r);
      l->ComputeIsoline(1, obj_analysis_param{}, unset_isoline_param());
      *kind = LAYER_GRID;
      return l;
    }
    case 1: {
      tavrix_data1 r;
      if (!read_into(read_datatype1, fixture("diamond_station/t1_lattice.txt"), r)) return nullptr;
      *kind = LAYER_SURFACE;
      return new mGraphicLayerSurface(fixture("diamond_station/t1_lattice.txt"), r);
    }
    case 2: {
      tavrix_data11 r;
      if (!read_into(read_datatype11, fixture("diamond11/northward.txt"), r)) return nullptr;
      auto* l = new mGraphicLayerStream(fixture("diamond11/northward.txt"), r, nullptr);
      l->param.display_mode = 0;
      *kind = LAYER_STREAM;
      return l;
    }
    case 3: {
      tavrix_data7 r;
      if (!read_into(read_datatype7, fixture("diamond_station/t7_track.txt"), r)) return nullptr;
      *kind = LAYER_TYPHOON;
      return new mGraphicLayerTyphoon(fixture("diamond_station/t7_track.txt"), r);
    }
    case 4: {
      tavrix_data8 r;
      if (!read_into(read_datatype8, fixture("diamond_station/t8_two.txt"), r)) return nullptr;
      *kind = LAYER_CITYFORECAST;
      return new mGraphicLayerCityforecast(fixture("diamond_station/t8_two.txt"), r);
    }
    case 5: {
      tavrix_data13 r;
      if (!read_into(read_datatype13, fixture("diamond13/layer_image.dat"), r)) return nullptr;
      *kind = LAYER_NEPHOGRAM_DIAMOND;
      return new mGraphicLayerNephogramDiamond(fixture("diamond13/layer_image.dat"), r);
    }
    case 6: {
      RADAR_MOSAIC r;
      if (!read_into(read_radarmosaic, fixture("radar/layer_mosaic.bin"), r)) return nullptr;
      *kind = LAYER_RADAR;
      return new mGraphicLayerRadar(fixture("radar/layer_mosaic.bin"), r);
    }
    case 7: {
      const std::string path = fixture("model_layer/model.grib2");
      UniversalModel m;
      if (read_model_index(LAYER_GRIB2, path.c_str(), m) != 0 || !prepare_model(m, path.c_str()))
        return nullptr;
      auto* l = new mGraphicLayerUniversalModel(path, m);
      const tagUniversalModelElement& e = l->model.elements.front();
      l->CreateGraphicsLayer(l->model.MakeCommonIndex(e.id, e.levelType, 0, 0), obj_analysis_param{},
                             unset_isoline_param());
      *kind = LAYER_GRIB2;
      return l;
    }
    case 8: {
      tavrix_data14 r;
      if (!read_into(read_datatype14, fixture("diamond14/full.txt"), r)) return nullptr;
      *kind = LAYER_SYNOPTIC_CHART;
      return new mGraphicSynopticChart(fixture("diamond14/full.txt").c_str(), r);
    }
    default:
      *kind = LAYER_ESRI_SHAPE;
      return new mGraphicLayerEsriShape(fixture("shapes/arcs.shp"));
  }
}

struct scene {
  tvtest::GLHarness gl{kWidth, kHeight};
  std::unique_ptr<graphicsLayerManager> list;
  std::unique_ptr<performanceManager> log;

  scene() {
    if (!gl.ok()) return;
    gl.selectToolkit();
    proj_param = {PROJ_LAMBERT, 110.0f, 36.0f, 150};
    hMP = GetMP(PROJ_LAMBERT, kWidth / 2, kHeight / 2, 110.0f, 36.0f, 0.1f);
    auto made = std::make_unique<graphicsLayerManager>();
    for (int i = 0; i < kLayers; ++i) {
      int kind = 0;
      mGraphicLayer* layer = layer_of(i, &kind);
      if (!layer) return;
      made->add_graphic_layer(kind, layer);
    }
    list = std::move(made);
    log = std::make_unique<performanceManager>(tvbench::scratch_dir() + "/tvperf.log");
    log->attach(list.get());
    mgral::setupProjectionViewport(kWidth, kHeight);
    mgral::setupModelView(0, 0, 1, 1);
  }
  ~scene() {
    gl.makeCurrent();
    log.reset();
    list.reset();
    if (hMP >= 0) ReleaseMP(hMP);
  }
  bool ready() const { return list != nullptr; }
  void frame() {
    list->draw_graphics(false);
    list->draw_graphics(true);
    glFinish();
  }
};

scene* the_scene() {
  static scene* s = [] {
    auto* made = new scene;
    if (!made->ready()) std::fprintf(stderr, "bench_session: no GL context or no layers (xvfb-run?)\n");
    return made;
  }();
  return s->ready() ? s : nullptr;
}

void BM_Frame(benchmark::State& state) {
  scene* s = the_scene();
  if (!s) return state.SkipWithError("no GL context or no layers");
  s->gl.makeCurrent();
  s->frame();  // textures and display lists made
  for (auto _ : state) s->frame();
}

void BM_LogSession(benchmark::State& state) {
  scene* s = the_scene();
  if (!s) return state.SkipWithError("no GL context or no layers");
  for (auto _ : state) s->log->LogSession();
}

BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_LogSession)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

}  // namespace

int main(int argc, char** argv) {
  tvbench::private_runtime_dir();
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter reporter;
  const int status = tvbench::run_rounds(reporter);
  const tvbench::tagSpread* frame = reporter.find("BM_Frame");
  const tvbench::tagSpread* log = reporter.find("BM_LogSession");
  if (frame && log && frame->median > 0)
    std::printf("logging the session of %d layers: %.3g ms (%.3g .. %.3g), %.2fx one frame of them, %.3g ms "
                "(%.3g .. %.3g)\n",
                kLayers, log->median, log->min, log->max, log->median / frame->median, frame->median, frame->min,
                frame->max);
  benchmark::Shutdown();
  delete the_scene();
  return status;
}
