// Frames of the program's own main view at 1280 x 1024 while the forecaster
// pans and zooms, and one step of the animation, through the real window
// (run under xvfb-run; the base map, palettes and font come from the run
// directory, TVUE_RUNDIR). A frame is timed from the repaint request to the
// view's frame reaching the window, so the renderer's work and the
// composition are counted.
//
//   BM_PanZoom/0     the base map alone
//   BM_PanZoom/1     five layers over it: a shaded 0.25-degree global grid,
//                    3000 surface stations, a synoptic chart and a
//                    1024 x 1024 satellite image
//   BM_OneLayer/k    each of them alone over the map: 0 the grid, 1 the
//                    stations, 2 the chart, 3 the image
//   BM_AnimationStep the grid stepped to the next file (read, contoured
//                    and shaded as the one it replaces) and drawn with the
//                    others
//   BM_BareFrame     the floor: a bare top-level QOpenGLWidget of the same
//                    size and GL defaults that only clears itself, timed
//                    the same way (Qt's composition of the widget and the
//                    copy to the X server, which every frame above pays)
//
// After the table: the five layers' frames per second and their frame as a
// share of the base map's (the goal: at least 30 frames a second on the
// software renderer, at most twice the base map's frame), and the
// animation step in frames. No peer: the base map is the yardstick; each is
// the median of the same number of runs, in turn round by round.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/app_globals.h"
#include "app/app_main.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "bench/side_by_side.h"
#include "data/view_util.h"
#include "layers/mgraphic_layer_grid.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"

