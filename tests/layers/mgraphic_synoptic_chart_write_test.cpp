// Writing a synoptic chart back: every element kind through the record and
// the type-14 file and read back as the same children, what the file cannot
// hold counted, saves and automatic saves with their two modified flags, and
// failed saves that change nothing.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/diamond_chart.h"
#include "data/time_util.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/mgral_toolkit.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tests/layers/chart_test_env.h"
#include "tests/support/test_env.h"

namespace {

using ChartWrite = tvtest::ChartTest;

// What a child shows and the file keeps of it.
struct view {
  // Part of the match in same_place, so two kinds of element at one spot are never taken for each
  // other.
  std::string name;
  int code = 0;
  // One entry per point of a line. Symbols, winds and texts put their single place here, so the
  // same comparison serves them and lines.
  std::vector<float> lon, lat;
  std::vector<std::string> labels;
  bool line_attributes = false;  // colour, width and dash are the element's own
  unsigned colour = 0;
  int width = 0, dash = 0;
  // These stay 0 for a child that is not a wind, which lets expect_same compare them without
  // asking for the kind.
  float direction = 0, speed = 0;
  std::string text;
  bool text_attributes = false;  // colour and size are kept (code-152 notes)
  unsigned size = 0;
};

// Tries the element classes in turn and copies what the matching one shows. A child of some other
// class keeps empty coordinates, and same_place then refuses it, so it ends as "not read back"
// instead of matching by accident.
view view_of(mGraphicComponent* c) {
  view v;
  v.name = c->name();
  if (auto* iso = dynamic_cast<mGraphicIsoline*>(c)) {
    v.code = iso->code;
    // Child 0 of an isoline is its curve and the children after it are its labels, an order the
    // loop below relies on. at() throws for an isoline without children, where [] would read past
    // the end.
    auto* line = dynamic_cast<mGraphicLinestrip*>(iso->getChildren().at(0));
    v.lon = line->lon, v.lat = line->lat;
    for (size_t k = 1; k < iso->getChildren().size(); ++k)
      v.labels.push_back(dynamic_cast<mGraphicText*>(iso->getChildren()[k])->text);
    // Only a coloured isoline has its colour, width and dash compared. For other lines they are
    // copied but expect_same leaves them out.
    v.line_attributes = v.name == "isolinex";
    v.colour = line->colour, v.width = line->width, v.dash = line->dash;
  } else if (auto* line = dynamic_cast<mGraphicLinestrip*>(c)) {
    v.code = line->code;
    v.lon = line->lon, v.lat = line->lat;
  } else if (auto* sym = dynamic_cast<mGraphicWhetherSymbol*>(c)) {
    v.code = sym->code;
    v.lon = {sym->lon}, v.lat = {sym->lat};
  } else if (auto* w = dynamic_cast<mGraphicWind*>(c)) {
    v.code = w->code;
    v.lon = {w->lon}, v.lat = {w->lat};
    v.direction = w->direction, v.speed = w->speed;
  } else if (auto* t = dynamic_cast<mGraphicText*>(c)) {
    v.code = t->code;
    v.lon = {t->x}, v.lat = {t->y};
    v.text = t->text;
    v.text_attributes = t->code == 152;
    v.colour = t->colour, v.size = t->size;
  }
  return v;
}

// The tool code a child comes back with: the file has one code for
// several tool codes.
int read_back_code(const std::string& name, int code) {
  // Codes 152 and 233 are both written as record code 48, so reading cannot tell them apart and
  // gives 152.
  if (name == "text") return code == 233 ? 152 : code;
  if (name == "symbol") return code == 212 ? 137 : code == 223 ? 136 : code;
  // Every line of record code 0 comes back as style 141.
  for (int plain : {201, 202, 203, 204, 206, 209, 213, 214, 215, 221, 225, 226, 227, 245, 246, 247})
    if (code == plain) return 141;
  // Pairs of the code drawn and the code read back. The second code of a pair also exists as a
  // tool code of its own and comes back as itself, so 207 and 142 both return as 142.
  const std::pair<int, int> shared[] = {{207, 142}, {208, 144}, {218, 217},
                                        {219, 143}, {220, 145}, {238, 147}};
  for (auto [from, to] : shared)
    if (code == from) return to;
  // What is left has a record code that leads back to the same tool code.
  return code;
}

// What reading the file back must give of a child.
view expected_of(mGraphicComponent* c) {
  // Starts from the child as drawn and applies the losses of the file to it, so a difference found
  // later is one the file format does not account for.
  view v = view_of(c);
  const int original = v.code;
  v.code = read_back_code(v.name, v.code);
  // The file holds 15 characters of a label: "5880 geopotential metres" comes back as "5880
  // geopotenti", while "12 hPa" is short enough to stay whole.
  for (std::string& l : v.labels) l = l.substr(0, 15);
  if (v.dash == 2) v.dash = 1;  // the file's dashed line
  if (v.name == "text" && original == 233) v.text_attributes = false;
  return v;
}

// Compares the first point only, which is enough because the test gives each element a place of
// its own. The tolerance covers the file's three decimals, whose rounding moves a value by up to
// 0.0005. The empty checks must stand before the [0] reads.
bool same_place(const view& a, const view& b) {
  return a.name == b.name && a.code == b.code && !a.lon.empty() && !b.lon.empty() &&
         std::fabs(a.lon[0] - b.lon[0]) < 2e-3 && std::fabs(a.lat[0] - b.lat[0]) < 2e-3;
}

// Returns nothing because an ASSERT leaves the function with a plain return. A failure here ends
// this comparison only, and the caller goes on to the next child.
void expect_same(const view& want, const view& got) {
  // Has to be fatal: the loop below indexes both lists by the length of the wanted one.
  ASSERT_EQ(got.lon.size(), want.lon.size());
  for (size_t k = 0; k < want.lon.size(); ++k) {
    EXPECT_NEAR(got.lon[k], want.lon[k], 2e-3) << k;
    EXPECT_NEAR(got.lat[k], want.lat[k], 2e-3) << k;
  }
  EXPECT_EQ(got.labels, want.labels);
  if (want.line_attributes) {
    EXPECT_EQ(got.colour, want.colour);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.dash, want.dash);
  }
  // Looser than the speed check, since the direction goes through the file as an angle with six
  // decimals and is worked out again from it.
  EXPECT_NEAR(got.direction, want.direction, 1e-3);
  EXPECT_FLOAT_EQ(got.speed, want.speed);
  EXPECT_EQ(got.text, want.text);
  if (want.text_attributes) {
    EXPECT_EQ(got.colour, want.colour);
    EXPECT_EQ(got.size, want.size);
  }
}

