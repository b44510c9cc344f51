// Model layers side by side with ecCodes on 0.25 degree global data
// (1440 x 721), in one run:
//   - streamlines and barbs of one wind grid (tracing, recording, drawing
//     every point's barb) beside ecCodes decoding the same u and v fields;
//   - opening a GRIB2 file of 105 fields in the complex packing the GFS uses
//     to its first contoured frame (index scan, derived elements, the first
//     sub-layer read and contoured, the frame drawn) beside `grib_ls`
//     listing the same file;
//   - the peak memory of creating 20 sub-layers beside the sum of the
//     sizes of the values they show.
// The file is written by ecCodes into a private directory that is removed
// when the run ends, also when it ends on a signal. Frames are drawn through
// a toolkit that draws nothing: the times are those of preparing a frame,
// not of the graphics card.
#include <benchmark/benchmark.h>
#include <eccodes.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/null_toolkit.h"
#include "bench/scratch.h"
#include "bench/side_by_side.h"
#include "data/diamond_grid.h"
#include "data/grib2_reader.h"
#include "layers/mgraphic_layer_stream.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"

extern char** environ;

namespace {

constexpr int kNx = 1440, kNy = 721;
constexpr int kLevels[] = {100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600,
                           650, 700, 750, 800, 850, 900, 925, 950, 975, 1000};
// GRIB2 discipline 0 category and number: height, temperature, u, v, humidity.
constexpr int kParameters[][2] = {{3, 5}, {0, 0}, {2, 2}, {2, 3}, {1, 1}};

double field(int parameter, int i, int j, int level) {
  const double lon = i * 0.25 * M_PI / 180, lat = (90 - j * 0.25) * M_PI / 180;
  const double wave = std::sin(4 * lon + level * 0.01) * std::cos(lat);
  switch (parameter) {
    case 0:
      return 16000 * std::log(1000.0 / level) / 2.3 + 300 * wave - 400 * std::sin(lat) * std::sin(lat);
    case 1:
      return 300 - 0.07 * (1000 - level) - 30 * std::sin(lat) * std::sin(lat) + 5 * wave;
    case 2:
      return 25 * std::cos(lat) * std::cos(2 * lat) + 8 * wave;
    case 3:
      return 12 * std::sin(3 * lon) * std::cos(lat);
    default:
      return 60 + 35 * wave;
  }
}

// The GRIB2 file: each parameter packed once by ecCodes, its message cloned
// for every level (the level keys set, the packed values kept).
const std::string& model_file() {
  static const std::string path = [] {
    const std::string p = tvbench::private_dir() + "/model.grib2";
    FILE* out = std::fopen(p.c_str(), "wb");
    if (!out) std::abort();
    std::vector<double> v(static_cast<size_t>(kNx) * kNy);
    for (int k = 0; k < 5; ++k) {
      FILE* in = std::fopen("/usr/share/eccodes/samples/GRIB2.tmpl", "rb");
      int err = 0;
      codes_handle* h = in ? codes_handle_new_from_file(nullptr, in, PRODUCT_GRIB, &err) : nullptr;
      if (in) std::fclose(in);
      if (!h) std::abort();
      codes_set_long(h, "Ni", kNx);
      codes_set_long(h, "Nj", kNy);
      codes_set_double(h, "latitudeOfFirstGridPointInDegrees", 90);
      codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 0);
      codes_set_double(h, "latitudeOfLastGridPointInDegrees", -90);
      codes_set_double(h, "longitudeOfLastGridPointInDegrees", 359.75);
      codes_set_double(h, "iDirectionIncrementInDegrees", 0.25);
      codes_set_double(h, "jDirectionIncrementInDegrees", 0.25);
      codes_set_long(h, "centre", 7);
      codes_set_long(h, "parameterCategory", kParameters[k][0]);
      codes_set_long(h, "parameterNumber", kParameters[k][1]);
      codes_set_long(h, "typeOfFirstFixedSurface", 100);
      codes_set_long(h, "scaleFactorOfFirstFixedSurface", 0);
      for (int j = 0; j < kNy; ++j)
        for (int i = 0; i < kNx; ++i) v[static_cast<size_t>(j) * kNx + i] = field(k, i, j, 500);
      codes_set_double_array(h, "values", v.data(), v.size());
      // Repacked once the values are in: ecCodes refuses to encode them
      // straight into this template.
      if (codes_set_string(h, "packingType", "grid_complex_spatial_differencing", nullptr) != 0) std::abort();
      for (int level : kLevels) {
        codes_set_long(h, "scaledValueOfFirstFixedSurface", level * 100);
        const void* msg = nullptr;
        size_t size = 0;
        codes_get_message(h, &msg, &size);
        if (std::fwrite(msg, 1, size, out) != size) std::abort();
      }
      codes_handle_delete(h);
    }
    if (std::fclose(out) != 0) std::abort();
    return p;
  }();
  return path;
}

// u and v at 500 hPa as ecCodes decodes them.
bool decode_wind(std::vector<double>& u, std::vector<double>& v) {
  FILE* f = std::fopen(model_file().c_str(), "rb");
  if (!f) return false;
  int err = 0, found = 0;
  while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
    long category = 0, number = 0, level = 0;
    codes_get_long(h, "parameterCategory", &category);
    codes_get_long(h, "parameterNumber", &number);
    codes_get_long(h, "level", &level);
    if (category == 2 && level == 500 && (number == 2 || number == 3)) {
      std::vector<double>& out = number == 2 ? u : v;
      size_t n = 0;
      codes_get_size(h, "values", &n);
      out.resize(n);
      codes_get_double_array(h, "values", out.data(), &n);
      ++found;
    }
    codes_handle_delete(h);
  }
  std::fclose(f);
  return found == 2;
}

