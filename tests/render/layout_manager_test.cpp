// The page layout: its arithmetic, the text block, the renumbering of the
// title and legend indices after layers are removed, and the page
// decorations through the recording toolkit, over a fake layer list.
#include "render/layout_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "render/layout_layer_source.h"
#include "render/mgral.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;
using rect = layoutManager::rect;

// A layer list: each layer a name, a visible flag, contour entries
// {shown, shaded} and optionally a list of sub-layers.
struct FakeLayers : layout_layer_source {
  struct layer {
    std::string name;
    bool visible = true;
    std::vector<std::pair<bool, bool>> contours;
    FakeLayers* subs = nullptr;
  };
  std::vector<layer> list;
  mutable std::vector<std::string> asked;      // every position asked of this list
  std::vector<std::pair<int, int>> colorbars;  // (contour entry, style) drawn

  int layer_count() const override { return int(list.size()); }
  bool layer_visible(int i) const override { return at(i).visible; }
  std::string layer_name(int i) const override { return at(i).name; }
  layout_layer_source* sub_layers(int i) const override { return at(i).subs; }
  int contour_count(int i) const override { return int(at(i).contours.size()); }
  bool contour_shown(int i, int k) const override { return at(i).contours.at(k).first; }
  bool contour_shaded(int i, int k) const override { return at(i).contours.at(k).second; }
  void draw_contour_colorbar(int i, int k, int style) override {
    at(i);
    colorbars.push_back({k, style});
  }
  const layer& at(int i) const {
    asked.push_back(std::to_string(i));
    return list.at(i);  // throws (fails the test) on a position past the list
  }
};

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    rec->setupProjectionViewport(1000, 800);
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
    mGraphicComponent::theme = 0;
    mGraphicComponent::use_chinese_charset = false;
    subs.list = {{"500 hPa height", true, {}, nullptr}, {"850 hPa temperature", false, {}, nullptr}};
    layers.list = {{"surface chart", true, {}, nullptr},
                   {"radar", false, {}, nullptr},
                   {"grid", true, {{true, false}, {false, true}, {true, true}, {true, true}}, nullptr},
                   {"model", true, {}, &subs}};
    l.layers = &layers;
  }
  void TearDown() override { mGraphicComponent::use_chinese_charset = false; }
  std::vector<const rec_item*> texts() const { return rec->of(rec_kind::text); }
  tvtest::RecordingScope rec;
  FakeLayers layers, subs;
  layoutManager l;
};

TEST_F(Layout, FirstWindowSizeLaysThePageOut) {
  l.SetWindowRect(0, 0, 0, 600);
  EXPECT_EQ(l.GetWindowRect(), rect{});
  l.SetWindowRect(0, 0, 1000, 800);
  EXPECT_EQ(l.GetTitleRect(), (rect{50, 0, 800, 100}));
  EXPECT_EQ(l.GetCanvasRect(), (rect{50, 120, 800, 640}));
  EXPECT_EQ(l.GetLegendRect(), (rect{900, 120, 20, 640}));
  EXPECT_EQ(l.canvas.x, 50);
  EXPECT_EQ(l.canvas.height, 640);
  l.SetWindowRect(0, 0, 500, 400);
  EXPECT_EQ(l.GetWindowRect(), (rect{0, 0, 500, 400}));
  EXPECT_EQ(l.GetCanvasRect(), (rect{50, 120, 800, 640}));
  l.relayout = true;
  l.SetWindowRect(7, 9, 500, 400);  // the window's own x and y do not enter
  EXPECT_EQ(l.GetCanvasRect(), (rect{25, 60, 400, 320}));
}

// A window size near INT_MAX (a corrupt settings file) lays out without
// overflowing: every part is a fraction of the window.
TEST_F(Layout, HugeWindowDoesNotOverflow) {
  l.SetWindowRect(0, 0, 2000000000, 2000000000);
  EXPECT_EQ(l.GetCanvasRect(), (rect{100000000, 300000000, 1600000000, 1600000000}));
  EXPECT_EQ(l.GetLegendRect(), (rect{1800000000, 300000000, 20, 1600000000}));
}

