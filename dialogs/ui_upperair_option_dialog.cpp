#include "dialogs/ui_upperair_option_dialog.h"

using U = Ui_upperairOptionDialog;

QCheckBox* U::elementBox(int row) const {
  QCheckBox* const boxes[kElements] = {checkBox_showHeight,  checkBox_showTemperature, checkBox_showDewpoint,
                                       checkBox_showWind,    checkBox_showStationId,   checkBox_showStation};
  return boxes[row];
}

QPushButton* U::elementButton(int row) const {
  QPushButton* const buttons[kElements] = {pushButton_heightColor,    pushButton_temperatureColor,
                                           pushButton_dewpointColor,  pushButton_windColor,
                                           pushButton_stationIdColor, pushButton_stationColor};
  return buttons[row];
}

void U::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName("upperairOptionDialog");
  dialog->setWindowModality(Qt::WindowModal);
  gridLayout = make_named<QGridLayout>(dialog, "gridLayout");
  tabWidget_optionCategary = make_named<QTabWidget>(dialog, "tabWidget_optionCategary");

  tab_elementSelection = make_named<QWidget>(nullptr, "tab_elementSelection");
  QWidget* e = tab_elementSelection;
  gridLayout_elements = make_named<QGridLayout>(e, "gridLayout_elements");
  checkBox_showHeight = make_named<QCheckBox>(e, "checkBox_showHeight");
  pushButton_heightColor = make_named<QPushButton>(e, "pushButton_heightColor");
  checkBox_showTemperature = make_named<QCheckBox>(e, "checkBox_showTemperature");
  pushButton_temperatureColor = make_named<QPushButton>(e, "pushButton_temperatureColor");
  checkBox_showDewpoint = make_named<QCheckBox>(e, "checkBox_showDewpoint");
  pushButton_dewpointColor = make_named<QPushButton>(e, "pushButton_dewpointColor");
  checkBox_showWind = make_named<QCheckBox>(e, "checkBox_showWind");
  pushButton_windColor = make_named<QPushButton>(e, "pushButton_windColor");
  checkBox_showStationId = make_named<QCheckBox>(e, "checkBox_showStationId");
  pushButton_stationIdColor = make_named<QPushButton>(e, "pushButton_stationIdColor");
  checkBox_showStation = make_named<QCheckBox>(e, "checkBox_showStation");
  pushButton_stationColor = make_named<QPushButton>(e, "pushButton_stationColor");
  for (int row = 0; row < kElements; ++row) {
    elementButton(row)->setFixedWidth(40);
    gridLayout_elements->addWidget(elementBox(row), row, 0);
    gridLayout_elements->addWidget(elementButton(row), row, 1);
  }
  gridLayout_elements->setRowStretch(kElements, 1);
  tabWidget_optionCategary->addTab(tab_elementSelection, QString());

  tab_levelDisplay = make_named<QWidget>(nullptr, "tab_levelDisplay");
  gridLayout_level = make_named<QGridLayout>(tab_levelDisplay, "gridLayout_level");
  checkBox_showByLevel = make_named<QCheckBox>(tab_levelDisplay, "checkBox_showByLevel");
  comboBox_levelThreshold = make_named<QComboBox>(tab_levelDisplay, "comboBox_levelThreshold");
  gridLayout_level->addWidget(checkBox_showByLevel, 0, 0);
  gridLayout_level->addWidget(comboBox_levelThreshold, 0, 1);
  gridLayout_level->setRowStretch(1, 1);
  tabWidget_optionCategary->addTab(tab_levelDisplay, QString());

  tab_contour = make_named<QWidget>(nullptr, "tab_contour");
  setupContourPage(tab_contour, {QString()});
  tabWidget_optionCategary->addTab(tab_contour, QString());

  gridLayout->addWidget(tabWidget_optionCategary, 0, 0);
  buttonBox = make_named<QDialogButtonBox>(dialog, "buttonBox");
  buttonBox->setOrientation(Qt::Horizontal);
  buttonBox->setStandardButtons(QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  gridLayout->addWidget(buttonBox, 1, 0);

  retranslateUi(dialog);
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QMetaObject::connectSlotsByName(dialog);
}

void U::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QDialog::tr("Upperair Plot Options"));
  checkBox_showHeight->setText(QDialog::tr("Height"));
  checkBox_showTemperature->setText(QDialog::tr("Temperature"));
  checkBox_showDewpoint->setText(QDialog::tr("Dew Point"));
  checkBox_showWind->setText(QDialog::tr("Wind"));
  checkBox_showStationId->setText(QDialog::tr("Station ID"));
  checkBox_showStation->setText(QDialog::tr("Station"));
  checkBox_showByLevel->setText(QDialog::tr("Show station above level"));
  comboBox_levelThreshold->clear();
  comboBox_levelThreshold->addItem("1");
  retranslateContourPage({QDialog::tr("Height"), QDialog::tr("Temperature"), QDialog::tr("Dewpoint Temperature"),
                          QDialog::tr("Isotachs")});
}
