#include "data/diamond_chart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/fixture_cases.h"
#include "tests/support/test_env.h"

namespace {

// The record in the lines of tests/fixtures/diamond_text/make_charts.py.
std::string g(double v) {
  char t[64];
  std::snprintf(t, sizeof t, "%g", v);
  return t;
}

template <typename P>
std::string points_text(const std::vector<P>& points) {
  std::string s;
  for (const P& p : points) s += (s.empty() ? "" : " ") + g(p.x) + " " + g(p.y);
  return std::to_string(points.size()) + " : " + s;
}

std::string labels_text(const std::vector<tag_isoline_label>& labels) {
  std::string s;
  for (const auto& l : labels) s += (s.empty() ? "[" : " [") + std::string(l.text) + "] " + g(l.x) + " " + g(l.y);
  return std::to_string(labels.size()) + " : " + s;
}

std::string hex(uint32_t c) {
  char t[16];
  std::snprintf(t, sizeof t, "%08x", c);
  return t;
}

std::vector<std::string> dump(const tavrix_data14& c) {
  std::vector<std::string> out;
  char t[512];
  std::snprintf(t, sizeof t, "header %s %d %d %d %d %d", c.desc, c.year, c.month, c.day, c.hour, c.aging);
  out.push_back(t);
  std::snprintf(t, sizeof t, "counts %ld %ld %ld %ld %ld %ld", c.nlines, c.nclosed, c.nlineSymbols,
                c.npointSymbols, c.ntextSymbols, c.nlineSymbolsEx);
  out.push_back(t);
  for (const auto* list : {&c.lines, &c.closedContours})
    for (const tag_isolinex& l : *list)
      out.push_back("line " + std::to_string(l.closed) + " " + std::to_string(l.attribute) + " " + g(l.value) +
                    " " + points_text(l.points) + " ; " + labels_text(l.labels));
  for (const tag_linesymbol& s : c.lineSymbols)
    out.push_back("linesym " + std::to_string(s.code) + " " + std::to_string(s.width) + " " +
                  points_text(s.points) + " ; " + labels_text(s.labels));
  for (const tag_pointsymbol& s : c.pointSymbols)
    out.push_back("symbol " + std::to_string(s.code) + " " + g(s.x) + " " + g(s.y) + " " + g(s.value) + " [" +
                  s.text + "]");
  for (const tag_textsymbol& n : c.textSymbols) {
    std::snprintf(t, sizeof t, "note %d %s %s %s %d [%s] %d %d [%s] %d %d %s", n.code, g(n.x).c_str(),
                  g(n.y).c_str(), g(n.z).c_str(), n.ival1, n.text, n.ival2, n.ival3, n.text2, n.ival4, n.ival5,
                  hex(n.colour).c_str());
    out.push_back(t);
  }
  for (const tag_linesymbolex& s : c.lineSymbolsEx)
    out.push_back("lineex " + std::to_string(s.code) + " " + std::to_string(s.width) + " " + hex(s.colour) + " " +
                  std::to_string(s.style) + " " + std::to_string(s.attribute) + " " + points_text(s.points) + " ; " +
                  labels_text(s.labels));
  return out;
}

std::vector<std::string> dump(const tag_tavrix_data118& s) {
  std::vector<std::string> out;
  char t[512];
  std::snprintf(t, sizeof t, "header %s %d %d %d %d %d %d %d", s.desc, s.year, s.month, s.day, s.hour, s.ival1,
                s.ival2, s.nmembers);
  out.push_back(t);
  for (const tag_stamp_member& m : s.members) {
    EXPECT_EQ(m.nlines, int64_t(m.lines.size()));
    EXPECT_EQ(m.nshades, int64_t(m.shades.size()));
    out.push_back("member " + std::to_string(m.lines.size()) + " " + std::to_string(m.shades.size()));
    for (const tag_isoline& l : m.lines)
      out.push_back("iso " + g(l.value) + " " + points_text(l.points) + " ; " + labels_text(l.labels));
    for (const tag_shade_isoline& sh : m.shades)
      out.push_back("shade " + std::to_string(sh.color) + " " + g(sh.value) + " " + points_text(sh.points));
  }
  return out;
}

struct Expect {
  int result = 0;
  std::string message;
  std::vector<std::string> lines;
};

Expect load_expect(const std::string& path, const std::string& fixture_path) {
  Expect e;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    if (key == "result") {
      e.result = std::stoi(line.substr(space + 1));
    } else if (key == "message") {
      e.message = tvtest::expand_message(line.substr(space + 1), fixture_path);
    } else {
      e.lines.push_back(line);
    }
  }
  return e;
}

