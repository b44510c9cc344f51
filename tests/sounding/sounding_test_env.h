#pragma once
// What the headless tests of the sounding window's panels share: the one
// QApplication of the process on the offscreen platform (no display, no GL:
// the diagram widgets are built but never shown), diagrams of real and
// made-up soundings, and a watch on Qt's warnings: a panel whose handler
// names match no signal of its form fails its test.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/diamond_sounding.h"
#include "render/mgraphic_tlogp.h"
#include "tests/support/offscreen_application.h"
#include "tests/support/slot_name_watch.h"
#include "tests/support/test_env.h"

namespace tvtest {

class SoundingPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }
  void SetUp() override {
    mGraphicTlogp::widget_width = 540;
    mGraphicTlogp::widget_height = 450;
    slot_names = std::make_unique<SlotNameWatch>();
  }
  void TearDown() override {
    for (const std::string& m : slot_names->unmatched) ADD_FAILURE() << m;
    slot_names.reset();
  }
  std::unique_ptr<SlotNameWatch> slot_names;
};

inline std::unique_ptr<mGraphicTlogp> fixture_diagram(const char* name) {
  tag_tavrix_data5 record;
  EXPECT_EQ(read_datatype5(fixture(name).c_str(), record), 0);
  return std::make_unique<mGraphicTlogp>(record);
}

// One level of six values: p, h, T, Td, wind direction, wind speed.
using level = std::vector<int>;

// A record of stations with the given ids, each with the given levels.
inline tag_tavrix_data5 made_record(const std::vector<int>& ids, const std::vector<level>& levels) {
  tag_tavrix_data5 r;
  r.year = 2024, r.month = 3, r.day = 15, r.hour = 12;
  for (int id : ids) {
    tag_tlogp_station s;
    s.id = id;
    for (const level& l : levels) s.levels.push_back({l[0], l[1], l[2], l[3], l[4], l[5]});
    s.nlevels = static_cast<int>(s.levels.size());
    r.stations.push_back(s);
  }
  r.count = static_cast<int>(r.stations.size());
  return r;
}

}  // namespace tvtest
