/*
 * Moves numbers, colours, combo choices and check marks between the widgets of the option dialogs
 * and their working records, and judges whether the settings read can be used. Nothing is kept
 * here between calls: the caller hands in widgets, style and records, with `to_widgets` giving the
 * direction. The field readers report no errors, so bad input has to be caught afterwards. The two
 * `..._problem` functions do that for the analysis grid and the isoline levels, returning either
 * the text for show_refusal or an empty string.
 */
#include "dialogs/option_dialog_util.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/objective_analysis.h"
#include "data/c_locale.h"
#include "data/mcolor.h"
#include "data/view_util.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/mgraphic_component.h"

void set_double_field(QLineEdit* edit, double value, double precision) {
  char text[16];
  edit->setText(QString::fromLatin1(ConvertDoubleToString(text, sizeof text, value, precision)));
}

double read_double_field(const QLineEdit* edit) {
  const QByteArray text = edit->text().toLocal8Bit();
  // strtod follows the C locale in force: under a decimal-comma locale it would stop at the point
  // and read "2.5" as 2. Overflowing text, "inf" and "nan" give non-finite values, which the
  // caller has to test for.
  mCLocaleScope c_numbers;
  return std::strtod(text.constData(), nullptr);
}

void set_int_field(QLineEdit* edit, int value) {
  edit->setText(QString::number(value));
}

