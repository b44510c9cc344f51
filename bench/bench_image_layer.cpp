// A channel of the multichannel layers from its file to its texture: the
// file read, the layer made, the channel's image built and uploaded, each
// beside a floor that only reads the same counts with the file's own means:
// one 2288 x 2288 channel of the HDF5 full-disk product beside its H5Dread,
// and one 2288 x 2288 GPF channel beside a plain fread of its counts. The
// image is the RGBA build (palette, scaling, placement strips); the texture
// is its upload by the OpenGL toolkit, timed to glFinish.
//
// And what a forecaster waits for on switching the shown channel of the
// HDF5 layer to one not shown before (goal: 50 ms): its texture uploaded and
// the layer drawn; and the same switch with a new palette for the channel,
// its image coloured again first. Their floor is no peer's work: a bare
// glTexImage2D of 2288 x 2288 RGBA bytes and one textured quad.
//
// Each side is the median of the same number of runs, in turn round by
// round. The textures need an X display (run under xvfb-run); without one
// only the RGBA build is timed, the switches are skipped, and the lines say
// so.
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
bool g_texture = false;  // a GL context is current and the toolkit selected

std::string hdf5_file() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/fixtures/hdf5/full_disk.h5")
      .string();
}

// A GPF file of one 16-bit infrared channel of kSide x kSide counts.
const std::string& gpf_file() {
  static const std::string path = [] {
    const std::string file = tvbench::scratch_dir() + "/one.gpf";
    std::vector<unsigned char> bytes(2048 + 32768 + size_t(kSide) * kSide * 2);
    auto put16 = [&](size_t at, int v) {
      bytes[at] = static_cast<unsigned char>(v & 0xff);
      bytes[at + 1] = static_cast<unsigned char>((v >> 8) & 0xff);
    };
    put16(16, 1);
    put16(18, 4);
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

// Builds channel 0's image and, with a context, its texture; false when
// there is no image.
bool build(mGraphicLayerMultichannelNephogram& layer) {
  mGraphicImage2D* image = layer.create_one_tex_image(0);
  if (!image) return false;
  if (g_texture) {
    image->Draw();  // makes the texture
    glFinish();
  }
  benchmark::DoNotOptimize(image->texture);
  delete image;
  return true;
}

void BM_hdf5_channel_image(benchmark::State& state) {
  for (auto _ : state) {
    HDF5_DATA data;
    if (read_hdf5(hdf5_file().c_str(), data) != 0) return state.SkipWithError("read_hdf5 failed");
    mGraphicLayerMultichannelNephogramHDF5 layer("bench.hdf", data);
    if (!build(layer)) return state.SkipWithError("no image");
  }
}
BENCHMARK(BM_hdf5_channel_image)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

void BM_h5dread_channel(benchmark::State& state) {
  const std::string path = hdf5_file();
  std::vector<unsigned short> counts(size_t(kSide) * kSide);
  for (auto _ : state) {
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    const hid_t ds = H5Dopen2(file, "NOMChannelIR1", H5P_DEFAULT);
    H5Dread(ds, H5T_NATIVE_USHORT, H5S_ALL, H5S_ALL, H5P_DEFAULT, counts.data());
    H5Dclose(ds);
    H5Fclose(file);
    benchmark::DoNotOptimize(counts.data());
  }
}
BENCHMARK(BM_h5dread_channel)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

void BM_gpf_channel_image(benchmark::State& state) {
  for (auto _ : state) {
    GPF_DATA data;
    if (read_gpf(gpf_file().c_str(), data) != 0) return state.SkipWithError("read_gpf failed");
    mGraphicLayerMultichannelNephogramGPF layer("bench.gpf", data);
    if (!build(layer)) return state.SkipWithError("no image");
  }
}
BENCHMARK(BM_gpf_channel_image)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

void BM_fread_gpf_channel(benchmark::State& state) {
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
BENCHMARK(BM_fread_gpf_channel)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

// The HDF5 layer of the switch benchmarks, made by main with the GL context
// current (its textures are freed with it there).
mGraphicLayerMultichannelNephogramHDF5* g_hdf5 = nullptr;

// The shown channel set and the layer drawn, to the end of the GL work.
void show(mGraphicLayerMultichannelNephogram& layer, int channel) {
  layer.param.current = channel;
  layer.Draw();
  glFinish();
}

void BM_hdf5_channel_switch(benchmark::State& state) {
  if (!g_texture || !g_hdf5) return state.SkipWithError("no display or no HDF5 layer");
  int channel = 0;
  for (auto _ : state) {
    // A channel whose texture is not made yet: its image made again from
    // the channel's values, not timed.
    state.PauseTiming();
    channel = (channel + 1) % 5;
    g_hdf5->OnPaletteChanged(channel);
    state.ResumeTiming();
    show(*g_hdf5, channel);
  }
}
BENCHMARK(BM_hdf5_channel_switch)
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* b) { tvbench::side(b); });

void BM_hdf5_channel_switch_new_palette(benchmark::State& state) {
  if (!g_texture || !g_hdf5) return state.SkipWithError("no display or no HDF5 layer");
  int channel = 0, number = 0;
  for (auto _ : state) {
    channel = (channel + 1) % 5;
    number = (number + 1) % 10;
    g_hdf5->param.channels[size_t(channel)].palette_number = unsigned(number);
    g_hdf5->OnPaletteChanged(channel);
    show(*g_hdf5, channel);
  }
}
BENCHMARK(BM_hdf5_channel_switch_new_palette)
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* b) { tvbench::side(b); });

