#pragma once
// An AWX satellite product over the map (layer kind 101): an image
// (category 1) or a grid (category 3) as a coloured texture, or the
// cloud-motion winds of a station product (category 4) as coloured barbs.
#include <string>

#include "data/awx_reader.h"
#include "layers/mgraphic_layer_nephogram.h"

class mGraphicLayerNephogramAWX : public mGraphicLayerNephogram {
 public:
  // Shares the record's values; the infrared palettes; the image is built
  // at once.
  mGraphicLayerNephogramAWX(std::string path, AWX_DATA record);

  // Station products draw their winds, the others their image.
  void Draw() override;
  // The product's time, satellite and product text, in GBK.
  std::string name() override;
  void create_tex_image() override;

  const AWX_DATA& record() const { return data; }

 private:
  void draw_station_winds();

  AWX_DATA data;
};
