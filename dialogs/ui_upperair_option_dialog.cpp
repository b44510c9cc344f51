/*
 * Builds the upper-air plot options form on the shared plot form and reaches its six element rows
 * by number. Here the widgets are made one by one as named members, and two lookup methods put
 * them in mask order. setupUi itself uses those lookups to lay out the rows, so the members must
 * be filled before its loop.
 */
#include "dialogs/ui_upperair_option_dialog.h"

#include "dialogs/ui_form_util.h"

using U = Ui_upperairOptionDialog;

// The array is put together from the members at each call, so it holds usable pointers only once
// setupUi has made the boxes. The row must be 0 to 5; row 3, mask bit 8, is the wind.
QCheckBox* U::elementBox(int row) const {
  QCheckBox* const boxes[kElements] = {checkBox_showHeight, checkBox_showTemperature, checkBox_showDewpoint,
                                       checkBox_showWind,   checkBox_showStationId,   checkBox_showStation};
  return boxes[row];
}

// The order must match that in elementBox: a swap in only one of them would pair a box with
// another element's colour.
QPushButton* U::elementButton(int row) const {
  QPushButton* const buttons[kElements] = {pushButton_heightColor,    pushButton_temperatureColor,
                                           pushButton_dewpointColor,  pushButton_windColor,
                                           pushButton_stationIdColor, pushButton_stationColor};
  return buttons[row];
}

void U::setupUi(QDialog* dialog) {
  // Comes first because tab_elementSelection and buttonBox are members of the base form.
  setupPlotForm(dialog, "upperairOptionDialog", true, true);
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
  // Runs only after all twelve widgets exist, since each lookup reads all six members of its kind.
  for (int row = 0; row < kElements; ++row) {
    elementButton(row)->setFixedWidth(40);
    gridLayout_elements->addWidget(elementBox(row), row, 0);
    gridLayout_elements->addWidget(elementButton(row), row, 1);
  }
  // Row 6 is empty and takes the spare height, which keeps the six element rows together at the
  // top.
  gridLayout_elements->setRowStretch(kElements, 1);
  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

void U::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QDialog::tr("Upperair Plot Options"));
  checkBox_showHeight->setText(QDialog::tr("Height"));
  checkBox_showTemperature->setText(QDialog::tr("Temperature"));
  checkBox_showDewpoint->setText(QDialog::tr("Dew Point"));
  checkBox_showWind->setText(QDialog::tr("Wind"));
  checkBox_showStationId->setText(QDialog::tr("Station ID"));
  checkBox_showStation->setText(QDialog::tr("Station"));
  retranslatePlotForm({QDialog::tr("Height"), QDialog::tr("Temperature"), QDialog::tr("Dewpoint Temperature"),
                       QDialog::tr("Isotachs")});
}
