#pragma once
// Colours, the fixed colour tables and the palettes of image data.
//
// A colour is an unsigned 32-bit value laid out as 0xAARRGGBB. Only the
// functions that ask for alpha read it; drawing normalises each component
// by 255.
//
// The palettes below are process-wide: they are filled once at start-up by
// mcolor_read_palette() and changed by mcolor_select_palette(), both on the
// GUI thread only.
#include <string>
#include <vector>

// Theme of an image palette family. The underlying type is fixed so that any
// int cast to it is a valid value (mcolor_select_palette refuses bad ones).
enum enum_palette_theme : int {
  PALETTE_THEME_INFRARED = 0,
  PALETTE_THEME_RADAR = 1,
  PALETTE_THEME_VISIBILITY = 2,
  PALETTE_THEME_WATERVAPOUR = 3,
};

inline constexpr int MCOLOR_PALETTE_FAMILY_SIZE = 10;  // palettes per theme
inline constexpr int MCOLOR_PALETTE_SIZE = 256;        // colours per palette

// Ten palettes of each theme: palette 0 from a binary palette file, palettes
// 1 to 9 from NCL colour maps.
extern unsigned int palette_infrored[MCOLOR_PALETTE_FAMILY_SIZE][MCOLOR_PALETTE_SIZE];
extern unsigned int palette_radar[MCOLOR_PALETTE_FAMILY_SIZE][MCOLOR_PALETTE_SIZE];
extern unsigned int palette_visibility[MCOLOR_PALETTE_FAMILY_SIZE][MCOLOR_PALETTE_SIZE];
extern unsigned int palette_watervapour[MCOLOR_PALETTE_FAMILY_SIZE][MCOLOR_PALETTE_SIZE];

// The palette currently used to colour image data (AWX, GPF, HDF, radar and
// type-13 images). Starts as the grey ramp i -> (i, i, i).
extern unsigned int nephogram_palette[MCOLOR_PALETTE_SIZE];

// Shading maps read at start-up.
extern unsigned int MCOLOR_ColorMap_WhiteGreen[254];
extern unsigned int MCOLOR_ColorMap_WhiteBlue[254];
extern unsigned int MCOLOR_ColorMap_WhiteYellowOrangeRed[254];
extern unsigned int MCOLOR_ColorMap_WhiteGray[85];

// Fixed tables, 0xAARRGGBB in index order.
extern const unsigned int MCOLOR_ISOLINE[18];
extern const unsigned int MCOLOR_HEIGHT[12];
extern const unsigned int MCOLOR_SHADE_RAINBOW[20];
extern const unsigned int MCOLOR_SHADE_AQUA[7];
extern const unsigned int MCOLOR_TERRAIN[16];  // indexed by find_terrain_color()
extern const unsigned int MCOLOR_SHADE_MAP[7];

// The colour of lines of isoline colour `index`, or of their own colour
// `own` at an index outside MCOLOR_ISOLINE (-1), in colour theme `theme`:
// the table's first entry has no colour of its own and is drawn white on
// the black background of theme 0, black on the others.
unsigned int mcolor_isoline_drawn(int index, unsigned int own, int theme);

// Component bytes 0-255.
void mcolor_get_component(unsigned int colour, int& r, int& g, int& b);
void mcolor_get_component(unsigned int colour, int& r, int& g, int& b, int& a);
// Components divided by 255.
void mcolor_get_norm_component(unsigned int colour, float& r, float& g, float& b);
void mcolor_get_norm_component(unsigned int colour, float& r, float& g, float& b, float& a);

// Terrain class 1-15 of the mean of those heights (metres) that differ from
// `missing`; 0 when all three are missing. Upper class bounds are included:
// -5000, -3000, -2000, -1000, -200, -50, 0, 50, 200, 500, 1000, 2000, 3000, 5000.
int find_terrain_color(float h1, float h2, float h3, float missing);

// Binary palette file: "March", int 15, an 11-character name, 15 unused ints,
// then entries of four little-endian ints (1-based index, blue, green, red)
// to the end of the file. Fills `colours` with the grey ramp i first, then
// sets each entry's colour (alpha 0). Entries whose index lies outside
// 1..count are skipped. Returns 0, or -1 with a line on stderr ("Could not
// open file %s", "Invalid palette data."); a bad file leaves the grey ramp.
int read_one_palette_bin(const char* path, unsigned int* colours, int count);

// NCL colour map text: a first line holding "ncolors=" n, then one colour per
// line as "red green blue" (0-255); lines starting with '#' are comments.
// Fills `colours` with the ramp 255-i first, then stores min(n, count)
// colours from index 0 (fewer when the file ends early). Returns 0, or -1
// without a message; after a bad colour line the colours stored so far stay.
int read_ncl_colormap(const char* path, unsigned int* colours, unsigned count);

// Writes `count` colours as a binary palette. The name is written as exactly
// 11 characters (cut or padded with spaces). Returns 0, or -1 with
// "Could not open file %s" / "Could not write file %s" on stderr.
int write_one_palette_bin(const char* path, const char* name, const unsigned int* colours, int count);

// Loads every palette and shading map from the working directory at start-up:
// "I-00.dll", "R-00.dll", "V-00.dll", "W-00.dll" (binary), "I-01.rgb" to
// "W-09.rgb" (NCL), "WhiteGreen.rgb", "WhiteBlue.rgb",
// "WhiteYellowOrangeRed.rgb" (254 colours) and "WhiteGray.rgb" (85).
// Missing files leave the default ramps. Always returns 0.
int mcolor_read_palette();

// The names of the files mcolor_read_palette reads, in its order.
std::vector<std::string> mcolor_palette_file_names();

// Copies palette `number` (0-9) of `theme` into nephogram_palette. A bad
// theme or number prints "Invalid palette theme or number." and returns -1,
// leaving nephogram_palette unchanged.
int mcolor_select_palette(enum_palette_theme theme, int number);
