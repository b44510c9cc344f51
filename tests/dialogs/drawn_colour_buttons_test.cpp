// The line colour buttons of the option dialogs show the colour the layer's
// lines are drawn in, on real layers drawn through the recording toolkit.
// The first isoline colour a run hands out is the table's entry without a
// colour of its own: lines given it are drawn white on the black background
// of the Operation theme and black on the others.
//
// The recording toolkit comes before any Qt header: Qt's `emit` macro would
// rename one of its members.
#include "tests/support/render/projected_view.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QPushButton>
#include <cstdlib>
#include <memory>

#include "data/diamond_chart.h"
#include "data/diamond_grid.h"
#include "data/diamond_station.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/stream_option_dialog.h"
#include "dialogs/surface_option_dialog.h"
#include "dialogs/synoptic_chart_dialog.h"
#include "layers/mgraphic_layer_grid.h"
#include "render/mgraphic_component.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/test_env.h"

namespace {

// A westerly of 10 m/s on a 21 x 11 grid from 100E 20N, a degree a step.
tavrix_data11 westerly() {
  tavrix_data11 w;
  w.level = 500;
  w.nx = 21, w.ny = 11, w.dlon = w.dlat = 1;
  w.lon1 = 100, w.lat1 = 20, w.lon2 = 120, w.lat2 = 30;
  auto* u = static_cast<double*>(std::malloc(sizeof(double) * 231));
  auto* v = static_cast<double*>(std::malloc(sizeof(double) * 231));
  for (int k = 0; k < 231; ++k) u[k] = 10, v[k] = 0;
  w.set_gridPtrU(u);
  w.set_gridPtrV(v);
  return w;
}

// A chart of one plain isoline.
tavrix_data14 one_isoline() {
  tavrix_data14 c;
  tag_isolinex l;
  for (float lon : {100.0f, 110.0f, 120.0f}) {
    tag_isoline_node p;
    p.x = lon, p.y = 30;
    l.points.push_back(p);
  }
  l.npoints = 3;
  c.lines.push_back(l);
  c.nlines = 1;
  return c;
}

// The colour a button shows, 0xRRGGBB.
unsigned shown(const QPushButton* b) {
  return b->palette().color(QPalette::Button).rgb() & 0xffffffu;
}

class DrawnColourButtons : public tvtest::ProjectedViewTest {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_offscreen_application(); }
  void SetUp() override { open_view(tvtest::world_view); }

  // The next layer to take an isoline colour takes the table's first.
  static void first_colour_next() {
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
  }
  // The colour of the first line the layer draws, 0xRRGGBB.
  unsigned drawn(mGraphicLayer& layer) {
    rec->items.clear();
    layer.Draw();
    const std::vector<const tvtest::rec_item*> lines = strokes();
    EXPECT_FALSE(lines.empty());
    return lines.empty() ? 0x123456u : tvtest::rgb(lines.front());
  }
};

TEST_F(DrawnColourButtons, ShowTheColourTheLinesAreDrawnIn) {
  tavrix_data4 grid;
  ASSERT_EQ(read_datatype4(tvtest::fixture("grid_layer/bump.txt").c_str(), grid), 0);
  tavrix_data1 stations;
  ASSERT_EQ(read_datatype1(tvtest::fixture("diamond_station/t1_lattice.txt").c_str(), stations), 0);
  obj_analysis_param oa = {96, 124, 21, 41, 1.0, 3, 0, true};
  isoline_analysis_param ia{};
  ia.use_triplet = true;
  ia.value_interval = 5;
  ia.spline_lines = ia.spline_shades = true;

  for (int theme : {0, 1, 2}) {
    SCOPED_TRACE(theme);
    mGraphicComponent::theme = theme;
    const unsigned no_colour = theme == 0 ? 0xffffffu : 0x000000u;

    // Each layer is the first of a run to take an isoline colour.
    // A grid layer's contour, in the contour dialog.
    {
      first_colour_next();
      mGraphicLayerGrid layer("bump.txt", grid);
      ASSERT_TRUE(layer.ComputeIsoline(1, obj_analysis_param{}, isoline_analysis_param{}));
      ASSERT_EQ(layer.get_contour_param(1)->color_index, 0);
      EXPECT_EQ(drawn(layer), no_colour);
      contourDialog d(&layer, layer.get_ia_param(1), layer.get_contour_param(1), nullptr);
      EXPECT_EQ(shown(d.pushButton_lineColor), no_colour);
    }

    // A wind layer's streamlines in the stream dialog.
    {
      first_colour_next();
      mGraphicLayerStream stream("westerly.txt", westerly(), nullptr);
      ASSERT_EQ(stream.param.color_index, 0);
      stream.param.display_mode = 0;  // streamlines
      EXPECT_EQ(drawn(stream), no_colour);
      {
        streamOptionDialog d(&stream, &oa, &ia, nullptr);
        EXPECT_EQ(shown(d.pushButton_streamlineColor), no_colour);
      }
    }

    // A surface layer's contour on the contour page of its plot dialog.
    {
      first_colour_next();
      mGraphicLayerSurface surface("t1_lattice.txt", stations);
      surface.param.element_mask = 0;
      surface.param.contour_mask = 1;
      ASSERT_TRUE(surface.ComputeIsoline(mGraphicLayerSurface::PRESSURE, oa, ia));
      EXPECT_EQ(drawn(surface), no_colour);
      {
        surfaceOptionDialog d(&surface, &oa, &ia, nullptr);
        EXPECT_EQ(shown(d.pushButton_lineColor), no_colour);
      }
    }

    // A synoptic chart's plain isolines in its options dialog.
    {
      first_colour_next();
      mGraphicSynopticChart chart("chart.txt", one_isoline());
      ASSERT_EQ(chart.get_contour_param(1)->color_index, 0);
      EXPECT_EQ(drawn(chart), no_colour);
      synopticChartDialog d(&chart, nullptr);
      EXPECT_EQ(shown(d.pushButton_lineColor), no_colour);
    }
  }

  // The chooser starts from what the map shows: taking it as it comes
  // leaves the lines as they were.
  mGraphicComponent::theme = 0;
  first_colour_next();
  mGraphicLayerGrid layer("bump.txt", grid);
  ASSERT_TRUE(layer.ComputeIsoline(1, obj_analysis_param{}, isoline_analysis_param{}));
  ASSERT_EQ(layer.get_contour_param(1)->color_index, 0);
  contourDialog d(&layer, layer.get_ia_param(1), layer.get_contour_param(1), nullptr);
  {
    tvtest::OnEachWindow<QColorDialog> take([](QColorDialog* c) { c->accept(); });
    d.pushButton_lineColor->click();
  }
  d.show();
  d.buttonBox->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(drawn(layer), 0xffffffu);

  // Likewise a chart's isolines.
  first_colour_next();
  mGraphicSynopticChart chart("chart.txt", one_isoline());
  synopticChartDialog c(&chart, nullptr);
  {
    tvtest::OnEachWindow<QColorDialog> take([](QColorDialog* w) { w->accept(); });
    c.pushButton_lineColor->click();
  }
  c.show();
  c.buttonBox->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(drawn(chart), 0xffffffu);
}

}  // namespace
