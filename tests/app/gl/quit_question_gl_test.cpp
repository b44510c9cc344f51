// Quitting the real main window with a chart not saved, while the layer
// manager, the tool box and the sounding window are open: the question
// offers Save, Discard and Cancel; Cancel leaves every window as it was,
// the others end the run and close those windows with the main one. And
// crash recovery that stops (a disk that takes no more, folders that cannot
// be written) is told once, in the status bar and a box that blocks
// nothing, and again when it works.
#include <gtest/gtest.h>
#include <signal.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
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
#include <vector>

#include "app/app_globals.h"
#include "app/main_window.h"
#include "data/diamond_chart.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/synoptic_tool_table.h"
#include "mgui2/synopticscale_toolbox.h"
#include "render/mgraphic_whether_symbol.h"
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
void PrintTo(const QuitRow& row, std::ostream* os) { *os << row.name; }

// The window worked as a forecaster works it, with its journals in the
// test's home.
class WorkedWindow : public tvtest::ChartWindowTest {
 protected:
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

class QuitQuestion : public WorkedWindow, public ::testing::WithParamInterface<QuitRow> {};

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

// Save in the question goes through the charts one by one, each the chart
// being edited while it is saved. When one of them is not saved (its save
// dialog cancelled, a folder that is not there) the window stays, and so
// does the chart the forecaster was editing: what is drawn next must not go
// into the chart the question last reached.
struct StoppedSaveRow {
  const char* name;
  const char* answer;  // the file name given in the first save dialog; none cancels it
};
void PrintTo(const StoppedSaveRow& row, std::ostream* os) {
  *os << row.name;
}

class StoppedSave : public tvtest::ChartWindowTest, public ::testing::WithParamInterface<StoppedSaveRow> {
 protected:
  void TearDown() override {
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, true);
    gl_man.remove_zombie_layers();
    ChartWindowTest::TearDown();
  }
};

TEST_P(StoppedSave, KeepsTheChartBeingEdited) {
  const StoppedSaveRow& row = GetParam();
  open_window();
  window->fileNew();
  window->fileNew();
  std::vector<mGraphicLayer*> charts = gl_man.get_all_drawn_graphics();
  ASSERT_EQ(charts.size(), 2u);
  // The chart asked for last is the one edited: the question reaches the
  // other first.
  for (size_t k = 0; k < gl_man.layers.size(); ++k)
    if (gl_man.layers[k].layer == charts.back()) gl_man.set_drawing_layer(static_cast<int>(k));
  mGraphicLayer* edited = gl_man.get_drawing_graphics();
  ASSERT_EQ(edited, charts.back());

  tvtest::TempDir dir;
  const std::string answer = row.answer ? dir.file(row.answer) : std::string();
  int dialogs = 0;
  QString warning;
  tvtest::when_modal<QMessageBox>([&](QMessageBox* box) {
    tvtest::when_modal<QFileDialog>([&](QFileDialog* d) {
      ++dialogs;
      if (answer.empty()) {
        d->reject();
        return;
      }
      tvtest::when_modal<QMessageBox>([&](QMessageBox* failed) {
        warning = failed->text();
        failed->close();
      });
      d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(answer));
      QMetaObject::invokeMethod(d, "accept");
    });
    box->button(QMessageBox::Save)->click();
  });
  EXPECT_FALSE(window->close());
  pump(100);
  EXPECT_EQ(dialogs, 1);
  if (!answer.empty())
    EXPECT_TRUE(warning.startsWith("The chart was not saved to ")) << warning.toStdString();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(gl_man.get_drawing_graphics(), edited) << "the chart being edited stays the one chosen";
}

