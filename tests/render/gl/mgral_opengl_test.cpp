// The OpenGL toolkit rendering for real, off screen. What only GL can show
// (stencil clipping, tessellation, stipples, textures, fonts, symbol lists,
// read-back order) is compared with the control images of the "toolkit"
// suite; point checks back up each image.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/mgral.h"
#include "render/mgral_opengl.h"
#include "render/mgral_resource.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

// Antialiased edges and glyphs vary between drivers: a channel may be off by
// more than 48 on 0.5 % of the pixels.
const tvtest::ControlSuite kControls{"toolkit", 48, 0.005};

struct Pixel {
  int r, g, b;
};

Pixel at(const QImage& img, int x, int y) {
  const QRgb c = img.pixel(x, y);
  return {qRed(c), qGreen(c), qBlue(c)};
}

bool near(Pixel p, int r, int g, int b, int tol = 40) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

void clear_black() {
  mgral::backgroundColor(0, 0, 0, 1);
  mgral::updateBackgroundColor();
}

void polygon(std::vector<tag_mpoint> pts) {
  mgral::addTesselationPolygon(pts.data(), static_cast<int>(pts.size()));
}

void quad(float x0, float y0, float x1, float y1) {
  const tag_mpoint q[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  mgral::drawGeometricObject(7, q, 4);
}

class OpenGLToolkit : public ::testing::Test {
 protected:
  void open(int w, int h) {
    gl = std::make_unique<tvtest::GLHarness>(w, h);
    ASSERT_TRUE(gl->ok()) << gl->why();
    gl->selectToolkit();
    ASSERT_NE(mgral::_instance, nullptr);
    clear_black();
  }
  std::unique_ptr<tvtest::GLHarness> gl;
};

TEST_F(OpenGLToolkit, StencilMaskClipsLaterDrawingUntilSwitchedOff) {
  open(256, 256);
  mgral::enableStencilTest(true);
  mgral::foregroundColor3f(0.3f, 0.3f, 0.3f);
  mgral::newTesselation();
  std::vector<tag_mpoint> disc;
  for (int i = 0; i < 72; ++i)
    disc.push_back({static_cast<float>(128 + 80 * std::cos(i * 5 * M_PI / 180)),
                    static_cast<float>(128 + 80 * std::sin(i * 5 * M_PI / 180)), 0});
  polygon(disc);
  mgral::endTesselation();
  mgral::applyStencilTest();
  mgral::foregroundColor3f(1, 0, 0);
  quad(0, 0, 256, 128);  // top half of the window, clipped to the disc
  mgral::enableStencilTest(false);
  mgral::foregroundColor3f(0, 1, 0);
  mgral::setLineWidth(3);
  const tag_mpoint line[2] = {{0, 230, 0}, {256, 230, 0}};
  mgral::drawGeometricObject(1, line, 2);

  const QImage img = gl->grab();
  EXPECT_TRUE(near(at(img, 128, 100), 255, 0, 0)) << "inside the mask";
  EXPECT_TRUE(near(at(img, 10, 10), 0, 0, 0)) << "outside the mask nothing is drawn";
  EXPECT_TRUE(near(at(img, 128, 180), 77, 77, 77)) << "the mask shape itself";
  EXPECT_TRUE(near(at(img, 5, 230), 0, 255, 0)) << "no clipping once switched off";
  EXPECT_TRUE(kControls.Matches(img, "stencil"));
}

TEST_F(OpenGLToolkit, TessellationFillsConcaveAndHoledPolygons) {
  open(256, 256);
  mgral::foregroundColor3f(1, 1, 0);
  mgral::newTesselation();
  // An L-shape (concave) on the left.
  polygon({{10, 10, 0}, {110, 10, 0}, {110, 40, 0}, {40, 40, 0}, {40, 120, 0}, {10, 120, 0}});
  // A square ring as one contour: outer ring, a bridge, the inner ring the
  // other way round; under the positive winding rule the hole stays empty.
  polygon({{140, 10, 0},
           {240, 10, 0},
           {240, 110, 0},
           {140, 110, 0},
           {140, 10, 0},
           {170, 40, 0},
           {170, 80, 0},
           {210, 80, 0},
           {210, 40, 0},
           {170, 40, 0}});
  // A star whose edges cross (new vertices are combined where they do).
  std::vector<tag_mpoint> star;
  for (int i = 0; i < 5; ++i) {
    const double a = (-90 + i * 144) * M_PI / 180;
    star.push_back(
        {static_cast<float>(128 + 70 * std::cos(a)), static_cast<float>(185 + 70 * std::sin(a)), 0});
  }
  polygon(star);
  mgral::endTesselation();

  const QImage img = gl->grab();
  EXPECT_TRUE(near(at(img, 20, 100), 255, 255, 0)) << "L-shape arm";
  EXPECT_TRUE(near(at(img, 80, 90), 0, 0, 0)) << "the concave notch stays empty";
  EXPECT_TRUE(near(at(img, 150, 60), 255, 255, 0)) << "ring";
  EXPECT_TRUE(near(at(img, 190, 60), 0, 0, 0)) << "hole";
  EXPECT_TRUE(near(at(img, 128, 190), 255, 255, 0)) << "star centre (winding 2)";
  EXPECT_TRUE(kControls.Matches(img, "tessellation"));
}

TEST_F(OpenGLToolkit, LineStylesStipple) {
  open(256, 160);
  mgral::foregroundColor3f(1, 1, 1);
  for (int style = 0; style <= 6; ++style) {
    mgral::setLineStyle(1, static_cast<unsigned short>(style));
    mgral::setLineWidth(style % 2 ? 1 : 2);
    const float y = 15.5f + 20 * style;
    const tag_mpoint line[2] = {{8, y, 0}, {248, y, 0}};
    mgral::drawGeometricObject(1, line, 2);
  }
  mgral::setLineStyle(0, 0);

  const QImage img = gl->grab();
  auto lit = [&](int row) {
    int n = 0;
    for (int x = 8; x < 248; ++x) n += qRed(img.pixel(x, row)) > 128;
    return n;
  };
  EXPECT_GT(lit(15), 230) << "style 0 is solid";
  EXPECT_GT(lit(135), 230) << "style 6 is solid";
  EXPECT_NEAR(lit(55), 120, 20) << "style 2: 8 on, 8 off";
  EXPECT_TRUE(kControls.Matches(img, "stipple"));
}

// A texture over the box as one strip of two columns: lower and upper points
// alternate, texture t grows with y as in the quad form.
void strip_texture(unsigned int tex, float x0, float y0, float x1, float y1) {
  float v[8] = {x0, y0, x0, y1, x1, y0, x1, y1};
  float t[8] = {0, 0, 0, 1, 1, 0, 1, 1};
  float* vs[1] = {v};
  float* ts[1] = {t};
  mgral::drawTexture(tex, vs, ts, 1, 2);
}

// 300 x 200 RGBA, quadrants red (top left), green (top right), blue (bottom
// left) and white, the first row at the top.
std::vector<unsigned char> quadrant_image(int w, int h) {
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      const bool right = x >= w / 2, bottom = y >= h / 2;
      p[0] = (!bottom && !right) || (bottom && right) ? 255 : 0;
      p[1] = (!bottom && right) || (bottom && right) ? 255 : 0;
      p[2] = bottom ? 255 : 0;
      p[3] = 255;
    }
  return px;
}

