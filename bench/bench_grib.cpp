// GRIB2 reading side by side with ecCodes, every side the median of the
// same number of runs with the smallest and largest, the sides in turn
// round by round:
// - the index-only scan of the real 307-message GFS forecast against
//   ecCodes' listing of the same messages in the library, and against the
//   grib_ls command on the same file (a whole process, its start-up
//   included; that start-up is shown apart);
// - decoding one field into a buffer the caller keeps from one call to the
//   next, as an ecCodes caller keeps its values array: a 1440 x 721 field in
//   every packing, written by ecCodes once per run into a scratch directory
//   that is removed however the run ends, and real fields of python-grib-doc;
//   before the timing, each field's values from both decoders are compared
//   point by point;
// - what read_grib2_direct does after the decoding, timed apart: the row
//   flip of alternating rows, the conversion to display units and the
//   contour levels, and the whole direct read into a new record.
#include <benchmark/benchmark.h>
#include <eccodes.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "data/grib2_reader.h"

extern char** environ;

namespace {

const char* kDoc = "/usr/share/doc/python-grib-doc/examples/";
const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";

struct tagCase {
  const char* name;  // packing of a synthetic field, or a file of python-grib-doc
  bool real;
};
const tagCase kCases[] = {
    {"grid_simple", false},
    {"grid_complex", false},
    {"grid_complex_spatial_differencing", false},
    {"grid_jpeg", false},
    {"grid_ccsds", false},
    {"grid_ieee", false},
    {"gfs.t12z.pgrbf120.2p5deg.grib2", true},  // complex, spatial differencing, 144 x 73
    {"rap.wrfnat.grib2", true},                // complex, spatial differencing, 953 x 834
    {"safrica.grib2", true},                   // JPEG 2000, 210 x 140
};
constexpr int kCaseCount = sizeof kCases / sizeof kCases[0];

// A 0.25 degree global temperature field in the given packing.
std::string packed_file(const char* packing) {
  const std::string path = tvbench::scratch_dir() + "/" + packing + ".grib2";
  if (access(path.c_str(), R_OK) == 0) return path;
  FILE* in = std::fopen("/usr/share/eccodes/samples/GRIB2.tmpl", "rb");
  if (!in) std::abort();
  int err = 0;
  codes_handle* h = codes_handle_new_from_file(nullptr, in, PRODUCT_GRIB, &err);
  std::fclose(in);
  if (!h) std::abort();
  const int nx = 1440, ny = 721;
  codes_set_long(h, "Ni", nx);
  codes_set_long(h, "Nj", ny);
  codes_set_double(h, "latitudeOfFirstGridPointInDegrees", 90);
  codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 0);
  codes_set_double(h, "latitudeOfLastGridPointInDegrees", -90);
  codes_set_double(h, "longitudeOfLastGridPointInDegrees", 359.75);
  codes_set_double(h, "iDirectionIncrementInDegrees", 0.25);
  codes_set_double(h, "jDirectionIncrementInDegrees", 0.25);
  std::vector<double> v(static_cast<size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      v[static_cast<size_t>(j) * nx + i] = 250 + 30 * std::cos((j - 360) * M_PI / 720) + 5 * std::sin(i * 0.02) +
                                           2 * std::sin(i * j * 1e-4);
  codes_set_double_array(h, "values", v.data(), v.size());
  if (std::string(packing) != "grid_simple") codes_set_string(h, "packingType", packing, nullptr);
  codes_write_message(h, path.c_str(), "wb");
  codes_handle_delete(h);
  return path;
}

std::string case_file(int which) {
  const tagCase& c = kCases[which];
  return c.real ? std::string(kDoc) + c.name : packed_file(c.name);
}

// Standard error goes nowhere while a scan is timed: the scan's warnings
// were shown once before the benchmarks.
class quiet_stderr {
 public:
  quiet_stderr() : saved_(dup(2)) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 2);
      close(null);
    }
  }
  ~quiet_stderr() {
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }

 private:
  int saved_;
};

// The index of the case's first field.
bool first_field(const std::string& path, tavrix_data4* grid) {
  quiet_stderr quiet;
  UniversalModel m;
  if (read_grib2(path.c_str(), m, true) != 0 || m.elements.empty() || m.elements[0].times.empty() ||
      m.elements[0].times[0].grids.empty())
    return false;
  *grid = m.elements[0].times[0].grids[0];
  return true;
}

// CPU time of the whole process (all its threads) so far, in ms.
double process_cpu_ms() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Our unpacking of the first field of a file: the file, its first message
// and the field's values into the caller's buffer, as read_grib2_direct
// unpacks them (which also takes fields of grids without regular rows).
bool unpack(const char* path, std::vector<float>& values) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  grib2_scanner kit;
  grib2_scanner::sections sec = {};
  long offset = 0, len = 0;
  int fields = 0;
  const bool ok = kit.rd_grib2_msg(f, &offset, &len, &fields) && kit.parse_1st_msg(sec) == 0 &&
                  kit.unpk_grib(sec, values) == 0;
  std::fclose(f);
  return ok;
}

