// The station and point loaders: each fixture kind becomes its layer in
// gl_man, the default analyses follow the show flags, replacement keeps the
// entry and is refused for a layer of another kind, and files that cannot be
// read leave the list as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "layers/mgraphic_layer_cityforecast.h"
#include "layers/mgraphic_layer_station.h"
#include "layers/mgraphic_layer_stationinfo.h"
#include "layers/mgraphic_layer_surface.h"
#include "layers/mgraphic_layer_typhoon.h"
#include "layers/mgraphic_layer_upperair.h"
#include "layers/mgraphic_layer_windprofile.h"
#include "render/map_projection.h"
#include "tests/app/loader_fixture.h"
#include "tests/support/test_env.h"

namespace {

// These tests open station and point fixtures through process_tavrix_file and check what ends up
// in gl_man. With true as its second argument the call appends a layer, so a test reads the newest
// one from layers.back(). With false it replaces the current entry, so that entry has to exist
// first and be of a matching kind. The default analyses depend on two global flags,
// _surface_show_flag and _upperair_show_flag, which have to be set before a file is opened.
// Results show as layer fields, as a notice in tagReadStatus or as text on stderr.
std::string station_file(const std::string& name) {
  return tvtest::fixture("diamond_station/" + name);
}

class StationLoaders : public tvtest::LoaderTest {
 protected:
  StationLoaders() : LoaderTest({PROJ_LAMBERT, 110.0f, 36.0f, 150}) {}
};

TEST_F(StationLoaders, EveryKindOpensAsItsLayer) {
  const struct {
    std::string path;
    int kind;
    // The lambdas return the cast pointer itself. It converts to bool here, so a layer of another
    // class gives null and therefore false.
    std::function<bool(mGraphicLayer*)> is_class;
    bool page_layout;
    const char* name;
  } cases[] = {
      {station_file("t1_three.txt"), 1, [](auto* l) { return dynamic_cast<mGraphicLayerSurface*>(l); }, true,
       "SURF_24031512"},
      {station_file("t2_two.txt"), 2, [](auto* l) { return dynamic_cast<mGraphicLayerUpperair*>(l); }, true,
       "UPAR_500"},
      {station_file("t3_no_clip.txt"), 3, [](auto* l) { return dynamic_cast<mGraphicLayerStation*>(l); },
       true, "TEMP_MAX"},
      {station_file("t7_three.txt"), 7, [](auto* l) { return dynamic_cast<mGraphicLayerTyphoon*>(l); }, false,
       "TRACK"},
      {station_file("t8_two.txt"), 8, [](auto* l) { return dynamic_cast<mGraphicLayerCityforecast*>(l); },
       false, "CITY"},
      {station_file("t17_two.txt"), 17, [](auto* l) { return dynamic_cast<mGraphicLayerStationInfo*>(l); },
       false, "STATIONS"},
      {tvtest::fixture("wind_profiler/three_heights.txt"), 110,
       [](auto* l) { return dynamic_cast<mGraphicLayerWindProfile*>(l); }, false,
       "2024-03-15_08:00:00 Wind Profile Data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(process_tavrix_file(c.path.c_str(), true));
    // Layers pile up over the cases, so the new one is at the back and the current index has to
    // follow it: 0 after the first case, 6 after the seventh. The reference holds only until the
    // next append, which may move the vector's elements.
    const tag_graphics_layer& e = gl_man.layers.back();
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(gl_man.current_index, int(gl_man.layers.size()) - 1);
    ASSERT_TRUE(c.is_class(e.layer));
    EXPECT_EQ(e.layer->filename(), c.path);
    // Surface, upper-air and station layers have to point at the main window's shared layout
    // object; the other four kinds must have none.
    EXPECT_EQ(e.layer->layout, c.page_layout ? &gMainWindowLayoutMan : nullptr);
    EXPECT_EQ(e.layer->name(), c.name);
  }
}

TEST_F(StationLoaders, DefaultAnalysesFollowTheShowFlagsAndAreDrawn) {
  const std::string surface = station_file("t1_lattice.txt"), upper = station_file("t2_lattice.txt");
  ASSERT_TRUE(process_tavrix_file(surface.c_str(), true));
  auto* s = dynamic_cast<mGraphicLayerSurface*>(gl_man.layers.back().layer);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->contour_count, 0);
  EXPECT_EQ(s->param.contour_mask, 0u);
  // The file is the same as before and only this bit differs, so the contour that appears is due
  // to the flag. OR keeps the other show bits as they were.
  _surface_show_flag |= 0x10000;
  ASSERT_TRUE(process_tavrix_file(surface.c_str(), true));
  // The second open appended another layer, so the pointer is fetched again; the old one still
  // refers to the layer without contours.
  s = dynamic_cast<mGraphicLayerSurface*>(gl_man.layers.back().layer);
  ASSERT_EQ(s->contour_count, 1);
  EXPECT_EQ(s->contours[0].element, 0);
  EXPECT_EQ(s->param.contour_mask, 1u);

  ASSERT_TRUE(process_tavrix_file(upper.c_str(), true));
  auto* u = dynamic_cast<mGraphicLayerUpperair*>(gl_man.layers.back().layer);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->contour_count, 0);
  // 0xC0 sets two bits, 0x40 and 0x80, and two contours are expected, for elements 1 and 2. The
  // mask has one bit for each element: (1 << 1) | (1 << 2) = 6, just as element 0 gave 1 for the
  // surface layer.
  _upperair_show_flag |= 0xC0;
  ASSERT_TRUE(process_tavrix_file(upper.c_str(), true));
  u = dynamic_cast<mGraphicLayerUpperair*>(gl_man.layers.back().layer);
  ASSERT_EQ(u->contour_count, 2);
  EXPECT_EQ(u->contours[0].element, 1);
  EXPECT_EQ(u->contours[1].element, 2);
  EXPECT_EQ(u->param.contour_mask, 6u);

