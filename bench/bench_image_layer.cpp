// The multichannel image layers as a forecaster waits for them, each side
// by side with a floor in the same run (no peer program makes these images;
// the floors are the bare library calls underneath):
// - switching the shown channel of a 2288 x 2288 HDF5 full-disk layer to a
//   channel not shown before (its texture uploaded and drawn), beside the
//   floor: glTexImage2D of the same RGBA bytes and one textured quad
//   (goal: 50 ms);
// - the same switch with a new palette for the channel (its image coloured
//   again, then uploaded and drawn), beside the same floor;
// - opening the file to the first channel drawn (read_hdf5, the layer's
//   five images, channel 0's texture), beside the floor: H5Dread of the
//   five images;
// - a 2288 x 2288 GPF channel in Lambert drawn in another projection of
//   the map (coloured, meshed through the map's projection, uploaded and
//   drawn), beside the floor: fread of the channel's counts.
// Every side is the median of at least five runs (TVBENCH_RUNS), the sides
// interleaved in random order, with the smallest and largest printed. The
// machine is shared: read the ratios, not the absolute times.
//
// The textures need an X display (run under xvfb-run); without one the
// benchmark says so and stops.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <hdf5.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "bench/side_by_side.h"
#include "data/gpf_reader.h"
#include "data/hdf5_reader.h"
#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf5.h"
#include "render/map_projection.h"
#include "render/mgral.h"

namespace {

constexpr int kSide = 2288;

std::string hdf5_file() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/fixtures/hdf5/full_disk.h5")
      .string();
}

// A GPF file of one 16-bit infrared channel of kSide x kSide counts in
// Lambert (code 3) over East Asia, made once in the scratch directory.
const std::string& gpf_file() {
  static const std::string path = [] {
    const std::string file = tvbench::scratch_dir() + "/one.gpf";
    std::vector<unsigned char> bytes(2048 + 32768 + size_t(kSide) * kSide * 2);
    auto put16 = [&](size_t at, int v) {
      bytes[at] = static_cast<unsigned char>(v & 0xff);
      bytes[at + 1] = static_cast<unsigned char>((v >> 8) & 0xff);
    };
    put16(16, 1);
    put16(18, 3);
    put16(20, kSide);
    put16(22, kSide);
    bytes[104] = 1;
    // 100E 20N (offsets 80, 84) to 140E 50N (72, 68); little-endian host.
    auto putf = [&](size_t at, float v) { std::memcpy(&bytes[at], &v, 4); };
    putf(80, 100.0f), putf(84, 20.0f), putf(72, 140.0f), putf(68, 50.0f);
    for (size_t k = 0; k < 1024; ++k) {
      const uint32_t v = uint32_t(k) * 300;  // little-endian host
      std::memcpy(&bytes[2048 + 4 * k], &v, 4);
    }
    for (size_t k = 0; k < size_t(kSide) * kSide; ++k) put16(2048 + 32768 + 2 * k, int(k % 1000));
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    return file;
  }();
  return path;
}

void side(benchmark::internal::Benchmark* b) {
  tvbench::side(b)->Unit(benchmark::kMillisecond);
}

// The world map of the view (equidistant, 105E) the layers draw in.
struct WorldMap {
  WorldMap() {
    saved = proj_param;
    proj_param = {PROJ_EQUIDISTANT, 105.0f, 0.0f, 120};
    hMP = GetMP(PROJ_EQUIDISTANT, 400, 300, 105.0f, 0.0f, 0.25f);
  }
  ~WorldMap() {
    ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
  }
  tavrixproj_param saved{};
};

// The HDF5 layer the switch benchmarks use, read once by main with the GL
// context current (its textures are freed with it).
mGraphicLayerMultichannelNephogramHDF5* g_hdf5 = nullptr;

mGraphicLayerMultichannelNephogramHDF5* hdf5_layer() {
  return g_hdf5;
}

// The shown channel set to `channel` and the layer drawn, to the end of
// the GL work.
void show(mGraphicLayerMultichannelNephogram& layer, int channel) {
  layer.param.current = channel;
  layer.Draw();
  glFinish();
}

void BM_hdf5_channel_switch(benchmark::State& state) {
  mGraphicLayerMultichannelNephogramHDF5* layer = hdf5_layer();
  if (!layer) return state.SkipWithError("read_hdf5 failed");
  int channel = 0;
  for (auto _ : state) {
    // A channel whose texture is not made yet: its image made again from
    // the channel's values, not timed.
    state.PauseTiming();
    channel = (channel + 1) % 5;
    layer->OnPaletteChanged(channel);
    state.ResumeTiming();
    show(*layer, channel);
  }
}
BENCHMARK(BM_hdf5_channel_switch)->Apply(side);

void BM_hdf5_channel_switch_new_palette(benchmark::State& state) {
  mGraphicLayerMultichannelNephogramHDF5* layer = hdf5_layer();
  if (!layer) return state.SkipWithError("read_hdf5 failed");
  int channel = 0, number = 0;
  for (auto _ : state) {
    channel = (channel + 1) % 5;
    number = (number + 1) % 10;
    layer->param.channels[size_t(channel)].palette_number = unsigned(number);
    layer->OnPaletteChanged(channel);
    show(*layer, channel);
  }
}
BENCHMARK(BM_hdf5_channel_switch_new_palette)->Apply(side);