void BM_ScanTarnvue(benchmark::State& state) {
  quiet_stderr quiet;
  for (auto _ : state) {
    UniversalModel m;
    if (read_grib2(kGfs, m, true) != 0) state.SkipWithError("read_grib2 failed");
    benchmark::DoNotOptimize(m.elements.size());
  }
}

// What a listing reads of each message: name, level, times and step.
void BM_ScanEcCodes(benchmark::State& state) {
  for (auto _ : state) {
    FILE* f = std::fopen(kGfs, "rb");
    int err = 0;
    long n = 0;
    while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
      char name[64], tol[64];
      size_t len = sizeof name, len2 = sizeof tol;
      long level = 0, date = 0, time = 0, step = 0;
      codes_get_string(h, "shortName", name, &len);
      codes_get_string(h, "typeOfLevel", tol, &len2);
      codes_get_long(h, "level", &level);
      codes_get_long(h, "dataDate", &date);
      codes_get_long(h, "dataTime", &time);
      codes_get_long(h, "step", &step);
      codes_handle_delete(h);
      ++n;
    }
    std::fclose(f);
    benchmark::DoNotOptimize(n);
  }
}

// Decoding alone: file, message and unpacking into the caller's buffer.
void BM_DecodeTarnvue(benchmark::State& state) {
  const std::string path = case_file(static_cast<int>(state.range(0)));
  state.SetLabel(kCases[state.range(0)].name);
  std::vector<float> values;
  const double cpu0 = process_cpu_ms();
  for (auto _ : state) {
    if (!unpack(path.c_str(), values)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(values.data());
  }
  // Large JPEG 2000 fields are decoded by a few threads: their time in all
  // threads, beside the wall time.
  state.counters["cpu_ms"] = (process_cpu_ms() - cpu0) / static_cast<double>(state.iterations());
}

void BM_DecodeEcCodes(benchmark::State& state) {
  const std::string path = case_file(static_cast<int>(state.range(0)));
  state.SetLabel(kCases[state.range(0)].name);
  std::vector<double> values;
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    int err = 0;
    codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err);
    size_t n = 0;
    if (!h || codes_get_size(h, "values", &n) != 0) {
      state.SkipWithError("decode failed");
    } else {
      if (values.size() < n) values.resize(n);
      if (codes_get_double_array(h, "values", values.data(), &n) != 0) state.SkipWithError("decode failed");
    }
    if (h) codes_handle_delete(h);
    std::fclose(f);
    benchmark::DoNotOptimize(values.data());
  }
}

// The steps after the decoding, on the 1440 x 721 simple-packed field.
struct tagDecoded {
  tavrix_data4 index;
  std::vector<float> values;
  bool ok = false;
  tagDecoded() {
    ok = first_field(packed_file("grid_simple"), &index) && unpack(packed_file("grid_simple").c_str(), values);
  }
};
const tagDecoded& decoded() {
  static const tagDecoded d;
  return d;
}

void BM_RowFlip(benchmark::State& state) {
  std::vector<float> v = decoded().values;
  for (auto _ : state) {
    grib2_straighten_rows(v, 1440, 721, 0x10);  // as a field whose rows alternate
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_UnitConversion(benchmark::State& state) {
  const tagDecoded& d = decoded();
  std::vector<double> out(d.values.size());
  for (auto _ : state) {
    grib2_display_values(d.values, 2, out.data());  // Kelvin to degrees Celsius
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_ContourLevels(benchmark::State& state) {
  const tagDecoded& d = decoded();
  tavrix_data4 g = d.index;
  for (auto _ : state) {
    grib2_contour_levels(d.values, 3, 2, g.level, g);  // TMP
    benchmark::DoNotOptimize(g.interval);
  }
}

void BM_DirectRead(benchmark::State& state) {
  const tagDecoded& d = decoded();
  const std::string path = packed_file("grid_simple");
  for (auto _ : state) {
    tavrix_data4 g = d.index;
    if (read_grib2_direct(path.c_str(), &g) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(g.grid->array);
  }
}

// The first field of a case as both decoders give it, point by point: how
// many points differ by more than the float our values are held in can
// tell apart (ecCodes gives doubles), and the largest difference. False
// when a point differs so or the two cannot be compared.
bool compare_values(int which) {
  const std::string path = case_file(which);
  std::vector<float> ours;
  std::vector<double> theirs;
  FILE* f = std::fopen(path.c_str(), "rb");
  int err = 0;
  codes_handle* h = f ? codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err) : nullptr;
  size_t n = 0;
  if (h && codes_get_size(h, "values", &n) == 0) {
    theirs.resize(n);
    if (codes_get_double_array(h, "values", theirs.data(), &n) != 0) theirs.clear();
  }
  if (h) codes_handle_delete(h);
  if (f) std::fclose(f);
  if (!unpack(path.c_str(), ours) || theirs.size() != ours.size()) {
    std::printf("values of %s: cannot be compared (%zu and %zu points)\n", kCases[which].name, ours.size(),
                theirs.size());
    return false;
  }
  size_t differ = 0;
  double worst = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    const double d = std::fabs(static_cast<double>(ours[i]) - theirs[i]);
    worst = std::max(worst, d);
    if (d > std::ldexp(std::fabs(theirs[i]), -23)) ++differ;
  }
  std::printf("values of %s: %zu points, %zu differ from ecCodes' beyond float precision (largest difference %.3g)\n",
              kCases[which].name, ours.size(), differ, worst);
  return differ == 0;
}

// Milliseconds of one run of `grib_ls file`, its output discarded; a
// negative value when it cannot be run.
double grib_ls_once(const char* file) {
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  char prog[] = "grib_ls";
  std::string arg = file;
  char* argv[] = {prog, arg.data(), nullptr};
  const auto t = std::chrono::steady_clock::now();
  pid_t pid;
  const int rc = posix_spawnp(&pid, prog, &io, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&io);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// grib_ls as a whole process, once a round among the other sides: on the
// GFS file (1), and on a one-message file (0), its start-up.
void BM_GribLs(benchmark::State& state) {
  const std::string file = state.range(0) ? std::string(kGfs) : std::string(kDoc) + "regular_latlon_surface.grib2";
  for (auto _ : state)
    if (grib_ls_once(file.c_str()) < 0) state.SkipWithError("grib_ls cannot be run");
}

// Ours and ecCodes' side of each case registered one after the other, so
// that each round runs them back to back.
BENCHMARK(BM_ScanTarnvue)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_ScanEcCodes)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_GribLs)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b, true);
});
const bool registered_cases = [] {
  for (int k = 0; k < kCaseCount; ++k) {
    tvbench::side(benchmark::RegisterBenchmark("BM_DecodeTarnvue", BM_DecodeTarnvue)->Arg(k)->Unit(benchmark::kMillisecond));
    tvbench::side(benchmark::RegisterBenchmark("BM_DecodeEcCodes", BM_DecodeEcCodes)->Arg(k)->Unit(benchmark::kMillisecond));
  }
  return true;
}();
BENCHMARK(BM_RowFlip)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_UnitConversion)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_ContourLevels)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});
BENCHMARK(BM_DirectRead)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

}  // namespace