  // A station file is contoured when its header lists contour values (on a
  // coarser grid than the default, which takes long to fit).
  _station_oa_param.interval = 2.0;
  ASSERT_TRUE(process_tavrix_file(station_file("t3_no_clip.txt").c_str(), true));
  EXPECT_EQ(dynamic_cast<mGraphicLayerStation*>(gl_man.layers.back().layer)->contour_count, 0);
  ASSERT_TRUE(process_tavrix_file(station_file("t3_lattice.txt").c_str(), true));
  auto* v = dynamic_cast<mGraphicLayerStation*>(gl_man.layers.back().layer);
  ASSERT_EQ(v->contour_count, 1);
  EXPECT_EQ(v->contours[0].element, 1);
}

// A default analysis whose area holds none of the file's stations (a
// forecaster's American stations against the default area over Asia) draws
// no isoline: the layer opens with its stations, and the status bar says
// why. Stations inside the area, or a file the analysis does not run on,
// say nothing.
TEST_F(StationLoaders, ADefaultAnalysisWithNoStationInItsAreaIsSaid) {
  _surface_show_flag |= 0x10000;
  _upperair_show_flag |= 0xC0;
  // The lattices' longitudes, 100 to 120 E, moved to 100 to 80 W.
  auto moved_west = [](const std::string& text) {
    std::string out;
    size_t at = 0;
    // Each pass takes one line up to its newline and moves on past it. Text after the last newline
    // would be dropped, so the input has to end with one.
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      std::string line = text.substr(at, end - at);
      const size_t a = line.find(' '), b = line.find(' ', a + 1);
      // Only a line whose first field is all digits is changed, which needs its first non-digit to
      // be the first space. The number in the second field then drops by 200: in "54511 116 40", a
      // is 5 and b is 9, so 116 becomes -84, or 84 W. The first line and any "diamond" line pass
      // through as they are.
      if (at != 0 && a != std::string::npos && b != std::string::npos && line.rfind("diamond", 0) != 0 &&
          line.find_first_not_of("0123456789") == a)
        line = line.substr(0, a + 1) + std::to_string(std::stoi(line.substr(a + 1, b - a - 1)) - 200) +
               line.substr(b);
      out += line + "\n";
    }
    return out;
  };
  tvtest::TempDir dir;
  const struct {
    const char* name;
    std::string path;
    bool said;
  } cases[] = {
      {"surface inside the area", station_file("t1_lattice.txt"), false},
      {"surface west of it", dir.file("surface_west.txt"), true},
      {"upper air west of it", dir.file("upper_west.txt"), true},
      {"not analysed", station_file("t17_two.txt"), false},
  };
  // The two moved files have to exist before the loop opens them. They are reached by index, so
  // reordering the table means changing these indices too.
  ASSERT_TRUE(tvtest::write_file(cases[1].path, moved_west(tvtest::read_file(station_file("t1_lattice.txt")))));
  ASSERT_TRUE(tvtest::write_file(cases[2].path, moved_west(tvtest::read_file(station_file("t2_lattice.txt")))));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::StderrCapture quiet;
    // A fresh status for each case keeps a notice left by an earlier file from being taken for
    // this one's.
    tagReadStatus status;
    ASSERT_TRUE(process_tavrix_file(c.path.c_str(), true, &status));
    if (c.said)
      EXPECT_EQ(status.notice, c.path +
                                   ": none of its stations lies in the analysis area (longitudes 0 to 160, "
                                   "latitudes 0 to 80), so no isoline is drawn.");
    else
      EXPECT_EQ(status.notice, "");
  }
}

