/*
 * Turns the record's five channels into coloured textures on one fixed box of degrees. The
 * constructor builds them through the base's build_images, which calls create_one_tex_image for
 * each channel; a later palette change calls it again for that channel alone. The layer keeps the
 * record because these rebuilds read it again.
 */
#include "layers/mgraphic_layer_multichannel_nephogram_hdf5.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// "HDF cloud image", GBK.
constexpr char kTitle[] = "HDF\xd4\xc6\xcd\xbc";

}  // namespace

mGraphicLayerMultichannelNephogramHDF5::mGraphicLayerMultichannelNephogramHDF5(std::string p, HDF5_DATA r)
    : mGraphicLayerMultichannelNephogram(std::move(p)), data(std::move(r)) {
  create_tex_images();
}

std::string mGraphicLayerMultichannelNephogramHDF5::name() {
  const unsigned short* t = data.header.Start;
  return nephogram_time_title(t[0], t[1], t[2], t[3], t[4]) + kTitle;
}

void mGraphicLayerMultichannelNephogramHDF5::create_tex_images() {
  // An absent channel still takes a slot, a null one that Draw skips, so slot numbers stay channel
  // numbers.
  build_images(kChannels);
}

char* mGraphicLayerMultichannelNephogramHDF5::getChannelName(char* buf, std::size_t size, int channel) {
  if (!buf || channel < 0 || channel >= static_cast<int>(data.channel_names.size())) return nullptr;
  return nephogram_copy_name(buf, size, data.channel_names[size_t(channel)].c_str());
}

mGraphicImage2D* mGraphicLayerMultichannelNephogramHDF5::create_one_tex_image(int ch) {
  // A channel the file did not hold has no image.
  if (ch < 0 || ch >= kChannels) return nullptr;
  const float* v = data.get_channel_data(ch);
  if (!v) return nullptr;
  const int side = HDF5_DATA::kSide;
  std::vector<unsigned char> rgba;
  if (!nephogram_image_buffer(rgba, side, side, "",
                              "mGraphicLayerMultichannelNephogramHDF5::init(): memory allocation error.\n"))
    return nullptr;
  // Must come before the colouring, which reads whichever palette was selected last.
  nephogram_select_palette(channel_palette(ch, default_palette(ch)));

  // Infrared channels 0 to 3 cold-bright, the visible channel as it is.
  nephogram_colour_rows(rgba.data(), v, side, side, HDF5_DATA::undef, ch != 4);
  // By default 140 degrees each way over 2288 pixels, about 0.06 degrees a pixel.
  return new mGraphicImage2D(IMAGE_GEOGRAPHIC_BOX, side, side, rgba.data(), lon_min, lon_max, lat_min,
                             lat_max);
}
