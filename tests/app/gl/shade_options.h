/*
 * Shades a layer by running its contour options dialog modally and working the dialog's own
 * controls, so a test takes the dialog's path instead of setting the layer's parameters itself.
 */
#pragma once
// The forecaster shades a contoured layer through its contour options:
// "Shade isoline" ticked, OK.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

#include "app/main_window.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/graphlayer_dialog.h"
#include "dialogs/layer_option_dialogs.h"
#include "tests/dialogs/dialog_test_env.h"

namespace tvtest {

inline void shade_through_contour_options(mGraphicLayer* layer, MainWindow* window) {
  // Must exist before exec_contour_dialog is called, because that call gives its result only once
  // the dialog has been closed.
  OnEachWindow<contourDialog> forecaster([&](contourDialog* d) {
    d->checkBox_shadeIsoline->click();
    d->buttonBox->button(QDialogButtonBox::Ok)->click();
  });
  const tagOptionDialogHost host{[window] { window->updateWindow(); }, [window] { window->view()->makeCurrent(); },
                                 [window] { window->view()->doneCurrent(); }};
  EXPECT_EQ(exec_contour_dialog(layer, window->layerManager(), host), QDialog::Accepted);
}

}  // namespace tvtest