// A size that is no power of two is uploaded as it is, every pixel kept.
TEST_F(OpenGLToolkit, TexturesKeepTheirSizeAndAreDrawnUpright) {
  open(256, 140);
  std::vector<unsigned char> px = quadrant_image(300, 200);
  const std::vector<unsigned char> given = px;
  int w = 300, h = 200;
  const unsigned int tex = mgral::generateTexture(px, &w, &h);
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(px, given);
  GLint tw = 0, th = 0;
  glBindTexture(GL_TEXTURE_2D, tex);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(tw, 300);
  EXPECT_EQ(th, 200);
  std::vector<unsigned char> exact = quadrant_image(512, 256);
  int ew = 512, eh = 256;
  const unsigned int tex2 = mgral::generateTexture(exact, &ew, &eh);
  EXPECT_EQ(ew, 512);
  EXPECT_EQ(eh, 256);
  EXPECT_EQ(exact.size(), 512u * 256u * 4u);

  mgral::drawTexture(tex, 10, 10, 110, 110);
  strip_texture(tex2, 140, 10, 240, 110);
  GLboolean arrays = GL_TRUE;
  glGetBooleanv(GL_VERTEX_ARRAY, &arrays);
  EXPECT_FALSE(arrays) << "client arrays are switched off after each textured draw";
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

  const QImage img = gl->grab();
  for (int x0 : {10, 140}) {
    EXPECT_TRUE(near(at(img, x0 + 20, 30), 255, 0, 0)) << x0 << ": first rows at the top, red on the left";
    EXPECT_TRUE(near(at(img, x0 + 80, 30), 0, 255, 0)) << x0;
    EXPECT_TRUE(near(at(img, x0 + 20, 90), 0, 0, 255)) << x0;
    EXPECT_TRUE(near(at(img, x0 + 80, 90), 255, 255, 255)) << x0;
  }
  const unsigned int ids[2] = {tex, tex2};
  mgral::deleteTextures(2, ids);
  EXPECT_FALSE(glIsTexture(tex));
  EXPECT_TRUE(kControls.Matches(img, "texture"));
}

