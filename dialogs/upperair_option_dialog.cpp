/*
 * Ties the six element rows of the form to `param`, the dialog's own copy of the layer's
 * parameters, through one table of member pointers, and leaves the contour side to `page`. The
 * slots work on `param` and `page`; applyChanges() is where the layer gets written. It reads the
 * check boxes, gives the page the chance to refuse, and then writes `param` and the page's
 * settings inside one host scope. OK closes the dialog after that, while Apply keeps it open,
 * refreshes the page and repaints.
 */
#include "dialogs/upperair_option_dialog.h"

#include <QStyle>
#include <iterator>

namespace {

using P = tagGraphicLayerUpperairParam;

// The element rows in mask order (row i is mask bit 1 << i): the check box,
// its colour button and the colour word it edits.
struct element_row {
  QCheckBox* Ui_upperairOptionDialog::*box;
  QPushButton* Ui_upperairOptionDialog::*button;
  uint32_t P::*color;
};
using U = Ui_upperairOptionDialog;
// The colour slots below pass row numbers 0 to 5 as literals and the element mask is built from
// the same numbers, so moving a row changes both what a button edits and what an existing mask
// means.
constexpr element_row kRows[] = {
    {&U::checkBox_showHeight, &U::pushButton_heightColor, &P::height_color},
    {&U::checkBox_showTemperature, &U::pushButton_temperatureColor, &P::temperature_color},
    {&U::checkBox_showDewpoint, &U::pushButton_dewpointColor, &P::depression_color},
    {&U::checkBox_showWind, &U::pushButton_windColor, &P::wind_color},
    {&U::checkBox_showStationId, &U::pushButton_stationIdColor, &P::number_color},
    {&U::checkBox_showStation, &U::pushButton_stationColor, &P::dot_color},
};
// The accessors index kRows without a check and the loops run to kElements, so a missing row would
// be read past the end.
static_assert(std::size(kRows) == upperairOptionDialog::kElements);

// Element ids of the selector and their bits in the contour-show mask.
std::vector<tagContourElement> upperair_elements() {
  // These bits differ from those of the element rows: height is 1 in element_mask but 2 in
  // contour_mask.
  return {{mGraphicLayerUpperair::HEIGHT, 2},
          {mGraphicLayerUpperair::TEMPERATURE, 4},
          {mGraphicLayerUpperair::DEW_POINT, 8},
          {mGraphicLayerUpperair::WIND_SPEED, 16}};
}

}  // namespace

// Both defaults and the layer are dereferenced in the initialiser list, so none of the three
// pointers may be null.
upperairOptionDialog::upperairOptionDialog(mGraphicLayerUpperair* l, obj_analysis_param* default_oa,
                                           isoline_analysis_param* default_ia, QWidget* parent)
    : QDialog(parent),
      buttonStyle(new_color_button_style()),
      layer(l),
      param(l->param),
      page(upperair_elements(), *default_oa, *default_ia) {
  setupUi(this);
  connect(buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
          &upperairOptionDialog::apply);
  // Must follow setupUi(), which creates the widgets handed over here, and precede page.open().
  page.bind(this, buttonStyle.get(), plot_page_widgets(*this, comboBox_oaElement));

  upperairDataExchange(true);
  checkBox_showByLevel->setChecked(param.flag != 0);
  page.open(*layer, param.contour_mask);
  tabWidget_optionCategary->setCurrentIndex(0);
}

upperairOptionDialog::~upperairOptionDialog() = default;

QCheckBox* upperairOptionDialog::elementBox(int row) const {
  return this->*kRows[row].box;
}

QPushButton* upperairOptionDialog::elementButton(int row) const {
  return this->*kRows[row].button;
}

uint32_t& upperairOptionDialog::color_word(int row) {
  return param.*kRows[row].color;
}

// Towards the widgets this sets boxes and button colours. The way back reads the boxes alone,
// because pick_element_color() passes the address of the colour word in `param` itself.
void upperairOptionDialog::upperairDataExchange(bool to_widgets) {
  if (!to_widgets) {
    // Rebuilt from zero: height and wind checked give 1 | 8 = 9, and a bit above the six rows is
    // dropped.
    param.element_mask = 0;
    for (int row = 0; row < kElements; ++row)
      if (elementBox(row)->isChecked()) param.element_mask |= 1u << row;
    return;
  }
  for (int row = 0; row < kElements; ++row) {
    elementBox(row)->setChecked((param.element_mask >> row) & 1u);
    paint_color_button(elementButton(row), color_word(row), buttonStyle.get());
  }
}

void upperairOptionDialog::oaDataExchange(bool to_widgets) {
  page.oaExchange(to_widgets);
}

void upperairOptionDialog::contourDataExchange(bool to_widgets) {
  page.contourExchange(to_widgets);
}

void upperairOptionDialog::pick_element_color(int row) {
  pick_button_color(elementButton(row), buttonStyle.get(), &color_word(row));
}

void upperairOptionDialog::on_pushButton_heightColor_clicked() {
  pick_element_color(0);
}
void upperairOptionDialog::on_pushButton_temperatureColor_clicked() {
  pick_element_color(1);
}
void upperairOptionDialog::on_pushButton_dewpointColor_clicked() {
  pick_element_color(2);
}
void upperairOptionDialog::on_pushButton_windColor_clicked() {
  pick_element_color(3);
}
void upperairOptionDialog::on_pushButton_stationIdColor_clicked() {
  pick_element_color(4);
}
void upperairOptionDialog::on_pushButton_stationColor_clicked() {
  pick_element_color(5);
}

void upperairOptionDialog::on_pushButton_lineColor_clicked() {
  page.lineColorClicked();
}

void upperairOptionDialog::on_comboBox_oaElement_currentIndexChanged(int index) {
  page.selectElement(index, param.contour_mask);
}

void upperairOptionDialog::on_checkBox_showContour_clicked() {
  // The page works out the new mask, but `param` holds it, so it reaches the layer only with
  // applyChanges().
  param.contour_mask = page.showContourClicked(param.contour_mask);
}

// The page is read before the dialogs open, so that they start from what it
// shows rather than from the values last taken over.
void upperairOptionDialog::on_pushButton_moreOaOptions_clicked() {
  page.moreOaOptions();
}

void upperairOptionDialog::on_pushButton_moreContourOptions_clicked() {
  page.moreContourOptions();
}

bool upperairOptionDialog::applyChanges() {
  upperairDataExchange(false);
  // A refusal has to come before the first write to the layer; `param` has already taken over the
  // boxes by then.
  if (!page.readForWriteBack(*layer)) return false;
  QString nothing_drawn;
  {
    // The scope ends with this block, so the message below opens only after it has closed.
    const tagOptionDialogHost::change_scope gl(host);
    layer->param = param;
    nothing_drawn = page.writeBack(*layer, false, param.contour_mask);
  }
  // This text is a notice and not a refusal: the settings are in the layer already, so the result
  // stays true and OK still closes.
  if (!nothing_drawn.isEmpty()) show_refusal(this, nothing_drawn);
  return true;
}

void upperairOptionDialog::updateDerivedParameters() {
  page.refresh(*layer, param.contour_mask);
}

void upperairOptionDialog::accept() {
  // After a refusal the dialog stays open, so the setting can be corrected.
  if (applyChanges()) QDialog::accept();
}

void upperairOptionDialog::apply() {
  if (!applyChanges()) return;
  updateDerivedParameters();
  host.repaint();
}
