// The settings file: what it writes, what it reads back, and the values it
// refuses to run with.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_globals.h"
#include "app/settings.h"
#include "app/update_settings.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgraphic_component.h"
#include "tests/support/test_env.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    init_global_vars();
    saved_targets = settings_targets();
    set_settings_targets(tagSettingsTargets{&ox, &oy, &scale, &preview, nullptr});
    saved_proj = proj_param;
    proj_param = {PROJ_LAMBERT, 110.0f, 35.0f, 120};
    mGraphicComponent::theme = 2;
    mGraphicComponent::apply_dynamic_content = false;
    gUpdateCheckSettings = tagUpdateCheckSettings{};
  }
  void TearDown() override {
    set_settings_targets(saved_targets);
    if (hMP != -1) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved_proj;
    mGraphicComponent::theme = 0;
    init_global_vars();
    gUpdateCheckSettings = tagUpdateCheckSettings{};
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

// Found by fuzzing: a file that ends right after the toolkit id (the
// stream at its end) once threw out of the full read.
TEST_F(Settings, FileEndingAfterTheToolkitId) {
  ASSERT_TRUE(tvtest::write_file(path(), ".00 1"));
  render_toolkit = 0;
  EXPECT_TRUE(load_app_data(path().c_str(), true));
  EXPECT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_EQ(render_toolkit, 1);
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
  bool said;   // one line on standard error names it
};

const bad_value kBadValues[] = {
    {"period_zero", "AnimationPeriod", "0", false, true},
    {"period_negative", "AnimationPeriod", "-5", false, true},
    {"period_beyond_the_timer", "AnimationPeriod", "2147483647", false, true},
    {"interval_negative", "AnimationInterval", "-6", false, true},
    {"interval_beyond_the_clock", "AnimationInterval", "2147483647", false, true},
    {"scale_zero_not_saved_yet", "ViewScale", "0", false, false},
    {"scale_negative", "ViewScale", "-2", false, true},
    {"scale_nan", "ViewScale", "nan", true, false},
    {"theme_out_of_range", "Theme", "7", false, true},
    {"projection_type", "ProjectionType", "9", false, true},
    {"scale_ruler_zero", "ScaleRuler", "0", false, true},
    {"grid_interval_zero", "GridLonInterval", "0", false, false},
    {"country_code", "ShowCountry", "999999", false, true},
    {"layout_view", "LayoutView", "99", false, true},
    {"legend_style", "LegendStyle", "99", false, true},
    {"update_scheme", "UpdateServerScheme", "ftp", false, true},
    {"update_host", "UpdateServerHost", "bad host", false, true},
    {"update_port_zero", "UpdateServerPort", "0", false, true},
    {"update_port_beyond", "UpdateServerPort", "65536", false, true},
    {"update_port_word", "UpdateServerPort", "http", false, true},
    {"homepage_local_file", "HomePageAddress", "file:///etc/passwd", false, true},
    {"downloads_script", "DownloadsAddress", "javascript:alert(1)", false, true},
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
  gMainWindowLayoutMan.LayoutView = 1;
  gMainWindowLayoutMan.LegendStyle = 3;
  tvtest::StderrCapture err;
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  const std::string said = err.text();
  if (b.said) {
    EXPECT_EQ(said.rfind("Settings file " + path() + ": ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(projection ? "projection" : b.label), std::string::npos) << said;
  } else {
    EXPECT_EQ(said, "");
  }
  EXPECT_EQ(gMainWindowLayoutMan.LayoutView == 0 || gMainWindowLayoutMan.LayoutView == 1, true);
  if (label == "LayoutView") {
    EXPECT_EQ(gMainWindowLayoutMan.LayoutView, 0);
  }
  if (label == "LegendStyle") {
    EXPECT_EQ(gMainWindowLayoutMan.LegendStyle, 2);
  }
  if (label == "ShowCountry") {
    // The region it had is kept, and saved again.
    ASSERT_TRUE(save_app_data(dir.file("again.ini").c_str()));
    EXPECT_EQ(tvtest::read_file(dir.file("again.ini")).find("ShowCountry 999999"), std::string::npos);
  }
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

// A region or province that does not read as a number keeps the one the map
// shows; reading ends there.
TEST_F(Settings, AnUnreadableRegionKeepsTheRegionShown) {
  const auto replaced = [](std::string text, const std::string& label, const std::string& value) {
    const size_t at = text.find("\n" + label + " ") + 1;
    text.replace(at, text.find('\n', at) - at, label + " " + value);
    return text;
  };
  const struct {
    const char* label;
    const char* value;
  } rows[] = {{"ShowCountry", "CN"}, {"ShowCountry", "x156"}, {"ShowProvince", "Hebei"}};
  for (const auto& r : rows) {
    // China's Hebei shown.
    const std::string hebei = replaced(file_with("ShowCountry", "156"), "ShowProvince", "8");
    ASSERT_TRUE(tvtest::write_file(path(), hebei));
    ASSERT_TRUE(load_app_data(path().c_str(), false));
    ASSERT_TRUE(tvtest::write_file(path(), replaced(hebei, r.label, r.value)));
    ASSERT_TRUE(load_app_data(path().c_str(), false));
    ASSERT_TRUE(save_app_data(dir.file("again.ini").c_str()));
    const std::string again = tvtest::read_file(dir.file("again.ini"));
    EXPECT_NE(again.find("\nShowCountry 156\nShowProvince 8\n"), std::string::npos) << r.label << " " << r.value;
  }
}

// The update server and the two pages the browser opens are keyword lines
// after the data-source directory, where an older reader stops: written
// whole, read back by both reads, kept when refused, cleared when empty.
TEST_F(Settings, WebAddressesAreOptionalLinesAfterTheDirectory) {
  tagUpdateCheckSettings& s = gUpdateCheckSettings;
  s.scheme = "http";
  s.host = "updates.example.org";
  s.port = 8080;
  s.downloads = "https://downloads.example.org/tvue/";
  s.homepage = "https://www.example.org/tvue.html";
  ASSERT_TRUE(save_app_data(path().c_str()));
  const std::string text = tvtest::read_file(path());
  EXPECT_NE(text.find("\n/mnt/nfs\nUpdateServerScheme http\nUpdateServerHost updates.example.org\n"
                      "UpdateServerPort 8080\nDownloadsAddress https://downloads.example.org/tvue/\n"
                      "HomePageAddress https://www.example.org/tvue.html\n"),
            std::string::npos)
      << text;

  const tagUpdateCheckSettings written = s;
  for (bool full : {false, true}) {
    s = tagUpdateCheckSettings{};
    ASSERT_TRUE(full ? load_app_data(path().c_str(), false) : load_web_settings(path().c_str()));
    EXPECT_EQ(s.scheme, written.scheme);
    EXPECT_EQ(s.host, written.host);
    EXPECT_EQ(s.port, written.port);
    EXPECT_EQ(s.downloads, written.downloads);
    EXPECT_EQ(s.homepage, written.homepage);
  }
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/mnt/nfs");

  // A refused value keeps the setting; an empty one clears it (the page's
  // command is disabled then), the scheme and port back to their defaults.
  std::string changed = text;
  auto set_line = [&](const std::string& label, const std::string& value) {
    const size_t at = changed.find(label + " ");
    changed.replace(at, changed.find('\n', at) - at, label + " " + value);
  };
  set_line("HomePageAddress", "https://example.org/" + std::string(kMaxAddressLength, 'a'));
  set_line("DownloadsAddress", "");
  set_line("UpdateServerScheme", "");
  set_line("UpdateServerPort", "");
  ASSERT_TRUE(tvtest::write_file(path(), changed));
  tvtest::StderrCapture err;
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_NE(err.text().find("HomePageAddress"), std::string::npos) << err.text();
  EXPECT_EQ(s.homepage, written.homepage);
  EXPECT_TRUE(s.downloads.isEmpty());
  EXPECT_EQ(s.scheme, "https");
  EXPECT_EQ(s.port, -1);
  EXPECT_EQ(s.host, written.host);

  // With no data-source directory on its line, the first label is no
  // directory.
  std::strcpy(gAppPreferences.dataSourceDirectory, "");
  ASSERT_TRUE(save_app_data(path().c_str()));
  std::strcpy(gAppPreferences.dataSourceDirectory, "/kept");
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/kept");
  EXPECT_EQ(s.host, written.host);
}

// A file written before these lines existed reads as it did and leaves the
// addresses as they are.
TEST_F(Settings, OldFileWithoutWebAddressesStillReads) {
  gUpdateCheckSettings.host = "updates.example.org";
  ASSERT_TRUE(load_app_data(tvtest::fixture("app/settings/full.ini").c_str(), false));
  EXPECT_EQ(gAppPreferences.AnimationInterval, 12);
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/data/sources");
  EXPECT_EQ(gUpdateCheckSettings.host, "updates.example.org");
  EXPECT_TRUE(gUpdateCheckSettings.homepage.isEmpty());
}

TEST_F(Settings, OverlongDirectoryFallsBackToTheDefault) {
  ASSERT_TRUE(save_app_data(path().c_str()));
  std::string text = tvtest::read_file(path());
  text.replace(text.rfind("/mnt/nfs"), 8, "/" + std::string(400, 'd'));
  ASSERT_TRUE(tvtest::write_file(path(), text));
  std::strcpy(gAppPreferences.dataSourceDirectory, "/elsewhere");
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/mnt/nfs");
}

// A settings name that is no regular file is not read (a FIFO would block
// the start for ever, /dev/zero grow memory without bound), nor is a file
// far larger than settings ever are; an overlong word stops the reading.
TEST_F(Settings, FilesThatAreNoSettingsAreNotRead) {
  const std::string fifo = dir.file("fifo.ini"), zero = dir.file("zero.ini"), big = dir.file("big.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  ASSERT_TRUE(tvtest::write_file(big, "RenderToolkit 2\n" + std::string(70000, '#') + "\n"));
  struct Row {
    std::string path, reason;
  } rows[] = {
      {fifo, "not a regular file"},
      {zero, "not a regular file"},
      {dir.path(), "Is a directory"},
      {big, "larger than a settings file"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string err;
    const int status = tvtest::status_in_child(
        10,
        [&] { return !load_app_data(r.path.c_str(), true) && !load_app_data(r.path.c_str(), false) ? 0 : 1; },
        &err);
    EXPECT_EQ(status, 0) << "-1: blocked";
    const std::string line = "Settings file " + r.path + " is not read: " + r.reason + ".\n";
    EXPECT_EQ(err, line + line);
  }
  render_toolkit = 1;
  ASSERT_TRUE(tvtest::write_file(path(), std::string(60000, 'R') + " 2\n"));
  EXPECT_TRUE(load_app_data(path().c_str(), true));
  EXPECT_EQ(render_toolkit, 1);
}

// A failed save says so; a settings name that is no regular file (a link
// to /dev/null that keeps the defaults) is left as it is.
TEST_F(Settings, FailedSavesAreSaid) {
  const std::string missing = dir.file("no/such/dir/tvconfig.ini");
  const std::string null_link = dir.file("null.ini");
  ASSERT_EQ(symlink("/dev/null", null_link.c_str()), 0);
  {
    tvtest::StderrCapture err;
    EXPECT_FALSE(save_app_data(missing.c_str()));
    EXPECT_FALSE(save_app_data(null_link.c_str()));
    EXPECT_EQ(err.text(), "Fail to write settings file " + missing + ": No such file or directory.\n" +
                              "Fail to write settings file " + null_link + ": not a regular file.\n");
  }
  char target[64] = {};
  ASSERT_GT(readlink(null_link.c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "/dev/null");
}

// Without HOME the view names no settings file: the save says that, not
// the failure of a write to a file with no name.
TEST_F(Settings, NoSettingsFileNamedIsSaidSo) {
  tvtest::StderrCapture err;
  EXPECT_FALSE(save_app_data(""));
  EXPECT_EQ(err.text(), "The settings are not saved: no settings file could be named under HOME.\n");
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

// A settings file kept with the user's dotfiles and linked into the home
// (also through a second, relative link): the save goes to the file the
// links name, beside it, and the links stay links.
TEST_F(Settings, ALinkedSettingsFileIsWrittenThroughItsLinks) {
  ASSERT_EQ(::mkdir(dir.file("dotfiles").c_str(), 0700), 0);
  const std::string real = dir.file("dotfiles/tvconfig.ini");
  ASSERT_TRUE(tvtest::write_file(real, "RenderToolkit 1\n"));
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(::symlink("dotfiles/tvconfig.ini", dir.file("middle.ini").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("middle.ini").c_str(), path().c_str()), 0);
  ASSERT_TRUE(save_app_data(path().c_str()));
  struct stat st {};
  for (const std::string& link : {path(), dir.file("middle.ini")}) {
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " is still a link";
  }
  const std::string text = tvtest::read_file(real);
  EXPECT_NE(text.find("AnimationPeriod "), std::string::npos) << text;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its own permission bits";
  // A dangling link makes the file it names, the user's alone.
  const std::string made = dir.file("dotfiles/new.ini");
  ASSERT_EQ(::symlink(made.c_str(), dir.file("dangling.ini").c_str()), 0);
  ASSERT_TRUE(save_app_data(dir.file("dangling.ini").c_str()));
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A settings file carried through a system that ends its lines with CR LF
// reads back as it was written.
TEST_F(Settings, CrLfLineEndsReadAsWritten) {
  ox = 7.5f;
  scale = 2.5f;
  preview = 1;
  mGraphicComponent::theme = 1;
  gAppPreferences.AnimationPeriod = 4;
  gAppPreferences.AnimationInterval = 12;
  std::strcpy(gAppPreferences.dataSourceDirectory, "/data/sources");
  gMainWindowLayoutMan.SetPrimaryTitle("500 hPa");
  gUpdateCheckSettings.host = "updates.example.org";
  gUpdateCheckSettings.port = 8080;
  ASSERT_TRUE(save_app_data(path().c_str()));
  std::string text;
  for (char c : tvtest::read_file(path())) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_TRUE(tvtest::write_file(path(), text));

  init_global_vars();
  ox = scale = 1;
  preview = 0;
  mGraphicComponent::theme = 0;
  gMainWindowLayoutMan.SetPrimaryTitle("");
  gUpdateCheckSettings = tagUpdateCheckSettings{};
  tvtest::StderrCapture err;
  ASSERT_TRUE(load_app_data(path().c_str(), false));
  EXPECT_EQ(err.text(), "");
  EXPECT_FLOAT_EQ(ox, 7.5f);
  EXPECT_FLOAT_EQ(scale, 2.5f);
  EXPECT_EQ(preview, 1);
  EXPECT_EQ(mGraphicComponent::theme, 1);
  EXPECT_EQ(gAppPreferences.AnimationPeriod, 4);
  EXPECT_EQ(gAppPreferences.AnimationInterval, 12);
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/data/sources");
  char title[layoutManager::kTextSize];
  EXPECT_STREQ(gMainWindowLayoutMan.GetPrimaryTitle(title), "500 hPa");
  EXPECT_EQ(gUpdateCheckSettings.host, "updates.example.org");
  EXPECT_EQ(gUpdateCheckSettings.port, 8080);
}
