/*
 * Edits working copies of one contour's isoline and display settings, then passes them to a layer
 * or back to the caller's records. The slots keep coupled widgets and both copies in step while
 * the form is open; the number fields are read only in applyChanges. That method checks the area
 * and levels first, and only then commits, recontouring the layer if the isolines differ. Both
 * accept and apply go through it, and do nothing more when it returns false.
 */
#include "dialogs/contour_dialog.h"

#include <QMessageBox>
#include <QSignalBlocker>
#include <QStyle>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "data/c_locale.h"
#include "data/view_util.h"
#include "dialogs/mcontour_working_list.h"
#include "dialogs/option_dialog_util.h"

namespace {

constexpr double kAreaPrecision = 1e-6;   // degrees
constexpr double kLevelPrecision = 1e-9;  // units of the field

// Writes the list in the form that parse_isoline_values reads, without a comma at either end
// because the parser refuses empty items.
QString levels_text(const std::vector<double>& levels) {
  QString text;
  char number[16];
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (i) text += ',';
    text += QString::fromLatin1(ConvertDoubleToString(number, sizeof number, levels[i], kLevelPrecision));
  }
  return text;
}

// The warning of a level list that cannot be taken: no parent, no title.
void warn_isoline_values(const QString& detail) {
  QMessageBox box;
  QString text = QObject::tr("Warning: Invalid input isoline values");
  if (!detail.isEmpty()) text += "\n" + detail;
  box.setText(text);
  box.exec();
}

}  // namespace

// Each pass reads one number and jumps past the next comma. "500,504x,508" gives 500, 504 and 508;
// "500,,508" is refused because no number starts at the second comma.
bool parse_isoline_values(const QString& text, std::vector<double>& levels) {
  // The pointers below point into this array, so it must live as long as the loop.
  const QByteArray bytes = text.toLocal8Bit();
  const char* p = bytes.constData();
  if (*p == '\0') return false;
  std::vector<double> read;
  // strtod takes its decimal sign from the locale. Where that is a comma, "1,5" would read as the
  // single number 1.5 instead of two levels.
  mCLocaleScope c_numbers;
  for (;;) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    // strtod leaves end at p when it finds no number. It also accepts "inf" and "nan" and returns
    // infinity on overflow, which the second test refuses.
    if (end == p || !std::isfinite(v)) return false;
    read.push_back(v);
    const char* comma = std::strchr(end, ',');
    if (!comma) break;
    // After a trailing comma this is the terminating NUL, so the next pass finds no number and
    // refuses the text.
    p = comma + 1;
  }
  levels = std::move(read);
  return true;
}

// Both records are dereferenced here, so neither pointer may be null, even in copy mode.
contourDialog::contourDialog(mGraphicLayerContour* l, isoline_analysis_param* ia,
                             tagGraphicContourParam* display, QWidget* parent)
    : QDialog(parent),
      buttonStyle(new_color_button_style()),
      layer(l),
      target_ia(ia),
      target_display(display),
      work_ia(*ia),
      work_display(*display) {
  setupUi(this);
  if (layer) {
    connect(buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &contourDialog::apply);
    if (layer->contour_count > 0 && !layer->contours.empty()) element = layer->contours.front().element;
  } else {
    buttonBox->button(QDialogButtonBox::Apply)->setEnabled(false);
  }

  {
    // Filling the form must not count as a choice: the shading slot writes to both working
    // records. It is called once by hand below, when everything is loaded.
    const QSignalBlocker b1(comboBox_smoothMethod), b2(comboBox_lineStyle), b3(comboBox_shadeScheme);
    set_double_field(lineEdit_lonStart, work_ia.lon_start, kAreaPrecision);
    set_double_field(lineEdit_lonEnd, work_ia.lon_end, kAreaPrecision);
    set_double_field(lineEdit_latStart, work_ia.lat_start, kAreaPrecision);
    set_double_field(lineEdit_latEnd, work_ia.lat_end, kAreaPrecision);
    radioButton_tripletFormat->setChecked(work_ia.use_triplet);
    radioButton_discreteFormat->setChecked(!work_ia.use_triplet);
    // Both forms are shown, the one not in use disabled, so that switching
    // starts from the record's values rather than from empty fields.
    set_double_field(lineEdit_isolineStart, work_ia.value_start, kLevelPrecision);
    set_double_field(lineEdit_isolineInterval, work_ia.value_interval, kLevelPrecision);
    set_double_field(lineEdit_isolineEnd, work_ia.value_end, kLevelPrecision);
    lineEdit_isolineValues->setText(levels_text(work_ia.values));
    enable_level_fields();
    checkBox_shadeIsoline->setChecked(work_ia.shade);
    comboBox_smoothMethod->setCurrentIndex(work_ia.smooth_method);
    paint_color_button(pushButton_lineColor, drawn_line_color(work_display.color_index, work_display.color),
                       buttonStyle.get());
    set_int_field(lineEdit_lineWidth, work_display.line_width);
    comboBox_lineStyle->setCurrentIndex(work_display.dash);
    checkBox_showGridValue->setChecked(work_display.grid_value);
    // A number outside the list leaves no item chosen (index -1); the test below then skips the
    // slot and the record keeps its scheme and shading.
    comboBox_shadeScheme->setCurrentIndex(work_display.shade);
  }
  // A scheme shown switches shading on, as choosing it would.
  if (work_display.shade != 0 && comboBox_shadeScheme->currentIndex() >= 0)
    on_comboBox_shadeScheme_currentIndexChanged(comboBox_shadeScheme->currentIndex());
}

contourDialog::~contourDialog() = default;

