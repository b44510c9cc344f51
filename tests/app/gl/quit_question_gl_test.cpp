// Quitting the real main window with a chart not saved, while the layer
// manager, the tool box and the sounding window are open: the question
// offers Save, Discard and Cancel; Cancel leaves every window as it was,
// the others end the run and close those windows with the main one. And
// crash recovery that stops (a disk that takes no more) is told once, in the
// status bar and a box that blocks nothing, and again when it works.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <cstdlib>
#include <string>

#include "app/app_globals.h"
#include "app/main_window.h"
#include "data/diamond_chart.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/synoptic_tool_table.h"
#include "mgui2/synopticscale_toolbox.h"
#include "sounding/sounding_window.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"
#include "tests/app/when_modal.h"

namespace {

using tvtest::pump;

struct QuitRow {
  const char* name;
  QMessageBox::StandardButton answer;
  bool ends;  // the close goes ahead
};

class QuitQuestion : public tvtest::MainWindowTest, public ::testing::WithParamInterface<QuitRow> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ::setenv("XDG_STATE_HOME", (std::string(std::getenv("HOME")) + "/state").c_str(), 1);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ::unsetenv("XDG_STATE_HOME");
  }
  // The window with a chart of one symbol drawn with the tool box, its
  // journal written, and the three other windows open.
  mGraphicSynopticChart* work_a_chart() {
    open_window();
    window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));
    window->viewGraphslayerManager();
    window->toolsSynopticscaleToolbox();
    EXPECT_TRUE(window->fileOpen(tvtest::fixture("diamond5/oun_2011052212.txt").c_str()));
    window->toolBox()->findChild<QPushButton*>(kSynopticTools[112 - 101].button)->click();
    tvtest::click_on_map(window->view(), 110, 35);
    pump(1500);
    return dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  }
  bool others_shown() const {
    return window->layerManager()->isVisible() && window->toolBox()->isVisible() && window->soundingWindow() &&
           window->soundingWindow()->isVisible();
  }
};

TEST_P(QuitQuestion, SaveDiscardOrCancel) {
  const QuitRow row = GetParam();
  mGraphicSynopticChart* chart = work_a_chart();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->getChildren().size(), 1u);
  const std::string journal = chart->tmp_filename;
  ASSERT_FALSE(journal.empty()) << "the journal holds the symbol a second later";
  ASSERT_TRUE(others_shown());

  tvtest::TempDir dir;
  const std::string saved = dir.file("chart.txt");
  QString title, text;
  QMessageBox::StandardButtons buttons;
  tvtest::when_modal<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    buttons = box->standardButtons();
    if (row.answer == QMessageBox::Save)
      tvtest::when_modal<QFileDialog>([&](QFileDialog* d) {
        d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(saved));
        QMetaObject::invokeMethod(d, "accept");
      });
    box->button(row.answer)->click();
  });
  EXPECT_EQ(window->close(), row.ends);
  EXPECT_EQ(title, "Save your work");
  EXPECT_EQ(text, "Some edited synoptic charts are not saved. Save them before quitting?");
  EXPECT_EQ(buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  if (!row.ends) {
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(others_shown()) << "Cancel leaves every window as it was";
    EXPECT_TRUE(chart->modified);
  } else {
    EXPECT_FALSE(window->layerManager()->isVisible());
    EXPECT_FALSE(window->toolBox()->isVisible());
    EXPECT_FALSE(window->soundingWindow()->isVisible()) << "the sounding window closes with the main window";
  }
  if (row.answer == QMessageBox::Save) {
    tavrix_data14 back;
    ASSERT_EQ(read_datatype14(saved.c_str(), back), 0);
    EXPECT_EQ(back.npointSymbols, 1);
    EXPECT_FALSE(chart->modified);
    EXPECT_NE(access(journal.c_str(), F_OK), 0) << "a saved chart's journal goes";
  }
  window.reset();
  EXPECT_EQ(access(journal.c_str(), F_OK) == 0, false) << "no journal outlives a normal end";
}

INSTANTIATE_TEST_SUITE_P(Table, QuitQuestion,
                         ::testing::Values(QuitRow{"save", QMessageBox::Save, true},
                                           QuitRow{"discard", QMessageBox::Discard, true},
                                           QuitRow{"cancel", QMessageBox::Cancel, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The message boxes of crash recovery the window shows.
std::vector<QMessageBox*> recovery_boxes(QWidget* window) {
  std::vector<QMessageBox*> out;
  for (QMessageBox* b : window->findChildren<QMessageBox*>())
    if (b->isVisible() && b->windowTitle() == "Crash recovery") out.push_back(b);
  return out;
}

TEST_F(QuitQuestion, RecoveryThatStopsIsToldOnceAndAgainWhenItWorks) {
  mGraphicSynopticChart* chart = work_a_chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(window->recoveryFailure().isEmpty());

  // The disk takes no more than a few bytes per file.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &small);
  for (double lon : {112.0, 114.0}) {
    window->toolBox()->findChild<QPushButton*>(kSynopticTools[112 - 101].button)->click();
    tvtest::click_on_map(window->view(), lon, 35);
    pump(1500);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);

  // Said in the status bar for as long as it lasts, whatever the cursor's
  // position says there meanwhile.
  tvtest::move_on_map(window->view(), 100, 30);
  auto* said = window->statusBar()->findChild<QLabel*>("recoveryStatus");
  ASSERT_NE(said, nullptr);
  EXPECT_TRUE(said->isVisible());
  const QString stopped = said->text();
  EXPECT_TRUE(stopped.startsWith("Crash recovery has stopped: ")) << stopped.toStdString();
  EXPECT_TRUE(stopped.contains("File too large")) << "the system's reason: " << stopped.toStdString();
  std::vector<QMessageBox*> boxes = recovery_boxes(window.get());
  ASSERT_EQ(boxes.size(), 1u) << "told once";
  EXPECT_EQ(boxes[0]->icon(), QMessageBox::Warning);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box blocks nothing";

  window->flushJournal();  // the retry, without its five seconds
  pump(100);
  EXPECT_TRUE(window->recoveryFailure().isEmpty()) << window->recoveryFailure().toStdString();
  EXPECT_EQ(window->statusBar()->currentMessage(), "Crash recovery works again.");
  EXPECT_FALSE(said->isVisible());
  boxes = recovery_boxes(window.get());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->icon(), QMessageBox::Information);
  tavrix_data14 back;
  ASSERT_EQ(read_datatype14(chart->tmp_filename.c_str(), back), 0);
  EXPECT_EQ(back.npointSymbols, 3) << "the journal holds every symbol again";
}

}  // namespace
