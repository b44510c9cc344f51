/*
 * Holds the program's colour tables and palettes as packed integers with red, green and blue in
 * the low three bytes, and reads, writes and selects palettes. mcolor_read_palette walks one list
 * of files and passes each to the binary or the text reader, which first fill the target with a
 * grey ramp so that a failed file still leaves usable colours. mcolor_select_palette then copies
 * one loaded palette into nephogram_palette, so it belongs after loading and has to be repeated if
 * the files are read again. The loaded palettes are global arrays without locking.
 */
#include "data/mcolor.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_file.h"

// All black until mcolor_read_palette runs. In each family row 0 comes from a binary file and the
// other rows from text colour maps.
unsigned int palette_infrored[MCOLOR_PALETTE_FAMILY_SIZE][MCOLOR_PALETTE_SIZE];
unsigned int palette_radar[MCOLOR_PALETTE_FAMILY_SIZE][MCOLOR_PALETTE_SIZE];
unsigned int palette_visibility[MCOLOR_PALETTE_FAMILY_SIZE][MCOLOR_PALETTE_SIZE];
unsigned int palette_watervapour[MCOLOR_PALETTE_FAMILY_SIZE][MCOLOR_PALETTE_SIZE];

unsigned int nephogram_palette[MCOLOR_PALETTE_SIZE];
// Runs during static initialisation so that the active palette is a grey ramp before any
// selection; the multiplication repeats the index in all three components, as in 0x80 to 0x808080.
static const bool nephogram_initialised = [] {
  for (unsigned i = 0; i < MCOLOR_PALETTE_SIZE; ++i) nephogram_palette[i] = i * 0x010101u;
  return true;
}();

// These sizes are repeated as counts in palette_files and have to change together with them, since
// the reader fills as many entries as the count allows.
unsigned int MCOLOR_ColorMap_WhiteGreen[254];
unsigned int MCOLOR_ColorMap_WhiteBlue[254];
unsigned int MCOLOR_ColorMap_WhiteYellowOrangeRed[254];
unsigned int MCOLOR_ColorMap_WhiteGray[85];

// Entry 0 is zero on purpose of lookup: mcolor_isoline_drawn replaces it with white or black
// according to the theme, so no other entry may be zero.
const unsigned int MCOLOR_ISOLINE[18] = {0x00000000, 0xFF00B050, 0xFFFF0000, 0xFF00FFFF, 0xFFE6DC32,
                                         0xFF984807, 0xFFFF00FF, 0xFF0000FF, 0xFF7030A0, 0xFFFF8040,
                                         0xFF92D050, 0xFF00FF00, 0xFFC00000, 0xFF388E8E, 0xFF0080FF,
                                         0xFFF00082, 0xFFFFFF00, 0xFF808080};

unsigned int mcolor_isoline_drawn(int index, unsigned int own, int theme) {
  // An index outside the table means the line keeps its own colour; 18 has to match the length of
  // MCOLOR_ISOLINE.
  if (index < 0 || index >= 18) return own;
  if (const unsigned int c = MCOLOR_ISOLINE[index]) return c;
  return theme == 0 ? 0xFFFFFFFFu : 0xFF000000u;
}

const unsigned int MCOLOR_HEIGHT[12] = {0xFF0000FF, 0xFF7030A0, 0xFF0080FF, 0xFF92D050,
                                        0xFF00B050, 0xFFFFF59E, 0xFFFFFF00, 0xFF984807,
                                        0xFFFF8040, 0xFFFF0000, 0xFFFF00FF, 0xFFC00000};

// The top byte differs between entries, which matters only to readers of alpha: the four-component
// form gives 0 for 0x009933FF and 255 for 0xFF7030A0, while the three-component form ignores it.
const unsigned int MCOLOR_SHADE_RAINBOW[20] = {0x009933FF, 0xFF7030A0, 0x00002060, 0xFF0000FF, 0x000070C0,
                                               0xFF0080FF, 0x0000B0F0, 0xFF00FFFF, 0xFF388E8E, 0xFF00B050,
                                               0xFF92D050, 0xFF00FF00, 0x00FFFF66, 0xFFFFFF00, 0x00FFC000,
                                               0xFFFF8040, 0xFFFF0000, 0xFFFF00FF, 0xFFC00000, 0xFF984807};