namespace {

constexpr int kWidth = 1280, kHeight = 1024;

bool write_text(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// A global 0.25-degree height field (1440 x 721): waves on a pole-to-equator
// slope, as a 500 hPa analysis looks; `phase` moves the waves east.
std::string global_grid(double phase) {
  std::string text =
      "diamond 4 bench_height_0.25\n2024 1 31 8 0 500 0.25 0.25 0 359.75 -90 90 1440 721 40 5000 5880 0 "
      "5880\n";
  text.reserve(text.size() + size_t(1440) * 721 * 7);
  char v[32];
  for (int j = 0; j < 721; ++j) {
    const double lat = (-90.0 + 0.25 * j) * M_PI / 180.0;
    for (int i = 0; i < 1440; ++i) {
      const double lon = 0.25 * i * M_PI / 180.0;
      const double h = 5880.0 - 500.0 * std::sin(lat) * std::sin(lat) +
                       120.0 * std::cos(lat) * std::sin(5.0 * lon + phase) * std::sin(2.0 * lat);
      std::snprintf(v, sizeof v, i + 1 < 1440 ? "%.1f " : "%.1f\n", h);
      text += v;
    }
  }
  return text;
}

// 3000 surface reports over East Asia, each of the 24 fields of its line.
std::string surface_reports() {
  std::string text = "diamond 1 bench_surface\n2024 1 31 8 3000\n";
  std::mt19937 gen(2024);
  std::uniform_real_distribution<double> lon(70, 150), lat(10, 55), u(0, 1);
  char line[256];
  for (int k = 0; k < 3000; ++k) {
    std::snprintf(line, sizeof line,
                  "%d %.2f %.2f 50 1 %d %d %d %d %.1f 1 2 %.1f 32 3 4 %.1f 20 %d %.1f 22 13 0 0\n", 50000 + k,
                  lon(gen), lat(gen), int(u(gen) * 9), int(u(gen) * 360), int(u(gen) * 20), int(u(gen) * 300),
                  u(gen) * 4 - 2, u(gen) * 5, u(gen) * 20 - 5, int(u(gen) * 99), u(gen) * 40 - 10);
    text += line;
  }
  return text;
}

// A 1024 x 1024 infrared image from 60 E 60 N mirrored at 110 E 35 N, in
// the Lambert projection of the map (so no projection switch).
std::string satellite_image() {
  std::string text = "diamond 13 bench_ir 2024 1 31 8 1024 1024 60.0 60.0 7 0.5 1 ir1 110.000 35.000  \n";
  for (int r = 0; r < 1024; ++r)
    for (int c = 0; c < 1024; ++c) text += char((c * 7 + r * 3 + (r / 64) * 40) & 0xff);
  return text;
}

struct scene {
  std::unique_ptr<MainWindow> window;
  GLWidget* view = nullptr;
  int frames = 0;
  std::string grid_dir;
  bool ready = false;

  scene() {
    // Before moving into the run directory: the source's path may be
    // relative to the build directory.
    const std::string chart = std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path().parent_path() /
                                                        "tests/fixtures/chart_layer/window_chart.txt")
                                  .string();
    const char* rundir = std::getenv("TVUE_RUNDIR");
    if (chdir(rundir ? rundir : TVUE_RUNDIR) != 0) return;
    // The Lambert map of East Asia, where the image is made for.
    proj_param = {PROJ_LAMBERT, 110.0f, 35.0f, 120};
    window = std::make_unique<MainWindow>();
    view = window->view();
    view->setFixedSize(kWidth, kHeight);
    window->show();
    QElapsedTimer t;
    t.start();
    while (!view->isValid() && t.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!view->isValid()) return;
    QObject::connect(view, &GLWidget::frameSwapped, [this] { ++frames; });

    const std::string dir = tvbench::scratch_dir();
    grid_dir = dir + "/grid/";
    std::filesystem::create_directory(grid_dir);
    const std::string files[] = {grid_dir + "24013108.000", grid_dir + "24013114.000", dir + "/surface.000",
                                 dir + "/ir.dat"};
    if (!write_text(files[0], global_grid(0.0)) || !write_text(files[1], global_grid(0.3)) ||
        !write_text(files[2], surface_reports()) || !write_text(files[3], satellite_image()))
      return;
    for (const std::string& f : {files[0], files[2], chart, files[3]})
      if (!window->fileOpen(f.c_str())) return;
    // The grid shaded, as the forecaster sets it in the contour dialog (the
    // analysis and the display both); its steps keep that.
    auto* grid = dynamic_cast<mGraphicLayerGrid*>(gl_man.layers[0].layer);
    if (!grid) return;
    const tagGraphicContourParam* shown = grid->get_contour_param(1);
    if (!shown) return;
    tagGraphicContourParam display = *shown;
    display.shade = 1;
    isoline_analysis_param shaded = _upperair_ia_param;
    shaded.shade = true;
    view->makeCurrent();
    grid->ComputeIsoline(1, _upperair_oa_param, shaded);
    grid->set_contour_param(1, display);
    view->doneCurrent();
    gl_man.layers[0].selected = true;
    gAppPreferences.AnimationInterval = 0;
    // East Asia, where the stations, the chart and the image are.
    view->setZoomArea(QRectF(70.0, 60.0, 80.0, -50.0));
    ready = frame();
  }

  // One repaint, waited for until it reached the window.
  bool frame() {
    const int before = frames;
    view->update();
    QElapsedTimer t;
    t.start();
    while (frames == before && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return frames != before;
  }

  void show_layers(bool on) {
    for (tag_graphics_layer& e : gl_man.layers) e.visible = on;
  }
  void show_only(int i) {
    for (size_t k = 0; k < gl_man.layers.size(); ++k) gl_man.layers[k].visible = int(k) == i;
  }

  // Step k of a drag and wheel gesture: pans east and west by 12 pixels,
  // with a zoom step in and out about the centre every fourth frame.
  void move(long k) {
    switch (k % 8) {
      case 3:
        glzoomin(1.2f, kWidth / 2.0f, kHeight / 2.0f, &viewer.scale, &viewer.offsetX, &viewer.offsetY);
        break;
      case 7:
        glzoomout(1.2f, kWidth / 2.0f, kHeight / 2.0f, &viewer.scale, &viewer.offsetX, &viewer.offsetY);
        break;
      default:
        viewer.offsetX += k % 8 < 4 ? 12.0f : -12.0f;
        viewer.offsetY += k % 2 ? 6.0f : -6.0f;
    }
  }
};

scene* the_scene() {
  static scene* s = [] {
    auto* made = new scene;
    if (!made->ready)
      std::fprintf(stderr, "bench_view_frames: no GL window, run directory or data (xvfb-run?)\n");
    return made;
  }();
  return s->ready ? s : nullptr;
}

void BM_PanZoom(benchmark::State& state) {
  scene* s = the_scene();
  if (!s) return state.SkipWithError("no GL window");
  s->show_layers(state.range(0) != 0);
  long k = 0;
  for (auto _ : state) {
    s->move(k++);
    if (!s->frame()) return state.SkipWithError("no frame");
  }
  s->show_layers(true);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PanZoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
// Each layer alone over the map: where the five layers' frame goes.
void BM_OneLayer(benchmark::State& state) {
  scene* s = the_scene();
  if (!s) return state.SkipWithError("no GL window");
  s->show_only(int(state.range(0)));
  long k = 0;
  for (auto _ : state) {
    s->move(k++);
    if (!s->frame()) return state.SkipWithError("no frame");
  }
  s->show_layers(true);
}
BENCHMARK(BM_OneLayer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

void BM_AnimationStep(benchmark::State& state) {
  scene* s = the_scene();
  if (!s) return state.SkipWithError("no GL window");
  for (auto _ : state) {
    s->window->doGraphicsAnimation();
    if (!s->frame()) return state.SkipWithError("no frame");
  }
}
BENCHMARK(BM_AnimationStep)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

// The floor: shown only while it is timed, so that it never covers the
// main window's frames.
class bare_view : public QOpenGLWidget, protected QOpenGLFunctions {
 public:
  int frames = 0;
  bare_view() {
    setFixedSize(kWidth, kHeight);
    QObject::connect(this, &QOpenGLWidget::frameSwapped, [this] { ++frames; });
  }
  bool frame() {
    const int before = frames;
    update();
    QElapsedTimer t;
    t.start();
    while (frames == before && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return frames != before;
  }

 protected:
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

bare_view* bare = nullptr;

void BM_BareFrame(benchmark::State& state) {
  if (!the_scene()) return state.SkipWithError("no GL window");
  if (!bare) bare = new bare_view;
  bare->show();
  if (!bare->frame()) return state.SkipWithError("no frame");
  for (auto _ : state)
    if (!bare->frame()) return state.SkipWithError("no frame");
  bare->hide();
  QApplication::processEvents();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

}  // namespace

int main(int argc, char** argv) {
  // The window writes its settings and recovery files in the home and
  // cache directories: a private home, removed with the scratch directory.
  const std::string home = tvbench::scratch_dir() + "/home";
  std::filesystem::create_directory(home);
  setenv("HOME", home.c_str(), 1);
  for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) unsetenv(xdg);
  tvbench::private_runtime_dir();
  prepare_application();
  int qt_argc = 1;
  char arg0[] = "bench_view_frames";
  char* qt_argv[] = {arg0, nullptr};
  QApplication app(qt_argc, qt_argv);
  after_application_created();
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter reporter;
  const int status = tvbench::run_rounds(reporter);
  const auto map = reporter.times.find("BM_PanZoom/0");
  const auto layers = reporter.times.find("BM_PanZoom/1");
  const auto step = reporter.times.find("BM_AnimationStep");
  if (map != reporter.times.end() && layers != reporter.times.end() && map->second > 0 &&
      layers->second > 0) {
    std::printf(
        "five layers: %.1f frames a second, %.2fx the base map's frame (goal: at least 30, at most 2x)\n",
        1000.0 / layers->second, layers->second / map->second);
    const char* names[] = {"grid", "stations", "chart", "image"};
    for (int k = 0; k < 4; ++k) {
      const auto one = reporter.times.find("BM_OneLayer/" + std::to_string(k));
      if (one != reporter.times.end())
        std::printf("  the %s adds %.1f ms to the base map's %.1f ms\n", names[k], one->second - map->second,
                    map->second);
    }
    tvbench::print_floor(reporter, "BM_PanZoom/1", "BM_BareFrame", "five layers",
                         "a bare QOpenGLWidget that only clears itself");
    tvbench::print_floor(reporter, "BM_PanZoom/0", "BM_BareFrame", "the base map alone",
                         "a bare QOpenGLWidget that only clears itself");
    if (step != reporter.times.end())
      std::printf("animation step of the 0.25-degree grid: %.0f ms, %.1f frames of the five layers\n",
                  step->second, step->second / layers->second);
  }
  benchmark::Shutdown();
  delete bare;
  delete the_scene();
  return status;
}
