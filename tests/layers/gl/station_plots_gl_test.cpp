// Station plots kept for a zoom by the OpenGL toolkit and drawn again at
// other pans of that zoom land where the plots drawn directly land, in every
// projection; they are made again when what a plot shows changes, and a
// toolkit that keeps none draws them directly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "layers/mgraphic_layer_surface.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgral_opengl.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kWidth = 480, kHeight = 360;

// Reports over East Asia with every element of the station model.
tavrix_data1 reports() {
  tavrix_data1 d;
  std::strcpy(d.desc, "SURF_KEPT");
  std::mt19937 gen(41);
  std::uniform_real_distribution<double> lon(95, 135), lat(18, 50), u(0, 1);
  for (int i = 0; i < 400; ++i) {
    tavrixData1Record r;
    r.id = 50000 + i;
    r.lon = lon(gen), r.lat = lat(gen);
    r.cloudAmount = int(u(gen) * 10);
    r.windDirection = u(gen) * 360, r.windSpeed = 2 + u(gen) * 20;
    r.pressure = u(gen) * 300;
    r.pressureChange = u(gen) * 4 - 2;
    r.pastWeather1 = r.pastWeather2 = 4 + int(u(gen) * 6);
    r.precipitation = u(gen) * 5;
    r.lowCloudForm = 31 + int(u(gen) * 9), r.lowCloudAmount = int(u(gen) * 10), r.lowCloudHeight = 3;
    r.dewPoint = u(gen) * 20 - 5, r.visibility = u(gen) * 30;
    r.presentWeather = 4 + int(u(gen) * 95);
    r.temperature = u(gen) * 40 - 10;
    r.middleCloudForm = 21 + int(u(gen) * 9), r.highCloudForm = 11 + int(u(gen) * 9);
    d.stations.push_back(r);
  }
  d.count = int(d.stations.size());
  return d;
}

struct View {
  int type;
  float lon0, lat0;
};
const View kViews[] = {{PROJ_LAMBERT, 110, 35},    {PROJ_MERCATOR, 110, 30},    {PROJ_POLAR_NORTH, 110, 90},
                       {PROJ_EQUIDISTANT, 115, 0}, {PROJ_EQUAL_AREA, 110, 30}, {PROJ_ORTHOGRAPHIC, 112, 35}};

class KeptPlots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0) << "run directory with the font";
    gl = std::make_unique<tvtest::GLHarness>(kWidth, kHeight);
    ASSERT_TRUE(gl->ok()) << gl->why();
    gl->selectToolkit();
    tk = dynamic_cast<mgral_opengl*>(mgral::_instance);
    ASSERT_NE(tk, nullptr);
    saved = proj_param;
    mGraphicComponent::apply_dynamic_content = true;
  }
  void TearDown() override {
    layer.reset();
    if (hMP >= 0) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
    gl.reset();
    EXPECT_EQ(chdir(cwd), 0);
  }
  void project(const View& v) {
    if (hMP >= 0) ReleaseMP(hMP);
    proj_param = {v.type, v.lon0, v.lat0, 120};
    hMP = GetMP(v.type, kWidth / 2, kHeight / 2, v.lon0, v.type == 3 ? 70.0f : v.lat0, 0.05f);
    ASSERT_GE(hMP, 0);
  }
  // The view zoomed by z with (lon, lat) at the centre, moved by (px, py).
  void view(float z, float lon, float lat, float px = 0, float py = 0) {
    float ix = 0, iy = 0;
    ASSERT_EQ(project_world2image(hMP, &ix, &iy, 1, lon, lat), 0);
    mGraphicComponent::scale = z;
    mGraphicComponent::offsetx = kWidth / 2.0f - ix * z + px;
    mGraphicComponent::offsety = kHeight / 2.0f - iy * z + py;
    mgral::setupProjectionViewport(kWidth, kHeight);
    mgral::setupModelView(mGraphicComponent::offsetx, mGraphicComponent::offsety, z, z);
  }
  // Drawn with the plots kept or directly; a switch between the two makes
  // the layer choose again, as a new toolkit does.
  QImage draw(bool kept) {
    if (kept != last_kept) layer->GenBatchList();
    last_kept = kept;
    tk->useKeptPlots(kept);
    // Grey, so that the Publish theme's black shows as well as the colours.
    mgral::backgroundColor(0.55f, 0.55f, 0.6f, 1);
    mgral::updateBackgroundColor();
    layer->Draw();
    return gl->grab().convertToFormat(QImage::Format_RGB32);
  }
  // Pixels whose channels differ by more than 48.
  static int differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        n += std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
             std::abs(qBlue(p) - qBlue(q)) > 48;
      }
    return n;
  }
  // Pixels of something drawn: unlike the background.
  static int lit(const QImage& a) {
    QImage plain = a.copy();
    plain.fill(qRgb(140, 140, 153));
    return differing(a, plain);
  }

  char cwd[4096];
  std::unique_ptr<tvtest::GLHarness> gl;
  mgral_opengl* tk = nullptr;
  std::unique_ptr<mGraphicLayerSurface> layer;
  tavrixproj_param saved{};
  bool last_kept = true;
};

// Kept and redrawn at three pans, the plots match those drawn directly but
// where two plots overlap (the kept ones draw all lines before all texts)
// and at the view's edges (a kept text whose origin lies outside the view
// shows the part of it inside).
TEST_F(KeptPlots, DrawnAgainWhereTheDirectPlotsAre) {
  for (const View& v : kViews) {
    SCOPED_TRACE(v.type);
    project(v);
    layer = std::make_unique<mGraphicLayerSurface>("", reports());
    layer->param.element_mask = 0x1FFFF;
    for (const float pan : {0.0f, 37.0f, -120.5f}) {
      SCOPED_TRACE(pan);
      view(30, 115, 35, pan, -pan / 3);
      const QImage kept = draw(true);
      EXPECT_GT(tk->keptPlots(), 0u) << "the plots were kept";
      const QImage direct = draw(false);
      ASSERT_GT(lit(direct), 300) << "the plots were drawn";
      EXPECT_LE(differing(direct, kept), kWidth * kHeight / 100);
    }
    layer.reset();
  }
}

// What a plot shows changing (the elements chosen, the theme) makes the
// kept plots again; so does another zoom.
TEST_F(KeptPlots, MadeAgainWhenWhatTheyShowChanges) {
  project(kViews[0]);
  layer = std::make_unique<mGraphicLayerSurface>("", reports());
  view(30, 115, 35);
  draw(true);
  struct Row {
    const char* name;
    std::function<void()> change;
  } rows[] = {
      {"elements", [&] { layer->param.element_mask = 4; }},
      {"colour", [&] { layer->param.temperature_color = 0xFF00FF00; }},
      {"theme", [&] { mGraphicComponent::theme = 1; }},
      {"zoom", [&] { view(45, 115, 35); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QImage before = draw(true);
    r.change();
    // Still kept: only the change can make them again.
    const QImage kept = draw(true);
    const QImage direct = draw(false);
    EXPECT_GT(differing(before, direct), 50) << "the change shows";
    EXPECT_LE(differing(direct, kept), kWidth * kHeight / 200);
  }
  mGraphicComponent::theme = 0;
}

}  // namespace
