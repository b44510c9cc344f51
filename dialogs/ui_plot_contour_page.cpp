#include "dialogs/ui_plot_contour_page.h"

#include <QDialog>

#include "dialogs/option_dialog_util.h"
#include "dialogs/ui_form_util.h"

void Ui_plotContourPage::setupContourPage(QWidget* page, bool selector) {
  gridLayout_contour = make_named<QGridLayout>(page, "gridLayout_contour");
  int row = 0;
  if (selector) {
    label = make_named<QLabel>(page, "label");
    comboBox_oaElement = make_named<QComboBox>(page, "comboBox_oaElement");
    gridLayout_contour->addWidget(label, row, 0);
    gridLayout_contour->addWidget(comboBox_oaElement, row++, 1);
  }

  groupBox_objectiveAnalysis = make_named<QGroupBox>(page, "groupBox_objectiveAnalysis");
  QWidget* a = groupBox_objectiveAnalysis;
  gridLayout_objectiveAnalysis = make_named<QGridLayout>(a, "gridLayout_objectiveAnalysis");
  label_2 = make_named<QLabel>(a, "label_2");
  comboBox_oaAlgorithm = make_named<QComboBox>(a, "comboBox_oaAlgorithm");
  label_3 = make_named<QLabel>(a, "label_3");
  comboBox_backgroundModel = make_named<QComboBox>(a, "comboBox_backgroundModel");
  checkBox_smoothField = make_named<QCheckBox>(a, "checkBox_smoothField");
  pushButton_moreOaOptions = make_named<QPushButton>(a, "pushButton_moreOaOptions");
  gridLayout_objectiveAnalysis->addWidget(label_2, 0, 0);
  gridLayout_objectiveAnalysis->addWidget(comboBox_oaAlgorithm, 0, 1);
  gridLayout_objectiveAnalysis->addWidget(label_3, 1, 0);
  gridLayout_objectiveAnalysis->addWidget(comboBox_backgroundModel, 1, 1);
  gridLayout_objectiveAnalysis->addWidget(checkBox_smoothField, 2, 0);
  gridLayout_objectiveAnalysis->addWidget(pushButton_moreOaOptions, 2, 1);
  gridLayout_contour->addWidget(groupBox_objectiveAnalysis, row++, 0, 1, 2);

  groupBox_contour = make_named<QGroupBox>(page, "groupBox_contour");
  QWidget* c = groupBox_contour;
  gridLayout_contourDisplay = make_named<QGridLayout>(c, "gridLayout_contourDisplay");
  label_4 = make_named<QLabel>(c, "label_4");
  pushButton_lineColor = make_named<QPushButton>(c, "pushButton_lineColor");
  label_5 = make_named<QLabel>(c, "label_5");
  lineEdit_lineWidth = make_named<QLineEdit>(c, "lineEdit_lineWidth");
  label_6 = make_named<QLabel>(c, "label_6");
  comboBox_lineStyle = make_named<QComboBox>(c, "comboBox_lineStyle");
  checkBox_shadeIsoline = make_named<QCheckBox>(c, "checkBox_shadeIsoline");
  checkBox_showGridValue = make_named<QCheckBox>(c, "checkBox_showGridValue");
  pushButton_moreContourOptions = make_named<QPushButton>(c, "pushButton_moreContourOptions");
  gridLayout_contourDisplay->addWidget(label_4, 0, 0);
  gridLayout_contourDisplay->addWidget(pushButton_lineColor, 0, 1);
  gridLayout_contourDisplay->addWidget(label_5, 1, 0);
  gridLayout_contourDisplay->addWidget(lineEdit_lineWidth, 1, 1);
  gridLayout_contourDisplay->addWidget(label_6, 2, 0);
  gridLayout_contourDisplay->addWidget(comboBox_lineStyle, 2, 1);
  gridLayout_contourDisplay->addWidget(checkBox_shadeIsoline, 3, 0);
  gridLayout_contourDisplay->addWidget(checkBox_showGridValue, 3, 1);
  gridLayout_contourDisplay->addWidget(pushButton_moreContourOptions, 4, 1);
  gridLayout_contour->addWidget(groupBox_contour, row++, 0, 1, 2);

  checkBox_showContour = make_named<QCheckBox>(page, "checkBox_showContour");
  gridLayout_contour->addWidget(checkBox_showContour, row, 0, 1, 2);
}

void Ui_plotContourPage::retranslateContourPage(const QStringList& elements) {
  if (label) {
    label->setText(QDialog::tr("Element"));
    comboBox_oaElement->clear();
    comboBox_oaElement->addItems(elements);
  }
  groupBox_objectiveAnalysis->setTitle(QDialog::tr("Objective Analysis"));
  label_2->setText(QDialog::tr("Algorithm"));
  fill_algorithm_items(comboBox_oaAlgorithm);
  label_3->setText(QDialog::tr("Background Model"));
  fill_background_model_items(comboBox_backgroundModel);
  checkBox_smoothField->setText(QDialog::tr("Smooth Analytical Field"));
  pushButton_moreOaOptions->setText(QDialog::tr("More options..."));
  groupBox_contour->setTitle(QDialog::tr("Contour"));
  label_4->setText(QDialog::tr("Line Color"));
  label_5->setText(QDialog::tr("Line Width"));
  label_6->setText(QDialog::tr("Line Style"));
  fill_line_style_items(comboBox_lineStyle);
  checkBox_shadeIsoline->setText(QDialog::tr("Shade isoline"));
  checkBox_showGridValue->setText(QDialog::tr("Show grid value"));
  pushButton_moreContourOptions->setText(QDialog::tr("More options..."));
  checkBox_showContour->setText(QDialog::tr("Show Contour"));
}