TEST_F(StationLoaders, ReplacementKeepsTheEntryAndRefusesAnotherKind) {
  const std::string t1 = station_file("t1_three.txt"), t8 = station_file("t8_two.txt");
  ASSERT_TRUE(process_tavrix_file(t1.c_str(), true));
  ASSERT_TRUE(process_tavrix_file(t8.c_str(), true));
  auto* city = dynamic_cast<mGraphicLayerCityforecast*>(gl_man.layers[1].layer);
  // This is set on the layer, not in its file, so finding 64 on the replacement shows that the
  // setting was handed over.
  city->param.show = 64;
  ASSERT_TRUE(process_tavrix_file(t8.c_str(), false));
  ASSERT_EQ(gl_man.layers.size(), 2u);
  // The old pointer is only compared, not read through, because the replacement may have freed
  // that layer.
  EXPECT_NE(gl_man.layers[1].layer, city);
  EXPECT_EQ(dynamic_cast<mGraphicLayerCityforecast*>(gl_man.layers[1].layer)->param.show, 64u);

  // The current entry is the city forecast: a surface file cannot replace it.
  tvtest::StderrCapture err;
  mGraphicLayer* current = gl_man.layers[1].layer;
  EXPECT_FALSE(process_tavrix_file(t1.c_str(), false));
  EXPECT_EQ(gl_man.layers[1].layer, current);
  EXPECT_EQ(gl_man.layers[1].kind, 8);
  // The same surface file opened without trouble above, so the text confirms that the refusal is
  // about the layer's kind and not about reading the file.
  EXPECT_NE(err.text().find("the current layer is not a surface observation layer"), std::string::npos);
}

TEST_F(StationLoaders, UnreadableFilesLeaveTheListAlone) {
  const std::string files[] = {station_file("t1_truncated.txt"),
                               station_file("t2_fewer_lines.txt"),
                               station_file("t3_truncated.txt"),
                               station_file("t7_bad_line.txt"),
                               station_file("t8_truncated.txt"),
                               station_file("t17_no_name.txt"),
                               tvtest::fixture("wind_profiler/bad_header.txt")};
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    // The capture is made anew for each file, so every failure has to print a message of its own.
    tvtest::StderrCapture err;
    EXPECT_FALSE(process_tavrix_file(f.c_str(), true));
    EXPECT_NE(err.text(), "");
  }
  // One check after the loop is enough: nothing here removes layers, so one added by any of the
  // files would still be in the list.
  EXPECT_TRUE(gl_man.layers.empty());
  // Nothing to replace.
  tvtest::StderrCapture err;
  // The loader is called directly, with a file that opens in other tests, so the failure comes
  // from the empty list and not from the data.
  EXPECT_FALSE(process_tavrix_datatype17(station_file("t17_two.txt").c_str(), false));
  EXPECT_TRUE(gl_man.layers.empty());
}

}  // namespace
