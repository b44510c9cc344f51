#pragma once
// A model grid stored in a map projection of its own (a GRIB2 polar
// stereographic grid, template 20) as a sub-layer of a model layer: its
// contours are traced in grid-index coordinates and carried onto the base
// map through the grid's own projection. A grid of another template has no
// source projection here and is refused when it is contoured.
#include <string>

#include "data/grid_record.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/coordinate_converter.h"

class mGraphicLayerPreprojectedGrid : public mGraphicLayerContour {
 public:
  // Shares the grid's values. Computes no contour.
  mGraphicLayerPreprojectedGrid(std::string path, tavrix_data4 grid);
  ~mGraphicLayerPreprojectedGrid() override;

  void Draw() override;
  void DrawAlwaysOn() override;
  std::string name() override;
  bool ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) override;
  int update_graph_param(mGraphicLayerContour* source, int mask) override;
  void OnProjChange() override;

  // Whether the grid has a source projection to be drawn through.
  bool has_projection() const { return converter.source_handle != -1; }
  const tavrix_data4& record() const { return data; }
  const CoordinateConverterPreproject& projection() const { return converter; }

 private:
  tavrix_data4 data;
  CoordinateConverterPreproject converter;
};
