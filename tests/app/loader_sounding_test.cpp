// The sounding loaders: a type-5 file and an L-band file (reached through
// the fallback chain) become sounding layers of gl_man; the L-band file gets
// its type-5 copy; failures and replacements of other kinds leave the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "data/diamond_grid.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "tests/support/test_env.h"

namespace {

class SoundingLoader : public ::testing::Test {
 protected:
  void SetUp() override { init_global_vars(); }
  void TearDown() override {
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
  }
  static mGraphicLayerTlogp* sounding(int i) {
    return dynamic_cast<mGraphicLayerTlogp*>(gl_man.layers[i].layer);
  }
};

TEST_F(SoundingLoader, TypeFiveFileAddsAndReplacesASoundingLayer) {
  const std::string two = tvtest::fixture("diamond5/two_stations.txt");
  ASSERT_TRUE(process_tavrix_file(two.c_str(), true));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, 5);
  EXPECT_FALSE(gl_man.layers[0].drawable);
  ASSERT_NE(sounding(0), nullptr);
  EXPECT_EQ(sounding(0)->filename(), two);
  EXPECT_EQ(sounding(0)->get_tlogp_graphics()->current_station, 54511);
  EXPECT_EQ(sounding(0)->layout, nullptr) << "soundings take no page layout";
  sounding(0)->get_tlogp_graphics()->toggleSkewAbscissa();

  // The next file in its place keeps the display state.
  const std::string oun = tvtest::fixture("diamond5/oun_2011052212.txt");
  ASSERT_TRUE(process_tavrix_file(oun.c_str(), false));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  ASSERT_NE(sounding(0), nullptr);
  EXPECT_EQ(sounding(0)->filename(), oun);
  EXPECT_TRUE(sounding(0)->get_tlogp_graphics()->skewAbscissa);
  EXPECT_EQ(sounding(0)->get_tlogp_graphics()->current_station, 72357);
}

TEST_F(SoundingLoader, FailuresAndForeignReplacementsLeaveTheListAlone) {
  tvtest::StderrCapture err;
  EXPECT_FALSE(process_tavrix_file(tvtest::fixture("diamond5/truncated.txt").c_str(), true));
  EXPECT_FALSE(process_tavrix_file(tvtest::fixture("diamond5/huge_counts.txt").c_str(), true));
  EXPECT_TRUE(gl_man.layers.empty());

  tavrix_data4 grid;
  ASSERT_EQ(read_datatype4(tvtest::fixture("app/ramp_grid.txt").c_str(), grid), 0);
  auto* g = new mGraphicLayerGrid("grid.txt", grid);
  gl_man.add_graphic_layer(4, g);
  const std::string two = tvtest::fixture("diamond5/two_stations.txt");
  EXPECT_FALSE(process_tavrix_datatype5(two.c_str(), false));
  EXPECT_EQ(gl_man.layers[0].layer, g);
  EXPECT_NE(err.text().find("the current layer is not a sounding layer"), std::string::npos);
}

TEST_F(SoundingLoader, LbandFileBecomesASoundingLayerWithItsTypeFiveCopy) {
  tvtest::TempDir dir;
  const std::string path = dir.file("sound.dat");
  ASSERT_TRUE(tvtest::write_file(path, tvtest::read_file(tvtest::fixture("lband/minute_two_stations.txt"))));
  tvtest::StderrCapture err;  // the dispatch says the kind is not known
  ASSERT_TRUE(process_tavrix_file(path.c_str(), true));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, 5);
  ASSERT_NE(sounding(0), nullptr);
  EXPECT_EQ(sounding(0)->filename(), path);
  EXPECT_EQ(sounding(0)->get_tlogp_graphics()->getStationIDs(), (std::vector<int>{10001, 10002}));
  // The copy beside it is the conversion the fixture describes.
  EXPECT_EQ(tvtest::read_file(path + ".txt"),
            tvtest::read_file(tvtest::fixture("lband/minute_two_stations.txt.written")));

  // Replacing a layer of another kind is refused; not an L-band file at all
  // falls through the chain.
  tavrix_data4 grid;
  ASSERT_EQ(read_datatype4(tvtest::fixture("app/ramp_grid.txt").c_str(), grid), 0);
  gl_man.add_graphic_layer(4, new mGraphicLayerGrid("grid.txt", grid));
  EXPECT_FALSE(process_lbandsoundings(path.c_str(), false));
  EXPECT_FALSE(process_lbandsoundings(tvtest::fixture("lband/not_lband.txt").c_str(), true));
  EXPECT_EQ(gl_man.layers.size(), 2u);
}

}  // namespace
