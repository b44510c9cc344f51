#pragma once
// A satellite image of diamond type 13 over the map (layer kind 13): one
// byte per pixel, scaled between its smallest and largest byte into the
// chosen palette, placed by its corner and its centre in the projection its
// code names (about the map's centre when the layer is made) and drawn
// through the map's projection.
#include <string>

#include "data/diamond_grid.h"
#include "layers/mgraphic_layer_nephogram.h"

class mGraphicLayerNephogramDiamond : public mGraphicLayerNephogram {
 public:
  // Shares the record's pixels. Projection code 2 starts with the radar
  // palettes, any other with the infrared ones; the image is built at once.
  mGraphicLayerNephogramDiamond(std::string path, tavrix_data13 record);

  std::string name() override;
  void create_tex_image() override;

  const tavrix_data13& record() const { return data; }

 private:
  tavrix_data13 data;
};
