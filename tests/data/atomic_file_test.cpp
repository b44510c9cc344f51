#include "data/atomic_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(AtomicFile, CommitReplacesTheTargetAndKeepsItsPermissions) {
  tvtest::TempDir dir;
  const std::string path = dir.file("chart.txt");
  ASSERT_TRUE(tvtest::write_file(path, "old\n"));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

  mAtomicFile f;
  ASSERT_TRUE(f.open(path.c_str()));
  // The temporary: beside the target, hidden, private while it is written.
  const std::vector<std::string> during = entries(dir.path());
  ASSERT_EQ(during.size(), 2u);
  const std::string temp = during[0] == "chart.txt" ? during[1] : during[0];
  EXPECT_EQ(temp.rfind(".chart.txt.", 0), 0u) << temp;
  EXPECT_EQ(mode_of(dir.file(temp)), 0600u);
  EXPECT_EQ(tvtest::read_file(path), "old\n");

  std::fprintf(f.file(), "new %d\n", 7);
  ASSERT_TRUE(f.commit());
  EXPECT_EQ(f.file(), nullptr);
  EXPECT_EQ(tvtest::read_file(path), "new 7\n");
  EXPECT_EQ(mode_of(path), 0640u);
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"chart.txt"});
}

TEST(AtomicFile, NewFileGetsTheUsualPermissions) {
  tvtest::TempDir dir;
  const mode_t old_mask = ::umask(027);
  mAtomicFile f;
  const bool opened = f.open(dir.file("new.txt").c_str());
  const bool committed = opened && std::fputs("x", f.file()) >= 0 && f.commit();
  ::umask(old_mask);
  ASSERT_TRUE(committed);
  EXPECT_EQ(mode_of(dir.file("new.txt")), 0640u);
}

TEST(AtomicFile, TemporaryNamesAreUniquePerSave) {
  tvtest::TempDir dir;
  mAtomicFile a, b;
  ASSERT_TRUE(a.open(dir.file("t").c_str()));
  ASSERT_TRUE(b.open(dir.file("t").c_str()));
  EXPECT_EQ(entries(dir.path()).size(), 2u);
}

TEST(AtomicFile, AbandonedOrFailedSavesLeaveTheOldFile) {
  tvtest::TempDir dir;
  const std::string path = dir.file("grid.txt");
  ASSERT_TRUE(tvtest::write_file(path, "old\n"));

  {  // dropped without commit
    mAtomicFile f;
    ASSERT_TRUE(f.open(path.c_str()));
    std::fputs("half", f.file());
  }
  {
    mAtomicFile f;
    ASSERT_TRUE(f.open(path.c_str()));
    std::fputs("half", f.file());
    f.discard();
    EXPECT_FALSE(f.commit());
  }
  {  // a write that fails part way (the file size limit: EFBIG, even for root)
    mAtomicFile f;
    ASSERT_TRUE(f.open(path.c_str()));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit low = old;
    low.rlim_cur = 1024;
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &low);
    const std::string block(8192, 'x');
    std::fwrite(block.data(), 1, block.size(), f.file());
    const bool committed = f.commit();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(committed);
  }
  EXPECT_EQ(tvtest::read_file(path), "old\n");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"grid.txt"});
}

// A save removes what killed saves of the same target left beside it, and
// nothing else: not a temporary of another file, not one a save in progress
// is still writing, not a name that only looks like one.
TEST(AtomicFile, StaleTemporariesOfTheTargetAreRemoved) {
  tvtest::TempDir dir;
  const std::string path = dir.file("h500.png");
  struct Row {
    const char* name;
    bool old;
    bool removed;
  } rows[] = {
      {".h500.png.tvsave-Ab3xZ9", true, true},
      {".h500.png.tvsave-Qw7Rt2", false, false},  // a minute has not passed
      {".t500.png.tvsave-Ab3xZ9", true, false},   // another target's
      {".h500.png.tvsave-short", true, false},    // not the pattern of a temporary
      {".h500.png.tvsave-Ab3xZ9.keep", true, false},
      {".h500.png.backup", true, false},  // the user's own hidden file: six letters after the name
      {".h500.png.Ab3xZ9", true, false},
  };
  const time_t two_minutes_ago = time(nullptr) - 120;
  for (const Row& r : rows) {
    ASSERT_TRUE(tvtest::write_file(dir.file(r.name), "truncated"));
    if (r.old) {
      const timespec times[2] = {{two_minutes_ago, 0}, {two_minutes_ago, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, dir.file(r.name).c_str(), times, 0), 0);
    }
  }
  mAtomicFile f;
  ASSERT_TRUE(f.open(path.c_str()));
  std::fputs("new", f.file());
  ASSERT_TRUE(f.commit());
  for (const Row& r : rows) EXPECT_EQ(fs::exists(dir.file(r.name)), !r.removed) << r.name;
  EXPECT_EQ(tvtest::read_file(path), "new");
}

TEST(AtomicFile, OpenFailsWhereNoTemporaryCanBeMade) {
  tvtest::TempDir dir;
  mAtomicFile f;
  EXPECT_FALSE(f.open(dir.file("missing/x.txt").c_str()));
  EXPECT_FALSE(f.open(""));
  EXPECT_FALSE(f.open((dir.path() + "/").c_str()));
  EXPECT_EQ(f.file(), nullptr);
  EXPECT_FALSE(f.commit());
  // A directory in the target's place is never replaced.
  ASSERT_TRUE(fs::create_directory(dir.file("sub")));
  ASSERT_TRUE(f.open(dir.file("sub").c_str()));
  EXPECT_FALSE(f.commit());
  EXPECT_TRUE(fs::is_directory(dir.file("sub")));
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"sub"});
}

}  // namespace
