// The page layout reading a real layer list: the title from a grid layer's
// name, the legend from its shaded contour's colour bar, and indices that
// name no layer, all drawn through the recording toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/diamond_grid.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_grid.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;

class PageLayoutLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = proj_param;
    proj_param = {PROJ_EQUIDISTANT, 110.0f, 0.0f, 120};
    hMP = GetMP(PROJ_EQUIDISTANT, 500, 400, 110.0f, 0.0f, 0.02f);
    ASSERT_GE(hMP, 0);
    rec->setupProjectionViewport(1000, 800);
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;

    layout.LayoutView = 1;
    layout.SetWindowRect(0, 0, 1000, 800);  // title (50, 0, 800, 100), legend (900, 120, 20, 640)
    layout.layers = &list;
    list.layout = &layout;
  }
  void TearDown() override {
    // The layers go while the projection they were built on still exists.
    for (int i = list.layer_count() - 1; i >= 0; --i) list.remove_layer(i, false);
    ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
  }

  // A grid layer of the bump fixture, contoured with shading (or not).
  mGraphicLayerGrid* add_grid(bool shade) {
    const std::string path = tvtest::fixture("grid_layer/bump.txt");
    tavrix_data4 g;
    EXPECT_EQ(read_datatype4(path.c_str(), g), 0);
    auto* layer = new mGraphicLayerGrid(path, g);
    layer->SetLayout(&layout);
    isoline_analysis_param ia{};
    ia.is_set = false;
    ia.use_triplet = true;
    ia.shade = shade;
    obj_analysis_param oa{};
    oa.algorithm = 3;
    EXPECT_TRUE(layer->ComputeIsoline(1, oa, ia));
    list.add_graphic_layer(LAYER_GRID, layer);
    return layer;
  }

  // Everything the legend drew inside its strip (the colour-bar cells).
  std::size_t legend_cells() const {
    std::size_t n = 0;
    for (const rec_item* it : rec->of(rec_kind::geometry)) {
      bool inside = !it->points.empty();
      for (const tag_mpoint& p : it->points)
        inside = inside && p.x >= 899 && p.x <= 921 && p.y >= 119 && p.y <= 761;
      if (inside) ++n;
    }
    return n;
  }

  tvtest::RecordingScope rec;
  tavrixproj_param saved;
  graphicsLayerManager list;
  layoutManager layout;
};

TEST_F(PageLayoutLayers, TitleIsTheLayersName) {
  add_grid(false);
  layout.SetTitleGraphicsLayerIndex(0, 0);
  EXPECT_TRUE(layout.UseGraphLayerTitle);
  char buf[layoutManager::kTextSize];
  EXPECT_STREQ(layout.GetPrimaryTitle(buf), "temperature_bump");

  layout.DrawTitle();
  const auto texts = rec->of(rec_kind::text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, L"temperature_bump");
  // In the title area above the canvas.
  EXPECT_GT(texts[0]->points[0].x, 50);
  EXPECT_LT(texts[0]->points[0].x, 850);
  EXPECT_GE(texts[0]->points[0].y, 0);
  EXPECT_LE(texts[0]->points[0].y, 100);

  // A hidden layer titles nothing.
  list.hide_layer(0);
  rec->items.clear();
  layout.DrawTitle();
  EXPECT_TRUE(rec->of(rec_kind::text).empty());
}

TEST_F(PageLayoutLayers, LegendIsTheColourBarOfTheFirstShownShadedContour) {
  add_grid(false);
  add_grid(true);
  layout.SetLegendUnit("K");

  // A layer without shading has no legend.
  layout.LegendLayerIndex = 0;
  layout.DrawLegend();
  EXPECT_TRUE(rec->items.empty());

  layout.LegendLayerIndex = 1 << 16;
  layout.DrawLegend();
  const auto texts = rec->of(rec_kind::text);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0]->text, L"Legend(K)");
  EXPECT_GT(legend_cells(), 1u);

  // The same entry hidden: no legend.
  auto* shaded = dynamic_cast<mGraphicLayerContour*>(list.layers[1].layer);
  ASSERT_NE(shaded, nullptr);
  shaded->contours[0].shown = 0;
  rec->items.clear();
  layout.DrawLegend();
  EXPECT_TRUE(rec->items.empty());
}

TEST_F(PageLayoutLayers, IndexNamingNoLayerDrawsNothing) {
  add_grid(true);
  add_grid(true);
  layout.SetLegendUnit("K");
  // Past the list, a sub-layer of a layer that has none, and (below) a slot
  // whose layer was removed but not yet compacted away.
  for (int packed : {2 << 16, 9 << 16, (0 << 16) + 1, (1 << 16) + 3}) {
    SCOPED_TRACE(packed);
    rec->items.clear();
    layout.UseGraphLayerTitle = true;
    layout.TitleLayerIndex = packed;
    layout.LegendLayerIndex = packed;
    layout.DrawTitle();
    layout.DrawLegend();
    EXPECT_TRUE(rec->items.empty());
  }

  list.remove_layer(1, true);
  ASSERT_EQ(list.layer_count(), 2);
  rec->items.clear();
  layout.TitleLayerIndex = layout.LegendLayerIndex = 1 << 16;
  layout.DrawTitle();
  layout.DrawLegend();
  EXPECT_TRUE(rec->items.empty());
  EXPECT_EQ(list.layer_name(1), "");
  EXPECT_EQ(list.contour_count(1), 0);

  // Compacting the list takes the title and legend off the removed layer.
  list.remove_zombie_layers();
  EXPECT_EQ(layout.TitleLayerIndex, -1);
  EXPECT_EQ(layout.LegendLayerIndex, -1);
}

}  // namespace
