// The base map drawn by the OpenGL toolkit from the base-map files of the
// run directory, in every projection and theme, and a geographic image on
// the map, compared with the control images of the "basemap" suite.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_image2d.h"
#include "render/mgraphic_map.h"
#include "render/tessellation_cache.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
// A channel off by more than 48, on fewer than 3 % of the pixels: text
// antialiasing and line rasterisation vary between Mesa versions, and a map
// is mostly thin lines.
const tvtest::ControlSuite kControls{"basemap", 48, 0.03};

class GLMap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0) << "run directory with the base-map files";
    gl = std::make_unique<tvtest::GLHarness>(kWidth, kHeight);
    ASSERT_TRUE(gl->ok()) << gl->why();
    gl->selectToolkit();
    saved = proj_param;
  }
  void TearDown() override {
    if (hMP >= 0) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
    mGraphicComponent::theme = 0;
    gl.reset();  // frees the toolkit's lists and fonts with the context current
    EXPECT_EQ(chdir(cwd), 0);
  }
  void project(int type, float lon, float lat, float scale) {
    proj_param = {type, lon, lat, 120};
    const float second = type == 3 ? 70.0f : type == 4 ? -70.0f : lat;
    hMP = GetMP(type, kWidth / 2, kHeight / 2, lon, second, scale);
    ASSERT_GE(hMP, 0);
  }
  void compare(const std::string& name) {
    // Opaque, as a chart is exported: antialiased lines leave the
    // framebuffer's alpha below 255 where they blend.
    const QImage got = gl->grab().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(kControls.Matches(got, name)) << name;
    // Not blank: the map drew something besides the background.
    long distinct = 0;
    const QRgb bg = got.pixel(0, 0);
    for (int y = 0; y < kHeight; y += 4)
      for (int x = 0; x < kWidth; x += 4) distinct += got.pixel(x, y) != bg;
    EXPECT_GT(distinct, 50) << name;
  }
  char cwd[4096];
  std::unique_ptr<tvtest::GLHarness> gl;
  tavrixproj_param saved;
};

TEST_F(GLMap, EveryProjectionAndTheme) {
  struct View {
    int type;
    float lon, lat, scale;
  } views[] = {{1, 110, 36, 0.04f}, {2, 110, 20, 0.012f}, {3, 110, 90, 0.02f}, {4, 0, -90, 0.02f},
               {5, 110, 0, 0.008f}, {6, 110, 30, 0.012f}, {7, 110, 36, 0.018f}};
  for (const View& v : views) {
    for (int theme = 0; theme < 3; ++theme) {
      const std::string name = "map_p" + std::to_string(v.type) + "_t" + std::to_string(theme);
      SCOPED_TRACE(name);
      project(v.type, v.lon, v.lat, v.scale);
      mGraphicComponent::theme = theme;
      const float bg = theme == 0 ? 0.0f : 1.0f;
      mgral::backgroundColor(bg, bg, bg, 1.0f);
      mgral::updateBackgroundColor();
      {
        mGraphicMap map(156);
        map.param.ShowWorldBorder = true;
        map.param.ShadeProvince = true;
        map.DrawShadeMap();
        map.Draw();
        compare(name);
      }
      ReleaseMP(hMP);
      hMP = -1;
    }
  }
}

