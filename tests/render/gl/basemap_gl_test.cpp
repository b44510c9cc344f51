// The base map drawn by the OpenGL toolkit from the base-map files of the
// run directory, in every projection and theme, and a geographic image on
// the map, compared with control images in basemap_control/.
//
// A pixel counts as different when a channel differs by more than 48; a
// render passes when fewer than 3 % of its pixels differ (text antialiasing
// and line rasterisation vary between Mesa versions). On failure the render
// is written beside the test binary as <name>.actual.png. To make the control
// images again on purpose, run with TVUE_UPDATE_CONTROL=1.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <cstdlib>
#include <memory>

#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_image2d.h"
#include "render/mgraphic_map.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr double kMaxDifferent = 0.03;

std::string control_path(const std::string& name) {
  return std::string(TVUE_SOURCE_DIR) + "/tests/render/gl/basemap_control/" + name + ".png";
}

class GLMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char arg0[] = "test_render_gl";
    static char* argv[] = {arg0, nullptr};
    QSurfaceFormat f;
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setDepthBufferSize(24);
    f.setStencilBufferSize(8);
    f.setSamples(0);
    QSurfaceFormat::setDefaultFormat(f);
    if (!QGuiApplication::instance()) app = new QGuiApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0) << "run directory with the base-map files";
    ctx = std::make_unique<QOpenGLContext>();
    ASSERT_TRUE(ctx->create()) << "no OpenGL context: run under xvfb-run";
    surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(ctx->format());
    surface->create();
    ASSERT_TRUE(ctx->makeCurrent(surface.get()));
    fbo = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight,
                                                     QOpenGLFramebufferObject::CombinedDepthStencil);
    ASSERT_TRUE(fbo->bind());
    ASSERT_NE(mgral::toolkit(1, nullptr), nullptr);
    mgral::setupToolkit();
    mgral::setupProjectionViewport(kWidth, kHeight);
    mgral::setupModelView(0, 0, 1, 1);
    saved = proj_param;
  }
  void TearDown() override {
    if (hMP >= 0) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
    mGraphicComponent::theme = 0;
    mgral::uninit();
    fbo.reset();
    if (ctx) ctx->doneCurrent();
    EXPECT_EQ(chdir(cwd), 0);
  }
  void project(int type, float lon, float lat, float scale) {
    proj_param = {type, lon, lat, 120};
    const float second = type == 3 ? 70.0f : type == 4 ? -70.0f : lat;
    hMP = GetMP(type, kWidth / 2, kHeight / 2, lon, second, scale);
    ASSERT_GE(hMP, 0);
  }
  void compare(const std::string& name) {
    glFinish();
    QImage got = fbo->toImage().convertToFormat(QImage::Format_RGB32);
    const std::string path = control_path(name);
    if (std::getenv("TVUE_UPDATE_CONTROL")) {
      ASSERT_TRUE(got.save(QString::fromStdString(path)));
      return;
    }
    QImage want(QString::fromStdString(path));
    ASSERT_FALSE(want.isNull()) << "no control image " << path;
    want = want.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(want.size(), got.size());
    long different = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
        if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
            std::abs(qBlue(a) - qBlue(b)) > 48)
          ++different;
      }
    const double share = double(different) / (kWidth * kHeight);
    if (share >= kMaxDifferent)
      got.save(QString::fromStdString(std::string(TVUE_BINARY_DIR) + "/" + name + ".actual.png"));
    EXPECT_LT(share, kMaxDifferent) << name << ": " << different << " pixels differ";
    // Not blank: the map drew something besides the background.
    long distinct = 0;
    const QRgb bg = got.pixel(0, 0);
    for (int y = 0; y < kHeight; y += 4)
      for (int x = 0; x < kWidth; x += 4) distinct += got.pixel(x, y) != bg;
    EXPECT_GT(distinct, 50) << name;
  }
  static QGuiApplication* app;
  char cwd[4096];
  std::unique_ptr<QOpenGLContext> ctx;
  std::unique_ptr<QOffscreenSurface> surface;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  tavrixproj_param saved;
};
QGuiApplication* GLMap::app = nullptr;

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

}  // namespace
