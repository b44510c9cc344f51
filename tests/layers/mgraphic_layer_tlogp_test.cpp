// The sounding layer: its station marks on the map, its name, the display
// state it takes over in the layer list, and its session block.
#include "layers/mgraphic_layer_tlogp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/diamond_grid.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_grid.h"
#include "render/map_projection.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_kind;
using tvtest::rgb;

tag_tavrix_data5 read_fixture(const char* name) {
  tag_tavrix_data5 d;
  EXPECT_EQ(read_datatype5(tvtest::fixture(name).c_str(), d), 0);
  return d;
}

class SoundingLayer : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(tvtest::lambert_view);
    mGraphicTlogp::widget_width = 540;
    mGraphicTlogp::widget_height = 450;
  }
};

TEST_F(SoundingLayer, MarksEveryStationWithItsNumberInOrangeInEveryTheme) {
  mGraphicLayerTlogp layer("two.txt", read_fixture("diamond5/two_stations.txt"));
  EXPECT_EQ(layer.name(), "TEMP_2024031512");
  EXPECT_EQ(layer.filename(), "two.txt");
  EXPECT_EQ(layer.id, 0u);
  for (int theme : {0, 1, 2}) {
    SCOPED_TRACE(theme);
    mGraphicComponent::theme = theme;
    rec->items.clear();
    layer.Draw();
    layer.DrawAlwaysOn();
    const auto dots = rec->of(rec_kind::station);
    const auto ids = rec->of(rec_kind::text);
    ASSERT_EQ(dots.size(), 2u);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0]->text, L"54511");
    EXPECT_EQ(ids[1]->text, L"58362");
    float x = 0, y = 0;
    ASSERT_EQ(project_world2image(hMP, &x, &y, 1, 116.47f, 39.80f), 0);
    EXPECT_NEAR(dots[0]->points[0].x, x, 1e-2);
    EXPECT_NEAR(dots[0]->points[0].y, y, 1e-2);
    EXPECT_GT(ids[0]->points[0].y, y) << "the number stands below its station";
    for (const auto* it : dots) EXPECT_EQ(rgb(it), 0xff8040u);
    for (const auto* it : ids) EXPECT_EQ(rgb(it), 0xff8040u);
  }
  mGraphicComponent::theme = 0;

  mGraphicLayerTlogp empty("none.txt", read_fixture("diamond5/zero_count.txt"));
  rec->items.clear();
  empty.Draw();
  EXPECT_TRUE(rec->items.empty());
}

// A newer file of the same kind keeps the colours, ranges and shown
// elements, and shows its own first station.
TEST_F(SoundingLayer, ReplacementTakesOverTheDisplayStateButNotTheStation) {
  graphicsLayerManager list;
  auto* old = new mGraphicLayerTlogp("two.txt", read_fixture("diamond5/two_stations.txt"));
  mGraphicTlogp* d = old->get_tlogp_graphics();
  d->toggleSkewAbscissa();
  d->foldOrdinate = true;
  d->toggleBackgroundColor();
  d->param[TLOGP_WIND].show = true;
  ASSERT_TRUE(d->setUpperPressure(300));
  d->setCurrentStationIndex(1);
  list.add_graphic_layer(LAYER_TLOGP, old);

  auto* next = new mGraphicLayerTlogp("oun.txt", read_fixture("diamond5/oun_2011052212.txt"));
  list.replace_graphic_layer(next);
  ASSERT_EQ(list.layers[0].layer, next);
  const mGraphicTlogp* n = next->get_tlogp_graphics();
  EXPECT_TRUE(n->skewAbscissa);
  EXPECT_TRUE(n->foldOrdinate);
  EXPECT_EQ(n->colorBackground, 0xff000000u);
  EXPECT_TRUE(n->param[TLOGP_WIND].show);
  EXPECT_EQ(n->p_min_lower, 300);
  EXPECT_FLOAT_EQ(n->gridspace_y, static_cast<float>(406 / std::log(1060.0 / 300)));
  EXPECT_EQ(n->current_station, 72357);
  EXPECT_NE(n->physics[0].levels, nullptr);
  EXPECT_EQ(n->data.stations.size(), 1u);

  // An entry of kind 5 that holds another kind of layer hands nothing over.
  graphicsLayerManager odd;
  tavrix_data4 grid;
  ASSERT_EQ(read_datatype4(tvtest::fixture("app/ramp_grid.txt").c_str(), grid), 0);
  odd.add_graphic_layer(LAYER_TLOGP, new mGraphicLayerGrid("grid.txt", grid));
  auto* fresh = new mGraphicLayerTlogp("two.txt", read_fixture("diamond5/two_stations.txt"));
  odd.replace_graphic_layer(fresh);
  EXPECT_FALSE(fresh->get_tlogp_graphics()->skewAbscissa);
  EXPECT_EQ(odd.layers[0].layer, fresh);
}

