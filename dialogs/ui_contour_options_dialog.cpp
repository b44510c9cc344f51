/*
 * Builds the contour options form: an analysis group above a display group, with the dialog
 * buttons at the bottom. setupUi creates each group's widgets as children of that group, places
 * them in the group's own grid and then stacks the groups in the dialog's vertical layout.
 * retranslateUi supplies the texts and also the items of the combo boxes, so these are empty until
 * it has run. The form holds no settings; its user fills and reads the fields.
 */
#include "dialogs/ui_contour_options_dialog.h"

#include "dialogs/option_dialog_util.h"
#include "dialogs/ui_form_util.h"

void Ui_contourOptionsDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName("contourOptionsDialog");
  // Window modality blocks the parent window and its ancestors, not the whole application. Qt
  // applies a change only when the window is next shown, so it is set here, before showing.
  dialog->setWindowModality(Qt::WindowModal);
  verticalLayout = make_named<QVBoxLayout>(dialog, "verticalLayout");

  groupBox_contourAnalysis = make_named<QGroupBox>(dialog, "groupBox_contourAnalysis");
  // The group, not the dialog, is the parent of the widgets below, so they are hidden, disabled
  // and destroyed with it.
  QWidget* a = groupBox_contourAnalysis;
  gridLayout_analysis = make_named<QGridLayout>(a, "gridLayout_analysis");
  label = make_named<QLabel>(a, "label");
  lineEdit_lonStart = make_named<QLineEdit>(a, "lineEdit_lonStart");
  label_2 = make_named<QLabel>(a, "label_2");
  lineEdit_lonEnd = make_named<QLineEdit>(a, "lineEdit_lonEnd");
  label_3 = make_named<QLabel>(a, "label_3");
  lineEdit_latStart = make_named<QLineEdit>(a, "lineEdit_latStart");
  label_4 = make_named<QLabel>(a, "label_4");
  lineEdit_latEnd = make_named<QLineEdit>(a, "lineEdit_latEnd");
  radioButton_tripletFormat = make_named<QRadioButton>(a, "radioButton_tripletFormat");
  lineEdit_isolineStart = make_named<QLineEdit>(a, "lineEdit_isolineStart");
  label_5 = make_named<QLabel>(a, "label_5");
  lineEdit_isolineInterval = make_named<QLineEdit>(a, "lineEdit_isolineInterval");
  label_6 = make_named<QLabel>(a, "label_6");
  lineEdit_isolineEnd = make_named<QLineEdit>(a, "lineEdit_isolineEnd");
  radioButton_discreteFormat = make_named<QRadioButton>(a, "radioButton_discreteFormat");
  lineEdit_isolineValues = make_named<QLineEdit>(a, "lineEdit_isolineValues");
  checkBox_shadeIsoline = make_named<QCheckBox>(a, "checkBox_shadeIsoline");
  label_11 = make_named<QLabel>(a, "label_11");
  comboBox_smoothMethod = make_named<QComboBox>(a, "comboBox_smoothMethod");
  // The grid has five columns because the triplet row needs them: start, colon, interval, colon,
  // end. Headings and the value list span all five, while the longitude and latitude ranges use
  // only the first three.
  gridLayout_analysis->addWidget(label, 0, 0, 1, 5);
  gridLayout_analysis->addWidget(lineEdit_lonStart, 1, 0);
  gridLayout_analysis->addWidget(label_2, 1, 1);
  gridLayout_analysis->addWidget(lineEdit_lonEnd, 1, 2);
  gridLayout_analysis->addWidget(label_3, 2, 0, 1, 5);
  gridLayout_analysis->addWidget(lineEdit_latStart, 3, 0);
  gridLayout_analysis->addWidget(label_4, 3, 1);
  gridLayout_analysis->addWidget(lineEdit_latEnd, 3, 2);
  // This button and the discrete one share the group as parent, so Qt's auto-exclusive rule lets
  // only one of them be checked at a time.
  gridLayout_analysis->addWidget(radioButton_tripletFormat, 4, 0, 1, 5);
  gridLayout_analysis->addWidget(lineEdit_isolineStart, 5, 0);
  gridLayout_analysis->addWidget(label_5, 5, 1);
  gridLayout_analysis->addWidget(lineEdit_isolineInterval, 5, 2);
  gridLayout_analysis->addWidget(label_6, 5, 3);
  gridLayout_analysis->addWidget(lineEdit_isolineEnd, 5, 4);
  gridLayout_analysis->addWidget(radioButton_discreteFormat, 6, 0, 1, 5);
  gridLayout_analysis->addWidget(lineEdit_isolineValues, 7, 0, 1, 5);
  // The spans add up to the five columns: 2 for the check box, 1 for the label, 2 for the combo
  // box.
  gridLayout_analysis->addWidget(checkBox_shadeIsoline, 8, 0, 1, 2);
  gridLayout_analysis->addWidget(label_11, 8, 2);
  gridLayout_analysis->addWidget(comboBox_smoothMethod, 8, 3, 1, 2);
  verticalLayout->addWidget(groupBox_contourAnalysis);

  groupBox_contourDisplay = make_named<QGroupBox>(dialog, "groupBox_contourDisplay");
  QWidget* d = groupBox_contourDisplay;
  gridLayout_display = make_named<QGridLayout>(d, "gridLayout_display");
  label_8 = make_named<QLabel>(d, "label_8");
  pushButton_lineColor = make_named<QPushButton>(d, "pushButton_lineColor");
  label_7 = make_named<QLabel>(d, "label_7");
  lineEdit_lineWidth = make_named<QLineEdit>(d, "lineEdit_lineWidth");
  label_9 = make_named<QLabel>(d, "label_9");
  comboBox_lineStyle = make_named<QComboBox>(d, "comboBox_lineStyle");
  checkBox_showGridValue = make_named<QCheckBox>(d, "checkBox_showGridValue");
  label_10 = make_named<QLabel>(d, "label_10");
  comboBox_shadeScheme = make_named<QComboBox>(d, "comboBox_shadeScheme");
  // This grid has four columns, two pairs of label and field. The grid value box has no label and
  // takes a whole pair; the shading list spans the 3 columns after its label.
  gridLayout_display->addWidget(label_8, 0, 0);
  gridLayout_display->addWidget(pushButton_lineColor, 0, 1);
  gridLayout_display->addWidget(label_7, 0, 2);
  gridLayout_display->addWidget(lineEdit_lineWidth, 0, 3);
  gridLayout_display->addWidget(label_9, 1, 0);
  gridLayout_display->addWidget(comboBox_lineStyle, 1, 1);
  gridLayout_display->addWidget(checkBox_showGridValue, 1, 2, 1, 2);
  gridLayout_display->addWidget(label_10, 2, 0);
  gridLayout_display->addWidget(comboBox_shadeScheme, 2, 1, 1, 3);
  verticalLayout->addWidget(groupBox_contourDisplay);

  // The order of the flags has no effect; Qt arranges the buttons by the platform's convention.
  buttonBox =
      make_button_box(dialog, QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  verticalLayout->addWidget(buttonBox);

  // Adding the first item to an empty combo box makes it current and emits currentIndexChanged.
  // With the lists filled before connect_form, the connections made there do not see those
  // signals.
  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

// QDialog::tr looks the texts up in the context QDialog, not in one named after this form, so
// translations have to be filed there.
void Ui_contourOptionsDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QDialog::tr("Contour Analysis and Display"));
  groupBox_contourAnalysis->setTitle(QDialog::tr("Contour Analysis"));
  label->setText(QDialog::tr("Longitude start:end"));
  label_2->setText(":");
  label_3->setText(QDialog::tr("Latitude start:end"));
  label_4->setText(":");
  radioButton_tripletFormat->setText(QDialog::tr("Isoline value in triplet format (start:interval:end)"));
  label_5->setText(":");
  label_6->setText(":");
  radioButton_discreteFormat->setText(QDialog::tr("Isoline values in discrete format (comma to separate)"));
  checkBox_shadeIsoline->setText(QDialog::tr("Shade isoline"));
  label_11->setText(QDialog::tr("Smoothing"));
  // Clearing first keeps a second call from growing the list from 4 items to 8. It also drops the
  // selection, which falls back to item 0, so a caller that translates again must restore the
  // index. The item's position, unlike its text, does not depend on the language: None is 0 and
  // Gaussian Weighted is 3, so new items belong at the end.
  comboBox_smoothMethod->clear();
  comboBox_smoothMethod->addItems({QDialog::tr("None"), QDialog::tr("5 Points"), QDialog::tr("9 Points"),
                                   QDialog::tr("Gaussian Weighted")});
  groupBox_contourDisplay->setTitle(QDialog::tr("Contour Display"));
  label_8->setText(QDialog::tr("Line Color"));
  label_7->setText(QDialog::tr("Line Width"));
  label_9->setText(QDialog::tr("Line Style"));
  fill_line_style_items(comboBox_lineStyle);
  checkBox_showGridValue->setText(QDialog::tr("Show grid value"));
  label_10->setText(QDialog::tr("Shading scheme"));
  fill_shade_scheme_items(comboBox_shadeScheme);
}
