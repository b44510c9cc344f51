/*
 * Builds a modeless window and counts the refreshes asked of it.
 */
#include "app/graphlayer_dialog.h"

GraphlayerDialog::GraphlayerDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Graph Layer Manager"));
  setModal(false);
}

void GraphlayerDialog::updateGraphicsLayers() {
  ++refreshCount;
}
