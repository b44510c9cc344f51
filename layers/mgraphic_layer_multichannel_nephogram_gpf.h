#pragma once
// A GPF multichannel satellite file over the map (layer kind 102): one image
// per channel, infrared channels drawn cold-bright, visible ones as they are.
#include <string>

#include "data/gpf_reader.h"
#include "layers/mgraphic_layer_multichannel_nephogram.h"

class mGraphicLayerMultichannelNephogramGPF : public mGraphicLayerMultichannelNephogram {
 public:
  // Shares the record's channels and builds every channel's image.
  mGraphicLayerMultichannelNephogramGPF(std::string path, GPF_DATA record);

  // The file's time and whether an infrared or a visible channel is shown,
  // in GBK.
  std::string name() override;
  void create_tex_images() override;
  mGraphicImage2D* create_one_tex_image(int channel) override;

  const GPF_DATA& record() const { return data; }

 protected:
  // Channels 0 to 4 the infrared palettes, the others the visibility ones.
  tagGraphicNephogramParam default_palette(int channel) const override;

 private:
  GPF_DATA data;
};