// Both ends of a range are included, so {156, 156} stands for the single code 156.
std::vector<int> codes(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<int> out;
  for (auto [lo, hi] : ranges)
    for (int c = lo; c <= hi; ++c) out.push_back(c);
  return out;
}

// Draws the elements through the layer list as the tools would, saves the chart, reads the file
// into a second chart and pairs the children of the two by name, code and place.
TEST_F(ChartWrite, EveryElementKindReadsBackAsTheSameChildren) {
  int k = 0;
  // Each element at a place of its own.
  auto next = [&k](float& lon, float& lat) {
    // Lays the elements on a grid of 48 columns. k = 47 gives longitude 159 and latitude -60, and
    // k = 48 starts the next row at -170 and -51. First points are therefore at least 7 degrees
    // apart, far beyond the tolerance of same_place.
    lon = -170.0f + 7.0f * float(k % 48);
    lat = -60.0f + 9.0f * float(k / 48);
    ++k;
  };
  const int dashes[] = {0, 1, 2, 3, 4, 5};
  const std::vector<int> lines =
      codes({{141, 151}, {156, 156}, {201, 210}, {213, 222}, {225, 232}, {235, 248}});
  for (int code : lines) {
    float lon, lat;
    next(lon, lat);
    const float lons[] = {lon, lon + 2, lon + 4}, lats[] = {lat, lat + 3, lat + 1};
    // k was already raised by next(), so the first line has k = 1: colour 0xff000001, width 2 and
    // dash 1. Colours differ from line to line, so attributes swapped between two coloured
    // isolines would be noticed.
    ASSERT_NE(
        list.add_graphic_element(code, 3, lons, lats, 0xff000000u + unsigned(k), 1 + k % 4, dashes[k % 6]),
        nullptr)
        << code;
  }
  for (int code : codes({{101, 101}, {112, 138}, {140, 140}, {212, 212}, {223, 224}})) {
    float lon, lat;
    next(lon, lat);
    ASSERT_NE(list.add_graphic_element(code, lon, lat), nullptr) << code;
  }
  for (int code : codes({{102, 111}, {139, 139}, {211, 211}})) {
    float lon, lat;
    next(lon, lat);
    // The second point varies with k to give different directions. The 54 lines and 32 symbols
    // before make k 87 for the first of these, where 87 % 5 - 2 and 87 % 3 are both 0, so code 102
    // is also tried with both its points in one place.
    ASSERT_NE(list.add_graphic_element(code, lon, lat, lon + float(k % 5) - 2, lat + float(k % 3)), nullptr);
  }
  float lon, lat;
  next(lon, lat);
  ASSERT_NE(list.add_graphic_element(234, lon, lat, lon + 1, lat - 1, 17.0f), nullptr);
  struct text_row {
    int code;
    const char* text;
  } texts[] = {{152, "Low pressure centre"}, {161, "G"}, {162, "D"}, {163, "N"}, {164, "L"}, {233, "K"}};
  for (const text_row& t : texts) {
    next(lon, lat);
    ASSERT_NE(list.add_graphic_element(t.code, lon, lat, t.text, 0xff00ff00u, 20), nullptr);
  }
  // Labels into a plain isoline (cut to 15 characters in the file) and into
  // a coloured one.
  auto* chart = dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics());
  ASSERT_NE(chart, nullptr);
  for (mGraphicComponent* c : chart->getChildren()) {
    auto* iso = dynamic_cast<mGraphicIsoline*>(c);
    // Other lines, isolines of other codes included, stay without labels, which the record checks
    // below depend on.
    if (!iso || (iso->code != 156 && iso->code != 147)) continue;
    auto* line = dynamic_cast<mGraphicLinestrip*>(iso->getChildren()[0]);
    // The label text goes into the highlighted isoline, so the highlight has to be set before the
    // text is added.
    list.set_highlight(iso);
    const bool plain = iso->code == 156;
    // Index 3 is valid although the line was drawn through three points, because the curve of an
    // isoline holds more points than it was given. The label becomes a child of the isoline, so
    // the chart's own list does not grow while the loop walks it.
    ASSERT_NE(list.add_graphic_element(plain ? 158 : 250, line->lon[3], line->lat[3],
                                       plain ? "5880 geopotential metres" : "12 hPa"),
              nullptr);
  }
  list.set_highlight(nullptr);

  tvtest::TempDir dir;
  const std::string path = dir.file("every.txt");
  {
    tvtest::StderrCapture err;
    ASSERT_EQ(chart->synchronize_data(path.c_str()), 1);
    // The messages for 28 to 31 are equally long, so the total length proves there were four of
    // them and nothing else on the error output.
    EXPECT_EQ(err.text().size(), 4 * std::strlen("Fail to encode symbol identifier (28).\n"));
  }
  EXPECT_EQ(chart->unwritten, 4) << "the bare lines 229 to 232";

  const tavrix_data14& rec = chart->record();
  EXPECT_EQ(rec.nlines, 1);
  EXPECT_EQ(rec.nclosed, 1);
  EXPECT_EQ(rec.ntextSymbols, 1);
  // The value of a contour is taken from the number its label begins with, here "5880 geopotential
  // metres".
  EXPECT_EQ(rec.lines[0].value, 5880);
  EXPECT_EQ(rec.closedContours[0].value, 0) << "no label, no value";
  EXPECT_TRUE(rec.closedContours[0].closed);
  EXPECT_STREQ(rec.lines[0].labels[0].text, "5880 geopotenti");
  // Both ends of the written curve carry the flag, while the point next to the start does not.
  EXPECT_TRUE(rec.lines[0].points.front().flag && rec.lines[0].points.back().flag);
  EXPECT_FALSE(rec.lines[0].points[1].flag);
  // -1 is what encode_symbol answers for a tool code without a record code. It must not reach the
  // file as if it were a real one.
  for (const tag_linesymbolex& s : rec.lineSymbolsEx) EXPECT_NE(s.code, -1);

  tavrix_data14 back_rec;
  ASSERT_EQ(read_datatype14(path.c_str(), back_rec), 0);
  EXPECT_STREQ(back_rec.desc, path.c_str());
  // Set up after the chart was saved, so it sees only what building a chart from the record has to
  // say.
  tvtest::StderrCapture quiet;
  mGraphicSynopticChart back(path.c_str(), back_rec);
  EXPECT_EQ(quiet.text(), "") << "every code written is one reading knows";

  std::vector<view> got;
  for (mGraphicComponent* c : back.getChildren()) got.push_back(view_of(c));
  // Marks the children already paired, so one child read back cannot stand for two that were
  // drawn.
  std::vector<bool> used(got.size(), false);
  size_t written = 0;
  for (mGraphicComponent* c : chart->getChildren()) {
    // Codes 229 to 232 were counted in unwritten and are not in the file, so no partner is looked
    // for.
    if (c->name() == "linestrip" && dynamic_cast<mGraphicLinestrip*>(c)->code >= 229 &&
        dynamic_cast<mGraphicLinestrip*>(c)->code <= 232)
      continue;
    ++written;
    const view want = expected_of(c);
    SCOPED_TRACE(want.name + " " + std::to_string(view_of(c).code));
    // Stops at the first unpaired child that fits. Reaching the end of the list means the element
    // was lost or came back under another name, code or place.
    size_t j = 0;
    while (j < got.size() && (used[j] || !same_place(want, got[j]))) ++j;
    ASSERT_LT(j, got.size()) << "not read back";
    used[j] = true;
    expect_same(want, got[j]);
  }
  // Each written child has taken a different partner by now, so equal counts leave no child over
  // that nobody drew.
  EXPECT_EQ(got.size(), written) << "nothing read back twice";
}

