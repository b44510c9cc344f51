// Writes the image palettes and shading maps that the program loads from its
// working directory at start-up: "I-00.dll" ... "W-00.dll" (binary),
// "I-01.rgb" ... "W-09.rgb" and the four shading maps (NCL colour maps).
//
// Usage: make_palettes <output directory>
//
// The colours are our own: grey ramps, enhanced infrared ramps, stepped and
// smooth radar reflectivity scales and white-to-colour shading ramps, each
// built from a few anchor colours with linear interpolation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/mcolor.h"

namespace {

// Colour tables are built in memory as vectors of packed 0xRRGGBB values, and main then writes
// them out. ramp() interpolates between anchors through mix() and pack(); radar_steps() and
// enhanced_ir() build on it, while grey() computes its values directly. main groups most tables in
// four families, where entry 0 goes to a binary file and the others to numbered text files. A
// failed write is remembered in one flag, and the remaining files are still attempted.
struct rgb {
  int r, g, b;
};

// Red lands in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so {255, 128, 0} packs to
// 0xFF8000. Without the clamp, a component outside 0 to 255 would spill into its neighbours' bits.
unsigned int pack(rgb c) {
  auto clamp = [](int v) { return static_cast<unsigned int>(std::clamp(v, 0, 255)); };
  return clamp(c.r) << 16 | clamp(c.g) << 8 | clamp(c.b);
}

rgb mix(rgb a, rgb b, double t) {
  auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

// n colours running through the anchors at even spacing.
std::vector<unsigned int> ramp(const std::vector<rgb>& anchors, int n) {
  std::vector<unsigned int> out(n);
  // At least two anchors are needed: with one, segments would be 0 and s below would become -1.
  const int segments = static_cast<int>(anchors.size()) - 1;
  for (int i = 0; i < n; ++i) {
    // pos counts in segments: 16 colours over 16 anchors give pos == i and hit the anchors
    // exactly, while 8 colours put i = 1 at 15 / 7 = 2.14, just past the third anchor. A single
    // colour takes the first anchor and avoids dividing by zero.
    const double pos = n > 1 ? static_cast<double>(i) * segments / (n - 1) : 0;
    // At the last i, pos equals segments; the limit keeps anchors[s + 1] in range and the blend
    // factor becomes 1.
    const int s = std::min(static_cast<int>(pos), segments - 1);
    out[i] = pack(mix(anchors[s], anchors[s + 1], pos - s));
  }
  return out;
}

// Grey ramp with a gamma: index i -> 255 (i / 255)^gamma, reversed on request.
std::vector<unsigned int> grey(double gamma, bool reversed) {
  std::vector<unsigned int> out(256);
  for (int i = 0; i < 256; ++i) {
    // A gamma below 1 lightens the middle greys and one above 1 darkens them: index 64 at gamma
    // 0.5 gives 128, index 128 at gamma 2.0 gives 64.
    const int v = static_cast<int>(std::lround(255 * std::pow(i / 255.0, gamma)));
    const int g = reversed ? 255 - v : v;
    out[i] = pack({g, g, g});
  }
  return out;
}

// Enhanced infrared: grey up to `threshold`, then the cold cloud tops run
// through the given colours (higher index = colder, shown brighter).
std::vector<unsigned int> enhanced_ir(int threshold, const std::vector<rgb>& cold) {
  std::vector<unsigned int> out = grey(1.0, false);
  // threshold has to lie within 0 to 256, so that the copy ends exactly at entry 255. With 160,
  // entries 0 to 159 stay grey and the 96 from 160 on hold the cold colours.
  const std::vector<unsigned int> top = ramp(cold, 256 - threshold);
  std::copy(top.begin(), top.end(), out.begin() + threshold);
  return out;
}

// Reflectivity colours from weak to strong echo.
const std::vector<rgb> reflectivity = {
    {0, 0, 0},     {150, 220, 240}, {70, 160, 240}, {20, 60, 230},   {120, 240, 120}, {30, 200, 30},
    {10, 130, 10}, {250, 240, 40},  {230, 190, 0},  {250, 140, 0},   {250, 30, 20},   {200, 0, 0},
    {150, 0, 30},  {250, 0, 250},   {140, 50, 200}, {255, 255, 255},
};

// `bands` equal steps of the reflectivity colours over the 256 indexes,
// index 0 (no echo) black.
std::vector<unsigned int> radar_steps(int bands) {
  const std::vector<unsigned int> colours = ramp(reflectivity, bands);
  std::vector<unsigned int> out(256);
  // With 12 bands, indexes 0 to 21 fall in band 0 and 22 gives 264 / 256 = 1. Where 256 is not a
  // multiple of bands, the widths differ by one.
  for (int i = 0; i < 256; ++i) out[i] = colours[std::min(bands - 1, i * bands / 256)];
  return out;
}

std::vector<unsigned int> reversed(std::vector<unsigned int> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

bool write_ncl(const std::string& path, const std::vector<unsigned int>& colours) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "Could not open file %s\n", path.c_str());
    return false;
  }
  std::fprintf(f, "ncolors=%zu\n# r g b\n", colours.size());
  for (unsigned int c : colours) {
    int r, g, b;
    mcolor_get_component(c, r, g, b);
    std::fprintf(f, "%d %d %d\n", r, g, b);
  }
  // ferror has to be read before fclose ends the stream. fclose is checked as well, since buffered
  // text may reach the disk only then, and it stands first in the condition so that the file is
  // closed even after a write error.
  const bool ok = !std::ferror(f);
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "Could not write file %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_palettes <output directory>\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  // The write stands left of &&, so it runs even when an earlier file failed, and ok stays false
  // from the first failure on. A return of 0 counts as success.
  auto bin = [&](const char* file, const char* name, const std::vector<unsigned int>& c) {
    ok = write_one_palette_bin((dir + "/" + file).c_str(), name, c.data(), static_cast<int>(c.size())) == 0 &&
         ok;
  };
  auto ncl = [&](const std::string& file, const std::vector<unsigned int>& c) {
    ok = write_ncl(dir + "/" + file, c) && ok;
  };
  auto family = [&](char letter, const std::vector<std::vector<unsigned int>>& p) {
    // Starts at 1 because entry 0 is written through bin(); entry 1 of family 'I' becomes
    // "I-01.rgb".
    for (size_t i = 1; i < p.size(); ++i) {
      char file[32];
      std::snprintf(file, sizeof file, "%c-%02zu.rgb", letter, i);
      ncl(file, p[i]);
    }
  };

