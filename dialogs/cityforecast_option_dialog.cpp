/*
 * Loads a city forecast layer's display settings into the form and writes them back as one record
 * when applyChanges runs. The colour slots change the working copy as soon as a colour is picked,
 * while the check boxes are read only at that point. One table of boxes and bits serves both
 * loading and reading, so the two directions cannot disagree.
 */
#include "dialogs/cityforecast_option_dialog.h"

#include "dialogs/option_dialog_util.h"

cityforecastOptionDialog::cityforecastOptionDialog(mGraphicLayerCityforecast* l, QWidget* parent)
    : linkedOptionDialog(parent), layer(l), param(l->param) {
  // The form's widgets exist only after this call, so it comes before any use of them. It also
  // connects the on_..._clicked slots by object name.
  setupUi(this);
  connectApply(buttonBox);
  set_show_boxes(showBoxes(), param.show);
  paint_color_button(pushButton_colorWind, param.wind_color, buttonStyle());
  paint_color_button(pushButton_colorWPP, param.weather_color, buttonStyle());
  paint_color_button(pushButton_colorTemperature, param.temperature_color, buttonStyle());
  paint_color_button(pushButton_colorStationId, param.number_color, buttonStyle());
  paint_color_button(pushButton_colorStation, param.dot_color, buttonStyle());
}

std::vector<tagShowBox> cityforecastOptionDialog::showBoxes() const {
  // The number is the bit's position in the mask: with only boxes 0 and 6 ticked, show is 1 + 64 =
  // 65.
  return {{checkBox_showWind12H, 0},   {checkBox_showWind24H, 1},        {checkBox_showWPP12H, 2},
          {checkBox_showWPP24H, 3},    {checkBox_showMinTemperature, 4}, {checkBox_showMaxTemperature, 5},
          {checkBox_showStationId, 6}, {checkBox_showStation, 7}};
}

bool cityforecastOptionDialog::applyChanges() {
  // The colours need no reading here, as param already holds them.
  param.show = read_show_boxes(showBoxes());
  return writeParam(layer, param);
}

void cityforecastOptionDialog::on_pushButton_colorStation_clicked() {
  pick_button_color(pushButton_colorStation, buttonStyle(), &param.dot_color);
}
void cityforecastOptionDialog::on_pushButton_colorStationId_clicked() {
  pick_button_color(pushButton_colorStationId, buttonStyle(), &param.number_color);
}
void cityforecastOptionDialog::on_pushButton_colorTemperature_clicked() {
  pick_button_color(pushButton_colorTemperature, buttonStyle(), &param.temperature_color);
}
void cityforecastOptionDialog::on_pushButton_colorWPP_clicked() {
  pick_button_color(pushButton_colorWPP, buttonStyle(), &param.weather_color);
}
void cityforecastOptionDialog::on_pushButton_colorWind_clicked() {
  pick_button_color(pushButton_colorWind, buttonStyle(), &param.wind_color);
}

int open_cityforecast_option_dialog(QWidget* parent, layerManagerServices& services,
                                    const tagOptionTarget& target) {
  return open_linked_dialog<cityforecastOptionDialog, mGraphicLayerCityforecast>(parent, services, target);
}
