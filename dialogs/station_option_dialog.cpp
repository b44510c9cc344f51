/*
 * Edits a copy of a station layer's settings and writes it back as a whole. The constructor copies
 * the layer's `param`, fills the form from it and lets `page` handle the single contour. Colour
 * choices and the shading switch go into the working records when clicked, while the other station
 * settings are read from the form in applyChanges. accept() and apply() both go through
 * applyChanges, which makes its refusals before it touches the layer.
 */
#include "dialogs/station_option_dialog.h"

#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kThresholdPrecision = 0.001;
// The layer's one contour and its display flag.
constexpr int kContourElement = 1;
}  // namespace

// Both defaults are dereferenced here, so neither pointer may be null. setupUi comes first because
// everything after it uses the form's widgets, and the page is bound to its widgets before it
// opens the element.
stationOptionDialog::stationOptionDialog(mGraphicLayerStation* l, obj_analysis_param* default_oa,
                                         isoline_analysis_param* default_ia, QWidget* parent)
    : QDialog(parent),
      buttonStyle(new_color_button_style()),
      layer(l),
      param(l->param),
      page({{kContourElement, STATION_CONTOUR}}, *default_oa, *default_ia) {
  setupUi(this);
  // setupUi connects only slots named after an object and its signal, like
  // on_pushButton_heightColor_clicked; apply() has no such name and needs its own connection.
  connect(buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
          &stationOptionDialog::apply);
  // Each group is exclusive by itself, so the colour choice and the threshold direction stay
  // independent even if their radio buttons share a parent widget.
  colorGroup.addButton(radioButton_heightSingleColor);
  colorGroup.addButton(radioButton_heightMultiColor);
  thresholdGroup.addButton(radioButton_thresholdLargerthan);
  thresholdGroup.addButton(radioButton_thresholdLess);
  page.bind(this, buttonStyle.get(), plot_page_widgets(*this, nullptr));

  checkBox_showHeight->setChecked(param.element_mask & STATION_VALUE);
  // Both buttons are set because an exclusive group ignores unchecking its checked button: when
  // single colour is wanted, it is checking the other button that clears this one.
  radioButton_heightMultiColor->setChecked(param.class_colors);
  radioButton_heightSingleColor->setChecked(!param.class_colors);
  pushButton_heightColor->setEnabled(!param.class_colors);
  paint_color_button(pushButton_heightColor, param.value_color, buttonStyle.get());
  checkBox_showStationId->setChecked(param.element_mask & STATION_NUMBER);
  paint_color_button(pushButton_stationIdColor, param.number_color, buttonStyle.get());
  checkBox_showStation->setChecked(param.element_mask & STATION_DOT);
  paint_color_button(pushButton_stationColor, param.dot_color, buttonStyle.get());
  radioButton_thresholdLargerthan->setChecked(param.threshold_above);
  radioButton_thresholdLess->setChecked(!param.threshold_above);
  set_double_field(lineEdit_heightThreshold, param.threshold, kThresholdPrecision);
  checkBox_heightThreshold->setChecked(param.threshold_on);
  // setChecked emits no clicked signal, so the handlers have not run while the form was filled,
  // and the enabled states must be set explicitly.
  enable_threshold();
  set_int_field(lineEdit_decimalCount, param.decimals);

  // The entry of element 1 wherever it stands in the list.
  page.openElement(*layer, param.element_mask);
  tabWidget_optionCategary->setCurrentIndex(0);
}

stationOptionDialog::~stationOptionDialog() = default;

// Only greys the widgets out. applyChanges still reads the threshold text while the box is off, so
// a non-finite number is refused in that state too.
void stationOptionDialog::enable_threshold() {
  const bool on = checkBox_heightThreshold->isChecked();
  radioButton_thresholdLargerthan->setEnabled(on);
  radioButton_thresholdLess->setEnabled(on);
  lineEdit_heightThreshold->setEnabled(on);
}

void stationOptionDialog::on_radioButton_heightSingleColor_clicked() {
  pushButton_heightColor->setEnabled(radioButton_heightSingleColor->isChecked());
}

void stationOptionDialog::on_radioButton_heightMultiColor_clicked() {
  pushButton_heightColor->setEnabled(!radioButton_heightMultiColor->isChecked());
}

void stationOptionDialog::on_checkBox_heightThreshold_clicked() {
  enable_threshold();
}

void stationOptionDialog::on_pushButton_heightColor_clicked() {
  pick_button_color(pushButton_heightColor, buttonStyle.get(), &param.value_color);
}

void stationOptionDialog::on_pushButton_stationIdColor_clicked() {
  pick_button_color(pushButton_stationIdColor, buttonStyle.get(), &param.number_color);
}

void stationOptionDialog::on_pushButton_stationColor_clicked() {
  pick_button_color(pushButton_stationColor, buttonStyle.get(), &param.dot_color);
}

void stationOptionDialog::on_pushButton_lineColor_clicked() {
  page.lineColorClicked();
}

// Records the switch in the page's working copies at once, without waiting for Apply; the layer is
// not touched here.
void stationOptionDialog::on_checkBox_shadeIsoline_clicked() {
  apply_shading_switch(checkBox_shadeIsoline->isChecked(), page.work.ia, page.work.display);
}

void stationOptionDialog::on_pushButton_moreOaOptions_clicked() {
  page.moreOaOptions();
}

void stationOptionDialog::on_pushButton_moreContourOptions_clicked() {
  page.moreContourOptions();
}

bool stationOptionDialog::applyChanges() {
  // The layer session could not read back a threshold beyond the numbers.
  const double threshold = read_double_field(lineEdit_heightThreshold);
  if (!std::isfinite(threshold)) {
    show_refusal(this, tr("The height threshold must be a number."));
    return false;
  }
  if (!page.readForWriteBack(*layer)) return false;
  // Rebuilt from zero, so bits other than these four do not survive an Apply.
  param.element_mask = 0;
  if (checkBox_showHeight->isChecked()) param.element_mask |= STATION_VALUE;
  if (checkBox_showStationId->isChecked()) param.element_mask |= STATION_NUMBER;
  if (checkBox_showStation->isChecked()) param.element_mask |= STATION_DOT;
  if (checkBox_showContour->isChecked()) param.element_mask |= STATION_CONTOUR;
  param.class_colors = radioButton_heightMultiColor->isChecked();
  param.threshold_on = checkBox_heightThreshold->isChecked();
  param.threshold_above = radioButton_thresholdLargerthan->isChecked();
  param.threshold = threshold;
  // "25" becomes 10, "-3" and text without a number become 0; the field is then rewritten to show
  // the value really used.
  param.decimals = std::clamp(read_int_field(lineEdit_decimalCount), 0, kMaxDecimals);
  set_int_field(lineEdit_decimalCount, param.decimals);
  QString nothing_drawn;
  {
    // The scope ends before the message box below, whose event loop should not run inside the
    // layer change.
    const tagOptionDialogHost::change_scope gl(host);
    layer->param = param;
    nothing_drawn = page.writeBack(*layer, false, param.element_mask);
  }
  // This is a notice, not a refusal: the settings are already in the layer, so the result stays
  // true and OK still closes the dialog.
  if (!nothing_drawn.isEmpty()) show_refusal(this, nothing_drawn);
  return true;
}

void stationOptionDialog::accept() {
  if (applyChanges()) QDialog::accept();
}

void stationOptionDialog::apply() {
  if (!applyChanges()) return;
  host.repaint();
}