// Texels of alpha 0 (image cells without data) leave what lies beneath; the
// others cover it whatever the drawing colour.
TEST_F(OpenGLToolkit, TransparentTexelsShowWhatLiesBeneath) {
  open(64, 32);
  mgral::foregroundColor3f(0, 0, 1);
  quad(0, 0, 64, 32);
  std::vector<unsigned char> px = {255, 0, 0, 255, 0, 255, 0, 0};  // red, then transparent green
  int w = 2, h = 1;
  const unsigned int tex = mgral::generateTexture(px, &w, &h);
  ASSERT_NE(tex, 0u);
  mgral::foregroundColor3f(1, 1, 0);
  mgral::drawTexture(tex, 0.0f, 0.0f, 64.0f, 32.0f);
  strip_texture(tex, 0, 16, 64, 32);
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  const QImage img = gl->grab();
  for (int y : {8, 24}) {
    EXPECT_TRUE(near(at(img, 16, y), 255, 0, 0)) << y;
    EXPECT_TRUE(near(at(img, 48, y), 0, 0, 255)) << y << ": the blue beneath";
  }
  mgral::deleteTextures(1, &tex);
}

TEST_F(OpenGLToolkit, EveryFontSlotDrawsLatinAndChineseText) {
  open(480, 330);
  auto* tk = dynamic_cast<mgral_opengl*>(mgral::_instance);
  ASSERT_NE(tk, nullptr);
  for (int slot = 0; slot < mgral_opengl::kFonts; ++slot) EXPECT_TRUE(tk->hasFont(slot)) << slot;
  EXPECT_EQ(mgral::getFont(), 4);
  mgral::foregroundColor3f(1, 1, 1);
  // "Beijing" in the system's GBK encoding.
  const char beijing_gbk[] = "Slot x Tarnvue \xB1\xB1\xBE\xA9";
  for (int slot = 0; slot < mgral_opengl::kFonts; ++slot) {
    char text[sizeof beijing_gbk];
    std::memcpy(text, beijing_gbk, sizeof text);
    text[5] = static_cast<char>('0' + slot);
    mgral::setFont(slot);
    mgral::drawString(text, 10, 35.0f + 40 * slot, 0, 0, 0, slot <= 2 ? 1.0f : 1.0f, 1);
  }
  mgral::setFont(1);
  mgral::drawString(L"\u53F0\u98CE 25\u00B0", 300, 35, 0, 0, 0, 1, 1);  // "typhoon", wide form
  mgral::drawString("rotated", 400, 300, 0, 0, 90, 0.8f, 1);
  const QImage before = gl->grab();
  mgral::setFont(7);  // large text past the last slot draws nothing
  mgral::drawString("nothing", 10, 310, 0, 0, 0, 1, 1);
  mgral::setFont(-1);
  mgral::drawString("nothing", 10, 310, 0, 0, 0, 1, 1);
  const QImage img = gl->grab();
  EXPECT_EQ(img, before);

  auto lit_rows = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 300; ++x) n += qGreen(img.pixel(x, y)) > 100;
    return n;
  };
  for (int slot = 0; slot < mgral_opengl::kFonts; ++slot)
    EXPECT_GT(lit_rows(35 + 40 * slot - 28, 35 + 40 * slot + 8), 50) << "slot " << slot;
  EXPECT_TRUE(kControls.Matches(img, "fonts"));
}

