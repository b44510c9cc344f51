// A type-13 image, GPF images (Lambert, polar stereographic) and AWX images
// (longitude-latitude, polar stereographic, Mercator) of West Africa and Iberia whose pixels hold the
// coastline (tests/fixtures/diamond13/make_coast_images.py), each made while
// the map is in the image's own projection and then drawn, with the base map's coastlines over it, in
// each of the seven projections: compared with the control images of the
// "image_projections" suite (a channel off by more than 48 on at most 2 %
// of the pixels), and the image's own coastline found under the map's at
// the sample points the fixture lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data/awx_reader.h"
#include "data/diamond_grid.h"
#include "data/gpf_reader.h"
#include "data/mcolor.h"
#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"
#include "layers/mgraphic_layer_nephogram_awx.h"
#include "layers/mgraphic_layer_nephogram_diamond.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_map.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;
const tvtest::ControlSuite kControls{"image_projections", 48, 0.02};

// The region the images cover.
constexpr float kWest = -25, kSouth = 10, kEast = 15, kNorth = 45;

struct View {
  int type;
  float lon0, lat0;  // the map's centre: another than the images' own 0E
};

// One view per projection, each centred away from the images' own Lambert
// about 0E 20N, so that the map's net turns under them.
const View kViews[] = {{PROJ_LAMBERT, 40, 35},     {PROJ_MERCATOR, -40, 30},  {PROJ_POLAR_NORTH, 60, 90},
                       {PROJ_POLAR_SOUTH, 0, -90}, {PROJ_EQUIDISTANT, -5, 0}, {PROJ_EQUAL_AREA, 30, 30},
                       {PROJ_ORTHOGRAPHIC, 10, 35}};

// The palettes of the run directory while a test runs; the tables as they
// were afterwards.
class RunPalettes {
 public:
  RunPalettes() {
    save();
    mcolor_read_palette();
  }
  ~RunPalettes() {
    std::memcpy(palette_infrored, saved[0], sizeof saved[0]);
    std::memcpy(palette_radar, saved[1], sizeof saved[1]);
    std::memcpy(palette_visibility, saved[2], sizeof saved[2]);
    std::memcpy(palette_watervapour, saved[3], sizeof saved[3]);
  }

 private:
  void save() {
    std::memcpy(saved[0], palette_infrored, sizeof saved[0]);
    std::memcpy(saved[1], palette_radar, sizeof saved[1]);
    std::memcpy(saved[2], palette_visibility, sizeof saved[2]);
    std::memcpy(saved[3], palette_watervapour, sizeof saved[3]);
  }
  unsigned saved[4][MCOLOR_PALETTE_FAMILY_SIZE][MCOLOR_PALETTE_SIZE];
};

struct Kind {
  const char* name;     // control image prefix
  const char* fixture;  // under tests/fixtures; its sample points beside it (.points)
  int own;              // the projection the map is switched to when it is opened
  // Reads the file into a layer, made in the map as it is.
  std::function<mGraphicLayer*(const std::string&)> open;
};

void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.name;
}

mGraphicLayer* open_gpf(const std::string& path) {
  GPF_DATA r;
  if (read_gpf(path.c_str(), r) != 0) return nullptr;
  return new mGraphicLayerMultichannelNephogramGPF(path, r);
}

mGraphicLayer* open_awx(const std::string& path) {
  AWX_DATA r;
  if (read_awx(path.c_str(), r) != 0) return nullptr;
  return new mGraphicLayerNephogramAWX(path, r);
}

const Kind kKinds[] = {
    {"diamond13", "diamond13/coast_lambert.dat", PROJ_LAMBERT,
     [](const std::string& path) -> mGraphicLayer* {
       tavrix_data13 r;
       if (read_datatype13(path.c_str(), r) != 0) return nullptr;
       return new mGraphicLayerNephogramDiamond(path, r);
     }},
    {"gpf", "gpf/coast_lambert.gpf", PROJ_LAMBERT, open_gpf},
    {"gpf_polar", "gpf/coast_polar.gpf", PROJ_POLAR_NORTH, open_gpf},
    {"awx", "awx/coast_latlon.awx", PROJ_LAMBERT, open_awx},
    {"awx_polar", "awx/coast_polar.awx", PROJ_POLAR_NORTH, open_awx},
    {"awx_mercator", "awx/coast_mercator.awx", PROJ_MERCATOR, open_awx},
};

