#pragma once
// A regular longitude-latitude grid shown as contours over the base map; its
// one field is contoured as element 1.
#include <string>

#include "data/grid_record.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/coordinate_converter.h"

class mGraphicLayerGrid : public mGraphicLayerContour {
 public:
  // Shares the record's values; binds the converter to the current hMP.
  // Computes no contour: the creator calls ComputeIsoline.
  mGraphicLayerGrid(std::string path, tavrix_data4 record);
  ~mGraphicLayerGrid() override = default;

  void Draw() override;
  void DrawAlwaysOn() override;
  std::string name() override;
  bool ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) override;

  // Keeps the converter on the base map's current projection.
  void OnProjChange() override;

  const tavrix_data4& record() const { return data; }

 private:
  tavrix_data4 data;
  CoordinateConverterMap converter;
};
