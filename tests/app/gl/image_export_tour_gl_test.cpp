// Saving the view as an image from the real main window under names a
// forecaster types: the status bar must give the reason a save failed (the
// one the writer met, not a guess), a save that works writes the type the
// extension names, whatever the letters of the name, and what is saved or
// copied is the chart, not the drawing still under way.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStatusBar>
#include <cstdlib>
#include <string>

#include "app/app_globals.h"
#include "layers/graphics_layer_manager.h"
#include "mgui2/mgui_rubberband_view.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"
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
  bool ok = false;
  {
    const tvtest::FileSizeLimit full_disk(4096);
    ok = window->fileExport(path.c_str());
  }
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

// Pixels of a and b whose colours differ by more than a rounding; every
// pixel when the sizes differ.
int differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int r = 0; r < x.height(); ++r)
    for (int c = 0; c < x.width(); ++c) {
      const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
      if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 || std::abs(qBlue(p) - qBlue(q)) > 8)
        ++n;
    }
  return n;
}

// A front being drawn shows its line and the stretch to the pointer until
// the right click ends it; the forecaster who saves or copies the view
// meanwhile hands on the chart as it stands, without that preview.
TEST_F(ImageExportTour, ALineStillBeingDrawnIsLeftOutOfSavedAndCopiedImages) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
  tvtest::pump(200);
  tvtest::TempDir dir;
  rubberband.changeDrawState(145);  // cold front
  const std::string before = dir.file("before.png");
  ASSERT_TRUE(window->fileExport(before.c_str())) << status().toStdString();
  const QImage chart(QString::fromStdString(before));
  ASSERT_FALSE(chart.isNull());

  QWidget* view = window->view();
  tvtest::click_on_map(view, 104, 41);
  tvtest::click_on_map(view, 110, 38);
  tvtest::move_on_map(view, 118, 33);
  tvtest::pump(100);
  const QImage shown = frame();
  const std::string during = dir.file("during.png");
  ASSERT_TRUE(window->fileExport(during.c_str())) << status().toStdString();
  window->editCopy();
  const QImage copied = QGuiApplication::clipboard()->image();

  EXPECT_GT(differing(shown, chart), 200) << "the screen shows the line being drawn";
  EXPECT_EQ(differing(QImage(QString::fromStdString(during)), chart), 0) << "saved";
  EXPECT_EQ(differing(copied, chart), 0) << "copied";
  EXPECT_GT(differing(frame(), chart), 200) << "the screen still shows it after the save";
  rubberband.changeDrawState(160);
}

// A pick tool shows the element under the pointer in the highlight colour
// (a cold front turns purple) so the forecaster sees what a click would
// take; a copy made with Ctrl+C while the pointer rests on it, or a save,
// hands on the front in its own colours.
TEST_F(ImageExportTour, AnElementUnderThePickToolsPointerIsSavedAndCopiedInItsOwnColours) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
  tvtest::pump(200);
  tvtest::TempDir dir;
  QWidget* view = window->view();
  rubberband.changeDrawState(145);  // cold front
  tvtest::click_on_map(view, 104, 41);
  tvtest::click_on_map(view, 110, 38);
  tvtest::click_on_map(view, 118, 33);
  tvtest::click_on_map(view, 118, 33, Qt::RightButton);
  rubberband.changeDrawState(160);
  tvtest::move_on_map(view, 125, 25);
  tvtest::pump(100);
  const std::string plain = dir.file("plain.png");
  ASSERT_TRUE(window->fileExport(plain.c_str())) << status().toStdString();
  const QImage chart(QString::fromStdString(plain));
  ASSERT_FALSE(chart.isNull());

  for (const int tool : {157, 159}) {  // reshape, cut and move
    SCOPED_TRACE(tool);
    rubberband.changeDrawState(tool);
    tvtest::move_on_map(view, 110, 38);
    tvtest::pump(100);
    ASSERT_NE(gl_man.highlighted, nullptr) << "the front is picked";
    EXPECT_GT(differing(frame(), chart), 100) << "the screen shows the front highlighted";
    const std::string saved = dir.file("picked" + std::to_string(tool) + ".png");
    ASSERT_TRUE(window->fileExport(saved.c_str())) << status().toStdString();
    window->editCopy();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(differing(QImage(QString::fromStdString(saved)), chart), 0) << "saved";
    EXPECT_EQ(differing(copied, chart), 0) << "copied";
    EXPECT_NE(gl_man.highlighted, nullptr) << "still picked";
    EXPECT_GT(differing(frame(), chart), 100) << "the screen still shows the pick";
    rubberband.changeDrawState(160);
  }
}

}  // namespace