TEST_F(Layout, ActualRectanglesByView) {
  l.SetWindowRect(0, 0, 1000, 800);
  EXPECT_EQ(l.GetActualLegendRect(), (rect{10, 790, 800, 10}));
  EXPECT_EQ(l.GetActualCanvasRect(), (rect{0, 0, 1000, 800}));
  l.LayoutView = 1;
  EXPECT_EQ(l.GetActualLegendRect(), (rect{900, 120, 20, 640}));
  EXPECT_EQ(l.GetActualCanvasRect(), (rect{50, 120, 800, 640}));
}

const char* const kBlock =
    "LayoutView 1\n"
    "LegendStyle 3\n"
    "UseGraphLayerTitle 0\n"
    "UseMapGrid 0\n"
    "WindowRect 0 0 1000 800\n"
    "TitleRect 10 0 900 90\n"
    "CanvasRect 10 100 900 600\n"
    "LegendRect 920 100 30 600\n"
    "TitleLayerIndex 196608\n"
    "LegendLayerIndex -1\n"
    "500 hPa height\n"
    "nullstring\n"
    "longitude\n"
    "pressure (hPa)\n"
    "nullstring\n";

TEST_F(Layout, TextBlockRoundTrip) {
  l.LayoutView = 1;
  l.LegendStyle = 3;
  l.UseGraphLayerTitle = false;
  l.UseMapGrid = false;
  l.SetWindowRect(0, 0, 1000, 800);
  l.SetTitleRect(10, 0, 900, 90);
  l.SetCanvasRect(10, 100, 900, 600);
  l.SetLegendRect(920, 100, 30, 600);
  l.TitleLayerIndex = 3 * 65536;
  l.SetPrimaryTitle("500 hPa height");
  l.SetAbscissaText("longitude");
  l.SetOrdinateText("pressure (hPa)");
  std::ostringstream os;
  os << l;
  EXPECT_EQ(os.str(), kBlock);

  // Several words on the title line, and the lines after it in their fields.
  layoutManager back;
  std::istringstream is(os.str());
  ASSERT_TRUE(is >> back);
  EXPECT_EQ(back.LayoutView, 1);
  EXPECT_EQ(back.LegendStyle, 3);
  EXPECT_FALSE(back.UseGraphLayerTitle);
  EXPECT_FALSE(back.UseMapGrid);
  EXPECT_EQ(back.GetWindowRect(), (rect{0, 0, 1000, 800}));
  EXPECT_EQ(back.GetTitleRect(), (rect{10, 0, 900, 90}));
  EXPECT_EQ(back.GetCanvasRect(), (rect{10, 100, 900, 600}));
  EXPECT_EQ(back.canvas.width, 900);
  EXPECT_EQ(back.GetLegendRect(), (rect{920, 100, 30, 600}));
  EXPECT_EQ(back.TitleLayerIndex, 3 * 65536);
  EXPECT_EQ(back.LegendLayerIndex, -1);
  char buf[layoutManager::kTextSize];
  EXPECT_STREQ(back.GetPrimaryTitle(buf), "500 hPa height");
  EXPECT_STREQ(back.GetSecondaryTitle(buf), "");
  EXPECT_STREQ(back.GetAbscissaText(buf), "longitude");
  EXPECT_STREQ(back.GetOrdinateText(buf), "pressure (hPa)");
  EXPECT_STREQ(back.GetLegendUnit(buf), "");
  std::ostringstream again;
  again << back;
  EXPECT_EQ(again.str(), kBlock);
}

