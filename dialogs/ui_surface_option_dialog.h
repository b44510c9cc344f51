#pragma once
// The form of the surface plot options dialog, built in code as uic would
// build it from a form file: the pages "Element Selection" (seventeen
// elements, each a check box and a colour button, with "Select All" and
// "Clear All"), "Show by Level" and "Contour", then OK, Cancel and Apply.
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QPushButton>

#include "dialogs/ui_plot_option_form.h"

class Ui_surfaceOptionDialog : public Ui_plotOptionForm {
 public:
  static constexpr int kElements = 17;

  QGridLayout* gridLayout_elements;
  QCheckBox* checkBox_showWind;
  QPushButton* pushButton_windColor;
  QCheckBox* checkBox_showCloudHighForm;
  QPushButton* pushButton_chfColor;
  QCheckBox* checkBox_showTemperature;
  QPushButton* pushButton_temperatureColor;
  QCheckBox* checkBox_showCloudMidForm;
  QPushButton* pushButton_cmfColor;
  QCheckBox* checkBox_showSeaLevelPressure;
  QPushButton* pushButton_pressureColor;
  QCheckBox* checkBox_showWPP;
  QPushButton* pushButton_wppColor;
  QCheckBox* checkBox_showTotalCloudAmount;
  QPushButton* pushButton_tcaColor;
  QCheckBox* checkBox_showPressureVar3H;
  QPushButton* pushButton_pressureVar3HColor;
  QCheckBox* checkBox_showVisibility;
  QPushButton* pushButton_visibilityColor;
  QCheckBox* checkBox_showCloudLowForm;
  QPushButton* pushButton_clfColor;
  QCheckBox* checkBox_showWPP1;
  QPushButton* pushButton_wpp1Color;
  QCheckBox* checkBox_showWPP2;
  QPushButton* pushButton_wpp2Color;
  QCheckBox* checkBox_showDewpoint;
  QPushButton* pushButton_dewpointColor;
  QCheckBox* checkBox_showCloudLowAmount;
  QPushButton* pushButton_claColor;
  QCheckBox* checkBox_showPrecipitation6H;
  QPushButton* pushButton_precipitation6HColor;
  QCheckBox* checkBox_showCloudLowHeight;
  QPushButton* pushButton_clhColor;
  QCheckBox* checkBox_showStation;
  QPushButton* pushButton_stationColor;
  QCheckBox* checkBox_selectAll;
  QCheckBox* checkBox_clearAll;

  // The element rows in the order of the mask bits 0 to 16.
  QCheckBox* elementBox(int bit) const;
  QPushButton* elementButton(int bit) const;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

 private:
  // Members of the rows, bit by bit.
  struct row {
    QCheckBox* Ui_surfaceOptionDialog::*box;
    QPushButton* Ui_surfaceOptionDialog::*button;
    const char* box_name;
    const char* button_name;
    const char* text;
  };
  static const row kRows[kElements];
};

namespace Ui {
class surfaceOptionDialog : public Ui_surfaceOptionDialog {};
}  // namespace Ui
