// The data-source menu file read into its tree: each case a file's text, the
// items it gives (in file order) and the lines it reports.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/data_source_menu.h"
#include "tests/support/test_env.h"

namespace {

// One item per "; ": M a menu of the bar, S@p a submenu, E@p an entry, -@p a
// separator, p the index of the item it goes into.
std::string describe(const std::vector<tagDataMenuItem>& items) {
  std::string out;
  for (const tagDataMenuItem& i : items) {
    // The joiner goes in before each item but the first, so an empty tree gives an empty string,
    // as the comments-only case expects.
    if (!out.empty()) out += "; ";
    // The parent is a position in the vector itself, so the text also pins the order of the items.
    // A menu of the bar is printed without its parent, which these cases therefore don't check.
    const std::string at = "@" + std::to_string(i.parent);
    switch (i.type) {
      case tagDataMenuItem::Menu:
        out += "M " + i.label;
        break;
      case tagDataMenuItem::Submenu:
        out += "S" + at + " " + i.label;
        break;
      case tagDataMenuItem::Entry:
        out += "E" + at + " " + i.label + " " + i.path;
        break;
      case tagDataMenuItem::Separator:
        out += "-" + at;
        break;
    }
  }
  return out;
}

// The report expected for one bad line, newline included, so that several can be joined with + in
// file order. Lines count from 1, with accepted lines counted too.
std::string invalid(int line) {
  return "Invalid line " + std::to_string(line) + " in tavrixDataMenu.txt.\n";
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct MenuCase {
  const char* name;
  std::string file;
  std::string items;
  std::string errors;
};

// 310 bytes. It must stay above kCases, whose initializer reads it: within a file, such objects
// are built in order of definition.
const std::string kLongPath = "/data/" + std::string(300, 'p') + ".000";

// Indices count accepted items, not lines. In the first case Surface is 0 and Observations 1; the
// bare --- follows a level 2 line and so lands beside Latest, as -@1.
const MenuCase kCases[] = {
    {"TheExampleTree",
     "Surface 0 0\nObservations 1 0\nLatest 2 0 /data/surface/latest.000\n---\n"
     "Yesterday 2 0 /data/surface/yesterday.000\nUpper 0 0\n",
     "M Surface; S@0 Observations; E@1 Latest /data/surface/latest.000; -@1; "
     "E@1 Yesterday /data/surface/yesterday.000; M Upper",
     ""},
    {"CommentsAndBlankLinesMakeNothing", "# sites\n   # indented comment\n\n \t \n", "", ""},
    {"BlanksBeforeTheHashStillMakeAComment", "Surface 0 0\n    #Latest 1 0 /x\n", "M Surface", ""},
    {"GbkLabelsAndPathsKeepTheirBytes",
     "\xb5\xd8\xc3\xe6 0 0\n\xca\xb5\xbf\xf6 1 0 /data/\xb5\xd8\xc3\xe6.000\n",
     "M \xb5\xd8\xc3\xe6; E@0 \xca\xb5\xbf\xf6 /data/\xb5\xd8\xc3\xe6.000", ""},
    {"ALabelEndsAtItsFirstBlank", "Surface 0 0\nNew York 1 0 /p\n", "M Surface; M New", ""},
    {"AMissingLevelIsThePreviousLinesAndAMissingPathMakesASubmenu",
     "Surface 0 0\nObs 1 0\nLatest 2 0 /a\nOlder /b\n", "M Surface; S@0 Obs; E@1 Latest /a; S@1 Older", ""},
    {"APathOnAMenuLineIsIgnored", "Surface 0 0 /data/x\n", "M Surface", ""},
    {"WindowsLineEndsAreBlanks", "Surface 0 0\r\nLatest 1 0 /p\r\n", "M Surface; E@0 Latest /p", ""},
    {"ASeparatorWithItsOwnLevel", "A 0 0\nB 1 0\nC 2 0 /c\n--- 2\nD 1 0 /d\n",
     "M A; S@0 B; E@1 C /c; -@1; E@0 D /d", ""},
    {"LevelsOutsideZeroToThreeAreInvalid", "A 0 0\nB 4 0 /b\nC -1 0 /c\nD 99999999999 0 /d\nE 1 0 /e\n",
     "M A; E@0 E /e", invalid(2) + invalid(3) + invalid(4)},
    {"NothingAboveToHoldTheLineIsInvalid", "Latest 1 0 /p\nA 0 0\nB 2 0 /b\n---\n", "M A",
     invalid(1) + invalid(3) + invalid(4)},
    {"AFirstLineWithoutALevelIsInvalid", "Latest\nA 0 0\n", "M A", invalid(1)},
    {"ANewMenuClosesTheSubmenusOfTheOneBefore", "A 0 0\nB 1 0\nC 0 0\nD 2 0 /d\nE 1 0 /e\n",
     "M A; S@0 B; M C; E@2 E /e", invalid(4)},
    {"AnOverlongLineIsInvalidAndALongPathIsKeptWhole",
     "A 0 0\nB 1 0 " + std::string(5000, 'x') + "\nC 1 0 " + kLongPath + "\n", "M A; E@0 C " + kLongPath,
     invalid(2)},
};

class DataSourceMenuFile : public testing::TestWithParam<MenuCase> {};

TEST_P(DataSourceMenuFile, GivesItsTreeAndReportsBadLines) {
  const MenuCase& c = GetParam();
  std::istringstream in(c.file);
  // Must exist before the reader runs, or its reports would be missed. The comparison below is
  // exact, so a case with empty errors also checks that nothing is printed.
  tvtest::StderrCapture err;
  const std::vector<tagDataMenuItem> items = read_data_source_menu(in);
  EXPECT_EQ(describe(items), c.items);
  EXPECT_EQ(err.text(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(Table, DataSourceMenuFile, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MenuCase>& i) { return std::string(i.param.name); });

}  // namespace