int main(int argc, char** argv) {
  if (!tvbench::initialize(&argc, argv)) return 1;
  // The scan's own lines (the file repeats a field: "duplicate data"), once.
  {
    UniversalModel m;
    std::fprintf(stderr, "the scan of %s says:\n", kGfs);
    std::fflush(stderr);
    read_grib2(kGfs, m, true);
  }
  bool same = true;
  for (int k = 0; k < kCaseCount; ++k) same = compare_values(k) && same;
  tvbench::RatioReporter r;
  const int status = tvbench::run_rounds(r) || !same ? 1 : 0;
  std::printf("\nmedian of %d runs per side (smallest .. largest); ratio = tarnvue / peer\n", tvbench::runs());
  tvbench::print_ratio(r, "BM_ScanTarnvue", "BM_ScanEcCodes", "index scan of the GFS file", "ecCodes listing loop");
  const tvbench::tagSpread* ls = r.find("BM_GribLs/1");
  const tvbench::tagSpread* ls_start = r.find("BM_GribLs/0");
  if (const tvbench::tagSpread* o = r.find("BM_ScanTarnvue"); o && ls && ls_start)
    std::printf(
        "index scan of the GFS file: ours %.3g ms (%.3g .. %.3g), grib_ls %.3g ms (%.3g .. %.3g), ratio %.2f; "
        "grib_ls of a one-message file (its start-up) %.3g ms (%.3g .. %.3g)\n",
        o->median, o->min, o->max, ls->median, ls->min, ls->max, o->median / ls->median, ls_start->median,
        ls_start->min, ls_start->max);
  for (int k = 0; k < kCaseCount; ++k) {
    const std::string arg = "/" + std::to_string(k);
    const std::string what = std::string("decoding ") + kCases[k].name;
    tvbench::print_ratio(r, "BM_DecodeTarnvue" + arg, "BM_DecodeEcCodes" + arg, what.c_str(), "ecCodes");
    const tvbench::tagSpread* o = r.find("BM_DecodeTarnvue" + arg);
    const tvbench::tagSpread* p = r.find("BM_DecodeEcCodes" + arg);
    const auto cpu = o ? o->counters.find("cpu_ms") : benchmark::UserCounters::const_iterator();
    if (o && p && cpu != o->counters.end() && cpu->second > 1.2 * o->median)
      std::printf("  (ours in threads: %.3g ms of CPU time in all threads, %.2f of ecCodes' time)\n",
                  double(cpu->second), cpu->second / p->median);
  }
  const struct {
    const char *name, *what;
  } steps[] = {{"BM_RowFlip", "row flip of alternating rows"},
               {"BM_UnitConversion", "conversion to display units"},
               {"BM_ContourLevels", "contour levels from the range"},
               {"BM_DirectRead", "the whole read_grib2_direct (decoding, conversion, levels)"}};
  for (const auto& step : steps)
    if (const tvbench::tagSpread* s = r.find(step.name))
      std::printf("%s, 1440 x 721 simple: %.3g ms (%.3g .. %.3g)\n", step.what, s->median, s->min, s->max);
  benchmark::Shutdown();
  return status;
}