// The raster slots drawn from glyph textures land on the very pixels, in
// the very colours, that the font library's glyph-by-glyph drawing gives:
// at whole and fractional positions, over a background they blend with, in
// a translucent colour and within a stencil mask. A text whose origin lies
// left of the view, which the font library drops whole at its invalid raster
// position, is drawn from textures in the part inside the view.
TEST_F(OpenGLToolkit, GlyphTexturesDrawWhatTheFontLibraryDraws) {
  open(320, 200);
  auto* tk = dynamic_cast<mgral_opengl*>(mgral::_instance);
  ASSERT_NE(tk, nullptr);
  const char chinese_gbk[] = "\xB1\xB1\xBE\xA9 500hPa";
  auto scene = [&](bool textures) {
    tk->useGlyphTextures(textures);
    mgral::backgroundColor(0.2f, 0.4f, 0.6f, 1);
    mgral::updateBackgroundColor();
    mgral::foregroundColor3f(0.9f, 0.9f, 0.2f);
    quad(0, 100, 320, 200);  // a lighter lower half to blend with
    for (int slot = 3; slot <= 6; ++slot) {
      mgral::setFont(slot);
      const float y = 22.0f + 22 * (slot - 3);
      mgral::foregroundColor3f(1, 1, 1);
      mgral::drawString("Wg 1008.5 -3", 4, y, 0, 0, 0, 1, 1);
      mgral::foregroundColor4f(0.8f, 0.1f, 0.1f, 0.6f);
      mgral::drawString(chinese_gbk, 160.37f, y + 0.41f, 0, 0, 0, 1, 1);
      mgral::foregroundColor3f(0, 0, 0);
      mgral::drawString("T 12", 40.5f, 110.5f + 22 * (slot - 3), -0.5f, 1, 0, 1, 1);
    }
    mgral::enableStencilTest(true);
    quad(200, 100, 260, 200);
    mgral::applyStencilTest();
    mgral::setFont(4);
    mgral::foregroundColor3f(0, 0.5f, 0);
    mgral::drawString("masked text", 180, 190, 0, 0, 0, 1, 1);
    mgral::enableStencilTest(false);
    mgral::setFont(4);
    return gl->grab();
  };
  const QImage library = scene(false), textures = scene(true);
  ASSERT_EQ(library.size(), textures.size());
  int differing = 0, worst = 0;
  for (int y = 0; y < library.height(); ++y)
    for (int x = 0; x < library.width(); ++x) {
      const QRgb a = library.pixel(x, y), b = textures.pixel(x, y);
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      worst = std::max(worst, d);
      differing += d > 1;
    }
  // Blending rounds once in the texture unit and once in the pixel path.
  EXPECT_EQ(differing, 0) << "worst channel difference " << worst;
  long lit = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 150; ++x) lit += qRed(textures.pixel(x, y)) > 200;
  EXPECT_GT(lit, 200) << "the texts were drawn";

  tk->useGlyphTextures(true);
  mgral::backgroundColor(0, 0, 0, 1);
  mgral::updateBackgroundColor();
  mgral::foregroundColor3f(1, 1, 1);
  for (int slot = 3; slot <= 6; ++slot) {
    mgral::setFont(slot);
    mgral::drawString("Wg 1008.5 -3", -30, 40.0f + 40 * (slot - 3), 0, 0, 0, 1, 1);
  }
  mgral::setFont(4);
  const QImage cut = gl->grab();
  for (int slot = 3; slot <= 6; ++slot) {
    int shown = 0;
    for (int y = 40 * (slot - 3); y < 44 + 40 * (slot - 3); ++y)
      for (int x = 0; x < 80; ++x) shown += qRed(cut.pixel(x, y)) > 128;
    EXPECT_GT(shown, 20) << "slot " << slot;
  }
}

