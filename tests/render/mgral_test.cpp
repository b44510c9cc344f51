// The drawing facade and the toolkit helpers shared by every toolkit.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "render/mgral.h"
#include "render/mgral_resource.h"
#include "render/mgral_toolkit.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

// With no toolkit installed, a facade call prints one line naming itself, returns a fixed default
// and leaves its output arguments alone. The defaults are not uniform: line width is 1 rather than
// 0, and getFramePixels returns 1 where most calls return 0 or null.
TEST(MgralFacade, WithoutToolkitEveryCallReportsAndReturnsItsDefault) {
  // The selected toolkit is global state, so one left over from an earlier test would receive
  // these calls and no message would appear.
  mgral::uninit();
  tvtest::StderrCapture err;
  EXPECT_EQ(mgral::newBatchList(), 0u);
  EXPECT_FLOAT_EQ(mgral::getLineWidth(), 1.0f);
  // Distinct nonzero starting values make a stray write of 0 or 1 to the outputs visible.
  int w = 7, h = 9;
  unsigned char* buffer = nullptr;
  EXPECT_EQ(mgral::getFramePixels(&w, &h, &buffer), 1);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(buffer, nullptr);
  mgral::applyStencilTest();
  EXPECT_EQ(mgral::getFont(), 0);
  EXPECT_FALSE(mgral::getLighting());
  EXPECT_EQ(mgral::getDC(), nullptr);
  EXPECT_EQ(mgral::getMaxTextureSize(), 0);
  EXPECT_EQ(mgral::setupToolkit(), 0);
  float x = 3, y = 4;
  mgral::convertCoordDev2Toolkit(1, 2, &x, &y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  mgral::drawString("a", 0, 0, 0, 0, 0, 1, 1);
  mgral::drawWind(3.0f, 0, 0, 0, 1, 1);
  std::vector<unsigned char> px(16);
  int tw = 2, th = 2;
  EXPECT_EQ(mgral::generateTexture(px, &tw, &th), 0u);
  // Comparing the whole captured text checks the order and the count too: a call that reported
  // twice, or not at all, would fail here.
  EXPECT_EQ(err.text(),
            "mgral::newBatchList(): no toolkit selected\n"
            "mgral::getLineWidth(): no toolkit selected\n"
            "mgral::getFramePixels(): no toolkit selected\n"
            "mgral::applyStencilTest(): no toolkit selected\n"
            "mgral::getFont(): no toolkit selected\n"
            "mgral::getLighting(): no toolkit selected\n"
            "mgral::getDC(): no toolkit selected\n"
            "mgral::getMaxTextureSize(): no toolkit selected\n"
            "mgral::setupToolkit(): no toolkit selected\n"
            "mgral::convertCoordDev2Toolkit(): no toolkit selected\n"
            "mgral::drawString(): no toolkit selected\n"
            "mgral::drawWind(): no toolkit selected\n"
            "mgral::generateTexture(): no toolkit selected\n");
}

// The toolkit id and the instance pointer are separate state: id 2 is remembered although no
// instance exists, so a non-zero id does not mean that drawing is possible.
TEST(MgralFacade, IdsZeroAndTwoLeaveNoToolkitAndUninitTwiceIsHarmless) {
  {
    tvtest::RecordingScope rec;
    EXPECT_EQ(mgral::_render_toolkit, 1);
    // From here on rec refers to a deleted object, so the rest of the block must not use it.
    EXPECT_EQ(mgral::toolkit(2, nullptr), nullptr);  // deletes the recorder
    EXPECT_EQ(mgral::_render_toolkit, 2);
    tvtest::StderrCapture err;
    EXPECT_EQ(mgral::newBatchList(), 0u);
    EXPECT_EQ(err.text(), "mgral::newBatchList(): no toolkit selected\n");
    EXPECT_EQ(mgral::toolkit(0, nullptr), nullptr);
    EXPECT_EQ(mgral::_instance, nullptr);
  }
  mgral::uninit();
  mgral::uninit();
  EXPECT_EQ(mgral::_instance, nullptr);
}

// Values written through one facade call are read back through another, which works only if both
// reach the same recorder.
TEST(MgralFacade, ForwardsToTheSelectedToolkit) {
  tvtest::RecordingScope rec;
  mgral::setupProjectionViewport(800, 600);
  int v[4];
  mgral::getViewport(v);
  EXPECT_EQ(v[2], 800);
  EXPECT_EQ(v[3], 600);
  mgral::setFont(3);
  EXPECT_EQ(mgral::getFont(), 3);
  mgral::setLineWidth(2.5f);
  EXPECT_FLOAT_EQ(mgral::getLineWidth(), 2.5f);
  float x = 0, y = 0;
  mgral::convertCoordDev2Toolkit(15, 40, &x, &y);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 40);
  int dx = 0, dy = 0;
  // The conversion to device pixels drops the fraction: 15.9 gives 15 and 40.7 gives 40, where
  // rounding would give 16 and 41.
  mgral::convertCoordToolkit2Dev(15.9f, 40.7f, &dx, &dy);
  EXPECT_EQ(dx, 15);
  EXPECT_EQ(dy, 40);
}