const unsigned int MCOLOR_SHADE_AQUA[7] = {0x00BEFAAA, 0x0078F06E, 0x0046D237, 0x001EB41E,
                                           0x005CB4FA, 0x000000FF, 0x00FF00FF};

// Indexed by the result of find_terrain_color: 0 where no height is known, then classes 1 to 15
// from the lowest to the highest mean.
const unsigned int MCOLOR_TERRAIN[16] = {
    0xFF0000FF, 0xFF002060, 0x00003C78, 0x00005CA4, 0x00005CA4, 0x000080C0, 0xFF0080FF, 0xFF00B0F0,
    0x00189060, 0xFF00B050, 0x0000C85C, 0x00C4E8A0, 0x00FFD85A, 0x00FFC000, 0x00FF9900, 0x00558ED5};

const unsigned int MCOLOR_SHADE_MAP[7] = {0x00CCC1DA, 0x00FCD5C8, 0x00D7ECD2, 0x00FFFCBA,
                                          0x00FAD2EB, 0x00DCE6F2, 0x00B6FCCD};

void mcolor_get_component(unsigned int colour, int& r, int& g, int& b) {
  // For example 0xFF00B050 splits into red 0, green 176 and blue 80.
  r = static_cast<int>((colour >> 16) & 0xFFu);
  g = static_cast<int>((colour >> 8) & 0xFFu);
  b = static_cast<int>(colour & 0xFFu);
}

void mcolor_get_component(unsigned int colour, int& r, int& g, int& b, int& a) {
  mcolor_get_component(colour, r, g, b);
  a = static_cast<int>((colour >> 24) & 0xFFu);
}

void mcolor_get_norm_component(unsigned int colour, float& r, float& g, float& b) {
  int ir, ig, ib;
  mcolor_get_component(colour, ir, ig, ib);
  r = static_cast<float>(ir) / 255.0f;
  g = static_cast<float>(ig) / 255.0f;
  b = static_cast<float>(ib) / 255.0f;
}

void mcolor_get_norm_component(unsigned int colour, float& r, float& g, float& b, float& a) {
  mcolor_get_norm_component(colour, r, g, b);
  a = static_cast<float>((colour >> 24) & 0xFFu) / 255.0f;
}

// Classifies the mean of the heights that are present. With 100, 300 and one missing the mean is
// 200, which meets the ninth bound and gives class 9.
int find_terrain_color(float h1, float h2, float h3, float missing) {
  double sum = 0;
  int n = 0;
  for (float h : {h1, h2, h3}) {
    // The missing mark is compared exactly, so callers have to pass the very value stored in the
    // grid.
    if (h != missing) {
      sum += h;
      ++n;
    }
  }
  if (n == 0) return 0;
  const double m = sum / n;
  // Upper bounds of classes 1 to 14, each included; above the last is 15.
  static const double bounds[14] = {-5000, -3000, -2000, -1000, -200, -50,  0,
                                    50,    200,   500,   1000,  2000, 3000, 5000};
  for (int c = 0; c < 14; ++c) {
    if (m <= bounds[c]) return c + 1;
  }
  // Also where the mean is NaN: the highest class rather than an index
  // outside MCOLOR_TERRAIN.
  return 15;
}

namespace {

constexpr char palette_magic[5] = {'M', 'a', 'r', 'c', 'h'};
constexpr int palette_header_ints = 15;
constexpr int palette_name_size = 11;
// The magic starts at byte 0, the integer count at 5, the name at 9 and the 15 integers at 20;
// entries of 16 bytes follow from byte 80.
constexpr long palette_header_size = 5 + 4 + palette_name_size + 4 * palette_header_ints;  // 80

int32_t get_le32(const unsigned char* p) {
  // Built byte by byte, so the result does not depend on the machine's byte order or on alignment;
  // the count at offset 5 is not aligned.
  const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return static_cast<int32_t>(u);
}

void put_le32(unsigned char* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
  p[2] = static_cast<unsigned char>(u >> 16);
  p[3] = static_cast<unsigned char>(u >> 24);
}

bool is_component(long v) {
  return v >= 0 && v <= 255;
}

void fill_grey_ramp(unsigned int* colours, int count) {
  for (int i = 0; i < count; ++i) {
    // The mask restarts the ramp after 256 entries, keeping each component within one byte.
    const unsigned int c = static_cast<unsigned int>(i) & 0xFFu;
    colours[i] = c << 16 | c << 8 | c;
  }
}

}  // namespace

