#pragma once
// The modal dialog that edits one set of objective-analysis settings: area,
// grid interval, scheme, background model and smoothing. The plot option
// dialogs open it on their working copy; the caller's record is written only
// when the dialog is accepted, and OK is refused (with a warning, the dialog
// staying open) while the grid could not be analysed.
#include <QDialog>

#include "analysis/analysis_param.h"
#include "dialogs/ui_objective_analysis_dialog.h"

class objectiveAnalysisDialog : public QDialog, public Ui::objectiveAnalysisDialog {
  Q_OBJECT

 public:
  // `param` must outlive the dialog.
  objectiveAnalysisDialog(obj_analysis_param* param, QWidget* parent);

  const obj_analysis_param& working() const { return work; }

 public slots:
  void accept() override;
  // Copies every field of the working copy into the caller's record.
  void applyChanges();

  void on_lineEdit_lonStart_editingFinished();
  void on_lineEdit_lonInterval_editingFinished();
  void on_lineEdit_lonEnd_editingFinished();
  void on_lineEdit_latStart_editingFinished();
  void on_lineEdit_latInterval_editingFinished();
  void on_lineEdit_latEnd_editingFinished();
  void on_comboBox_oaAlgorithm_currentIndexChanged(int index);
  void on_comboBox_backgroundModel_currentIndexChanged(int index);
  void on_checkBox_smoothField_clicked();

 private:
  obj_analysis_param* target;
  obj_analysis_param work;
};
