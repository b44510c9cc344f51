// The recording toolkit places geometry as the OpenGL toolkit would; later
// tests of layers and primitives rely on it.
#include <cmath>

#include <gtest/gtest.h>

#include "render/mgral.h"
#include "tests/support/render/recording_toolkit.h"

namespace {

using tvtest::rec_kind;
using tvtest::rec_stencil;

// A list is compiled between newBatchList and endBatchList, so the drawing is stored with its
// colour and line style and nothing reaches items until the list is executed.
TEST(RecordingToolkit, ListsReplayThroughTheCurrentModelViewWithTheirIdsAndState) {
  tvtest::RecordingScope rec;
  mgral::setupProjectionViewport(400, 300);
  const unsigned int list = mgral::newBatchList();
  ASSERT_NE(list, 0u);
  mgral::foregroundColor3f(1, 0, 0);
  mgral::setLineStyle(1, 2);
  const tag_mpoint line[2] = {{10, 20, 0}, {30, 40, 0}};
  mgral::drawGeometricObject(3, line, 2);
  mgral::endBatchList();
  EXPECT_TRUE(rec->items.empty()) << "compiled drawing is not drawn";

  // The model view is set after the list was compiled, so the expected points prove it is applied
  // at replay: x 10 becomes 100 + 10 * 2 = 120, and y 20 becomes 50 + 20 * 2 = 90.
  mgral::setupModelView(100, 50, 2, 2);
  mgral::enableStencilTest(true);
  mgral::applyStencilTest();
  mgral::executeBatchList(list);
  ASSERT_EQ(rec->count(rec_kind::geometry), 1u);
  const auto& item = *rec->of(rec_kind::geometry)[0];
  EXPECT_EQ(item.primitive, 3);
  EXPECT_FLOAT_EQ(item.points[0].x, 120);
  EXPECT_FLOAT_EQ(item.points[0].y, 90);
  EXPECT_FLOAT_EQ(item.points[1].x, 160);
  EXPECT_FLOAT_EQ(item.points[1].y, 130);
  EXPECT_FLOAT_EQ(item.color.g, 0);
  EXPECT_EQ(item.stipple_factor, 1);
  EXPECT_EQ(item.stipple_pattern, 0x00FF);
  EXPECT_EQ(item.stencil, rec_stencil::test);
  ASSERT_EQ(item.lists.size(), 1u);
  EXPECT_EQ(item.lists[0], list);

  mgral::deleteBatchLists(list, 1);
  EXPECT_EQ(rec->live_lists(), 0u);
  mgral::executeBatchList(list);
  EXPECT_EQ(rec->list_errors, 1) << "a deleted list is reported";
}

TEST(RecordingToolkit, SymbolsKeepTheirScreenSizeAtEveryZoom) {
  tvtest::RecordingScope rec;
  mgral::setupProjectionViewport(400, 300);
  for (float scale : {1.0f, 4.0f}) {
    // Without this, index 0 below would still be the symbol recorded at the previous scale.
    rec->items.clear();
    mgral::setupModelView(0, 0, scale, scale);
    // The position is divided by the scale so that the model view brings it back to (50, 60): at
    // scale 4, 12.5 * 4 = 50. The last argument does the same for the symbol's size; uncorrected,
    // its 20 pixel shaft would come out 80 long.
    mgral::drawWind(12.0f, 90.0f, 50 / scale, 60 / scale, 0.2f, scale);
    const auto& w = *rec->of(rec_kind::wind)[0];
    EXPECT_EQ(w.wind_list, 12);
    EXPECT_NEAR(w.points[0].x, 50, 1e-3);
    EXPECT_NEAR(w.points[0].y, 60, 1e-3);
    // An east wind: the shaft points east, 100 list units of 0.2 pixels.
    EXPECT_NEAR(w.points[1].x, 70, 1e-3);
    EXPECT_NEAR(w.points[1].y, 60, 1e-3);
  }
}

}  // namespace