// Floor: the texture of one channel's RGBA bytes uploaded and drawn as one
// quad, to the end of the GL work.
void BM_teximage_floor(benchmark::State& state) {
  std::vector<unsigned char> rgba(size_t(kSide) * kSide * 4);
  for (size_t k = 0; k < rgba.size(); ++k) rgba[k] = static_cast<unsigned char>(k * 7);
  for (auto _ : state) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(0, 0);
    glTexCoord2f(0, 1), glVertex2f(0, 600);
    glTexCoord2f(1, 1), glVertex2f(800, 600);
    glTexCoord2f(1, 0), glVertex2f(800, 0);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glFinish();
    glDeleteTextures(1, &id);
  }
}
BENCHMARK(BM_teximage_floor)->Apply(side);

void BM_hdf5_open_to_first_channel(benchmark::State& state) {
  const std::string path = hdf5_file();
  for (auto _ : state) {
    HDF5_DATA data;
    if (read_hdf5(path.c_str(), data) != 0) return state.SkipWithError("read_hdf5 failed");
    mGraphicLayerMultichannelNephogramHDF5 layer("bench.hdf", data);
    show(layer, 0);
  }
}
BENCHMARK(BM_hdf5_open_to_first_channel)->Apply(side);

// Floor: the five images of the file read with H5Dread, nothing else.
void BM_h5dread_images_floor(benchmark::State& state) {
  const std::string path = hdf5_file();
  std::vector<unsigned short> counts(size_t(kSide) * kSide);
  static const char* const names[5] = {"NOMChannelIR1", "NOMChannelIR2", "NOMChannelIR3", "NOMChannelIR4",
                                       "NOMChannelVIS"};
  for (auto _ : state) {
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    for (int k = 0; k < 5; ++k) {
      const hid_t ds = H5Dopen2(file, names[k], H5P_DEFAULT);
      H5Dread(ds, k < 4 ? H5T_NATIVE_USHORT : H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, counts.data());
      H5Dclose(ds);
    }
    H5Fclose(file);
    benchmark::DoNotOptimize(counts.data());
  }
}
BENCHMARK(BM_h5dread_images_floor)->Apply(side);

void BM_gpf_lambert_channel(benchmark::State& state) {
  GPF_DATA data;
  if (read_gpf(gpf_file().c_str(), data) != 0) return state.SkipWithError("read_gpf failed");
  // Made in its own Lambert map, as the loader switches to it; drawn in the
  // world map.
  proj_param = {PROJ_LAMBERT, 105.0f, 0.0f, 120};
  const int world = hMP;
  hMP = GetMP(PROJ_LAMBERT, 400, 300, 105.0f, 0.0f, 0.25f);
  mGraphicLayerMultichannelNephogramGPF layer("bench.gpf", data);
  ReleaseMP(hMP);
  hMP = world;
  proj_param = {PROJ_EQUIDISTANT, 105.0f, 0.0f, 120};
  for (auto _ : state) {
    layer.OnPaletteChanged(0);
    show(layer, 0);
  }
}
BENCHMARK(BM_gpf_lambert_channel)->Apply(side);

// Floor: the channel's counts read with fread.
void BM_fread_gpf_channel_floor(benchmark::State& state) {
  const std::string& path = gpf_file();
  std::vector<unsigned char> counts(size_t(kSide) * kSide * 2);
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 2048 + 32768, SEEK_SET);
    const size_t n = std::fread(counts.data(), 1, counts.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_fread_gpf_channel_floor)->Apply(side);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fputs("bench_image_layer needs an X display for its textures: run it under xvfb-run.\n", stderr);
    return 1;
  }
  int qt_argc = 1;
  char name[] = "bench_image_layer";
  char* qt_argv[] = {name, nullptr};
  prepare_application();
  QGuiApplication app(qt_argc, qt_argv);
  after_application_created();
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&surface) || !mgral::toolkit(1, nullptr)) {
    std::fputs("bench_image_layer: no OpenGL context.\n", stderr);
    return 1;
  }
  mgral::setupToolkit();
  mgral::setupProjectionViewport(800, 600);
  {
    const WorldMap map;
    HDF5_DATA data;
    std::unique_ptr<mGraphicLayerMultichannelNephogramHDF5> layer;
    if (read_hdf5(hdf5_file().c_str(), data) == 0)
      layer = std::make_unique<mGraphicLayerMultichannelNephogramHDF5>("bench.hdf", data);
    g_hdf5 = layer.get();
    if (!tvbench::initialize(&argc, argv)) return 1;
    tvbench::RatioReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    std::printf("\nmedian of %d runs per side (smallest .. largest); ratio = ours / the floor; the machine is shared\n",
                tvbench::runs());
    tvbench::print_ratio(r, "BM_hdf5_channel_switch", "BM_teximage_floor",
                         "HDF5 2288 x 2288 channel switch (goal: 50 ms)", "floor glTexImage2D + one quad");
    tvbench::print_ratio(r, "BM_hdf5_channel_switch_new_palette", "BM_teximage_floor",
                         "the same switch with a new palette", "floor glTexImage2D + one quad");
    tvbench::print_ratio(r, "BM_hdf5_open_to_first_channel", "BM_h5dread_images_floor",
                         "HDF5 file opened to its first channel drawn", "floor H5Dread of the five images");
    tvbench::print_ratio(r, "BM_gpf_lambert_channel", "BM_fread_gpf_channel_floor",
                         "GPF Lambert channel coloured, meshed into the world map and drawn",
                         "floor fread of the channel's counts");
    benchmark::Shutdown();
    // The layer and its textures go while the context is current.
    g_hdf5 = nullptr;
  }
  mgral::uninit();
  return 0;
}
