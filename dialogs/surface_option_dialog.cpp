/*
 * Edits a copy of a surface layer's settings: which of 17 plot elements are shown, their colours,
 * and the contours of five analysed elements. A table ties each bit of `element_mask` to its check
 * box, colour button and colour word, so filling, reading and colour picking are all driven by the
 * bit number. The contour and analysis side is passed on to `page`, together with
 * `param.contour_mask`. Colours go into `param` when they are picked, the check boxes are read in
 * applyChanges, and the layer changes only once the page has accepted its fields.
 */
#include "dialogs/surface_option_dialog.h"

#include <QStyle>
#include <cstdio>
#include <iterator>

namespace {

using P = tagGraphicLayerSurfaceParam;

// The element rows in mask-bit order: the check box, its colour button and
// the colour word it edits. The cloud rows share one word, and so do the
// three weather rows.
struct element_row {
  // Pointers to members, not to widgets: the table can be a compile-time constant shared by all
  // dialogs, and each dialog applies it to itself with `->*`.
  QCheckBox* Ui_surfaceOptionDialog::*box;
  QPushButton* Ui_surfaceOptionDialog::*button;
  uint32_t P::*color;
};
using U = Ui_surfaceOptionDialog;
// The position of a row is its bit number: wind is 1 << 0, station 1 << 16. Moving a row would
// change the meaning of masks already held by layers and of the numbers the colour slots pass, so
// a new element belongs at the end.
constexpr element_row kRows[] = {
    {&U::checkBox_showWind, &U::pushButton_windColor, &P::wind_color},
    {&U::checkBox_showCloudHighForm, &U::pushButton_chfColor, &P::cloud_color},
    {&U::checkBox_showTemperature, &U::pushButton_temperatureColor, &P::temperature_color},
    {&U::checkBox_showCloudMidForm, &U::pushButton_cmfColor, &P::cloud_color},
    {&U::checkBox_showSeaLevelPressure, &U::pushButton_pressureColor, &P::pressure_color},
    {&U::checkBox_showWPP, &U::pushButton_wppColor, &P::weather_color},
    {&U::checkBox_showTotalCloudAmount, &U::pushButton_tcaColor, &P::cloud_color},
    {&U::checkBox_showPressureVar3H, &U::pushButton_pressureVar3HColor, &P::pressure_change_color},
    {&U::checkBox_showVisibility, &U::pushButton_visibilityColor, &P::visibility_color},
    {&U::checkBox_showCloudLowForm, &U::pushButton_clfColor, &P::cloud_color},
    {&U::checkBox_showWPP1, &U::pushButton_wpp1Color, &P::weather_color},
    {&U::checkBox_showWPP2, &U::pushButton_wpp2Color, &P::weather_color},
    {&U::checkBox_showDewpoint, &U::pushButton_dewpointColor, &P::dew_point_color},
    {&U::checkBox_showCloudLowAmount, &U::pushButton_claColor, &P::cloud_color},
    {&U::checkBox_showPrecipitation6H, &U::pushButton_precipitation6HColor, &P::precipitation_color},
    {&U::checkBox_showCloudLowHeight, &U::pushButton_clhColor, &P::cloud_color},
    {&U::checkBox_showStation, &U::pushButton_stationColor, &P::number_color},
};
// Catches a missing or surplus row, which would make the loops over kElements skip an element or
// run past the table; it cannot notice two rows that are swapped.
static_assert(std::size(kRows) == surfaceOptionDialog::kElements);

// With 17 elements this is 0x1FFFF, bits 0 to 16 set.
constexpr uint32_t kAllElements = (1u << surfaceOptionDialog::kElements) - 1;

// Element ids of the selector and their bits in the contour-show mask.
std::vector<tagContourElement> surface_elements() {
  // These bits belong to `contour_mask` and are unrelated to the row numbers above: 16 is the wind
  // speed contour here, while in `element_mask` 16 is bit 4, the pressure element.
  return {{mGraphicLayerSurface::PRESSURE, 1},
          {mGraphicLayerSurface::TEMPERATURE, 4},
          {mGraphicLayerSurface::DEW_POINT, 8},
          {mGraphicLayerSurface::WIND_SPEED, 16},
          {mGraphicLayerSurface::PRECIPITATION, 128}};
}

void trace(const char* handler) {
  // Flushed straight after the print so that the line appears at once, even when stdout is
  // buffered into a file or pipe.
  std::printf("surfaceOptionDialog::%s is called.\n", handler);
  std::fflush(stdout);
}

}  // namespace