TEST_F(Layout, ReadingTolerancesAndFailures) {
  // Blanks after the last number and Windows line ends.
  std::string crlf;
  for (const char* p = kBlock; *p; ++p) {
    if (*p == '\n') crlf += "\r";
    crlf += *p;
  }
  crlf.insert(crlf.find("-1\r") + 2, "  ");
  layoutManager back;
  std::istringstream is(crlf);
  ASSERT_TRUE(is >> back);
  char buf[layoutManager::kTextSize];
  EXPECT_STREQ(back.GetPrimaryTitle(buf), "500 hPa height");
  EXPECT_STREQ(back.GetSecondaryTitle(buf), "");
  EXPECT_STREQ(back.GetOrdinateText(buf), "pressure (hPa)");

  // A block cut short, or with a word for a number, leaves the layout alone.
  const std::string block(kBlock);
  for (const std::string& bad : {block.substr(0, block.find("longitude")), block.substr(0, 40),
                                 std::string("LayoutView x\n") + block.substr(block.find("LegendStyle"))}) {
    layoutManager fresh;
    fresh.SetPrimaryTitle("kept");
    std::istringstream in(bad);
    EXPECT_FALSE(in >> fresh);
    EXPECT_EQ(fresh.LayoutView, 0);
    EXPECT_EQ(fresh.GetWindowRect(), rect{});
    EXPECT_STREQ(fresh.GetPrimaryTitle(buf), "kept");
  }
  // A line break in a text cannot move the fields after it.
  layoutManager nl;
  nl.SetPrimaryTitle("two\nlines");
  nl.SetSecondaryTitle("second");
  std::ostringstream os;
  os << nl;
  layoutManager read;
  std::istringstream in(os.str());
  ASSERT_TRUE(in >> read);
  EXPECT_STREQ(read.GetPrimaryTitle(buf), "two lines");
  EXPECT_STREQ(read.GetSecondaryTitle(buf), "second");
}