// The floor of the switches: one channel's RGBA bytes uploaded and drawn as
// one quad, to the end of the GL work.
void BM_teximage_floor(benchmark::State& state) {
  if (!g_texture) return state.SkipWithError("no display");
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
BENCHMARK(BM_teximage_floor)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  tvbench::side(b);
});

}  // namespace

int main(int argc, char** argv) {
  tvbench::private_runtime_dir();
  // A context for the textures when there is a display.
  std::unique_ptr<QGuiApplication> app;
  std::unique_ptr<QOffscreenSurface> surface;
  std::unique_ptr<QOpenGLContext> context;
  int qt_argc = 1;
  char name[] = "bench_image_layer";
  char* qt_argv[] = {name, nullptr};
  if (std::getenv("DISPLAY")) {
    prepare_application();
    app = std::make_unique<QGuiApplication>(qt_argc, qt_argv);
    after_application_created();
    surface = std::make_unique<QOffscreenSurface>();
    surface->create();
    context = std::make_unique<QOpenGLContext>();
    if (context->create() && context->makeCurrent(surface.get()) && mgral::toolkit(1, nullptr)) {
      mgral::setupToolkit();
      mgral::setupProjectionViewport(800, 600);
      g_texture = true;
    }
  }
  // The layers place their images in a world map.
  proj_param = {PROJ_EQUIDISTANT, 105.0f, 0.0f, 120};
  hMP = GetMP(PROJ_EQUIDISTANT, 400, 300, 105.0f, 0.0f, 0.25f);

  if (!tvbench::initialize(&argc, argv)) return 1;
  std::unique_ptr<mGraphicLayerMultichannelNephogramHDF5> switched;
  if (g_texture) {
    HDF5_DATA data;
    if (read_hdf5(hdf5_file().c_str(), data) == 0)
      switched = std::make_unique<mGraphicLayerMultichannelNephogramHDF5>("bench.hdf", data);
    g_hdf5 = switched.get();
  }
  tvbench::RatioReporter reporter;
  const int status = tvbench::run_rounds(reporter);
  const char* what = g_texture ? "read, image and texture" : "read and image (no display: no texture)";
  const struct {
    const char *ours, *peer, *label, *peer_label;
  } pairs[] = {
      {"BM_hdf5_channel_image", "BM_h5dread_channel", "HDF5 channel", "H5Dread of the channel's counts"},
      {"BM_gpf_channel_image", "BM_fread_gpf_channel", "GPF channel", "fread of the channel's counts"}};
  for (const auto& p : pairs) {
    const std::string label = std::string(p.label) + ", " + what;
    tvbench::print_floor(reporter, p.ours, p.peer, label.c_str(), p.peer_label);
  }
  tvbench::print_floor(reporter, "BM_hdf5_channel_switch", "BM_teximage_floor",
                       "HDF5 2288 x 2288 channel switch (goal: at most 50 ms)", "glTexImage2D and one quad");
  tvbench::print_floor(reporter, "BM_hdf5_channel_switch_new_palette", "BM_teximage_floor",
                       "the same switch with a new palette", "glTexImage2D and one quad");
  benchmark::Shutdown();
  // The switched layer's textures go while the context is current.
  g_hdf5 = nullptr;
  switched.reset();
  mgral::uninit();
  ReleaseMP(hMP);
  return status;
}
