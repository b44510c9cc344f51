// The chart loader and the chart saves of the application: a type-14 file
// becomes the drawing chart of gl_man; a replacement never takes the place
// of another kind of layer or of a chart with unsaved edits; Save As and the
// automatic save write what they should and say what they could not.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "data/diamond_chart.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/map_projection.h"
#include "render/mgraphic_linestrip.h"
#include "tests/support/test_env.h"

namespace {

class ChartLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    init_global_vars();
    saved = proj_param;
    proj_param = {PROJ_MERCATOR, 0.0f, 20.0f, 50};
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(get_proj_handle(0.25f));
    ::setenv("XDG_STATE_HOME", (std::string(std::getenv("HOME")) + "/state").c_str(), 1);
  }
  void TearDown() override {
    gl_man.set_highlight(nullptr);
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
    if (hMP != -1) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
    ::unsetenv("XDG_STATE_HOME");
  }
  mGraphicSynopticChart* chart(int i) {
    return dynamic_cast<mGraphicSynopticChart*>(gl_man.layers.at(i).layer);
  }

  tavrixproj_param saved;
  const std::string full = tvtest::fixture("diamond14/full.txt");
};

TEST_F(ChartLoader, ChartFileBecomesTheDrawingChart) {
  EXPECT_EQ(find_data_type(full.c_str()), 14);
  tvtest::StderrCapture err;
  ASSERT_TRUE(process_tavrix_file(full.c_str(), true));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, 14);
  EXPECT_TRUE(gl_man.layers[0].drawable);
  EXPECT_EQ(gl_man.drawing_index, 0);
  EXPECT_EQ(gl_man.current_index, 0);
  ASSERT_NE(chart(0), nullptr);
  EXPECT_EQ(chart(0)->filename(), full);
  EXPECT_EQ(chart(0)->layout, &gMainWindowLayoutMan);
  EXPECT_EQ(chart(0)->getChildren().size(), 11u);
  EXPECT_FALSE(chart(0)->modified);

  // A file that does not read makes no layer.
  EXPECT_FALSE(process_tavrix_datatype14(tvtest::fixture("diamond14/bad_word.txt").c_str(), true));
  EXPECT_FALSE(process_tavrix_datatype14(tvtest::fixture("diamond14/short_header.txt").c_str(), true));
  EXPECT_EQ(gl_man.layers.size(), 1u);

  // Nor does a chart file cut short: the window is told where it ends.
  tagReadStatus status;
  EXPECT_FALSE(process_tavrix_file(tvtest::fixture("diamond14/truncated.txt").c_str(), true, &status));
  EXPECT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(status.reason.rfind("the chart is cut short in its CLOSED_CONTOURS section, entry 1 of 1: ", 0),
            0u)
      << status.reason;

  // A chart with an entry that does not read opens with the rest, and says so.
  const std::string damaged = tvtest::fixture("diamond14/malformed_entry.txt");
  tagReadStatus opened;
  ASSERT_TRUE(process_tavrix_file(damaged.c_str(), true, &opened));
  EXPECT_EQ(gl_man.layers.size(), 2u);
  EXPECT_EQ(opened.notice.rfind(damaged + ": entry 2 of 2 of its SYMBOLS section does not read (", 0), 0u)
      << opened.notice;
}

TEST_F(ChartLoader, ReplacementTakesOnlyTheChartOfAnUneditedChart) {
  tvtest::StderrCapture err;
  ASSERT_TRUE(process_tavrix_datatype14(full.c_str(), true));
  mGraphicSynopticChart* first = chart(0);
  ASSERT_TRUE(process_tavrix_datatype14(full.c_str(), false));
  EXPECT_EQ(gl_man.layers.size(), 1u);
  EXPECT_NE(chart(0), first);
  EXPECT_EQ(gl_man.drawing_index, 0);

  // Edits that are not saved are not thrown away by a replacement.
  ASSERT_NE(gl_man.add_graphic_element(124, 110.0f, 30.0f), nullptr);
  mGraphicSynopticChart* edited = chart(0);
  EXPECT_FALSE(process_tavrix_datatype14(full.c_str(), false));
  EXPECT_EQ(chart(0), edited);
  EXPECT_NE(err.text().find("has edits that are not saved"), std::string::npos);

  // Nor does a chart replace a layer of another kind.
  gl_man.add_graphic_layer(4, new mGraphicLayerContour());
  EXPECT_FALSE(process_tavrix_datatype14(full.c_str(), false));
  EXPECT_EQ(gl_man.layers.size(), 2u);
  EXPECT_EQ(gl_man.layers[1].kind, 4);
}

