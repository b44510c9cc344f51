#pragma once
// The modal dialog that sets how a shapefile layer draws its shapes: the
// border lines' colour, width and style, whether polygon shapes are filled,
// and the fill colour. It edits a copy of the layer's shape parameters.
// GUI thread only.
#include "dialogs/linked_option_dialog.h"
#include "dialogs/ui_esri_shape_dialog.h"
#include "layers/mgraphic_layer_esri_shape.h"

class EsriShapeDialog : public linkedOptionDialog, public Ui::EsriShapeDialog {
  Q_OBJECT

 public:
  EsriShapeDialog(mGraphicLayerEsriShape* layer, QWidget* parent);

  bool applyChanges() override;
  const tagGraphicEsriShapeParam& working() const { return shapeParam; }

 public slots:
  void on_pushButton_lineColor_clicked();
  void on_pushButton_filledColor_clicked();

 private:
  mGraphicLayerEsriShape* shapeLayer;  // not owned
  tagGraphicEsriShapeParam shapeParam;
};

int open_esri_shape_dialog(QWidget* parent, layerManagerServices& services, const tagOptionTarget& target);