INSTANTIATE_TEST_SUITE_P(Table, StoppedSave,
                         ::testing::Values(StoppedSaveRow{"dialog_cancelled", nullptr},
                                           StoppedSaveRow{"folder_not_there", "gone/chart.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The message boxes of crash recovery the window shows.
std::vector<QMessageBox*> recovery_boxes(QWidget* window) {
  std::vector<QMessageBox*> out;
  for (QMessageBox* b : window->findChildren<QMessageBox*>())
    if (b->isVisible() && b->windowTitle() == "Crash recovery") out.push_back(b);
  return out;
}

// The calling thread's right to write where modes forbid it (the
// superuser's), taken away or given back; without it a folder of mode 0500
// is read-only to its owner, as it is to anybody else.
void override_modes(bool on) {
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[2]{};
  if (syscall(SYS_capget, &head, caps) != 0) return;
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    const unsigned bit = 1u << (cap % 32);
    if (on)
      caps[cap / 32].effective |= caps[cap / 32].permitted & bit;
    else
      caps[cap / 32].effective &= ~bit;
  }
  syscall(SYS_capset, &head, caps);
}

// What stops crash recovery, and which writer finds it out.
struct StopRow {
  const char* name;
  bool read_only;  // the folders of the session file and the journals; else a full disk
  bool autosave;   // the five-minute automatic save meets it first; else the journal
  const char* reason;
};
void PrintTo(const StopRow& row, std::ostream* os) { *os << row.name; }

class RecoveryStops : public WorkedWindow, public ::testing::WithParamInterface<StopRow> {
 protected:
  void stop(bool on) {
    const StopRow& row = GetParam();
    if (row.read_only) {
      const std::string home = std::getenv("HOME");
      for (const std::string& d : {home, home + "/state/tvue"}) chmod(d.c_str(), on ? 0500 : 0700);
      override_modes(!on);
      return;
    }
    // The disk takes no more than a few bytes per file.
    static struct sigaction old {};
    static rlimit saved{};
    if (on) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGXFSZ, &ignore, &old);
      getrlimit(RLIMIT_FSIZE, &saved);
      rlimit small = saved;
      small.rlim_cur = 16;
      setrlimit(RLIMIT_FSIZE, &small);
    } else {
      setrlimit(RLIMIT_FSIZE, &saved);
      sigaction(SIGXFSZ, &old, nullptr);
    }
  }
};

TEST_P(RecoveryStops, IsToldOnceAndAgainWhenItWorks) {
  const StopRow& row = GetParam();
  mGraphicSynopticChart* chart = work_a_chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(window->recoveryFailure().isEmpty());

  stop(true);
  if (row.autosave) {
    // Two symbols that only the automatic save is there to write.
    auto listener = mGraphicSynopticChart::edit_listener;
    mGraphicSynopticChart::edit_listener = nullptr;
    for (float lon : {112.0f, 114.0f}) chart->Add(new mGraphicWhetherSymbol(124, lon, 35.0f));
    mGraphicSynopticChart::edit_listener = listener;
    window->fileAutoSave();
    pump(100);
  } else {
    for (double lon : {112.0, 114.0}) {
      window->toolBox()->findChild<QPushButton*>(kSynopticTools[112 - 101].button)->click();
      tvtest::click_on_map(window->view(), lon, 35);
      pump(1500);
    }
  }
  stop(false);

  // Said in the status bar for as long as it lasts, whatever the cursor's
  // position says there meanwhile.
  tvtest::move_on_map(window->view(), 100, 30);
  auto* said = window->statusBar()->findChild<QLabel*>("recoveryStatus");
  ASSERT_NE(said, nullptr);
  EXPECT_TRUE(said->isVisible());
  const QString stopped = said->text();
  EXPECT_TRUE(stopped.startsWith("Crash recovery has stopped: ")) << stopped.toStdString();
  EXPECT_TRUE(stopped.contains(row.reason)) << "the system's reason: " << stopped.toStdString();
  std::vector<QMessageBox*> boxes = recovery_boxes(window.get());
  ASSERT_EQ(boxes.size(), 1u) << "told once";
  EXPECT_EQ(boxes[0]->icon(), QMessageBox::Warning);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box blocks nothing";
  EXPECT_TRUE(window->journalPending()) << "tried again later";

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

INSTANTIATE_TEST_SUITE_P(Table, RecoveryStops,
                         ::testing::Values(StopRow{"full_disk", false, false, "File too large"},
                                           StopRow{"read_only_folders", true, false, "Permission denied"},
                                           StopRow{"full_disk_at_the_automatic_save", false, true,
                                                   "File too large"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
