// The T-logP diagram's text block: written as the 43 lines its description
// gives (tests/fixtures/tlogp_block/, written by a script from that
// description), read back equal, restored field by field when cut short,
// read by position whatever the keys, and read or skipped without a diagram.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/mgraphic_tlogp.h"
#include "tests/support/test_env.h"

namespace {

tag_tavrix_data5 two_stations() {
  tag_tavrix_data5 d;
  EXPECT_EQ(read_datatype5(tvtest::fixture("diamond5/two_stations.txt").c_str(), d), 0);
  return d;
}

std::string block_of(const mGraphicTlogp& d) {
  std::ostringstream out;
  out << d;
  return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class TlogpBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    mGraphicTlogp::widget_width = 540;
    mGraphicTlogp::widget_height = 450;
  }
  void TearDown() override { SetUp(); }
};

TEST_F(TlogpBlock, FreshDiagramWritesTheDescribedLines) {
  mGraphicTlogp d(two_stations());
  const std::string text = block_of(d);
  EXPECT_EQ(lines_of(text).size(), 43u);
  EXPECT_EQ(text, tvtest::read_file(tvtest::fixture("tlogp_block/fresh_540x450.txt")));
  // The caller's stream settings do not change the numbers.
  std::ostringstream odd;
  odd.precision(2);
  odd << std::fixed << std::hex << d;
  EXPECT_EQ(odd.str(), text);
}

TEST_F(TlogpBlock, WrittenAndReadBackEqual) {
  mGraphicTlogp a(two_stations());
  a.toggleSkewAbscissa();
  a.foldOrdinate = true;
  a.toggleBackgroundColor();
  a.setShowFlag(0x1701);
  a.param[TLOGP_WIND] = {true, 0xff984807, 3, 2};
  a.param[TLOGP_DRY_ADIABAT].show = false;
  a.setCurrentStationIndex(1);
  a.setSize(800, 600);
  ASSERT_TRUE(a.setUpperPressure(300));
  const std::string text = block_of(a);
  EXPECT_NE(text.find("4288169991 3 2"), std::string::npos) << "colours with alpha in decimal";

  mGraphicTlogp::widget_width = 540;
  mGraphicTlogp::widget_height = 450;
  mGraphicTlogp b(two_stations());
  std::istringstream in(text);
  in >> b;
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(block_of(b), text);
  EXPECT_EQ(mGraphicTlogp::widget_width, 800);
  EXPECT_EQ(b.current_station, 58362);
  EXPECT_TRUE(b.skewAbscissa);
  EXPECT_EQ(b.param[TLOGP_WIND].color, 0xff984807u);
  // Restoring does not compute physics (the layer does).
  EXPECT_EQ(b.physics[1].levels, nullptr);
}

TEST_F(TlogpBlock, KeysAreSkippedAndOnlyOneMeansShown) {
  mGraphicTlogp d(two_stations());
  std::ifstream in(tvtest::fixture("tlogp_block/capital_keys.txt"));
  in >> d;
  EXPECT_FALSE(in.fail());
  for (int e = 0; e < TLOGP_ELEMENT_COUNT; ++e) EXPECT_FALSE(d.param[e].show) << e;  // written as 2
  EXPECT_EQ(d.param[TLOGP_STATUS].color, 0xff984807u);
  EXPECT_EQ(d.param[TLOGP_STATUS].line_width, 3);
  EXPECT_EQ(d.param[TLOGP_STATUS].line_style, 2);
  EXPECT_EQ(d.colorFigure, 0xc0c0c0u);
  EXPECT_EQ(d.colorBackground, 0xff000000u);
  EXPECT_TRUE(d.skewAbscissa);
  EXPECT_TRUE(d.foldOrdinate);
  EXPECT_EQ(d.current_station, 58362);
  EXPECT_EQ(d.show_flag, 0x1701);
  EXPECT_EQ(d.x_origin, 40);
  EXPECT_EQ(mGraphicTlogp::widget_height, 600);

  // A flag or show of any value but 1 reads false, and a key of any length
  // is skipped.
  std::string text = block_of(d);
  text.replace(text.find("skewAbscissa 1"), 14, std::string(100000, 'k') + " 2");
  std::istringstream again(text);
  again >> d;
  EXPECT_FALSE(again.fail());
  EXPECT_FALSE(d.skewAbscissa);
  EXPECT_TRUE(d.foldOrdinate);
}

TEST_F(TlogpBlock, ACutBlockLeavesTheRestAndFailsTheStream) {
  mGraphicTlogp d(two_stations());
  d.p_max_upper = 250;
  d.current_station = 58362;
  d.x_origin = 30;
  d.t_min_skew = -10;
  std::ifstream in(tvtest::fixture("tlogp_block/cut_after_30.txt"));
  in >> d;
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(d.t_min_skew, -20);  // line 29
  EXPECT_EQ(d.p_min_upper, 40);  // line 30
  EXPECT_EQ(d.p_max_upper, 250);
  EXPECT_EQ(d.current_station, 58362);
  EXPECT_EQ(d.x_origin, 30);
}

// Ranges that cannot be drawn give way to the defaults, rescaled to the
// widget size; a zero widget size keeps the current one.
TEST_F(TlogpBlock, BoundsThatCannotBeDrawnAreNotRestored) {
  mGraphicTlogp d(two_stations());
  d.setSize(600, 500);
  std::ifstream in(tvtest::fixture("tlogp_block/bad_bounds.txt"));
  in >> d;
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(d.t_max, 40);
  EXPECT_EQ(d.p_min_lower, 200);
  EXPECT_EQ(mGraphicTlogp::widget_width, 600);
  EXPECT_EQ(mGraphicTlogp::widget_height, 500);
  EXPECT_EQ(d.width, 600 - 2 * 30);
  EXPECT_FLOAT_EQ(d.gridspace_x, 540.0f / 120);

  // Sane ranges with a spacing of zero: only the scales are made again.
  std::string text = tvtest::read_file(tvtest::fixture("tlogp_block/fresh_540x450.txt"));
  text.replace(text.find("t_max 40"), 8, "t_max 30");
  text.replace(text.find("gridspace_x 4.05"), 16, "gridspace_x 0");
  std::istringstream zero(text);
  zero >> d;
  EXPECT_EQ(d.t_max, 30);
  EXPECT_FLOAT_EQ(d.gridspace_x, 486.0f / 110);
}

TEST_F(TlogpBlock, ReadOrSkippedWithoutADiagram) {
  const std::string fresh = tvtest::read_file(tvtest::fixture("tlogp_block/fresh_540x450.txt"));
  std::istringstream in(fresh + fresh + "GraphicsLayerKind 4\n");
  tagTlogpTextBlock first, second;
  in >> first >> second;
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(first.current_station, 54511);
  EXPECT_EQ(second.widget_height, 450);
  EXPECT_EQ(second.param[TLOGP_STATUS].color, 0xff984807u);
  std::string next;
  int kind = 0;
  in >> next >> kind;
  EXPECT_EQ(next, "GraphicsLayerKind");
  EXPECT_EQ(kind, 4);
  std::ostringstream out;
  out << second;
  EXPECT_EQ(out.str(), fresh);
}

}  // namespace
