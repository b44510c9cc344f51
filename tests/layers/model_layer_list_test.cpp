// The layer list's rules for model layers and their nested lists: showing,
// hiding, selecting and removing sub-layers, the page title of an emptied
// model layer, and the hand-over of sub-layer settings to a replacing model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_general_grid.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_model_grid.h"
#include "layers/mgraphic_layer_stream.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "tests/layers/model_fixture.h"
#include "tests/support/render/projected_view.h"

namespace {

constexpr int k500 = 4;

class ModelLayerList : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(tvtest::lambert_view);
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
  }
  // A model layer with sub-layers of 500 hPa height, temperature and wind.
  mGraphicLayerUniversalModel* model_layer() {
    auto* l = new mGraphicLayerUniversalModel("model.grib2", model);
    for (int id : {1, 2, 11})
      EXPECT_TRUE(l->CreateGraphicsLayer(l->model.MakeCommonIndex(id, 100, 0, k500), obj_analysis_param{},
                                         unset_isoline_param()));
    return l;
  }
  const UniversalModel model = tvtest::build_model(tvtest::default_elements());
  graphicsLayerManager list;
};

// What the list's observers hear of the sub-layers: a sub-layer shown,
// hidden or removed through the model's entry is a change of the list.
TEST_F(ModelLayerList, SubLayerChangesThroughTheModelEntryAreTold) {
  struct counter : graphicsLayerObserver {
    void graphics_layers_changed(graphicsLayerManager&) override { ++told; }
    int told = 0;
  } watcher;
  list.add_graphic_layer(107, model_layer());
  list.add_observer(&watcher);
  list.hide_layer(0, 1);
  EXPECT_EQ(watcher.told, 1);
  list.hide_layer(0, 1);
  EXPECT_EQ(watcher.told, 1) << "hidden already";
  list.show_layer(0, 1);
  EXPECT_EQ(watcher.told, 2);
  list.remove_layer(0, 2, true);
  EXPECT_EQ(watcher.told, 3);
  list.remove_zombie_layers();
  EXPECT_EQ(watcher.told, 4);
  EXPECT_EQ(list.nested(0)->layers.size(), 2u);
  list.remove_observer(&watcher);
}

TEST_F(ModelLayerList, SubLayersAreShownHiddenAndSelectedThroughTheModelEntry) {
  list.add_graphic_layer(4, new mGraphicLayerGrid("g.txt", tavrix_data4()));
  list.add_graphic_layer(107, model_layer());
  graphicsLayerManager* n = list.nested(1);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n, &static_cast<mGraphicLayerUniversalModel*>(list.layers[1].layer)->sublayers);
  EXPECT_EQ(list.nested(0), nullptr);
  EXPECT_EQ(list.nested(5), nullptr);

  list.hide_layer(1, 1);
  EXPECT_FALSE(n->layers[1].visible);
  EXPECT_TRUE(list.layers[1].visible) << "hiding a sub-layer leaves its model shown";
  list.hide_layer(1);
  list.show_layer(1, 1);
  EXPECT_TRUE(n->layers[1].visible);
  EXPECT_TRUE(list.layers[1].visible) << "showing a sub-layer shows its model";
  list.hide_layer(0, 3);  // not a model layer: the entry itself
  EXPECT_FALSE(list.layers[0].visible);

  // Only the shown sub-layers draw.
  list.hide_layer(1, 0);
  rec->items.clear();
  list.layers[1].layer->Draw();
  const std::size_t two = strokes().size();
  list.show_layer(1, 0);
  rec->items.clear();
  list.layers[1].layer->Draw();
  EXPECT_GT(strokes().size(), two);

  list.toggle_layer_selection_state(1, 0);
  EXPECT_TRUE(list.is_layer_selected(1, 0));
  for (int s = 1; s <= 3; ++s) EXPECT_TRUE(list.is_layer_selected(1, s)) << s;
  list.toggle_layer_selection_state(1, 2);
  EXPECT_FALSE(list.is_layer_selected(1, 2));
  EXPECT_EQ(n->get_selected_layers(), (std::vector<int>{0, 2}));
  list.deselect_all_layers();
  EXPECT_TRUE(n->get_selected_layers().empty());
  list.select_all_layers();
  EXPECT_EQ(n->get_selected_layers().size(), 3u);
}

TEST_F(ModelLayerList, EmptiedModelLayerGivesUpThePageTitleAndLegend) {
  layoutManager page;
  list.layout = &page;
  list.add_graphic_layer(4, new mGraphicLayerGrid("g.txt", tavrix_data4()));
  mGraphicLayerUniversalModel* m = model_layer();
  m->SetLayout(&page);
  list.add_graphic_layer(107, m);
  page.SetTitleGraphicsLayerIndex(1 << 16 | 2);
  page.LegendLayerIndex = 1 << 16 | 1;

  // Removing one sub-layer keeps the model's entry, title and legend.
  list.remove_layer(1, 0, true);
  list.remove_zombie_layers();
  ASSERT_EQ(list.layers.size(), 2u);
  EXPECT_EQ(list.nested(1)->layers.size(), 2u);
  EXPECT_EQ(page.TitleLayerIndex, 1 << 16 | 2);

  list.remove_layer(1, 0, true);
  list.remove_layer(1, 1, true);
  list.remove_zombie_layers();
  ASSERT_EQ(list.layers.size(), 2u) << "the model layer stays without sub-layers";
  EXPECT_TRUE(list.nested(1)->layers.empty());
  EXPECT_EQ(page.TitleLayerIndex, -1);
  EXPECT_EQ(page.LegendLayerIndex, -1);
  EXPECT_FALSE(page.UseGraphLayerTitle);

  // A model without sub-layers is removed as a whole.
  list.remove_layer(1, 0, true);
  list.remove_zombie_layers();
  EXPECT_EQ(list.layers.size(), 1u);
}

