// The synoptic chart layer: a new chart, a chart built from a type-14
// record, the attribute updates, its session block, its temporary file and
// the hand-over when one chart replaces another.
#include "layers/mgraphic_synoptic_chart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/mcolor.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tests/layers/chart_test_env.h"
#include "tests/support/test_env.h"

namespace {

using Chart = tvtest::ChartTest;

// lstat does not follow a symbolic link, so a link put in place of the file would show its own
// mode. The mask drops the file type and keeps the permission bits. A path that cannot be read
// gives 0, which matches neither mode expected below.
mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Turns coordinate pairs into nodes, in the order given and with the third member false
// throughout.
std::vector<tag_isoline_node> nodes(std::initializer_list<std::pair<double, double>> pts) {
  std::vector<tag_isoline_node> out;
  for (auto [x, y] : pts) out.push_back({x, y, false});
  return out;
}

tag_linesymbol linesym(int code, std::vector<tag_isoline_node> pts) {
  tag_linesymbol s;
  s.code = code;
  s.width = 3;
  s.points = std::move(pts);
  // The count comes from s.points, because pts has already been moved from on the line above.
  s.npoints = long(s.points.size());
  return s;
}

tag_linesymbolex lineex(int code, std::vector<tag_isoline_node> pts, uint32_t colour, int width, int dash) {
  tag_linesymbolex s;
  s.code = code;
  s.width = width;
  s.colour = colour;
  s.style = dash;
  s.points = std::move(pts);
  s.npoints = long(s.points.size());
  return s;
}

// The text is cut to one byte less than its field. When it is shorter, strncpy fills the rest of
// the copied range with zeros.
tag_pointsymbol point(int code, double x, double y, float value, const char* text) {
  tag_pointsymbol p;
  p.code = code;
  p.x = x;
  p.y = y;
  p.value = value;
  std::strncpy(p.text, text, sizeof p.text - 1);
  return p;
}

tag_textsymbol note(int code, double x, double y, const char* text, uint32_t colour, int size) {
  tag_textsymbol t;
  t.code = code;
  t.x = x;
  t.y = y;
  std::strncpy(t.text, text, sizeof t.text - 1);
  // The text size of a note travels in ival4. The tests below read it back as the size of the
  // built text.
  t.ival4 = size;
  t.colour = colour;
  return t;
}

const std::vector<mGraphicComponent*>& kids(const mGraphicSynopticChart& c) {
  return c.getChildren();
}

// Gives the line strip behind a child, whether the child is the strip itself or an isoline that
// holds it as its first child. Other kinds give null, and an isoline without children makes at()
// throw. Most callers use the result unchecked, so they must pass an index known to be a line.
mGraphicLinestrip* line_of(mGraphicComponent* c) {
  if (auto* l = dynamic_cast<mGraphicLinestrip*>(c)) return l;
  auto* iso = dynamic_cast<mGraphicIsoline*>(c);
  return iso ? dynamic_cast<mGraphicLinestrip*>(iso->getChildren().at(0)) : nullptr;
}

TEST_F(Chart, NewChartIsEmptyModifiedAndUntitledWithItsPrivateTemporaryFile) {
  std::string tmp;
  {
    mGraphicSynopticChart chart;
    EXPECT_TRUE(kids(chart).empty());
    EXPECT_EQ(chart.id, 0u);
    EXPECT_TRUE(chart.modified);
    EXPECT_TRUE(chart.modified_since_autosave);
    EXPECT_EQ(chart.name(), "untitled");
    // The flag is static and name() follows its present value, so one chart gives both texts. It
    // is put back because later checks expect the English name.
    mGraphicComponent::use_chinese_charset = true;
    EXPECT_EQ(chart.name(), "\xD0\xC2\xBD\xA8\xBD\xBB\xBB\xA5\xCD\xBC\xB2\xE3");
    mGraphicComponent::use_chinese_charset = false;

    ASSERT_EQ(chart.contours.size(), 1u);
    EXPECT_EQ(chart.contour_count, 1);
    const mContourData& e = chart.contours[0];
    EXPECT_EQ(e.element, 1);
    EXPECT_EQ(e.contour, nullptr);
    EXPECT_EQ(e.param.color_index, 0);
    EXPECT_EQ(e.param.color, MCOLOR_ISOLINE[0]);
    EXPECT_EQ(e.param.line_width, 2);
    EXPECT_EQ(e.param.dash, 0);
    EXPECT_TRUE(e.param.color_bar);
    EXPECT_FALSE(e.ia.is_set);
    EXPECT_TRUE(e.ia.spline_lines && e.ia.spline_shades);
    EXPECT_EQ(chart.color(), MCOLOR_ISOLINE[0]);

    // No temporary file until there is something to keep; then the first
    // automatic save makes it: new, 0600, in a 0700 directory of the
    // user's, under the time of its making and a suffix nobody can guess.
    EXPECT_TRUE(chart.tmp_filename.empty());
    // The name is read only after this call, since tmp_filename is empty until the save has made
    // the file.
    ASSERT_EQ(chart.synchronize_data(nullptr), 1);
    tmp = chart.tmp_filename;
    // After the directory come m14_, ten digits starting with 20, an underscore, sixteen
    // lower-case hexadecimal digits and .tmp. regex_match has to cover the whole path, so nothing
    // may follow.
    EXPECT_TRUE(std::regex_match(tmp, std::regex(state_dir() + "m14_20[0-9]{8}_[0-9a-f]{16}\\.tmp"))) << tmp;
    EXPECT_EQ(mode_of(tmp), 0600u);
    EXPECT_EQ(mode_of(home + "/state/tvue"), 0700u);
    EXPECT_EQ(chart.name(), "untitled") << "the journal keeps the name the chart shows";
    // Built and saved while the first chart still lives, so both files exist at the same time.
    mGraphicSynopticChart other;
    ASSERT_EQ(other.synchronize_data(nullptr), 1);
    EXPECT_NE(other.tmp_filename, tmp) << "two charts never share a file";
  }
  EXPECT_NE(::access(tmp.c_str(), F_OK), 0) << "the temporary file goes with the chart";
}

TEST_F(Chart, ChartOfAFileBuildsEveryListAndIsNotModified) {
  tavrix_data14 rec;
  ASSERT_EQ(read_datatype14(tvtest::fixture("diamond14/full.txt").c_str(), rec), 0);
  // The capture has to start before the chart is built, because the constructor itself reports the
  // codes it does not know.
  tvtest::StderrCapture err;
  mGraphicSynopticChart chart("full.txt", rec);
  EXPECT_NE(err.text().find("Unknown line symbol identifier (1).\n"), std::string::npos);
  EXPECT_FALSE(chart.modified);
  EXPECT_FALSE(chart.modified_since_autosave);
  EXPECT_EQ(chart.name(), "SURF_ANALYSIS");
  EXPECT_EQ(chart.filename(), "full.txt");

  // Lines, closed contours, coloured lines (code 0 an isoline of style
  // 141, code 2 a line strip of 145; code 1 is not a line code), the
  // line symbol and the fill area, the note, then the symbols.
  std::vector<std::string> names;
  // The children's order is the order of building, and the indices used below rely on it.
  for (mGraphicComponent* c : kids(chart)) names.push_back(c->name());
  const std::vector<std::string> want = {"isoline",   "isoline",   "closed_isoline", "isolinex", "linestrip",
                                         "linestrip", "linestrip", "text",           "text",     "wind",
                                         "text"};
  EXPECT_EQ(names, want);
  auto* first = dynamic_cast<mGraphicIsoline*>(kids(chart)[0]);
  ASSERT_NE(first, nullptr);
  // Child 0 is the line strip that line_of returns, and child 1 is the label.
  ASSERT_EQ(first->getChildren().size(), 3u);
  auto* label = dynamic_cast<mGraphicText*>(first->getChildren()[1]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->code, 158);
  EXPECT_EQ(label->text, "5880");
  EXPECT_EQ(dynamic_cast<mGraphicIsoline*>(kids(chart)[3])->code, 141);
  EXPECT_EQ(line_of(kids(chart)[4])->code, 145);
  EXPECT_EQ(line_of(kids(chart)[5])->code, 149);
  EXPECT_EQ(line_of(kids(chart)[6])->code, 143) << "the fill area, code 5";
  auto* rain = dynamic_cast<mGraphicText*>(kids(chart)[7]);
  EXPECT_EQ(rain->text, "Rain");
  EXPECT_EQ(rain->colour, 0xffff0000u);
  EXPECT_EQ(dynamic_cast<mGraphicText*>(kids(chart)[8])->text, "G");
  EXPECT_EQ(dynamic_cast<mGraphicWind*>(kids(chart)[9])->code, 234);
  EXPECT_FLOAT_EQ(dynamic_cast<mGraphicWind*>(kids(chart)[9])->speed, 1008.0f);
  EXPECT_EQ(dynamic_cast<mGraphicText*>(kids(chart)[10])->text, "D");

  // An empty record still counts as a chart read from a file, so it starts unmodified, unlike one
  // from the default constructor.
  mGraphicSynopticChart empty("empty.txt", tavrix_data14());
  EXPECT_TRUE(kids(empty).empty());
  EXPECT_FALSE(empty.modified);
}

TEST_F(Chart, UnknownCodesAreReportedAndSkipped) {
  tavrix_data14 rec;
  // Code 1 stands in both line lists and gives the same message twice. Code 10 is reported after
  // them.
  rec.lineSymbols = {linesym(1, nodes({{1, 1}, {2, 2}})), linesym(10, nodes({{1, 1}, {2, 2}}))};
  rec.lineSymbolsEx = {lineex(1, nodes({{1, 1}, {2, 2}}), 0xff000000, 1, 0)};
  // The two notes differ: code 49 is reported, while code 60 builds nothing and gives no message.
  // A point symbol of code 60 is accepted, as a later test shows.
  rec.textSymbols = {note(60, 0, 0, "x", 0, 16), note(49, 0, 0, "x", 0, 16)};
  rec.pointSymbols = {point(70, 0, 0, 0, "")};
  tvtest::StderrCapture err;
  mGraphicSynopticChart chart("bad.txt", rec);
  EXPECT_TRUE(kids(chart).empty());
  // Comparing the whole text also fixes the order of the messages and rules out further ones.
  EXPECT_EQ(err.text(),
            "Unknown line symbol identifier (1).\n"
            "Unknown line symbol identifier (1).\n"
            "Unknown line symbol identifier (10).\n"
            "Unknown symbol identifier (49)\n"
            "Unknown symbol identifier (70)\n");
}

TEST_F(Chart, PlainLineAndTextWrittenTwiceAreBuiltOnce) {
  struct row {
    const char* name;
    double shift;  // of the plain copy's points
    // Children expected: 1 when the plain copy is dropped as a duplicate, 2 when both lines are
    // built. The sums below put the limit between 0.08, still the same line, and 0.125, already
    // another.
    size_t lines;
  } rows[] = {{"same points", 0.0, 1}, {"nearly the same", 0.2, 1}, {"differing", 0.25, 2}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tavrix_data14 rec;
    // Shifting both points of one coordinate by d sums 2 d^2: 0.08 and 0.125.
    rec.lineSymbolsEx = {lineex(0, nodes({{100, 30}, {105, 31}}), 0xff112233, 3, 1)};
    rec.lineSymbols = {linesym(0, nodes({{100 + r.shift, 30}, {105 + r.shift, 31}}))};
    mGraphicSynopticChart chart("f.txt", rec);
    ASSERT_EQ(kids(chart).size(), r.lines);
    auto* iso = dynamic_cast<mGraphicIsoline*>(kids(chart)[0]);
    ASSERT_NE(iso, nullptr);
    // The line that survives is the coloured one. Both records have width 3, so it is the code,
    // the colour and the dash that tell them apart.
    EXPECT_EQ(iso->code, 141);
    EXPECT_EQ(line_of(iso)->colour, 0xff112233u);
    EXPECT_EQ(line_of(iso)->width, 3);
    EXPECT_EQ(line_of(iso)->dash, 1);
  }

  tavrix_data14 rec;
  rec.textSymbols = {note(48, 110, 35, "Cold", 0xff0000ff, 24)};
  // Both symbols carry the note's text. The first also shares its place and is dropped; the second
  // lies one degree east and stays, so text alone does not make a duplicate.
  rec.pointSymbols = {point(48, 110, 35, 1, "Cold"), point(48, 111, 35, 1, "Cold")};
  mGraphicSynopticChart chart("f.txt", rec);
  ASSERT_EQ(kids(chart).size(), 2u) << "the symbol at the note's place is the note";
  auto* from_note = dynamic_cast<mGraphicText*>(kids(chart)[0]);
  EXPECT_EQ(from_note->colour, 0xff0000ffu);
  EXPECT_EQ(from_note->size, 24u);
  EXPECT_FLOAT_EQ(dynamic_cast<mGraphicText*>(kids(chart)[1])->x, 111.0f);
}

TEST_F(Chart, WindDirectionsFromTheFileText) {
  // The text is an angle in radians, and the direction is 270 minus that angle in degrees. So
  // 3.14159265 gives 270 - 180 = 90, and -1 gives 270 + 57.2958 = 327.2958. Text that is no usable
  // number counts as 0 and gives 270.
  struct row {
    const char* text;
    float direction;
  } rows[] = {{"0", 270.0f},   {"3.14159265", 90.0f}, {"-1", 327.2958f}, {"1.57079633", 180.0f},
              {"1e300", 0.0f}, {"nan", 270.0f},       {"junk", 270.0f}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    tavrix_data14 rec;
    rec.pointSymbols = {point(33, 110, 30, 12, r.text)};
    mGraphicSynopticChart chart("w.txt", rec);
    ASSERT_EQ(kids(chart).size(), 1u);
    const float d = dynamic_cast<mGraphicWind*>(kids(chart)[0])->direction;
    // No exact direction is expected for this row, so its 0.0 in the table is not compared; only
    // the range is checked.
    if (std::strcmp(r.text, "1e300") == 0) {
      EXPECT_TRUE(d >= 0 && d <= 360) << "a far-off angle still ends in a direction";
    } else {
      EXPECT_NEAR(d, r.direction, 1e-3);
    }
  }
}

TEST_F(Chart, PlainIsolinesTakeTheChartsLineAttributes) {
  tavrix_data14 rec;
  tag_isolinex line;
  line.points = nodes({{100, 30}, {110, 31}});
  // A width the chart must ignore: plain isolines take the chart's line width of 2 instead.
  line.attribute = 7;
  rec.lines = {line};
  // The same line goes in both lists and is built in each, so children 0 and 1 are the plain ones
  // and child 2 is the coloured line.
  rec.closedContours = {line};
  rec.lineSymbolsEx = {lineex(1102, nodes({{90, 20}, {95, 21}}), 0xff123456, 5, 3)};
  mGraphicSynopticChart chart("f.txt", rec);
  ASSERT_EQ(kids(chart).size(), 3u);
  for (int k : {0, 1}) {
    EXPECT_EQ(line_of(kids(chart)[k])->colour, 0xffffffffu) << "the palette's first colour, on the black map";
    EXPECT_EQ(line_of(kids(chart)[k])->width, 2) << "not the file's 7";
  }
  EXPECT_EQ(line_of(kids(chart)[2])->colour, 0xff123456u);
  EXPECT_EQ(line_of(kids(chart)[2])->width, 5);

  // Starts from the chart's present values, so the members not set here stay as they are.
  tagGraphicContourParam p = chart.contours[0].param;
  // With a negative index the colour below is used as given and no palette entry is looked up.
  p.color_index = -1;
  p.color = 0xff00ff00;
  p.line_width = 4;
  p.dash = 2;
  // The 1 is the element number of the chart's single contour entry, not its index, which is 0.
  chart.set_contour_param(1, p);
  EXPECT_EQ(line_of(kids(chart)[1])->colour, 0xff00ff00u);
  EXPECT_EQ(line_of(kids(chart)[1])->width, 4);
  EXPECT_EQ(line_of(kids(chart)[1])->dash, 2);
  EXPECT_EQ(line_of(kids(chart)[2])->width, 5) << "other isolines keep their own";
}

// The palette's first entry has no colour of its own: contours of it are
// drawn white on the black Operation map and black on the others, and so
// are a chart's plain isolines, also when the theme changes under them.
// Before, they were always black, and vanished on the black map.
TEST_F(Chart, PlainIsolinesOfThePalettesFirstColourShowInEveryTheme) {
  // The theme is static and shared with the other tests, so its value is kept here and put back at
  // the end.
  const int saved = mGraphicComponent::theme;
  tavrix_data14 file;
  tag_isolinex line;
  line.points = nodes({{100, 30}, {110, 31}});
  file.lines = {line};
  file.lineSymbolsEx = {lineex(1102, nodes({{90, 20}, {95, 21}}), 0xff000000, 5, 0)};
  for (const int built : {0, 1, 2}) {  // the theme the chart is read in
    SCOPED_TRACE(built);
    mGraphicComponent::theme = built;
    // These two are static and outlive each chart of the loop. Setting them to 0 lets each chart
    // start at the palette's first entry, which the assertion below makes sure of.
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
    mGraphicSynopticChart chart("f.txt", file);
    ASSERT_EQ(chart.contours[0].param.color_index, 0);
    // Goes from the black map to another and back, so a colour fixed at building or at the first
    // drawing would show up.
    for (const int then : {0, 2, 0}) {
      mGraphicComponent::theme = then;
      rec->items.clear();
      chart.Draw();
      const auto drawn = strokes();
      ASSERT_GE(drawn.size(), 2u);
      // The plain isoline is built first and drawn first. A chart read in theme 2, for example,
      // must still draw it white in theme 0.
      EXPECT_EQ(tvtest::rgb(drawn[0]), then == 0 ? 0xffffffu : 0x000000u) << "drawn in theme " << then;
      // The coloured isoline may take more than one stroke, so all that follow the first are
      // checked. Its black is its own and stays black in theme 0 as well.
      for (size_t k = 1; k < drawn.size(); ++k)
        EXPECT_EQ(tvtest::rgb(drawn[k]), 0x000000u) << "a line of its own colour keeps it";
    }
  }
  mGraphicComponent::theme = saved;
}

TEST_F(Chart, ColoursPickedInADialogShowWhenTheChartIsRead) {
  // A colour picked in a colour dialog has a zero alpha byte, and so has a
  // line or note of that colour in a chart file; it still names a colour.
  struct row {
    const char* what;
    unsigned colour;
  } rows[] = {{"coloured isoline (double line)", 0x000000ffu},
              {"coloured line strip (warm front)", 0x0000ff00u},
              {"note", 0x00ff00ffu}};
  tavrix_data14 file;
  file.lineSymbolsEx = {lineex(1102, nodes({{100, 30}, {104, 31}, {108, 30}}), rows[0].colour, 2, 0),
                        lineex(3, nodes({{100, 20}, {104, 21}, {108, 20}}), rows[1].colour, 2, 0)};
  file.textSymbols = {note(48, 104, 40, "Rain", rows[2].colour, 16)};
  mGraphicSynopticChart chart("f.txt", file);
  ASSERT_EQ(kids(chart).size(), 3u);
  // Leaves only what this Draw records, so the counts below are not mixed with earlier items.
  rec->items.clear();
  chart.Draw();
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    int drawn = 0;
    for (const tvtest::rec_item& it : rec->items) {
      // The three colours differ, so each row picks out the items of its own object and passes
      // over the rest.
      if (tvtest::rgb(it) != r.colour) continue;
      ++drawn;
      EXPECT_FLOAT_EQ(it.color.a, 1.0f) << "drawn opaque, as the colour was picked";
    }
    // Without this count, an object that was not drawn at all would pass, since the alpha check
    // would never run.
    EXPECT_GT(drawn, 0);
  }
}

