// Saving the view as an image from the real main window under names a
// forecaster types: the status bar must give the reason a save failed (the
// one the writer met, not a guess), and a save that works writes the type
// the extension names, whatever the letters of the name.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <QByteArray>
#include <QFile>
#include <QStatusBar>
#include <string>

#include "tests/app/gl/main_window_fixture.h"
#include "tests/support/test_env.h"

namespace {

class ImageExportTour : public tvtest::MainWindowTest {
 protected:
  QString status() { return window->statusBar()->currentMessage(); }
};

TEST_F(ImageExportTour, AFailedSaveSaysWhyInTheStatusBar) {
  open_window();
  tvtest::TempDir dir;
  ASSERT_EQ(mkdir(dir.file("taken.png").c_str(), 0700), 0);
  struct Case {
    const char* name;
    const char* reason;  // words the status bar must hold
  } cases[] = {
      // Qt reads GIF but writes none: the type is the reason.
      {"view.gif", "type gif"},
      {"view.xyz", "type xyz"},
      // A folder already has the name.
      {"taken.png", "directory"},
      // The folder does not exist.
      {"missing/view.png", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    EXPECT_FALSE(window->fileExport(path.c_str()));
    const QString text = status();
    EXPECT_TRUE(text.contains(QString::fromStdString(path))) << text.toStdString();
    EXPECT_TRUE(text.contains(c.reason, Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains("could not be written")) << "no reason given: " << text.toStdString();
  }
  struct stat st {};
  EXPECT_FALSE(stat(dir.file("view.gif").c_str(), &st) == 0 && S_ISREG(st.st_mode));
  ASSERT_EQ(stat(dir.file("taken.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode)) << "the folder stays";
}

// A write that fails on its way (a disk that fills; here a file-size limit)
// is told with the writer's reason, and leaves no file behind.
TEST_F(ImageExportTour, AWriteThatFailsMidwaySaysTheWritersReason) {
  open_window();
  tvtest::TempDir dir;
  const std::string path = dir.file("view.png");
  rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = window->fileExport(path.c_str());
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(ok);
  const QString text = status();
  EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << text.toStdString();
  struct stat st {};
  EXPECT_NE(stat(path.c_str(), &st), 0) << "nothing written";
}

TEST_F(ImageExportTour, NamesWithBlanksChineseAndCapitalsWriteTheirType) {
  open_window();
  tvtest::TempDir dir;
  struct Case {
    const char* name;
    QByteArray magic;
  } cases[] = {
      {"地面 分析.png", QByteArray("\x89PNG", 4)},
      {"VIEW.JPG", QByteArray("\xFF\xD8\xFF", 3)},
      {"view.jpeg", QByteArray("\xFF\xD8\xFF", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(window->fileExport(path.c_str())) << status().toStdString();
    const std::string bytes = tvtest::read_file(path);
    ASSERT_GT(bytes.size(), 1024u);
    EXPECT_EQ(QByteArray::fromStdString(bytes.substr(0, size_t(c.magic.size()))), c.magic);
  }
}

}  // namespace
