/*
 * Shows a shapefile layer's drawing settings and writes them back as one record. The colour slots
 * update the working copy at once; width, style and fill are read when applyChanges runs. That
 * method finds the layer again before writing, rather than relying on the pointer from
 * construction.
 */
#include "dialogs/esri_shape_dialog.h"

#include "dialogs/option_dialog_util.h"

EsriShapeDialog::EsriShapeDialog(mGraphicLayerEsriShape* layer, QWidget* parent)
    : linkedOptionDialog(parent), shapeLayer(layer), shapeParam(layer->param) {
  setupUi(this);
  paint_color_button(pushButton_lineColor, shapeParam.border_color, buttonStyle());
  set_int_field(lineEdit_lineWidth, shapeParam.border_width);
  comboBox_lineStyle->setCurrentIndex(shapeParam.style);
  checkBox_fillPolygons->setChecked(shapeParam.fill != 0);
  paint_color_button(pushButton_filledColor, shapeParam.fill_color, buttonStyle());
  connectApply(buttonBox);
}

bool EsriShapeDialog::applyChanges() {
  // Without a layer to write to, this returns false before the working copy is touched.
  mGraphicLayerEsriShape* layer = relocate(shapeLayer);
  if (!layer) return false;
  shapeLayer = layer;
  shapeParam.border_width = read_int_field(lineEdit_lineWidth);
  read_combo_index(comboBox_lineStyle, shapeParam.style);
  // Any nonzero fill ticks the box on loading, but only 0 or 1 is written back.
  shapeParam.fill = checkBox_fillPolygons->isChecked() ? 1 : 0;
  // A new fill colour of a polygon file rebuilds its display list.
  const tagOptionDialogHost::change_scope context(link.host());
  layer->set_shape_param(shapeParam);
  return true;
}

void EsriShapeDialog::on_pushButton_lineColor_clicked() {
  pick_button_color(pushButton_lineColor, buttonStyle(), &shapeParam.border_color);
}
void EsriShapeDialog::on_pushButton_filledColor_clicked() {
  pick_button_color(pushButton_filledColor, buttonStyle(), &shapeParam.fill_color);
}

int open_esri_shape_dialog(QWidget* parent, layerManagerServices& services, const tagOptionTarget& target) {
  return open_linked_dialog<EsriShapeDialog, mGraphicLayerEsriShape>(parent, services, target);
}