TEST_F(ChartLoader, SaveAsWritesTheDrawingChartAndTellsWhatItLeftOut) {
  tvtest::TempDir dir;
  const std::string path = dir.file("saved.txt");
  EXPECT_FALSE(save_as_tavrix_file(path.c_str())) << "no chart";
  gl_man.add_graphic_layer(18, new mGraphicLayer());
  EXPECT_FALSE(save_as_tavrix_file(path.c_str())) << "a cross section is no chart";
  gl_man.remove_layer(0, false);

  const float lons[] = {100, 105, 110}, lats[] = {30, 33, 31};
  ASSERT_NE(gl_man.add_graphic_element(229, 3, lons, lats), nullptr);
  ASSERT_NE(gl_man.add_graphic_element(124, 110.0f, 30.0f), nullptr);
  EXPECT_FALSE(save_as_tavrix_file(nullptr));
  tvtest::StderrCapture err;
  int unwritten = -1;
  ASSERT_TRUE(save_as_tavrix_file(path.c_str(), &unwritten));
  EXPECT_EQ(unwritten, 1);
  const std::string said = err.text();
  EXPECT_NE(said.find("1 chart element(s) have no code in a chart file and were not written to " + path),
            std::string::npos)
      << said;
  tavrix_data14 rec;
  ASSERT_EQ(read_datatype14(path.c_str(), rec), 0);
  EXPECT_EQ(rec.npointSymbols, 1);
  EXPECT_EQ(rec.nlineSymbols, 0);
  EXPECT_EQ(chart(0)->filename(), path);
  EXPECT_FALSE(chart(0)->modified);

  // A failed save says false and leaves the chart as it was.
  gl_man.add_graphic_element(125, 111.0f, 30.0f);
  EXPECT_FALSE(save_as_tavrix_file(dir.file("missing/saved.txt").c_str(), &unwritten));
  EXPECT_EQ(chart(0)->filename(), path);
  EXPECT_TRUE(chart(0)->modified);
}

// The chart's name is system text; the messages spell it as its file is named.
TEST_F(ChartLoader, MessagesNameAChineseChartAsItsFileIsNamed) {
  tvtest::TempDir dir;
  tvtest::StderrCapture err;
  ASSERT_TRUE(process_tavrix_datatype14(full.c_str(), true));
  const std::string path = dir.file("\xE5\x9C\xB0\xE9\x9D\xA2.txt");  // "地面.txt"
  ASSERT_TRUE(save_as_tavrix_file(path.c_str()));
  ASSERT_NE(gl_man.add_graphic_element(124, 110.0f, 30.0f), nullptr);
  tagReadStatus status;
  EXPECT_FALSE(process_tavrix_datatype14(full.c_str(), false, &status));
  EXPECT_NE(status.reason.find("the chart " + path + " has edits"), std::string::npos) << status.reason;
  EXPECT_NE(chart_journal_failure(*chart(0), ENOSPC).find("the chart \"" + path + "\""), std::string::npos);
}

TEST_F(ChartLoader, AutomaticSaveWritesEveryEditedChart) {
  EXPECT_FALSE(autosave_synopticchart()) << "no chart";
  tvtest::StderrCapture err;
  ASSERT_TRUE(process_tavrix_datatype14(full.c_str(), true));
  ASSERT_TRUE(process_tavrix_datatype14(full.c_str(), true));
  gl_man.add_graphic_element(124, 110.0f, 30.0f);  // into the second, the drawing chart
  gl_man.hide_layer(1);
  EXPECT_TRUE(autosave_synopticchart());
  EXPECT_EQ(tvtest::read_file(chart(0)->tmp_filename), "") << "nothing new in the first";
  tavrix_data14 rec;
  ASSERT_EQ(read_datatype14(chart(1)->tmp_filename.c_str(), rec), 0) << "hidden charts are saved too";
  EXPECT_TRUE(chart(1)->modified) << "still to be saved by the user";
  EXPECT_FALSE(chart(1)->modified_since_autosave);
}

}  // namespace
