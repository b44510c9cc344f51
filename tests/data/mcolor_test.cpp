/*
 * Checks colour unpacking, terrain classes, the two palette file readers, the binary writer and
 * the loading of palettes at startup. Fixture files hold colours given by one formula, so a test
 * can compute what each entry should be. Entries a file does not supply are expected to hold a
 * grey ramp, rising for binary palettes and falling for colour maps. The startup tests load by
 * relative name into global palettes, so they change the working directory and overwrite what
 * earlier tests left there.
 */
#include "data/mcolor.h"

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_env.h"

namespace {

// Colour of entry i in every palette that tests/fixtures/palettes/make_fixtures.py
// writes: red = i, green = 3i mod 256, blue = 255 - i.
unsigned int fixture_colour(unsigned i) {
  // Alpha stays 0. For i = 100 the parts are 100, 300 - 256 = 44 and 155, giving 0x642C9B; the
  // three different formulas make swapped channels show up.
  return (i & 0xFF) << 16 | ((3 * i) & 0xFF) << 8 | (255 - (i & 0xFF));
}
// Puts v in all three channels, so grey(16) is 0x101010. There is no mask: v must be at most 255
// or it spills into the next channel.
unsigned int grey(unsigned v) {
  return v << 16 | v << 8 | v;
}

std::string palette_fixture(const char* name) {
  return tvtest::fixture(std::string("palettes/") + name);
}

// Runs the body with the working directory moved into `dir`.
template <class F>
void in_directory(const std::string& dir, F body) {
  // The working directory belongs to the whole process, so it has to be put back for later tests.
  // A failed ASSERT inside a lambda body only leaves the lambda, and the restore still runs; the
  // body must not throw.
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  body();
  std::filesystem::current_path(old);
}

// 0x12, 0x34 and 0x56 are 18, 52 and 86. Each channel has its own value, so a wrong shift or order
// is caught.
TEST(Colour, ComponentsOfAnArgbValue) {
  int r, g, b, a;
  mcolor_get_component(0xFF123456u, r, g, b);
  EXPECT_EQ(r, 18);
  EXPECT_EQ(g, 52);
  EXPECT_EQ(b, 86);
  mcolor_get_component(0x7F123456u, r, g, b, a);
  EXPECT_EQ(a, 127);
  EXPECT_EQ(r, 18);

  float fr, fg, fb, fa;
  mcolor_get_norm_component(0xFF123456u, fr, fg, fb);
  EXPECT_FLOAT_EQ(fr, 18.0f / 255);
  EXPECT_FLOAT_EQ(fg, 52.0f / 255);
  EXPECT_FLOAT_EQ(fb, 86.0f / 255);
  // The channels here are 0 and 255, whose quotients by 255 are exactly 0 and 1, so plain equality
  // is enough.
  mcolor_get_norm_component(0x00FFFFFFu, fr, fg, fb, fa);
  EXPECT_EQ(fa, 0.0f);
  EXPECT_EQ(fr, 1.0f);
}

// The class comes from the mean of those heights that are not the missing marker, and is 0 when
// none is left. For -100, 0 and 400 the mean is 100, which lies above 50 and not above 200: class
// 9.
TEST(Colour, TerrainClassOfTheMeanHeight) {
  constexpr float M = 9999;
  struct Row {
    const char* name;
    float h1, h2, h3;
    int expected;
  } rows[] = {
      // The documented examples.
      {"zeros_and_missing", 0, 0, M, 7},
      {"minus_50", -50.0f, M, M, 6},
      {"above_5000", 5000.5f, M, M, 15},
      {"all_missing", M, M, M, 0},
      // Every class bound is included in its class; just above is the next.
      {"b-5000", -5000, M, M, 1},
      {"b-6000", -6000, M, M, 1},
      {"a-5000", -4999.5f, M, M, 2},
      {"b-3000", -3000, M, M, 2},
      {"a-3000", -2999.5f, M, M, 3},
      {"b-2000", -2000, M, M, 3},
      {"b-1000", -1000, M, M, 4},
      {"a-1000", -999.5f, M, M, 5},
      {"b-200", -200, M, M, 5},
      {"a-200", -199.5f, M, M, 6},
      {"b0", 0, M, M, 7},
      {"a0", 0.5f, M, M, 8},
      {"b50", 50, M, M, 8},
      {"b200", 200, M, M, 9},
      {"a200", 200.5f, M, M, 10},
      {"b500", 500, M, M, 10},
      {"b1000", 1000, M, M, 11},
      {"b2000", 2000, M, M, 12},
      {"b3000", 3000, M, M, 13},
      {"b5000", 5000, M, M, 14},
      // Mean of the heights that are not missing: (100 + 300) / 2 = 200.
      {"mean_of_two", 100, M, 300, 9},
      {"mean_of_three", -100, 0, 400, 9},
      // A different missing marker; 9999 then counts as a height.
      {"other_missing", 9999, -1, -1, 15},
  };
  for (const Row& r : rows) {
    // The row's name picks the marker. In "other_missing" both -1 heights drop out, leaving a mean
    // of 9999, which is above 5000 and so class 15.
    const float missing = std::strcmp(r.name, "other_missing") == 0 ? -1.0f : M;
    EXPECT_EQ(find_terrain_color(r.h1, r.h2, r.h3, missing), r.expected) << r.name;
  }
}

TEST(PaletteBin, ReadsAPaletteWrittenFromTheFormatDescription) {
  // The fill value has a nonzero top byte, which no fixture colour has, so an entry the reader
  // fails to store cannot pass by chance.
  std::vector<unsigned int> c(256, 0xDEADBEEF);
  ASSERT_EQ(read_one_palette_bin(palette_fixture("good.dll").c_str(), c.data(), 256), 0);
  for (unsigned i = 0; i < 256; ++i) ASSERT_EQ(c[i], fixture_colour(i)) << i;
}

TEST(PaletteBin, WriterMatchesTheIndependentlyWrittenFileByteForByte) {
  std::vector<unsigned int> c(256);
  // The writer drops alpha: the file holds only blue, green and red.
  for (unsigned i = 0; i < 256; ++i) c[i] = 0xFF000000u | fixture_colour(i);
  tvtest::TempDir dir;
  const std::string out = dir.file("out.dll");
  ASSERT_EQ(write_one_palette_bin(out.c_str(), "TestPalette", c.data(), 256), 0);
  EXPECT_EQ(tvtest::read_file(out), tvtest::read_file(palette_fixture("good.dll")));
}

// Covers a name shorter than the name field, an empty one and one that is too long. Whatever the
// name, the header must keep its length, or the entries after it would be read from the wrong
// offset.
TEST(PaletteBin, ShortNamesArePaddedSoTheFileReadsBack) {
  tvtest::TempDir dir;
  std::vector<unsigned int> c(256), back(256);
  for (unsigned i = 0; i < 256; ++i) c[i] = fixture_colour(255 - i);
  for (const char* name : {"IR", "", "AVeryLongPaletteName"}) {
    const std::string out = dir.file("p.dll");
    ASSERT_EQ(write_one_palette_bin(out.c_str(), name, c.data(), 256), 0) << name;
    // 80 bytes of header and 16 for each of 256 entries make 4176 bytes.
    EXPECT_EQ(tvtest::read_file(out).size(), 80u + 16 * 256) << name;
    ASSERT_EQ(read_one_palette_bin(out.c_str(), back.data(), 256), 0) << name;
    EXPECT_EQ(back, c) << name;
  }
  // Each pass overwrites p.dll, so it now holds the last name. The name field starts at byte 9 and
  // keeps 11 characters, which cuts "AVeryLongPaletteName" to "AVeryLongPa".
  EXPECT_EQ(tvtest::read_file(dir.file("p.dll")).substr(9, 11), "AVeryLongPa");
}

TEST(PaletteBin, ShortAndSparsePalettesKeepTheGreyRampElsewhere) {
  std::vector<unsigned int> c(256);
  ASSERT_EQ(read_one_palette_bin(palette_fixture("short.dll").c_str(), c.data(), 256), 0);
  for (unsigned i = 0; i < 100; ++i) EXPECT_EQ(c[i], fixture_colour(i)) << i;
  for (unsigned i = 100; i < 256; ++i) EXPECT_EQ(c[i], grey(i)) << i;

  // The same vector is used again: entries 0 to 99 still hold colours from the first read and must
  // turn grey, so the reader has to lay down the ramp itself.
  ASSERT_EQ(read_one_palette_bin(palette_fixture("header_only.dll").c_str(), c.data(), 256), 0);
  for (unsigned i = 0; i < 256; ++i) EXPECT_EQ(c[i], grey(i)) << i;
}

TEST(PaletteBin, IndexesOutsideThePaletteAreSkipped) {
  // Guard words on both sides: an out-of-range index must not reach them
  // (ASan also watches the heap block).
  std::vector<unsigned int> c(2 + 256 + 2, 0xA5A5A5A5u);
  // The reader is given the address of the third word, so palette entry i is c[2 + i] and the
  // guards are words 0, 1, 258 and 259.
  ASSERT_EQ(read_one_palette_bin(palette_fixture("out_of_range.dll").c_str(), c.data() + 2, 256), 0);
  EXPECT_EQ(c[0], 0xA5A5A5A5u);
  EXPECT_EQ(c[1], 0xA5A5A5A5u);
  EXPECT_EQ(c[258], 0xA5A5A5A5u);
  EXPECT_EQ(c[259], 0xA5A5A5A5u);
  for (unsigned i = 0; i < 256; ++i) {
    const unsigned int expected = (i == 4 || i == 255) ? fixture_colour(i) : grey(i);
    EXPECT_EQ(c[2 + i], expected) << i;
  }
  // A smaller palette than the file: entries past its end are skipped too.
  std::vector<unsigned int> small(16);
  ASSERT_EQ(read_one_palette_bin(palette_fixture("good.dll").c_str(), small.data(), 16), 0);
  EXPECT_EQ(small[15], fixture_colour(15));
}

// A binary file that fails part way must leave the full ramp and none of its colours, unlike the
// colour map reader, which keeps those before the bad line.
TEST(PaletteBin, BadFilesFailWithTheReadersMessageAndLeaveTheGreyRamp) {
  struct Row {
    const char* file;
    const char* message;
  } rows[] = {
      {"bad_magic.dll", "Invalid palette data.\n"},        {"bad_size.dll", "Invalid palette data.\n"},
      {"truncated_header.dll", "Invalid palette data.\n"}, {"truncated_entry.dll", "Invalid palette data.\n"},
      {"bad_component.dll", "Invalid palette data.\n"},    {"no_such_file.dll", "Could not open file "},
  };
  for (const Row& r : rows) {
    std::vector<unsigned int> c(256, 0xDEADBEEF);
    const std::string path = palette_fixture(r.file);
    tvtest::StderrCapture err;
    EXPECT_EQ(read_one_palette_bin(path.c_str(), c.data(), 256), -1) << r.file;
    const std::string text = err.text();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the message for the missing file goes on with the path.
    EXPECT_EQ(text.rfind(r.message, 0), 0u) << r.file << ": " << text;
    if (std::strcmp(r.file, "no_such_file.dll") == 0) {
      EXPECT_EQ(text, "Could not open file " + path + "\n");
    }
    for (unsigned i = 0; i < 256; ++i) ASSERT_EQ(c[i], grey(i)) << r.file << " " << i;
  }
}

// The directories in the path do not exist, so opening the file for writing fails.
TEST(PaletteBin, WriteFailureIsReported) {
  tvtest::TempDir dir;
  unsigned int c[1] = {0};
  tvtest::StderrCapture err;
  const std::string path = dir.file("missing/dir/p.dll");
  EXPECT_EQ(write_one_palette_bin(path.c_str(), "TestPalette", c, 1), -1);
  EXPECT_EQ(err.text(), "Could not open file " + path + "\n");
}

TEST(NclColormap, ReadsColoursAndSkipsComments) {
  struct Row {
    const char* file;
    unsigned count;
    int result;
    unsigned stored;  // leading entries with fixture colours; the rest keep the ramp 255-i
  } rows[] = {
      {"good.rgb", 256, 0, 256},
      {"good.rgb", 254, 0, 254},
      {"crlf.rgb", 256, 0, 20},
      {"fewer_lines.rgb", 256, 0, 6},         // ncolors=10 but six colour lines
      {"more_lines.rgb", 256, 0, 256},        // ncolors above the palette size
      {"ncolors_less.rgb", 256, 0, 4},        // ncolors below the lines held
      {"bad_line.rgb", 256, -1, 3},           // colours before the bad line stay
      {"wrapped_component.rgb", 256, -1, 2},  // a red of 2^32 + 2 is refused, not taken as 2
      {"bad_component.rgb", 256, -1, 2},
      {"truncated.rgb", 256, -1, 4},
      {"negative_ncolors.rgb", 256, -1, 0},
      {"no_count.rgb", 256, -1, 0},
      {"no_ncolors.rgb", 256, -1, 0},
      {"empty.rgb", 256, -1, 0},
      {"no_such_file.rgb", 256, -1, 0},
  };
  for (const Row& r : rows) {
    // One word more than the reader is told about serves as a guard. With a count of 254, a file
    // of 256 colours must stop before c[254].
    std::vector<unsigned int> c(r.count + 1, 0xA5A5A5A5u);
    tvtest::StderrCapture err;
    EXPECT_EQ(read_ncl_colormap(palette_fixture(r.file).c_str(), c.data(), r.count), r.result) << r.file;
    EXPECT_EQ(err.text(), "") << r.file;  // this reader prints nothing
    for (unsigned i = 0; i < r.count; ++i) {
      const unsigned int expected = i < r.stored ? fixture_colour(i) : grey(255 - i);
      ASSERT_EQ(c[i], expected) << r.file << " " << i;
    }
    EXPECT_EQ(c[r.count], 0xA5A5A5A5u) << r.file;
  }
}

// Numbers run from 0 to 9 and themes from 0 to 3. Each refused row has at least one value outside
// its range and must leave the selected palette as it was.
TEST(Palettes, SelectCopiesOnePaletteAndRefusesBadThemesAndNumbers) {
  for (unsigned i = 0; i < 256; ++i) palette_radar[3][i] = fixture_colour(i);
  ASSERT_EQ(mcolor_select_palette(PALETTE_THEME_RADAR, 3), 0);
  EXPECT_EQ(0, std::memcmp(nephogram_palette, palette_radar[3], sizeof nephogram_palette));

  std::vector<unsigned int> before(nephogram_palette, nephogram_palette + 256);
  struct Row {
    int theme, number;
  } rows[] = {{1, 10}, {0, -1}, {4, 0}, {-1, 0}, {3, 99}};
  for (const Row& r : rows) {
    palette_radar[0][0] = 0x123456;  // would show if anything were copied
    tvtest::StderrCapture err;
    EXPECT_EQ(mcolor_select_palette(static_cast<enum_palette_theme>(r.theme), r.number), -1);
    EXPECT_EQ(err.text(), "Invalid palette theme or number.\n");
    EXPECT_EQ(std::vector<unsigned int>(nephogram_palette, nephogram_palette + 256), before)
        << r.theme << " " << r.number;
  }
}

// The digits in a file name give the palette's index: V-07.rgb goes to palette_visibility[7].
// Loading returns 0 even though most files are absent, and their palettes get the ramps instead of
// colours from an earlier test.
TEST(Palettes, StartupLoadsFromTheWorkingDirectoryAndKeepsRampsForMissingFiles) {
  tvtest::TempDir dir;
  std::filesystem::copy_file(palette_fixture("good.dll"), dir.file("R-00.dll"));
  std::filesystem::copy_file(palette_fixture("fewer_lines.rgb"), dir.file("V-07.rgb"));
  std::filesystem::copy_file(palette_fixture("good.rgb"), dir.file("WhiteGray.rgb"));
  in_directory(dir.path(), [] {
    tvtest::StderrCapture err;
    EXPECT_EQ(mcolor_read_palette(), 0);
    // The three missing binary palettes say so; missing colour maps are silent.
    EXPECT_NE(err.text().find("Could not open file I-00.dll\n"), std::string::npos);
  });
  for (unsigned i = 0; i < 256; ++i) {
    ASSERT_EQ(palette_radar[0][i], fixture_colour(i));
    ASSERT_EQ(palette_infrored[0][i], grey(i));
    ASSERT_EQ(palette_infrored[5][i], grey(255 - i));
    ASSERT_EQ(palette_visibility[7][i], i < 6 ? fixture_colour(i) : grey(255 - i));
  }
  // WhiteGray takes just the first 85 colours of its file. WhiteGreen has no file here, so its 254
  // entries hold the falling ramp.
  for (unsigned i = 0; i < 85; ++i) ASSERT_EQ(MCOLOR_ColorMap_WhiteGray[i], fixture_colour(i));
  for (unsigned i = 0; i < 254; ++i) ASSERT_EQ(MCOLOR_ColorMap_WhiteGreen[i], grey(255 - i));
}

TEST(Palettes, StartupNamesEachPaletteFileThatIsThereButDoesNotRead) {
  tvtest::TempDir dir;
  struct Row {
    const char* fixture;
    const char* as;
    const char* line;  // empty: the file reads and is not named
  } rows[] = {
      {"bad_line.rgb", "R-03.rgb", "The colour map R-03.rgb does not read"},
      {"bad_component.rgb", "WhiteBlue.rgb", "The colour map WhiteBlue.rgb does not read"},
      {"no_ncolors.rgb", "I-09.rgb", "The colour map I-09.rgb does not read"},
      {"empty.rgb", "W-04.rgb", "The colour map W-04.rgb does not read"},
      {"bad_magic.dll", "W-00.dll", "The palette file W-00.dll does not read"},
      {"truncated_entry.dll", "V-00.dll", "The palette file V-00.dll does not read"},
      {"good.dll", "R-00.dll", ""},
      {"fewer_lines.rgb", "V-07.rgb", ""},  // fewer lines than ncolors says is no failure
      {"good.rgb", "I-01.rgb", ""},
  };
  for (const Row& r : rows) std::filesystem::copy_file(palette_fixture(r.fixture), dir.file(r.as));
  // A colour map that cannot be opened is named with the reason.
  std::filesystem::copy_file(palette_fixture("good.rgb"), dir.file("I-02.rgb"));
  std::filesystem::permissions(dir.file("I-02.rgb"), std::filesystem::perms::none);
  // Root can read a file whatever its permission bits, so the check on the refused file is made
  // only if access is really denied to this process.
  const bool can_refuse = access(dir.file("I-02.rgb").c_str(), R_OK) != 0;  // not as root
  std::string text;
  in_directory(dir.path(), [&] {
    tvtest::StderrCapture err;
    EXPECT_EQ(mcolor_read_palette(), 0);
    text = err.text();
  });
  for (const Row& r : rows) {
    // For a file that reads well, its name must not occur anywhere in the output.
    if (*r.line) {
      const std::string line = std::string(r.line) + ":";
      EXPECT_NE(text.find(line), std::string::npos) << r.as << "\n" << text;
    } else {
      EXPECT_EQ(text.find(r.as), std::string::npos) << r.as << "\n" << text;
    }
  }
  if (can_refuse) {
    EXPECT_NE(text.find("The colour map I-02.rgb cannot be opened (Permission denied)"), std::string::npos)
        << text;
  }
  // Missing files are the run directory check's to name, not these lines.
  EXPECT_EQ(text.find("R-05.rgb"), std::string::npos) << text;
  // The binary reader may still print its own "Could not open file" line for I-00.dll; only the
  // startup line about an unreadable palette must be absent.
  EXPECT_EQ(text.find("The palette file I-00.dll"), std::string::npos) << text;
  // The colours are as the readers leave them.
  for (unsigned i = 0; i < 256; ++i) {
    // R-03.rgb came from bad_line.rgb, which has three good colours before the bad line; the
    // falling ramp follows from entry 3.
    ASSERT_EQ(palette_radar[3][i], i < 3 ? fixture_colour(i) : grey(255 - i)) << i;
    ASSERT_EQ(palette_watervapour[0][i], grey(i)) << i;
  }
  std::filesystem::permissions(dir.file("I-02.rgb"), std::filesystem::perms::owner_all);
}

TEST(Palettes, TheRunDirectoryHoldsEveryFileTheProgramLoads) {
  // Made at build time by tools/make_palettes.
  std::vector<std::string> names;
  // Four letters with one binary palette and nine colour maps each make 40 names, and the shading
  // maps below bring the list to 44.
  for (char f : {'I', 'R', 'V', 'W'}) {
    names.push_back(std::string(1, f) + "-00.dll");
    for (int i = 1; i <= 9; ++i) names.push_back(std::string(1, f) + "-0" + std::to_string(i) + ".rgb");
  }
  for (const char* m : {"WhiteGreen.rgb", "WhiteBlue.rgb", "WhiteYellowOrangeRed.rgb", "WhiteGray.rgb"}) {
    names.push_back(m);
  }
  for (const std::string& n : names) {
    const std::string path = tvtest::rundir(n);
    std::vector<unsigned int> c(256);
    // WhiteGray.rgb must be tested before the "White" prefix, which it also matches, or it would
    // be given 254 instead of 85. W-01.rgb and its like do not match the prefix and get 256.
    const unsigned want = n == "WhiteGray.rgb" ? 85 : n.rfind("White", 0) == 0 ? 254 : 256;
    if (n.ends_with(".dll")) {
      EXPECT_EQ(read_one_palette_bin(path.c_str(), c.data(), 256), 0) << n;
      EXPECT_EQ(tvtest::read_file(path).size(), 80u + 16 * 256) << n;
    } else {
      EXPECT_EQ(read_ncl_colormap(path.c_str(), c.data(), want), 0) << n;
      // Exactly as many colour lines as the program reads.
      const std::string text = tvtest::read_file(path);
      EXPECT_EQ(text.rfind("ncolors=" + std::to_string(want) + "\n", 0), 0u) << n;
    }
  }
  // This load also fills the global maps checked below, replacing what earlier tests put there.
  // Any message at all means a file is absent or does not read.
  in_directory(tvtest::rundir(""), [] {
    tvtest::StderrCapture err;
    mcolor_read_palette();
    EXPECT_EQ(err.text(), "");
  });
  // The shading maps start from white, as their names say.
  EXPECT_EQ(MCOLOR_ColorMap_WhiteGreen[0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(MCOLOR_ColorMap_WhiteBlue[0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(MCOLOR_ColorMap_WhiteYellowOrangeRed[0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(MCOLOR_ColorMap_WhiteGray[0] & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
