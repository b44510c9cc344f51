/*
 * Builds the surface plot options form on top of the shared plot form and reaches its element rows
 * by number. One static table ties a row number to two member pointers, two object names and a
 * caption, so building, captioning and lookup all follow the same order. setupUi has to run first,
 * since it stores the widgets that the lookups and retranslateUi then read through the table.
 */
#include "dialogs/ui_surface_option_dialog.h"

#include "dialogs/ui_form_util.h"

using U = Ui_surfaceOptionDialog;

// The position in this table is the bit number as well as the place on the page, so moving a row
// changes both. A missing row would leave null member pointers at the end, which the loops over
// kElements would then follow. QT_TRANSLATE_NOOP only marks a caption for translation under the
// context "QDialog"; the lookup itself happens in retranslateUi, where QDialog::tr uses that same
// context.
const U::row U::kRows[U::kElements] = {
    {&U::checkBox_showWind, &U::pushButton_windColor, "checkBox_showWind", "pushButton_windColor",
     QT_TRANSLATE_NOOP("QDialog", "Wind")},
    {&U::checkBox_showCloudHighForm, &U::pushButton_chfColor, "checkBox_showCloudHighForm",
     "pushButton_chfColor", QT_TRANSLATE_NOOP("QDialog", "CH Form")},
    {&U::checkBox_showTemperature, &U::pushButton_temperatureColor, "checkBox_showTemperature",
     "pushButton_temperatureColor", QT_TRANSLATE_NOOP("QDialog", "Temperature")},
    {&U::checkBox_showCloudMidForm, &U::pushButton_cmfColor, "checkBox_showCloudMidForm",
     "pushButton_cmfColor", QT_TRANSLATE_NOOP("QDialog", "CM Form")},
    {&U::checkBox_showSeaLevelPressure, &U::pushButton_pressureColor, "checkBox_showSeaLevelPressure",
     "pushButton_pressureColor", QT_TRANSLATE_NOOP("QDialog", "Pressure")},
    {&U::checkBox_showWPP, &U::pushButton_wppColor, "checkBox_showWPP", "pushButton_wppColor",
     QT_TRANSLATE_NOOP("QDialog", "WPP")},
    {&U::checkBox_showTotalCloudAmount, &U::pushButton_tcaColor, "checkBox_showTotalCloudAmount",
     "pushButton_tcaColor", QT_TRANSLATE_NOOP("QDialog", "C Total amount")},
    {&U::checkBox_showPressureVar3H, &U::pushButton_pressureVar3HColor, "checkBox_showPressureVar3H",
     "pushButton_pressureVar3HColor", QT_TRANSLATE_NOOP("QDialog", "3H P Variation")},
    {&U::checkBox_showVisibility, &U::pushButton_visibilityColor, "checkBox_showVisibility",
     "pushButton_visibilityColor", QT_TRANSLATE_NOOP("QDialog", "Visibility")},
    {&U::checkBox_showCloudLowForm, &U::pushButton_clfColor, "checkBox_showCloudLowForm",
     "pushButton_clfColor", QT_TRANSLATE_NOOP("QDialog", "CL Form")},
    {&U::checkBox_showWPP1, &U::pushButton_wpp1Color, "checkBox_showWPP1", "pushButton_wpp1Color",
     QT_TRANSLATE_NOOP("QDialog", "WPP1")},
    {&U::checkBox_showWPP2, &U::pushButton_wpp2Color, "checkBox_showWPP2", "pushButton_wpp2Color",
     QT_TRANSLATE_NOOP("QDialog", "WPP2")},
    {&U::checkBox_showDewpoint, &U::pushButton_dewpointColor, "checkBox_showDewpoint",
     "pushButton_dewpointColor", QT_TRANSLATE_NOOP("QDialog", "Dew Point")},
    {&U::checkBox_showCloudLowAmount, &U::pushButton_claColor, "checkBox_showCloudLowAmount",
     "pushButton_claColor", QT_TRANSLATE_NOOP("QDialog", "CL Amount")},
    {&U::checkBox_showPrecipitation6H, &U::pushButton_precipitation6HColor, "checkBox_showPrecipitation6H",
     "pushButton_precipitation6HColor", QT_TRANSLATE_NOOP("QDialog", "6H Precipitation")},
    {&U::checkBox_showCloudLowHeight, &U::pushButton_clhColor, "checkBox_showCloudLowHeight",
     "pushButton_clhColor", QT_TRANSLATE_NOOP("QDialog", "CL Height")},
    {&U::checkBox_showStation, &U::pushButton_stationColor, "checkBox_showStation", "pushButton_stationColor",
     QT_TRANSLATE_NOOP("QDialog", "Station")},
};

// The bit must be 0 to 16, as nothing checks it here. Bit 2, for example, yields
// checkBox_showTemperature.
QCheckBox* U::elementBox(int bit) const {
  return this->*kRows[bit].box;
}

// Takes the same bit as elementBox, so a box and its colour button cannot drift apart.
QPushButton* U::elementButton(int bit) const {
  return this->*kRows[bit].button;
}

void U::setupUi(QDialog* dialog) {
  // The base form goes first: tab_elementSelection, the parent of the widgets below, and buttonBox
  // are inherited and not made here.
  setupPlotForm(dialog, "surfaceOptionDialog", true, true);
  dialog->resize(419, 404);
  gridLayout_elements = make_named<QGridLayout>(tab_elementSelection, "gridLayout_elements");
  // Two columns of rows: a check box and its colour button.
  for (int bit = 0; bit < kElements; ++bit) {
    QCheckBox* box = make_named<QCheckBox>(tab_elementSelection, kRows[bit].box_name);
    QPushButton* button = make_named<QPushButton>(tab_elementSelection, kRows[bit].button_name);
    button->setFixedWidth(40);
    // Storing through the table also fills the named member, so checkBox_showWind and
    // elementBox(0) are the same widget.
    this->*kRows[bit].box = box;
    this->*kRows[bit].button = button;
    // Even bits go to columns 0 and 1, odd bits to columns 2 and 3. Bit 5 gives row 2, column 2,
    // with its button in column 3; the last one, bit 16, stands alone on the left of row 8.
    const int r = bit / 2, c = (bit % 2) * 2;
    gridLayout_elements->addWidget(box, r, c);
    gridLayout_elements->addWidget(button, r, c + 1);
  }
  checkBox_selectAll = make_named<QCheckBox>(tab_elementSelection, "checkBox_selectAll");
  checkBox_clearAll = make_named<QCheckBox>(tab_elementSelection, "checkBox_clearAll");
  // 17 / 2 + 1 is 9, the first grid row below the elements.
  gridLayout_elements->addWidget(checkBox_selectAll, kElements / 2 + 1, 0);
  gridLayout_elements->addWidget(checkBox_clearAll, kElements / 2 + 1, 2);
  // Captions are written into the boxes, so this has to wait until the last of them exists.
  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

void U::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QDialog::tr("Surface Plot Options"));
  for (int bit = 0; bit < kElements; ++bit) (this->*kRows[bit].box)->setText(QDialog::tr(kRows[bit].text));
  checkBox_selectAll->setText(QDialog::tr("Select All"));
  checkBox_clearAll->setText(QDialog::tr("Clear All"));
  retranslatePlotForm({QDialog::tr("Pressure"), QDialog::tr("Temperature"),
                       QDialog::tr("Dewpoint Temperature"), QDialog::tr("Isotachs"),
                       QDialog::tr("Precipitation 6H")});
}
