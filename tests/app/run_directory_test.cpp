// What the program says at start about its run directory: every file the
// build makes is named there (the user guide among them), and a missing one
// is reported once, by name.
#include "app/run_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/user_guide_text.h"
#include "tests/support/test_env.h"

namespace {

bool listed(const std::vector<std::string>& files, const std::string& name) {
  return std::find(files.begin(), files.end(), name) != files.end();
}

// The run directory the build prepared for the tests holds every file.
TEST(RunDirectory, TheBuiltRunDirectoryIsComplete) {
  const std::vector<std::string> files = run_directory_files();
  for (const char* f : {"I-00.dll", "W-09.rgb", "WhiteGray.rgb", "ukai.ttf", "map1.dll", "worldborder.dll",
                        "terrain.dll", "tvuserguide.html"})
    EXPECT_TRUE(listed(files, f)) << f;
  EXPECT_EQ(files.size(), 4u * 10u + 4u + 1u + 3u + 1u);
  tvtest::StderrCapture err;
  EXPECT_EQ(report_missing_run_directory_files(tvtest::rundir("")), 0);
  EXPECT_EQ(err.text(), "");
}

TEST(RunDirectory, MissingFilesAreNamedOnceWithTheirMaker) {
  tvtest::TempDir dir;
  for (const std::string& f : run_directory_files()) {
    if (f != "R-00.dll" && f != "ukai.ttf" && f != "map1.dll" && f != "tvuserguide.html") {
      ASSERT_TRUE(tvtest::write_file(dir.file(f), "x"));
    }
  }
  // A directory where a file should be is no file.
  ASSERT_EQ(mkdir(dir.file("map1.dll").c_str(), 0700), 0);
  EXPECT_EQ(missing_run_directory_files(dir.path()),
            (std::vector<std::string>{"R-00.dll", "ukai.ttf", "map1.dll", "tvuserguide.html"}));
  tvtest::StderrCapture err;
  EXPECT_EQ(report_missing_run_directory_files(dir.path()), 4);
  EXPECT_EQ(err.text(), "tvue: the run directory " + dir.path() +
                            " lacks R-00.dll, ukai.ttf, map1.dll, tvuserguide.html; the build makes them "
                            "(cmake --build <build directory> --target tvue).\n");
}

// A run directory whose base map and font are there but cannot be read by
// the user who runs the program (installed by another user under a strict
// umask): a batch run would write charts of nothing under a status of 0.
// They are lacking, with the system's reason. (As the superuser, who reads
// every file, the check is made by an unprivileged user.)
TEST(RunDirectory, FilesThatCannotBeReadAreLackingWithTheReason) {
  tvtest::TempDir dir;
  for (const std::string& f : run_directory_files()) ASSERT_TRUE(tvtest::write_file(dir.file(f), "x"));
  for (const char* f : {"map1.dll", "ukai.ttf"}) ASSERT_EQ(chmod(dir.file(f).c_str(), 0), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const bool superuser = geteuid() == 0;
  std::string err;
  const int status = tvtest::status_in_child(
      20,
      [&] {
        if (superuser && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
        if (missing_run_directory_files(dir.path()) != std::vector<std::string>{"ukai.ttf", "map1.dll"})
          return 1;
        std::fputs(charts_cannot_be_drawn(dir.path()).c_str(), stderr);
        return 0;
      },
      &err);
  if (status == 20) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(status, 0) << "the unreadable files were not lacking";
  EXPECT_EQ(err,
            "the run directory " + dir.path() +
                " lacks map1.dll (Permission denied), ukai.ttf (Permission denied): no chart can be drawn "
                "without the base map and the font.");
}

// The guide Help opens is the one of the sources, and every picture it links
// is a picture in the run directory, beside it: the guide works from the run
// directory alone, with no network, and its links within itself lead
// somewhere.
TEST(RunDirectory, TheUserGuideAndEveryPictureItLinksAreThere) {
  const std::string built = tvtest::read_file(tvtest::rundir(kUserGuideFile));
  ASSERT_FALSE(built.empty()) << "no " << kUserGuideFile << " in the run directory";
  EXPECT_EQ(built, tvtest::read_file(std::string(TVUE_SOURCE_DIR) + "/docs/tvuserguide.html"))
      << "the run directory's guide is not the one of the sources";
  const QString html = QString::fromStdString(built);

  const QStringList pictures = tvtest::guide_attributes(html, "src");
  EXPECT_GE(pictures.size(), 20) << "a guide with pictures";
  for (const QString& p : pictures) {
    SCOPED_TRACE(p.toStdString());
    EXPECT_TRUE(p.startsWith("tvuserguide/")) << "a picture outside the guide's folder";
    const std::string path = tvtest::rundir(p.toStdString());
    struct stat st;
    ASSERT_TRUE(::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) << "not in the run directory";
    const QImage image(QString::fromStdString(path));
    EXPECT_FALSE(image.isNull()) << "no picture";
    EXPECT_GE(image.width(), 16);
  }

  const QStringList ids = tvtest::guide_attributes(html, "id");
  for (const QString& href : tvtest::guide_attributes(html, "href")) {
    SCOPED_TRACE(href.toStdString());
    ASSERT_TRUE(href.startsWith('#')) << "a link out of the guide";
    EXPECT_TRUE(ids.contains(href.mid(1))) << "no such section";
  }
}

}  // namespace