class Chart14Files : public testing::TestWithParam<std::string> {};

TEST_P(Chart14Files, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("diamond14/" + GetParam());
  const Expect e = load_expect(path + ".expect", path);
  tavrix_data14 c;
  c.lines.resize(3);  // a former chart must not survive
  c.nlines = 3;
  tvtest::StderrCapture err;
  const int rc = read_datatype14(path.c_str(), c);
  EXPECT_EQ(err.text(), e.message);
  ASSERT_EQ(rc, e.result);
  if (rc == 0) {
    EXPECT_EQ(dump(c), e.lines);
  } else {
    EXPECT_TRUE(c.lines.empty() && c.closedContours.empty() && c.lineSymbols.empty() &&
                c.pointSymbols.empty() && c.textSymbols.empty() && c.lineSymbolsEx.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Chart14Files, testing::ValuesIn(tvtest::fixture_cases("diamond14", ".expect")),
                         tvtest::case_name);

class Chart14Written : public testing::TestWithParam<std::string> {};

TEST_P(Chart14Written, WriteReadWriteIsAFixedPoint) {
  const std::string path = tvtest::fixture("diamond14/" + GetParam());
  tvtest::TempDir dir;
  tavrix_data14 first, second;
  ASSERT_EQ(read_datatype14(path.c_str(), first), 0);
  const std::string out1 = dir.file("a.txt"), out2 = dir.file("b.txt");
  ASSERT_EQ(write_datatype14(out1.c_str(), first), 0);
  EXPECT_EQ(tvtest::read_file(out1), tvtest::read_file(path + ".written"));
  tvtest::StderrCapture err;
  ASSERT_EQ(read_datatype14(out1.c_str(), second), 0);
  ASSERT_EQ(write_datatype14(out2.c_str(), second), 0);
  EXPECT_EQ(err.text(), "");  // the 9998 line after a code-104 symbol is the writer's own
  EXPECT_EQ(tvtest::read_file(out2), tvtest::read_file(out1));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Chart14Written, testing::ValuesIn(tvtest::fixture_cases("diamond14", ".written")),
                         tvtest::case_name);

// Texts with blanks, empty texts and '%' survive a save; counts that disagree
// with the lists are not trusted.
TEST(Chart14, EveryTextSurvivesASave) {
  tavrix_data14 c;
  std::strcpy(c.desc, "front analysis");
  c.year = 2024, c.month = 3, c.day = 15, c.hour = 8;
  tag_pointsymbol empty_text;
  empty_text.code = 104;
  empty_text.x = 120, empty_text.y = 30, empty_text.value = 1008;
  tag_pointsymbol odd_text = empty_text;
  odd_text.code = 60;
  std::strcpy(odd_text.text, "50%25 x\ty");
  c.pointSymbols = {empty_text, odd_text, empty_text};
  tag_textsymbol note;
  note.code = 48;
  std::strcpy(note.text, "Heavy rain east of the line");
  std::strcpy(note.text2, "Noto Sans CJK");
  note.colour = 0xff102030;
  tag_textsymbol empty_note = note;
  empty_note.text[0] = empty_note.text2[0] = '\0';
  c.textSymbols = {note, empty_note};
  tag_isolinex line;
  line.points = {{1, 2, true}, {3, 4, true}};
  tag_isoline_label label;
  label.x = 2, label.y = 3;
  std::strcpy(label.text, "high 1");
  line.labels = {label};
  // A label that reads "NoLabel", the file's word for a line without labels,
  // keeps its positions, and the lines after it stay whole.
  tag_isolinex word_label = line;
  std::strcpy(word_label.labels[0].text, "NoLabel");
  c.lines = {line, word_label, line};
  c.nlines = 7;
  c.npointSymbols = c.ntextSymbols = 1;
  tag_linesymbolex coloured;
  coloured.points = line.points;
  coloured.labels = word_label.labels;
  c.lineSymbolsEx = {coloured, coloured};

  tvtest::TempDir dir;
  const std::string out = dir.file("chart.txt");
  ASSERT_EQ(write_datatype14(out.c_str(), c), 0);
  tavrix_data14 back;
  tvtest::StderrCapture err;
  ASSERT_EQ(read_datatype14(out.c_str(), back), 0);
  EXPECT_EQ(err.text(), "");
  EXPECT_STREQ(back.desc, "front analysis");
  ASSERT_EQ(back.npointSymbols, 3);
  EXPECT_STREQ(back.pointSymbols[0].text, "");
  EXPECT_STREQ(back.pointSymbols[1].text, "50%25 x\ty");
  EXPECT_EQ(back.pointSymbols[2].code, 104);
  ASSERT_EQ(back.ntextSymbols, 2);
  EXPECT_STREQ(back.textSymbols[0].text, "Heavy rain east of the line");
  EXPECT_STREQ(back.textSymbols[0].text2, "Noto Sans CJK");
  EXPECT_EQ(back.textSymbols[0].colour, 0xff102030u);
  EXPECT_STREQ(back.textSymbols[1].text, "");
  EXPECT_STREQ(back.textSymbols[1].text2, "");
  ASSERT_EQ(back.nlines, 3);
  for (const tag_isolinex& l : back.lines) {
    ASSERT_EQ(l.points.size(), 2u);
    ASSERT_EQ(l.labels.size(), 1u);
  }
  EXPECT_STREQ(back.lines[0].labels[0].text, "high 1");
  EXPECT_STREQ(back.lines[1].labels[0].text, "NoLabel");
  EXPECT_EQ(back.lines[1].value, 0);
  EXPECT_STREQ(back.lines[2].labels[0].text, "high 1");
  ASSERT_EQ(back.nlineSymbolsEx, 2);
  for (const tag_linesymbolex& s : back.lineSymbolsEx) {
    ASSERT_EQ(s.labels.size(), 1u);
    EXPECT_STREQ(s.labels[0].text, "NoLabel");
  }
}

// Chart texts are GBK. A text longer than its field, as another program may
// write it, is cut before the character that would not fit whole: a half
// character kept at the end drew nothing, and the next save wrote a file that
// is no longer GBK.
TEST(Chart14, TextsTooLongForTheirFieldsEndOnAWholeCharacter) {
  const std::string cold = "\xC0\xE4";  // one double-byte character
  std::string odd = "AB";               // 2 + 63 x 2 bytes: the field ends inside the last one
  for (int k = 0; k < 63; ++k) odd += cold;
  std::string even = "A";  // 1 + 63 x 2 bytes: the field holds it whole
  for (int k = 0; k < 63; ++k) even += cold;
  std::string label;  // 8 x 2 bytes for a field of 15
  for (int k = 0; k < 8; ++k) label += cold;
  const std::string file = "diamond 14 " + odd +
                           "\n2024 3 15 8 0\nLINES: 1\n2 2\n100.0 40.0 0 110.0 40.0 0\n" + label +
                           " 1\n105.0 40.0 0\nLINES_SYMBOL: 0\nSYMBOLS: 2\n48 100.0 30.0 1 " + odd +
                           "\n48 100.0 30.0 1 " + even + "\nNOTES_SYMBOL: 1\n48 100.0 30.0 0.0 128 " + odd +
                           " 0 4 " + odd + " 16 0 255 0 0 0\n";
  tvtest::TempDir dir;
  const std::string path = dir.file("long_texts.txt");
  ASSERT_TRUE(tvtest::write_file(path, file));
  tavrix_data14 c;
  ASSERT_EQ(read_datatype14(path.c_str(), c), 0);
  const std::string odd_cut = odd.substr(0, 126);
  EXPECT_EQ(std::string(c.desc), odd_cut);
  ASSERT_EQ(c.nlines, 1);
  ASSERT_EQ(c.lines[0].labels.size(), 1u);
  EXPECT_EQ(std::string(c.lines[0].labels[0].text), label.substr(0, 14));
  ASSERT_EQ(c.npointSymbols, 2);
  EXPECT_EQ(std::string(c.pointSymbols[0].text), odd_cut);
  EXPECT_EQ(std::string(c.pointSymbols[1].text), even);
  ASSERT_EQ(c.ntextSymbols, 1);
  EXPECT_EQ(std::string(c.textSymbols[0].text), odd_cut);
  EXPECT_EQ(std::string(c.textSymbols[0].text2), odd.substr(0, 30));
}

// Points are written in ten columns without a separator: coordinates of a
// million and more (projected charts) must still read back apart.
TEST(Chart14, WideCoordinatesStayApart) {
  tavrix_data14 c;
  tag_isolinex line;
  line.points = {{2500000.5, -1234567.25, true}, {-99999.5, 999999.999, true}};
  c.closedContours = {line};
  tvtest::TempDir dir;
  const std::string out = dir.file("chart.txt");
  ASSERT_EQ(write_datatype14(out.c_str(), c), 0);
  tavrix_data14 back;
  ASSERT_EQ(read_datatype14(out.c_str(), back), 0);
  ASSERT_EQ(back.nclosed, 1);
  ASSERT_EQ(back.closedContours[0].points.size(), 2u);
  EXPECT_EQ(back.closedContours[0].points[0].x, 2500000.5);
  EXPECT_EQ(back.closedContours[0].points[0].y, -1234567.25);
  EXPECT_EQ(back.closedContours[0].points[1].x, -99999.5);
  EXPECT_EQ(back.closedContours[0].points[1].y, 999999.999);
}

TEST(Chart14, FailedSaveReportsAndKeepsNothingHalfWritten) {
  tvtest::TempDir dir;
  const std::string missing = dir.file("no/such/dir/chart.txt");
  tavrix_data14 c;
  tvtest::StderrCapture err;
  EXPECT_EQ(write_datatype14(missing.c_str(), c), -1);
  EXPECT_EQ(err.text(), "Fail to open file " + missing + ".\n");
}

// A chart file that ends inside an entry (a copy broken off, a disk that
// filled under another program's writer) does not read: opened as far as
// the cut, it would pass for the whole chart, and a save would make it so.
TEST(Chart14, AFileCutInsideAnEntryDoesNotRead) {
  tvtest::TempDir dir;
  const std::string whole = tvtest::read_file(tvtest::fixture("diamond14/full.txt.written"));
  struct cut {
    const char* after;  // the cut falls this many bytes after the first match
    size_t bytes;
    const char* section;
    int entry, count;
  };
  const cut cuts[] = {
      {"LINES: 2\n\n", 4, "LINES", 1, 2},
      {"5880 2\n", 12, "LINES", 1, 2},
      {"LINES_SYMBOL: 2\n", 5, "LINES_SYMBOL", 1, 2},
      {"SYMBOLS: 3\n", 25, "SYMBOLS", 1, 3},
      {"SYMBOLS: 3\n", 29, "SYMBOLS", 2, 3},  // between two entries
      {" 9998  255  248  182   7\n", 3, "SYMBOLS", 3, 3},
      {"CLOSED_CONTOURS: 1\n", 30, "CLOSED_CONTOURS", 1, 1},
      {"NOTES_SYMBOL: 1\n", 40, "NOTES_SYMBOL", 1, 1},
      {"WithProp_LINESYMBOLS: 3\n", 10, "WithProp_LINESYMBOLS", 1, 3},
      {"20 1\n", 0, "WithProp_LINESYMBOLS", 2, 3},
  };
  for (const cut& c : cuts) {
    const size_t at = whole.find(c.after);
    ASSERT_NE(at, std::string::npos) << c.after;
    const std::string text = whole.substr(0, at + std::strlen(c.after) + c.bytes);
    SCOPED_TRACE(text.substr(text.size() > 40 ? text.size() - 40 : 0));
    const std::string path = dir.file("cut.txt");
    { std::ofstream(path, std::ios::binary) << text; }
    tavrix_data14 chart;
    tagReadStatus status;
    tvtest::StderrCapture err;
    EXPECT_EQ(read_datatype14(path.c_str(), chart, &status), -1);
    const std::string said = "the chart is cut short in its " + std::string(c.section) + " section, entry " +
                             std::to_string(c.entry) + " of " + std::to_string(c.count) +
                             ": the file ends at byte " + std::to_string(text.size());
    EXPECT_EQ(status.reason.rfind(said, 0), 0u) << status.reason;
    EXPECT_EQ(err.text().rfind(path + ": " + said, 0), 0u) << err.text();
    EXPECT_TRUE(chart.lines.empty() && chart.lineSymbols.empty() && chart.pointSymbols.empty() &&
                chart.closedContours.empty() && chart.textSymbols.empty() && chart.lineSymbolsEx.empty());
    EXPECT_EQ(chart.nlines + chart.nlineSymbols + chart.npointSymbols + chart.nclosed + chart.ntextSymbols +
                  chart.nlineSymbolsEx,
              0);
  }
  // The whole file, with or without its last line end, reads.
  for (const std::string& text : {whole, whole.substr(0, whole.size() - 1)}) {
    const std::string path = dir.file("whole.txt");
    { std::ofstream(path, std::ios::binary) << text; }
    tavrix_data14 chart;
    EXPECT_EQ(read_datatype14(path.c_str(), chart), 0);
    EXPECT_EQ(chart.nlineSymbolsEx, 3);
  }
}

// An entry that does not read in the middle of a file ends its section, as
// the format has it; the reader says which, for the window to tell.
TEST(Chart14, AnEntryThatDoesNotReadIsNamed) {
  const std::string path = tvtest::fixture("diamond14/malformed_entry.txt");
  tavrix_data14 chart;
  tagReadStatus status;
  tvtest::StderrCapture err;
  ASSERT_EQ(read_datatype14(path.c_str(), chart, &status), 0);
  EXPECT_EQ(chart.npointSymbols, 1);
  EXPECT_EQ(status.reason, "");
  EXPECT_EQ(status.notice,
            "entry 2 of 2 of its SYMBOLS section does not read (\"x\" at byte 50 is not a number of the kind "
            "expected "
            "there): it and the entries after it in that section are not shown");
  // A whole file says nothing.
  tagReadStatus whole;
  ASSERT_EQ(read_datatype14(tvtest::fixture("diamond14/full.txt").c_str(), chart, &whole), 0);
  EXPECT_EQ(whole.notice, "");
}

// A chart opened through a symbolic link (a "latest" link to the chart of
// the hour, a relative one, a chain) is saved into the file the link names;
// the link stays a link.
TEST(Chart14, SaveThroughALinkWritesTheFileItNames) {
  tvtest::TempDir dir;
  const std::string real = dir.file("chart_2027010108.txt");
  const std::string link = dir.file("latest.txt");
  const std::string chain = dir.file("today.txt");
  ASSERT_EQ(::symlink("chart_2027010108.txt", link.c_str()), 0);
  ASSERT_EQ(::symlink(link.c_str(), chain.c_str()), 0);
  tavrix_data14 c;
  for (const std::string* via : {&link, &chain}) {
    SCOPED_TRACE(*via);
    ++c.hour;
    ASSERT_EQ(write_datatype14(via->c_str(), c), 0);
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::lstat(chain.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    tavrix_data14 back;
    ASSERT_EQ(read_datatype14(real.c_str(), back), 0);
    EXPECT_EQ(back.hour, c.hour);
  }
  // A link to a directory is refused, and the directory stays.
  const std::string to_dir = dir.file("to_dir.txt");
  ASSERT_EQ(::symlink(dir.path().c_str(), to_dir.c_str()), 0);
  tvtest::StderrCapture err;
  EXPECT_EQ(write_datatype14(to_dir.c_str(), c), -1);
  struct stat st {};
  ASSERT_EQ(::lstat(to_dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(Chart14, RecordCopiesAreDeepAndClearEmptiesAll) {
  tavrix_data14 a;
  a.lines.resize(1);
  a.lines[0].points.push_back({1, 2, false});
  a.lineSymbolsEx.resize(2);
  a.nlines = 1, a.nlineSymbolsEx = 2;
  tavrix_data14 b = a;
  b.lines[0].points[0].x = 9;
  EXPECT_EQ(a.lines[0].points[0].x, 1);
  b.clear();
  EXPECT_TRUE(b.lines.empty() && b.lineSymbolsEx.empty());
  EXPECT_EQ(b.nlines + b.nlineSymbolsEx, 0);
}

class Stamp118Files : public testing::TestWithParam<std::string> {};

TEST_P(Stamp118Files, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("diamond118/" + GetParam());
  const Expect e = load_expect(path + ".expect", path);
  tag_tavrix_data118 s;
  s.members.resize(2);  // members of a former read are replaced
  tvtest::StderrCapture err;
  const int rc = read_datatype118(path.c_str(), s);
  EXPECT_EQ(err.text(), e.message);
  ASSERT_EQ(rc, e.result);
  if (rc == 0) {
    EXPECT_EQ(dump(s), e.lines);
  }
}

// As in a chart, an entry that does not read in the middle of a stamp file
// ends its section, and the reader says which for the window to tell.
TEST(Stamp118, AnEntryThatDoesNotReadIsNamed) {
  tag_tavrix_data118 s;
  tagReadStatus status;
  tvtest::StderrCapture err;
  ASSERT_EQ(read_datatype118(tvtest::fixture("diamond118/malformed_entry.txt").c_str(), s, &status), 0);
  EXPECT_EQ(s.nmembers, 2);
  EXPECT_EQ(status.reason, "");
  EXPECT_EQ(
      status.notice,
      "entry 2 of 2 of its CLOSED_CONTOURS section does not read (\"x\" at byte 211 is not a number of the "
      "kind expected there): it and the entries after it in that section are not shown");
  tagReadStatus whole;
  ASSERT_EQ(read_datatype118(tvtest::fixture("diamond118/two_members.txt").c_str(), s, &whole), 0);
  EXPECT_EQ(whole.notice, "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Stamp118Files, testing::ValuesIn(tvtest::fixture_cases("diamond118", ".expect")),
                         tvtest::case_name);

}  // namespace