TEST_F(ChartWrite, WindsAndTextsAsTheRecordHoldsThem) {
  ASSERT_NE(list.add_graphic_element(105, 110, 30, 120, 30), nullptr);        // direction 270
  ASSERT_NE(list.add_graphic_element(234, 100, 30, 90, 30, 12.0f), nullptr);  // 90, by speed
  ASSERT_NE(list.add_graphic_element(152, 110, 35, "A", 0xff112233u, 24), nullptr);
  ASSERT_NE(list.add_graphic_element(161, 111, 36, "G"), nullptr);
  ASSERT_NE(list.add_graphic_element(233, 112, 37, "K"), nullptr);
  auto* chart = dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics());
  tvtest::TempDir dir;
  const std::string path = dir.file("winds.txt");
  ASSERT_EQ(chart->synchronize_data(path.c_str()), 1);
  const tavrix_data14& rec = chart->record();
  ASSERT_EQ(rec.npointSymbols, 5);
  EXPECT_EQ(rec.pointSymbols[0].code, 33);
  // The text of a wind is its angle in radians: direction 270 gives 0, and direction 90, half a
  // turn away, gives 3.141593.
  EXPECT_STREQ(rec.pointSymbols[0].text, "0.000000");
  EXPECT_EQ(rec.pointSymbols[1].code, 104);
  EXPECT_STREQ(rec.pointSymbols[1].text, "3.141593");
  // For a wind by speed the value field holds the speed, and the angle keeps its place in the
  // text.
  EXPECT_FLOAT_EQ(rec.pointSymbols[1].value, 12.0f);
  EXPECT_EQ(rec.pointSymbols[2].code, 48);
  EXPECT_STREQ(rec.pointSymbols[2].text, "A");
  EXPECT_FLOAT_EQ(rec.pointSymbols[2].value, 1.0f);
  // Code 161 has a record code of its own, which is enough to bring the "G" back although the text
  // is empty.
  EXPECT_EQ(rec.pointSymbols[3].code, 60);
  EXPECT_STREQ(rec.pointSymbols[3].text, "");
  EXPECT_EQ(rec.pointSymbols[4].code, 48);
  EXPECT_STREQ(rec.pointSymbols[4].text, "K") << "its words are kept, not written as an empty text";
  // The "A" now stands in two lists, as a point symbol and as a note with its font, size and
  // colour. Reading has to join them again, and the list of texts at the end holds "A" once.
  ASSERT_EQ(rec.ntextSymbols, 1) << "only the code-152 text is a note";
  const tag_textsymbol& n = rec.textSymbols[0];
  EXPECT_EQ(n.code, 48);
  EXPECT_DOUBLE_EQ(n.x, 110);
  EXPECT_DOUBLE_EQ(n.y, 35);
  EXPECT_STREQ(n.text, "A");
  EXPECT_EQ(n.ival1, 1);
  EXPECT_EQ(n.ival3, 4);
  EXPECT_STREQ(n.text2, "\xCB\xCE\xCC\xE5");
  EXPECT_EQ(n.ival4, 24);
  EXPECT_EQ(n.colour, 0xff112233u);

  // The wind by speed is followed by its fixed line, and is one wind again.
  const std::string file = tvtest::read_file(path);
  EXPECT_NE(file.find("104   100.000    30.000 12 3.141593\n 9998  255  248  182   7\n"), std::string::npos)
      << file;
  tavrix_data14 back;
  ASSERT_EQ(read_datatype14(path.c_str(), back), 0);
  // The fixed line after the wind must not be counted as a sixth symbol.
  EXPECT_EQ(back.npointSymbols, 5);
  mGraphicSynopticChart again(path.c_str(), back);
  std::vector<std::string> texts;
  int winds = 0;
  for (mGraphicComponent* c : again.getChildren()) {
    if (auto* t = dynamic_cast<mGraphicText*>(c)) texts.push_back(t->text);
    if (auto* w = dynamic_cast<mGraphicWind*>(c)) {
      ++winds;
      if (w->code == 234) {
        // The 3.141593 in the file has to turn back into 90 degrees.
        EXPECT_NEAR(w->direction, 90.0f, 1e-3);
      }
    }
  }
  EXPECT_EQ(winds, 2);
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "G", "K"}));
}

