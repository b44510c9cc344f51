/*
 * Edits a private copy of a typhoon layer's display record. The constructor takes the copy and
 * fills the form from it; a colour click then works on the copy at once, while the check boxes are
 * read back only in applyChanges, which hands the whole copy to writeParam. What the form first
 * shows is therefore the layer's state at the moment of opening.
 */
#include "dialogs/typhoon_option_dialog.h"

#include "dialogs/option_dialog_util.h"

typhoonOptionDialog::typhoonOptionDialog(mGraphicLayerTyphoon* l, QWidget* parent)
    : linkedOptionDialog(parent), layer(l), param(l->param) {
  // Creates the widgets, so it has to run before the lines below, which use the button box, the
  // check boxes and the colour buttons.
  setupUi(this);
  connectApply(buttonBox);
  set_show_boxes(showBoxes(), param.show);
  paint_color_button(pushButton_positionColor, param.position_color, buttonStyle());
  paint_color_button(pushButton_trackColor, param.track_color, buttonStyle());
  paint_color_button(pushButton_forecastTrackColor, param.forecast_color, buttonStyle());
  paint_color_button(pushButton_windScale7CircleColor, param.circle7_color, buttonStyle());
  paint_color_button(pushButton_windScale10CircleColor, param.circle10_color, buttonStyle());
}

// One table serves both filling and reading the boxes, so the two directions cannot disagree. The
// number is the bit position: a mask of 17 (bits 0 and 4) stands for name and track.
std::vector<tagShowBox> typhoonOptionDialog::showBoxes() const {
  return {{checkBox_showTyphoonName, 0},
          {checkBox_showTyphoonNumber, 1},
          {checkBox_showForecastCenter, 2},
          {checkBox_showPosition, 3},
          {checkBox_showTrack, 4},
          {checkBox_showForecastTrack, 5},
          {checkBox_showWindScale7Circle, 6},
          {checkBox_showWindScale10Circle, 7}};
}

bool typhoonOptionDialog::applyChanges() {
  param.show = read_show_boxes(showBoxes());
  return writeParam(layer, param);
}

// The picker gets the address of the copy's colour word, so a choice reaches the layer only
// through applyChanges.
void typhoonOptionDialog::on_pushButton_positionColor_clicked() {
  pick_button_color(pushButton_positionColor, buttonStyle(), &param.position_color);
}
void typhoonOptionDialog::on_pushButton_trackColor_clicked() {
  pick_button_color(pushButton_trackColor, buttonStyle(), &param.track_color);
}
void typhoonOptionDialog::on_pushButton_forecastTrackColor_clicked() {
  pick_button_color(pushButton_forecastTrackColor, buttonStyle(), &param.forecast_color);
}
void typhoonOptionDialog::on_pushButton_windScale7CircleColor_clicked() {
  pick_button_color(pushButton_windScale7CircleColor, buttonStyle(), &param.circle7_color);
}
void typhoonOptionDialog::on_pushButton_windScale10CircleColor_clicked() {
  pick_button_color(pushButton_windScale10CircleColor, buttonStyle(), &param.circle10_color);
}

int open_typhoon_option_dialog(QWidget* parent, layerManagerServices& services,
                               const tagOptionTarget& target) {
  return open_linked_dialog<typhoonOptionDialog, mGraphicLayerTyphoon>(parent, services, target);
}
