// The T-logP diagram of a real convective sounding (Norman, Oklahoma, 12 UTC
// 22 May 2011; tests/fixtures/diamond5/oun_2011052212.txt) drawn by the
// OpenGL toolkit at the default 540 x 450 pixels, compared with the control
// images tlogp/*.png: a pixel differs when a channel is off by more than 48,
// and at most 0.5 % of the pixels may differ. Unskewed and skewed on the
// diagram tab with winds shown, and the physics-analysis tab with the
// potential and static temperatures and the relative humidity; and the
// dashed observed and physics-analysis curves of a sounding of fine
// resolution.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>

#include "data/diamond_sounding.h"
#include "render/mgraphic_tlogp.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

constexpr int W = 540, H = 450;

// The framebuffer as the widget shows it: the diagram clears with alpha 0,
// which a window ignores, so the alpha channel is dropped.
QImage shown(tvtest::GLHarness& gl) {
  gl.makeCurrent();
  glFinish();
  QImage img(W, H, QImage::Format_RGBA8888);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, img.bits());
  img = img.mirrored();
  return img.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_RGBA8888);
}

// Pixels within a channel distance of 60 of a colour.
int pixels_near(const QImage& img, QRgb c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      n += std::abs(qRed(p) - qRed(c)) < 60 && std::abs(qGreen(p) - qGreen(c)) < 60 &&
           std::abs(qBlue(p) - qBlue(c)) < 60;
    }
  return n;
}

class TlogpGL : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<tvtest::GLHarness>(W, H);
    ASSERT_TRUE(gl->ok()) << gl->why();
    gl->selectToolkit();
    ASSERT_EQ(read_datatype5(tvtest::fixture("diamond5/oun_2011052212.txt").c_str(), record), 0);
    mGraphicTlogp::widget_width = W;
    mGraphicTlogp::widget_height = H;
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
  }
  std::unique_ptr<tvtest::GLHarness> gl;
  tag_tavrix_data5 record;
};

TEST_F(TlogpGL, DiagramUnskewedAndSkewed) {
  mGraphicTlogp d(record);
  d.param[TLOGP_WIND].show = true;
  d.Draw();
  const QImage plain = shown(*gl);
  EXPECT_TRUE(tvtest::MatchesControl(plain, "tlogp/oun_unskewed"));
  EXPECT_EQ(plain.pixel(2, 2), qRgb(255, 255, 255));
  EXPECT_GT(pixels_near(plain, qRgb(0xff, 0x21, 0x00)), 500) << "the CAPE area is hatched red";
  EXPECT_GT(pixels_near(plain, qRgb(0x8e, 0xb4, 0xe3)), 50) << "and blue where the parcel is colder";

  d.toggleSkewAbscissa();
  d.Draw();
  const QImage skewed = shown(*gl);
  EXPECT_TRUE(tvtest::MatchesControl(skewed, "tlogp/oun_skewed"));
  EXPECT_GT(pixels_near(skewed, qRgb(0xff, 0x21, 0x00)), 500);
}

// A sounding of fine resolution, such as a radiosonde's second-by-second
// levels, puts its levels a pixel or two apart, less than a dash: dashed,
// the observed temperature and dew point still show their gaps.
tag_tavrix_data5 fine_sounding() {
  tag_tlogp_station s;
  s.id = 1;
  for (int p = 1000; p >= 200; p -= 2) {
    const double t = 26 - 0.0065 * 10 * (1000 - p) * 1.1;
    s.levels.push_back(
        {p, (1000 - p) / 10, int(std::lround(t)), int(std::lround(t - 8 - 0.01 * (1000 - p))), 9999, 9999});
  }
  s.nlevels = static_cast<int>(s.levels.size());
  tag_tavrix_data5 fine;
  fine.year = 2024, fine.month = 7, fine.day = 1, fine.hour = 0;
  fine.count = 1;
  fine.stations = {s};
  return fine;
}

TEST_F(TlogpGL, DashedObservedCurvesOfAFineSoundingShowGaps) {
  mGraphicTlogp d(fine_sounding());
  for (int e : {TLOGP_DRY_ADIABAT, TLOGP_WET_ADIABAT, TLOGP_ISO_HUMIDITY, TLOGP_STATUS, TLOGP_SPECIAL_HEIGHT})
    d.param[e].show = false;
  const QRgb temperature = qRgb(0, 0, 0xff), dew_point = qRgb(0, 0xb0, 0x50);
  d.Draw();
  const QImage solid = shown(*gl);
  d.param[TLOGP_STRAT_T].line_style = 2;
  d.param[TLOGP_STRAT_TD].line_style = 2;
  d.Draw();
  const QImage dashed = shown(*gl);
  for (QRgb c : {temperature, dew_point}) {
    SCOPED_TRACE(c);
    const int n = pixels_near(solid, c), m = pixels_near(dashed, c);
    ASSERT_GT(n, 300);
    EXPECT_LT(m, 0.75 * n) << n << " pixels solid, " << m << " dashed";
  }
}

// The same sounding on the physics-analysis tab: a dashed curve of each
// group of quantities shows its gaps too.
TEST_F(TlogpGL, DashedPhysicsCurvesOfAFineSoundingShowGaps) {
  mGraphicTlogp d(fine_sounding());
  const struct {
    const char* name;
    int show_flag, element;
    QRgb colour;
  } curves[] = {{"specific humidity", 0x10, TLOGP_Q, qRgb(0x66, 0x99, 0xff)},
                {"potential temperature", 0x100, TLOGP_THETA, qRgb(0xff, 0x7c, 0x80)},
                {"relative humidity", 0x10000, TLOGP_RH, qRgb(0, 0xb0, 0x50)},
                {"wet-bulb temperature", 0x40000, TLOGP_TW, qRgb(0, 0xb0, 0x50)}};
  for (const auto& c : curves) {
    SCOPED_TRACE(c.name);
    d.setShowFlag(c.show_flag);
    d.param[c.element].line_style = 1;
    d.Draw();
    const int n = pixels_near(shown(*gl), c.colour);
    d.param[c.element].line_style = 2;
    d.Draw();
    const int m = pixels_near(shown(*gl), c.colour);
    ASSERT_GT(n, 200);
    EXPECT_LT(m, 0.75 * n) << n << " pixels solid, " << m << " dashed";
  }
}

TEST_F(TlogpGL, PhysicsAnalysisTabIsNeverSkewed) {
  mGraphicTlogp d(record);
  d.setShowFlag(0x17700);  // theta, theta_se, theta_se_s, Td, Tsigma, Tsigmas, RH
  d.Draw();
  const QImage img = shown(*gl);
  EXPECT_TRUE(tvtest::MatchesControl(img, "tlogp/oun_physics"));
  EXPECT_GT(pixels_near(img, qRgb(0xff, 0x7c, 0x80)), 100) << "theta";

  d.toggleSkewAbscissa();
  d.Draw();
  EXPECT_TRUE(tvtest::MatchesControl(shown(*gl), "tlogp/oun_physics"));
}

}  // namespace