class ImageProjectionsGL : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0) << "run directory with the base map and palettes";
    gl = std::make_unique<tvtest::GLHarness>(kWidth, kHeight);
    ASSERT_TRUE(gl->ok()) << gl->why();
    gl->selectToolkit();
    palettes = std::make_unique<RunPalettes>();
    saved = proj_param;
    mGraphicComponent::theme = 2;
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
  }
  void TearDown() override {
    layer.reset();
    if (hMP >= 0) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
    mGraphicComponent::theme = 0;
    palettes.reset();
    gl.reset();
    EXPECT_EQ(chdir(cwd), 0);
  }
  // The map in a projection, at the scale and origin that put the images'
  // region in the middle of the frame, filling most of it.
  void project(int type, float lon0, float lat0) {
    if (hMP >= 0) ReleaseMP(hMP);
    proj_param = {type, lon0, lat0, 120};
    const float second = type == PROJ_POLAR_NORTH ? 70.0f : type == PROJ_POLAR_SOUTH ? -70.0f : lat0;
    hMP = GetMP(type, 0, 0, lon0, second, 1.0f);
    ASSERT_GE(hMP, 0);
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        float x, y;
        if (project_world2image(hMP, &x, &y, 0, kWest + (kEast - kWest) * i / 8,
                                kSouth + (kNorth - kSouth) * j / 8))
          continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    ReleaseMP(hMP);
    const float scale = 0.85f * std::min(kWidth / (x1 - x0), kHeight / (y1 - y0));
    hMP = GetMP(type, int(std::lround(kWidth / 2 - scale * (x0 + x1) / 2)),
                int(std::lround(kHeight / 2 + scale * (y0 + y1) / 2)), lon0, second, scale);
    ASSERT_GE(hMP, 0);
  }
  QImage draw(mGraphicMap& map) {
    mgral::backgroundColor(1, 1, 1, 1);
    mgral::updateBackgroundColor();
    map.DrawShadeMap();
    layer->Draw();
    map.Draw();
    return gl->grab().convertToFormat(QImage::Format_RGB32);
  }
  std::vector<std::pair<float, float>> sample_points(const std::string& fixture) {
    std::ifstream in(tvtest::fixture(fixture.substr(0, fixture.rfind('.')) + ".points"));
    std::vector<std::pair<float, float>> points;
    float lon, lat;
    while (in >> lon >> lat) points.push_back({lon, lat});
    return points;
  }

  char cwd[4096];
  std::unique_ptr<tvtest::GLHarness> gl;
  std::unique_ptr<RunPalettes> palettes;
  std::unique_ptr<mGraphicLayer> layer;
  tavrixproj_param saved{};
};

TEST_P(ImageProjectionsGL, ImageStaysOnItsCoastlinesInEveryProjection) {
  const Kind& k = GetParam();
  const std::vector<std::pair<float, float>> points = sample_points(k.fixture);
  ASSERT_GE(points.size(), 50u);
  // The colour of the images' coastline: the last entry of the first
  // infrared palette (cold-bright channels and the type-13 bytes alike).
  mcolor_select_palette(PALETTE_THEME_INFRARED, 0);
  int cr, cg, cb;
  mcolor_get_component(nephogram_palette[255], cr, cg, cb);
  auto coast = [&](QRgb p) {
    return std::abs(qRed(p) - cr) <= 24 && std::abs(qGreen(p) - cg) <= 24 && std::abs(qBlue(p) - cb) <= 24;
  };

  // Opened as the program opens it: the map switched to the image's own
  // projection (about the world map's centre, 0E 20N) when it names one.
  project(k.own, 0, 20);
  {
    tvtest::StderrCapture quiet;  // the AWX projection note
    layer.reset(k.open(tvtest::fixture(k.fixture)));
  }
  ASSERT_NE(layer, nullptr);
  for (const View& v : kViews) {
    const std::string name = std::string(k.name) + "_p" + std::to_string(v.type);
    SCOPED_TRACE(name);
    project(v.type, v.lon0, v.lat0);
    mGraphicMap map(0);
    {
      tvtest::StderrCapture quiet;  // the AWX projection note
      layer->OnProjChange();
    }
    const QImage img = draw(map);
    EXPECT_TRUE(kControls.Matches(img, name));
    // The image's coastline within two pixels of each sample point, which
    // the map's coastline passes through.
    int shown = 0, found = 0;
    for (const auto& [lon, lat] : points) {
      float x, y;
      if (project_world2image(hMP, &x, &y, 1, lon, lat) != 0) continue;
      const int px = int(std::lround(x)), py = int(std::lround(y));
      if (px < 3 || py < 3 || px >= kWidth - 3 || py >= kHeight - 3) continue;
      ++shown;
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) near = coast(img.pixel(px + dx, py + dy));
      found += near;
    }
    EXPECT_GE(shown, int(points.size()) / 2);
    EXPECT_GE(found, shown * 9 / 10) << found << " of " << shown << " sample points on the image's coastline";
  }
}

INSTANTIATE_TEST_SUITE_P(Images, ImageProjectionsGL, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
