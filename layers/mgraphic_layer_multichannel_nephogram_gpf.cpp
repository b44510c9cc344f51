#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "data/grid_record.h"
#include "render/map_projection.h"

namespace {

// "Geostationary projection image (GPF infrared channel)" and "(... visible
// channel)", GBK.
constexpr char kInfraredTitle[] =
    "\xb5\xd8\xc7\xf2\xbe\xb2\xd6\xb9\xcd\xb6\xd3\xb0\xd4\xc6\xcd\xbc\xa3\xa8GPF\xba\xec\xcd\xe2\xcd\xa8\xb5"
    "\xc0"
    "\xa3\xa9";
constexpr char kVisibleTitle[] =
    "\xb5\xd8\xc7\xf2\xbe\xb2\xd6\xb9\xcd\xb6\xd3\xb0\xd4\xc6\xcd\xbc\xa3\xa8GPF\xbf\xc9\xbc\xfb\xb9\xe2\xcd"
    "\xa8"
    "\xb5\xc0\xa3\xa9";

// The reader marks counts beyond a channel's calibration table with this.
constexpr float kMissing = float(TAVRIX_UNDEF);

// Corner fields of the header by byte offset: 68 latitude, 72 longitude,
// 80 longitude, 84 latitude.
enum { kLat68 = 11, kLon72 = 12, kLon80 = 14, kLat84 = 15 };

}  // namespace

mGraphicLayerMultichannelNephogramGPF::mGraphicLayerMultichannelNephogramGPF(std::string p, GPF_DATA r)
    : mGraphicLayerMultichannelNephogram(std::move(p)), data(std::move(r)) {
  // Files in a projection (all codes but the longitude-latitude grid, 1) are
  // placed by their corners in that projection and keep it.
  native_frame = nephogram_native_frame(data.projection(), 102);
  create_tex_images();
}

tagGraphicNephogramParam mGraphicLayerMultichannelNephogramGPF::default_palette(int channel) const {
  tagGraphicNephogramParam p;
  p.palette_family = channel <= 4 ? PALETTE_THEME_INFRARED : PALETTE_THEME_VISIBILITY;
  p.palette_number = 0;
  return p;
}

std::string mGraphicLayerMultichannelNephogramGPF::name() {
  return nephogram_time_title(data.year(), data.month(), data.day(), data.hour(), data.minute()) +
         (param.current <= 4 ? kInfraredTitle : kVisibleTitle);
}

void mGraphicLayerMultichannelNephogramGPF::create_tex_images() {
  // A file has calibration tables for eight channels at most; a count the
  // record cannot hold is refused whole.
  const int count = data.channel_count();
  if (count < 0 || count > GPF_DATA::kTables) {
    std::fputs("Invalid file header.\n", stderr);
    param.current = 0;
    return;
  }
  build_images(count);
}

mGraphicImage2D* mGraphicLayerMultichannelNephogramGPF::create_one_tex_image(int ch) {
  // A channel the file did not hold has no image.
  const float* v = data.get_channel_data(ch);
  if (!v || ch >= GPF_DATA::kHeaderSize - 104) return nullptr;
  const int cols = data.nx(), rows = data.ny();
  std::vector<unsigned char> rgba;
  if (!nephogram_image_buffer(rgba, cols, rows, "Invalid file header.\n",
                              "mGraphicLayerMultichannelNephogramGPF::init(): memory allocation error.\n"))
    return nullptr;
  nephogram_select_palette(channel_palette(ch, default_palette(ch)));

  // Visible channels (ids above 4) as they are, infrared ones cold-bright.
  nephogram_colour_rows(rgba.data(), v, cols, rows, kMissing, data.channel_id(ch) <= 4);

  const float lon80 = data.header_float(kLon80), lat84 = data.header_float(kLat84);
  const float lon72 = data.header_float(kLon72), lat68 = data.header_float(kLat68);
  if (native_frame.type != 0) {
    native_frame = nephogram_frame_across(native_frame, lon80, lon72);
    float x0, y0, x1, y1;
    if (!nephogram_frame_box(native_frame, lon80, lat84, lon72, lat68, &x0, &y0, &x1, &y1)) {
      unplaced = true;
      return nullptr;
    }
    return new mGraphicImage2D(cols, rows, rgba.data(), x0, x1, y0, y1, native_frame);
  }
  // A corner that is no number places the image nowhere on any map.
  if (!std::isfinite(lon80) || !std::isfinite(lon72) || !std::isfinite(lat84) || !std::isfinite(lat68)) {
    unplaced = true;
    return nullptr;
  }
  return new mGraphicImage2D(IMAGE_GEOGRAPHIC_BOX, cols, rows, rgba.data(), lon80, lon72, lat84, lat68);
}