TEST_F(OpenGLToolkit, SymbolListsArePlacedScaledAndRotated) {
  open(480, 300);
  mgral::foregroundColor3f(1, 1, 1);
  mgral::setLineWidth(1);
  // Markers 0..4 and a station dot.
  for (int s = 0; s < 5; ++s)
    mgral::drawGeometricShape(s, 30.0f + 40 * s, 25, 0.4f, 1, s == 2 ? 45.0f : 0.0f);
  mgral::drawStationAsDot(230, 25, 0, 0, 0.2f, 1);
  // Barbs by speed, all northerlies, then one speed turned round.
  const float speeds[] = {0, 2, 4, 6, 12, 20, 26, 50, 79};
  for (int i = 0; i < 9; ++i) mgral::drawWind(speeds[i], 0, 30.0f + 45 * i, 120, 0.5f, 1);
  for (int i = 0; i < 4; ++i) mgral::drawWind(14.0f, 90.0f * i, 440, 100, 0.4f, 1);
  // Present weather (ww), cloud amounts, cloud forms and named symbols.
  const int ww[] = {5, 10, 45, 61, 63, 71, 80, 95, 97};
  for (int i = 0; i < 9; ++i) mgral::drawWeatherSymbol(169, 30.0f + 45 * i, 180, 0, 0, 0.3f, 1, ww[i] - 2);
  for (int n = 0; n <= 10; ++n) mgral::drawWeatherSymbol(165, 20.0f + 40 * n, 230, 0, 0, 0.25f, 1, n);
  mgral::drawWeatherSymbol(166, 30, 275, 0, 0, 0.3f, 1, 0);
  mgral::drawWeatherSymbol(167, 75, 275, 0, 0, 0.3f, 1, 1);
  mgral::drawWeatherSymbol(168, 120, 275, 0, 0, 0.3f, 1, 0);
  mgral::drawWeatherSymbol(136, 165, 275, 0, 0, 0.3f, 1, 0);
  mgral::drawWeatherSymbol(140, 210, 275, 0, 0, 0.3f, 1, 0);
  mgral::drawWind(139, 0, 255, 275, 0.3f, 1);
  mgral::drawWind(107, 45, 300, 290, 0.3f, 1);
  // Unknown codes and indexes outside their group draw nothing.
  const QImage before = gl->grab();
  mgral::drawWeatherSymbol(999, 400, 275, 0, 0, 0.3f, 1, 0);
  mgral::drawWeatherSymbol(169, 400, 275, 0, 0, 0.3f, 1, 116);
  mgral::drawWind(150, 0, 400, 275, 0.3f, 1);
  mgral::drawGeometricShape(5, 400, 275, 0.4f, 1, 0);
  const QImage img = gl->grab();
  EXPECT_EQ(img, before);

  // A northerly's shaft (50 list units of 0.5) rises above the station.
  EXPECT_GT(qGreen(img.pixel(30 + 45 * 4, 120 - 25)), 100);
  EXPECT_LT(qGreen(img.pixel(30 + 45 * 4, 120 + 25)), 60);
  // The easterly's shaft goes east of it.
  EXPECT_GT(qGreen(img.pixel(440 + 20, 100)), 100);
  EXPECT_TRUE(kControls.Matches(img, "symbols"));
}

// A barb's shaft points to where the wind comes from and its feathers stand
// to the right of the shaft seen from the station, towards low pressure in
// the northern hemisphere (a northerly's feathers to the east, a westerly's
// to the north), whatever the direction.
TEST_F(OpenGLToolkit, BarbFeathersStandRightOfTheShaftInEveryDirection) {
  open(200, 200);
  mgral::foregroundColor3f(1, 1, 1);
  mgral::setLineWidth(1);
  const float cx = 100, cy = 100;
  // Any lit pixel within one of (x, y).
  auto lit = [](const QImage& img, float x, float y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (qGreen(img.pixel(int(std::lround(x)) + dx, int(std::lround(y)) + dy)) > 100) return true;
    return false;
  };
  for (int d = 0; d < 360; d += 45) {
    SCOPED_TRACE(d);
    clear_black();
    mgral::drawWind(4.0f, float(d), cx, cy, 0.8f, 1);  // one barb at the tip
    const QImage img = gl->grab();
    const double a = d * M_PI / 180;
    // On the screen (y down): the shaft's way out from the station, and that
    // way turned a quarter clockwise.
    const double sx = std::sin(a), sy = -std::cos(a), rx = -sy, ry = sx;
    // The feather runs from the shaft's end (80 px out) to 96 px out and
    // 29 px aside; halfway along it lies 88 px out and 14 px aside.
    EXPECT_TRUE(lit(img, cx + 60 * sx, cy + 60 * sy)) << "the shaft";
    EXPECT_TRUE(lit(img, cx + 88 * sx + 14 * rx, cy + 88 * sy + 14 * ry)) << "the feather on the right";
    EXPECT_FALSE(lit(img, cx + 88 * sx - 14 * rx, cy + 88 * sy - 14 * ry)) << "nothing on the left";
    EXPECT_FALSE(lit(img, cx - 60 * sx, cy - 60 * sy)) << "nothing downwind of the station";
  }
}

TEST_F(OpenGLToolkit, FramePixelsReadBottomRowFirst) {
  open(64, 32);
  mgral::foregroundColor3f(1, 0, 0);
  quad(0, 0, 64, 16);  // top half red
  mgral::foregroundColor3f(0, 0, 1);
  quad(0, 16, 64, 32);  // bottom half blue
  int w = 0, h = 0;
  unsigned char* buffer = nullptr;
  ASSERT_EQ(mgral::getFramePixels(&w, &h, &buffer), 0);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(buffer[2], 255) << "row 0 is the bottom of the window (blue)";
  EXPECT_EQ(buffer[0], 0);
  const unsigned char* top = buffer + static_cast<std::size_t>(31) * 64 * 4;
  EXPECT_EQ(top[0], 255) << "the last row is the top (red)";
  EXPECT_EQ(top[2], 0);
  unsigned char* same = buffer;
  ASSERT_EQ(mgral::getFramePixels(&w, &h, &buffer), 0);
  EXPECT_EQ(buffer, same) << "a buffer of the right size is reused";
  delete[] buffer;
}

