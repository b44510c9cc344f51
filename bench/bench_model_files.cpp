// NetCDF and GrADS model files: the direct read of one 1440 x 721 field by
// our readers, side by side with the bare read beneath each (the NetCDF
// library's nc_get_vara_float, and fread of the same floats), and the
// index-only scan of a 24-step, 10-level data set. The bare reads are a
// floor, not a peer: they read the same values and nothing else. Every side
// is the median of the same number of runs, with the smallest and largest,
// the sides in turn round by round.
//
// The files (about 1.9 GB) are written once per run into a scratch
// directory that is removed however the run ends, the NetCDF one through
// the NetCDF library itself.
#include <benchmark/benchmark.h>
#include <netcdf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/side_by_side.h"
#include "data/grads_reader.h"
#include "data/netcdf_reader.h"

namespace {

constexpr int kNx = 1440, kNy = 721, kTimes = 24, kLevels = 10;

const std::string& workdir() {
  return tvbench::scratch_dir();
}

std::vector<float> field(int t, int k) {
  std::vector<float> v(static_cast<size_t>(kNx) * kNy);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(5000 + 10 * k + t + (i % 977) * 0.01);
  return v;
}

const std::string& netcdf_file() {
  static std::string path = [] {
    const std::string p = workdir() + "/model.nc";
    int nc = 0, dt, dk, dy, dx, vt, vy, vx, vz;
    if (nc_create(p.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &nc) != NC_NOERR) std::abort();
    nc_def_dim(nc, "time", NC_UNLIMITED, &dt);
    nc_def_dim(nc, "lev", kLevels, &dk);
    nc_def_dim(nc, "lat", kNy, &dy);
    nc_def_dim(nc, "lon", kNx, &dx);
    nc_def_var(nc, "time", NC_DOUBLE, 1, &dt, &vt);
    nc_put_att_text(nc, vt, "units", 31, "hours since 2020-01-01 00:00:00");
    nc_def_var(nc, "lat", NC_FLOAT, 1, &dy, &vy);
    nc_def_var(nc, "lon", NC_FLOAT, 1, &dx, &vx);
    const int dims[4] = {dt, dk, dy, dx};
    nc_def_var(nc, "z", NC_FLOAT, 4, dims, &vz);
    nc_enddef(nc);
    std::vector<float> lat(kNy), lon(kNx);
    for (int j = 0; j < kNy; ++j) lat[static_cast<size_t>(j)] = -90 + 0.25f * j;
    for (int i = 0; i < kNx; ++i) lon[static_cast<size_t>(i)] = 0.25f * i;
    nc_put_var_float(nc, vy, lat.data());
    nc_put_var_float(nc, vx, lon.data());
    for (int t = 0; t < kTimes; ++t) {
      const size_t at = static_cast<size_t>(t);
      const double hours = 6.0 * t;
      nc_put_var1_double(nc, vt, &at, &hours);
      for (int k = 0; k < kLevels; ++k) {
        const size_t start[4] = {at, static_cast<size_t>(k), 0, 0}, count[4] = {1, 1, kNy, kNx};
        nc_put_vara_float(nc, vz, start, count, field(t, k).data());
      }
    }
    nc_close(nc);
    return p;
  }();
  return path;
}

const std::string& grads_file() {
  static std::string path = [] {
    const std::string ctl = workdir() + "/model.ctl";
    FILE* d = std::fopen((workdir() + "/model.dat").c_str(), "wb");
    if (!d) std::abort();
    for (int t = 0; t < kTimes; ++t)
      for (int k = 0; k < kLevels; ++k) std::fwrite(field(t, k).data(), 4, static_cast<size_t>(kNx) * kNy, d);
    std::fclose(d);
    FILE* c = std::fopen(ctl.c_str(), "w");
    if (!c) std::abort();
    std::fprintf(c,
                 "DSET ^model.dat\nUNDEF -9.99e8\nXDEF %d LINEAR 0 0.25\nYDEF %d LINEAR -90 0.25\n"
                 "ZDEF %d LINEAR 1000 -50\nTDEF %d LINEAR 00Z01jan2020 6hr\nVARS 1\nz %d 99 height\nENDVARS\n",
                 kNx, kNy, kLevels, kTimes, kLevels);
    std::fclose(c);
    return ctl;
  }();
  return path;
}

void BM_NetcdfScan(benchmark::State& state) {
  netcdf_file();
  for (auto _ : state) {
    UniversalModel m;
    if (read_netcdf(netcdf_file().c_str(), m, true) != 0) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(m.elements.data());
  }
}

void BM_NetcdfDirect(benchmark::State& state) {
  UniversalModel m;
  read_netcdf(netcdf_file().c_str(), m, true);
  const tavrix_data4 index = m.elements.at(0).times.at(12).grids.at(5);
  for (auto _ : state) {
    tavrix_data4 g = index;
    if (read_netcdf_direct(netcdf_file().c_str(), &g) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(g.grid->array);
  }
}

// Peer: the library's own read of the same slice, open to close.
void BM_NetcdfLibrarySlice(benchmark::State& state) {
  std::vector<float> buf(static_cast<size_t>(kNx) * kNy);
  netcdf_file();
  for (auto _ : state) {
    int nc = 0, id = 0;
    nc_open(netcdf_file().c_str(), NC_NOWRITE, &nc);
    nc_inq_varid(nc, "z", &id);
    const size_t start[4] = {12, 5, 0, 0}, count[4] = {1, 1, kNy, kNx};
    nc_get_vara_float(nc, id, start, count, buf.data());
    nc_close(nc);
    benchmark::DoNotOptimize(buf.data());
  }
}

void BM_GradsScan(benchmark::State& state) {
  grads_file();
  for (auto _ : state) {
    UniversalModel m;
    if (read_grads(grads_file().c_str(), m, true) != 0) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(m.elements.data());
  }
}

void BM_GradsDirect(benchmark::State& state) {
  UniversalModel m;
  read_grads(grads_file().c_str(), m, true);
  const tavrix_data4 index = m.elements.at(0).times.at(12).grids.at(5);
  for (auto _ : state) {
    tavrix_data4 g = index;
    if (read_grads_direct(grads_file().c_str(), static_cast<long>(index.start),
                          static_cast<long long>(index.interval), static_cast<int>(index.end), &g) != 0)
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(g.grid->array);
  }
}

// Peer: fopen, fseek and fread of the same floats.
void BM_GradsFread(benchmark::State& state) {
  std::vector<float> buf(static_cast<size_t>(kNx) * kNy);
  const std::string data = workdir() + "/model.dat";
  grads_file();
  for (auto _ : state) {
    FILE* f = std::fopen(data.c_str(), "rb");
    fseeko(f, static_cast<off_t>((12 * kLevels + 5) * 4LL * kNx * kNy), SEEK_SET);
    if (std::fread(buf.data(), 4, buf.size(), f) != buf.size()) state.SkipWithError("short read");
    std::fclose(f);
    benchmark::DoNotOptimize(buf.data());
  }
}

void side(benchmark::internal::Benchmark* b) {
  tvbench::side(b->Unit(benchmark::kMillisecond));
}
BENCHMARK(BM_NetcdfScan)->Apply(side);
BENCHMARK(BM_NetcdfDirect)->Apply(side);
BENCHMARK(BM_NetcdfLibrarySlice)->Apply(side);
BENCHMARK(BM_GradsScan)->Apply(side);
BENCHMARK(BM_GradsDirect)->Apply(side);
BENCHMARK(BM_GradsFread)->Apply(side);

}  // namespace

int main(int argc, char** argv) {
  if (!tvbench::initialize(&argc, argv)) return 1;
  tvbench::RatioReporter r;
  const int status = tvbench::run_rounds(r);
  std::printf("\ngoal: at most 2x the floor\n");
  tvbench::print_floor(r, "BM_NetcdfDirect", "BM_NetcdfLibrarySlice", "NetCDF direct read of a 1440 x 721 field",
                       "nc_open, nc_get_vara_float, nc_close of the slice");
  tvbench::print_floor(r, "BM_GradsDirect", "BM_GradsFread", "GrADS direct read of a 1440 x 721 field",
                       "fopen, fseeko, fread of its floats");
  benchmark::Shutdown();
  return status;
}
