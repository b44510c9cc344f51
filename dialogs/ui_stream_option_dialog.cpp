#include "dialogs/ui_stream_option_dialog.h"

#include "dialogs/option_dialog_util.h"
#include "dialogs/ui_form_util.h"

void Ui_streamOptionDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName("streamOptionDialog");
  dialog->setWindowModality(Qt::WindowModal);
  verticalLayout = make_named<QVBoxLayout>(dialog, "verticalLayout");

  groupBox_streamlineDisplay = make_named<QGroupBox>(dialog, "groupBox_streamlineDisplay");
  QWidget* s = groupBox_streamlineDisplay;
  gridLayout_streamline = make_named<QGridLayout>(s, "gridLayout_streamline");
  label = make_named<QLabel>(s, "label");
  comboBox_graphicsType = make_named<QComboBox>(s, "comboBox_graphicsType");
  label_2 = make_named<QLabel>(s, "label_2");
  pushButton_streamlineColor = make_named<QPushButton>(s, "pushButton_streamlineColor");
  label_3 = make_named<QLabel>(s, "label_3");
  lineEdit_streamlineWidth = make_named<QLineEdit>(s, "lineEdit_streamlineWidth");
  label_4 = make_named<QLabel>(s, "label_4");
  comboBox_streamlineStyle = make_named<QComboBox>(s, "comboBox_streamlineStyle");
  label_5 = make_named<QLabel>(s, "label_5");
  comboBox_streamlineDensity = make_named<QComboBox>(s, "comboBox_streamlineDensity");
  label_10 = make_named<QLabel>(s, "label_10");
  lineEdit_windVelocityThreshold = make_named<QLineEdit>(s, "lineEdit_windVelocityThreshold");
  label_11 = make_named<QLabel>(s, "label_11");
  lineEdit_skipGridCount = make_named<QLineEdit>(s, "lineEdit_skipGridCount");
  const std::pair<QLabel*, QWidget*> rows[] = {
      {label, comboBox_graphicsType},        {label_2, pushButton_streamlineColor},
      {label_3, lineEdit_streamlineWidth},   {label_4, comboBox_streamlineStyle},
      {label_5, comboBox_streamlineDensity}, {label_10, lineEdit_windVelocityThreshold},
      {label_11, lineEdit_skipGridCount}};
  int row = 0;
  for (const auto& r : rows) {
    gridLayout_streamline->addWidget(r.first, row, 0);
    gridLayout_streamline->addWidget(r.second, row++, 1);
  }
  verticalLayout->addWidget(groupBox_streamlineDisplay);

  groupBox_derivedElements = make_named<QGroupBox>(dialog, "groupBox_derivedElements");
  QWidget* d = groupBox_derivedElements;
  gridLayout_derived = make_named<QGridLayout>(d, "gridLayout_derived");
  label_6 = make_named<QLabel>(d, "label_6");
  comboBox_derivedElement = make_named<QComboBox>(d, "comboBox_derivedElement");
  checkBox_showContour = make_named<QCheckBox>(d, "checkBox_showContour");
  label_7 = make_named<QLabel>(d, "label_7");
  pushButton_lineColor = make_named<QPushButton>(d, "pushButton_lineColor");
  label_8 = make_named<QLabel>(d, "label_8");
  lineEdit_lineWidth = make_named<QLineEdit>(d, "lineEdit_lineWidth");
  label_9 = make_named<QLabel>(d, "label_9");
  comboBox_lineStyle = make_named<QComboBox>(d, "comboBox_lineStyle");
  checkBox_shadeIsoline = make_named<QCheckBox>(d, "checkBox_shadeIsoline");
  checkBox_showGridValue = make_named<QCheckBox>(d, "checkBox_showGridValue");
  pushButton_moreContourOptions = make_named<QPushButton>(d, "pushButton_moreContourOptions");
  gridLayout_derived->addWidget(label_6, 0, 0);
  gridLayout_derived->addWidget(comboBox_derivedElement, 0, 1);
  gridLayout_derived->addWidget(checkBox_showContour, 0, 2);
  gridLayout_derived->addWidget(label_7, 1, 0);
  gridLayout_derived->addWidget(pushButton_lineColor, 1, 1);
  gridLayout_derived->addWidget(label_8, 2, 0);
  gridLayout_derived->addWidget(lineEdit_lineWidth, 2, 1);
  gridLayout_derived->addWidget(label_9, 3, 0);
  gridLayout_derived->addWidget(comboBox_lineStyle, 3, 1);
  gridLayout_derived->addWidget(checkBox_shadeIsoline, 4, 0);
  gridLayout_derived->addWidget(checkBox_showGridValue, 4, 1);
  gridLayout_derived->addWidget(pushButton_moreContourOptions, 5, 1);
  verticalLayout->addWidget(groupBox_derivedElements);

  buttonBox =
      make_button_box(dialog, QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  verticalLayout->addWidget(buttonBox);

  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

void Ui_streamOptionDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QDialog::tr("Stream Options"));
  groupBox_streamlineDisplay->setTitle(QDialog::tr("Streamline Display"));
  label->setText(QDialog::tr("Graphics type"));
  comboBox_graphicsType->clear();
  comboBox_graphicsType->addItems(
      {QDialog::tr("Wind streamlines"), QDialog::tr("Wind barbs"), QDialog::tr("Wind vector arrows")});
  label_2->setText(QDialog::tr("Line color"));
  label_3->setText(QDialog::tr("Line Width"));
  label_4->setText(QDialog::tr("Line style"));
  fill_line_style_items(comboBox_streamlineStyle);
  label_5->setText(QDialog::tr("Density"));
  comboBox_streamlineDensity->clear();
  comboBox_streamlineDensity->addItems({"1", "2", "3", "4"});
  label_10->setText(QDialog::tr("Velocity Threshold (m/s)"));
  label_11->setText(QDialog::tr("Skip Grid"));
  groupBox_derivedElements->setTitle(QDialog::tr("Derived Element"));
  label_6->setText(QDialog::tr("Element"));
  comboBox_derivedElement->clear();
  comboBox_derivedElement->addItems(
      {QDialog::tr("Vorticity"), QDialog::tr("Divergence"), QDialog::tr("Isotachs")});
  checkBox_showContour->setText(QDialog::tr("Show Contour"));
  label_7->setText(QDialog::tr("Line Color"));
  label_8->setText(QDialog::tr("Line Width"));
  label_9->setText(QDialog::tr("Line Style"));
  fill_line_style_items(comboBox_lineStyle);
  checkBox_shadeIsoline->setText(QDialog::tr("Shade isoline"));
  checkBox_showGridValue->setText(QDialog::tr("Show grid value"));
  pushButton_moreContourOptions->setText(QDialog::tr("More options..."));
}
