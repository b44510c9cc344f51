/*
 * Builds the typhoon options form in one grid of four columns and puts in its texts. Check boxes
 * stand in columns 0 and 2, and a colour button, where there is one, in the column right of its
 * box. setupUi makes and places the widgets, then calls retranslateUi, and connects the form only
 * when everything exists.
 */
#include "dialogs/ui_typhoon_option_dialog.h"

#include <QCoreApplication>

#include "dialogs/ui_form_util.h"

void Ui_typhoonOptionDialog::setupUi(QDialog* dialog) {
  // The default name is used only if the caller has set none.
  if (dialog->objectName().isEmpty()) dialog->setObjectName("typhoonOptionDialog");
  dialog->resize(319, 254);
  gridLayout = make_named<QGridLayout>(dialog, "gridLayout");
  // These two helpers keep the parent the same for all boxes and buttons, so only the object name
  // varies between calls.
  auto box = [dialog](const char* name) { return make_named<QCheckBox>(dialog, name); };
  auto button = [dialog](const char* name) { return make_color_button(dialog, name); };
  // Row by row; a colour button stands right of its box.
  checkBox_showTyphoonName = box("checkBox_showTyphoonName");
  checkBox_showTyphoonNumber = box("checkBox_showTyphoonNumber");
  // Neither box of this row has a colour, so columns 1 and 3 stay empty here.
  gridLayout->addWidget(checkBox_showTyphoonName, 0, 0);
  gridLayout->addWidget(checkBox_showTyphoonNumber, 0, 2);
  checkBox_showForecastCenter = box("checkBox_showForecastCenter");
  checkBox_showPosition = box("checkBox_showPosition");
  pushButton_positionColor = button("pushButton_positionColor");
  // Only the position has a colour button in this row, so column 1 is left free to keep the
  // right-hand pair in line with the rows below.
  gridLayout->addWidget(checkBox_showForecastCenter, 1, 0);
  gridLayout->addWidget(checkBox_showPosition, 1, 2);
  gridLayout->addWidget(pushButton_positionColor, 1, 3);
  checkBox_showTrack = box("checkBox_showTrack");
  pushButton_trackColor = button("pushButton_trackColor");
  checkBox_showForecastTrack = box("checkBox_showForecastTrack");
  pushButton_forecastTrackColor = button("pushButton_forecastTrackColor");
  gridLayout->addWidget(checkBox_showTrack, 2, 0);
  gridLayout->addWidget(pushButton_trackColor, 2, 1);
  gridLayout->addWidget(checkBox_showForecastTrack, 2, 2);
  gridLayout->addWidget(pushButton_forecastTrackColor, 2, 3);
  checkBox_showWindScale7Circle = box("checkBox_showWindScale7Circle");
  pushButton_windScale7CircleColor = button("pushButton_windScale7CircleColor");
  // The two wind circle rows use the left pair of columns only.
  gridLayout->addWidget(checkBox_showWindScale7Circle, 3, 0);
  gridLayout->addWidget(pushButton_windScale7CircleColor, 3, 1);
  checkBox_showWindScale10Circle = box("checkBox_showWindScale10Circle");
  pushButton_windScale10CircleColor = button("pushButton_windScale10CircleColor");
  gridLayout->addWidget(checkBox_showWindScale10Circle, 4, 0);
  gridLayout->addWidget(pushButton_windScale10CircleColor, 4, 1);

  buttonBox =
      make_button_box(dialog, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
  // Row 5 lies below the last boxes in row 4; the button box takes one row and all four columns.
  gridLayout->addWidget(buttonBox, 5, 0, 1, 4);

  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

void Ui_typhoonOptionDialog::retranslateUi(QDialog* dialog) {
  // Texts are looked up under "typhoonOptionDialog"; one without a translation is shown as written
  // here.
  const auto tr = [](const char* text) { return QCoreApplication::translate("typhoonOptionDialog", text); };
  dialog->setWindowTitle(tr("Typhoon Options Dialog"));
  checkBox_showTyphoonName->setText(tr("Typhoon Name"));
  checkBox_showTyphoonNumber->setText(tr("Typhoon number"));
  checkBox_showForecastCenter->setText(tr("Forecast Center"));
  checkBox_showPosition->setText(tr("Position"));
  checkBox_showTrack->setText(tr("Track"));
  checkBox_showForecastTrack->setText(tr("Forecast tracks"));
  checkBox_showWindScale7Circle->setText(tr("Wind scale 7 circle"));
  checkBox_showWindScale10Circle->setText(tr("Wind scale 10 circle"));
}
