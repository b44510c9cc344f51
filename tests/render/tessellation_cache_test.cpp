// The tessellation kept on disk: made once, read back while the polygons are
// the same, never trusted when damaged, cut short, of another format or made
// for other polygons, and never more than a loss of time when it cannot be
// written.
#include "render/tessellation_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace {

using polygons = std::vector<std::vector<tag_mpoint>>;

// A square with a square hole cut through a there-and-back seam (as the
// base map cuts its lakes), a self-crossing bow tie (the tessellator makes a
// vertex where its edges cross) and a triangle.
polygons shapes(float shift = 0) {
  return {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}, {3, 3, 0},
           {0, 10, 0}},
          {{20, 0, 0}, {30, 10, 0}, {30, 0, 0}, {20, 10, 0}},
          {{40 + shift, 0, 0}, {45, 8, 0}, {50, 0, 0}}};
}

bool same(const tag_tessellation& a, const tag_tessellation& b) {
  if (a.pieces.size() != b.pieces.size() || a.xy != b.xy) return false;
  for (size_t i = 0; i < a.pieces.size(); ++i)
    if (a.pieces[i].type != b.pieces[i].type || a.pieces[i].first != b.pieces[i].first ||
        a.pieces[i].count != b.pieces[i].count)
      return false;
  return true;
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// A private cache directory through XDG_CACHE_HOME and a private working
// directory (where a run directory's file would be); both environment
// variables and the working directory are restored afterwards.
class TessellationCache : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"XDG_CACHE_HOME", "HOME"}) {
      const char* old = std::getenv(v);
      saved.push_back({v, old ? old : "", old != nullptr});
    }
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    ASSERT_TRUE(tessellate_polygons(shapes(), fresh));
    key = tessellation_key(shapes());
    file = tessellation_cache_file(dir(), "land", key);
  }
  void TearDown() override {
    for (const auto& s : saved) s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
    EXPECT_EQ(chdir(cwd), 0);
  }
  std::string dir() const { return cache.path() + "/tarnvue"; }
  static constexpr uint64_t kPoints = 10 + 4 + 3;

  struct saved_var {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<saved_var> saved;
  char cwd[4096];
  tvtest::TempDir work, cache;
  tag_tessellation fresh;
  uint64_t key = 0;
  std::string file;
};

TEST_F(TessellationCache, MadeOnceThenReadBack) {
  ASSERT_GE(fresh.pieces.size(), 3u);
  tag_tessellation first, second;
  ASSERT_TRUE(cached_tessellation("land", shapes(), first));
  EXPECT_TRUE(same(first, fresh));
  // One whole file, the user's own, and no temporary beside it.
  EXPECT_EQ(names_in(dir()), std::vector<std::string>{file.substr(dir().size() + 1)});
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_TRUE(read_tessellation_file(file, key, kPoints, second));
  EXPECT_TRUE(same(second, fresh));
  // Read back, not made again: a file that says other triangles for these
  // polygons is what the next call hands out.
  tag_tessellation marked = fresh;
  marked.xy[0] += 1000;
  ASSERT_TRUE(write_tessellation_file(file, key, kPoints, marked));
  ASSERT_TRUE(cached_tessellation("land", shapes(), second));
  EXPECT_TRUE(same(second, marked));
}

// Every way a file can be unfit: the polygons are tessellated again and the
// file written whole anew.
TEST_F(TessellationCache, UnfitFileIsMadeAgain) {
  struct Row {
    const char* name;
    std::function<void(std::string& bytes)> spoil;  // on a good file's bytes
  } rows[] = {
      {"cut_short", [](std::string& b) { b.resize(b.size() - 9); }},
      {"header_only", [](std::string& b) { b.resize(40); }},
      {"empty", [](std::string& b) { b.clear(); }},
      {"a_vertex_byte_flipped", [](std::string& b) { b[b.size() - 20] ^= 0x40; }},
      {"checksum_flipped", [](std::string& b) { b[b.size() - 1] ^= 1; }},
      {"other_magic", [](std::string& b) { b[0] = 'x'; }},
      {"longer", [](std::string& b) { b += "trailing"; }},
  };
  tag_tessellation got;
  ASSERT_TRUE(cached_tessellation("land", shapes(), got));
  const std::string good = tvtest::read_file(file);
  ASSERT_FALSE(good.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string bytes = good;
    r.spoil(bytes);
    ASSERT_TRUE(tvtest::write_file(file, bytes));
    EXPECT_FALSE(read_tessellation_file(file, key, kPoints, got));
    ASSERT_TRUE(cached_tessellation("land", shapes(), got));
    EXPECT_TRUE(same(got, fresh));
    EXPECT_EQ(tvtest::read_file(file), good);
  }
}

