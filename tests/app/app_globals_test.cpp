// The application's defaults: what the main window's construction sets,
// whatever the globals held before (a settings file read, a dialog's edits).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/app_globals.h"

namespace {

// Every global the defaults cover, set to something else.
void spoil_every_default() {
  // Assigning through the pointers overwrites the globals themselves. The braces fill the members
  // in declaration order, so reordering the struct changes which member gets which value.
  for (obj_analysis_param* p : {&_surface_oa_param, &_upperair_oa_param, &_station_oa_param})
    *p = obj_analysis_param{-1, -2, -3, -4, 9.5, 2, 4, false};
  for (isoline_analysis_param* p : {&_surface_ia_param, &_upperair_ia_param, &_station_ia_param}) {
    p->is_set = true;
    // Any nonzero number serves here: the test expects 0.0 for all four bounds, so a 7.0 left
    // behind shows that the defaults skipped one.
    p->lon_start = p->lon_end = p->lat_start = p->lat_end = 7.0;
    p->use_triplet = false;
    p->value_start = 1.0;
    // 0.5 matches none of the expected intervals (5.0, 4.0 and 10.0), so a stale value can't pass
    // for a default.
    p->value_interval = 0.5;
    p->value_end = 3.0;
    p->shade = true;
  }
  _surface_show_flag = _upperair_show_flag = _station_show_flag = 0;
  editFilename = "/tmp/chart.014";
  std::strcpy(appWorkingDir, "/nowhere");
  std::strcpy(textViewer, "less");
  std::strcpy(webBrowser, "lynx");
  gAppPreferences.DrawLayerTitles = true;
  gAppPreferences.AnimationPeriod = 5;
  gAppPreferences.AnimationInterval = 24;
  std::strcpy(gAppPreferences.dataSourceDirectory, "/data");
}

TEST(AppGlobals, DefaultsAreSetWholeOverWhatTheGlobalsHeld) {
  // Spoiling has to come first: on untouched globals, a value that merely started out right would
  // pass without being set by the call below.
  spoil_every_default();
  init_global_vars();

  const struct {
    const char* name;
    // A reference, so the rows read the live globals rather than copies taken when the table is
    // built.
    const obj_analysis_param& p;
    double lon0, lon1, lat0, lat1, step;
    int scheme, model;
    bool flag;
  } oa[] = {
      {"surface", _surface_oa_param, 0, 160, 0, 80, 1.0, 3, 1, true},
      {"upper air", _upperair_oa_param, 0, 160, 0, 80, 1.0, 3, 1, true},
      {"station", _station_oa_param, 70, 140, 15, 55, 0.5, 5, 0, false},
  };
  for (const auto& r : oa) {
    EXPECT_EQ(r.p.lon_start, r.lon0) << r.name;
    EXPECT_EQ(r.p.lon_end, r.lon1) << r.name;
    EXPECT_EQ(r.p.lat_start, r.lat0) << r.name;
    EXPECT_EQ(r.p.lat_end, r.lat1) << r.name;
    // Exact comparison of doubles works because 1.0 and 0.5 have exact binary forms; a step such
    // as 0.1 would have to be written the same way on both sides.
    EXPECT_EQ(r.p.interval, r.step) << r.name;
    EXPECT_EQ(r.p.algorithm, r.scheme) << r.name;
    EXPECT_EQ(r.p.background_model, r.model) << r.name;
    EXPECT_EQ(r.p.smooth_field, r.flag) << r.name;
  }

  // Only the contour interval differs between the three sets, so it alone is a column; the loop
  // holds the shared values as constants.
  const struct {
    const char* name;
    const isoline_analysis_param& p;
    double interval;
  } ia[] = {
      {"surface", _surface_ia_param, 5.0},
      {"upper air", _upperair_ia_param, 4.0},
      {"station", _station_ia_param, 10.0},
  };
  for (const auto& r : ia) {
    EXPECT_FALSE(r.p.is_set) << r.name;
    EXPECT_EQ(r.p.lon_start, 0.0) << r.name;
    EXPECT_EQ(r.p.lon_end, 0.0) << r.name;
    EXPECT_EQ(r.p.lat_start, 0.0) << r.name;
    EXPECT_EQ(r.p.lat_end, 0.0) << r.name;
    EXPECT_TRUE(r.p.use_triplet) << r.name;
    EXPECT_EQ(r.p.value_start, 0.0) << r.name;
    EXPECT_EQ(r.p.value_interval, r.interval) << r.name;
    EXPECT_EQ(r.p.value_end, 0.0) << r.name;
    EXPECT_TRUE(r.p.values.empty()) << r.name;
    EXPECT_FALSE(r.p.shade) << r.name;
    EXPECT_TRUE(r.p.spline_lines) << r.name;
    EXPECT_TRUE(r.p.spline_shades) << r.name;
    EXPECT_EQ(r.p.smooth_method, SMOOTH_NONE) << r.name;
  }

  EXPECT_EQ(_surface_show_flag, 97);
  EXPECT_EQ(_upperair_show_flag, 15);
  EXPECT_EQ(_station_show_flag, 13);
  EXPECT_EQ(editFilename, "");
  char cwd[4096];
  // ASSERT rather than EXPECT: if getcwd fails, the buffer holds no usable string for the
  // comparison that follows.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(appWorkingDir, cwd) << "the directory the defaults were set in";
  EXPECT_STREQ(textViewer, "gedit");
  EXPECT_STREQ(webBrowser, "firefox");
  EXPECT_FALSE(gAppPreferences.DrawLayerTitles);
  EXPECT_EQ(gAppPreferences.AnimationPeriod, 2);
  EXPECT_EQ(gAppPreferences.AnimationInterval, 0);
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/mnt/nfs");
}

}  // namespace