void contourDialog::enable_level_fields() {
  const bool triplet = work_ia.use_triplet;
  lineEdit_isolineStart->setEnabled(triplet);
  lineEdit_isolineInterval->setEnabled(triplet);
  lineEdit_isolineEnd->setEnabled(triplet);
  lineEdit_isolineValues->setEnabled(!triplet);
}

// The clicked signal comes from the user, not from setChecked, so loading the form does not run
// this slot.
void contourDialog::on_radioButton_tripletFormat_clicked() {
  work_ia.use_triplet = true;
  enable_level_fields();
}

void contourDialog::on_radioButton_discreteFormat_clicked() {
  work_ia.use_triplet = false;
  enable_level_fields();
}

// Scheme 0 means no shading: choosing 3 ticks the box and sets shade, choosing 0 clears both.
// setChecked emits no clicked signal, so the box's own slot does not run in return.
void contourDialog::on_comboBox_shadeScheme_currentIndexChanged(int index) {
  if (index < 0) return;
  work_display.shade = index;
  checkBox_shadeIsoline->setChecked(index != 0);
  work_ia.shade = index != 0;
}

void contourDialog::on_checkBox_shadeIsoline_clicked() {
  apply_shading_switch(checkBox_shadeIsoline->isChecked(), work_ia, work_display);
  // If this changes the index, the scheme's slot runs and sets the box and work_ia.shade to match
  // the scheme.
  comboBox_shadeScheme->setCurrentIndex(work_display.shade);
}

void contourDialog::on_pushButton_lineColor_clicked() {
  // The index gives way to the picked colour; when nothing is picked, both stay as they were.
  if (pick_button_color(pushButton_lineColor, buttonStyle.get(), &work_display.color))
    work_display.color_index = -1;
}

bool contourDialog::applyChanges() {
  // The area and levels are checked on a local copy, so a refusal leaves work_ia and the targets
  // as they were.
  isoline_analysis_param ia = work_ia;
  ia.lon_start = read_double_field(lineEdit_lonStart);
  ia.lon_end = read_double_field(lineEdit_lonEnd);
  ia.lat_start = read_double_field(lineEdit_latStart);
  ia.lat_end = read_double_field(lineEdit_latEnd);
  // The layer session could not read back a bound beyond the numbers.
  for (double bound : {ia.lon_start, ia.lon_end, ia.lat_start, ia.lat_end})
    if (!std::isfinite(bound)) {
      show_refusal(this, tr("The area's longitudes and latitudes must be numbers."));
      return false;
    }
  // Only the form in use is read and checked; the other keeps its earlier values, so a bad entry
  // in a disabled field cannot block Apply.
  ia.use_triplet = radioButton_tripletFormat->isChecked();
  if (ia.use_triplet) {
    ia.value_start = read_double_field(lineEdit_isolineStart);
    ia.value_interval = read_double_field(lineEdit_isolineInterval);
    ia.value_end = read_double_field(lineEdit_isolineEnd);
    const QString problem = isoline_levels_problem(ia);
    if (!problem.isEmpty()) {
      show_refusal(this, problem);
      return false;
    }
  } else {
    std::vector<double> levels;
    if (!parse_isoline_values(lineEdit_isolineValues->text(), levels)) {
      warn_isoline_values({});
      return false;
    }
    if (levels.size() > kMaxIsolineLevels) {
      warn_isoline_values(tr("At most %1 isoline values can be drawn.").arg(qulonglong(kMaxIsolineLevels)));
      return false;
    }
    ia.values = std::move(levels);
  }
  read_combo_index(comboBox_smoothMethod, ia.smooth_method);
  // The entries are accepted from here on. If the contouring below fails, the working records keep
  // them although the layer's settings are put back.
  work_ia = ia;
  work_display.line_width = read_int_field(lineEdit_lineWidth);
  read_combo_index(comboBox_lineStyle, work_display.dash);
  work_display.grid_value = checkBox_showGridValue->isChecked();

  if (layer) {
    // Held to the end of the branch, so it covers both the contouring and set_contour_param.
    const tagOptionDialogHost::change_scope gl(host);
    // Looked up again: the layer's records are the targets.
    const isoline_analysis_param* now = layer->get_ia_param(element);
    // A change of colour or line style alone skips the contouring.
    if (!now || !same_isolines(work_ia, *now)) {
      // Contours that cannot be made leave the layer drawing the ones it
      // has: it keeps their settings too, so that the dialog shows what is
      // drawn.
      const std::optional<isoline_analysis_param> kept =
          now ? std::optional<isoline_analysis_param>(*now) : std::nullopt;
      // This overwrites the record that now points to, which is why kept holds a copy of its
      // values.
      if (isoline_analysis_param* t = layer->get_ia_param(element)) *t = work_ia;
      const obj_analysis_param* oa = layer->get_oa_param(element);
      if (!layer->ComputeIsoline(element, oa ? *oa : obj_analysis_param{}, work_ia)) {
        // Looked up afresh, so that no pointer from before the contouring is used after it.
        if (isoline_analysis_param* t = layer->get_ia_param(element); t && kept) *t = *kept;
        show_refusal(this, tr("No isolines could be drawn with these settings: the area must lie within the "
                              "grid and span more than one row and column of it, and some level must lie "
                              "among the grid's values. The layer keeps the isolines it shows."));
        return false;
      }
    }
    // Reached only when the isolines stand, so a failed contouring leaves the layer's display
    // settings unchanged too.
    layer->set_contour_param(element, work_display);
  } else {
    if (!same_isolines(work_ia, *target_ia)) *target_ia = work_ia;
    *target_display = work_display;
  }
  return true;
}

void contourDialog::accept() {
  if (applyChanges()) QDialog::accept();
}

void contourDialog::apply() {
  if (!applyChanges()) return;
  host.repaint();
}
