/*
 * Exercises the directory lister mFileSystem and the free directory functions against real files
 * in scratch directories. The tests set a working directory and a filter on a lister, ask for
 * lists, first and last files or neighbouring files and directories, and compare names, return
 * values and printed messages. StdoutCapture and tvtest::StderrCapture collect output while a call
 * runs, and touch, list and cwd prepare files and gather results. Current directory, HOME,
 * descriptor limit and standard streams belong to the whole process, so a test that changes one
 * has to put it back for the tests after it.
 */
#include "data/dir_list.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// Standard output into a scratch file for the life of the object.
class StdoutCapture {
 public:
  // Text still buffered is flushed first, or it would end up in the capture. dup keeps the real
  // standard output in saved_, and dup2 then points descriptor 1 at the scratch file.
  StdoutCapture() {
    std::fflush(stdout);
    saved_ = dup(1);
    std::FILE* f = std::fopen(dir_.file("out").c_str(), "w");
    dup2(fileno(f), 1);
    // Closes the stream's own descriptor; the copy on descriptor 1 keeps the file open.
    std::fclose(f);
  }
  // Puts standard output back even when a failed assertion leaves the test early. Members are
  // still alive while this body runs, so the scratch directory exists when the file is read.
  ~StdoutCapture() { text(); }
  // Ends the capture on the first call and returns the stored text on later ones; what is printed
  // after the first call goes to the real standard output. A saved_ of -1 marks a capture that is
  // over.
  std::string text() {
    if (saved_ >= 0) {
      // Has to come before dup2: text still in the buffer would otherwise go to the restored
      // output and be missing from the file.
      std::fflush(stdout);
      dup2(saved_, 1);
      close(saved_);
      saved_ = -1;
      text_ = tvtest::read_file(dir_.file("out"));
    }
    return text_;
  }

 private:
  tvtest::TempDir dir_;
  int saved_ = -1;
  std::string text_;
};

std::string cwd() {
  return fs::current_path().string();
}

// Makes a file of size bytes; an mtime of 0 leaves the time of writing. A failing ASSERT leaves
// this helper and not the calling test, which goes on without the file.
void touch(const std::string& path, size_t size = 0, long mtime = 0) {
  ASSERT_TRUE(tvtest::write_file(path, std::string(size, 'x'))) << path;
  if (mtime)
    fs::last_write_time(
        path, fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{mtime}}));
}

std::vector<std::string> list(mFileSystem& lister, enum_sort_type order, long* count = nullptr) {
  std::list<std::string> names;
  // The returned number is handed out apart from the names, so a test can check that the two
  // agree.
  long n = lister.getFileList(names, order, false);
  if (count) *count = n;
  return {names.begin(), names.end()};
}

// A directory of time-named files, one subdirectory and another file.
class DirList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The closing slash lets the tests write dir + name for a full path.
    dir = tmp.path() + "/";
    // Sizes and times run against the names so the three orders differ.
    touch(dir + "09071502.024", 30, 1500000300);
    touch(dir + "09071508.024", 20, 1500000200);
    touch(dir + "09071514.024", 10, 1500000100);
    touch(dir + "notes.txt", 5, 1500000400);
    fs::create_directory(dir + "sub.024");
    lister.setWorkingDir(dir.c_str());
    start = cwd();
  }
  void TearDown() override { EXPECT_EQ(cwd(), start) << "a listing changed the working directory"; }

  tvtest::TempDir tmp;
  std::string dir, start;
  mFileSystem lister;
};

