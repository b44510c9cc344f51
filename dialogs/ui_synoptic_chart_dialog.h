#pragma once
// The form of the synoptic chart options dialog, built in code as uic would
// build it from a form file: the isolines' display ("Contour Display") and
// the barbs', symbols' and texts' ("Symbols Display"), then OK, Cancel and
// Apply.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

class Ui_synopticChartDialog {
 public:
  QVBoxLayout* verticalLayout;
  QGroupBox* groupBox_contourDisplay;
  QFormLayout* formLayout_contour;
  QLabel* label_8;
  QPushButton* pushButton_lineColor;
  QLabel* label_7;
  QLineEdit* lineEdit_lineWidth;
  QLabel* label_9;
  QComboBox* comboBox_lineStyle;
  QCheckBox* checkBox_showGridValue;
  QLabel* label_10;
  QComboBox* comboBox_shadeScheme;
  QGroupBox* groupBox_symbolsDisplay;
  QFormLayout* formLayout_symbols;
  QLabel* label;
  QComboBox* comboBox_windSize;
  QLabel* label_2;
  QPushButton* pushButton_windColor;
  QLabel* label_5;
  QComboBox* comboBox_symbolSize;
  QLabel* label_3;
  QComboBox* comboBox_textSize;
  QLabel* label_4;
  QPushButton* pushButton_textColor;
  QDialogButtonBox* buttonBox;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class synopticChartDialog : public Ui_synopticChartDialog {};
}  // namespace Ui
