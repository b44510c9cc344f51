#pragma once
// The modal dialog in which the forecaster chooses which parts of a typhoon
// track are drawn (name, number, forecast centre, positions, track,
// forecast tracks, wind-scale-7 and -10 circles) and in which colours. It
// edits a copy of the layer's six display words. GUI thread only.
#include <vector>

#include "dialogs/linked_option_dialog.h"
#include "dialogs/show_mask_boxes.h"
#include "dialogs/ui_typhoon_option_dialog.h"
#include "layers/mgraphic_layer_typhoon.h"

class typhoonOptionDialog : public linkedOptionDialog, public Ui::typhoonOptionDialog {
  Q_OBJECT

 public:
  typhoonOptionDialog(mGraphicLayerTyphoon* layer, QWidget* parent);

  bool applyChanges() override;
  const tagGraphicLayerTyphoonParam& working() const { return param; }

 public slots:
  void on_pushButton_positionColor_clicked();
  void on_pushButton_trackColor_clicked();
  void on_pushButton_forecastTrackColor_clicked();
  void on_pushButton_windScale7CircleColor_clicked();
  void on_pushButton_windScale10CircleColor_clicked();

 private:
  // The box of each show bit.
  std::vector<tagShowBox> showBoxes() const;

  mGraphicLayerTyphoon* layer;  // not owned
  tagGraphicLayerTyphoonParam param;
};

int open_typhoon_option_dialog(QWidget* parent, layerManagerServices& services,
                               const tagOptionTarget& target);
