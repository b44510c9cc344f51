/*
 * Edits a copy of a wind-grid layer's settings: the streamline fields directly, the contours of
 * the derived fields through `page`. Data flows from the layer into `param` and the form at
 * construction, and back in applyChanges, which reads the form, checks it and only then changes
 * the layer. Contour visibility lives in `param.contour_mask`, which the page is given and whose
 * new value it returns. Apply then refreshes the page and repaints, while OK just closes the
 * dialog.
 */
#include "dialogs/stream_option_dialog.h"

#include <QSignalBlocker>
#include <QStyle>
#include <cmath>

namespace {

constexpr double kThresholdPrecision = 0.001;  // m/s

// Element ids of the selector and their bits in the contour-show mask:
// vorticity, divergence, wind speed.
std::vector<tagContourElement> stream_elements() {
  // The selector reports a position, not an id, so the order of these entries matters as much as
  // their values.
  return {{17, 64}, {16, 32}, {8, 16}};
}

}  // namespace

streamOptionDialog::streamOptionDialog(mGraphicLayerStream* l, obj_analysis_param* default_oa,
                                       isoline_analysis_param* default_ia, QWidget* parent)
    : QDialog(parent),
      buttonStyle(new_color_button_style()),
      layer(l),
      param(l->param),
      page(stream_elements(), *default_oa, *default_ia) {
  setupUi(this);
  connect(buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
          &streamOptionDialog::apply);
  // The derived element group is a contour page without analysis widgets.
  page.bind(this, buttonStyle.get(),
            {comboBox_derivedElement,
             {nullptr, nullptr, nullptr},
             {pushButton_lineColor, lineEdit_lineWidth, comboBox_lineStyle, checkBox_shadeIsoline,
              checkBox_showGridValue},
             checkBox_showContour});
  streamlineDataExchange(true);
  page.open(*layer, param.contour_mask);
}

streamOptionDialog::~streamOptionDialog() = default;

void streamOptionDialog::streamlineDataExchange(bool to_widgets) {
  // setCurrentIndex would emit currentIndexChanged; blocking keeps the filling of the form from
  // looking like a choice by the user.
  const QSignalBlocker b1(comboBox_graphicsType), b2(comboBox_streamlineStyle),
      b3(comboBox_streamlineDensity);
  if (to_widgets) {
    comboBox_graphicsType->setCurrentIndex(param.display_mode);
    paint_color_button(pushButton_streamlineColor, drawn_line_color(param.color_index, param.color),
                       buttonStyle.get());
    set_int_field(lineEdit_streamlineWidth, param.line_width);
    comboBox_streamlineStyle->setCurrentIndex(param.line_style);
    // Density counts from 1 and the list from 0: density 3 is item 2.
    comboBox_streamlineDensity->setCurrentIndex(param.density - 1);
    set_double_field(lineEdit_windVelocityThreshold, param.speed_threshold, kThresholdPrecision);
    set_int_field(lineEdit_skipGridCount, param.grid_step);
    return;
  }
  // The colour is not read back here, since its button's handler has already stored it in `param`.
  read_combo_index(comboBox_graphicsType, param.display_mode);
  read_combo_index(comboBox_streamlineStyle, param.line_style);
  // Preset with the stored density so that a box without a current item changes nothing: a density
  // of 9 beyond the list goes in as 8 and comes out as 9 again.
  int density_index = param.density - 1;
  read_combo_index(comboBox_streamlineDensity, density_index);
  param.density = density_index + 1;
  param.line_width = read_int_field(lineEdit_streamlineWidth);
  param.grid_step = read_int_field(lineEdit_skipGridCount);
  param.speed_threshold = read_double_field(lineEdit_windVelocityThreshold);
}

void streamOptionDialog::derivedElementDataExchange(bool to_widgets) {
  page.contourExchange(to_widgets);
}

void streamOptionDialog::on_pushButton_streamlineColor_clicked() {
  // Index -1 marks an own colour; with any other index drawn_line_color would go on taking the
  // table's entry and ignore the colour just chosen. A cancelled choice keeps the index.
  if (pick_button_color(pushButton_streamlineColor, buttonStyle.get(), &param.color)) param.color_index = -1;
}

void streamOptionDialog::on_pushButton_lineColor_clicked() {
  page.lineColorClicked();
}

void streamOptionDialog::on_comboBox_derivedElement_currentIndexChanged(int index) {
  page.selectElement(index, param.contour_mask);
}

// Only the working mask changes; the layer gets it with the rest of `param` in applyChanges.
void streamOptionDialog::on_checkBox_showContour_clicked() {
  param.contour_mask = page.showContourClicked(param.contour_mask);
}

void streamOptionDialog::on_pushButton_moreContourOptions_clicked() {
  page.moreContourOptions();
}

// The form is read into `param` before the checks, so after a refusal the working copy holds the
// refused value while the layer is unchanged. The next attempt reads the fields afresh.
bool streamOptionDialog::applyChanges() {
  streamlineDataExchange(false);
  // The layer draws a barb or arrow every grid_step points.
  if (param.grid_step < 1) {
    // An empty field or text without a number reads as 0 and is refused here as well.
    show_refusal(this, tr("The skip grid count must be at least 1."));
    return false;
  }
  // The layer session could not read back a threshold beyond the numbers.
  if (!std::isfinite(param.speed_threshold)) {
    show_refusal(this, tr("The velocity threshold must be a number."));
    return false;
  }
  page.readForWriteBack(*layer);  // no analysis widgets: nothing refused
  const tagOptionDialogHost::change_scope gl(host);
  // Has to come before the assignment below: once `param` is copied the two densities are equal,
  // and the streamlines would never be traced again for a new one.
  if (param.density != layer->param.density) layer->ComputeStreamline(param.density);
  layer->param = param;
  page.writeBack(*layer, true, param.contour_mask);
  return true;
}

// apply() calls this after the layer has changed because the dialog stays open and goes on
// editing; accept() has no need of it.
void streamOptionDialog::updateDerivedParameters() {
  page.refresh(*layer, param.contour_mask);
}

void streamOptionDialog::accept() {
  if (applyChanges()) QDialog::accept();
}

void streamOptionDialog::apply() {
  if (!applyChanges()) return;
  updateDerivedParameters();
  host.repaint();
}