surfaceOptionDialog::surfaceOptionDialog(mGraphicLayerSurface* l, obj_analysis_param* default_oa,
                                         isoline_analysis_param* default_ia, QWidget* parent)
    : QDialog(parent),
      buttonStyle(new_color_button_style()),
      layer(l),
      param(l->param),
      page(surface_elements(), *default_oa, *default_ia) {
  setupUi(this);
  connect(buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
          &surfaceOptionDialog::apply);
  // Unlike a dialog with one contour, this one passes its element selector, since the page has to
  // switch between five elements.
  page.bind(this, buttonStyle.get(), plot_page_widgets(*this, comboBox_oaElement));

  surfaceDataExchange(true);
  checkBox_showByLevel->setChecked(param.show_by_level != 0);
  // Needs the bound widgets, so it follows page.bind.
  page.open(*layer, param.contour_mask);
  tabWidget_optionCategary->setCurrentIndex(0);
}

surfaceOptionDialog::~surfaceOptionDialog() = default;

// `bit` indexes the table unchecked here and in the two accessors below; it must lie in 0 to
// kElements - 1.
QCheckBox* surfaceOptionDialog::elementBox(int bit) const {
  return this->*kRows[bit].box;
}

QPushButton* surfaceOptionDialog::elementButton(int bit) const {
  return this->*kRows[bit].button;
}

// Returns a reference into `param`, so writing through it edits the working copy directly. Rows
// that share a word give the same reference: bits 1 and 15 both lead to `cloud_color`.
uint32_t& surfaceOptionDialog::color_word(int bit) {
  return param.*kRows[bit].color;
}

void surfaceOptionDialog::surfaceDataExchange(bool to_widgets) {
  if (!to_widgets) {
    // Starting from zero drops bits above the 17 elements. With only temperature (bit 2) and dew
    // point (bit 12) checked the mask is 4 + 4096 = 4100.
    param.element_mask = 0;
    for (int bit = 0; bit < kElements; ++bit)
      if (elementBox(bit)->isChecked()) param.element_mask |= 1u << bit;
    return;
  }
  for (int bit = 0; bit < kElements; ++bit) {
    elementBox(bit)->setChecked((param.element_mask >> bit) & 1u);
    paint_color_button(elementButton(bit), color_word(bit), buttonStyle.get());
  }
  // Masking keeps stray higher bits from spoiling either test. When only some elements are shown,
  // both boxes stay unchecked.
  checkBox_selectAll->setChecked((param.element_mask & kAllElements) == kAllElements);
  checkBox_clearAll->setChecked((param.element_mask & kAllElements) == 0);
}

void surfaceOptionDialog::oaDataExchange(bool to_widgets) {
  page.oaExchange(to_widgets);
}

void surfaceOptionDialog::contourDataExchange(bool to_widgets) {
  page.contourExchange(to_widgets);
}

void surfaceOptionDialog::pick_element_color(int bit) {
  // A colour chosen for one cloud element applies to all six on that word, and likewise for the
  // three weather elements.
  pick_button_color(elementButton(bit), buttonStyle.get(), &color_word(bit));
}

