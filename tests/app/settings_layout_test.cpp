// The page layout in the settings file: written after the base-map block and
// read back in its place, files from before it was kept, and layouts that
// cannot be used.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app_globals.h"
#include "app/settings.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgraphic_component.h"
#include "tests/support/test_env.h"

namespace {

using rect = layoutManager::rect;

class SettingsLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    init_global_vars();
    saved_targets = settings_targets();
    set_settings_targets(tagSettingsTargets{&ox, &oy, &scale, &preview, nullptr});
    saved_proj = proj_param;
    proj_param = {PROJ_LAMBERT, 110.0f, 35.0f, 120};
    gMainWindowLayoutMan = layoutManager();
  }
  void TearDown() override {
    set_settings_targets(saved_targets);
    if (hMP != -1) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved_proj;
    gMainWindowLayoutMan = layoutManager();
    init_global_vars();
  }
  std::string path() const { return dir.file("tvconfig.ini"); }

  // A page unlike the defaults in every field the block holds.
  static void make_page(layoutManager& l) {
    l.LayoutView = 1;
    l.LegendStyle = 4;
    l.UseGraphLayerTitle = false;
    l.UseMapGrid = false;
    l.SetWindowRect(0, 0, 1200, 900);
    l.SetTitleRect(40, 5, 900, 80);
    l.SetCanvasRect(40, 100, 900, 700);
    l.SetLegendRect(1000, 100, 30, 700);
    l.SetPrimaryTitle("500 hPa height");
    l.SetSecondaryTitle("");
    l.SetAbscissaText("longitude");
    l.SetOrdinateText("latitude");
    l.SetLegendUnit("gpm");
  }

  // The later settings, set before saving and checked after loading.
  void set_tail() {
    gAppPreferences.DrawLayerTitles = true;
    gAppPreferences.AnimationPeriod = 4;
    gAppPreferences.AnimationInterval = 12;
    std::strcpy(gAppPreferences.dataSourceDirectory, "/data/sources");
  }
  void expect_tail() const {
    EXPECT_TRUE(gAppPreferences.DrawLayerTitles);
    EXPECT_EQ(gAppPreferences.AnimationPeriod, 4);
    EXPECT_EQ(gAppPreferences.AnimationInterval, 12);
    EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/data/sources");
  }

  tvtest::TempDir dir;
  tagSettingsTargets saved_targets{};
  tavrixproj_param saved_proj{};
  float ox = 0, oy = 0, scale = 1;
  int preview = 0;
};

TEST_F(SettingsLayout, BlockIsWrittenAfterTheBaseMapAndReadBack) {
  make_page(gMainWindowLayoutMan);
  set_tail();
  preview = 1;
  ASSERT_TRUE(save_app_data(path().c_str()));
  const std::string text = tvtest::read_file(path());
  const size_t grid = text.find("\nGridLatInterval "), view = text.find("\nLayoutView 1\n"),
               preview_line = text.find("\nDrawIsolinePreview 1\n");
  ASSERT_NE(view, std::string::npos) << text;
  EXPECT_LT(grid, view);
  EXPECT_LT(view, preview_line);
  // The texts end the block, the legend unit last.
  EXPECT_NE(text.find("\n500 hPa height\nnullstring\nlongitude\nlatitude\ngpm\nDrawIsolinePreview 1\n"),
            std::string::npos)
      << text;

  gMainWindowLayoutMan = layoutManager();
  init_global_vars();
  preview = 0;
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  const layoutManager& l = gMainWindowLayoutMan;
  EXPECT_EQ(l.LayoutView, 1);
  EXPECT_EQ(l.LegendStyle, 4);
  EXPECT_FALSE(l.UseGraphLayerTitle);
  EXPECT_FALSE(l.UseMapGrid);
  EXPECT_EQ(l.GetWindowRect(), (rect{0, 0, 1200, 900}));
  EXPECT_EQ(l.GetTitleRect(), (rect{40, 5, 900, 80}));
  EXPECT_EQ(l.GetCanvasRect(), (rect{40, 100, 900, 700}));
  EXPECT_EQ(l.GetLegendRect(), (rect{1000, 100, 30, 700}));
  char buf[layoutManager::kTextSize];
  EXPECT_STREQ(l.GetPrimaryTitle(buf), "500 hPa height");
  EXPECT_STREQ(l.GetSecondaryTitle(buf), "");
  EXPECT_STREQ(l.GetAbscissaText(buf), "longitude");
  EXPECT_STREQ(l.GetOrdinateText(buf), "latitude");
  EXPECT_STREQ(l.GetLegendUnit(buf), "gpm");
  EXPECT_EQ(preview, 1);
  expect_tail();
  EXPECT_EQ(gl_man.layout, &gMainWindowLayoutMan);

  // The projection-only pass does not touch the layout.
  gMainWindowLayoutMan = layoutManager();
  ASSERT_TRUE(load_app_data(path().c_str(), true));
  EXPECT_EQ(gMainWindowLayoutMan.LayoutView, 0);
}