TEST_F(OpenGLToolkit, ResourceListsAreBuiltOnceAndFreedWithTheToolkit) {
  open(32, 32);
  const mgral_resource* r = mgral::_instance->getResource();
  ASSERT_NE(r, nullptr);
  std::vector<unsigned int> ids;
  ids.insert(ids.end(), std::begin(r->wind), std::end(r->wind));
  ids.insert(ids.end(), std::begin(r->cloud_amount), std::end(r->cloud_amount));
  ids.insert(ids.end(), std::begin(r->MCL), std::end(r->MCL));
  ids.insert(ids.end(), std::begin(r->MCM), std::end(r->MCM));
  ids.insert(ids.end(), std::begin(r->MCH), std::end(r->MCH));
  ids.insert(ids.end(), std::begin(r->weather), std::end(r->weather));
  ids.insert(ids.end(), std::begin(r->marks), std::end(r->marks));
  ids.insert(ids.end(), std::begin(r->named), std::end(r->named));
  ASSERT_EQ(ids.size(), 280u);
  for (unsigned int id : ids) EXPECT_TRUE(glIsList(id)) << id;
  mgral::uninit();
  for (unsigned int id : ids) EXPECT_FALSE(glIsList(id)) << id;
}

TEST_F(OpenGLToolkit, BatchListsReplayAndInvalidPrimitivesAreReported) {
  open(32, 32);
  const unsigned int list = mgral::newBatchList();
  ASSERT_NE(list, 0u);
  mgral::foregroundColor3f(0, 1, 0);
  quad(0, 0, 32, 32);
  mgral::endBatchList();
  EXPECT_TRUE(near(at(gl->grab(), 16, 16), 0, 0, 0)) << "compiling draws nothing";
  mgral::executeBatchList(list);
  EXPECT_TRUE(near(at(gl->grab(), 16, 16), 0, 255, 0));
  mgral::deleteBatchLists(list, 1);
  EXPECT_FALSE(glIsList(list));
  tvtest::StderrCapture err;
  const tag_mpoint p[2] = {{0, 0, 0}, {5, 5, 0}};
  mgral::drawGeometricObject(12, p, 2);
  EXPECT_EQ(err.text(), "Fatal error: invalid geometry object\n");
  EXPECT_FLOAT_EQ(mgral::getLineWidth(), 1.0f);
  EXPECT_EQ(mgral::_instance->name(), "opengl");
}

TEST_F(OpenGLToolkit, SelectingIdTwoDeletesTheOpenGLToolkitAndLeavesNone) {
  open(32, 32);
  EXPECT_EQ(mgral::_render_toolkit, 1);
  const unsigned int kept = mgral::_instance->getResource()->wind[10];
  EXPECT_EQ(mgral::toolkit(2, nullptr), nullptr);
  EXPECT_FALSE(glIsList(kept)) << "its lists went with it";
  tvtest::StderrCapture err;
  EXPECT_EQ(mgral::newBatchList(), 0u);
  EXPECT_EQ(err.text(), "mgral::newBatchList(): no toolkit selected\n");
  ASSERT_NE(mgral::toolkit(5, nullptr), nullptr) << "any other id is the OpenGL toolkit";
  EXPECT_EQ(mgral::_instance->name(), "opengl");
}

TEST_F(OpenGLToolkit, MissingFontLeavesEverySlotEmptyAndSaysSo) {
  gl = std::make_unique<tvtest::GLHarness>(32, 32);
  ASSERT_TRUE(gl->ok()) << gl->why();
  gl->makeCurrent();
  tvtest::TempDir empty;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(empty.path());
  tvtest::StderrCapture err;
  {
    mgral_opengl tk(nullptr);
    for (int slot = 0; slot < mgral_opengl::kFonts; ++slot) EXPECT_FALSE(tk.hasFont(slot));
    tk.setupProjectionViewport(32, 32);
    tk.drawString("skipped", 0, 20, 0, 0, 0, 1, 1);
  }
  std::filesystem::current_path(cwd);
  const std::string text = err.text();
  for (int size : {24, 24, 24, 12, 12, 24, 24}) {
    const std::string line =
        "Error: Unable to set point size (" + std::to_string(size) + ") for font ukai.ttf\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
  }
}

}  // namespace