// A whole, well-formed file that is not for these polygons: of another
// format version, made for other polygons (another map file or projection)
// and put under this key's name, or with its pieces running past its
// vertices. Each is written with a right checksum, so only its contents can
// tell.
TEST_F(TessellationCache, WholeFileForOtherPolygonsIsNotTrusted) {
  tag_tessellation other;
  ASSERT_TRUE(tessellate_polygons(shapes(5), other));
  const uint64_t other_key = tessellation_key(shapes(5));
  EXPECT_NE(other_key, key) << "a moved vertex gives another key";
  EXPECT_NE(tessellation_cache_file(dir(), "land", other_key), file);
  ASSERT_EQ(mkdir(dir().c_str(), 0700), 0);
  tag_tessellation got;

  ASSERT_TRUE(write_tessellation_file(file, other_key, kPoints, other));
  EXPECT_FALSE(read_tessellation_file(file, key, kPoints, got)) << "another key";
  ASSERT_TRUE(write_tessellation_file(file, key, kPoints + 1, fresh));
  EXPECT_FALSE(read_tessellation_file(file, key, kPoints, got)) << "another point count";

  tag_tessellation overrun = fresh;
  overrun.pieces.back().count += 3;
  ASSERT_TRUE(write_tessellation_file(file, key, kPoints, overrun));
  EXPECT_FALSE(read_tessellation_file(file, key, kPoints, got)) << "a piece past the vertices";

  // Version 2 of the format, checksum made right for it.
  ASSERT_TRUE(write_tessellation_file(file, key, kPoints, fresh));
  std::string bytes = tvtest::read_file(file);
  bytes[8] = 2;
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i + 8 < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
  for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>(h >> (8 * i));
  ASSERT_TRUE(tvtest::write_file(file, bytes));
  EXPECT_FALSE(read_tessellation_file(file, key, kPoints, got)) << "another version";
  ASSERT_TRUE(cached_tessellation("land", shapes(), got));
  EXPECT_TRUE(same(got, fresh));
  EXPECT_TRUE(read_tessellation_file(file, key, kPoints, got)) << "written anew";
}

// A directory, a FIFO or a link to a device in the file's place is never
// read (a FIFO would block the start); the tessellation is made and used.
TEST_F(TessellationCache, NoRegularFileInItsPlace) {
  ASSERT_EQ(mkdir(dir().c_str(), 0700), 0);
  struct Row {
    const char* name;
    std::function<bool(const std::string&)> make;
  } rows[] = {
      {"directory", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }},
      {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }},
      {"link_to_zero", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(r.make(file));
    tag_tessellation got;
    EXPECT_EQ(tvtest::status_in_child(20, [&] { return cached_tessellation("land", shapes(), got) ? 0 : 1; }), 0);
    ASSERT_TRUE(cached_tessellation("land", shapes(), got));
    EXPECT_TRUE(same(got, fresh));
    std::remove(file.c_str());
    rmdir(file.c_str());
  }
}