// A wind drawn with a speed typed in keeps that speed, and so the barb drawn
// from it, through a save and a reopening; whole speeds keep their form in
// the file.
TEST_F(ChartWrite, AWindBySpeedKeepsItsSpeedAndBarbThroughASave) {
  struct row {
    float speed;
    // The blanks belong to the search text: " 0.5 " matches neither 0.50 nor 0.500000.
    const char* written;  // the value as the file holds it
  } rows[] = {{12.5f, " 12.5 "}, {0.5f, " 0.5 "}, {14.5f, " 14.5 "}, {7.25f, " 7.25 "}, {-3.5f, " -3.5 "},
              {0.1f, " 0.1 "},   {16.0f, " 16 "}};
  tvtest::TempDir dir;
  for (const row& r : rows) {
    SCOPED_TRACE(r.speed);
    // Clears away the chart of the row before, so that the drawing below starts a new one and the
    // wind is its only child.
    list.set_highlight(nullptr);
    while (!list.layers.empty()) list.remove_layer(0, false);
    ASSERT_NE(list.add_graphic_element(234, 110, 30, 120, 30, r.speed), nullptr);
    auto* chart = dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics());
    const std::string path = dir.file("speed.txt");
    ASSERT_EQ(chart->synchronize_data(path.c_str()), 1);
    EXPECT_NE(tvtest::read_file(path).find(std::string("104   110.000    30.000") + r.written), std::string::npos)
        << tvtest::read_file(path);
    tavrix_data14 back;
    ASSERT_EQ(read_datatype14(path.c_str(), back), 0);
    mGraphicSynopticChart again(path.c_str(), back);
    ASSERT_EQ(again.getChildren().size(), 1u);
    auto* wind = dynamic_cast<mGraphicWind*>(again.getChildren()[0]);
    ASSERT_NE(wind, nullptr);
    EXPECT_FLOAT_EQ(wind->speed, r.speed);
    // The barb is chosen by an index worked out from the speed, so a speed altered on its way
    // through the file could show a different barb.
    EXPECT_EQ(mgral_wind_list_index(wind->speed), mgral_wind_list_index(r.speed)) << "the barb drawn";
  }
}