// The session block is the diagram's text block; reading it back computes
// the physics of the station it names.
TEST_F(SoundingLayer, SessionBlockRoundTripRestoresTheStationWithItsPhysics) {
  mGraphicLayerTlogp a("two.txt", read_fixture("diamond5/two_stations.txt"));
  a.get_tlogp_graphics()->setCurrentStationIndex(1);
  a.get_tlogp_graphics()->setShowFlag(0x10);
  std::ostringstream out;
  out << a;
  out << "next layer\n";

  mGraphicLayerTlogp b("two.txt", read_fixture("diamond5/two_stations.txt"));
  ASSERT_EQ(b.get_tlogp_graphics()->physics[1].levels, nullptr);
  std::istringstream in(out.str());
  in >> b;
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(b.get_tlogp_graphics()->current_station, 58362);
  EXPECT_NE(b.get_tlogp_graphics()->physics[1].levels, nullptr);
  std::ostringstream again;
  again << b;
  again << "next layer\n";
  EXPECT_EQ(again.str(), out.str());
  std::string word;
  in >> word;
  EXPECT_EQ(word, "next") << "the block is exactly its 43 lines";
}

// What a window showing diagrams is told as sounding layers go: a removal
// once, without a successor; a replacement in the layer list first with the
// new layer's diagram, then again as the old one is freed.
TEST_F(SoundingLayer, ObserverIsToldWhenADiagramGoesAndWhatTakesItsPlace) {
  struct recorder : tlogpDiagramObserver {
    std::vector<std::pair<mGraphicTlogp*, mGraphicTlogp*>> calls;
    void tlogp_diagram_leaving(mGraphicTlogp* gone, mGraphicTlogp* successor) override {
      calls.emplace_back(gone, successor);
    }
  } seen;
  mGraphicLayerTlogp::set_diagram_observer(&seen);
  graphicsLayerManager list;
  auto* first = new mGraphicLayerTlogp("oun.txt", read_fixture("diamond5/oun_2011052212.txt"));
  mGraphicTlogp* d1 = first->get_tlogp_graphics();
  list.add_graphic_layer(LAYER_TLOGP, first);
  auto* second = new mGraphicLayerTlogp("two.txt", read_fixture("diamond5/two_stations.txt"));
  mGraphicTlogp* d2 = second->get_tlogp_graphics();
  list.replace_graphic_layer(second);
  ASSERT_EQ(seen.calls.size(), 2u);
  EXPECT_EQ(seen.calls[0], std::make_pair(d1, d2));
  EXPECT_EQ(seen.calls[1], std::make_pair(d1, static_cast<mGraphicTlogp*>(nullptr)));
  list.remove_layer(0, false);
  ASSERT_EQ(seen.calls.size(), 3u);
  EXPECT_EQ(seen.calls[2], std::make_pair(d2, static_cast<mGraphicTlogp*>(nullptr)));
  mGraphicLayerTlogp::set_diagram_observer(nullptr);
}

}  // namespace