TEST_F(Layout, TextsAreCutAt127BytesOnCharacterBounds) {
  char buf[layoutManager::kTextSize];
  const std::string ascii(200, 'a');
  l.SetPrimaryTitle(ascii.c_str());
  EXPECT_EQ(std::strlen(l.GetPrimaryTitle(buf)), 127u);
  // 126 ASCII bytes and a GBK character (0xB8DF) would end at byte 128.
  const std::string gbk = std::string(126, 'a') + "\xB8\xDF" + "b";
  l.SetSecondaryTitle(gbk.c_str());
  EXPECT_EQ(std::string(l.GetSecondaryTitle(buf)), std::string(126, 'a'));
  const std::string fits = std::string(125, 'a') + "\xB8\xDF" + "b";
  l.SetLegendUnit(fits.c_str());
  EXPECT_EQ(std::string(l.GetLegendUnit(buf)), std::string(125, 'a') + "\xB8\xDF");
  // Read from the block the same cut holds.
  std::string block(kBlock);
  block.replace(block.find("longitude"), 9, gbk);
  std::istringstream is(block);
  ASSERT_TRUE(is >> l);
  EXPECT_EQ(std::string(l.GetAbscissaText(buf)), std::string(126, 'a'));
  // A null text changes nothing; a null buffer gets one of its own.
  l.SetPrimaryTitle(nullptr);
  char* own = l.GetPrimaryTitle(nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_STREQ(own, "500 hPa height");
  std::free(own);
}

TEST_F(Layout, RenumberingAfterRemovals) {
  struct Row {
    const char* name;
    int index;
    std::vector<std::pair<int, int>> removed;
    int want;
  } rows[] = {
      {"layers below", 3 * 65536, {{1, 0}, {0, 2}}, 2 * 65536},
      {"the layer itself", 3 * 65536, {{3, 0}}, -1},
      {"a sub-layer below", 3 * 65536 + 2, {{3, 1}}, 3 * 65536 + 1},
      {"the sub-layer itself", 3 * 65536 + 2, {{3, 2}}, -1},
      {"its whole layer", 3 * 65536 + 2, {{3, 0}}, -1},
      {"above it", 3 * 65536 + 2, {{4, 0}, {3, 3}}, 3 * 65536 + 2},
      {"none", -1, {{0, 0}}, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    layoutManager m;
    m.TitleLayerIndex = r.index;
    m.LegendLayerIndex = r.index;
    for (auto [layer, sub] : r.removed) m.RemoveGraphicsLayer(layer, sub, false);
    int probe = r.index;
    m.UpdateGraphLayerIndex(probe);
    EXPECT_EQ(probe, r.want);
    EXPECT_EQ(m.pending_removals().size(), r.removed.size());
    m.RemoveGraphicsLayer(0, 0, true);
    EXPECT_EQ(m.TitleLayerIndex, r.want);
    EXPECT_EQ(m.LegendLayerIndex, r.want);
    EXPECT_TRUE(m.pending_removals().empty());
  }
}

TEST_F(Layout, TitleFromALayer) {
  l.SetTitleGraphicsLayerIndex(2, 0);
  EXPECT_EQ(l.TitleLayerIndex, 2 * 65536);
  EXPECT_TRUE(l.UseGraphLayerTitle);
  char buf[layoutManager::kTextSize];
  EXPECT_STREQ(l.GetPrimaryTitle(buf), "grid");
  l.SetTitleGraphicsLayerIndex(3 * 65536 + 1);  // the model's first sub-layer
  EXPECT_STREQ(l.GetPrimaryTitle(buf), "500 hPa height");
  // Indices naming no layer keep the title and read nothing past the lists.
  for (int packed : {9 * 65536, 3 * 65536 + 5, 2 * 65536 + 1}) {
    l.SetTitleGraphicsLayerIndex(packed);
    EXPECT_EQ(l.TitleLayerIndex, packed);
    EXPECT_STREQ(l.GetPrimaryTitle(buf), "500 hPa height");
  }
  l.SetTitleGraphicsLayerIndex(-1);
  EXPECT_FALSE(l.UseGraphLayerTitle);
  EXPECT_EQ(l.TitleLayerIndex, -1);
  layers.list.clear();
  l.SetTitleGraphicsLayerIndex(0, 0);
  EXPECT_TRUE(l.UseGraphLayerTitle);
  EXPECT_STREQ(l.GetPrimaryTitle(buf), "500 hPa height");
}

TEST_F(Layout, DrawTitle) {
  l.SetWindowRect(0, 0, 1000, 800);  // title (50, 0, 800, 100)
  rec->setFont(1);
  l.SetTitleGraphicsLayerIndex(3 * 65536 + 1);
  l.DrawTitle();
  auto t = texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->text, L"500 hPa height");
  EXPECT_EQ(t[0]->font, 3);  // the large form
  EXPECT_EQ(rec->getFont(), 1);
  const float centre_y = t[0]->points[0].y;
  // Hidden layers and indices that name no layer draw nothing.
  for (int packed : {3 * 65536 + 2, 1 * 65536, 7 * 65536, 3 * 65536 + 9, 0 * 65536 + 1}) {
    rec->items.clear();
    l.TitleLayerIndex = packed;
    l.DrawTitle();
    EXPECT_TRUE(texts().empty()) << packed;
  }
  l.TitleLayerIndex = -1;
  l.DrawTitle();
  EXPECT_TRUE(texts().empty());

  // Primary and secondary titles share the area: primary on the middle line,
  // secondary on the bottom line; alone, each sits at its own place.
  l.UseGraphLayerTitle = false;
  l.SetPrimaryTitle("main");
  l.SetSecondaryTitle("sub");
  rec->items.clear();
  l.DrawTitle();
  t = texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]->text, L"main");
  EXPECT_EQ(t[1]->text, L"sub");
  EXPECT_EQ(t[1]->font, 1);
  EXPECT_GT(t[1]->points[0].y, t[0]->points[0].y);
  const float mid = t[0]->points[0].y, bottom = t[1]->points[0].y;
  EXPECT_NEAR(bottom - mid, 50, 1.0);
  EXPECT_NEAR(centre_y - mid, 25, 1.0);  // layer titles at three quarters
  for (auto [primary, secondary, want] : {std::tuple{"main", "", bottom}, std::tuple{"", "sub", mid}}) {
    rec->items.clear();
    l.SetPrimaryTitle(primary);
    l.SetSecondaryTitle(secondary);
    l.DrawTitle();
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_NEAR(texts()[0]->points[0].y, want, 0.01);
  }
  for (const rec_item& it : rec->items) EXPECT_EQ(it.color.r, 0);
}

