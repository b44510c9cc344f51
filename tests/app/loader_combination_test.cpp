// Combination lists (type 10): the newest matching file of every listed
// directory opened as a layer of its own, the drive "Z:" standing for the
// data-source directory, suffixes as filters, "NoSuffix", lists inside
// lists and the cut of a list that names itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "tests/app/loader_fixture.h"
#include "tests/support/test_env.h"

namespace {

class CombinationList : public tvtest::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    grid = tvtest::read_file(tvtest::fixture("app/ramp_grid.txt"));
    ASSERT_FALSE(grid.empty());
    std::strcpy(gAppPreferences.dataSourceDirectory, tree.path().c_str());
  }
  // tree/<relative>/, made with its parents.
  std::string dir(const std::string& relative) {
    std::string d = tree.path();
    size_t at = 0;
    while (at != std::string::npos) {
      const size_t next = relative.find('/', at);
      d += "/" + relative.substr(at, next == std::string::npos ? std::string::npos : next - at);
      mkdir(d.c_str(), 0700);
      at = next == std::string::npos ? next : next + 1;
    }
    return d + "/";
  }
  void grids(const std::string& in, const std::vector<std::string>& names) {
    const std::string d = dir(in);
    for (const std::string& n : names) ASSERT_TRUE(tvtest::write_file(d + n, grid));
  }
  // A list file of (directory, suffix) entries.
  std::string list(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "diamond 10 " + std::to_string(entries.size()) + "\n";
    for (const auto& e : entries) text += e.first + " " + e.second + " 0\n";
    EXPECT_TRUE(tvtest::write_file(path, text));
    return path;
  }
  std::vector<std::string> opened() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < gl_man.layers.size(); ++i) out.push_back(gl_man.get_layer_filename(int(i)));
    return out;
  }

  tvtest::TempDir tree;
  std::string grid;
};