// Files written by hand from the format: one with the block after the
// base-map options, and one from before the layout was kept.
TEST_F(SettingsLayout, HandWrittenFilesWithAndWithoutTheBlock) {
  ASSERT_TRUE(load_app_data(tvtest::fixture("app/settings/with_page_layout.ini").c_str(), false));
  const layoutManager& l = gMainWindowLayoutMan;
  EXPECT_EQ(l.LayoutView, 1);
  EXPECT_EQ(l.LegendStyle, 3);
  EXPECT_EQ(l.GetCanvasRect(), (rect{10, 100, 900, 600}));
  EXPECT_EQ(l.LegendLayerIndex, 131072);
  char buf[layoutManager::kTextSize];
  EXPECT_STREQ(l.GetSecondaryTitle(buf), "2026-12-31 00 UTC");
  EXPECT_STREQ(l.GetLegendUnit(buf), "gpm");
  EXPECT_EQ(preview, 1);
  expect_tail();

  gMainWindowLayoutMan = layoutManager();
  init_global_vars();
  preview = 0;
  ASSERT_TRUE(load_app_data(tvtest::fixture("app/settings/full.ini").c_str(), false));
  EXPECT_EQ(l.LayoutView, 0);
  EXPECT_EQ(l.GetCanvasRect(), (rect{}));
  EXPECT_EQ(preview, 1);
  expect_tail();
}

TEST_F(SettingsLayout, FileWithoutTheBlockStillReads) {
  make_page(gMainWindowLayoutMan);
  set_tail();
  preview = 1;
  ASSERT_TRUE(save_app_data(path().c_str()));
  std::string text = tvtest::read_file(path());
  const size_t from = text.find("LayoutView "), to = text.find("DrawIsolinePreview ");
  ASSERT_LT(from, to);
  text.erase(from, to - from);
  ASSERT_TRUE(tvtest::write_file(path(), text));

  gMainWindowLayoutMan = layoutManager();
  gMainWindowLayoutMan.SetPrimaryTitle("kept");
  init_global_vars();
  preview = 0;
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_EQ(gMainWindowLayoutMan.LayoutView, 0);
  char buf[layoutManager::kTextSize];
  EXPECT_STREQ(gMainWindowLayoutMan.GetPrimaryTitle(buf), "kept");
  EXPECT_EQ(preview, 1);
  expect_tail();
}

