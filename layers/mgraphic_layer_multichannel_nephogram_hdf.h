#pragma once
// An HDF4 scientific-data file with per-pixel longitudes and latitudes over
// the map (layer kind 104): one image per data set of rank 2 or more, placed
// through the file's coordinate arrays; elements holding the data set's
// missing value are transparent.
#include <cstddef>
#include <string>

#include "data/hdf4_reader.h"
#include "layers/mgraphic_layer_multichannel_nephogram.h"

class mGraphicLayerMultichannelNephogramHDF : public mGraphicLayerMultichannelNephogram {
 public:
  // Shares the record's arrays and builds the image of every data set.
  mGraphicLayerMultichannelNephogramHDF(std::string path, HDF4_DATA record);

  // "HDF Nephogram - " and the file's path (the Chinese form when labels
  // are Chinese).
  std::string name() override;
  void create_tex_images() override;
  mGraphicImage2D* create_one_tex_image(int channel) override;
  // The data set's name.
  char* getChannelName(char* buf, std::size_t size, int channel) override;

  const HDF4_DATA& record() const { return data; }

  // Rows and columns of the image of a data set of that rank and those
  // dimensions (false for a rank below 2).
  static bool image_size(int rank, const int* dims, int* rows, int* cols);

 private:
  HDF4_DATA data;
};
