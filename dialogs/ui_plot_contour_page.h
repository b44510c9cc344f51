#pragma once
// The contour page that the surface, upper-air and station plot forms share:
// the element selector (where the form has one), the objective analysis
// group, the contour group and "Show Contour". Built in code as uic would
// build it; the forms derive from it so that its widgets are theirs.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "dialogs/mplot_contour_page.h"

class Ui_plotContourPage {
 public:
  QGridLayout* gridLayout_contour;
  QLabel* label = nullptr;  // the selector and its caption; null without one
  QComboBox* comboBox_oaElement = nullptr;
  QGroupBox* groupBox_objectiveAnalysis;
  QGridLayout* gridLayout_objectiveAnalysis;
  QLabel* label_2;
  QComboBox* comboBox_oaAlgorithm;
  QLabel* label_3;
  QComboBox* comboBox_backgroundModel;
  QCheckBox* checkBox_smoothField;
  QPushButton* pushButton_moreOaOptions;
  QGroupBox* groupBox_contour;
  QGridLayout* gridLayout_contourDisplay;
  QLabel* label_4;
  QPushButton* pushButton_lineColor;
  QLabel* label_5;
  QLineEdit* lineEdit_lineWidth;
  QLabel* label_6;
  QComboBox* comboBox_lineStyle;
  QCheckBox* checkBox_shadeIsoline;
  QCheckBox* checkBox_showGridValue;
  QPushButton* pushButton_moreContourOptions;
  QCheckBox* checkBox_showContour;

  // Fills `page`; `selector`: the page starts with the element selector.
  void setupContourPage(QWidget* page, bool selector);
  void retranslateContourPage(const QStringList& elements);

  tagPlotPageWidgets pageWidgets() const {
    return {comboBox_oaElement,
            {comboBox_oaAlgorithm, comboBox_backgroundModel, checkBox_smoothField},
            {pushButton_lineColor, lineEdit_lineWidth, comboBox_lineStyle, checkBox_shadeIsoline,
             checkBox_showGridValue},
            checkBox_showContour};
  }
};
