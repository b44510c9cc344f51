// The dialogs' handlers are connected to their widgets by object name: a
// widget renamed in a form leaves its handler connected to nothing, which
// Qt only warns about. Such a warning fails the test that built the dialog.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QMetaObject>

#include "dialogs/objective_analysis_dialog.h"
#include "tests/dialogs/dialog_test_env.h"

namespace {

// The form as it would be with its start-longitude field renamed: the
// dialog's handlers connected again by name.
void connect_with_a_renamed_field() {
  obj_analysis_param record{70, 140, 15, 55, 0.25, 5, 0, false};
  objectiveAnalysisDialog d(&record, nullptr);
  d.lineEdit_lonStart->setObjectName("lineEdit_startLongitude");
  QMetaObject::connectSlotsByName(&d);
}

TEST(FormConnections, AHandlerLeftWithoutItsWidgetFailsTheTest) {
  tvtest::ensure_offscreen_application();
  EXPECT_NONFATAL_FAILURE(connect_with_a_renamed_field(), "on_lineEdit_lonStart_editingFinished");
}

}  // namespace
