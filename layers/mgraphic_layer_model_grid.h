#pragma once
// A longitude-latitude grid of a model file as a sub-layer of a model layer:
// the grid layer, keeping its contour under the grid's common index, drawing
// and handing over every contour it holds whatever that index is.
#include <string>

#include "layers/mgraphic_layer_grid.h"

class mGraphicLayerModelGrid : public mGraphicLayerGrid {
 public:
  mGraphicLayerModelGrid(std::string path, tavrix_data4 record)
      : mGraphicLayerGrid(std::move(path), std::move(record)) {}

  void Draw() override;
  void DrawAlwaysOn() override;
  int update_graph_param(mGraphicLayerContour* source, int mask) override;
};
