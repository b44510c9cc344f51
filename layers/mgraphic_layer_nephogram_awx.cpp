/*
 * Turns one decoded satellite record into a map layer: images and grids become an RGBA texture
 * placed by its corners, station products become wind barbs. The constructor chooses palette and
 * projection, then builds the texture, while barbs are projected anew at each Draw. Everything
 * hangs on data.category, which also decides what a word of data.head2 means, so one index can be
 * a longitude in one category and a latitude in another.
 */
#include "layers/mgraphic_layer_nephogram_awx.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "render/map_projection.h"
#include "render/mgral.h"

namespace {

// Product texts of an image by channel number (1 to 5; any other the last),
// GBK.
const char* const kChannelTexts[6] = {
    "\xba\xec\xcd\xe2\xcd\xbc\xcf\xf1",                          // 红外图像
    "\xcb\xae\xc6\xfb\xcd\xbc\xcf\xf1",                          // 水汽图像
    "\xba\xec\xcd\xe2\xb7\xd6\xc1\xd1\xb4\xb0\xcd\xbc\xcf\xf1",  // 红外分裂窗图像
    "\xbf\xc9\xbc\xfb\xb9\xe2\xcd\xbc\xcf\xf1",                  // 可见光图像
    "\xd6\xd0\xba\xec\xcd\xe2\xcd\xbc\xcf\xf1",                  // 中红外图像
    "\xb1\xb8\xd3\xc3",                                          // 备用
};

// Product texts of a grid by element code 0 to 38 (codes outside take the
// last), GBK.
const char* const kGridElementTexts[39] = {
    "\xca\xfd\xd6\xb5\xd4\xa4\xb1\xa8",                                          // 数值预报
    "\xd1\xf3\xc3\xe6\xce\xc2\xb6\xc8\xa3\xa8K\xa3\xa9",                         // 洋面温度（K）
    "\xba\xa3\xb1\xf9\xb7\xd6\xb2\xbc\xa3\xa8\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 海冰分布（无量纲）
    "\xba\xa3\xb1\xf9\xc3\xdc\xb6\xc8\xa3\xa8\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 海冰密度（无量纲）
    "\xc9\xe4\xb3\xf6\xb3\xa4\xb2\xa8\xb7\xf8\xc9\xe4\xa3\xa8W/m2\xa3\xa9",  // 射出长波辐射（W/m2）
    "\xb9\xe9\xd2\xbb\xbb\xaf\xd6\xb2\xb1\xbb\xd6\xb8\xca\xfd\xa3\xa8\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 归一化植被指数（无量纲）
    "\xb1\xc8\xd6\xb5\xd6\xb2\xb1\xbb\xd6\xb8\xca\xfd\xa3\xa8\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 比值植被指数（无量纲）
    "\xbb\xfd\xd1\xa9\xb7\xd6\xb2\xbc\xa3\xa8\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 积雪分布（无量纲）
    "\xcd\xc1\xc8\xc0\xca\xaa\xb6\xc8\xa3\xa8kg/m3\xa3\xa9",                     // 土壤湿度（kg/m3）
    "\xc8\xd5\xd5\xd5\xa3\xa8\xd0\xa1\xca\xb1\xa3\xa9",                          // 日照（小时）
    "\xd4\xc6\xb6\xa5\xb8\xdf\xb6\xc8\xa3\xa8hPa\xa3\xa9",                       // 云顶高度（hPa）
    "\xd4\xc6\xb6\xa5\xce\xc2\xb6\xc8\xa3\xa8K\xa3\xa9",                         // 云顶温度（K）
    "\xb5\xcd\xd4\xc6\xd4\xc6\xc1\xbf\xa3\xa8\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 低云云量（无量纲）
    "\xb8\xdf\xd4\xc6\xd4\xc6\xc1\xbf\xa3\xa8\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 高云云量（无量纲）
    "\xbd\xb5\xcb\xae\xd6\xb8\xca\xfd\xa3\xa8mm/1\xd0\xa1\xca\xb1\xa3\xa9",   // 降水指数（mm/1小时）
    "\xbd\xb5\xcb\xae\xd6\xb8\xca\xfd\xa3\xa8mm/6\xd0\xa1\xca\xb1\xa3\xa9",   // 降水指数（mm/6小时）
    "\xbd\xb5\xcb\xae\xd6\xb8\xca\xfd\xa3\xa8mm/12\xd0\xa1\xca\xb1\xa3\xa9",  // 降水指数（mm/12小时）
    "\xbd\xb5\xcb\xae\xd6\xb8\xca\xfd\xa3\xa8mm/24\xd0\xa1\xca\xb1\xa3\xa9",  // 降水指数（mm/24小时）
    "\xb6\xd4\xc1\xf7\xb2\xe3\xd6\xd0\xc9\xcf\xb2\xe3\xcb\xae\xc6\xfb\xc1\xbf\xa3\xa8\xcf\xe0\xb6\xd4\xca\xaa"
    "\xb6\xc8\xa3\xa9\xa3\xa8\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 对流层中上层水汽量（相对湿度）（无量纲）
    "\xc1\xc1\xb6\xc8\xce\xc2\xb6\xc8",                          // 亮度温度
    "\xd4\xc6\xd7\xdc\xc1\xbf\xa3\xa8\xb0\xd9\xb7\xd6\xb1\xc8\xa3\xa9",       // 云总量（百分比）
    "\xd4\xc6\xb7\xd6\xc0\xe0\xa3\xa8\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",       // 云分类（无量纲）
    "\xbd\xb5\xcb\xae\xb9\xc0\xbc\xc6\xa3\xa8mm/6\xd0\xa1\xca\xb1\xa3\xa9",   // 降水估计（mm/6小时）
    "\xbd\xb5\xcb\xae\xb9\xc0\xbc\xc6\xa3\xa8mm/24\xd0\xa1\xca\xb1\xa3\xa9",  // 降水估计（mm/24小时）
    "\xc7\xe7\xbf\xd5\xb4\xf3\xc6\xf8\xbf\xc9\xbd\xb5\xcb\xae\xa3\xa8mm\xa3\xa9",  // 晴空大气可降水（mm）
    "\xb1\xb8\xd3\xc3",                                                            // 备用
    "\xb5\xd8\xc3\xe6\xc8\xeb\xc9\xe4\xcc\xab\xd1\xf4\xb7\xf8\xc9\xe4\xa3\xa8W/m2\xa3\xa9",  // 地面入射太阳辐射（W/m2）
    "\xb1\xb8\xd3\xc3",                                                                      // 备用
    "\xb1\xb8\xd3\xc3",                                                                      // 备用
    "\xb1\xb8\xd3\xc3",                                                                      // 备用
    "\xb1\xb8\xd3\xc3",                                                                      // 备用
    "\xd4\xc6\xc7\xf8\xca\xaa\xb6\xc8\xc0\xaa\xcf\xdf(1000Pa)\xcf\xe0\xb6\xd4\xca\xaa\xb6\xc8\xb3\xa1\xa3\xa8"
    "\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 云区湿度廓线(1000Pa)相对湿度场（无量纲）
    "\xd4\xc6\xc7\xf8\xca\xaa\xb6\xc8\xc0\xaa\xcf\xdf(850hPa)\xcf\xe0\xb6\xd4\xca\xaa\xb6\xc8\xb3\xa1\xa3\xa8"
    "\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 云区湿度廓线(850hPa)相对湿度场（无量纲）
    "\xd4\xc6\xc7\xf8\xca\xaa\xb6\xc8\xc0\xaa\xcf\xdf(700hPa)\xcf\xe0\xb6\xd4\xca\xaa\xb6\xc8\xb3\xa1\xa3\xa8"
    "\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 云区湿度廓线(700hPa)相对湿度场（无量纲）
    "\xd4\xc6\xc7\xf8\xca\xaa\xb6\xc8\xc0\xaa\xcf\xdf(600hPa)\xcf\xe0\xb6\xd4\xca\xaa\xb6\xc8\xb3\xa1\xa3\xa8"
    "\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 云区湿度廓线(600hPa)相对湿度场（无量纲）
    "\xd4\xc6\xc7\xf8\xca\xaa\xb6\xc8\xc0\xaa\xcf\xdf(500hPa)\xcf\xe0\xb6\xd4\xca\xaa\xb6\xc8\xb3\xa1\xa3\xa8"
    "\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 云区湿度廓线(500hPa)相对湿度场（无量纲）
    "\xd4\xc6\xc7\xf8\xca\xaa\xb6\xc8\xc0\xaa\xcf\xdf(400hPa)\xcf\xe0\xb6\xd4\xca\xaa\xb6\xc8\xb3\xa1\xa3\xa8"
    "\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 云区湿度廓线(400hPa)相对湿度场（无量纲）
    "\xd4\xc6\xc7\xf8\xca\xaa\xb6\xc8\xc0\xaa\xcf\xdf(300hPa)\xcf\xe0\xb6\xd4\xca\xaa\xb6\xc8\xb3\xa1\xa3\xa8"
    "\xce\xde\xc1\xbf\xb8\xd9\xa3\xa9",  // 云区湿度廓线(300hPa)相对湿度场（无量纲）
    "\xb1\xb8\xd3\xc3",                  // 备用
};

// Level-2 words 12 to 18 are hundredths of a degree.
float degrees(short hundredths) {
  // 11250 gives 112.5 and -4550 gives -45.5; a short ends at 32767, so 327.67 degrees is the
  // largest value a word can carry.
  return float(hundredths) * 0.01f;
}

}  // namespace