  const rgb black{0, 0, 0}, white{255, 255, 255};
  // The position in the list is the file number, so inserting an entry in the middle renumbers the
  // files after it.
  const std::vector<std::vector<unsigned int>> infrared = {
      grey(1.0, false),
      grey(1.0, true),
      enhanced_ir(160, {{0, 200, 255}, {0, 80, 255}, {0, 200, 0}, {255, 255, 0}, {255, 0, 0}, white}),
      enhanced_ir(176, {{0, 120, 255}, {0, 220, 0}, {255, 220, 0}, {255, 0, 0}, {120, 0, 120}}),
      enhanced_ir(192, {{0, 160, 255}, {255, 255, 0}, {255, 0, 0}, black}),
      enhanced_ir(128, {{80, 80, 255},
                        {0, 255, 255},
                        {0, 255, 0},
                        {255, 255, 0},
                        {255, 128, 0},
                        {255, 0, 0},
                        {255, 0, 255},
                        white}),
      enhanced_ir(200, {{255, 0, 0}, {255, 255, 0}, white}),
      enhanced_ir(144,
                  {{100, 100, 100}, {0, 0, 200}, {0, 200, 200}, {0, 200, 0}, {200, 200, 0}, {200, 0, 0}}),
      grey(0.6, false),
      grey(1.6, false),
  };
  const std::vector<std::vector<unsigned int>> radar = {
      radar_steps(16),
      ramp(reflectivity, 256),
      radar_steps(8),
      radar_steps(32),
      radar_steps(12),
      radar_steps(24),
      radar_steps(64),
      ramp({black, {0, 80, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}, white}, 256),
      ramp({black, {20, 60, 230}, {30, 200, 30}, {250, 240, 40}, {250, 30, 20}, {250, 0, 250}}, 256),
      reversed(radar_steps(16)),
  };
  const std::vector<std::vector<unsigned int>> visibility = {
      grey(1.0, false),
      grey(1.0, true),
      grey(0.5, false),
      grey(0.7, false),
      grey(1.4, false),
      grey(2.0, false),
      grey(0.5, true),
      grey(2.0, true),
      ramp({black, {60, 40, 20}, {200, 180, 150}, white}, 256),
      ramp({black, {20, 40, 90}, {140, 170, 210}, white}, 256),
  };
  const std::vector<std::vector<unsigned int>> watervapour = {
      grey(1.0, false),
      grey(1.0, true),
      ramp({{90, 50, 10}, {200, 150, 80}, white, {80, 140, 255}, {0, 0, 140}}, 256),
      ramp({{0, 0, 140}, {80, 140, 255}, white, {200, 150, 80}, {90, 50, 10}}, 256),
      ramp({black, {120, 80, 40}, {230, 230, 230}, {0, 200, 255}, {0, 80, 200}}, 256),
      ramp({black, {60, 60, 60}, {220, 220, 220}, {0, 255, 0}, {0, 120, 0}}, 256),
      enhanced_ir(160, {{0, 180, 255}, {0, 60, 200}, {100, 0, 160}}),
      grey(0.7, false),
      grey(1.4, false),
      ramp({white, {170, 210, 255}, {40, 100, 220}, {0, 30, 110}}, 256),
  };

  // The four names are kept at 11 characters, two of them by trailing blanks.
  bin("I-00.dll", "Infrared 00", infrared[0]);
  bin("R-00.dll", "Radar 00   ", radar[0]);
  bin("V-00.dll", "Visible 00 ", visibility[0]);
  bin("W-00.dll", "WaterVap 00", watervapour[0]);
  family('I', infrared);
  family('R', radar);
  family('V', visibility);
  family('W', watervapour);

  ncl("WhiteGreen.rgb", ramp({white, {200, 240, 190}, {90, 190, 80}, {0, 100, 30}}, 254));
  ncl("WhiteBlue.rgb", ramp({white, {190, 220, 250}, {70, 140, 230}, {10, 40, 140}}, 254));
  ncl("WhiteYellowOrangeRed.rgb",
      ramp({white, {255, 250, 170}, {255, 220, 60}, {255, 150, 20}, {240, 50, 20}, {150, 0, 20}}, 254));
  ncl("WhiteGray.rgb", ramp({white, {60, 60, 60}}, 85));
  return ok ? 0 : 1;
}