// A world view in equidistant cylindrical projection, the frame drawn
// through the null toolkit.
struct frame_setup {
  frame_setup() {
    mgral::install_toolkit_for_tests(new tvbench::null_toolkit(1600, 900));
    proj_param = {PROJ_EQUIDISTANT, 180.0f, 0.0f, 120};
    hMP = GetMP(PROJ_EQUIDISTANT, 800, 450, 180.0f, 0.0f, 0.04f);
    mGraphicComponent::scale = 1;
    mGraphicComponent::apply_dynamic_content = false;
  }
  ~frame_setup() {
    ReleaseMP(hMP);
    hMP = -1;
    mgral::uninit();
  }
};

void BM_StreamlinesAndBarbs(benchmark::State& state) {
  std::vector<double> u, v;
  if (!decode_wind(u, v)) return state.SkipWithError("the wind grid was not written");
  tavrix_data11 wind;
  std::strcpy(wind.desc, "500hPa wind");
  wind.nx = kNx, wind.ny = kNy, wind.dlon = 0.25, wind.dlat = -0.25;
  wind.lon1 = 0, wind.lon2 = 359.75, wind.lat1 = 90, wind.lat2 = -90;
  auto* a = static_cast<double*>(std::malloc(u.size() * sizeof(double)));
  auto* b = static_cast<double*>(std::malloc(v.size() * sizeof(double)));
  std::memcpy(a, u.data(), u.size() * sizeof(double));
  std::memcpy(b, v.data(), v.size() * sizeof(double));
  wind.set_gridPtrU(a);
  wind.set_gridPtrV(b);
  frame_setup frame;
  auto* tk = static_cast<tvbench::null_toolkit*>(mgral::_instance);
  for (auto _ : state) {
    mGraphicLayerStream layer("", wind, nullptr);
    layer.param.display_mode = 0;
    layer.Draw();
    layer.param.display_mode = 1;
    layer.Draw();
    state.counters["lines"] = static_cast<double>(layer.streamlines().nlines);
  }
  state.counters["barbs"] = static_cast<double>(tk->winds) / state.iterations();
}

void BM_DecodeWindEcCodes(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> u, v;
    if (!decode_wind(u, v)) return state.SkipWithError("the wind grid was not written");
    benchmark::DoNotOptimize(u.data());
  }
}

// The model of the file as the GRIB loader prepares it.
bool read_model(UniversalModel& m) {
  return read_grib2(model_file().c_str(), m, true) == 0 && prepare_model(m, model_file().c_str());
}

void BM_OpenToFirstFrame(benchmark::State& state) {
  const std::string& path = model_file();
  frame_setup frame;
  for (auto _ : state) {
    UniversalModel m;
    if (!read_model(m)) return state.SkipWithError("read_grib2 failed");
    mGraphicLayerUniversalModel layer(path, m);
    const tagUniversalModelElement& first = layer.model.elements.front();
    if (!layer.CreateGraphicsLayer(layer.model.MakeCommonIndex(first.id, first.levelType, 0, 0),
                                   obj_analysis_param{}, unset_isoline_param()))
      return state.SkipWithError("no sub-layer");
    layer.Draw();
  }
}

// The listing of every message, as a forecaster would run it.
void BM_GribLs(benchmark::State& state) {
  const std::string& path = model_file();
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char tool[] = "grib_ls";
    char* argv[] = {tool, const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "grib_ls", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return state.SkipWithError("grib_ls (libeccodes-tools) cannot be run");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("grib_ls failed");
  }
}

// Resident and peak resident set of the process, kilobytes.
long status_kb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n + 1);
  return -1;
}

void BM_TwentySubLayers(benchmark::State& state) {
  const std::string& path = model_file();
  frame_setup frame;
  for (auto _ : state) {
    UniversalModel m;
    if (!read_model(m)) return state.SkipWithError("read_grib2 failed");
    auto layer = std::make_unique<mGraphicLayerUniversalModel>(path, m);
    // The peak is counted from here: writing 5 to clear_refs resets it.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = status_kb("VmRSS:");
    int made = 0;
    for (int id : {1, 2}) {
      for (int k = 0; k < 10; ++k)
        made += layer->CreateGraphicsLayer(layer->model.MakeCommonIndex(id, 100, 0, 2 * k),
                                           obj_analysis_param{}, unset_isoline_param());
    }
    layer->Draw();
    const long peak = status_kb("VmHWM:"), now = status_kb("VmRSS:");
    state.counters["sublayers"] = made;
    state.counters["values_MB"] = made * double(kNx) * kNy * sizeof(double) / 1e6;
    state.counters["held_MB"] = layer->held_values() * sizeof(double) / 1e6;
    // The peak also counts what decoding and contouring needed for a while;
    // what stays is the values, the contours and the heap kept for reuse.
    state.counters["peak_growth_MB"] = before >= 0 && peak >= 0 ? (peak - before) / 1e3 : -1;
    state.counters["rss_growth_MB"] = before >= 0 && now >= 0 ? (now - before) / 1e3 : -1;
  }
}

}  // namespace

BENCHMARK(BM_StreamlinesAndBarbs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWindEcCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GribLs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentySubLayers)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  tvbench::remove_private_dir_on_exit();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tvbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* ours, const char* peer, const char* what) {
    const auto o = reporter.times.find(ours), p = reporter.times.find(peer);
    if (o != reporter.times.end() && p != reporter.times.end() && o->second > 0)
      std::printf("%s: %.2fx the time of %s\n", what, o->second / p->second, peer);
  };
  ratio("BM_StreamlinesAndBarbs", "BM_DecodeWindEcCodes", "streamlines and barbs");
  ratio("BM_OpenToFirstFrame", "BM_GribLs", "open to first contoured frame");
  benchmark::Shutdown();
  return 0;
}