// The number each of these slots passes is the row of its button in kRows; the two have to be kept
// in step by hand, as the compiler cannot check them.
void surfaceOptionDialog::on_pushButton_windColor_clicked() {
  pick_element_color(0);
}
void surfaceOptionDialog::on_pushButton_chfColor_clicked() {
  pick_element_color(1);
}
void surfaceOptionDialog::on_pushButton_temperatureColor_clicked() {
  pick_element_color(2);
}
void surfaceOptionDialog::on_pushButton_cmfColor_clicked() {
  pick_element_color(3);
}
void surfaceOptionDialog::on_pushButton_pressureColor_clicked() {
  pick_element_color(4);
}
// Bits 5, 10 and 11 all edit `weather_color`.
void surfaceOptionDialog::on_pushButton_wppColor_clicked() {
  pick_element_color(5);
}
void surfaceOptionDialog::on_pushButton_tcaColor_clicked() {
  pick_element_color(6);
}
void surfaceOptionDialog::on_pushButton_pressureVar3HColor_clicked() {
  pick_element_color(7);
}
void surfaceOptionDialog::on_pushButton_visibilityColor_clicked() {
  pick_element_color(8);
}
void surfaceOptionDialog::on_pushButton_clfColor_clicked() {
  pick_element_color(9);
}
void surfaceOptionDialog::on_pushButton_wpp1Color_clicked() {
  pick_element_color(10);
}
void surfaceOptionDialog::on_pushButton_wpp2Color_clicked() {
  pick_element_color(11);
}
void surfaceOptionDialog::on_pushButton_dewpointColor_clicked() {
  pick_element_color(12);
}
void surfaceOptionDialog::on_pushButton_claColor_clicked() {
  pick_element_color(13);
}
void surfaceOptionDialog::on_pushButton_precipitation6HColor_clicked() {
  pick_element_color(14);
}
void surfaceOptionDialog::on_pushButton_clhColor_clicked() {
  pick_element_color(15);
}
void surfaceOptionDialog::on_pushButton_stationColor_clicked() {
  pick_element_color(16);
}

void surfaceOptionDialog::on_pushButton_lineColor_clicked() {
  trace("on_pushButton_lineColor_clicked()");
  page.lineColorClicked();
}

void surfaceOptionDialog::on_checkBox_selectAll_clicked() {
  // Unchecking the box is no command: the elements keep their present state.
  if (!checkBox_selectAll->isChecked()) return;
  for (int bit = 0; bit < kElements; ++bit) elementBox(bit)->setChecked(true);
  // setChecked emits no clicked signal, so this does not set off the opposite handler, and neither
  // do the element boxes above.
  checkBox_clearAll->setChecked(false);
}

void surfaceOptionDialog::on_checkBox_clearAll_clicked() {
  if (!checkBox_clearAll->isChecked()) return;
  for (int bit = 0; bit < kElements; ++bit) elementBox(bit)->setChecked(false);
  checkBox_selectAll->setChecked(false);
}

void surfaceOptionDialog::on_comboBox_oaElement_currentIndexChanged(int index) {
  trace("on_comboBox_oaElement_currentIndexChanged(int)");
  page.selectElement(index, param.contour_mask);
}

void surfaceOptionDialog::on_checkBox_showContour_clicked() {
  trace("on_checkBox_showContour_clicked()");
  // The page works out the new mask for the element on show; keeping it in `param` lets the next
  // selection and the write to the layer use it.
  param.contour_mask = page.showContourClicked(param.contour_mask);
}

void surfaceOptionDialog::on_pushButton_moreOaOptions_clicked() {
  trace("on_pushButton_moreOaOptions_clicked()");
  page.moreOaOptions();
}

void surfaceOptionDialog::on_pushButton_moreContourOptions_clicked() {
  trace("on_pushButton_moreContourOptions_clicked()");
  page.moreContourOptions();
}

bool surfaceOptionDialog::applyChanges() {
  // Updates only the working mask, so a refusal by the page on the next line still leaves the
  // layer untouched.
  surfaceDataExchange(false);
  if (!page.readForWriteBack(*layer)) return false;
  QString nothing_drawn;
  {
    // Limited to the block so that the layer change is finished before a message box can open and
    // run its own event loop.
    const tagOptionDialogHost::change_scope gl(host);
    layer->param = param;
    nothing_drawn = page.writeBack(*layer, false, param.contour_mask);
  }
  // The layer has already been changed at this point, so the message only informs, and the
  // function still reports success.
  if (!nothing_drawn.isEmpty()) show_refusal(this, nothing_drawn);
  return true;
}

void surfaceOptionDialog::updateDerivedParameters() {
  page.refresh(*layer, param.contour_mask);
}

void surfaceOptionDialog::accept() {
  if (applyChanges()) QDialog::accept();
}

void surfaceOptionDialog::apply() {
  // After a refusal there is nothing new to show, so both the refresh and the repaint are skipped.
  // Otherwise the page is refreshed from the changed layer before the view is redrawn.
  if (!applyChanges()) return;
  updateDerivedParameters();
  host.repaint();
}
