#pragma once
// The station of one wind-profiler product marked on the map with a dot and
// its number; the layer is named after the product's observation time. No
// session block.
#include <string>

#include "data/wind_profiler.h"
#include "layers/mgraphic_layer.h"

class mGraphicLayerWindProfile : public mGraphicLayer {
 public:
  mGraphicLayerWindProfile(std::string path, WindProfileRadar product);
  ~mGraphicLayerWindProfile() override = default;

  // Drawn wherever the station lies, in orange in every theme.
  void Draw() override;
  // The observation time and " Wind Profile Data", or with the Chinese
  // character set the same in Chinese (GBK).
  std::string name() override;

  const WindProfileRadar& product() const { return data; }

 private:
  WindProfileRadar data;
};
