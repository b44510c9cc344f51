#pragma once
// A radar mosaic over the map (layer kind 100): 16-bit cells scaled between
// the header's lowest and highest display value into the radar palettes,
// cells without data transparent, placed as a longitude-latitude box.
#include <string>

#include "data/radar_mosaic.h"
#include "layers/mgraphic_layer_nephogram.h"

class mGraphicLayerRadar : public mGraphicLayerNephogram {
 public:
  // Shares the mosaic's cells; the radar palettes; the image is built at once.
  mGraphicLayerRadar(std::string path, const RADAR_MOSAIC& record);

  // The product text at the start of the header.
  std::string name() override;
  void create_tex_image() override;

  const RADAR_MOSAIC& record() const { return data; }

 private:
  RADAR_MOSAIC data;
};
