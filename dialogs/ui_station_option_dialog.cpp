#include "dialogs/ui_station_option_dialog.h"

#include "dialogs/ui_form_util.h"

void Ui_stationOptionDialog::setupUi(QDialog* dialog) {
  setupPlotForm(dialog, "stationOptionDialog", false, false);
  QWidget* e = tab_elementSelection;
  gridLayout_elements = make_named<QGridLayout>(e, "gridLayout_elements");
  checkBox_showHeight = make_named<QCheckBox>(e, "checkBox_showHeight");
  pushButton_heightColor = make_named<QPushButton>(e, "pushButton_heightColor");
  checkBox_showStationId = make_named<QCheckBox>(e, "checkBox_showStationId");
  pushButton_stationIdColor = make_named<QPushButton>(e, "pushButton_stationIdColor");
  checkBox_showStation = make_named<QCheckBox>(e, "checkBox_showStation");
  pushButton_stationColor = make_named<QPushButton>(e, "pushButton_stationColor");
  radioButton_heightSingleColor = make_named<QRadioButton>(e, "radioButton_heightSingleColor");
  radioButton_heightMultiColor = make_named<QRadioButton>(e, "radioButton_heightMultiColor");
  pushButton_heightColorbar = make_named<QPushButton>(e, "pushButton_heightColorbar");
  checkBox_heightThreshold = make_named<QCheckBox>(e, "checkBox_heightThreshold");
  radioButton_thresholdLargerthan = make_named<QRadioButton>(e, "radioButton_thresholdLargerthan");
  radioButton_thresholdLess = make_named<QRadioButton>(e, "radioButton_thresholdLess");
  lineEdit_heightThreshold = make_named<QLineEdit>(e, "lineEdit_heightThreshold");
  label_7 = make_named<QLabel>(e, "label_7");
  lineEdit_decimalCount = make_named<QLineEdit>(e, "lineEdit_decimalCount");
  for (QPushButton* b : {pushButton_heightColor, pushButton_stationIdColor, pushButton_stationColor})
    b->setFixedWidth(40);
  gridLayout_elements->addWidget(checkBox_showHeight, 0, 0);
  gridLayout_elements->addWidget(pushButton_heightColor, 0, 1);
  gridLayout_elements->addWidget(radioButton_heightSingleColor, 0, 2);
  gridLayout_elements->addWidget(radioButton_heightMultiColor, 0, 3);
  gridLayout_elements->addWidget(pushButton_heightColorbar, 0, 4);
  gridLayout_elements->addWidget(checkBox_showStationId, 1, 0);
  gridLayout_elements->addWidget(pushButton_stationIdColor, 1, 1);
  gridLayout_elements->addWidget(checkBox_showStation, 2, 0);
  gridLayout_elements->addWidget(pushButton_stationColor, 2, 1);
  gridLayout_elements->addWidget(checkBox_heightThreshold, 3, 0);
  gridLayout_elements->addWidget(radioButton_thresholdLargerthan, 3, 1);
  gridLayout_elements->addWidget(radioButton_thresholdLess, 3, 2);
  gridLayout_elements->addWidget(lineEdit_heightThreshold, 3, 3, 1, 2);
  gridLayout_elements->addWidget(label_7, 4, 0);
  gridLayout_elements->addWidget(lineEdit_decimalCount, 4, 1, 1, 2);
  gridLayout_elements->setRowStretch(5, 1);
  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

void Ui_stationOptionDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QDialog::tr("Station Plot Options"));
  checkBox_showHeight->setText(QDialog::tr("Height"));
  checkBox_showStationId->setText(QDialog::tr("Station ID"));
  checkBox_showStation->setText(QDialog::tr("Station"));
  radioButton_heightSingleColor->setText(QDialog::tr("Single color"));
  radioButton_heightMultiColor->setText(QDialog::tr("Multiple colors"));
  checkBox_heightThreshold->setText(QDialog::tr("Height threshold"));
  radioButton_thresholdLargerthan->setText(">=");
  radioButton_thresholdLess->setText("<");
  label_7->setText(QDialog::tr("Decimal count"));
  retranslatePlotForm({});
}