// create_tex_image reads param and native_frame, so both are set before it runs. The record has
// been moved into data by then, so the body must read data and not r.
mGraphicLayerNephogramAWX::mGraphicLayerNephogramAWX(std::string p, AWX_DATA r)
    : mGraphicLayerNephogram(std::move(p)), data(std::move(r)) {
  param.palette_family = PALETTE_THEME_INFRARED;
  param.palette_number = 0;
  // Images in a projection (Lambert, Mercator, polar stereographic, equal-
  // area) are placed by their corners in that projection and keep it; those
  // on a longitude-latitude grid by their degrees.
  if (data.category == 1) native_frame = nephogram_native_frame(data.head2[6], 101);
  create_tex_image();
}

void mGraphicLayerNephogramAWX::Draw() {
  if (data.category == 4)
    draw_station_winds();
  else
    mGraphicLayerNephogram::Draw();
}

// Works straight from the record, so a changed hMP takes effect at the next call without a
// rebuild. A pressure on a bound belongs to the layer beneath: 399 is red, 400 green, 700 blue.
void mGraphicLayerNephogramAWX::draw_station_winds() {
  // The smaller of the stated count and the winds held bounds the loop. A negative count becomes 0
  // before the cast, since as size_t it would turn huge.
  const size_t n = std::min(data.winds.size(), size_t(std::max(0, data.station_count())));
  for (size_t k = 0; k < n; ++k) {
    const AWX_STATION_WIND& w = data.winds[k];
    if (w.quality <= 64) continue;
    // Colour by level: upper (below 400 hPa) red, middle green, lower blue.
    const unsigned int c = w.pressure < 400 ? 0xffff0000u : w.pressure < 700 ? 0xff00ff00u : 0xff0000ffu;
    float r, g, b;
    mcolor_get_norm_component(c, r, g, b);
    mgral::foregroundColor3f(r, g, b);
    const float lon = degrees(w.lon), lat = degrees(w.lat);
    float x, y;
    // x and y have no initial value, so they may be used only after a zero result; a station that
    // cannot be projected is skipped.
    if (project_world2image(hMP, &x, &y, 1, lon, lat) != 0) continue;
    mGraphicComponent::drawWind(w.speed, float(w.direction) + mGraphicComponent::compute_wind_delta(lon, lat),
                                x, y);
  }
}

