// The settings file: what it writes, what it reads back, and the values it
// refuses to run with.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/app_globals.h"
#include "app/settings.h"
#include "render/map_projection.h"
#include "render/mgraphic_component.h"
#include "tests/support/test_env.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    init_global_vars();
    saved_targets = gSettingsTargets;
    gSettingsTargets = tagSettingsTargets{&ox, &oy, &scale, &preview, nullptr};
    saved_proj = proj_param;
    proj_param = {PROJ_LAMBERT, 110.0f, 35.0f, 120};
    mGraphicComponent::theme = 2;
    mGraphicComponent::apply_dynamic_content = false;
  }
  void TearDown() override {
    gSettingsTargets = saved_targets;
    if (hMP != -1) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved_proj;
    mGraphicComponent::theme = 0;
    init_global_vars();
  }
  std::string path() const { return dir.file("tvconfig.ini"); }

  // A file as save_app_data writes it, with one line replaced.
  std::string file_with(const std::string& label, const std::string& value) {
    EXPECT_TRUE(save_app_data(path().c_str()));
    std::string text = tvtest::read_file(path());
    const size_t at = text.find(label + " ");
    EXPECT_NE(at, std::string::npos) << label;
    const size_t end = text.find('\n', at);
    text.replace(at, end - at, label + " " + value);
    return text;
  }

  tvtest::TempDir dir;
  tagSettingsTargets saved_targets{};
  tavrixproj_param saved_proj{};
  float ox = 0, oy = 0, scale = 1;
  int preview = 0;
};

TEST_F(Settings, RoundTripRestoresEveryValue) {
  render_toolkit = 1;
  ox = 12.5f;
  oy = -40.25f;
  scale = 1.23456789f;
  preview = 1;
  mGraphicComponent::theme = 1;
  mGraphicComponent::apply_dynamic_content = true;
  gAppPreferences.DrawLayerTitles = true;
  gAppPreferences.AnimationPeriod = 4;
  gAppPreferences.AnimationInterval = 12;
  std::strcpy(gAppPreferences.dataSourceDirectory, "/data/sources");
  ASSERT_TRUE(save_app_data(path().c_str()));

  const std::string text = tvtest::read_file(path());
  EXPECT_EQ(text.rfind("RenderToolkit 1\nProjectionType 1\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nViewScale 1.23457\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nShowCountry "), std::string::npos);
  EXPECT_NE(text.find("\nAnimationInterval 12\n/data/sources\n"), std::string::npos) << text;

  init_global_vars();
  ox = oy = 0;
  scale = 1;
  preview = 0;
  mGraphicComponent::theme = 2;
  mGraphicComponent::apply_dynamic_content = false;
  render_toolkit = 0;
  const tavrixproj_param before = proj_param;
  proj_param = {PROJ_MERCATOR, 0.0f, 0.0f, 50};

  ASSERT_TRUE(load_app_data(path().c_str(), true));
  EXPECT_EQ(proj_param, before);
  EXPECT_EQ(render_toolkit, 1);
  EXPECT_FLOAT_EQ(ox, 0.0f);  // the projection pass reads nothing else

  ASSERT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_TRUE(settings_view_restored());
  EXPECT_FLOAT_EQ(ox, 12.5f);
  EXPECT_FLOAT_EQ(oy, -40.25f);
  EXPECT_FLOAT_EQ(scale, 1.23457f);
  EXPECT_EQ(preview, 1);
  EXPECT_EQ(mGraphicComponent::theme, 1);
  EXPECT_TRUE(mGraphicComponent::apply_dynamic_content);
  EXPECT_TRUE(gAppPreferences.DrawLayerTitles);
  EXPECT_EQ(gAppPreferences.AnimationPeriod, 4);
  EXPECT_EQ(gAppPreferences.AnimationInterval, 12);
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/data/sources");
  EXPECT_EQ(proj_param, before);
}

TEST_F(Settings, ToolkitIdIsReadAsWritten) {
  ASSERT_TRUE(tvtest::write_file(path(), file_with("RenderToolkit", "2")));
  ASSERT_TRUE(load_app_data(path().c_str(), true));
  EXPECT_EQ(render_toolkit, 2);
}

TEST_F(Settings, MissingFileChangesNothing) {
  ox = 3;
  EXPECT_FALSE(load_app_data(dir.file("none.ini").c_str(), true));
  EXPECT_FALSE(load_app_data(dir.file("none.ini").c_str(), false));
  EXPECT_FLOAT_EQ(ox, 3);
  EXPECT_EQ(proj_param.ProjectionType, PROJ_LAMBERT);
}