// Four bare lines and one coloured line have no record code. The 141 among them has one, which
// shows that a save goes on past the elements it must leave out.
TEST_F(ChartWrite, ElementsWithoutARecordCodeAreCountedNotWritten) {
  const float lons[] = {100, 102, 104}, lats[] = {30, 32, 31};
  for (int code : {229, 230, 231, 232, 141})
    ASSERT_NE(list.add_graphic_element(code, 3, lons, lats), nullptr);
  auto* chart = dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics());
  // Added to the chart directly and not through the layer list, and still counted by the save like
  // the others.
  chart->Add(new mGraphicIsoline(157, 3, lons, lats));  // a coloured line of no record code
  tvtest::TempDir dir;
  tvtest::StderrCapture err;
  ASSERT_EQ(chart->synchronize_data(dir.file("c.txt").c_str()), 1);
  EXPECT_EQ(chart->unwritten, 5);
  EXPECT_EQ(err.text(),
            "Fail to encode symbol identifier (28).\n"
            "Fail to encode symbol identifier (29).\n"
            "Fail to encode symbol identifier (30).\n"
            "Fail to encode symbol identifier (31).\n"
            "Fail to encode symbol identifier (56).\n");
  EXPECT_EQ(chart->record().nlineSymbols, 1);
  EXPECT_EQ(chart->record().nlineSymbolsEx, 0) << "no line of code -1";

  // The number in a message is the tool code less 101, or less 201 for the codes from 201 on: 150
  // gives 49 and 249 gives 48. "Fail" is said of a code inside the known range that has no record
  // code, "Invalid" of one outside it, such as 100, 165 or 249.
  struct row {
    int code, record;
    const char* message;
  } rows[] = {{101, 43, ""},
              {164, 63, ""},
              {248, 1124, ""},
              {150, -1, "Fail to encode symbol identifier (49).\n"},
              {100, -1, "Invalid symbol identifier (-1).\n"},
              {165, -1, "Invalid symbol identifier (64).\n"},
              {249, -1, "Invalid symbol identifier (48).\n"}};
  for (const row& r : rows) {
    tvtest::StderrCapture e;
    EXPECT_EQ(mGraphicSynopticChart::encode_symbol(r.code), r.record) << r.code;
    EXPECT_EQ(e.text(), r.message) << r.code;
  }
}