TEST_F(Chart, ChartParamReachesWindsSymbolsAndNoteTexts) {
  tavrix_data14 rec;
  // One symbol of each kind, in the order of the child indices below: a wind, a weather symbol, a
  // text and a letter.
  rec.pointSymbols = {point(33, 110, 30, 12, "0"), point(21, 111, 30, 0, ""), point(48, 112, 30, 1, "T"),
                      point(60, 113, 30, 0, "")};
  mGraphicSynopticChart chart("f.txt", rec);
  ASSERT_EQ(kids(chart).size(), 4u);
  tagSynopticChartParam p;
  p.barb_size = 2.0f;
  p.symbol_size = 3.0f;
  p.large_text = 1;
  p.barb_colour = 0x00010203;  // as a colour dialog gives it: no alpha
  p.text_colour = 0xff040506;
  chart.set_chart_param(p);
  auto* wind = dynamic_cast<mGraphicWind*>(kids(chart)[0]);
  // The zero alpha byte is filled up: 0x00010203 becomes 0xff010203.
  EXPECT_EQ(wind->colour, 0xff010203u);
  // The setting is a factor on the object's own base size, not a size in itself, so setting it
  // again does not add up.
  EXPECT_FLOAT_EQ(wind->size, 2.0f * wind->base_size);
  auto* sym = dynamic_cast<mGraphicWhetherSymbol*>(kids(chart)[1]);
  EXPECT_FLOAT_EQ(sym->size, 3.0f * sym->base_size);
  // Code 21 of the file builds the symbol of code 124, whose default colour is compared here.
  EXPECT_EQ(sym->colour, mGraphicWhetherSymbol::default_colour(124)) << "a symbol keeps its colour";
  auto* text = dynamic_cast<mGraphicText*>(kids(chart)[2]);
  EXPECT_EQ(text->size, 32u);
  EXPECT_EQ(text->colour, 0xff040506u);
  // Code 60 becomes the letter G. The size of 32 equals the large text of the chart, so the colour
  // is what shows that the chart's text settings passed it by.
  auto* letter = dynamic_cast<mGraphicText*>(kids(chart)[3]);
  EXPECT_EQ(letter->text, "G");
  EXPECT_EQ(letter->size, 32u) << "its own size, not the chart's";
  EXPECT_EQ(letter->colour, 0xff00ffffu);
}

