/*
 * Builds the synoptic chart options form as two group boxes above a button row. setupUi makes the
 * widgets and lays them out, has retranslateUi put in the texts and the combo box entries, and
 * makes the connections last. retranslateUi may run again after a change of language, but it
 * refills the combo boxes, so a caller has to set their selections again afterwards.
 */
#include "dialogs/ui_synoptic_chart_dialog.h"

#include <QCoreApplication>

#include "dialogs/option_dialog_util.h"
#include "dialogs/ui_form_util.h"

void Ui_synopticChartDialog::setupUi(QDialog* dialog) {
  // A name the caller has already given the dialog is kept.
  if (dialog->objectName().isEmpty()) dialog->setObjectName("synopticChartDialog");
  // Blocks only the windows this dialog belongs to, not the whole application. Qt honours the
  // modality only if it is set before the dialog is shown.
  dialog->setWindowModality(Qt::WindowModal);
  dialog->resize(300, 380);
  verticalLayout = make_named<QVBoxLayout>(dialog, "verticalLayout");

  groupBox_contourDisplay = make_named<QGroupBox>(dialog, "groupBox_contourDisplay");
  formLayout_contour = make_named<QFormLayout>(groupBox_contourDisplay, "formLayout_contour");
  QWidget* c = groupBox_contourDisplay;
  label_8 = make_named<QLabel>(c, "label_8");
  pushButton_lineColor = make_color_button(c, "pushButton_lineColor");
  label_7 = make_named<QLabel>(c, "label_7");
  lineEdit_lineWidth = make_named<QLineEdit>(c, "lineEdit_lineWidth");
  label_9 = make_named<QLabel>(c, "label_9");
  comboBox_lineStyle = make_named<QComboBox>(c, "comboBox_lineStyle");
  checkBox_showGridValue = make_named<QCheckBox>(c, "checkBox_showGridValue");
  label_10 = make_named<QLabel>(c, "label_10");
  comboBox_shadeScheme = make_named<QComboBox>(c, "comboBox_shadeScheme");
  // The order of the addRow calls sets the order on screen; the numbers in the label names do not
  // follow it.
  formLayout_contour->addRow(label_8, pushButton_lineColor);
  formLayout_contour->addRow(label_7, lineEdit_lineWidth);
  formLayout_contour->addRow(label_9, comboBox_lineStyle);
  // The check box carries its own caption, so it is added without a label and spans both columns.
  formLayout_contour->addRow(checkBox_showGridValue);
  formLayout_contour->addRow(label_10, comboBox_shadeScheme);
  verticalLayout->addWidget(groupBox_contourDisplay);

  groupBox_symbolsDisplay = make_named<QGroupBox>(dialog, "groupBox_symbolsDisplay");
  formLayout_symbols = make_named<QFormLayout>(groupBox_symbolsDisplay, "formLayout_symbols");
  QWidget* s = groupBox_symbolsDisplay;
  label = make_named<QLabel>(s, "label");
  comboBox_windSize = make_named<QComboBox>(s, "comboBox_windSize");
  label_2 = make_named<QLabel>(s, "label_2");
  pushButton_windColor = make_color_button(s, "pushButton_windColor");
  label_5 = make_named<QLabel>(s, "label_5");
  comboBox_symbolSize = make_named<QComboBox>(s, "comboBox_symbolSize");
  label_3 = make_named<QLabel>(s, "label_3");
  comboBox_textSize = make_named<QComboBox>(s, "comboBox_textSize");
  label_4 = make_named<QLabel>(s, "label_4");
  pushButton_textColor = make_color_button(s, "pushButton_textColor");
  formLayout_symbols->addRow(label, comboBox_windSize);
  formLayout_symbols->addRow(label_2, pushButton_windColor);
  formLayout_symbols->addRow(label_5, comboBox_symbolSize);
  formLayout_symbols->addRow(label_3, comboBox_textSize);
  formLayout_symbols->addRow(label_4, pushButton_textColor);
  verticalLayout->addWidget(groupBox_symbolsDisplay);

  buttonBox =
      make_button_box(dialog, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
  verticalLayout->addWidget(buttonBox);

  // The entries are filled in before connect_form runs, so the index changes this causes reach
  // none of the connections made there.
  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

void Ui_synopticChartDialog::retranslateUi(QDialog* dialog) {
  // The context string is part of the key of each translation: changing it loses the translated
  // texts, and translate() then returns the English source text.
  const auto tr = [](const char* text) { return QCoreApplication::translate("synopticChartDialog", text); };
  dialog->setWindowTitle(tr("Synoptic Chart Options"));
  groupBox_contourDisplay->setTitle(tr("Contour Display"));
  label_8->setText(tr("Line Color"));
  label_7->setText(tr("Line Width"));
  label_9->setText(tr("Line Style"));
  fill_line_style_items(comboBox_lineStyle);
  checkBox_showGridValue->setText(tr("Show grid value"));
  label_10->setText(tr("Shading scheme"));
  fill_shade_scheme_items(comboBox_shadeScheme);
  groupBox_symbolsDisplay->setTitle(tr("Symbols Display"));
  label->setText(tr("Barb Size"));
  label_2->setText(tr("Barb Color"));
  label_5->setText(tr("Symbol Size"));
  label_3->setText(tr("Text Size"));
  label_4->setText(tr("Text Color"));
  // Both size boxes offer the same plain numbers, which need no translation. Without clear() a
  // second call would leave twelve entries instead of six; with it, the selection falls back to
  // the first entry, "1".
  for (QComboBox* size : {comboBox_windSize, comboBox_symbolSize}) {
    size->clear();
    size->addItems({"1", "1.5", "2", "2.5", "3", "4"});
  }
  // The wording depends on the language but the position does not: index 0 is small, index 1 is
  // large.
  comboBox_textSize->clear();
  comboBox_textSize->addItems({tr("Small"), tr("Large")});
}