TEST_F(ChartWrite, NewEmptyChartWritesEmptyListsUnderTheCurrentTime) {
  mGraphicSynopticChart chart;
  tvtest::TempDir dir;
  const std::string path = dir.file("empty.txt");
  int y0, m0, d0, h0, mi, s;
  // Taken before the save, so the time in the file can be a little later than this one but not
  // earlier.
  mGetLocalTime(y0, m0, d0, h0, mi, s);
  ASSERT_EQ(chart.synchronize_data(path.c_str()), 1);
  tavrix_data14 rec;
  ASSERT_EQ(read_datatype14(path.c_str(), rec), 0);
  EXPECT_EQ(
      rec.nlines + rec.nclosed + rec.nlineSymbols + rec.npointSymbols + rec.ntextSymbols + rec.nlineSymbolsEx,
      0);
  EXPECT_EQ(rec.year, y0);
  EXPECT_EQ(rec.month, m0);
  EXPECT_EQ(rec.aging, 0);
  // The hour may turn between the two clock readings. The remainder covers midnight, where 23 is
  // followed by 0.
  EXPECT_TRUE(rec.hour == h0 || rec.hour == (h0 + 1) % 24);
  EXPECT_EQ(chart.filename(), path);
  EXPECT_EQ(chart.name(), path);
}

// A chart takes its file's name for its description, which is system text
// (GBK) in the file and wherever it is shown; the file name itself stays as
// the file system spells it. A name in GBK bytes (the site's own files on a
// UTF-8 system) is such text already and is kept as it is.
TEST_F(ChartWrite, ANameInChineseWithBlanksIsTheDescriptionAsSystemText) {
  // Both rows are the same names in two encodings. As bytes they differ, so the two folders can
  // stand side by side.
  const struct {
    const char* folder;
    const char* file;
  } names[] = {
      {"\xE5\x9B\xBE \xE8\xA1\xA8", "\xE5\x9C\xB0\xE9\x9D\xA2 \xE5\x9B\xBE.txt"},  // "图 表", "地面 图.txt" in UTF-8
      {"\xCD\xBC \xB1\xED", "\xB5\xD8\xC3\xE6 \xCD\xBC.txt"},                      // the same in GBK
  };
  tvtest::TempDir dir;
  for (const auto& n : names) {
    SCOPED_TRACE(n.file);
    // A new chart for each row has no description yet, so it takes the one made from the file's
    // name.
    mGraphicSynopticChart chart;
    const std::string folder = dir.file(n.folder);
    // A save does not create missing folders, so the folder has to be there first.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/" + n.file;
    ASSERT_EQ(chart.synchronize_data(path.c_str()), 1);
    EXPECT_EQ(chart.filename(), path);
    // Expected for both rows: the UTF-8 path is converted to these bytes, and the GBK path has
    // them already and must not be converted a second time.
    const std::string gbk = dir.file("\xCD\xBC \xB1\xED") + "/\xB5\xD8\xC3\xE6 \xCD\xBC.txt";
    EXPECT_EQ(chart.name(), gbk);
    tavrix_data14 rec;
    ASSERT_EQ(read_datatype14(path.c_str(), rec), 0);
    EXPECT_STREQ(rec.desc, gbk.c_str()) << "the file carries the description as system text";
  }
}

