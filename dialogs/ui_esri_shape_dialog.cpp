/*
 * Builds the form for the border and fill settings of shapes as a two-column list of labels and
 * fields. setupUi creates the widgets, adds them row by row, then sets the texts and connects the
 * form last, when all the named children exist.
 */
#include "dialogs/ui_esri_shape_dialog.h"

#include <QCoreApplication>

#include "dialogs/option_dialog_util.h"
#include "dialogs/ui_form_util.h"

void Ui_EsriShapeDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName("EsriShapeDialog");
  dialog->resize(280, 200);
  formLayout = make_named<QFormLayout>(dialog, "formLayout");
  label = make_named<QLabel>(dialog, "label");
  pushButton_lineColor = make_color_button(dialog, "pushButton_lineColor");
  label_2 = make_named<QLabel>(dialog, "label_2");
  lineEdit_lineWidth = make_named<QLineEdit>(dialog, "lineEdit_lineWidth");
  label_3 = make_named<QLabel>(dialog, "label_3");
  comboBox_lineStyle = make_named<QComboBox>(dialog, "comboBox_lineStyle");
  checkBox_fillPolygons = make_named<QCheckBox>(dialog, "checkBox_fillPolygons");
  label_4 = make_named<QLabel>(dialog, "label_4");
  pushButton_filledColor = make_color_button(dialog, "pushButton_filledColor");
  // Rows appear in the order of these calls, as a form layout's addRow appends at the bottom.
  formLayout->addRow(label, pushButton_lineColor);
  formLayout->addRow(label_2, lineEdit_lineWidth);
  formLayout->addRow(label_3, comboBox_lineStyle);
  // With a single widget, addRow lets it span both columns; the button box below does the same.
  formLayout->addRow(checkBox_fillPolygons);
  formLayout->addRow(label_4, pushButton_filledColor);

  buttonBox =
      make_button_box(dialog, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
  formLayout->addRow(buttonBox);

  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

void Ui_EsriShapeDialog::retranslateUi(QDialog* dialog) {
  const auto tr = [](const char* text) { return QCoreApplication::translate("EsriShapeDialog", text); };
  dialog->setWindowTitle(tr("ESRI Shape Properties"));
  label->setText(tr("Border Line Color"));
  label_2->setText(tr("Border Line Width"));
  label_3->setText(tr("Border Line Style"));
  // The style list gets its items here, so an index can be selected only after setupUi; on an
  // empty combo box setCurrentIndex has no effect.
  fill_line_style_items(comboBox_lineStyle);
  checkBox_fillPolygons->setText(tr("Fill Polygon-Type Shapes"));
  label_4->setText(tr("Filled Color"));
}