// A blank line among the block's keyed lines, as an editor leaves one, is
// no line of the block: the page and the settings after it read as written.
TEST_F(SettingsLayout, BlankLinesAmongTheKeyedLinesAreSkipped) {
  struct row {
    const char* name;
    const char* after;  // the blank goes after the line that starts so
    const char* blank;
  } rows[] = {
      {"after the view", "LayoutView ", "\n"},
      {"before the window", "UseMapGrid ", "   \t\n"},
      {"after the window", "WindowRect ", "\r\n"},
      {"before the block", "GridLatInterval ", "\n\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    gMainWindowLayoutMan = layoutManager();
    make_page(gMainWindowLayoutMan);
    set_tail();
    ASSERT_TRUE(save_app_data(path().c_str()));
    std::string text = tvtest::read_file(path());
    const size_t at = text.find(r.after);
    ASSERT_NE(at, std::string::npos);
    text.insert(text.find('\n', at) + 1, r.blank);
    ASSERT_TRUE(tvtest::write_file(path(), text));

    gMainWindowLayoutMan = layoutManager();
    init_global_vars();
    tvtest::StderrCapture err;
    ASSERT_TRUE(load_app_data(path().c_str(), false));
    EXPECT_EQ(err.text(), "");
    const layoutManager& l = gMainWindowLayoutMan;
    EXPECT_EQ(l.LayoutView, 1);
    EXPECT_EQ(l.LegendStyle, 4);
    EXPECT_EQ(l.GetWindowRect(), (rect{0, 0, 1200, 900}));
    EXPECT_EQ(l.GetCanvasRect(), (rect{40, 100, 900, 700}));
    char buf[layoutManager::kTextSize];
    EXPECT_STREQ(l.GetPrimaryTitle(buf), "500 hPa height");
    EXPECT_STREQ(l.GetSecondaryTitle(buf), "");
    EXPECT_STREQ(l.GetLegendUnit(buf), "gpm");
    expect_tail();
  }
}

// A block that breaks off or does not parse leaves the layout as it was, and
// (as for every other item) nothing after it is read.
TEST_F(SettingsLayout, BrokenBlockKeepsTheLayoutAndStops) {
  struct row {
    const char* name;
    const char* from;  // the line replaced, up to its end
    const char* with;
  } rows[] = {
      {"rect not a number", "CanvasRect ", "CanvasRect 40 100 wide 700"},
      {"index not a number", "LegendLayerIndex ", "LegendLayerIndex none"},
      {"view not a number", "LayoutView ", "LayoutView page"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    gMainWindowLayoutMan = layoutManager();
    make_page(gMainWindowLayoutMan);
    set_tail();
    ASSERT_TRUE(save_app_data(path().c_str()));
    std::string text = tvtest::read_file(path());
    const size_t at = text.find(r.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, r.with);
    ASSERT_TRUE(tvtest::write_file(path(), text));

    gMainWindowLayoutMan = layoutManager();
    gMainWindowLayoutMan.LegendStyle = 1;
    init_global_vars();
    ASSERT_TRUE(load_app_data(path().c_str(), false));
    EXPECT_EQ(gMainWindowLayoutMan.LegendStyle, 1);
    EXPECT_EQ(gMainWindowLayoutMan.LayoutView, 0);
    EXPECT_EQ(gMainWindowLayoutMan.GetCanvasRect(), (rect{}));
    EXPECT_EQ(gAppPreferences.AnimationPeriod, kDefaultAnimationPeriod);
  }
}

// Rectangles no page can be drawn with are dropped, and the page is laid out
// afresh from the window at the next resize; the rest of the block stays.
TEST_F(SettingsLayout, UnusableRectanglesAreArrangedAfresh) {
  for (const char* bad : {"CanvasRect 40 100 -900 700", "LegendRect 1000 100 30 99999999",
                          "WindowRect 0 0 -1200 900", "WindowRect 0 0 2000000000 900"}) {
    SCOPED_TRACE(bad);
    gMainWindowLayoutMan = layoutManager();
    make_page(gMainWindowLayoutMan);
    set_tail();
    ASSERT_TRUE(save_app_data(path().c_str()));
    std::string text = tvtest::read_file(path());
    const std::string key = std::string(bad).substr(0, std::string(bad).find(' ') + 1);
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, bad);
    ASSERT_TRUE(tvtest::write_file(path(), text));

    gMainWindowLayoutMan = layoutManager();
    init_global_vars();
    ASSERT_TRUE(load_app_data(path().c_str(), false));
    layoutManager& l = gMainWindowLayoutMan;
    EXPECT_EQ(l.LayoutView, 1);
    EXPECT_EQ(l.LegendStyle, 4);
    char buf[layoutManager::kTextSize];
    EXPECT_STREQ(l.GetPrimaryTitle(buf), "500 hPa height");
    expect_tail();
    l.SetWindowRect(0, 0, 1000, 800);
    EXPECT_EQ(l.GetTitleRect(), (rect{50, 0, 800, 100}));
    EXPECT_EQ(l.GetCanvasRect(), (rect{50, 120, 800, 640}));
    EXPECT_EQ(l.GetLegendRect(), (rect{900, 120, 20, 640}));
  }
}

}  // namespace
