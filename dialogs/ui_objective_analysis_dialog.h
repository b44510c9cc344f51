#pragma once
// The form of the objective analysis options dialog, built in code as uic
// would build it from a form file: the analysis area and grid interval, the
// scheme, the background model and the smoothing flag, OK and Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

class Ui_objectiveAnalysisDialog {
 public:
  QGridLayout* gridLayout;
  QLabel* label;
  QLineEdit* lineEdit_lonStart;
  QLabel* label_2;
  QLineEdit* lineEdit_lonInterval;
  QLabel* label_6;
  QLineEdit* lineEdit_lonEnd;
  QLabel* label_3;
  QLineEdit* lineEdit_latStart;
  QLabel* label_4;
  QLineEdit* lineEdit_latInterval;
  QLabel* label_5;
  QLineEdit* lineEdit_latEnd;
  QLabel* label_9;
  QComboBox* comboBox_oaAlgorithm;
  QLabel* label_8;
  QComboBox* comboBox_backgroundModel;
  QCheckBox* checkBox_smoothField;
  QDialogButtonBox* buttonBox;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class objectiveAnalysisDialog : public Ui_objectiveAnalysisDialog {};
}  // namespace Ui