TEST_F(Chart, AddAndRemoveMarkTheChartModified) {
  // Built from a record, since a chart from the default constructor is modified from the start and
  // would show no change.
  mGraphicSynopticChart chart("f.txt", tavrix_data14());
  ASSERT_FALSE(chart.modified);
  auto* s = new mGraphicWhetherSymbol(124, 110, 30);
  chart.Add(s);
  EXPECT_TRUE(chart.modified && chart.modified_since_autosave);
  chart.modified = chart.modified_since_autosave = false;
  // Remove returns the id it removed, or 0 when no child has it. The modified flag is set either
  // way.
  EXPECT_EQ(chart.Remove(12345678ul), 0ul);
  EXPECT_TRUE(chart.modified) << "also when nothing was found";
  chart.modified = false;
  // Read before the removal, because the symbol may no longer exist after it.
  const unsigned long id = s->id;
  EXPECT_EQ(chart.Remove(id), id);
  EXPECT_TRUE(chart.modified);
  EXPECT_TRUE(kids(chart).empty());
}

TEST_F(Chart, SessionBlockRoundTrips) {
  mGraphicSynopticChart chart;
  tagGraphicContourParam p = chart.contours[0].param;
  p.line_width = 3;
  chart.set_contour_param(1, p);
  std::ostringstream out;
  write_synoptic_chart_block(out, chart);
  // rfind with position 0 can match only at the start, so this tests that the block begins with
  // the count line.
  EXPECT_EQ(out.str().rfind("ContourCount 1\n", 0), 0u);
  EXPECT_NE(out.str().find("\n" + chart.tmp_filename + "\n"), std::string::npos);

  mGraphicLayerContour scratch;
  std::string name;
  // The words added after the block show whether the reader stops at its end or takes text that
  // belongs to the next one.
  std::istringstream in(out.str() + "next block");
  ASSERT_TRUE(read_synoptic_chart_block(in, scratch, name));
  EXPECT_EQ(name, chart.tmp_filename);
  ASSERT_EQ(scratch.contours.size(), 1u);
  EXPECT_EQ(scratch.contours[0].param.line_width, 3);
  std::string rest;
  in >> rest;
  EXPECT_EQ(rest, "next") << "the block ends where it should";

  // Written again from what was read, the block is the same text.
  std::ostringstream again;
  // A block is the contour part followed by the name on a line of its own, so these pieces
  // together must give the same text.
  again << scratch << name << '\n';
  EXPECT_EQ(again.str(), out.str());

  const std::string text = out.str();
  // Takes off the name and its line end and leaves the contour part whole. Reading must then fail
  // rather than return without a name.
  std::istringstream cut(text.substr(0, text.size() - chart.tmp_filename.size() - 1));
  EXPECT_FALSE(read_synoptic_chart_block(cut, scratch, name));
  // A restored chart takes its line attributes from the block read into it.
  tavrix_data14 rec;
  tag_isolinex line;
  line.points = nodes({{100, 30}, {110, 31}});
  rec.lines = {line};
  // Its notes keep the colour and size their file gave them: the chart's
  // display settings are not part of the block, and a refresh by itself
  // has none to hand over.
  rec.textSymbols = {note(48, 110, 35, "Cold", 0xff0000ff, 24)};
  rec.pointSymbols = {point(33, 112, 30, 12, "0")};
  mGraphicSynopticChart restored("r.txt", rec);
  // Taken before the refresh, to show afterwards that the wind was left alone.
  const unsigned wind_colour = dynamic_cast<mGraphicWind*>(kids(restored)[2])->colour;
  std::istringstream block(out.str());
  ASSERT_TRUE(restored.read_contour_block(block));
  // The chart is its own source here: the line attributes just read from the block go on to its
  // isolines, which then have width 3.
  restored.update_graph_param(&restored, 2);
  EXPECT_EQ(restored.contour_count, 1);
  EXPECT_EQ(line_of(kids(restored)[0])->width, 3);
  auto* cold = dynamic_cast<mGraphicText*>(kids(restored)[1]);
  ASSERT_NE(cold, nullptr);
  EXPECT_EQ(cold->colour, 0xff0000ffu);
  EXPECT_EQ(cold->size, 24u);
  EXPECT_EQ(dynamic_cast<mGraphicWind*>(kids(restored)[2])->colour, wind_colour);

  // The stream-in operator reads nothing.
  std::istringstream untouched("word");
  // Both reads use one stream, so the word is left for the second only if the chart consumed
  // nothing.
  untouched >> chart;
  untouched >> rest;
  EXPECT_EQ(rest, "word");
}

