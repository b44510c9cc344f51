#pragma once
// What the layer option dialogs share: number fields, colour buttons, the
// display settings a new contour starts from, and the checks that keep
// settings which would hang the analysis or exhaust memory from reaching a
// layer. GUI thread only.
#include <QString>

#include "analysis/analysis_param.h"
#include "render/mgraphic_contour.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStyle;
class QWidget;

// Number fields. Decimals are shown as ConvertDoubleToString writes them
// into a 16-character buffer at the given precision, integers with "%d".
// Text is read back as its leading number in the "C" form (strtod, strtol
// base 10); text without one reads as 0, and an integer beyond the range of
// int as the nearest end of it.
void set_double_field(QLineEdit* edit, double value, double precision);
double read_double_field(const QLineEdit* edit);
void set_int_field(QLineEdit* edit, int value);
int read_int_field(const QLineEdit* edit);

// The style object of one dialog's colour buttons: a style that paints a
// push button with its palette's Button colour, whatever the desktop style.
// The dialog owns it and deletes it after its widgets are gone.
QStyle* new_color_button_style();
// Shows the colour (0xAARRGGBB; the alpha byte is ignored) on the button's
// face: the palette of the button's window with the Button role of every
// colour group set to it, drawn with `style`.
void paint_color_button(QPushButton* button, unsigned int color, QStyle* style);
// Opens the colour chooser on the button's colour. When a colour is chosen
// the button shows it and *color becomes (red << 16) | (green << 8) | blue,
// alpha byte 0, and true is returned; a cancelled choice changes nothing.
bool pick_button_color(QPushButton* button, QStyle* style, unsigned int* color);

// The colour the lines of a contour or wind display record are drawn in, as
// its colour button shows it: the own colour when the colour index is -1,
// else the isoline colour table's entry, whose first has no colour of its
// own and is drawn white on the black background of theme 0, black on the
// others.
unsigned int drawn_line_color(int color_index, unsigned int color);

// The combo box's index into `value`; a value the list has no item for
// (no current item) is kept.
void read_combo_index(const QComboBox* box, int& value);

// The display settings of a contour the dialogs create: the isoline colour
// the layers would hand out next (18 counting as 0) with its table colour,
// width 2, solid, no shading, no grid values, colour bar on.
tagGraphicContourParam default_contour_display();

// "Shade isoline" read into the records: shading on or off; switched on, a
// shading scheme of 0 becomes 1 (a scheme chosen elsewhere stays), switched
// off the scheme becomes 0.
void apply_shading_switch(bool checked, isoline_analysis_param& ia, tagGraphicContourParam& display);

// The widgets of the analysis choices and of the contour display that the
// plot dialogs share, moved to (true) or from (false) the working records.
struct tagAnalysisWidgets {
  QComboBox* algorithm;
  QComboBox* background_model;
  QCheckBox* smooth_field;
};
struct tagContourDisplayWidgets {
  QPushButton* line_color;
  QLineEdit* line_width;
  QComboBox* line_style;
  QCheckBox* shade_isoline;
  QCheckBox* show_grid_value;
};
void exchange_analysis(bool to_widgets, const tagAnalysisWidgets& w, obj_analysis_param& oa);
// The colour is only shown: the colour button's handler stores it.
void exchange_contour_display(bool to_widgets, const tagContourDisplayWidgets& w, QStyle* style,
                              tagGraphicContourParam& display, isoline_analysis_param& ia);

// Largest analysis grid a dialog accepts, per axis (about 16 million points,
// some 128 MB of doubles before the analysis' own buffers).
constexpr double kMaxAnalysisGridSide = 4001;
// kMaxIsolineLevels (analysis/analysis_param.h): more isolines than the
// contouring takes.

// Why the objective-analysis grid cannot be analysed (an interval that is not
// a positive number, a start not below its end, an area less than one
// interval across, too many points); empty when it can.
QString analysis_grid_problem(const obj_analysis_param& oa);
// Why uniform levels cannot be contoured (an interval of 0 or not leading
// from the first level to the last, a bound that is not a number, more than
// kMaxIsolineLevels levels); empty when they can, and for a level list.
QString isoline_levels_problem(const isoline_analysis_param& ia);

// A refused setting: a warning the user closes, after which the dialog stays
// open.
void show_refusal(QWidget* parent, const QString& text);
