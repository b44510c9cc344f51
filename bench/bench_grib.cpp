// GRIB reading side by side with ecCodes: the index-only scan of the real
// 307-message GFS forecast against ecCodes' listing of the same messages, and
// the decoding of one 1440 x 721 field per packing.
//
// The packed fields are written by ecCodes once per run into a private
// temporary directory.
#include <benchmark/benchmark.h>
#include <eccodes.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/side_by_side.h"
#include "data/grib2_reader.h"

namespace {

const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";
const char* kPackings[] = {"grid_simple", "grid_complex", "grid_complex_spatial_differencing",
                           "grid_jpeg", "grid_ccsds", "grid_ieee"};

const std::string& workdir() {
  return tvbench::scratch_dir();
}

// A 0.25 degree global temperature field in the given packing.
std::string packed_file(int which) {
  const std::string path = workdir() + "/" + kPackings[which] + ".grib2";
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
  if (which != 0) codes_set_string(h, "packingType", kPackings[which], nullptr);
  codes_write_message(h, path.c_str(), "wb");
  codes_handle_delete(h);
  return path;
}

void BM_ScanTarnvue(benchmark::State& state) {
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

void BM_DecodeTarnvue(benchmark::State& state) {
  const std::string path = packed_file(static_cast<int>(state.range(0)));
  state.SetLabel(kPackings[state.range(0)]);
  UniversalModel m;
  if (read_grib2(path.c_str(), m, true) != 0 || m.elements.empty()) {
    state.SkipWithError("scan failed");
    return;
  }
  const tavrix_data4 index = m.elements[0].times[0].grids[0];
  for (auto _ : state) {
    tavrix_data4 g = index;
    if (read_grib2_direct(path.c_str(), &g) != 0) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(g.grid->array);
  }
}

void BM_DecodeEcCodes(benchmark::State& state) {
  const std::string path = packed_file(static_cast<int>(state.range(0)));
  state.SetLabel(kPackings[state.range(0)]);
  std::vector<double> values(1440 * 721);
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    int err = 0;
    codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err);
    size_t n = values.size();
    if (!h || codes_get_double_array(h, "values", values.data(), &n) != 0) state.SkipWithError("decode failed");
    if (h) codes_handle_delete(h);
    std::fclose(f);
    benchmark::DoNotOptimize(values.data());
  }
}

BENCHMARK(BM_ScanTarnvue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanEcCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTarnvue)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEcCodes)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
