#pragma once
// The form of the contour options dialog, built in code as uic would build
// it from a form file: the contour analysis group (area, levels as a triplet
// or a list, shading, smoothing), the contour display group (line colour,
// width, style, grid values, shading scheme), OK, Cancel and Apply.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

class Ui_contourOptionsDialog {
 public:
  QVBoxLayout* verticalLayout;
  QGroupBox* groupBox_contourAnalysis;
  QGridLayout* gridLayout_analysis;
  QLabel* label;
  QLineEdit* lineEdit_lonStart;
  QLabel* label_2;
  QLineEdit* lineEdit_lonEnd;
  QLabel* label_3;
  QLineEdit* lineEdit_latStart;
  QLabel* label_4;
  QLineEdit* lineEdit_latEnd;
  QRadioButton* radioButton_tripletFormat;
  QLineEdit* lineEdit_isolineStart;
  QLabel* label_5;
  QLineEdit* lineEdit_isolineInterval;
  QLabel* label_6;
  QLineEdit* lineEdit_isolineEnd;
  QRadioButton* radioButton_discreteFormat;
  QLineEdit* lineEdit_isolineValues;
  QCheckBox* checkBox_shadeIsoline;
  QLabel* label_11;
  QComboBox* comboBox_smoothMethod;
  QGroupBox* groupBox_contourDisplay;
  QGridLayout* gridLayout_display;
  QLabel* label_8;
  QPushButton* pushButton_lineColor;
  QLabel* label_7;
  QLineEdit* lineEdit_lineWidth;
  QLabel* label_9;
  QComboBox* comboBox_lineStyle;
  QCheckBox* checkBox_showGridValue;
  QLabel* label_10;
  QComboBox* comboBox_shadeScheme;
  QDialogButtonBox* buttonBox;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class contourOptionsDialog : public Ui_contourOptionsDialog {};
}  // namespace Ui