// A replacing model layer with as many sub-layers takes each one's contours
// and looks, position by position; otherwise it takes nothing.
TEST_F(ModelLayerList, ReplacingAModelHandsEachSubLayerItsPredecessorsSettings) {
  mGraphicLayerUniversalModel* old = model_layer();
  const int hgt = old->model.MakeCommonIndex(1, 100, 0, k500);
  auto* grid = dynamic_cast<mGraphicLayerContour*>(old->find_sublayer(hgt));
  tagGraphicContourParam look = *grid->get_contour_param(hgt);
  look.line_width = 6;
  grid->set_contour_param(hgt, look);
  auto* wind = dynamic_cast<mGraphicLayerStream*>(old->sublayers.layers[2].layer);
  isoline_analysis_param ia = unset_isoline_param();
  ia.value_interval = 2;
  ASSERT_TRUE(wind->ComputeIsoline(8, obj_analysis_param{}, ia));
  wind->param.contour_mask = 16;
  wind->param.display_mode = 2;
  list.add_graphic_layer(107, old);

  mGraphicLayerUniversalModel* next = model_layer();
  list.replace_graphic_layer(next);
  ASSERT_EQ(list.layers[0].layer, next);
  auto* new_grid = dynamic_cast<mGraphicLayerContour*>(next->find_sublayer(hgt));
  EXPECT_EQ(new_grid->get_contour_param(hgt)->line_width, 6);
  auto* new_wind = dynamic_cast<mGraphicLayerStream*>(next->sublayers.layers[2].layer);
  EXPECT_EQ(new_wind->param.display_mode, 2);
  ASSERT_NE(new_wind->get_contour(8), nullptr) << "isotachs recomputed on the new wind";

  // One sub-layer fewer: nothing is handed over.
  auto* fewer = new mGraphicLayerUniversalModel("model.grib2", model);
  ASSERT_TRUE(fewer->CreateGraphicsLayer(hgt, obj_analysis_param{}, unset_isoline_param()));
  list.replace_graphic_layer(fewer);
  EXPECT_EQ(
      dynamic_cast<mGraphicLayerContour*>(fewer->find_sublayer(hgt))->get_contour_param(hgt)->line_width, 2);

  // An entry of a model kind that holds no model layer hands nothing over.
  list.replace_graphic_layer(new mGraphicLayerGrid("g.txt", tavrix_data4()));
  auto* last = model_layer();
  list.replace_graphic_layer(last);
  EXPECT_EQ(list.layers[0].layer, last);
  EXPECT_EQ(list.layers[0].kind, 107);
}

// Sub-layers keep their contours under common indices, which can be small:
// every sub-layer kind draws and hands over the contours it holds whatever
// the id, where the top-level grid's mask draws element 1 and 40 up only.
TEST_F(ModelLayerList, SubLayerContoursUnderAnyIdAreDrawnAndHandedOver) {
  UniversalModel copy = model;
  tavrix_data4 g = *copy.FindGridField(1, 100, 0, k500);
  tavrix_data24 section;
  section.nx = 9, section.ny = 7, section.dx = section.dy = 1, section.x2 = 8, section.y2 = 6;
  section.levels = {100, 200, 300, 400, 500, 600, 700};
  section.interval = g.interval, section.start = g.start, section.end = g.end;
  section.set_gridPtr(static_cast<double*>(std::malloc(sizeof(double) * 63)));
  std::memcpy(section.grid->array, g.grid->array, sizeof(double) * 63);
  CoordinateConverterTlogp diagram;
  diagram.ytable = {100, 200, 300, 400, 500, 600, 700};
  struct row {
    const char* name;
    int kind;
    std::function<mGraphicLayerContour*()> make;
  } rows[] = {
      {"model grid", 4, [&] { return new mGraphicLayerModelGrid("", g); }},
      {"section grid", 24, [&] { return new mGraphicLayerGeneralGrid("", section, &diagram); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (int id : {5, 33}) {
      SCOPED_TRACE(id);
      graphicsLayerManager subs;
      mGraphicLayerContour* old = r.make();
      ASSERT_TRUE(old->ComputeIsoline(id, obj_analysis_param{}, unset_isoline_param()));
      rec->items.clear();
      old->Draw();
      EXPECT_FALSE(strokes().empty()) << "drawn";
      subs.add_graphic_layer(r.kind, old);
      mGraphicLayerContour* next = r.make();
      subs.replace_graphic_layer(next);
      ASSERT_EQ(next->contour_count, 1) << "handed over";
      EXPECT_EQ(next->contours[0].element, id);
    }
  }
  // The top-level grid layer keeps its mask: element 5 is not drawn.
  mGraphicLayerGrid top("", g);
  ASSERT_TRUE(top.ComputeIsoline(5, obj_analysis_param{}, unset_isoline_param()));
  rec->items.clear();
  top.Draw();
  EXPECT_TRUE(strokes().empty());
}

}  // namespace