int read_int_field(const QLineEdit* edit) {
  const QByteArray text = edit->text().toLocal8Bit();
  const long v = std::strtol(text.constData(), nullptr, 10);
  // Where long is wider than int, 3000000000 is cut to 2147483647 here; where both have 32 bits,
  // strtol has already stopped at that limit.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

QStyle* new_color_button_style() {
  return QStyleFactory::create("Windows");
}

void paint_color_button(QPushButton* button, unsigned int color, QStyle* style) {
  // Starting from the window's palette, not the button's own, makes a repaint replace the earlier
  // colour and leaves the other roles as the dialog has them.
  QPalette palette = button->window()->palette();
  palette.setBrush(QPalette::All, QPalette::Button, QBrush(QColor(QRgb(color))));
  button->setPalette(palette);
  // setStyle takes no ownership, so one style object can serve all the buttons of a dialog. With a
  // null style the button keeps the one it has.
  if (style) button->setStyle(style);
}

bool pick_button_color(QPushButton* button, QStyle* style, unsigned int* color) {
  const QColor chosen = QColorDialog::getColor(button->palette().color(QPalette::Button), nullptr);
  // The chooser signals a cancel by an invalid colour; returning before the write keeps both the
  // record and the button as they were.
  if (!chosen.isValid()) return false;
  *color = (unsigned(chosen.red()) << 16) | (unsigned(chosen.green()) << 8) | unsigned(chosen.blue());
  paint_color_button(button, *color, style);
  return true;
}

unsigned int drawn_line_color(int color_index, unsigned int color) {
  return mcolor_isoline_drawn(color_index, color, mGraphicComponent::theme);
}

tagGraphicContourParam default_contour_display() {
  // The colour the new contour will be handed: one that no contour shows
  // (unless all the recorded ones are taken).
  const int index = mGraphicLayerContour::next_contour_color();
  tagGraphicContourParam p;
  p.color_index = index;
  p.color = MCOLOR_ISOLINE[index];
  p.line_width = 2;
  p.dash = 0;
  p.shade = 0;
  p.grid_value = false;
  p.color_bar = true;
  return p;
}

void apply_shading_switch(bool checked, isoline_analysis_param& ia, tagGraphicContourParam& display) {
  ia.shade = checked;
  // Scheme 3 stays 3 when the box is checked again, but unchecking loses it: 3 becomes 0, and the
  // next check gives 1.
  if (checked && display.shade == 0) display.shade = 1;
  if (!checked) display.shade = 0;
}

void read_combo_index(const QComboBox* box, int& value) {
  // A stored 7 in a list of five items leaves the box without a current item, index -1; writing
  // that back would destroy the 7.
  if (box->currentIndex() >= 0) value = box->currentIndex();
}

void exchange_analysis(bool to_widgets, const tagAnalysisWidgets& w, obj_analysis_param& oa) {
  if (to_widgets) {
    w.algorithm->setCurrentIndex(oa.algorithm);
    w.background_model->setCurrentIndex(oa.background_model);
    w.smooth_field->setChecked(oa.smooth_field);
  } else {
    read_combo_index(w.algorithm, oa.algorithm);
    read_combo_index(w.background_model, oa.background_model);
    oa.smooth_field = w.smooth_field->isChecked();
  }
}

void exchange_contour_display(bool to_widgets, const tagContourDisplayWidgets& w, QStyle* style,
                              tagGraphicContourParam& display, isoline_analysis_param& ia) {
  if (to_widgets) {
    paint_color_button(w.line_color, drawn_line_color(display.color_index, display.color), style);
    set_int_field(w.line_width, display.line_width);
    w.line_style->setCurrentIndex(display.dash);
    w.shade_isoline->setChecked(ia.shade);
    w.show_grid_value->setChecked(display.grid_value);
  } else {
    display.line_width = read_int_field(w.line_width);
    read_combo_index(w.line_style, display.dash);
    // The flag in `ia` and the scheme in `display` have to change together, hence the shared
    // helper instead of two assignments.
    apply_shading_switch(w.shade_isoline->isChecked(), ia, display);
    display.grid_value = w.show_grid_value->isChecked();
  }
}

QString analysis_grid_problem(const obj_analysis_param& oa) {
  // The comparisons are written negated because every comparison with NaN is false: `interval <=
  // 0` would let a NaN through, `!(interval > 0)` refuses it.
  if (!(oa.interval > 0) || !std::isfinite(oa.interval))
    return QObject::tr("The grid interval must be a number above 0.");
  if (!(oa.lon_start < oa.lon_end))
    return QObject::tr("The start longitude must be below the end longitude.");
  if (!(oa.lat_start < oa.lat_end)) return QObject::tr("The start latitude must be below the end latitude.");
  // Counted as the analysis counts them; it needs two points each way.
  const double columns = whole_intervals(oa.lon_end - oa.lon_start, oa.interval) + 1;
  // The + 1 turns intervals into points: a span of 60 degrees at 0.25 is 240 intervals, so 241
  // points.
  const double rows = whole_intervals(oa.lat_end - oa.lat_start, oa.interval) + 1;
  if (columns < 2 || rows < 2)
    return QObject::tr("The analysis area must span at least one grid interval each way.");
  // The limit is on the product, 4001 x 4001 = 16008001 points, not on each side: 8000 x 2000
  // passes. A NaN or infinite product is refused too.
  if (!(columns * rows <= kMaxAnalysisGridSide * kMaxAnalysisGridSide))
    return QObject::tr("The analysis grid would have %1 x %2 points; at most %3 x %3 can be analysed.")
        .arg(columns, 0, 'g', 12)
        .arg(rows, 0, 'g', 12)
        .arg(kMaxAnalysisGridSide);
  return {};
}

QString isoline_levels_problem(const isoline_analysis_param& ia) {
  if (!ia.use_triplet) return {};
  if (!std::isfinite(ia.value_start) || !std::isfinite(ia.value_end) || !std::isfinite(ia.value_interval))
    return QObject::tr("The first level, the interval and the last level must be numbers.");
  if (ia.value_interval == 0) return QObject::tr("The isoline interval must not be 0.");
  // From 500 to 600 by 4 the span is 25, which makes 26 levels; from 600 to 500 by -4 it is the
  // same. Equal bounds give 0, a single level. If the subtraction overflows, the infinite span
  // fails one of the two tests below.
  const double span = (ia.value_end - ia.value_start) / ia.value_interval;
  if (span < 0)
    return QObject::tr("The isoline interval must lead from the first level to the last: its sign is wrong.");
  // As the contouring counts them.
  if (!(span + 1 <= double(kMaxIsolineLevels)))
    return QObject::tr("These levels make more than %1 isolines; choose a larger interval.")
        .arg(qulonglong(kMaxIsolineLevels));
  return {};
}

void show_refusal(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, QObject::tr("Invalid setting"), text);
}
