// The entry points the layer manager window's dispatch calls: each opens its
// dialog on a layer of its kind only, runs it modally and hands Apply the
// repaint of the main view.
#include "dialogs/layer_option_dialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <memory>

#include "data/diamond_grid.h"
#include "data/diamond_station.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_surface.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/test_env.h"

namespace {

class LayerOptionDialogs : public tvtest::DialogTest {};

TEST_F(LayerOptionDialogs, EachOpensOnItsKindOnlyAndApplyRepaints) {
  tavrix_data1 stations;
  ASSERT_EQ(read_datatype1(tvtest::fixture("diamond_station/t1_lattice.txt").c_str(), stations), 0);
  mGraphicLayerSurface surface("t1_lattice.txt", stations);
  tavrix_data4 g;
  ASSERT_EQ(read_datatype4(tvtest::fixture("grid_layer/bump.txt").c_str(), g), 0);
  mGraphicLayerGrid grid("bump.txt", g);
  const obj_analysis_param oa{96, 124, 21, 41, 1.0, 3, 0, false};
  isoline_analysis_param ia{};
  ia.use_triplet = true;
  ia.value_interval = 5;
  tvtest::ViewRecord view;
  const tagOptionDialogHost repaint = view.host();

  // Nothing opens for another kind, or for a grid without a contour.
  EXPECT_EQ(exec_surface_option_dialog(&grid, oa, ia, nullptr, repaint), -1);
  EXPECT_EQ(exec_upperair_option_dialog(&surface, oa, ia, nullptr, repaint), -1);
  EXPECT_EQ(exec_station_option_dialog(&surface, oa, ia, nullptr, repaint), -1);
  EXPECT_EQ(exec_stream_option_dialog(&grid, oa, ia, nullptr, repaint), -1);
  EXPECT_EQ(exec_contour_dialog(&grid, nullptr, repaint), -1);
  EXPECT_EQ(exec_contour_dialog(&surface, nullptr, repaint), -1);

  // Apply, then Cancel.
  auto apply_then_cancel = [](QDialog* d) {
    auto* box = d->findChild<QDialogButtonBox*>("buttonBox");
    box->button(QDialogButtonBox::Apply)->click();
    box->button(QDialogButtonBox::Cancel)->click();
  };
  {
    tvtest::OnEachWindow<QDialog> run(apply_then_cancel);
    EXPECT_EQ(exec_surface_option_dialog(&surface, oa, ia, nullptr, repaint), QDialog::Rejected);
  }
  EXPECT_EQ(view.repaints, 1);

  ASSERT_TRUE(grid.ComputeIsoline(1, oa, isoline_analysis_param{}));
  {
    tvtest::OnEachWindow<QDialog> run([](QDialog* d) {
      EXPECT_EQ(d->objectName(), "contourOptionsDialog");
      d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(exec_contour_dialog(&grid, nullptr, repaint), QDialog::Accepted);
  }
  EXPECT_EQ(view.repaints, 1);
}

}  // namespace
