#pragma once
// The modal dialog in which the forecaster chooses which items of a city
// forecast layer are plotted at each station (12- and 24-hour winds and
// weather, minimum and maximum temperatures, station id and mark) and in
// which colours; one colour serves both winds, both weathers and both
// temperatures. It edits a copy of the layer's six display words. GUI
// thread only.
#include <vector>

#include "dialogs/linked_option_dialog.h"
#include "dialogs/show_mask_boxes.h"
#include "dialogs/ui_cityforecast_option_dialog.h"
#include "layers/mgraphic_layer_cityforecast.h"

class cityforecastOptionDialog : public linkedOptionDialog, public Ui::cityforecastOptionDialog {
  Q_OBJECT

 public:
  cityforecastOptionDialog(mGraphicLayerCityforecast* layer, QWidget* parent);

  bool applyChanges() override;
  const tagGraphicLayerCityforecastParam& working() const { return param; }

 public slots:
  void on_pushButton_colorStation_clicked();
  void on_pushButton_colorStationId_clicked();
  void on_pushButton_colorTemperature_clicked();
  void on_pushButton_colorWPP_clicked();
  void on_pushButton_colorWind_clicked();

 private:
  // The box of each show bit.
  std::vector<tagShowBox> showBoxes() const;

  mGraphicLayerCityforecast* layer;  // not owned
  tagGraphicLayerCityforecastParam param;
};

int open_cityforecast_option_dialog(QWidget* parent, layerManagerServices& services,
                                    const tagOptionTarget& target);
