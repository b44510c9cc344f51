#pragma once
// The form of the upper-air plot options dialog, built in code as uic would
// build it from a form file: the pages "Element Selection" (six elements,
// each a check box and a colour button), "Show by Level" and "Contour",
// then OK, Cancel and Apply.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "dialogs/ui_plot_contour_page.h"

class Ui_upperairOptionDialog : public Ui_plotContourPage {
 public:
  static constexpr int kElements = 6;

  QGridLayout* gridLayout;
  QTabWidget* tabWidget_optionCategary;
  QWidget* tab_elementSelection;
  QGridLayout* gridLayout_elements;
  QCheckBox* checkBox_showHeight;
  QPushButton* pushButton_heightColor;
  QCheckBox* checkBox_showTemperature;
  QPushButton* pushButton_temperatureColor;
  QCheckBox* checkBox_showDewpoint;
  QPushButton* pushButton_dewpointColor;
  QCheckBox* checkBox_showWind;
  QPushButton* pushButton_windColor;
  QCheckBox* checkBox_showStationId;
  QPushButton* pushButton_stationIdColor;
  QCheckBox* checkBox_showStation;
  QPushButton* pushButton_stationColor;
  QWidget* tab_levelDisplay;
  QGridLayout* gridLayout_level;
  QCheckBox* checkBox_showByLevel;
  QComboBox* comboBox_levelThreshold;
  QWidget* tab_contour;
  QDialogButtonBox* buttonBox;

  // The element rows in mask order: row i is mask bit 1 << i.
  QCheckBox* elementBox(int row) const;
  QPushButton* elementButton(int row) const;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class upperairOptionDialog : public Ui_upperairOptionDialog {};
}  // namespace Ui