// Stippling needs a nonzero enable flag and a style from 1 to 5; other rows are solid, and their
// factor and pattern are not checked. Under OpenGL's stipple rule the factor stretches each
// pattern bit, so style 1, with ten set bits and factor 2, draws 20 pixels and skips 12.
TEST(MgralHelpers, LineStyles) {
  struct {
    int enable;
    unsigned short style;
    bool stippled;
    int factor;
    unsigned short pattern;
  } rows[] = {{1, 1, true, 2, 0x03FF}, {1, 2, true, 1, 0x00FF}, {1, 3, true, 1, 0x0F0F},
              {1, 4, true, 2, 0x11FF}, {1, 5, true, 2, 0x24FF}, {1, 6, false, 0, 0},
              {0, 3, false, 0, 0},     {1, 0, false, 0, 0}};
  for (const auto& r : rows) {
    int factor = 0;
    unsigned short pattern = 0;
    const bool on = mgral_line_stipple(r.enable, r.style, &factor, &pattern);
    EXPECT_EQ(on, r.stippled) << r.enable << "," << r.style;
    if (on) {
      EXPECT_EQ(factor, r.factor);
      EXPECT_EQ(pattern, r.pattern);
    }
  }
}

TEST(MgralHelpers, WindBarbBySpeed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct {
    float speed;
    int list;
  } rows[] = {{2.4f, 2}, {2.5f, 3}, {0, 0},    {123.0f, 79}, {79.4f, 79},
              {-3, 0},   {nan, 0},  {inf, 79}, {-inf, 0}};
  for (const auto& r : rows) EXPECT_EQ(mgral_wind_list_index(r.speed), r.list) << r.speed;
}

// The result is the largest power of two that exceeds neither the size nor the maximum: 300
// becomes 256, and 4096 under a maximum of 2048 becomes 2048. A size or maximum of zero, or a
// negative size, gives 0.
TEST(MgralHelpers, TextureDimensions) {
  struct {
    int n, max, expect;
  } rows[] = {{300, 2048, 256}, {200, 2048, 128}, {512, 2048, 512}, {4096, 2048, 2048},
              {1, 2048, 1},     {0, 2048, 0},     {300, 0, 0},      {-5, 2048, 0}};
  for (const auto& r : rows) EXPECT_EQ(mgral_texture_dimension(r.n, r.max), r.expect) << r.n << " " << r.max;
}

// Where textures may have any size they keep theirs up to the maximum.
TEST(MgralHelpers, TextureSizes) {
  // The same sizes appear with the flag on and off: 2288 stays 2288 when any size is allowed and
  // drops to 2048 when it is not.
  struct {
    int n, max;
    bool any;
    int expect;
  } rows[] = {{2288, 16384, true, 2288}, {300, 2048, true, 300},     {4096, 2048, true, 2048},
              {1, 2048, true, 1},        {0, 2048, true, 0},         {300, 0, true, 0},
              {-5, 2048, true, 0},       {2288, 16384, false, 2048}, {300, 2048, false, 256}};
  for (const auto& r : rows)
    EXPECT_EQ(mgral_texture_size(r.n, r.max, r.any), r.expect) << r.n << " " << r.max << " " << r.any;
}