int read_one_palette_bin(const char* path, unsigned int* colours, int count) {
  // Without an array the file is still read and checked, but with a count of 0 every entry falls
  // outside the palette and nothing is stored.
  if (!colours) count = 0;
  fill_grey_ramp(colours, count);
  if (!path) {
    std::fprintf(stderr, "Could not open file %s\n", "(null)");
    return -1;
  }
  FILE* f = open_data_file(path, "rb");
  if (!f) {
    std::fprintf(stderr, "Could not open file %s\n", path);
    return -1;
  }
  bool ok = true;
  unsigned char header[palette_header_size];
  // The order of the tests matters: the header bytes are compared only once all 80 have been read.
  if (std::fread(header, 1, sizeof header, f) != sizeof header ||
      std::memcmp(header, palette_magic, sizeof palette_magic) != 0 ||
      get_le32(header + 5) != palette_header_ints) {
    ok = false;
  }
  // Entries run to the end of the file; a partial entry or a component
  // outside 0-255 makes the file bad, and a bad file leaves the grey ramp.
  while (ok) {
    unsigned char e[16];
    const size_t got = std::fread(e, 1, sizeof e, f);
    if (got == 0) break;
    if (got != sizeof e) {
      ok = false;
      break;
    }
    // An entry is four integers: a position counted from 1, then blue, green and red. The values
    // 3, 0, 128, 255 set colours[2] to 0xFF8000.
    const int32_t index = get_le32(e), blue = get_le32(e + 4), green = get_le32(e + 8),
                  red = get_le32(e + 12);
    // Checked before the position, so a bad component fails the file even in an entry that would
    // be skipped.
    if (!is_component(red) || !is_component(green) || !is_component(blue)) {
      ok = false;
      break;
    }
    if (index < 1 || index > count) continue;  // outside the palette: skipped
    // Positions that the file does not name keep their ramp value, and where one is repeated the
    // last entry wins.
    colours[index - 1] = static_cast<unsigned int>(red) << 16 | static_cast<unsigned int>(green) << 8 |
                         static_cast<unsigned int>(blue);
  }
  // fread also returns 0 on a read error, which would otherwise pass as a regular end of the
  // entries.
  if (ok && std::ferror(f)) ok = false;
  std::fclose(f);
  if (!ok) {
    // Entries stored before the fault was found have to be overwritten again.
    fill_grey_ramp(colours, count);
    std::fprintf(stderr, "Invalid palette data.\n");
    return -1;
  }
  return 0;
}

