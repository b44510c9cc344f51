#pragma once
// The section grid of a cross section (distance along the line by pressure)
// as a sub-layer: contoured in sample-and-level-index coordinates and drawn
// through the section's diagram converter on the section canvas.
#include <string>

#include "data/grid_record.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/coordinate_converter.h"

class mGraphicLayerGeneralGrid : public mGraphicLayerContour {
 public:
  // Shares the grid's values; the converter (may be null) is copied.
  // Computes no contour.
  mGraphicLayerGeneralGrid(std::string path, tavrix_data24 grid, const CoordinateConverterTlogp* converter);
  ~mGraphicLayerGeneralGrid() override = default;

  void Draw() override;
  void DrawAlwaysOn() override;
  std::string name() override;
  bool ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) override;
  int update_graph_param(mGraphicLayerContour* source, int mask) override;

  const tavrix_data24& record() const { return data; }
  const CoordinateConverterTlogp& section_converter() const { return converter; }

 private:
  tavrix_data24 data;
  CoordinateConverterTlogp converter;
};
