// A shaded global 0.25-degree grid (1440 x 721, a 500 hPa-like height with
// 23 levels) drawn by the OpenGL toolkit into a 1280 x 1024 frame off
// screen (run under xvfb-run; the font comes from the run directory,
// TVUE_RUNDIR):
//   BM_DrawShaded/1, /2  the contour component made from the contoured grid
//                        (lines cut at the meridian opposite the centre,
//                        their list and the bands' list recorded) and one
//                        frame drawn, in Lambert and in Mercator about 110E
//                        at the same scale: Lambert may take at most 1.2x
//                        Mercator's time;
//   BM_AnimationStep     one step of an animation: the next file read,
//                        contoured and shaded in a grid layer, its contour
//                        recorded and a frame drawn (Lambert), at most 0.25 s;
//   BM_ReadFloor         the floor of a step: reading the file alone, the
//                        least a step does (no peer does the same work).
// The sides run in turn round by round; each is the median of at least five
// rounds with the smallest and largest. The grid files are written into a
// private directory that is removed when the run ends, also on a signal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <GL/gl.h>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "analysis/do_isoline_analysis.h"
#include "bench/side_by_side.h"
#include "data/diamond_grid.h"
#include "layers/mgraphic_layer_grid.h"
#include "render/coordinate_converter.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_contour.h"

namespace {

constexpr int kWidth = 1280, kHeight = 1024;

// An off-screen compatibility-profile context with a 1280 x 1024 frame that
// has a stencil, the OpenGL toolkit selected on it.
struct gl_frame {
  std::unique_ptr<QOffscreenSurface> surface;
  std::unique_ptr<QOpenGLContext> context;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  bool ok = false;

  gl_frame() {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setDepthBufferSize(24);
    f.setStencilBufferSize(8);
    surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(f);
    surface->create();
    context = std::make_unique<QOpenGLContext>();
    context->setFormat(f);
    if (!context->create() || !context->makeCurrent(surface.get())) return;
    QOpenGLFramebufferObjectFormat ff;
    ff.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight, ff);
    if (!fbo->isValid() || !fbo->bind()) return;
    const char* rundir = std::getenv("TVUE_RUNDIR");
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(rundir ? rundir : TVUE_RUNDIR) != 0) return;
    mgral::toolkit(1, nullptr);  // the font comes from the run directory
    if (chdir(cwd) != 0) return;
    mgral::setupToolkit();
    mgral::setupProjectionViewport(kWidth, kHeight);
    mgral::setupModelView(0, 0, 1, 1);
    mgral::backgroundColor(0, 0, 0, 1);
    mgral::updateBackgroundColor();
    ok = true;
  }
  ~gl_frame() {
    if (context && context->isValid()) {
      context->makeCurrent(surface.get());
      mgral::uninit();
      fbo.reset();
      context->doneCurrent();
    }
  }
};

gl_frame* the_frame() {
  static gl_frame* f = new gl_frame;
  return f->ok ? f : nullptr;
}

// The grid as a type-4 file: waves on a pole-to-equator slope, `phase`
// moving them east (metres; levels 5000 to 5880 every 40).
std::string grid_file(int k, double phase) {
  const std::string path = tvbench::scratch_dir() + "/grid" + std::to_string(k) + ".000";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  std::fputs("diamond 4 bench_height_0.25\n2024 1 31 8 0 500 0.25 0.25 0 359.75 -90 90 1440 721 40 5000 5880 0 5880\n",
             f);
  for (int j = 0; j < 721; ++j) {
    const double lat = (-90.0 + 0.25 * j) * M_PI / 180.0;
    for (int i = 0; i < 1440; ++i) {
      const double lon = 0.25 * i * M_PI / 180.0;
      const double h = 5880.0 - 500.0 * std::sin(lat) * std::sin(lat) +
                       120.0 * std::cos(lat) * std::sin(5.0 * lon + phase) * std::sin(2.0 * lat);
      std::fprintf(f, i + 1 < 1440 ? "%.1f " : "%.1f\n", h);
    }
  }
  return std::fclose(f) == 0 ? path : std::string();
}

const std::string& file_of(int k) {
  static const std::string files[2] = {grid_file(0, 0.0), grid_file(1, 0.3)};
  return files[k];
}

// The shading the forecaster sets: the grid's own levels, shaded.
isoline_analysis_param shaded_param(const tavrix_data4& g) {
  isoline_analysis_param ia{};
  ia.is_set = true;
  ia.lon_start = g.lon1, ia.lon_end = g.lon2, ia.lat_start = g.lat1, ia.lat_end = g.lat2;
  ia.lon_interval = g.dlon, ia.lat_interval = g.dlat;
  ia.use_triplet = true;
  ia.value_start = g.start, ia.value_interval = g.interval, ia.value_end = g.end;
  ia.shade = true;
  return ia;
}