namespace {

// One line without its end (handles "\n" and "\r\n"); false at the end of the file.
bool read_line(FILE* f, std::string& line) {
  line.clear();
  int c;
  // Tells an empty line, which returns true, from the end of the file, where nothing was read.
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

}  // namespace

int read_ncl_colormap(const char* path, unsigned int* colours, unsigned count) {
  if (!colours) count = 0;
  for (unsigned i = 0; i < count; ++i) {
    // This ramp runs the other way from the binary reader's: entry 0 is white, entry 255 black,
    // and entry 256 starts at white again.
    const unsigned int c = (255u - (i & 0xFFu)) & 0xFFu;
    colours[i] = c << 16 | c << 8 | c;
  }
  if (!path) return -1;
  FILE* f = open_data_file(path, "r");
  if (!f) return -1;
  std::string line;
  const char* key = nullptr;
  long n = 0;
  // The key may stand anywhere in the first line. The pointer refers to the text of line, so after
  // the next read_line it must not be followed; later it serves only as a null test.
  if (read_line(f, line) && (key = std::strstr(line.c_str(), "ncolors=")) != nullptr) {
    char* end = nullptr;
    const char* digits = key + std::strlen("ncolors=");
    n = std::strtol(digits, &end, 10);
    if (end == digits || n < 0) key = nullptr;  // no count, or a negative one
  }
  if (!key) {
    std::fclose(f);
    return -1;
  }
  unsigned stored = 0;
  int result = 0;
  // Stops at the declared number, the size of the array or the end of the file, whichever comes
  // first. A file with fewer colours than declared still succeeds and leaves the rest on the ramp.
  while (stored < static_cast<unsigned long>(n) && stored < count && read_line(f, line)) {
    // Comment lines are skipped without counting as colours, whereas an empty line holds no three
    // values and fails below.
    if (!line.empty() && line[0] == '#') continue;
    // Read wider than int, so that a number beyond 32 bits is refused rather
    // than wrapped round into 0-255.
    long r, g, b;
    if (std::sscanf(line.c_str(), "%ld %ld %ld", &r, &g, &b) != 3 || !is_component(r) || !is_component(g) ||
        !is_component(b)) {
      // Unlike the binary reader, this one keeps the colours stored so far; only the entries from
      // here on stay on the ramp.
      result = -1;
      break;
    }
    colours[stored++] =
        static_cast<unsigned int>(r) << 16 | static_cast<unsigned int>(g) << 8 | static_cast<unsigned int>(b);
  }
  std::fclose(f);
  return result;
}

int write_one_palette_bin(const char* path, const char* name, const unsigned int* colours, int count) {
  if (!path) {
    std::fprintf(stderr, "Could not open file %s\n", "(null)");
    return -1;
  }
  // An unusable count or array is not an error: the result is a file with a header and no entries.
  if (count < 0 || (count > 0 && !colours)) count = 0;
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    std::fprintf(stderr, "Could not open file %s\n", path);
    return -1;
  }
  unsigned char header[palette_header_size] = {};
  std::memcpy(header, palette_magic, sizeof palette_magic);
  put_le32(header + 5, palette_header_ints);
  // The reader skips exactly 11 name characters: shorter names are padded
  // with spaces so that the entries stay where the reader looks for them.
  const size_t name_len = name ? std::strlen(name) : 0;
  for (int i = 0; i < palette_name_size; ++i) {
    // A name longer than 11 characters is cut, and no terminating zero is written.
    header[9 + i] = static_cast<unsigned char>(static_cast<size_t>(i) < name_len ? name[i] : ' ');
  }
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  for (int i = 1; ok && i <= count; ++i) {
    unsigned char e[16];
    int r, g, b;
    // The top byte of the colour is dropped here, since an entry has no place for it.
    mcolor_get_component(colours[i - 1], r, g, b);
    put_le32(e, i);
    put_le32(e + 4, b);
    put_le32(e + 8, g);
    put_le32(e + 12, r);
    ok = std::fwrite(e, 1, sizeof e, f) == sizeof e;
  }
  // Closing flushes buffered data, so a full disk may show only here; the call is made after an
  // earlier failure too, to release the file.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    // A partial file is removed so that it cannot be loaded later; opening with "wb" had already
    // emptied any file of that name.
    std::remove(path);
    std::fprintf(stderr, "Could not write file %s\n", path);
    return -1;
  }
  return 0;
}

