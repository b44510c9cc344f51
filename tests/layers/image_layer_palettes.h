#pragma once
// Palettes whose colours tell which entry of which palette coloured a pixel,
// installed for a test and put back afterwards: entry i of palette n of
// family f is red i, green 40 f + n, blue 255 - i.
#include <cstring>
#include <ostream>
#include <vector>

#include "data/mcolor.h"

namespace tvtest {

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

}  // namespace tvtest