// At two device pixels a window unit a raster text keeps its size in window
// units, as every other drawing does: twice its width in device pixels, and
// at the same place in the window.
TEST_F(OpenGLToolkit, RasterTextKeepsItsSizeAtAPixelRatioOfTwo) {
  open(640, 400);
  // The box of the lit pixels of one text: x0, y0, x1, y1 in device pixels.
  auto text_box = [&](double ratio) {
    clear_black();
    mgral::setupProjectionViewport(320, 200, ratio);
    mgral::setupModelView(0, 0, 1, 1);
    mgral::setFont(4);
    mgral::foregroundColor3f(1, 1, 1);
    mgral::drawString("Wg 1008.5", 40, 60, 0, 0, 0, 1, 1);
    const QImage img = gl->grab();
    int box[4] = {img.width(), img.height(), -1, -1};
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qRed(img.pixel(x, y)) > 128) {
          box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
          box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        }
    return std::vector<int>(box, box + 4);
  };
  // At ratio 1 the viewport is the FBO's lower left quarter: its top row is
  // the FBO's row 200.
  const std::vector<int> one = text_box(1.0), two = text_box(2.0);
  ASSERT_GE(one[2], 0) << "no text at ratio 1";
  ASSERT_GE(two[2], 0) << "no text at ratio 2";
  EXPECT_NEAR(two[2] - two[0], 2 * (one[2] - one[0]), 4) << "width";
  EXPECT_NEAR(two[3] - two[1], 2 * (one[3] - one[1]), 4) << "height";
  EXPECT_NEAR(two[0], 2 * one[0], 3) << "left edge";
  EXPECT_NEAR(two[3], 2 * (one[3] - 200), 4) << "baseline";
  mgral::setupProjectionViewport(640, 400);
}

namespace {

// The GL state one drawing call could leave behind for the next to inherit.
struct gl_state {
  GLint modelview_depth, projection_depth, matrix_mode, list, array_buffer;
  GLboolean texturing, blend, alpha_test, stipple, scissor, stencil, lighting;
  GLboolean vertex_array, texcoord_array, color_array;
  GLint blend_src, blend_dst;
  GLfloat line_width, colour[4];

  static gl_state now() {
    gl_state s{};
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelview_depth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projection_depth);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrix_mode);
    glGetIntegerv(GL_LIST_INDEX, &s.list);
    glGetIntegerv(0x8894 /* GL_ARRAY_BUFFER_BINDING */, &s.array_buffer);
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    s.blend = glIsEnabled(GL_BLEND);
    s.alpha_test = glIsEnabled(GL_ALPHA_TEST);
    s.stipple = glIsEnabled(GL_LINE_STIPPLE);
    s.scissor = glIsEnabled(GL_SCISSOR_TEST);
    s.stencil = glIsEnabled(GL_STENCIL_TEST);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.vertex_array = glIsEnabled(GL_VERTEX_ARRAY);
    s.texcoord_array = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
    s.color_array = glIsEnabled(GL_COLOR_ARRAY);
    glGetIntegerv(GL_BLEND_SRC, &s.blend_src);
    glGetIntegerv(GL_BLEND_DST, &s.blend_dst);
    glGetFloatv(GL_LINE_WIDTH, &s.line_width);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    return s;
  }
};

std::string differences(const gl_state& a, const gl_state& b) {
  std::string out;
  auto cmp = [&](const char* what, double x, double y) {
    if (x != y) out += std::string(what) + " " + std::to_string(x) + " -> " + std::to_string(y) + "; ";
  };
  cmp("model-view depth", a.modelview_depth, b.modelview_depth);
  cmp("projection depth", a.projection_depth, b.projection_depth);
  cmp("matrix mode", a.matrix_mode, b.matrix_mode);
  cmp("list compiling", a.list, b.list);
  cmp("array buffer", a.array_buffer, b.array_buffer);
  cmp("texturing", a.texturing, b.texturing);
  cmp("blend", a.blend, b.blend);
  cmp("alpha test", a.alpha_test, b.alpha_test);
  cmp("stipple", a.stipple, b.stipple);
  cmp("scissor", a.scissor, b.scissor);
  cmp("stencil", a.stencil, b.stencil);
  cmp("lighting", a.lighting, b.lighting);
  cmp("vertex array", a.vertex_array, b.vertex_array);
  cmp("texcoord array", a.texcoord_array, b.texcoord_array);
  cmp("colour array", a.color_array, b.color_array);
  cmp("blend src", a.blend_src, b.blend_src);
  cmp("blend dst", a.blend_dst, b.blend_dst);
  cmp("line width", a.line_width, b.line_width);
  for (int i = 0; i < 4; ++i) cmp("colour", a.colour[i], b.colour[i]);
  return out;
}

}  // namespace