namespace {

// Every palette and shading map file, in the order they are read.
struct palette_file {
  std::string name;
  bool binary;
  // Points into one of the global arrays and is not owned, so building this list again costs only
  // the names.
  unsigned int* colours;
  unsigned count;
};

// The single source of the file names: the loader and mcolor_palette_file_names both use it, so
// the names listed are the ones read. For letter 'I' it gives "I-00.dll" in the first group and
// "I-01.rgb" onwards in the second.
std::vector<palette_file> palette_files() {
  struct family {
    char letter;
    unsigned int (*palettes)[MCOLOR_PALETTE_SIZE];
  };
  const family families[] = {
      {'I', palette_infrored}, {'R', palette_radar}, {'V', palette_visibility}, {'W', palette_watervapour}};
  std::vector<palette_file> files;
  char name[16];
  for (const family& fam : families) {
    std::snprintf(name, sizeof name, "%c-00.dll", fam.letter);
    files.push_back({name, true, fam.palettes[0], MCOLOR_PALETTE_SIZE});
  }
  for (const family& fam : families) {
    for (int i = 1; i < MCOLOR_PALETTE_FAMILY_SIZE; ++i) {
      std::snprintf(name, sizeof name, "%c-%02d.rgb", fam.letter, i);
      files.push_back({name, false, fam.palettes[i], MCOLOR_PALETTE_SIZE});
    }
  }
  files.push_back({"WhiteGreen.rgb", false, MCOLOR_ColorMap_WhiteGreen, 254});
  files.push_back({"WhiteBlue.rgb", false, MCOLOR_ColorMap_WhiteBlue, 254});
  files.push_back({"WhiteYellowOrangeRed.rgb", false, MCOLOR_ColorMap_WhiteYellowOrangeRed, 254});
  files.push_back({"WhiteGray.rgb", false, MCOLOR_ColorMap_WhiteGray, 85});
  return files;
}

}  // namespace

std::vector<std::string> mcolor_palette_file_names() {
  std::vector<std::string> names;
  for (const palette_file& f : palette_files()) names.push_back(f.name);
  return names;
}

namespace {

// Whether name is a regular file (readable or not); a missing one is named by
// the start-up's check of the run directory instead.
bool regular_file_there(const char* name) {
  struct stat st;
  return ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int mcolor_read_palette() {
  for (const palette_file& f : palette_files()) {
    const char* name = f.name.c_str();
    // The names carry no directory, so they are looked up in the current one. A failed file does
    // not stop the loop, and the function returns 0 in any case.
    const int rc = f.binary ? read_one_palette_bin(name, f.colours, static_cast<int>(f.count))
                            : read_ncl_colormap(name, f.colours, f.count);
    // A file that is there but does not read would otherwise leave its
    // palette on the default ramp without a word (the colour map reader
    // prints nothing, the binary reader does not name its file).
    if (rc == 0 || !regular_file_there(name)) continue;
    if (!data_file_readable(name)) {
      // Saved at once, because later library calls may change errno.
      const int err = errno;
      // The binary reader has named it ("Could not open file ...").
      if (!f.binary)
        std::fprintf(stderr, "The colour map %s cannot be opened (%s): its palette keeps the default ramp.\n",
                     name, data_file_error(err));
    } else if (f.binary) {
      std::fprintf(stderr, "The palette file %s does not read: its palette keeps the grey ramp.\n", name);
    } else {
      std::fprintf(stderr,
                   "The colour map %s does not read: it lacks an \"ncolors=\" first line, or a colour line "
                   "does not hold three values from 0 to 255; the colours from there on keep the default "
                   "ramp.\n",
                   name);
    }
  }
  return 0;
}

int mcolor_select_palette(enum_palette_theme theme, int number) {
  unsigned int(*palettes)[MCOLOR_PALETTE_SIZE] = nullptr;
  switch (theme) {
    case PALETTE_THEME_INFRARED:
      palettes = palette_infrored;
      break;
    case PALETTE_THEME_RADAR:
      palettes = palette_radar;
      break;
    case PALETTE_THEME_VISIBILITY:
      palettes = palette_visibility;
      break;
    case PALETTE_THEME_WATERVAPOUR:
      palettes = palette_watervapour;
      break;
  }
  // Negative numbers are refused like those above 9.
  if (!palettes || number < 0 || number >= MCOLOR_PALETTE_FAMILY_SIZE) {
    std::fprintf(stderr, "Invalid palette theme or number.\n");
    return -1;
  }
  // Copies one row by value, so nephogram_palette keeps its address and does not follow later
  // changes to the source palette.
  std::memcpy(nephogram_palette, palettes[number], sizeof nephogram_palette);
  return 0;
}