// A cache that cannot be written costs only time: the tessellation is still
// made and handed out, and nothing is written anywhere else.
TEST_F(TessellationCache, UnwritableCacheCostsOnlyTime) {
  struct Row {
    const char* name;
    std::function<void(const std::string& base)> set_env;
  } rows[] = {
      // The cache's parent is a file: nothing can be made under it (root
      // writes through permission bits, so no mode would do).
      {"parent_is_a_file",
       [](const std::string& base) {
         ASSERT_TRUE(tvtest::write_file(base + "/file", "x"));
         setenv("XDG_CACHE_HOME", (base + "/file").c_str(), 1);
       }},
      // No home and no cache directory: no cache at all, never a shared
      // temporary directory.
      {"no_home",
       [](const std::string&) {
         unsetenv("XDG_CACHE_HOME");
         unsetenv("HOME");
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tvtest::TempDir base;
    r.set_env(base.path());
    tag_tessellation got;
    ASSERT_TRUE(cached_tessellation("land", shapes(), got));
    EXPECT_TRUE(same(got, fresh));
    EXPECT_TRUE(names_in(work.path()).empty()) << "nothing in the working directory";
  }
}

TEST_F(TessellationCache, WhereTheCacheLives) {
  tvtest::TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CACHE_HOME", "relative/cache", 1);
  EXPECT_EQ(tessellation_cache_directory(), home.path() + "/.cache/tarnvue") << "a relative path is ignored";
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(tessellation_cache_directory(), home.path() + "/.cache/tarnvue");
  setenv("XDG_CACHE_HOME", "/x/cache", 1);
  EXPECT_EQ(tessellation_cache_directory(), "/x/cache/tarnvue");
}

// A file the build left in the run directory (the working directory) is
// read there; the user's cache is not written then.
TEST_F(TessellationCache, RunDirectoryFileIsUsed) {
  const std::string here = tessellation_cache_file(".", "land", key);
  tag_tessellation marked = fresh;
  marked.xy[1] -= 500;
  ASSERT_TRUE(write_tessellation_file(here, key, kPoints, marked));
  tag_tessellation got;
  ASSERT_TRUE(cached_tessellation("land", shapes(), got));
  EXPECT_TRUE(same(got, marked));
  EXPECT_TRUE(names_in(dir()).empty());
}

// Polygons from a source are made only when no fitting file is there: a
// start with the file reads it without making them, and a source of
// another key (another map file, projection or making) makes its own.
TEST_F(TessellationCache, SourcePolygonsAreMadeOnlyWithoutAFile) {
  int made = 0;
  tag_polygon_source source;
  source.key = 0x1234;
  source.points = kPoints;
  source.make = [&made] {
    ++made;
    return shapes();
  };
  tag_tessellation first, second, other;
  ASSERT_TRUE(cached_tessellation("land", source, first));
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(same(first, fresh));
  const std::string f = tessellation_cache_file(dir(), "land", tessellation_key(source));
  EXPECT_NE(tessellation_key(source), key) << "not the key of the polygons handed in whole";
  ASSERT_TRUE(read_tessellation_file(f, tessellation_key(source), kPoints, second));
  ASSERT_TRUE(cached_tessellation("land", source, second));
  EXPECT_EQ(made, 1) << "read back, not made";
  EXPECT_TRUE(same(second, fresh));
  // A damaged file is not trusted: made again.
  std::string bytes = tvtest::read_file(f);
  bytes[bytes.size() - 20] ^= 0x40;
  ASSERT_TRUE(tvtest::write_file(f, bytes));
  ASSERT_TRUE(cached_tessellation("land", source, second));
  EXPECT_EQ(made, 2);
  EXPECT_TRUE(same(second, fresh));
  tag_polygon_source moved = source;
  moved.key = 0x1235;
  moved.make = [&made] {
    ++made;
    return shapes(1);
  };
  ASSERT_TRUE(cached_tessellation("land", moved, other));
  EXPECT_EQ(made, 3);
  EXPECT_FALSE(same(other, fresh));
}

// One file per projection tried; only the newest few of a name stay.
TEST_F(TessellationCache, OnlyTheNewestFilesOfANameStay) {
  tag_tessellation got;
  for (int k = 0; k < 12; ++k) {
    ASSERT_TRUE(cached_tessellation("land", shapes(float(k)), got));
    // Older by k minutes than the next one.
    const std::string f = tessellation_cache_file(dir(), "land", tessellation_key(shapes(float(k))));
    const struct timespec t[2] = {{1000000 + k * 60, 0}, {1000000 + k * 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), t, 0), 0);
  }
  ASSERT_TRUE(cached_tessellation("other", shapes(), got));
  const std::vector<std::string> names = names_in(dir());
  EXPECT_EQ(names.size(), 8u + 1u);
  for (int k : {0, 1, 2, 3}) {
    const std::string f = tessellation_cache_file(dir(), "land", tessellation_key(shapes(float(k))));
    EXPECT_NE(access(f.c_str(), F_OK), 0) << "the oldest go: " << k;
  }
}

}  // namespace
