// The contour options dialog as a forecaster uses it, in the real main window
// on an X display (run under xvfb-run): a grid file opened through the
// window, its levels and shading changed in the dialog, Apply, and the view
// around the grid compared with a control image in option_dialogs/; the
// same levels typed as a list out of order draw the same map.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QRectF>

#include "app/app_globals.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/graphlayer_dialog.h"
#include "dialogs/layer_option_dialogs.h"
#include "layers/mgraphic_layer_grid.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

// Antialiased lines, labels and the colour bar's text vary between Mesa
// versions.
const tvtest::ControlSuite kControls{"option_dialogs", 48, 0.01};

using tvtest::pump;

class ContourDialogGL : public tvtest::MainWindowTest {
 protected:
  // The middle 560 x 440 pixels of the view.
  QImage middle() {
    window->view()->update();
    pump(200);
    const QImage frame = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    return frame.copy(frame.width() / 2 - 280, frame.height() / 2 - 220, 560, 440);
  }
};

TEST_F(ContourDialogGL, LevelsAndShadingChangedInTheDialogAreDrawnAfterApply) {
  open_window();
  // The grid, 100E-120E and 20N-36N, in the middle of the view.
  window->view()->setZoomArea(QRectF(80, 48, 60, -40));
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("grid_layer/bump.txt").c_str()));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  ASSERT_EQ(gl_man.layers[0].kind, 4);
  auto* grid = dynamic_cast<mGraphicLayerGrid*>(gl_man.layers[0].layer);
  ASSERT_NE(grid, nullptr);
  const QImage before = middle();

  bool shown_while_open = false;
  {
    tvtest::OnEachWindow<contourDialog> forecaster([&](contourDialog* d) {
      EXPECT_EQ(d->lineEdit_isolineInterval->text(), "10");
      d->lineEdit_isolineStart->setText("-20");
      d->lineEdit_isolineInterval->setText("5");
      d->lineEdit_isolineEnd->setText("40");
      d->checkBox_shadeIsoline->click();
      d->buttonBox->button(QDialogButtonBox::Apply)->click();
      pump(300);
      shown_while_open = middle() != before;
      // What Apply wrote stays after Cancel.
      d->buttonBox->button(QDialogButtonBox::Cancel)->click();
    });
    const tagOptionDialogHost host{[this] { window->updateWindow(); },
                                   [this] { window->view()->makeCurrent(); },
                                   [this] { window->view()->doneCurrent(); }};
    EXPECT_EQ(exec_contour_dialog(grid, window->layerManager(), host), QDialog::Rejected);
    EXPECT_EQ(forecaster.count(), 1);
  }
  EXPECT_TRUE(shown_while_open) << "Apply did not repaint the view";
  const isoline_analysis_param* ia = grid->get_ia_param(1);
  ASSERT_NE(ia, nullptr);
  EXPECT_EQ(ia->value_interval, 5);
  EXPECT_TRUE(ia->shade);
  EXPECT_EQ(grid->get_contour_param(1)->shade, 1);

  const QImage after = middle();
  EXPECT_NE(after, before);
  EXPECT_TRUE(kControls.Matches(after, "grid_levels_shaded"));
  gl_man.remove_layer(0, false);
}

// The same levels typed as a list, out of order: the map shows the bands
// as the ordered levels draw them.
TEST_F(ContourDialogGL, LevelsListedOutOfOrderAreShadedAsInOrder) {
  open_window();
  window->view()->setZoomArea(QRectF(80, 48, 60, -40));
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("grid_layer/bump.txt").c_str()));
  auto* grid = dynamic_cast<mGraphicLayerGrid*>(gl_man.layers[0].layer);
  ASSERT_NE(grid, nullptr);
  {
    tvtest::OnEachWindow<contourDialog> forecaster([&](contourDialog* d) {
      d->radioButton_discreteFormat->click();
      d->lineEdit_isolineValues->setText("40,-20,35,-15,30,-10,25,-5,20,0,15,5,10");
      d->checkBox_shadeIsoline->click();
      d->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    const tagOptionDialogHost host{[this] { window->updateWindow(); },
                                   [this] { window->view()->makeCurrent(); },
                                   [this] { window->view()->doneCurrent(); }};
    EXPECT_EQ(exec_contour_dialog(grid, window->layerManager(), host), QDialog::Accepted);
    EXPECT_EQ(forecaster.count(), 1);
  }
  EXPECT_TRUE(kControls.Matches(middle(), "grid_levels_shaded"));
  gl_man.remove_layer(0, false);
}

}  // namespace
