/*
 * Builds the widgets of the city forecast options form on a dialog it is given, lays them out in a
 * three-column grid and sets their texts. setupUi does the work in a fixed order: create, place,
 * set texts, connect. The member pointers have no value until it has run, so it comes before every
 * other use of the form.
 */
#include "dialogs/ui_cityforecast_option_dialog.h"

#include <QCoreApplication>

#include "dialogs/ui_form_util.h"

void Ui_cityforecastOptionDialog::setupUi(QDialog* dialog) {
  // A name the caller has already given the dialog is kept.
  if (dialog->objectName().isEmpty()) dialog->setObjectName("cityforecastOptionDialog");
  dialog->resize(325, 259);
  gridLayout = make_named<QGridLayout>(dialog, "gridLayout");
  // The two helpers keep creation to one line per widget. Each string repeats the member's name,
  // because Qt's connection by name matches a slot such as on_pushButton_colorWind_clicked to the
  // object name; rename both together.
  auto box = [dialog](const char* name) { return make_named<QCheckBox>(dialog, name); };
  auto button = [dialog](const char* name) { return make_color_button(dialog, name); };
  checkBox_showWind12H = box("checkBox_showWind12H");
  checkBox_showWind24H = box("checkBox_showWind24H");
  pushButton_colorWind = button("pushButton_colorWind");
  checkBox_showWPP12H = box("checkBox_showWPP12H");
  checkBox_showWPP24H = box("checkBox_showWPP24H");
  pushButton_colorWPP = button("pushButton_colorWPP");
  checkBox_showMinTemperature = box("checkBox_showMinTemperature");
  checkBox_showMaxTemperature = box("checkBox_showMaxTemperature");
  pushButton_colorTemperature = button("pushButton_colorTemperature");
  checkBox_showStationId = box("checkBox_showStationId");
  pushButton_colorStationId = button("pushButton_colorStationId");
  checkBox_showStation = box("checkBox_showStation");
  pushButton_colorStation = button("pushButton_colorStation");
  // Five rows, the colour button of each at its right.
  gridLayout->addWidget(checkBox_showWind12H, 0, 0);
  gridLayout->addWidget(checkBox_showWind24H, 0, 1);
  gridLayout->addWidget(pushButton_colorWind, 0, 2);
  gridLayout->addWidget(checkBox_showWPP12H, 1, 0);
  gridLayout->addWidget(checkBox_showWPP24H, 1, 1);
  gridLayout->addWidget(pushButton_colorWPP, 1, 2);
  gridLayout->addWidget(checkBox_showMinTemperature, 2, 0);
  gridLayout->addWidget(checkBox_showMaxTemperature, 2, 1);
  gridLayout->addWidget(pushButton_colorTemperature, 2, 2);
  // Rows 3 and 4 have a single box, so column 1 stays empty there and the button still goes into
  // column 2, in line with those above.
  gridLayout->addWidget(checkBox_showStationId, 3, 0);
  gridLayout->addWidget(pushButton_colorStationId, 3, 2);
  gridLayout->addWidget(checkBox_showStation, 4, 0);
  gridLayout->addWidget(pushButton_colorStation, 4, 2);

  buttonBox =
      make_button_box(dialog, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
  // Row 5, one row high and three columns wide, puts the buttons under the full width of the grid.
  gridLayout->addWidget(buttonBox, 5, 0, 1, 3);

  // Texts come after creation because retranslateUi uses the widget pointers without checking
  // them.
  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

// Sets texts only and creates nothing, so it can be called again after a change of language.
void Ui_cityforecastOptionDialog::retranslateUi(QDialog* dialog) {
  // The first argument is the translation context, under which the translation files must list
  // these texts; Qt returns the source text where it finds no translation.
  const auto tr = [](const char* text) {
    return QCoreApplication::translate("cityforecastOptionDialog", text);
  };
  dialog->setWindowTitle(tr("Cityforecast Options"));
  checkBox_showWind12H->setText(tr("Wind 12H"));
  checkBox_showWind24H->setText(tr("Wind 24H"));
  checkBox_showWPP12H->setText(tr("WPP 12H"));
  checkBox_showWPP24H->setText(tr("WPP 24H"));
  checkBox_showMinTemperature->setText(tr("Min Temperature"));
  checkBox_showMaxTemperature->setText(tr("Max Temperature"));
  checkBox_showStationId->setText(tr("Station ID"));
  checkBox_showStation->setText(tr("Station"));
}
