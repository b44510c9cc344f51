#pragma once
// The form of the city forecast options dialog, built in code as uic would
// build it from a form file: eight show boxes in five rows with a colour
// button at the right of each row, then OK, Cancel and Apply.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

class Ui_cityforecastOptionDialog {
 public:
  QGridLayout* gridLayout;
  QCheckBox* checkBox_showWind12H;
  QCheckBox* checkBox_showWind24H;
  QPushButton* pushButton_colorWind;
  QCheckBox* checkBox_showWPP12H;
  QCheckBox* checkBox_showWPP24H;
  QPushButton* pushButton_colorWPP;
  QCheckBox* checkBox_showMinTemperature;
  QCheckBox* checkBox_showMaxTemperature;
  QPushButton* pushButton_colorTemperature;
  QCheckBox* checkBox_showStationId;
  QPushButton* pushButton_colorStationId;
  QCheckBox* checkBox_showStation;
  QPushButton* pushButton_colorStation;
  QDialogButtonBox* buttonBox;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class cityforecastOptionDialog : public Ui_cityforecastOptionDialog {};
}  // namespace Ui
