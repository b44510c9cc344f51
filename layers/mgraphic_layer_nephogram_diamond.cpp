#include "layers/mgraphic_layer_nephogram_diamond.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "render/map_projection.h"

mGraphicLayerNephogramDiamond::mGraphicLayerNephogramDiamond(std::string p, tavrix_data13 r)
    : mGraphicLayerNephogram(std::move(p)), data(std::move(r)) {
  param.palette_family = data.kind == 2 ? PALETTE_THEME_RADAR : PALETTE_THEME_INFRARED;
  param.palette_number = 0;
  // The image's projection code is a projection type as it stands.
  native_frame = image_frame_for(data.kind);
  create_tex_image();
}

std::string mGraphicLayerNephogramDiamond::name() {
  return nephogram_field_text(data.desc, sizeof data.desc);
}

void mGraphicLayerNephogramDiamond::create_tex_image() {
  const int w = data.width, h = data.height;
  const unsigned char* px = data.pixels ? data.pixels->array : nullptr;
  // No pixels read: no image.
  if (!px) return;
  std::vector<unsigned char> rgba;
  if (!nephogram_image_buffer(rgba, w, h, "Invalid file header.\n",
                              "mGraphicLayerNephogramDiamond::create_image(): memory allocation error.\n"))
    return;
  nephogram_select_palette(param);

  const size_t n = size_t(w) * size_t(h);
  const auto [lo, hi] = std::minmax_element(px, px + n);
  // Rows stay in file order: the first row lies at the corner point.
  for (size_t k = 0; k < n; ++k) nephogram_put_color(&rgba[4 * k], nephogram_index(px[k], *lo, *hi));

  // The box is symmetric about the centre: the corner and its mirror image,
  // in the image's own projection.
  float x0, y0, xc, yc;
  native_frame = nephogram_frame_across(native_frame, data.cornerLon, 2 * data.centreLon - data.cornerLon);
  if (!nephogram_frame_box(native_frame, data.cornerLon, data.cornerLat, data.centreLon, data.centreLat, &x0,
                           &y0, &xc, &yc)) {
    unplaced = true;
    return;
  }
  const float dx = (xc - x0) * 2 / float(w), dy = (yc - y0) * 2 / float(h);
  image = std::make_unique<mGraphicImage2D>(w, h, rgba.data(), x0, x0 + float(w) * dx, y0, y0 + float(h) * dy,
                                            native_frame);
}
