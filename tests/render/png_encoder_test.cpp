// The view's PNG encoder: what it writes reads back, through an independent
// reader (Qt's, on libpng, which checks every chunk's CRC and the zlib
// stream's checksum), as the very pixels given, at sizes that make one band
// or several and rows of every width; sizes a PNG cannot hold are refused.
#include "render/png_encoder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A map-like picture: runs of a few colours with noise at their edges, and
// an alpha channel that varies where there is one.
std::vector<unsigned char> picture(int w, int h, int channels, size_t stride, unsigned seed) {
  std::vector<unsigned char> p(stride * size_t(h), 0xCD);  // padding bytes that must not show
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> noise(0, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* q = &p[size_t(y) * stride + size_t(x) * channels];
      const bool land = ((x / 37) + (y / 23)) % 3 == 0;
      const bool edge = (x % 37 == 0) || (y % 23 == 0);
      q[0] = edge ? noise(gen) : land ? 242 : 153;
      q[1] = edge ? noise(gen) : land ? 239 : 179;
      q[2] = edge ? noise(gen) : land ? 232 : 204;
      if (channels == 4) q[3] = static_cast<unsigned char>((x * 7 + y) & 0xff);
    }
  return p;
}

TEST(PngEncoder, WhatIsWrittenReadsBackAsThePixelsGiven) {
  struct Row {
    const char* name;
    int w, h, channels;
    size_t pad;  // bytes after each row
  } rows[] = {
      {"one_pixel", 1, 1, 3, 0},          {"one_row", 1000, 1, 3, 1},     {"one_column", 1, 700, 4, 3},
      {"a_band_of_rgb", 300, 63, 3, 2},   {"bands_of_rgb", 1152, 921, 3, 0}, {"bands_of_rgba", 517, 333, 4, 4},
      {"odd_band_split", 97, 257, 3, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const size_t stride = size_t(r.w) * r.channels + r.pad;
    const std::vector<unsigned char> p = picture(r.w, r.h, r.channels, stride, unsigned(r.w * 31 + r.h));
    std::string png;
    ASSERT_TRUE(encode_png(p.data(), r.w, r.h, r.channels, stride, &png));
    QImage img;
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"));
    ASSERT_EQ(img.width(), r.w);
    ASSERT_EQ(img.height(), r.h);
    EXPECT_EQ(img.hasAlphaChannel(), r.channels == 4);
    const QImage got = img.convertToFormat(r.channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    int differing = 0;
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w * r.channels; ++x)
        differing += got.constScanLine(y)[x] != p[size_t(y) * stride + size_t(x)];
    EXPECT_EQ(differing, 0);
  }
}

TEST(PngEncoder, SizesAPngCannotHoldAreRefused) {
  const unsigned char pixel[8] = {};
  std::string png = "old";
  EXPECT_FALSE(encode_png(pixel, 0, 1, 3, 3, &png));
  EXPECT_TRUE(png.empty());
  EXPECT_FALSE(encode_png(pixel, 1, -2, 3, 3, &png));
  EXPECT_FALSE(encode_png(pixel, 1, 1, 2, 2, &png));
  EXPECT_FALSE(encode_png(pixel, 2, 1, 4, 7, &png)) << "rows shorter than their pixels";
  EXPECT_FALSE(encode_png(nullptr, 1, 1, 3, 3, &png));
}

}  // namespace