// An automatic save writes the temporary file only when there is something
// new since the last one, and never makes the chart look saved by the user.
TEST_F(ChartWrite, AutomaticSaveKeepsTheChartUnsavedForTheUser) {
  tvtest::TempDir dir;
  const std::string path = dir.file("chart.txt");
  // Works on a copy, so the save to the user's file further down does not overwrite the fixture.
  ASSERT_TRUE(tvtest::write_file(path, tvtest::read_file(tvtest::fixture("diamond14/full.txt"))));
  tavrix_data14 rec;
  ASSERT_EQ(read_datatype14(path.c_str(), rec), 0);
  tvtest::StderrCapture quiet;
  auto* chart = new mGraphicSynopticChart(path.c_str(), rec);
  list.add_graphic_layer(14, chart);
  // A null path asks for an automatic save. The answer 0 means that nothing was written, which is
  // no error here, though a failed save answers 0 as well.
  EXPECT_EQ(chart->synchronize_data(nullptr), 0) << "nothing new since it was read";
  EXPECT_TRUE(chart->tmp_filename.empty()) << "no temporary file for nothing to keep";

  ASSERT_NE(list.add_graphic_element(124, 110, 30), nullptr);
  EXPECT_TRUE(chart->modified && chart->modified_since_autosave);
  ASSERT_EQ(chart->synchronize_data(nullptr), 1);
  // Kept as a copy, because the save by the user clears tmp_filename and the test still has to
  // look for the file afterwards.
  const std::string tmp = chart->tmp_filename;
  ASSERT_FALSE(tmp.empty());
  EXPECT_TRUE(chart->modified) << "the user has not saved it";
  EXPECT_FALSE(chart->modified_since_autosave);
  EXPECT_EQ(chart->filename(), path) << "the chart still belongs to its file";
  EXPECT_EQ(chart->name(), "SURF_ANALYSIS") << "the name it showed, not the temporary file's";
  struct stat st {};
  ASSERT_EQ(::stat(tmp.c_str(), &st), 0);
  // Only the owner may read or write the temporary file.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  tavrix_data14 saved;
  ASSERT_EQ(read_datatype14(tmp.c_str(), saved), 0);
  // Must hold before back() is read, and shows that the temporary file has as many point symbols
  // as the record in memory.
  ASSERT_EQ(saved.npointSymbols, chart->record().npointSymbols);
  EXPECT_EQ(saved.pointSymbols.back().code, 21) << "the symbol just drawn";
  EXPECT_EQ(tvtest::read_file(path), tvtest::read_file(tvtest::fixture("diamond14/full.txt")))
      << "the user's file is not touched";

  EXPECT_EQ(chart->synchronize_data(nullptr), 0) << "nothing new since the last automatic save";

  // Moving an element in place is an edit too.
  list.set_highlight(chart->getChildren().back());
  list.move_graphic_element(1, 1);
  EXPECT_TRUE(chart->modified_since_autosave);
  // A save to a named path clears both flags, whereas the automatic save above cleared only
  // modified_since_autosave.
  ASSERT_EQ(chart->synchronize_data(path.c_str()), 1);
  EXPECT_FALSE(chart->modified);
  EXPECT_FALSE(chart->modified_since_autosave);
  EXPECT_TRUE(chart->tmp_filename.empty());
  EXPECT_NE(::access(tmp.c_str(), F_OK), 0) << "a save to the user's file removes the journal";
  EXPECT_EQ(chart->synchronize_data(nullptr), 0);
}

