#pragma once
// The form of the station plot options dialog, built in code as uic would
// build it from a form file: the pages "Element Display" (value, station
// number and station mark with their colours, single or multiple colours, a
// value threshold, the decimal count) and "Contour", then OK, Cancel and
// Apply.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>

#include "dialogs/ui_plot_contour_page.h"

class Ui_stationOptionDialog : public Ui_plotContourPage {
 public:
  QGridLayout* gridLayout;
  QTabWidget* tabWidget_optionCategary;
  QWidget* tab_elementSelection;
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
  QWidget* tab_contour;
  QDialogButtonBox* buttonBox;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class stationOptionDialog : public Ui_stationOptionDialog {};
}  // namespace Ui
