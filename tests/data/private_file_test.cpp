// The program's private directory and the files it makes there: the
// directory is the user's and closed to others, files are new, mode 0600,
// and a link planted where the program would write is never followed.
#include "data/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace {

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Sets the XDG variables (an empty value unsets one) for one test.
class XdgScope {
 public:
  XdgScope(const std::string& state, const std::string& cache) {
    for (const char* v : {"XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
      const char* old = std::getenv(v);
      saved_.push_back({v, old ? std::string(old) : std::string(), old != nullptr});
    }
    set("XDG_STATE_HOME", state);
    set("XDG_CACHE_HOME", cache);
  }
  ~XdgScope() {
    for (const auto& s : saved_) set(s.name, s.had ? s.value : std::string());
  }

 private:
  static void set(const char* name, const std::string& value) {
    if (value.empty())
      ::unsetenv(name);
    else
      ::setenv(name, value.c_str(), 1);
  }
  struct saved {
    const char* name;
    std::string value;
    bool had;
  };
  std::vector<saved> saved_;
};

TEST(PrivateFile, StateDirectoryIsMadePrivateUnderTheXdgOrHomeDirectory) {
  tvtest::TempDir tmp;
  {
    XdgScope xdg(tmp.file("state/deep"), "");
    EXPECT_EQ(private_state_directory(), tmp.file("state/deep/tvue/"));
    EXPECT_EQ(mode_of(tmp.file("state/deep/tvue")), 0700u);
  }
  {
    // A relative value is not a place to keep files.
    XdgScope xdg("relative/state", "");
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(private_state_directory(), home + "/.local/state/tvue/");
    EXPECT_EQ(mode_of(home + "/.local/state/tvue"), 0700u);
  }
  {
    // The user's own directory left open to others is closed.
    ASSERT_EQ(::mkdir(tmp.file("open").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(tmp.file("open/tvue").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tmp.file("open/tvue").c_str(), 0755), 0);
    XdgScope xdg(tmp.file("open"), "");
    EXPECT_EQ(private_state_directory(), tmp.file("open/tvue/"));
    EXPECT_EQ(mode_of(tmp.file("open/tvue")), 0700u);
  }
}

TEST(PrivateFile, LinkPlantedAsTheDirectoryIsNotFollowed) {
  tvtest::TempDir tmp;
  ASSERT_EQ(::mkdir(tmp.file("victim").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(tmp.file("state").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(tmp.file("victim").c_str(), tmp.file("state/tvue").c_str()), 0);
  XdgScope xdg(tmp.file("state"), tmp.file("cache"));
  tvtest::StderrCapture err;
  EXPECT_EQ(private_state_directory(), tmp.file("cache/tvue/")) << "the cache directory is taken instead";
  EXPECT_EQ(mode_of(tmp.file("victim")), 0755u) << "the link's target is left as it was";
  EXPECT_FALSE(create_private_file(tmp.file("state/tvue"), "m14_x.tmp"));
  EXPECT_NE(::access(tmp.file("victim/m14_x.tmp").c_str(), F_OK), 0);

  // Neither place will do: no directory, and a message.
  ASSERT_EQ(::rmdir(tmp.file("cache/tvue").c_str()), 0);
  ASSERT_EQ(::symlink(tmp.file("victim").c_str(), tmp.file("cache/tvue").c_str()), 0);
  EXPECT_EQ(private_state_directory(), "");
  EXPECT_NE(err.text().find("No private directory"), std::string::npos);
}

TEST(PrivateFile, FilesAreNewAndOnlyTheUsers) {
  tvtest::TempDir tmp;
  const std::string dir = tmp.path() + "/";
  ASSERT_TRUE(create_private_file(dir, "a.tmp"));
  EXPECT_EQ(mode_of(dir + "a.tmp"), 0600u);
  EXPECT_FALSE(create_private_file(dir, "a.tmp")) << "a name taken already is not taken again";
  EXPECT_EQ(errno, EEXIST);

  // A link planted at the name, dangling or not, is neither followed nor replaced.
  ASSERT_TRUE(tvtest::write_file(dir + "target", "keep"));
  ASSERT_EQ(::symlink((dir + "target").c_str(), (dir + "planted").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "nowhere").c_str(), (dir + "dangling").c_str()), 0);
  EXPECT_FALSE(create_private_file(dir, "planted"));
  EXPECT_FALSE(create_private_file(dir, "dangling"));
  EXPECT_EQ(tvtest::read_file(dir + "target"), "keep");
  EXPECT_NE(::access((dir + "nowhere").c_str(), F_OK), 0);

  // Not in a directory others may enter, nor outside the directory.
  ASSERT_EQ(::mkdir((dir + "shared").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir + "shared").c_str(), 0755), 0);
  EXPECT_FALSE(create_private_file(dir + "shared", "a.tmp"));
  EXPECT_FALSE(create_private_file(dir, "../a.tmp"));
}

TEST(PrivateFile, UniqueNamesAreUnpredictable) {
  tvtest::TempDir tmp;
  std::set<std::string> names;
  const std::regex form(tmp.path() + "/m14_2024031508_[0-9a-f]{16}\\.tmp");
  for (int k = 0; k < 20; ++k) {
    const std::string path = create_unique_private_file(tmp.path(), "m14_2024031508_", ".tmp");
    EXPECT_TRUE(std::regex_match(path, form)) << path;
    EXPECT_EQ(mode_of(path), 0600u);
    names.insert(path);
  }
  EXPECT_EQ(names.size(), 20u);
  tvtest::StderrCapture err;
  EXPECT_EQ(create_unique_private_file(tmp.file("missing"), "m14_", ".tmp"), "");
  EXPECT_NE(err.text().find("Fail to create a file in"), std::string::npos);
}

}  // namespace