TEST_F(ChartWrite, LinkPlantedAtThePrivateDirectoryIsNotFollowed) {
  tvtest::TempDir tmp, victim;
  ASSERT_EQ(::mkdir(tmp.file("state").c_str(), 0700), 0);
  // The place where the temporary file would go under the state directory is now a link to another
  // directory.
  ASSERT_EQ(::symlink(victim.path().c_str(), tmp.file("state/tvue").c_str()), 0);
  ::setenv("XDG_STATE_HOME", tmp.file("state").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", tmp.file("cache").c_str(), 1);
  {
    mGraphicSynopticChart chart;
    // A new chart that was never saved counts as having something to keep, unlike one just read
    // from a file, so the automatic save writes it.
    EXPECT_EQ(chart.synchronize_data(nullptr), 1);
    // rfind with position 0 tests how the name begins. The file went under the cache directory
    // instead, which the test did not create, so the save had to make it.
    EXPECT_EQ(chart.tmp_filename.rfind(tmp.file("cache/tvue/m14_"), 0), 0u) << chart.tmp_filename;
  }
  ::unsetenv("XDG_CACHE_HOME");
  // rmdir succeeds only on an empty directory, so this one call proves that no file arrived there.
  EXPECT_EQ(::rmdir(victim.path().c_str()), 0) << "nothing was written through the link";
  // Put back so that the directory still exists when its TempDir goes out of scope.
  ASSERT_EQ(::mkdir(victim.path().c_str(), 0700), 0);
}

TEST_F(ChartWrite, FailedSaveChangesNothing) {
  tvtest::TempDir dir;
  const std::string ok_path = dir.file("ok.txt");
  // An ordinary file whose name is then used as a directory in one of the paths below.
  ASSERT_TRUE(tvtest::write_file(dir.file("plain"), "x"));
  ASSERT_EQ(::mkdir(dir.file("readonly").c_str(), 0500), 0);
  struct row {
    const char* name;
    std::string path;
    bool needs_permissions;  // root writes into a read-only directory anyway
  } rows[] = {{"read-only directory", dir.file("readonly/c.txt"), true},
              {"directory that is a file", dir.file("plain/c.txt"), false},
              {"missing directory", dir.file("missing/c.txt"), false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.needs_permissions && ::geteuid() == 0) continue;
    mGraphicSynopticChart chart;
    // A good save comes first, so there is a file name, a description and a record that the failed
    // save could spoil.
    ASSERT_EQ(chart.synchronize_data(ok_path.c_str()), 1);
    chart.Add(new mGraphicWhetherSymbol(124, 110, 30));
    // Counted after Add but before the second save. The record is filled by saving, so the new
    // symbol is not in it, and a failed save must not put it there.
    const size_t symbols = chart.record().pointSymbols.size();
    tvtest::StderrCapture err;
    EXPECT_EQ(chart.synchronize_data(r.path.c_str()), 0);
    EXPECT_NE(err.text().find("Fail to open file " + r.path), std::string::npos);
    EXPECT_EQ(chart.filename(), ok_path);
    EXPECT_EQ(chart.name(), ok_path);
    EXPECT_TRUE(chart.modified);
    EXPECT_TRUE(chart.modified_since_autosave);
    EXPECT_EQ(chart.record().pointSymbols.size(), symbols);
    // No empty or half-written file may be left under the path that failed.
    EXPECT_NE(::access(r.path.c_str(), F_OK), 0);
  }
  ::chmod(dir.file("readonly").c_str(), 0700);
}

// The names in a folder, hidden ones too, in order.
std::vector<std::string> entries_of(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, the same as an empty folder.
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(d);
  }
  // readdir promises no order, and the callers compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// A save over a chart saved before that cannot be finished (a full disk;
// here the file size limit, which fails the writes even for root) or that
// names a folder is told with the file and the reason, and leaves the file
// saved before whole, with nothing beside it; the chart stays unsaved.
TEST_F(ChartWrite, ASaveThatCannotFinishKeepsTheFileSavedBefore) {
  tvtest::TempDir dir;
  const std::string path = dir.file("chart.txt");
  ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0700), 0);
  mGraphicSynopticChart chart;
  chart.Add(new mGraphicWhetherSymbol(124, 110, 30));
  ASSERT_EQ(chart.synchronize_data(path.c_str()), 1);
  const std::string saved = tvtest::read_file(path);
  // Makes the new file too big for the limit of 4096 bytes: the two coordinates of a symbol alone
  // take 20 characters, so 400 symbols need more than 8000 bytes.
  for (int k = 0; k < 400; ++k) chart.Add(new mGraphicWhetherSymbol(124, 100 + 0.05f * float(k), 30));

  struct row {
    const char* name;
    std::string to;
    bool limited;
    const char* said;
  } rows[] = {{"full disk", path, true, "Fail to write file "},
              {"folder", dir.file("folder"), false, "Fail to open file "}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tvtest::StderrCapture err;
    int written = 0, error = 0;
    {
      // Holds the limit for the one row that needs it and lifts it at the end of the block, before
      // the checks read files or print anything.
      std::optional<tvtest::FileSizeLimit> full_disk;
      if (r.limited) full_disk.emplace(4096);
      // Cleared first, so that a value found afterwards was set during the save.
      errno = 0;
      written = chart.synchronize_data(r.to.c_str());
      // Copied at once, because lifting the limit and the checks that follow may change errno.
      error = errno;
    }
    EXPECT_EQ(written, 0);
    EXPECT_NE(error, 0);
    EXPECT_NE(err.text().find(r.said + r.to), std::string::npos) << err.text();
    if (r.limited) {
      // EFBIG is the error of a write beyond the file size limit, so the message has to give the
      // real reason and not just that the save failed.
      EXPECT_NE(err.text().find(std::strerror(EFBIG)), std::string::npos) << err.text();
    }
    EXPECT_EQ(tvtest::read_file(path), saved);
    // Hidden names are listed too, so a partly written file left beside the chart would show up
    // here.
    EXPECT_EQ(entries_of(dir.path()), (std::vector<std::string>{"chart.txt", "folder"}));
    EXPECT_TRUE(entries_of(dir.file("folder")).empty());
    EXPECT_TRUE(chart.modified);
    EXPECT_EQ(chart.filename(), path);
    // Still the one symbol of the first save, not the 401 the chart holds now.
    EXPECT_EQ(chart.record().pointSymbols.size(), 1u);
  }
}

}  // namespace