// A star followed by other characters needs at least one character of its own: "ab" fails "a*b"
// and ".024" fails "*.024". A star at the end may match nothing, so "a" passes "a*". Upper and
// lower case differ, and the pattern has to cover the whole name.
TEST(Wildcard, MatchesLikeTheFileFilter) {
  struct Row {
    const char* name;
    const char* pattern;
    int expected;
  } rows[] = {
      {"09071508.024", "*.024", 1},
      {".024", "*.024", 0},
      {"axb", "a*b", 1},
      {"ab", "a*b", 0},
      {"axxxb", "a*b", 1},
      {"anything", "*", 1},
      {"", "*", 1},
      {"a", "a*", 1},
      {"abc", "a*", 1},
      {"abc", "a?c", 1},
      {"ac", "a?c", 0},
      {"", "?", 0},
      {"x.GRD", "*.grd", 0},
      {"x.grd", "*.grd", 1},
      {"exact", "exact", 1},
      {"exact", "exac", 0},
      {"exac", "exact", 0},
      {"", "", 1},
      {"x", "", 0},
      {"a.ctl.bak", "*.ctl", 0},
      {"a.ctl.ctl", "*.ctl", 1},
      {"ab", "**", 1},
      {"a", "**", 1},
      {"09071508.024", "0907??08.*", 1},
  };
  mFileSystem fsys;
  for (const Row& r : rows)
    EXPECT_EQ(fsys.wildcardmatch(r.name, r.pattern), r.expected) << r.name << " ~ " << r.pattern;
  EXPECT_EQ(fsys.wildcardmatch(nullptr, "*"), 0);
  // Many stars against a long near-miss stay quick (no backtracking blow-up).
  std::string name(4000, 'a');
  // The starred letters can be placed among 4000 equal ones in a huge number of ways, and each
  // fails at the missing b, so a matcher that tried them one by one would hardly finish.
  EXPECT_EQ(fsys.wildcardmatch(name.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"), 0);
}

TEST_F(DirList, ListsMatchingNamesInEachOrder) {
  long n = -1;
  EXPECT_EQ(
      list(lister, SORT_BY_NAME, &n),
      (std::vector<std::string>{"09071502.024", "09071508.024", "09071514.024", "notes.txt", "sub.024"}));
  EXPECT_EQ(n, 5);

  // The filter stays on the lister until it is set again, and it applies to directories as well:
  // sub.024 is listed and notes.txt drops out.
  lister.setFileFilter("*.024");
  EXPECT_EQ(list(lister, SORT_BY_NAME, &n),
            (std::vector<std::string>{"09071502.024", "09071508.024", "09071514.024", "sub.024"}));
  EXPECT_EQ(n, 4);
  // By size the directory's size counts like a file's; only files are compared here.
  lister.setFileFilter("0907*.024");
  // Sizes 10, 20, 30 and times ending in 100, 200, 300 both put 09071514 first, the reverse of the
  // order by name.
  EXPECT_EQ(list(lister, SORT_BY_SIZE),
            (std::vector<std::string>{"09071514.024", "09071508.024", "09071502.024"}));
  EXPECT_EQ(list(lister, SORT_BY_TIME),
            (std::vector<std::string>{"09071514.024", "09071508.024", "09071502.024"}));
  // A value outside the enum still gives a sorted list, in the order that size and time give for
  // these files.
  EXPECT_EQ(list(lister, static_cast<enum_sort_type>(42)),
            (std::vector<std::string>{"09071514.024", "09071508.024", "09071502.024"}));
  // Unsorted names come in an order that can differ between file systems, so they are sorted here
  // before comparing.
  auto unsorted = list(lister, SORT_BY_NONE);
  std::sort(unsorted.begin(), unsorted.end());
  EXPECT_EQ(unsorted, (std::vector<std::string>{"09071502.024", "09071508.024", "09071514.024"}));

  // Appends to what the list already holds.
  std::list<std::string> names{"kept"};
  // Returns the number of names added, 3, and not the length of the list, which is 4 with the name
  // already there.
  EXPECT_EQ(lister.getFileList(names, SORT_BY_NAME, false, mSearchFilter{}), 3);
  EXPECT_EQ(names.front(), "kept");
  EXPECT_EQ(names.size(), 4u);

  lister.setFileFilter("*.nothing");
  EXPECT_EQ(list(lister, SORT_BY_NAME, &n), std::vector<std::string>{});
  EXPECT_EQ(n, 0);
}

TEST_F(DirList, ShowPrintsOneLinePerEntry) {
  lister.setFileFilter("*9071514.024");
  std::list<std::string> names;
  StdoutCapture out;
  EXPECT_EQ(lister.getFileList(names, SORT_BY_NAME, true), 1);
  // Restores standard output before out2 is made; out2 would otherwise save the first scratch file
  // as the real output.
  std::string text = out.text();
  // 1500000100 is Fri Jul 14 02:41:40 2017 UTC.
  EXPECT_EQ(text, "Fri Jul 14 02:41:40 2017\t\t10\t09071514.024\n");

  lister.setFileFilter("sub*");
  StdoutCapture out2;
  EXPECT_EQ(lister.getFileList(names, SORT_BY_NAME, true), 1);
  std::string dirLine = out2.text();
  // The time text, as in "Fri Jul 14 02:41:40 2017", is 24 characters long. It is skipped because
  // the directory was made during the test and its time is not known beforehand.
  EXPECT_EQ(dirLine.substr(24), "\t<DIR>\t\tsub.024\n");
}

TEST_F(DirList, FirstAndLastFile) {
  lister.setFileFilter("*.024");
  auto buf = std::make_unique<char[]>(MFS_PATH_SIZE);
  // The last argument chooses between the bare name (false) and the name with the directory in
  // front (true).
  EXPECT_STREQ(lister.getFirstFile(buf.get(), SORT_BY_NAME, false), "09071502.024");
  // Digits sort before letters, so the directory comes last by name.
  EXPECT_STREQ(lister.getLastFile(buf.get(), SORT_BY_NAME, false), "sub.024");
  EXPECT_EQ(lister.getLastFile(buf.get(), SORT_BY_TIME, true), buf.get());
  EXPECT_EQ(std::string(buf.get()), dir + "sub.024");  // the directory was made last

  StdoutCapture out;
  // With a null buffer the result comes in memory of its own, which the caller releases with free;
  // the notice on standard output says so.
  char* made = lister.getFirstFile(nullptr, SORT_BY_SIZE, true);
  EXPECT_EQ(out.text(), "Free memory for first argument to avoid memory leak.\n");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::string(made), dir + "09071514.024");
  std::free(made);

  lister.setFileFilter("*.grb");
  // A marker that shows whether a search without a match leaves the caller's buffer alone.
  std::strcpy(buf.get(), "untouched");
  EXPECT_EQ(lister.getLastFile(buf.get(), SORT_BY_NAME, true), nullptr);
  EXPECT_EQ(lister.getFirstFile(nullptr, SORT_BY_NAME, true), nullptr);
  EXPECT_STREQ(buf.get(), "untouched");
}

// Steps offset places from the given file through the sorted files of its directory. The file must
// itself be among them: an unlisted name, a directory or a step past either end gives null and a
// message.
TEST_F(DirList, NeighbourFiles) {
  struct Row {
    const char* name;
    const char* file;
    int offset;
    const char* expected;  // null: no neighbour
  } rows[] = {
      {"next", "09071508.024", 1, "09071514.024"},
      {"previous", "09071508.024", -1, "09071502.024"},
      {"two_on", "09071502.024", 2, "09071514.024"},
      {"same", "09071508.024", 0, "09071508.024"},
      // Directories are passed over, other files are not: there is no filter.
      {"after_last_time", "09071514.024", 1, "notes.txt"},
      {"after_last", "notes.txt", 1, nullptr},
      {"before_first", "09071502.024", -1, nullptr},
      {"not_listed", "09071509.024", 1, nullptr},
      {"a_directory", "sub.024", -1, nullptr},
      {"far_off", "09071508.024", INT_MIN, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tvtest::StderrCapture err;
    char* got = lister.getNeighborFile((dir + r.file).c_str(), r.offset, SORT_BY_NAME);
    std::string messages = err.text();
    if (r.expected) {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(std::string(got), dir + r.expected);
      EXPECT_EQ(messages, "");
    } else {
      EXPECT_EQ(got, nullptr);
      // The expected wording says next for an offset of exactly 1; the failing rows with -1 and
      // INT_MIN both say previous.
      EXPECT_EQ(messages, std::string("The neighbor ") + (r.offset == 1 ? "next" : "previous") +
                              " to the given file does not exist, null string returned.\n");
    }
    // The result belongs to the caller; for rows without a neighbour it is null, which free
    // accepts.
    std::free(got);
  }
  // Any order finds the file: by time 09071508 follows 09071514.
  char* byTime = lister.getNeighborFile((dir + "09071514.024").c_str(), 1, SORT_BY_TIME);
  ASSERT_NE(byTime, nullptr);
  EXPECT_EQ(std::string(byTime), dir + "09071508.024");
  std::free(byTime);
}

// Siblings are stepped through by the number their name starts with: abc (0), 200, 500, 850, 925,
// 1000. Sorted as text, 1000 would come before 200.
TEST(DirListNeighbours, SiblingDirectoriesInNumericOrder) {
  tvtest::TempDir tmp;
  const std::string data = tmp.path() + "/data/";
  for (const char* d : {"200", "500", "850", "1000", "925", "abc"}) fs::create_directories(data + d);
  // A plain file with a numeric name, which the file_is_no_directory row takes as its starting
  // place.
  touch(data + "300");
  const std::string start = cwd();
  mFileSystem lister;
  struct Row {
    const char* name;
    const char* dir;
    int offset;
    const char* expected;
  } rows[] = {
      {"down", "500", 1, "850"},
      {"up", "850", -1, "500"},
      {"numeric_not_text", "925", 1, "1000"},
      {"named_dir_first", "200", -1, "abc"},  // no number: value 0
      {"after_last", "1000", 1, nullptr},
      {"before_first", "abc", -1, nullptr},
      {"file_is_no_directory", "300", 1, nullptr},
      {"missing", "700", 1, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // No such file is made in these directories: the function looks for the directory and carries
    // the file name over unchanged.
    const std::string path = data + r.dir + "/09071508.024";
    tvtest::StderrCapture err;
    StdoutCapture out;
    char* got = lister.getNeighborDir(path.c_str(), r.offset, SORT_BY_NAME);
    // Both captures are read before the checks, so that the output of a failing check is not
    // swallowed. The notice about freeing goes to standard output, the failure message to standard
    // error.
    std::string printed = out.text();
    std::string messages = err.text();
    if (r.expected) {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(std::string(got), data + r.expected + "/09071508.024");
      EXPECT_EQ(printed, "Free memory for return value to avoid memory leak.\n");
    } else {
      EXPECT_EQ(got, nullptr);
      EXPECT_NE(messages.find("does not exist, null string returned.\n"), std::string::npos);
    }
    std::free(got);
  }
  EXPECT_EQ(cwd(), start);

  // Relative paths are taken from the current directory.
  ASSERT_EQ(setCurrentDirectory(tmp.path().c_str()), 0);
  char* rel = nullptr;
  {
    StdoutCapture out;
    rel = lister.getNeighborDir("data/500/x.grd", 1, SORT_BY_NAME);
  }
  ASSERT_NE(rel, nullptr);
  // The result keeps the form of the argument: a relative path gives a relative path.
  EXPECT_STREQ(rel, "data/850/x.grd");
  std::free(rel);
  EXPECT_EQ(cwd(), fs::path(tmp.path()).string());
  // Goes back before the scratch directory is removed at the end of the test, so the process is
  // not left in a directory that no longer exists.
  ASSERT_EQ(setCurrentDirectory(start.c_str()), 0);

  tvtest::StderrCapture err;
  // The path must name a parent of the file's directory: 500/x.grd has one level and x.grd none,
  // so there are no siblings to step through. A null path gives null as well.
  EXPECT_EQ(lister.getNeighborDir("500/x.grd", 1, SORT_BY_NAME), nullptr);
  EXPECT_EQ(lister.getNeighborDir("x.grd", 1, SORT_BY_NAME), nullptr);
  EXPECT_EQ(lister.getNeighborDir(nullptr, 1, SORT_BY_NAME), nullptr);
  EXPECT_NE(err.text().find("mFileSystem: No parent directory in 500/x.grd.\n"), std::string::npos);
}

TEST(DirListFailures, MissingDirectoryFailsCleanly) {
  tvtest::TempDir tmp;
  touch(tmp.file("plain"));
  const std::string start = cwd();
  mFileSystem lister;
  // Three ways to have no directory: a path that does not exist, a plain file named as if it were
  // a directory, and an empty name.
  for (std::string missing : {tmp.file("gone") + "/", tmp.file("plain") + "/", std::string()}) {
    SCOPED_TRACE(missing);
    lister.setWorkingDir(missing.c_str());
    std::list<std::string> names;
    tvtest::StderrCapture err;
    EXPECT_EQ(lister.getFileList(names, SORT_BY_NAME, false), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(lister.getLastFile(nullptr, SORT_BY_NAME, true), nullptr);
    EXPECT_NE(err.text().find("mFileSystem: Fails to change directory (" + missing + ").\n"),
              std::string::npos);
  }
  {
    tvtest::StderrCapture err;
    EXPECT_EQ(lister.getNeighborFile((tmp.file("gone") + "/09071508.024").c_str(), 1, SORT_BY_NAME), nullptr);
    EXPECT_EQ(err.text(), "Fails to change the directory to " + tmp.file("gone") + "/\n");
  }
  {
    tvtest::StderrCapture err;
    EXPECT_EQ(lister.getNeighborFile("09071508.024", 1, SORT_BY_NAME), nullptr);
    // A bare file name has no directory part, so nothing stands between the colon and the full
    // stop.
    EXPECT_EQ(err.text(), "mFileSystem: Fail to open directory: .\n");
  }
  {
    tvtest::StderrCapture err;
    EXPECT_EQ(lister.getNeighborDir((tmp.file("gone") + "/500/x").c_str(), 1, SORT_BY_NAME), nullptr);
    EXPECT_EQ(err.text(), "Fails to change the directory to " + tmp.file("gone") + "/\n");
  }
  EXPECT_EQ(cwd(), start);
}

// Opening a directory fails without a free file descriptor, for root as for
// anyone (permission bits would not stop root).
TEST(DirListFailures, DirectoryThatCannotBeOpenedFailsCleanly) {
  tvtest::TempDir tmp;
  fs::create_directories(tmp.file("data/500"));
  touch(tmp.file("data/500/09071508.024"));
  mFileSystem lister;
  lister.setWorkingDir((tmp.file("data") + "/").c_str());
  std::list<std::string> names;
  long listed = -1;
  char *neighbour = nullptr, *sibling = nullptr;
  std::string messages;
  {
    tvtest::StderrCapture err;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free number, so the numbers below it are in use. With a soft limit of
    // that number, say 7, a new descriptor would have to be below 7, where 0 to 6 are taken, and
    // opening fails.
    int lowest = dup(0);  // the lowest free descriptor
    ASSERT_GE(lowest, 0);
    close(lowest);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(lowest);
    // Lowers the soft limit alone. The hard limit stays as it was, so the saved value can be set
    // again.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    // Results are kept in variables and checked after the limit is back, because a failing check
    // may itself need to open a file.
    listed = lister.getFileList(names, SORT_BY_NAME, false);
    neighbour = lister.getNeighborFile(tmp.file("data/500/09071508.024").c_str(), 1, SORT_BY_NAME);
    sibling = lister.getNeighborDir(tmp.file("data/500/09071508.024").c_str(), 1, SORT_BY_NAME);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    messages = err.text();
  }
  EXPECT_EQ(listed, 0);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(neighbour, nullptr);
  EXPECT_EQ(sibling, nullptr);
  // The message from getFileList has a blank before the colon; those from the two neighbour
  // functions have none, so the three texts can be told apart.
  EXPECT_NE(messages.find("mFileSystem: Fail to open directory : " + tmp.file("data") + "/.\n"),
            std::string::npos);
  EXPECT_NE(messages.find("mFileSystem: Fail to open directory: " + tmp.file("data/500") + "/.\n"),
            std::string::npos);
  EXPECT_NE(messages.find("mFileSystem: Fail to open directory: " + tmp.file("data") + "/.\n"),
            std::string::npos);
}

// Results handed out in 260-byte buffers never overflow them (AddressSanitizer
// watches the exact-size heap buffers).
// Blanks and Chinese letters (UTF-8) in the directories and the file names are
// ordinary bytes: listed, matched, sorted by strcmp and stepped like any other.
TEST(DirListNames, BlanksAndChineseLettersInPathsAndNames) {
  tvtest::TempDir tmp;
  const std::string data = tmp.path() + "/雷达 资料/";
  fs::create_directories(data + "500");
  fs::create_directories(data + "850 hPa");
  fs::create_directories(data + "700");
  const std::string dir = data + "500/";
  // Kept in strcmp order, which the steps below rely on: x.txt is followed by files[3], and
  // files[4] is the last, with no neighbour after it.
  const std::vector<std::string> files = {"09071508.024", "a b.024", "x.txt",
                                          "\xe4\xb8\xad\xe6\x96\x87 1.024",
                                          "\xe9\x9b\xa8.024"};  // 中文 1.024, 雨.024
  for (const std::string& f : files) touch(dir + f);
  mFileSystem lister;
  ASSERT_TRUE(lister.setWorkingDir(dir.c_str()));
  lister.setFileFilter("*.024");
  // strcmp order: digits, then Latin letters, then the UTF-8 lead bytes of 中 (E4) and 雨 (E9).
  EXPECT_EQ(list(lister, SORT_BY_NAME),
            (std::vector<std::string>{"09071508.024", "a b.024", files[3], files[4]}));
  // The blank in the pattern is an ordinary character, and the star before it needs at least one
  // byte, so the two names with a blank inside match.
  lister.setFileFilter("* *");
  EXPECT_EQ(list(lister, SORT_BY_NAME), (std::vector<std::string>{"a b.024", files[3]}));

  // No filter here: every file, in strcmp order.
  struct Row {
    std::string from;
    int offset;
    std::string expected;  // empty: no neighbour
  } rows[] = {
      {"a b.024", 1, "x.txt"},
      {"x.txt", 1, files[3]},
      {files[4], -1, files[3]},
      {files[4], 1, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    tvtest::StderrCapture err;
    char* got = lister.getNeighborFile((dir + r.from).c_str(), r.offset, SORT_BY_NAME);
    if (r.expected.empty()) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(std::string(got), dir + r.expected);
    }
    std::free(got);
  }
  // "850 hPa" has the numeric value 850.
  StdoutCapture out;
  // The steps go from 500 to 700 and on to 850 hPa. The second call starts from the first result,
  // which therefore has to be a complete path in its own right.
  char* level = lister.getNeighborDir((dir + files[4]).c_str(), 1, SORT_BY_NAME);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(std::string(level), data + "700/" + files[4]);
  char* next = lister.getNeighborDir(level, 1, SORT_BY_NAME);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(std::string(next), data + "850 hPa/" + files[4]);
  std::free(level);
  std::free(next);
  char name[MFS_PATH_SIZE];
  EXPECT_STREQ(lister.getFileName(name, (dir + files[3]).c_str()), files[3].c_str());
}

TEST(DirListLongNames, ResultsNeverOverflowPathBuffers) {
  tvtest::TempDir tmp;
  const std::string dir = tmp.path() + "/";
  const std::string longName = std::string(240, 'n') + ".024";  // fits alone, not after the directory
  // Guards the test itself: the name has 244 characters, so dir needs at least 16 to pass the
  // limit of 259. With a shorter scratch path the cases below would check nothing.
  ASSERT_GT(dir.size() + longName.size(), static_cast<size_t>(MFS_PATH_SIZE - 1));
  touch(dir + "09071508.024");
  touch(dir + longName);
  mFileSystem lister;
  ASSERT_TRUE(lister.setWorkingDir(dir.c_str()));
  lister.setFileFilter("n*");
  auto buf = std::make_unique<char[]>(MFS_PATH_SIZE);
  {
    tvtest::StderrCapture err;
    EXPECT_EQ(lister.getFirstFile(buf.get(), SORT_BY_NAME, true), nullptr);
    EXPECT_EQ(lister.getLastFile(nullptr, SORT_BY_NAME, true), nullptr);
    // By name the long file follows 09071508.024, so the step is valid and the length of the
    // result alone makes it fail.
    EXPECT_EQ(lister.getNeighborFile((dir + "09071508.024").c_str(), 1, SORT_BY_NAME), nullptr);
    EXPECT_NE(err.text().find("mFileSystem: Path too long ("), std::string::npos);
  }
  // Without the directory in front the same name fits, so the same buffer now gets it.
  EXPECT_STREQ(lister.getFirstFile(buf.get(), SORT_BY_NAME, false), longName.c_str());

  // A directory or filter too long to hold is refused and the old one kept.
  const std::string tooLong = "/" + std::string(300, 'd') + "/";
  {
    tvtest::StderrCapture err;
    EXPECT_FALSE(lister.setWorkingDir(tooLong.c_str()));
    // 260 characters leave no room for the closing zero; 259, tried further down, just fit.
    EXPECT_FALSE(lister.setFileFilter(std::string(260, '*').c_str()));
    EXPECT_FALSE(lister.setWorkingDir(nullptr));
    EXPECT_NE(err.text().find("mFileSystem: Directory name too long ("), std::string::npos);
  }
  // The refused calls above, the null one included, must leave the directory and filter set
  // earlier in place.
  EXPECT_STREQ(lister.getWorkingDir(), dir.c_str());
  EXPECT_STREQ(lister.filter, "n*");
  EXPECT_TRUE(lister.setFileFilter(std::string(259, '*').c_str()));

  // Path parts into caller buffers.
  const std::string longPath = "/data/" + std::string(300, 'f');
  {
    tvtest::StderrCapture err;
    // Here the name alone has 300 characters; in the next call it is the directory part, 302 with
    // its slashes, that does not fit.
    EXPECT_EQ(lister.getFileName(buf.get(), longPath.c_str()), nullptr);
    EXPECT_EQ(lister.getFilePath(buf.get(), (tooLong + "x").c_str()), nullptr);
    EXPECT_NE(err.text().find("Path too long"), std::string::npos);
  }
  StdoutCapture out;
  char* whole = lister.getFileName(nullptr, longPath.c_str());  // own buffer: any length
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(std::string(whole), std::string(300, 'f'));
  std::free(whole);

  // Neighbouring directory whose result would not fit.
  fs::create_directories(dir + "500");
  fs::create_directories(dir + "850");
  {
    tvtest::StderrCapture err;
    // 850 is a valid neighbour of 500, but its path with the long file name passes the limit.
    EXPECT_EQ(lister.getNeighborDir((dir + "500/" + longName).c_str(), 1, SORT_BY_NAME), nullptr);
    EXPECT_NE(err.text().find("mFileSystem: Path too long ("), std::string::npos);
  }
  // With HOME too long there is no application data directory.
  const std::string home = std::getenv("HOME");
  setenv("HOME", tooLong.c_str(), 1);
  std::strcpy(buf.get(), "untouched");
  {
    tvtest::StderrCapture err;
    EXPECT_EQ(getAppDataDirectory(buf.get()), nullptr);
  }
  EXPECT_STREQ(buf.get(), "untouched");
  setenv("HOME", home.c_str(), 1);
}

// The last slash divides the path: the name is what follows it, possibly nothing, and the
// directory is what comes before, slash included. Without a slash there is a name but no
// directory.
TEST(PathParts, FileNameAndDirectoryOfAPath) {
  struct Row {
    const char* path;
    const char* name;
    const char* dir;  // null: none
  } rows[] = {
      {"/data/x.txt", "x.txt", "/data/"},
      {"x.txt", "x.txt", nullptr},
      {"/data/", "", "/data/"},
      {"/", "", "/"},
      {"", "", nullptr},
      {"a/b/c", "c", "a/b/"},
  };
  mFileSystem lister;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    auto buf = std::make_unique<char[]>(MFS_PATH_SIZE);
    // Given a buffer, the function returns that same buffer and not a new one.
    EXPECT_EQ(lister.getFileName(buf.get(), r.path), buf.get());
    EXPECT_STREQ(buf.get(), r.name);
    if (r.dir)
      EXPECT_STREQ(lister.getFilePath(buf.get(), r.path), r.dir);
    else
      EXPECT_EQ(lister.getFilePath(buf.get(), r.path), nullptr);
    StdoutCapture out;
    char* name = lister.getFileName(nullptr, r.path);
    char* dir = lister.getFilePath(nullptr, r.path);
    std::string printed = out.text();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, r.name);
    // The notice is 53 characters long with its newline. Only the start is compared, because the
    // call to getFilePath may add output of its own.
    EXPECT_EQ(printed.substr(0, 53), "Free memory for first argument to avoid memory leak.\n");
    if (r.dir) {
      EXPECT_STREQ(dir, r.dir);
    }
    std::free(name);
    std::free(dir);
  }
  EXPECT_EQ(lister.getFileName(nullptr, nullptr), nullptr);
}

TEST(StandardDirectories, HomeUserDirAndDeletion) {
  const std::string home = std::getenv("HOME");
  char buf[MFS_PATH_SIZE];
  setenv("HOME", "/home/forecaster", 1);
  // The closing slash is added when HOME lacks it and not doubled when HOME already has it, as the
  // next case shows.
  EXPECT_STREQ(getAppDataDirectory(buf), "/home/forecaster/");
  setenv("HOME", "/home/forecaster/", 1);
  EXPECT_STREQ(getAppDataDirectory(buf), "/home/forecaster/");
  EXPECT_EQ(getAppDataDirectory(nullptr), nullptr);
  unsetenv("HOME");
  std::strcpy(buf, "untouched");
  EXPECT_EQ(getAppDataDirectory(buf), nullptr);
  EXPECT_STREQ(buf, "untouched");
  // An empty HOME (a service's `HOME=`) names no directory either: not the
  // root of the file system, where the settings of every such run would meet.
  setenv("HOME", "", 1);
  EXPECT_EQ(getAppDataDirectory(buf), nullptr);
  EXPECT_STREQ(buf, "untouched");
  setenv("HOME", home.c_str(), 1);

  EXPECT_STREQ(getUserDirectory(buf), "/var/tmp/");
  EXPECT_EQ(getUserDirectory(nullptr), nullptr);

  tvtest::TempDir tmp;
  touch(tmp.file("gone.log"));
  // 1 means deleted and 0 not deleted: a file already gone, a directory and a null name give 0.
  EXPECT_EQ(mDeleteFile(tmp.file("gone.log").c_str()), 1);
  EXPECT_FALSE(fs::exists(tmp.file("gone.log")));
  EXPECT_EQ(mDeleteFile(tmp.file("gone.log").c_str()), 0);
  fs::create_directory(tmp.file("adir"));
  EXPECT_EQ(mDeleteFile(tmp.file("adir").c_str()), 0);
  EXPECT_EQ(mDeleteFile(nullptr), 0);

  const std::string start = cwd();
  EXPECT_EQ(setCurrentDirectory(tmp.path().c_str()), 0);
  EXPECT_STREQ(getCurrentDirectory(buf, sizeof buf), fs::path(tmp.path()).c_str());
  // Two bytes cannot hold the scratch path and its closing zero, so the answer is null and not a
  // shortened path.
  EXPECT_EQ(getCurrentDirectory(buf, 2), nullptr);
  EXPECT_NE(setCurrentDirectory(tmp.file("missing").c_str()), 0);
  EXPECT_EQ(setCurrentDirectory(start.c_str()), 0);
}

}  // namespace