std::string mGraphicLayerNephogramAWX::name() {
  const short* h = data.head2;
  std::string product;
  int t = 0;  // first of the five time words
  switch (data.category) {
    case 1: {
      const int channel = h[5];
      // Channel 1 takes entry 0 and channel 5 entry 4, while 0, 6 or a negative number falls to
      // entry 5, so the index cannot leave the table.
      product = kChannelTexts[channel >= 1 && channel <= 5 ? channel - 1 : 5];
      t = 0;
      break;
    }
    case 3: {
      const int element = h[0];
      product = kGridElementTexts[element >= 0 && element <= 38 ? element : 38];
      t = 5;
      break;
    }
    case 4:
      t = 3;
      break;
    case 2:
    case 5:
      return "TODO";
    default:
      return "InvalidAWXFileFormat";
  }
  // The time words start at a place set by the category: images use words 0 to 4, grids 5 to 9,
  // station products 3 to 7. Station products set no product text, so their title ends with the
  // satellite.
  return nephogram_time_title(h[t], h[t + 1], h[t + 2], h[t + 3], h[t + 4]) +
         nephogram_field_text(data.satellite, sizeof data.satellite) + product;
}

void mGraphicLayerNephogramAWX::create_tex_image() {
  // nephogram_put_color is given no palette, so the choice must be made before any pixel is
  // coloured.
  nephogram_select_palette(param);
  const short* h = data.head2;
  int w = 0, rows = 0;
  if (data.category == 1) {
    w = h[7];
    rows = h[8];
    if (h[6] != 1) std::fprintf(stderr, "This nephogram use projection No. %d\n", h[6]);
  } else if (data.category == 3) {
    w = h[22];
    rows = h[23];
  } else {
    // Station products carry winds, categories 2 and 5 nothing to show.
    return;
  }
  // The array must hold w * rows floats, row after row: the scan and the colouring below read that
  // many. Without values the method returns and leaves image as it was.
  const float* v = data.get_data();
  if (!v) return;
  std::vector<unsigned char> rgba;
  if (!nephogram_image_buffer(rgba, w, rows, "Invalid AWX file format\n",
                              "mGraphicLayerNephogramAWX::init(): memory allocation error.\n"))
    return;
  const size_t n = size_t(w) * size_t(rows);
  // The scale is the product's own range, so the same colour in two products need not mean the
  // same value. Both iterators are dereferenced, which needs at least one cell.
  const auto [lo_it, hi_it] = std::minmax_element(v, v + n);
  const float lo = *lo_it, hi = *hi_it;
  const bool image_product = data.category == 1;
  // 768 is three runs of 256 bytes, for red, green and blue in turn; with any other size the
  // layer's chosen palette serves.
  const bool file_palette = image_product && data.palette.size() == 768;
  // Odd channels are infrared ones, drawn cold-bright.
  const bool reversed = image_product && (h[5] & 1);
  // Texture rows run south to north, the product's north to south.
  for (int r = 0; r < rows; ++r) {
    const float* src = v + size_t(rows - 1 - r) * size_t(w);
    unsigned char* dst = &rgba[size_t(r) * size_t(w) * 4];
    for (int c = 0; c < w; ++c, dst += 4) {
      if (file_palette) {
        // Values are palette positions here, rounded and clamped without lo and hi: 99.6 becomes
        // 100, 254.7 becomes 255, -3 becomes 0. A NaN fails both comparisons and takes 0, so it
        // never reaches the cast to int.
        const float k = src[c] + 0.5f;
        const int i = k >= 255.0f ? 255 : k > 0 ? int(k) : 0;
        dst[0] = data.palette[size_t(i)];
        dst[1] = data.palette[256 + size_t(i)];
        dst[2] = data.palette[512 + size_t(i)];
        dst[3] = 255;
      } else {
        const int i = nephogram_index(src[c], lo, hi);
        // Reversal swaps the palette's ends after scaling, index 0 becoming 255. The product's own
        // palette bypasses both steps.
        nephogram_put_color(dst, reversed ? 255 - i : i);
      }
    }
  }

  if (image_product && native_frame.type != 0) {
    // The returned frame replaces the member, so the box and the image below are both expressed in
    // it and not in the one the constructor set.
    native_frame = nephogram_frame_eastward(native_frame, degrees(h[14]), degrees(h[15]));
    float x0, y0, x1, y1;
    if (!nephogram_frame_box(native_frame, degrees(h[14]), degrees(h[13]), degrees(h[15]), degrees(h[12]),
                             &x0, &y0, &x1, &y1)) {
      unplaced = true;
      return;
    }
    // The box is returned as x0, y0, x1, y1, but the image takes both x before both y; a mix-up
    // would still compile.
    image = std::make_unique<mGraphicImage2D>(w, rows, rgba.data(), x0, x1, y0, y1, native_frame);
  } else if (image_product) {
    image = std::make_unique<mGraphicImage2D>(IMAGE_GEOGRAPHIC_BOX, w, rows, rgba.data(), degrees(h[14]),
                                              degrees(h[15]), degrees(h[13]), degrees(h[12]));
  } else {
    // A grid keeps its corners in other words than an image: longitudes in 16 and 18, latitudes in
    // 17 and 15, passed as left, right, bottom, top. Word 15, an image's right longitude, is the
    // top latitude here.
    image = std::make_unique<mGraphicImage2D>(IMAGE_GEOGRAPHIC_BOX, w, rows, rgba.data(), degrees(h[16]),
                                              degrees(h[18]), degrees(h[17]), degrees(h[15]));
  }
}
