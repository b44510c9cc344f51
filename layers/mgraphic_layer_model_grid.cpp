/*
 * Forwards to the shared contour helpers, one flag separating the two drawing passes; the
 * hand-over ignores its mask.
 */
#include "layers/mgraphic_layer_model_grid.h"

#include "layers/sublayer_contours.h"

void mGraphicLayerModelGrid::Draw() {
  draw_shown_contours(*this, false);
}

void mGraphicLayerModelGrid::DrawAlwaysOn() {
  draw_shown_contours(*this, true);
}

int mGraphicLayerModelGrid::update_graph_param(mGraphicLayerContour* source, int) {
  return hand_over_contours(*this, source);
}