TEST_F(Layout, DrawLegend) {
  l.SetWindowRect(0, 0, 1000, 800);  // legend (900, 120, 20, 640)
  l.LegendStyle = 4;
  l.LegendLayerIndex = 2 * 65536;
  l.DrawLegend();
  // The first entry shown and shaded (the third), and no heading without a unit.
  ASSERT_EQ(layers.colorbars.size(), 1u);
  EXPECT_EQ(layers.colorbars[0], (std::pair<int, int>{2, 4}));
  EXPECT_TRUE(texts().empty());

  l.SetLegendUnit("mm");
  l.DrawLegend();
  auto t = texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->text, L"Legend(mm)");
  EXPECT_NEAR(t[0]->points[0].x, 900, 0.01);
  EXPECT_NEAR(t[0]->points[0].y, 110, 0.01);
  mGraphicComponent::use_chinese_charset = true;
  rec->items.clear();
  l.DrawLegend();
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(texts()[0]->text, L"\u56fe\u4f8b(mm)");

  layers.colorbars.clear();
  for (int packed : {-1, 1 * 65536, 0 * 65536, 8 * 65536, 3 * 65536 + 4}) {
    l.LegendLayerIndex = packed;
    l.DrawLegend();
  }
  EXPECT_TRUE(layers.colorbars.empty());
  l.layers = nullptr;
  l.LegendLayerIndex = 0;
  l.DrawLegend();
}

// A sub-layer is on the map only while its model layer is shown too: with
// the model hidden, the page neither titles it nor draws its colour bar.
TEST_F(Layout, SubLayerOfAHiddenModelTitlesNorLegendsThePage) {
  l.SetWindowRect(0, 0, 1000, 800);
  subs.list[0].contours = {{true, true}};
  l.SetTitleGraphicsLayerIndex(3 * 65536 + 1);
  l.LegendLayerIndex = 3 * 65536 + 1;
  for (bool model_shown : {true, false}) {
    SCOPED_TRACE(model_shown);
    layers.list[3].visible = model_shown;
    rec->items.clear();
    subs.colorbars.clear();
    l.DrawTitle();
    l.DrawLegend();
    EXPECT_EQ(texts().size(), model_shown ? 1u : 0u);
    EXPECT_EQ(subs.colorbars.size(), model_shown ? 1u : 0u);
  }
}

TEST_F(Layout, AxisCaptions) {
  l.SetWindowRect(0, 0, 1000, 800);  // canvas (50, 120, 800, 640)
  l.SetAbscissaText("longitude");
  l.SetOrdinateText("latitude");
  l.DrawAbscissa();  // with the map grid and no map: nothing
  l.DrawOrdinate();
  EXPECT_TRUE(rec->items.empty());
  l.UseMapGrid = false;
  l.DrawAbscissa();
  l.DrawOrdinate();
  const auto t = texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]->text, L"longitude");
  EXPECT_NEAR(t[0]->points[0].y, 760, 0.01);
  EXPECT_EQ(t[1]->text, L"latitude");
  EXPECT_NEAR(t[1]->points[0].y, 440, 0.01);
  l.SetOrdinateText("");
  l.SetAbscissaText("");
  rec->items.clear();
  l.DrawAbscissa();
  l.DrawOrdinate();
  EXPECT_TRUE(rec->items.empty());
}

}  // namespace

namespace {

// The GBK block with Windows line ends kept among the fuzz seeds.
TEST(LayoutFile, GbkBlockWithWindowsLineEnds) {
  std::istringstream is(tvtest::read_file(tvtest::fixture("page_layout/gbk_crlf.txt")));
  layoutManager l;
  ASSERT_TRUE(is >> l);
  char buf[layoutManager::kTextSize];
  EXPECT_STREQ(l.GetPrimaryTitle(buf), "\xb8\xdf\xb6\xc8\xb3\xa1 500 hPa");
  EXPECT_STREQ(l.GetSecondaryTitle(buf), "");
  EXPECT_STREQ(l.GetOrdinateText(buf), "\xce\xb3\xb6\xc8");
  EXPECT_STREQ(l.GetLegendUnit(buf), "mm");
  EXPECT_EQ(l.LegendLayerIndex, 0);
  EXPECT_EQ(l.GetCanvasRect(), (rect{32, 72, 512, 384}));
}

}  // namespace
