// What the program says at start about its run directory: every file the
// build makes is named there, and a missing one is reported once, by name.
#include "app/run_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace {

bool listed(const std::vector<std::string>& files, const std::string& name) {
  return std::find(files.begin(), files.end(), name) != files.end();
}

// The run directory the build prepared for the tests holds every file.
TEST(RunDirectory, TheBuiltRunDirectoryIsComplete) {
  const std::vector<std::string> files = run_directory_files();
  for (const char* f :
       {"I-00.dll", "W-09.rgb", "WhiteGray.rgb", "ukai.ttf", "map1.dll", "worldborder.dll", "terrain.dll"})
    EXPECT_TRUE(listed(files, f)) << f;
  EXPECT_EQ(files.size(), 4u * 10u + 4u + 1u + 3u);
  tvtest::StderrCapture err;
  EXPECT_EQ(report_missing_run_directory_files(tvtest::rundir("")), 0);
  EXPECT_EQ(err.text(), "");
}

TEST(RunDirectory, MissingFilesAreNamedOnceWithTheirMaker) {
  tvtest::TempDir dir;
  for (const std::string& f : run_directory_files()) {
    if (f != "R-00.dll" && f != "ukai.ttf" && f != "map1.dll") {
      ASSERT_TRUE(tvtest::write_file(dir.file(f), "x"));
    }
  }
  // A directory where a file should be is no file.
  ASSERT_EQ(mkdir(dir.file("map1.dll").c_str(), 0700), 0);
  EXPECT_EQ(missing_run_directory_files(dir.path()),
            (std::vector<std::string>{"R-00.dll", "ukai.ttf", "map1.dll"}));
  tvtest::StderrCapture err;
  EXPECT_EQ(report_missing_run_directory_files(dir.path()), 3);
  EXPECT_EQ(err.text(), "tvue: the run directory " + dir.path() +
                            " lacks R-00.dll, ukai.ttf, map1.dll; the build makes them (cmake --build <build "
                            "directory> --target tvue).\n");
}

}  // namespace