TEST_F(Settings, EarlyEndKeepsTheRest) {
  gAppPreferences.AnimationPeriod = 3;
  gAppPreferences.AnimationInterval = 6;
  ASSERT_TRUE(save_app_data(path().c_str()));
  std::string text = tvtest::read_file(path());
  text.erase(text.find("AnimationInterval"));
  ASSERT_TRUE(tvtest::write_file(path(), text));
  init_global_vars();
  gAppPreferences.AnimationInterval = 24;
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_EQ(gAppPreferences.AnimationPeriod, 3);
  EXPECT_EQ(gAppPreferences.AnimationInterval, 24);
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/mnt/nfs");
}

TEST_F(Settings, DirectoryWithABlankIsReadUpToIt) {
  std::strcpy(gAppPreferences.dataSourceDirectory, "/mnt/nfs data");
  ASSERT_TRUE(save_app_data(path().c_str()));
  EXPECT_NE(tvtest::read_file(path()).find("\n/mnt/nfs data\n"), std::string::npos);
  std::strcpy(gAppPreferences.dataSourceDirectory, "/elsewhere");
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/mnt/nfs");
}

// Values the program cannot run with are replaced by their defaults (or
// keep the current setting); the lines after them are still read.
struct bad_value {
  const char* name;
  const char* label;
  const char* value;
  bool stops;  // a value that does not parse ends the reading there
};

const bad_value kBadValues[] = {
    {"period_zero", "AnimationPeriod", "0", false},
    {"period_negative", "AnimationPeriod", "-5", false},
    {"interval_negative", "AnimationInterval", "-6", false},
    {"scale_zero", "ViewScale", "0", false},
    {"scale_negative", "ViewScale", "-2", false},
    {"scale_nan", "ViewScale", "nan", true},
    {"theme_out_of_range", "Theme", "7", false},
    {"projection_type", "ProjectionType", "9", false},
    {"scale_ruler_zero", "ScaleRuler", "0", false},
    {"grid_interval_zero", "GridLonInterval", "0", false},
};

class SettingsBadValue : public Settings, public ::testing::WithParamInterface<bad_value> {};

TEST_P(SettingsBadValue, FallsBack) {
  const bad_value& b = GetParam();
  gAppPreferences.AnimationPeriod = 3;
  gAppPreferences.AnimationInterval = 6;
  std::strcpy(gAppPreferences.dataSourceDirectory, "/data/x");
  ox = 5;
  scale = 2;
  const std::string text = file_with(b.label, b.value);
  ASSERT_TRUE(tvtest::write_file(path(), text));
  init_global_vars();
  ox = 0;
  scale = 1;
  const tavrixproj_param before = proj_param;
  const std::string label = b.label;
  const bool projection = label == "ProjectionType" || label == "ScaleRuler";
  ASSERT_TRUE(load_app_data(path().c_str(), true));
  if (projection) {
    // Refused: "not chosen", so the view takes its region's projection.
    EXPECT_EQ(proj_param.ProjectionType, 0);
    proj_param = before;
  }
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_GT(gAppPreferences.AnimationPeriod, 0);
  EXPECT_GE(gAppPreferences.AnimationInterval, 0);
  EXPECT_GT(scale, 0.0f);
  EXPECT_GE(mGraphicComponent::theme, 0);
  EXPECT_LE(mGraphicComponent::theme, 2);
  EXPECT_EQ(proj_param, before);
  if (label == "AnimationPeriod") {
    EXPECT_EQ(gAppPreferences.AnimationPeriod, 2);
  }
  if (label == "AnimationInterval") {
    EXPECT_EQ(gAppPreferences.AnimationInterval, 0);
  }
  if (label == "ViewScale") {
    EXPECT_FALSE(settings_view_restored());
    EXPECT_FLOAT_EQ(scale, 1.0f);
  }
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, b.stops ? "/mnt/nfs" : "/data/x");
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsBadValue, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, OverlongDirectoryFallsBackToTheDefault) {
  ASSERT_TRUE(save_app_data(path().c_str()));
  std::string text = tvtest::read_file(path());
  text.replace(text.rfind("/mnt/nfs"), 8, "/" + std::string(400, 'd'));
  ASSERT_TRUE(tvtest::write_file(path(), text));
  std::strcpy(gAppPreferences.dataSourceDirectory, "/elsewhere");
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/mnt/nfs");
}

TEST_F(Settings, FailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(tvtest::write_file(path(), "old\n"));
  EXPECT_FALSE(save_app_data(dir.file("no/such/dir/tvconfig.ini").c_str()));
  ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
  const bool wrote = save_app_data(path().c_str());
  ::chmod(dir.path().c_str(), 0700);
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_FALSE(wrote);
    EXPECT_EQ(tvtest::read_file(path()), "old\n");
  }
}

}  // namespace