TEST(MgralHelpers, WeatherSymbolCodesPickTheirList) {
  using G = mgral_symbol_group;
  // For the named rows from 101 to 140 the entry is the code minus 101, so 112 gives 11; 223 and
  // 212 share the entries of 136 and 137. Elsewhere the index moves within a range: code 165
  // starts at weather entry 105 and accepts 0 to 10, so 10 gives 115 and 11 gives none.
  struct {
    int code, index;
    G group;
    int entry;
  } rows[] = {
      {101, 0, G::named, 0},    {112, 0, G::named, 11},      {140, 0, G::named, 39},
      {136, 0, G::named, 35},   {223, 0, G::named, 35},      {137, 0, G::named, 36},
      {212, 0, G::named, 36},   {165, 0, G::weather, 105},   {165, 10, G::weather, 115},
      {165, 11, G::none, 0},    {165, -1, G::none, 0},       {166, 0, G::mcl, 0},
      {167, 8, G::mcm, 8},      {168, 4, G::mch, 4},         {168, 9, G::none, 0},
      {169, 0, G::weather, 0},  {169, 115, G::weather, 115}, {169, 116, G::none, 0},
      {224, 0, G::weather, 17}, {102, 0, G::none, 0},        {111, 0, G::none, 0},
      {100, 0, G::none, 0},     {141, 0, G::none, 0},        {0, 0, G::none, 0},
  };
  for (const auto& r : rows) {
    const mgral_symbol_ref ref = mgral_weather_symbol_ref(r.code, r.index);
    EXPECT_EQ(ref.group, r.group) << r.code << "/" << r.index;
    // The entry is compared only when a group was found, so its value beside none is left open.
    if (r.group != G::none) {
      EXPECT_EQ(ref.entry, r.entry) << r.code << "/" << r.index;
    }
  }
  // This lookup takes codes the symbol lookup refuses: 102 and 111 give none above but entries 1
  // and 10 here, while 101, 112 and 212 are named symbols there and give -1 here.
  struct {
    int code, entry;
  } winds[] = {{102, 1}, {111, 10}, {211, 6}, {139, 38}, {101, -1}, {112, -1}, {212, -1}};
  for (const auto& w : winds) EXPECT_EQ(mgral_named_wind_entry(w.code), w.entry) << w.code;
}

TEST(MgralHelpers, WindBarbGeometry) {
  int p = 0, b = 0, h = 0;
  // A pennant counts 20, a barb 4 and a half barb 2, taken greedily: 26 is 20 + 4 + 2. A remainder
  // of 1 is dropped, so 3 is one half barb and 79 is 60 + 16 + 2 with 1 left over.
  mgral_wind_barb_parts(26, &p, &b, &h);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(h, 1);
  mgral_wind_barb_parts(3, &p, &b, &h);
  EXPECT_EQ(p + b, 0);
  EXPECT_EQ(h, 1);
  mgral_wind_barb_parts(79, &p, &b, &h);
  EXPECT_EQ(p, 3);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(h, 1);

  // Points come in pairs, so segment k occupies 2k and 2k + 1. The helper does not check bounds,
  // hence the size assertions before its use.
  auto seg = [](const std::vector<tag_mpoint>& s, std::size_t k) {
    return std::vector<float>{s[2 * k].x, s[2 * k].y, s[2 * k + 1].x, s[2 * k + 1].y};
  };
  // List 3: the shaft and one half barb at the top.
  const auto three = mgral_wind_barb_segments(0, 0, 1);
  ASSERT_EQ(three.size(), 4u);
  EXPECT_EQ(seg(three, 0), (std::vector<float>{0, 0, 0, 100}));
  EXPECT_EQ(seg(three, 1), (std::vector<float>{0, 100, 20, 110}));
  // List 26: a pennant, a 20-unit gap, a barb, then the half barb below it.
  const auto s26 = mgral_wind_barb_segments(1, 1, 1);
  // Five segments: the shaft, two edges of the pennant, the barb and the half barb.
  ASSERT_EQ(s26.size(), 10u);
  EXPECT_EQ(seg(s26, 1), (std::vector<float>{0, 100, 36, 100}));
  EXPECT_EQ(seg(s26, 2), (std::vector<float>{36, 100, 0, 80}));
  EXPECT_EQ(seg(s26, 3), (std::vector<float>{0, 60, 36, 80}));
  EXPECT_EQ(seg(s26, 4), (std::vector<float>{0, 40, 20, 50}));
}