// "Z:" anywhere in an entry, in either case, is the data-source directory
// (with or without its last separator) followed by the rest, backslashes
// turned into "/".
TEST_F(CombinationList, DriveZIsTheDataSourceDirectory) {
  grids("surface/plot", {"24013108.000", "24013114.000"});
  grids("upper", {"24013108.000"});
  // "地面/運誠" in GBK, whose last two characters end in the byte of a
  // backslash, and "地面" in UTF-8.
  grids("\xB5\xD8\xC3\xE6/\xDF\x5C\xD5\x5C", {"24013108.000"});
  grids("\xE5\x9C\xB0\xE9\x9D\xA2", {"24013108.000"});
  const std::string root = tree.path();
  struct Case {
    const char* name;
    std::string source;
    const char* entry;
    std::string want;
  } cases[] = {
      {"without a last separator", root, "Z:\\surface\\plot\\", root + "/surface/plot/24013114.000"},
      {"with one", root + "/", "Z:\\surface\\plot\\", root + "/surface/plot/24013114.000"},
      {"after another drive", root, "d:\\data\\Z:\\upper\\", root + "/upper/24013108.000"},
      {"lower case", root, "z:\\upper", root + "/upper/24013108.000"},
      {"GBK names", root, "Z:\\\xB5\xD8\xC3\xE6\\\xDF\x5C\xD5\x5C",
       root + "/\xB5\xD8\xC3\xE6/\xDF\x5C\xD5\x5C/24013108.000"},
      {"GBK names ending in a separator", root, "Z:\\\xB5\xD8\xC3\xE6\\\xDF\x5C\xD5\x5C\\",
       root + "/\xB5\xD8\xC3\xE6/\xDF\x5C\xD5\x5C/24013108.000"},
      {"a data-source folder ending in such a character", root + "/\xB5\xD8\xC3\xE6/\xDF\x5C\xD5\x5C", "Z:\\",
       root + "/\xB5\xD8\xC3\xE6/\xDF\x5C\xD5\x5C/24013108.000"},
      {"UTF-8 names", root, "Z:\\\xE5\x9C\xB0\xE9\x9D\xA2\\", root + "/\xE5\x9C\xB0\xE9\x9D\xA2/24013108.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::strcpy(gAppPreferences.dataSourceDirectory, c.source.c_str());
    const std::string path = list(tree.file("z.lst"), {{c.entry, "000"}});
    tvtest::StderrCapture err;
    EXPECT_TRUE(process_tavrix_datatype10(path.c_str()));
    const size_t slash = c.want.rfind('/');
    EXPECT_NE(err.text().find("workingDir = " + c.want.substr(0, slash)), std::string::npos) << err.text();
    EXPECT_EQ(opened(), std::vector<std::string>{c.want});
    EXPECT_EQ(gl_man.current_index, 0);
    gl_man.remove_layer(0, false);
  }
}

// A suffix filters names ending in it; one with "*" or "?" is the filter as
// it stands; "NoSuffix" keeps the filter of the entry before it (at first
// "*"). Of each directory the last matching name, the newest, is opened.
TEST_F(CombinationList, SuffixesFilterTheNewestFile) {
  grids("mixed", {"24013108.000", "24013114.000", "24013120.024"});
  const std::string mixed = tree.file("mixed");
  const std::string path = list(tree.file("suffix.lst"), {{mixed, "000"},
                                                          {mixed, "024"},
                                                          {mixed, "2401310?.000"},
                                                          {mixed, "*.024"},
                                                          {mixed, "000"},
                                                          {mixed, "NoSuffix"}});
  tvtest::StderrCapture quiet;
  EXPECT_TRUE(process_tavrix_file(path.c_str(), true));
  EXPECT_EQ(opened(), (std::vector<std::string>{mixed + "/24013114.000", mixed + "/24013120.024",
                                                mixed + "/24013108.000", mixed + "/24013120.024",
                                                mixed + "/24013114.000", mixed + "/24013114.000"}));

  // "NoSuffix" first: every name.
  const std::string first = list(tree.file("nosuffix.lst"), {{mixed, "NoSuffix"}});
  EXPECT_TRUE(process_tavrix_datatype10(first.c_str()));
  EXPECT_EQ(opened().back(), mixed + "/24013120.024");
}

// Empty or missing directories open nothing and pass on to the next entry;
// a list that cannot be read is false.
TEST_F(CombinationList, EntriesWithoutAFileAreSkipped) {
  dir("empty");
  grids("full", {"24013108.000"});
  const std::string path = list(tree.file("gaps.lst"), {{tree.file("empty"), "000"},
                                                        {tree.file("missing"), "000"},
                                                        {tree.file("full"), "024"},
                                                        {tree.file("full"), "000"}});
  tvtest::StderrCapture err;
  EXPECT_TRUE(process_tavrix_datatype10(path.c_str()));
  EXPECT_NE(err.text().find(tree.file("missing")), std::string::npos) << "the lister names it";
  EXPECT_EQ(opened(), std::vector<std::string>{tree.file("full") + "/24013108.000"});

  const std::string empty = list(tree.file("nothing.lst"), {{tree.file("empty"), "000"}});
  EXPECT_TRUE(process_tavrix_datatype10(empty.c_str()));
  EXPECT_EQ(gl_man.layers.size(), 1u);
  ASSERT_TRUE(tvtest::write_file(tree.file("cut.lst"), "diamond 10\n"));
  EXPECT_FALSE(process_tavrix_datatype10(tree.file("cut.lst").c_str()));
  EXPECT_EQ(gl_man.layers.size(), 1u);
}

// Opened as the window opens it, a list tells with its result which entries
// brought no layer and why: a folder without a matching file, one that is
// not there, a newest file that does not read.
TEST_F(CombinationList, EntriesThatOpenNothingAreToldWithTheList) {
  dir("empty");
  grids("full", {"24013108.000"});
  ASSERT_TRUE(tvtest::write_file(dir("broken") + "24013108.000", "diamond 4 cut\n2024 1 31 8\n"));
  const std::string path = list(tree.file("set.lst"), {{tree.file("empty"), "000"},
                                                       {tree.file("missing"), "000"},
                                                       {tree.file("broken"), "000"},
                                                       {tree.file("full"), "000"}});
  tagReadStatus status;
  {
    tvtest::StderrCapture quiet;
    EXPECT_TRUE(process_tavrix_file(path.c_str(), true, &status));
  }
  EXPECT_EQ(opened(), std::vector<std::string>{tree.file("full") + "/24013108.000"});
  for (const std::string& told :
       {tree.file("empty") + "/ holds no file matching *000",
        tree.file("missing") + "/: No such file or directory", tree.file("broken") + "/24013108.000: "})
    EXPECT_NE(status.notice.find(told), std::string::npos) << told << " in: " << status.notice;
  EXPECT_EQ(status.notice.find(tree.file("full")), std::string::npos) << status.notice;

  // A list whose entries all open says nothing.
  const std::string whole = list(tree.file("whole.lst"), {{tree.file("full"), "000"}});
  tagReadStatus quiet_status;
  {
    tvtest::StderrCapture quiet;
    EXPECT_TRUE(process_tavrix_file(whole.c_str(), true, &quiet_status));
  }
  EXPECT_EQ(quiet_status.notice, "");
}

// A list written by hand can hold a line that is no entry (a comment, an
// entry without its number, a last entry cut short): the entries before it
// open, and the window is told where the list stopped being read. A list
// that simply ends before the count its header gives says nothing.
TEST_F(CombinationList, AnEntryThatDoesNotReadIsToldWithTheList) {
  grids("full", {"24013108.000"});
  const std::string full = tree.file("full");
  const struct {
    const char* name;
    std::string text;
    const char* told;  // in the notice; "" for none
  } cases[] = {
      {"comment", "diamond 10 3\r\n" + full + " 000 0\r\n# upper air\r\n" + full + " 000 0\r\n",
       "entry 2 of 3 does not read: \"air\" at byte"},
      {"no number", "diamond 10 3\n" + full + " 000 0\n" + full + " 000\n" + full + " 000 0\n",
       "entry 2 of 3 does not read: \""},
      {"cut", "diamond 10 2\n" + full + " 000 0\n" + full + " 00", "entry 2 of 2 does not read: the file ends"},
      {"fewer", "diamond 10 5\n" + full + " 000 0\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tree.file(std::string(c.name) + ".lst");
    ASSERT_TRUE(tvtest::write_file(path, c.text));
    tagReadStatus status;
    {
      tvtest::StderrCapture quiet;
      EXPECT_TRUE(process_tavrix_file(path.c_str(), true, &status));
    }
    EXPECT_EQ(opened(), std::vector<std::string>{full + "/24013108.000"}) << "the entry before it";
    if (*c.told) {
      EXPECT_NE(status.notice.find(path + ": " + c.told), std::string::npos) << status.notice;
      EXPECT_NE(status.notice.find("the entries after it are not opened"), std::string::npos) << status.notice;
    } else {
      EXPECT_EQ(status.notice, "");
    }
    gl_man.remove_layer(0, false);
  }
}

// A list whose newest file is a list opens that list's files too. Each list
// is opened once for the list the user opened: one that names itself, or a
// list already opened through another, is passed over with a line naming
// it, said once; a chain of distinct lists is cut after eight.
TEST_F(CombinationList, ListsInListsAreOpenedOnce) {
  grids("grids", {"24013108.000"});
  const std::string inner_dir = dir("lists");
  list(inner_dir + "24013108.lst", {{tree.file("grids"), "000"}});
  const std::string outer = list(tree.file("outer.lst"), {{tree.file("lists"), ".lst"}});
  tvtest::StderrCapture quiet;
  EXPECT_TRUE(process_tavrix_file(outer.c_str(), true));
  EXPECT_EQ(opened(), std::vector<std::string>{tree.file("grids") + "/24013108.000"});
  gl_man.remove_layer(0, false);

  const std::string self_dir = dir("self");
  const std::string self = list(
      self_dir + "self.lst", {{tree.file("grids"), "000"}, {tree.file("self"), ".lst"}, {self_dir, ".lst"}});
  {
    tvtest::StderrCapture err;
    EXPECT_TRUE(process_tavrix_file(self.c_str(), true));
    EXPECT_EQ(opened(), std::vector<std::string>{tree.file("grids") + "/24013108.000"});
    const std::string said = err.text();
    const std::string line = "Combination list " + self_dir + "self.lst skipped: opened once already.\n";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << "said once";
  }
  gl_man.remove_layer(0, false);

  // Opened again by the user, the list is opened afresh.
  EXPECT_TRUE(process_tavrix_file(self.c_str(), true));
  EXPECT_EQ(gl_man.layers.size(), 1u);
  gl_man.remove_layer(0, false);

  // Ten lists, each naming the grids and the next list.
  for (int k = 0; k < 10; ++k)
    list(dir("chain/" + std::to_string(k)) + "24013108.lst",
         {{tree.file("grids"), "000"}, {tree.file("chain/" + std::to_string(k + 1)), ".lst"}});
  const std::string first = tree.file("chain/0/24013108.lst");
  tvtest::StderrCapture err;
  EXPECT_TRUE(process_tavrix_file(first.c_str(), true));
  EXPECT_EQ(gl_man.layers.size(), 8u) << "one grid for each of the eight lists opened";
  EXPECT_NE(err.text().find("Combination list " + tree.file("chain/8/") +
                            "24013108.lst skipped: nested too deep.\n"),
            std::string::npos);
}

// A list in a folder of its own kind, whose entries name that folder with a
// suffix the list itself matches (a list of analysis files kept among
// them): opening it costs one reading of the list, not one for each path
// through it, and ends well within the deadline.
TEST_F(CombinationList, AListNamingItsOwnFolderEndsPromptly) {
  const std::string oa = dir("oa");
  std::vector<std::pair<std::string, std::string>> entries(6, {tree.file("oa"), ".zht"});
  const std::string self = list(oa + "zht-h500.zht", entries);
  std::string err;
  const int status = tvtest::status_in_child(
      20,
      [&] {
        const bool ok = process_tavrix_file(self.c_str(), true);
        return ok && gl_man.layers.empty() ? 0 : 1;
      },
      &err);
  EXPECT_EQ(status, 0) << "-1: still opening after 20 s";
  const std::string line = "Combination list " + self + " skipped: opened once already.\n";
  EXPECT_NE(err.find(line), std::string::npos) << err.substr(0, 2000);
  EXPECT_EQ(err.find(line), err.rfind(line)) << "said once";
}

// One list brings in at most 64 files, those of the lists inside it
// counted: the rest are not opened, with a line naming the list.
TEST_F(CombinationList, TheFilesOfOneListAreCapped) {
  grids("grids", {"24013108.000"});
  std::vector<std::pair<std::string, std::string>> entries(40, {tree.file("grids"), "000"});
  list(dir("inner") + "24013108.lst", entries);
  entries.insert(entries.begin(), {tree.file("inner"), ".lst"});
  const std::string outer = list(tree.file("outer.lst"), entries);
  tvtest::StderrCapture err;
  tagReadStatus status;
  EXPECT_TRUE(process_tavrix_file(outer.c_str(), true, &status));
  EXPECT_EQ(gl_man.layers.size(), 63u) << "the inner list and 63 grids";
  const std::string said = err.text();
  const std::string line =
      "Combination list " + outer + " names more than 64 files; the rest are not opened.";
  EXPECT_NE(said.find(line + "\n"), std::string::npos) << said;
  EXPECT_EQ(said.find(line), said.rfind(line)) << "said once";
  // The window is told too, once, with what the list opened.
  EXPECT_NE(status.notice.find(line), std::string::npos) << status.notice;
  EXPECT_EQ(status.notice.find(line), status.notice.rfind(line)) << status.notice;
}

// Directories composed from the data-source directory have no length cap.
TEST_F(CombinationList, ComposedDirectoriesHaveNoLengthCap) {
  const std::string part(60, 'd');
  const std::string root = dir(part + "/" + part + "/" + part);
  ASSERT_LT(root.size(), sizeof gAppPreferences.dataSourceDirectory);
  std::strcpy(gAppPreferences.dataSourceDirectory, root.c_str());
  const std::string below = part + "\\" + part + "\\" + part + "\\";
  grids(part + "/" + part + "/" + part + "/" + part + "/" + part + "/" + part, {"24013108.000"});
  const std::string path = list(tree.file("long.lst"), {{"Z:\\" + below, "000"}});
  const std::string want = root + part + "/" + part + "/" + part + "/24013108.000";
  ASSERT_GT(want.size(), 260u);
  tvtest::StderrCapture quiet;
  EXPECT_TRUE(process_tavrix_datatype10(path.c_str()));
  EXPECT_EQ(opened(), std::vector<std::string>{want});
}

}  // namespace
