#pragma once
// The form of the stream options dialog, built in code as uic would build it
// from a form file: the streamline display group (graphics type, colour,
// width, style, density, velocity threshold, grid skip), the derived
// element group (element, "Show Contour" and the contour display), OK,
// Cancel and Apply.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/mplot_contour_page.h"

class Ui_streamOptionDialog {
 public:
  QVBoxLayout* verticalLayout;
  QGroupBox* groupBox_streamlineDisplay;
  QGridLayout* gridLayout_streamline;
  QLabel* label;
  QComboBox* comboBox_graphicsType;
  QLabel* label_2;
  QPushButton* pushButton_streamlineColor;
  QLabel* label_3;
  QLineEdit* lineEdit_streamlineWidth;
  QLabel* label_4;
  QComboBox* comboBox_streamlineStyle;
  QLabel* label_5;
  QComboBox* comboBox_streamlineDensity;
  QLabel* label_10;
  QLineEdit* lineEdit_windVelocityThreshold;
  QLabel* label_11;
  QLineEdit* lineEdit_skipGridCount;
  QGroupBox* groupBox_derivedElements;
  QGridLayout* gridLayout_derived;
  QLabel* label_6;
  QComboBox* comboBox_derivedElement;
  QCheckBox* checkBox_showContour;
  QLabel* label_7;
  QPushButton* pushButton_lineColor;
  QLabel* label_8;
  QLineEdit* lineEdit_lineWidth;
  QLabel* label_9;
  QComboBox* comboBox_lineStyle;
  QCheckBox* checkBox_shadeIsoline;
  QCheckBox* checkBox_showGridValue;
  QPushButton* pushButton_moreContourOptions;
  QDialogButtonBox* buttonBox;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  // The derived element group as a contour page without analysis widgets.
  tagPlotPageWidgets pageWidgets() const {
    return {comboBox_derivedElement,
            {nullptr, nullptr, nullptr},
            {pushButton_lineColor, lineEdit_lineWidth, comboBox_lineStyle, checkBox_shadeIsoline,
             checkBox_showGridValue},
            checkBox_showContour};
  }
};

namespace Ui {
class streamOptionDialog : public Ui_streamOptionDialog {};
}  // namespace Ui
