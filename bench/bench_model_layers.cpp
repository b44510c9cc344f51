// Model layers on 0.25 degree global data (1440 x 721), each beside a floor
// that ecCodes does (no peer draws what they draw), the sides in turn round
// by round, each the median of the same number of runs:
//   - streamlines and barbs of the 500 hPa wind (its u and v read from the
//     file, traced, recorded, every point's barb drawn), beside the floor of
//     ecCodes decoding the same u and v fields;
//   - opening a GRIB2 file of 105 fields in the complex packing the GFS uses
//     to its first contoured frame (index scan, derived elements, the first
//     sub-layer read and contoured, the frame drawn), beside the floor of
//     ecCodes reading every message's name and level and decoding the first
//     field;
//   - the peak memory of creating 20 sub-layers, in a fresh process of its
//     own, beside the sum of the sizes of the values they show.
// The file is written by ecCodes into a private directory that is removed
// when the run ends, however it ends. Frames are drawn through a toolkit
// that draws nothing: the times are those of preparing a frame, not of the
// graphics card.
#include <benchmark/benchmark.h>
#include <eccodes.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/null_toolkit.h"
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
    const std::string p = tvbench::scratch_dir() + "/model.grib2";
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

// The 500 hPa u and v grids of the file's index.
bool wind_index(tavrix_data4* u, tavrix_data4* v) {
  UniversalModel m;
  if (read_grib2(model_file().c_str(), m, true) != 0) return false;
  bool found[2] = {false, false};
  for (int k = 0; k < 2; ++k) {
    const tagUniversalModelElement* e = m.FindModelElement(5 + k, 100);
    if (!e || e->times.empty()) continue;
    for (const tavrix_data4& g : e->times[0].grids)
      if (g.level == 500) {
        *(k ? v : u) = g;
        found[k] = true;
      }
  }
  return found[0] && found[1];
}