TEST_F(Chart, ReplacingAChartHandsOverItsLineAttributesAndDisplaySettings) {
  auto* old = new mGraphicSynopticChart("a.txt", tavrix_data14());
  // Two separate groups of settings have to pass to the new chart: the line attributes in p and
  // the display settings in cp. Both are set to values a new chart does not have.
  tagGraphicContourParam p = old->contours[0].param;
  p.line_width = 5;
  p.dash = 3;
  old->set_contour_param(1, p);
  tagSynopticChartParam cp;
  cp.barb_colour = 0xff445566;
  old->set_chart_param(cp);
  list.add_graphic_layer(14, old);

  tavrix_data14 rec;
  tag_isolinex line;
  line.points = nodes({{100, 30}, {110, 31}});
  rec.lines = {line};
  rec.pointSymbols = {point(33, 110, 30, 12, "0")};
  rec.textSymbols = {note(48, 105, 32, "Cold air", 0xff0000ff, 24)};
  auto* fresh = new mGraphicSynopticChart("b.txt", rec);
  // The new chart takes the slot of the old one, so index 0, kind 14 and the drawing index remain.
  // The old chart is not used after this call.
  list.replace_graphic_layer(fresh);
  ASSERT_EQ(list.layers[0].layer, fresh);
  EXPECT_EQ(list.layers[0].kind, 14);
  EXPECT_EQ(list.drawing_index, 0);
  EXPECT_EQ(fresh->contours[0].param.line_width, 5);
  // Checked on the child as well as in the chart's parameters: the line was built before the
  // replacement, so the attributes must also reach objects that already exist.
  EXPECT_EQ(line_of(kids(*fresh)[0])->width, 5);
  EXPECT_EQ(line_of(kids(*fresh)[0])->dash, 3);
  EXPECT_EQ(fresh->param.barb_colour, 0xff445566u);
  mGraphicWind* wind = nullptr;
  mGraphicText* text = nullptr;
  // Finds the children by type, so the check does not depend on their order. The record has one
  // wind and one note, so neither pointer is overwritten.
  for (mGraphicComponent* c : kids(*fresh)) {
    if (auto* w = dynamic_cast<mGraphicWind*>(c)) wind = w;
    if (auto* t = dynamic_cast<mGraphicText*>(c)) text = t;
  }
  // Stops here when either is missing, as both are dereferenced below.
  ASSERT_TRUE(wind && text);
  EXPECT_EQ(wind->colour, 0xff445566u);
  // A note keeps its own colour and size: a save writes them back.
  EXPECT_EQ(text->colour, 0xff0000ffu);
  EXPECT_EQ(text->size, 24);
}

}  // namespace
