/*
 * Colours a radar mosaic's cells by the display scale in its header and places the result as a
 * longitude-latitude texture. The constructor sets the palette family and number before
 * create_tex_image, which reads them. Missing cells or a refused buffer end the build without a
 * new image.
 */
#include "layers/mgraphic_layer_radar.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

mGraphicLayerRadar::mGraphicLayerRadar(std::string p, const RADAR_MOSAIC& r)
    : mGraphicLayerNephogram(std::move(p)), data(r) {
  param.palette_family = PALETTE_THEME_RADAR;
  param.palette_number = 0;
  create_tex_image();
}

std::string mGraphicLayerRadar::name() {
  return nephogram_field_text(reinterpret_cast<const char*>(data.header), sizeof data.header);
}

void mGraphicLayerRadar::create_tex_image() {
  const int rows = data.nrows(), cols = data.ncols();
  const short* v = data.GetDataPtr();
  if (!v) return;
  std::vector<unsigned char> rgba;
  if (!nephogram_image_buffer(rgba, cols, rows, "Invalid file header.\n",
                              "mGraphicLayerRadar::create_image(): memory allocation error.\n"))
    return;
  nephogram_select_palette(param);

  // The display scale in the cells' units, kept as 16-bit values. A divisor
  // of 0 gives a scale without extent: every cell takes index 0.
  const int divisor = data.divisor();
  const short lo = divisor ? short(data.scale_low() / divisor) : 0;
  const short hi = divisor ? short(data.scale_high() / divisor) : 0;
  const int extent = int(hi) - int(lo);
  const short fill = data.fill_cell_value();
  for (int r = 0; r < rows; ++r) {
    // Rows are flipped: texture row 0, which lies at lat1, takes the last stored row.
    const short* src = v + size_t(rows - 1 - r) * size_t(cols);
    unsigned char* dst = &rgba[size_t(r) * size_t(cols) * 4];
    for (int c = 0; c < cols; ++c, dst += 4) {
      // With lo -10 and hi 70, a cell of 30 gives 40 * 255 / 80 = 127. Cells beyond the scale take
      // its end colours through the clamp on the next line.
      int index = extent ? (int(src[c]) - lo) * 255 / extent : 0;
      index = index < 0 ? 0 : index > 255 ? 255 : index;
      nephogram_put_color(dst, index, src[c] == fill ? 0 : 255);
    }
  }
  // A corner that is no number places the image nowhere on any map.
  const float lon1 = data.lon1(), lon2 = data.lon2(), lat1 = data.lat1(), lat2 = data.lat2();
  if (!std::isfinite(lon1) || !std::isfinite(lon2) || !std::isfinite(lat1) || !std::isfinite(lat2)) {
    unplaced = true;
    return;
  }
  image = std::make_unique<mGraphicImage2D>(IMAGE_GEOGRAPHIC_BOX, cols, rows, rgba.data(), lon1, lon2, lat1,
                                            lat2);
}