// The net and edge numbers of a page zoomed in on the Bering Sea (160E to
// 170W, 48N to 62N) of a map centred on 110E, where the net runs past 180 (to
// 290) from the clip meridian: in each projection, the numbers of the net
// lines in view (none of the parallels 0 and 60 is), longitudes past 180 as
// west longitudes, and the edge numbers along the canvas' bottom and left.
TEST_F(GLMap, NetAndEdgeNumbersOfARegionInEveryProjection) {
  // Larger than the other renders, for numbers one can read.
  constexpr int kPageWidth = 480, kPageHeight = 360;
  gl.reset();
  gl = std::make_unique<tvtest::GLHarness>(kPageWidth, kPageHeight);
  ASSERT_TRUE(gl->ok()) << gl->why();
  gl->selectToolkit();
  layoutManager page;
  page.SetWindowRect(0, 0, kPageWidth, kPageHeight);
  page.SetCanvasRect(44, 12, 420, 316);  // room for the edge numbers left and below
  page.LayoutView = 1;
  const layoutManager::rect c = page.GetCanvasRect();
  for (int type = 1; type <= 7; ++type) {
    const std::string name = "numbers_p" + std::to_string(type);
    SCOPED_TRACE(name);
    project(type, 110, type == 4 ? -90.0f : 36.0f, 1.0f);
    // The region into the canvas.
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (float lon = 160; lon <= 190; lon += 2.5f)
      for (float lat = 48; lat <= 62; lat += 2) {
        float x, y;
        ASSERT_EQ(project_world2image(hMP, &x, &y, 1, lon, lat), 0) << lon << " " << lat;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    const float s = std::min(c.w / (x1 - x0), c.h / (y1 - y0));
    mGraphicComponent::scale = s;
    mGraphicComponent::offsetx = c.x + c.w / 2.0f - s * (x0 + x1) / 2;
    mGraphicComponent::offsety = c.y + c.h / 2.0f - s * (y0 + y1) / 2;
    mgral::setupModelView(mGraphicComponent::offsetx, mGraphicComponent::offsety, s, s);
    mGraphicComponent::theme = 1;  // Publish: black numbers, grey net
    mgral::backgroundColor(1, 1, 1, 1);
    mgral::updateBackgroundColor();
    {
      mGraphicMap map(0);
      map.SetLayout(&page);
      map.param.ShowScale = false;
      map.SetGridInterval(5, 5);
      page.EnableCanvasMask(true);
      map.DrawShadeMap();
      map.Draw();
      page.EnableCanvasMask(false);
      map.DrawLonLatTicks(float(c.x), float(c.y), float(c.x + c.w), float(c.y + c.h));
      compare(name);
    }
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
    mgral::setupModelView(0, 0, 1, 1);
    ReleaseMP(hMP);
    hMP = -1;
  }
}

TEST_F(GLMap, TerrainImageOnTheMap) {
  project(1, 110, 36, 0.04f);
  mgral::backgroundColor(0, 0, 0, 1);
  mgral::updateBackgroundColor();
  mGraphicMap map(156);
  map.param.ShowTerrain = true;
  map.DrawTerrain();
  ASSERT_NE(map.terrain_image, nullptr);
  map.Draw();
  compare("terrain_p1");
}

// The land of the Modern theme is tessellated once and read back from the
// user's cache afterwards; read back, or made again for a damaged file, it
// fills the same pixels as when it was made.
TEST_F(GLMap, LandFromTheCacheIsTheLandMadeAfresh) {
  tvtest::TempDir cache;
  const char* old = std::getenv("XDG_CACHE_HOME");
  const std::string saved_xdg = old ? old : "";
  setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  project(1, 110, 36, 0.04f);
  mGraphicComponent::theme = 2;
  auto draw = [&] {
    mgral::backgroundColor(1, 1, 1, 1);
    mgral::updateBackgroundColor();
    mGraphicMap map(156);
    map.DrawShadeMap();
    map.Draw();
    return gl->grab().convertToFormat(QImage::Format_RGB32);
  };
  const QImage made = draw();
  const std::string dir = cache.path() + "/tarnvue";
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().string());
  ASSERT_EQ(files.size(), 1u) << "the land's tessellation kept";
  EXPECT_TRUE(draw() == made) << "read back";
  std::string bytes = tvtest::read_file(files[0]);
  bytes[bytes.size() / 2] ^= 0x10;
  ASSERT_TRUE(tvtest::write_file(files[0], bytes));
  EXPECT_TRUE(draw() == made) << "made again for the damaged file";
  EXPECT_NE(tvtest::read_file(files[0]), bytes) << "and written anew";
  old ? setenv("XDG_CACHE_HOME", saved_xdg.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
}

}  // namespace