// Every feather of every barb hangs on the shaft, between the station and
// the tip: a jet's 70 has more feathers than 100 units of shaft hold below
// its pennants, and the shaft grows instead of the feathers running on past
// the station. Barbs whose feathers fit keep the 100-unit shaft.
TEST(MgralHelpers, WindBarbFeathersStayOnTheShaft) {
  // Pennants take 20 units each, then feathers follow at 20-unit steps. For 38, the pennant ends
  // at 80, four barbs sit at 60, 40, 20 and 0, and the half barb would fall at -20, so the tip
  // rises to 120.
  struct Row {
    int speed;
    float top;  // where the shaft ends, 100 above the station where all fit
  } rows[] = {{2, 100}, {8, 100}, {36, 100}, {38, 120}, {47, 100}, {48, 100},
              {50, 100}, {52, 100}, {56, 120}, {58, 140}, {70, 120}, {79, 160}};
  for (const Row& r : rows) {
    int p = 0, b = 0, h = 0;
    mgral_wind_barb_parts(r.speed, &p, &b, &h);
    const auto s = mgral_wind_barb_segments(p, b, h);
    // Two points for the shaft, four per pennant and two per barb or half barb: speed 79 gives 2 +
    // 12 + 10 = 24.
    ASSERT_EQ(s.size(), 2u + 4u * p + 2u * (b + h)) << r.speed;
    EXPECT_EQ(s[0].y, 0) << r.speed;
    EXPECT_EQ(s[1].y, r.top) << r.speed;
    for (std::size_t i = 2; i < s.size(); ++i) {
      EXPECT_GE(s[i].y, 0) << r.speed << " point " << i;
      EXPECT_LE(s[i].y, r.top + 20) << r.speed << " point " << i;  // a barb slants 20 up
    }
    // The first pennant, or else the first barb, starts at the tip.
    if (p + b + h > 0) {
      // Without feathers the list holds just the shaft, and s[2] would be past its end.
      EXPECT_EQ(s[2].x, 0) << r.speed;
      EXPECT_EQ(s[2].y, r.top) << r.speed;
    }
  }
}

// A negative dx is multiplied by the text's column count, a positive one is not: -0.5 over six
// 8-unit columns gives -24, while 1 with nine columns at scale 2 gives 8 / 2 = 4. A line is 10
// units high. Dividing by the scale keeps the offset constant on screen, and fonts 5 and 6 double
// it.
TEST(MgralHelpers, TextOffsetsInCharacterCells) {
  struct {
    const char* name;
    int font;
    std::size_t columns;
    float dx, dy, scale, ox, oy;
  } rows[] = {
      {"centred six characters", 4, 6, -0.5f, 0, 1, -24, 0},
      {"centred at zoom 4", 4, 6, -0.5f, 0, 4, -6, 0},
      {"right-aligned", 3, 5, -1, 0, 1, -40, 0},
      {"one cell right, one line down", 0, 9, 1, 1, 2, 4, 5},
      {"24-point raster doubles", 5, 6, -0.5f, 1, 1, -48, 20},
      {"24-point pixmap doubles", 6, 2, 1, 0, 1, 16, 0},
  };
  for (const auto& r : rows) {
    float ox = 0, oy = 0;
    mgral_text_offset(r.font, r.columns, r.dx, r.dy, r.scale, &ox, &oy);
    EXPECT_FLOAT_EQ(ox, r.ox) << r.name;
    EXPECT_FLOAT_EQ(oy, r.oy) << r.name;
  }
}

}  // namespace