void BM_StreamlinesAndBarbs(benchmark::State& state) {
  tavrix_data4 iu, iv;
  if (!wind_index(&iu, &iv)) return state.SkipWithError("the wind grid was not written");
  frame_setup frame;
  auto* tk = static_cast<tvbench::null_toolkit*>(mgral::_instance);
  tk->winds = 0;
  for (auto _ : state) {
    tavrix_data4 gu = iu, gv = iv;
    if (read_grib2_direct(model_file().c_str(), &gu) != 0 || read_grib2_direct(model_file().c_str(), &gv) != 0)
      return state.SkipWithError("read_grib2_direct failed");
    tavrix_data11 wind;
    std::strcpy(wind.desc, "500hPa wind");
    wind.nx = kNx, wind.ny = kNy, wind.dlon = 0.25, wind.dlat = -0.25;
    wind.lon1 = 0, wind.lon2 = 359.75, wind.lat1 = 90, wind.lat2 = -90;
    const size_t n = static_cast<size_t>(kNx) * kNy;
    auto* a = static_cast<double*>(std::malloc(n * sizeof(double)));
    auto* b = static_cast<double*>(std::malloc(n * sizeof(double)));
    if (!a || !b) {
      std::free(a);
      std::free(b);
      return state.SkipWithError("out of memory");
    }
    std::memcpy(a, gu.grid->array, n * sizeof(double));
    std::memcpy(b, gv.grid->array, n * sizeof(double));
    wind.set_gridPtrU(a);
    wind.set_gridPtrV(b);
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

// The floor of the first frame: ecCodes reading every message's name and
// level, and decoding the first field's values (no derived elements, no
// contours, no frame).
void BM_EcCodesIndexAndFirstField(benchmark::State& state) {
  const std::string& path = model_file();
  std::vector<double> values;
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return state.SkipWithError("cannot open the file");
    int err = 0;
    long n = 0;
    while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
      char name[64];
      size_t len = sizeof name;
      long level = 0;
      codes_get_string(h, "shortName", name, &len);
      codes_get_long(h, "level", &level);
      if (n++ == 0) {
        size_t count = 0;
        codes_get_size(h, "values", &count);
        values.resize(count);
        codes_get_double_array(h, "values", values.data(), &count);
      }
      codes_handle_delete(h);
    }
    std::fclose(f);
    benchmark::DoNotOptimize(values.data());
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

// Creates the 20 sub-layers in this process and prints what they cost:
// the peak and resident growth from just before the first one (writing 5
// to clear_refs resets the peak), against the size of their values.
int twenty_sub_layers(const std::string& path) {
  frame_setup frame;
  UniversalModel m;
  if (read_grib2(path.c_str(), m, true) != 0 || !prepare_model(m, path.c_str())) return 1;
  auto layer = std::make_unique<mGraphicLayerUniversalModel>(path, m);
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long before = status_kb("VmRSS:");
  int made = 0;
  for (int id : {1, 2}) {
    for (int k = 0; k < 10; ++k)
      made += layer->CreateGraphicsLayer(layer->model.MakeCommonIndex(id, 100, 0, 2 * k), obj_analysis_param{},
                                         unset_isoline_param());
  }
  layer->Draw();
  const long peak = status_kb("VmHWM:"), now = status_kb("VmRSS:");
  if (before < 0 || peak < 0 || now < 0) return 1;
  // The peak also counts what decoding and contouring needed for a while;
  // what stays is the values, the contours and the heap kept for reuse.
  std::printf("%d %.6f %.6f %.6f %.6f\n", made, made * double(kNx) * kNy * sizeof(double) / 1e6,
              layer->held_values() * sizeof(double) / 1e6, (peak - before) / 1e3, (now - before) / 1e3);
  return 0;
}

// Peak growth of each run of the 20 sub-layers, megabytes: the goal is on
// the peak, so its own median and spread are printed, not those of the run
// with the median time.
std::vector<double>& sub_layer_peaks() {
  static std::vector<double> peaks;
  return peaks;
}

// The 20 sub-layers, each run in a fresh process of this program (so that
// no earlier benchmark's heap is reused or counted).
void BM_TwentySubLayers(benchmark::State& state) {
  const std::string& path = model_file();
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) return state.SkipWithError("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char self[] = "/proc/self/exe";
    std::string arg = "--twenty-sub-layers=" + path;
    char* argv[] = {self, arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t got; (got = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return state.SkipWithError("the sub-layer process failed");
    int made = 0;
    double values = 0, held = 0, peak = 0, now = 0;
    if (std::sscanf(text.c_str(), "%d %lf %lf %lf %lf", &made, &values, &held, &peak, &now) != 5)
      return state.SkipWithError("the sub-layer process said nothing");
    state.counters["sublayers"] = made;
    state.counters["values_MB"] = values;
    state.counters["held_MB"] = held;
    state.counters["peak_growth_MB"] = peak;
    state.counters["rss_growth_MB"] = now;
    state.counters["peak_over_values"] = values > 0 ? peak / values : 0;
    sub_layer_peaks().push_back(peak);
  }
}

}  // namespace

// Each side and its floor registered one after the other, so that each
// round runs them back to back.
BENCHMARK(BM_StreamlinesAndBarbs)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_DecodeWindEcCodes)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_EcCodesIndexAndFirstField)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_TwentySubLayers)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b, true);
});

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], "--twenty-sub-layers=", 20) == 0) return twenty_sub_layers(argv[1] + 20);
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter reporter;
  const int status = tvbench::run_rounds(reporter);
  tvbench::print_floor(reporter, "BM_StreamlinesAndBarbs", "BM_DecodeWindEcCodes",
                       "streamlines and barbs of the 500 hPa wind, read from the file",
                       "ecCodes decoding the same u and v");
  tvbench::print_floor(reporter, "BM_OpenToFirstFrame", "BM_EcCodesIndexAndFirstField",
                       "open to the first contoured frame",
                       "ecCodes reading every message's name and level and decoding the first field");
  if (const tvbench::tagSpread* s = reporter.find("BM_TwentySubLayers")) {
    const auto c = [&](const char* k) {
      const auto it = s->counters.find(k);
      return it == s->counters.end() ? 0.0 : double(it->second.value);
    };
    std::vector<double> peaks = sub_layer_peaks();
    std::sort(peaks.begin(), peaks.end());
    const double values = c("values_MB");
    if (!peaks.empty() && values > 0) {
      const size_t n = peaks.size();
      const double median = n % 2 ? peaks[n / 2] : (peaks[n / 2 - 1] + peaks[n / 2]) / 2;
      std::printf("20 sub-layers, each run in a fresh process: peak growth %.1f MB (%.1f .. %.1f, %zu runs) for "
                  "%.1f MB of values, %.3fx (%.3f .. %.3f; goal: at most 1.3x); resident growth %.1f MB (the run "
                  "of median time)\n",
                  median, peaks.front(), peaks.back(), n, values, median / values, peaks.front() / values,
                  peaks.back() / values, c("rss_growth_MB"));
    }
  }
  benchmark::Shutdown();
  return status;
}
