#pragma once
// What the image layer tests share: palettes whose colours tell which entry
// of which palette coloured a pixel, records' arrays made from vectors, and
// the check of an image's box.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "data/mcolor.h"
#include "render/mgraphic_image2d.h"

namespace tvtest {

// Installed for a test and put back afterwards: entry i of palette n of
// family f is red i, green 40 f + n, blue 255 - i.
class ImagePalettes {
 public:
  ImagePalettes() {
    for (int f = 0; f < 4; ++f) std::memcpy(saved_[f], table(f), sizeof saved_[f]);
    std::memcpy(saved_current_, nephogram_palette, sizeof saved_current_);
    for (int f = 0; f < 4; ++f)
      for (int n = 0; n < MCOLOR_PALETTE_FAMILY_SIZE; ++n)
        for (unsigned i = 0; i < MCOLOR_PALETTE_SIZE; ++i)
          table(f)[n][i] = 0xff000000u | i << 16 | unsigned(40 * f + n) << 8 | (255 - i);
  }
  ~ImagePalettes() {
    for (int f = 0; f < 4; ++f) std::memcpy(table(f), saved_[f], sizeof saved_[f]);
    std::memcpy(nephogram_palette, saved_current_, sizeof saved_current_);
  }
  ImagePalettes(const ImagePalettes&) = delete;
  ImagePalettes& operator=(const ImagePalettes&) = delete;

  static unsigned (*table(int family))[MCOLOR_PALETTE_SIZE] {
    switch (family) {
      case 0:
        return palette_infrored;
      case 1:
        return palette_radar;
      case 2:
        return palette_visibility;
      default:
        return palette_watervapour;
    }
  }

 private:
  unsigned saved_[4][MCOLOR_PALETTE_FAMILY_SIZE][MCOLOR_PALETTE_SIZE];
  unsigned saved_current_[MCOLOR_PALETTE_SIZE];
};

// One RGBA pixel as the palette entry and palette that coloured it.
struct pixel_source {
  int index;    // palette entry (red)
  int palette;  // 40 family + number (green)
  int alpha;
  bool operator==(const pixel_source& o) const {
    return index == o.index && palette == o.palette && alpha == o.alpha;
  }
};

inline std::ostream& operator<<(std::ostream& os, const pixel_source& p) {
  return os << "{index " << p.index << ", palette " << p.palette << ", alpha " << p.alpha << "}";
}

inline pixel_source source_of(const std::vector<unsigned char>& rgba, int width, int row, int col) {
  const unsigned char* p = &rgba[(size_t(row) * size_t(width) + size_t(col)) * 4];
  return {p[0], p[1], p[3]};
}

// A malloc'd copy of the values, as a record adopts them.
template <typename T>
T* malloc_copy(const std::vector<T>& v) {
  T* p = static_cast<T*>(std::malloc(v.size() * sizeof(T)));
  if (!v.empty()) std::memcpy(p, v.data(), v.size() * sizeof(T));
  return p;
}

// Little-endian values into a header.
inline void put16(unsigned char* header, int at, int v) {
  header[at] = static_cast<unsigned char>(v & 0xff);
  header[at + 1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

inline void put32(unsigned char* header, int at, uint32_t v) {
  for (int k = 0; k < 4; ++k) header[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

inline void putf(unsigned char* header, int at, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  put32(header, at, bits);
}

// An image of that placement mode over that box.
inline void expect_box(const mGraphicImage2D* image, int mode, float x0, float x1, float y0, float y1) {
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->mode, mode);
  EXPECT_FLOAT_EQ(image->x0, x0);
  EXPECT_FLOAT_EQ(image->x1, x1);
  EXPECT_FLOAT_EQ(image->y0, y0);
  EXPECT_FLOAT_EQ(image->y1, y1);
}

}  // namespace tvtest
