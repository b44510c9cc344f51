#pragma once
// The form of the station plot options dialog, built in code as uic would
// build it from a form file: the pages "Element Display" (value, station
// number and station mark with their colours, single or multiple colours, a
// value threshold, the decimal count) and "Contour", then OK, Cancel and
// Apply.
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/ui_plot_option_form.h"

class Ui_stationOptionDialog : public Ui_plotOptionForm {
 public:
  QGridLayout* gridLayout_elements;
  QCheckBox* checkBox_showHeight;
  QPushButton* pushButton_heightColor;
  QCheckBox* checkBox_showStationId;
  QPushButton* pushButton_stationIdColor;
  QCheckBox* checkBox_showStation;
  QPushButton* pushButton_stationColor;
  QRadioButton* radioButton_heightSingleColor;
  QRadioButton* radioButton_heightMultiColor;
  QPushButton* pushButton_heightColorbar;
  QCheckBox* checkBox_heightThreshold;
  QRadioButton* radioButton_thresholdLargerthan;
  QRadioButton* radioButton_thresholdLess;
  QLineEdit* lineEdit_heightThreshold;
  QLabel* label_7;
  QLineEdit* lineEdit_decimalCount;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class stationOptionDialog : public Ui_stationOptionDialog {};
}  // namespace Ui
