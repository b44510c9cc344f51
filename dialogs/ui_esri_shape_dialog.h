#pragma once
// The form of the shapefile properties dialog, built in code as uic would
// build it from a form file: one column of the border's colour, width and
// style, the fill switch and the fill colour, then OK, Cancel and Apply.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Ui_EsriShapeDialog {
 public:
  QFormLayout* formLayout;
  QLabel* label;
  QPushButton* pushButton_lineColor;
  QLabel* label_2;
  QLineEdit* lineEdit_lineWidth;
  QLabel* label_3;
  QComboBox* comboBox_lineStyle;
  QCheckBox* checkBox_fillPolygons;
  QLabel* label_4;
  QPushButton* pushButton_filledColor;
  QDialogButtonBox* buttonBox;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class EsriShapeDialog : public Ui_EsriShapeDialog {};
}  // namespace Ui
