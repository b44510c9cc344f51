#pragma once
// A geostationary HDF5 product over the map (layer kind 103): the four
// infrared channels (drawn cold-bright) and the visible one, each a full-disk
// image of 2288 x 2288 pixels placed in a fixed longitude-latitude box;
// pixels without a value are transparent.
#include <cstddef>
#include <string>

#include "data/hdf5_reader.h"
#include "layers/mgraphic_layer_multichannel_nephogram.h"

class mGraphicLayerMultichannelNephogramHDF5 : public mGraphicLayerMultichannelNephogram {
 public:
  // Shares the record's channels and builds the images of channels 0 to 4.
  mGraphicLayerMultichannelNephogramHDF5(std::string path, HDF5_DATA record);

  // The observation time and the product text, in GBK.
  std::string name() override;
  void create_tex_images() override;
  mGraphicImage2D* create_one_tex_image(int channel) override;
  // The channel's dataset name.
  char* getChannelName(char* buf, std::size_t size, int channel) override;

  const HDF5_DATA& record() const { return data; }

  static constexpr int kChannels = 5;
  // Where the full disk is drawn, degrees.
  float lon_min = 34.5f, lon_max = 174.5f, lat_min = -70.0f, lat_max = 70.0f;

 private:
  HDF5_DATA data;
};