// The map about 110E, 36N at about 15 pixels a degree (a regional view of
// China, the whole grid recorded).
void open_projection(int type) {
  proj_param = {type, 110.0f, 36.0f, 150};
  hMP = GetMP(type, kWidth / 2, kHeight / 2, 110.0f, 36.0f, 0.135f);
}
void close_projection() {
  ReleaseMP(hMP);
  hMP = -1;
}

struct contoured {
  tavrix_data4 grid;
  isoline_analysis_param ia{};
  tag_isoline_layer lines;
  bool ok = false;
  contoured() {
    if (file_of(0).empty() || read_datatype4(file_of(0).c_str(), grid) != 0) return;
    ia = shaded_param(grid);
    ok = do_isoline_analysis(grid, lines, ia);
  }
};

void BM_DrawShaded(benchmark::State& state) {
  gl_frame* frame = the_frame();
  if (!frame) return state.SkipWithError("no GL context (run under xvfb-run) or run directory");
  static contoured c;
  if (!c.ok) return state.SkipWithError("the grid could not be contoured");
  open_projection(static_cast<int>(state.range(0)));
  CoordinateConverterMap conv(hMP);
  tagGraphicContourParam p;
  p.color_index = -1;
  p.color = 0xff000000u;
  p.line_width = 1;
  p.shade = 1;
  bool cells = true;
  for (auto _ : state) {
    mGraphicContourMap contour(c.grid, c.lines, p, &conv, &c.ia);
    glClear(GL_COLOR_BUFFER_BIT);
    contour.Draw();
    glFinish();
    cells &= contour.shaded_from_cells();
  }
  close_projection();
  if (!cells) state.SkipWithError("the bands were not filled from the grid's cells");
}
BENCHMARK(BM_DrawShaded)
    ->ArgName("projection")
    ->Arg(PROJ_LAMBERT)
    ->Arg(PROJ_MERCATOR)
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* b) { tvbench::side(b, true); });

void BM_AnimationStep(benchmark::State& state) {
  gl_frame* frame = the_frame();
  if (!frame) return state.SkipWithError("no GL context (run under xvfb-run) or run directory");
  if (file_of(0).empty() || file_of(1).empty()) return state.SkipWithError("the grid files were not written");
  open_projection(PROJ_LAMBERT);
  static int next = 0;
  std::unique_ptr<mGraphicLayerGrid> shown;
  for (auto _ : state) {
    tavrix_data4 g;
    if (read_datatype4(file_of(next).c_str(), g) != 0) return state.SkipWithError("read failed");
    next ^= 1;
    auto layer = std::make_unique<mGraphicLayerGrid>(file_of(next), g);
    if (!layer->ComputeIsoline(1, obj_analysis_param{}, shaded_param(g)))
      return state.SkipWithError("no contour");
    shown = std::move(layer);  // the step replaces the layer shown before
    glClear(GL_COLOR_BUFFER_BIT);
    shown->Draw();
    shown->DrawAlwaysOn();
    glFinish();
  }
  shown.reset();
  close_projection();
}
BENCHMARK(BM_AnimationStep)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b, true);
});

void BM_ReadFloor(benchmark::State& state) {
  if (file_of(0).empty()) return state.SkipWithError("the grid file was not written");
  for (auto _ : state) {
    tavrix_data4 g;
    if (read_datatype4(file_of(0).c_str(), g) != 0) return state.SkipWithError("read failed");
    benchmark::DoNotOptimize(g.grid);
  }
}
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b, true);
});

}  // namespace

int main(int argc, char** argv) {
  int qt_argc = 1;
  char name[] = "bench_shaded_grid";
  char* qt_argv[] = {name, nullptr};
  tvbench::private_runtime_dir();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QGuiApplication app(qt_argc, qt_argv);
  setlocale(LC_NUMERIC, "C");
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter r;
  const int status = tvbench::run_rounds(r);
  tvbench::print_ratio(r, "BM_DrawShaded/projection:1", "BM_DrawShaded/projection:2",
                       "shaded 0.25-degree grid drawn in Lambert (goal: at most 1.2x Mercator)", "Mercator");
  tvbench::print_floor(r, "BM_AnimationStep", "BM_ReadFloor",
                       "animation step of a shaded 0.25-degree grid (goal: at most 250 ms)",
                       "reading the file alone");
  benchmark::Shutdown();
  delete the_frame();
  return status;
}
