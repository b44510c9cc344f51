#include "dialogs/ui_objective_analysis_dialog.h"

#include <initializer_list>

#include "dialogs/option_dialog_util.h"
#include "dialogs/ui_form_util.h"

void Ui_objectiveAnalysisDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName("objectiveAnalysisDialog");
  dialog->setWindowModality(Qt::WindowModal);
  gridLayout = make_named<QGridLayout>(dialog, "gridLayout");

  auto edit = [dialog](const char* name) { return make_named<QLineEdit>(dialog, name); };
  auto text = [dialog](const char* name) { return make_named<QLabel>(dialog, name); };

  // A caption over start : interval : end.
  auto row = [&](int r, QLabel* caption, QLineEdit* start, QLabel* s1, QLineEdit* step, QLabel* s2,
                 QLineEdit* end) {
    gridLayout->addWidget(caption, r, 0, 1, 5);
    int c = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{start, s1, step, s2, end})
      gridLayout->addWidget(w, r + 1, c++);
  };
  label = text("label");
  lineEdit_lonStart = edit("lineEdit_lonStart");
  label_2 = text("label_2");
  lineEdit_lonInterval = edit("lineEdit_lonInterval");
  label_6 = text("label_6");
  lineEdit_lonEnd = edit("lineEdit_lonEnd");
  row(0, label, lineEdit_lonStart, label_2, lineEdit_lonInterval, label_6, lineEdit_lonEnd);
  label_3 = text("label_3");
  lineEdit_latStart = edit("lineEdit_latStart");
  label_4 = text("label_4");
  lineEdit_latInterval = edit("lineEdit_latInterval");
  label_5 = text("label_5");
  lineEdit_latEnd = edit("lineEdit_latEnd");
  row(2, label_3, lineEdit_latStart, label_4, lineEdit_latInterval, label_5, lineEdit_latEnd);

  label_9 = text("label_9");
  comboBox_oaAlgorithm = make_named<QComboBox>(dialog, "comboBox_oaAlgorithm");
  label_8 = text("label_8");
  comboBox_backgroundModel = make_named<QComboBox>(dialog, "comboBox_backgroundModel");
  checkBox_smoothField = make_named<QCheckBox>(dialog, "checkBox_smoothField");
  gridLayout->addWidget(label_9, 4, 0);
  gridLayout->addWidget(comboBox_oaAlgorithm, 4, 2, 1, 3);
  gridLayout->addWidget(label_8, 5, 0);
  gridLayout->addWidget(comboBox_backgroundModel, 5, 2, 1, 3);
  gridLayout->addWidget(checkBox_smoothField, 6, 0, 1, 5);

  buttonBox = make_button_box(dialog, QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  gridLayout->addWidget(buttonBox, 7, 0, 1, 5);

  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

void Ui_objectiveAnalysisDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QDialog::tr("Objective Analysis Options"));
  label->setText(QDialog::tr("Longitude start:interval:end"));
  label_2->setText(":");
  label_6->setText(":");
  label_3->setText(QDialog::tr("Latitude start:interval:end"));
  label_4->setText(":");
  label_5->setText(":");
  label_9->setText(QDialog::tr("Algorithm"));
  fill_algorithm_items(comboBox_oaAlgorithm);
  label_8->setText(QDialog::tr("Background Model"));
  fill_background_model_items(comboBox_backgroundModel);
  checkBox_smoothField->setText(QDialog::tr("Smooth Analytical Field"));
}
