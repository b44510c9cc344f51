#pragma once
// The form of the upper-air plot options dialog, built in code as uic would
// build it from a form file: the pages "Element Selection" (six elements,
// each a check box and a colour button), "Show by Level" and "Contour",
// then OK, Cancel and Apply.
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QPushButton>

#include "dialogs/ui_plot_option_form.h"

class Ui_upperairOptionDialog : public Ui_plotOptionForm {
 public:
  static constexpr int kElements = 6;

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

  // The element rows in mask order: row i is mask bit 1 << i.
  QCheckBox* elementBox(int row) const;
  QPushButton* elementButton(int row) const;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class upperairOptionDialog : public Ui_upperairOptionDialog {};
}  // namespace Ui
