/*
 * Edits a copy of the caller's objective-analysis settings. The constructor fills the widgets from
 * the copy, and each widget's slot writes its own field back into it. accept tests the copy as a
 * grid and passes on to QDialog::accept only when no problem is found; the accepted signal then
 * runs applyChanges.
 */
#include "dialogs/objective_analysis_dialog.h"

#include "dialogs/option_dialog_util.h"

namespace {
constexpr double kPrecision = 1e-6;  // degrees
}

objectiveAnalysisDialog::objectiveAnalysisDialog(obj_analysis_param* param, QWidget* parent)
    : QDialog(parent), target(param), work(*param) {
  setupUi(this);
  // Tied to accepted rather than to a button, so the caller's record is written only after the
  // check in accept has passed.
  connect(this, &QDialog::accepted, this, &objectiveAnalysisDialog::applyChanges);
  set_double_field(lineEdit_lonStart, work.lon_start, kPrecision);
  set_double_field(lineEdit_lonInterval, work.interval, kPrecision);
  set_double_field(lineEdit_lonEnd, work.lon_end, kPrecision);
  set_double_field(lineEdit_latStart, work.lat_start, kPrecision);
  set_double_field(lineEdit_latInterval, work.interval, kPrecision);
  set_double_field(lineEdit_latEnd, work.lat_end, kPrecision);
  // Their change signals write the same values back.
  comboBox_oaAlgorithm->setCurrentIndex(work.algorithm);
  comboBox_backgroundModel->setCurrentIndex(work.background_model);
  // setChecked emits no clicked signal, so the smoothing slot does not run here.
  checkBox_smoothField->setChecked(work.smooth_field);
}

void objectiveAnalysisDialog::accept() {
  const QString problem = analysis_grid_problem(work);
  if (!problem.isEmpty()) {
    show_refusal(this, problem);
    return;
  }
  // Emits accepted, so the caller's record is already written when exec returns.
  QDialog::accept();
}

void objectiveAnalysisDialog::applyChanges() {
  *target = work;
}

void objectiveAnalysisDialog::on_lineEdit_lonStart_editingFinished() {
  // editingFinished comes on Return or when the field loses focus, so a half-typed number does not
  // reach the working copy at each keystroke.
  work.lon_start = read_double_field(lineEdit_lonStart);
}

void objectiveAnalysisDialog::on_lineEdit_lonInterval_editingFinished() {
  work.interval = read_double_field(lineEdit_lonInterval);
}

void objectiveAnalysisDialog::on_lineEdit_lonEnd_editingFinished() {
  work.lon_end = read_double_field(lineEdit_lonEnd);
}

void objectiveAnalysisDialog::on_lineEdit_latStart_editingFinished() {
  work.lat_start = read_double_field(lineEdit_latStart);
}

void objectiveAnalysisDialog::on_lineEdit_latInterval_editingFinished() {
  work.interval = read_double_field(lineEdit_latInterval);
}

void objectiveAnalysisDialog::on_lineEdit_latEnd_editingFinished() {
  work.lat_end = read_double_field(lineEdit_latEnd);
}

// A number the list has no item for leaves the box without a current item
// (index -1); the number itself is kept.
void objectiveAnalysisDialog::on_comboBox_oaAlgorithm_currentIndexChanged(int index) {
  if (index >= 0) work.algorithm = index;
}

void objectiveAnalysisDialog::on_comboBox_backgroundModel_currentIndexChanged(int index) {
  if (index >= 0) work.background_model = index;
}

void objectiveAnalysisDialog::on_checkBox_smoothField_clicked() {
  work.smooth_field = checkBox_smoothField->isChecked();
}