TEST_F(OpenGLToolkit, NoDrawingCallLeavesItsStateToTheNext) {
  open(64, 64);
  mgral::setupModelView(3, 4, 2, 2);
  mgral::foregroundColor4f(0.25f, 0.5f, 0.75f, 1.0f);
  mgral::setLineWidth(2);
  std::vector<unsigned char> pixels(4 * 4 * 4, 200);
  int tw = 4, th = 4;
  const unsigned int texture = mgral::generateTexture(pixels, &tw, &th);
  ASSERT_NE(texture, 0u);
  glBindTexture(GL_TEXTURE_2D, 0);
  float strip_xy[8] = {0, 0, 0, 10, 10, 0, 10, 10}, strip_st[8] = {0, 0, 0, 1, 1, 0, 1, 1};
  float strip_xyz[12] = {0, 0, 0, 0, 10, 0, 10, 0, 0, 10, 10, 0};
  float* vertices[1] = {strip_xy};
  float* vertices3[1] = {strip_xyz};
  float* texcoords[1] = {strip_st};
  const std::vector<tag_mpoint> square = {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}};
  const std::vector<tag_mline> lines = {{false, square}};
  const std::vector<tag_mpoint> triangles = {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}};
  const std::vector<tag_shade_run> runs = {{0.25f, 0.5f, 0.75f, &triangles}};

  struct Row {
    const char* what;
    std::function<void()> draw;
  } rows[] = {
      {"text in every slot",
       [] {
         const int was = mgral::getFont();
         for (int slot = 0; slot < 7; ++slot) {
           mgral::setFont(slot);
           mgral::drawString("Ab 1", 10, 10, -0.5f, 0, 30, 1, 1);
           mgral::drawString(L"\u5929\u6c14\U0001F600", 10, 10, 0, 0, 0, 1, 1);
         }
         mgral::setFont(was);
       }},
      {"symbols",
       [] {
         mgral::drawStationAsDot(5, 5, 0, 0, 0.2f, 1);
         mgral::drawWind(26.0f, 45, 5, 5, 0.2f, 1);
         mgral::drawWind(139, 45, 5, 5, 0.2f, 1);
         mgral::drawWeatherSymbol(169, 5, 5, 0, 0, 0.15f, 1, 3);
         mgral::drawWeatherSymbol(169, 5, 5, 0, 0, 0.15f, 1, 999);
         for (int shape = -1; shape <= 5; ++shape) mgral::drawGeometricShape(shape, 5, 5, 0.2f, 1, 30);
       }},
      {"textures",
       [&] {
         mgral::drawTexture(texture, 0, 0, 10, 10);
         mgral::drawTexture(texture, vertices, texcoords, 1, 2);
         mgral::drawTexture3(texture, vertices3, texcoords, 1, 2);
       }},
      {"a batch list",
       [&] {
         const unsigned int list = mgral::newBatchList();
         mgral::drawGeometricObject(3, square.data(), 4);
         mgral::drawWind(12.0f, 0, 5, 5, 0.2f, 1);
         mgral::drawGeometricShape(2, 5, 5, 0.2f, 1, 0);
         mgral::endBatchList();
         mgral::executeBatchList(list);
         mgral::deleteBatchLists(list, 1);
       }},
      {"a tessellation",
       [&] {
         mgral::newTesselation();
         mgral::addTesselationPolygon(square.data(), 4);
         mgral::endTesselation();
       }},
      {"kept fills, strokes and shades",
       [&] {
         const unsigned int fill = mgral::newFill({square});
         mgral::drawFill(fill);
         mgral::deleteFill(fill);
         const unsigned int kept = mgral::newStrokes(lines);
         mgral::drawStrokes(kept);
         mgral::deleteStrokes(kept);
         const unsigned int shades = mgral::newShades(runs);
         mgral::drawShades(shades);
         mgral::deleteShades(shades);
       }},
      {"kept plots",
       [&] {
         const unsigned int plots = mgral::beginPlots();
         mgral::drawWind(26.0f, 45, 5, 5, 0.2f, 1);
         mgral::drawStationAsDot(5, 5, 0, 0, 0.2f, 1);
         mgral::drawString("12", 10, 10, 0, 0, 0, 1, 1);
         mgral::endPlots();
         mgral::drawPlots(plots);
         mgral::deletePlots(plots);
       }},
  };
  tvtest::StderrCapture quiet;
  for (const Row& r : rows) {
    const gl_state before = gl_state::now();
    r.draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << r.what;
    EXPECT_EQ(differences(before, gl_state::now()), "") << r.what;
  }
  mgral::deleteTextures(1, &texture);
}
