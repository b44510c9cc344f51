// Crash recovery end to end on a real X display (run under xvfb-run): the
// program, started from its run directory with the test's private home,
// opens files of several kinds and a chart that it edits, and is killed
// with SIGKILL; started again, it asks whether to restore the last session,
// and on Yes brings back every layer with its settings and the chart with
// its edit (the list, its session text and a control image of the view).
// On No nothing is restored and the next log replaces the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/app_main.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/loaders.h"
#include "app/main_window.h"
#include "app/main_window_session.h"
#include "layers/layer_session.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "tests/app/gl/gui_application.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/layers/layer_session_helpers.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

// The restored view: a grid, station plots, a model, shapefile lines and a chart
// over the base map. Glyphs and antialiased lines vary between drivers: a
// channel may be off by 48 and 0.5 % of the pixels may differ; a layer
// missing from the view changes far more.
const tvtest::ControlSuite kControls{"session", 48, 0.005};

std::string session_path() {
  return std::string(std::getenv("HOME")) + "/tvperf.log";
}

// The run of the program that crashes, in a process of its own: the
// program's own start-up from the run directory, files opened through the
// window, a layer hidden, an edit on the chart saved automatically to its
// temporary file and the session logged; then it says so on the descriptor
// given first and waits to be killed. The files to open follow.
int crashing_run(const std::vector<std::string>& args) {
  if (args.empty()) return 1;
  const int ready = std::atoi(args[0].c_str());
  if (chdir(tvtest::rundir("").c_str()) != 0) return 2;
  tvtest::ensure_gui_application();
  const std::unique_ptr<MainWindow> window = tvtest::show_main_window();
  if (!window->view()->isValid()) return 3;
  for (size_t i = 1; i < args.size(); ++i)
    if (!window->fileOpen(args[i].c_str())) return 4;
  gl_man.hide_layer(1);
  if (!gl_man.add_graphic_element(101, 110.0f, 30.0f)) return 5;
  if (!autosave_synopticchart()) return 6;
  window->doAppLogging();
  if (write(ready, "r", 1) != 1) return 7;
  for (;;) pump(100);
}

const tvtest::ChildProgram crashing("crashing_run", crashing_run);

class SessionRestoreGL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    settings = std::string(std::getenv("HOME")) + "/tvconfig.ini";
    std::remove(settings.c_str());
    std::remove(session_path().c_str());
  }
  void TearDown() override {
    window.reset();
    std::remove(settings.c_str());
    EXPECT_EQ(chdir(cwd), 0);
  }
  // The program started again, as it starts, from the run directory.
  void start_again() {
    tvtest::ensure_gui_application();
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
    window = tvtest::show_main_window(answer);
    ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
  }
  // Events run until the question has been answered.
  void until_answered() {
    QElapsedTimer t;
    t.start();
    while (perf_man.restore_pending() && t.elapsed() < 30000) pump(20);
    ASSERT_FALSE(perf_man.restore_pending()) << "the question was never asked";
  }

  char cwd[4096];
  std::string settings;
  std::unique_ptr<MainWindow> window;
  restore_question answer = restore_question_box;  // the question after a crash
};

bool answered_yes = false;

TEST_F(SessionRestoreGL, AKilledRunComesBackWithItsLayersAndItsEditedChart) {
  tvtest::TempDir dir;
  // The chart is a copy saved well before its edit.
  const std::string chart = dir.file("chart.txt");
  ASSERT_TRUE(tvtest::write_file(chart, tvtest::read_file(tvtest::fixture("diamond14/full.txt"))));
  struct stat st {};
  ASSERT_EQ(stat(chart.c_str(), &st), 0);
  const timespec old[2] = {{st.st_mtim.tv_sec - 100, 0}, {st.st_mtim.tv_sec - 100, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, chart.c_str(), old, 0), 0);
  const std::vector<std::string> files = {tvtest::fixture("grid_layer/bump.txt"),
                                          tvtest::fixture("diamond_station/t7_track.txt"),
                                          tvtest::fixture("diamond_station/t1_lattice.txt"),
                                          tvtest::fixture("model_layer/model.grib2"),
                                          tvtest::fixture("shapes/arcs.shp"),
                                          chart};

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(fcntl(ready[0], F_SETFD, FD_CLOEXEC), 0);
  std::vector<std::string> args = {std::to_string(ready[1])};
  args.insert(args.end(), files.begin(), files.end());
  const pid_t pid = tvtest::start_child_program("crashing_run", args);
  ASSERT_GT(pid, 0);
  close(ready[1]);
  pollfd p{ready[0], POLLIN, 0};
  const bool logged = poll(&p, 1, 120000) == 1;
  char c = 0;
  const bool said = logged && read(ready[0], &c, 1) == 1;
  close(ready[0]);
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(said) << "the first run ended before it logged its session, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status));

  const std::string crashed = tvtest::read_file(session_path());
  const std::vector<std::string> entries = tvtest::session_entries(crashed);
  ASSERT_EQ(entries.size(), files.size()) << crashed;
  EXPECT_EQ(entries[1], "7 hidden " + files[1]);
  EXPECT_EQ(entries[5], "14 shown " + chart);

  answered_yes = false;
  answer = [](QWidget*) { return answered_yes = true; };
  ASSERT_NO_FATAL_FAILURE(start_again());
  ASSERT_NO_FATAL_FAILURE(until_answered());
  EXPECT_TRUE(answered_yes);
  EXPECT_EQ(tvtest::session_entries(gl_man), entries);
  // Every setting as it was: written again, the session is the same text.
  EXPECT_EQ(tvtest::session_text(gl_man), crashed);
  auto* edited = dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  ASSERT_NE(edited, nullptr);
  EXPECT_TRUE(edited->modified) << "the edit is not saved to the chart file yet";
  EXPECT_EQ(editFilename, chart) << "the chart being edited, as after opening it";
  const auto timers = window->findChildren<QTimer*>();
  EXPECT_TRUE(std::any_of(timers.begin(), timers.end(), [](QTimer* t) {
    return t->interval() == 300000 && t->isActive();
  })) << "the automatic save runs";
  tavrix_data14 saved;
  ASSERT_EQ(read_datatype14(chart.c_str(), saved), 0);
  mGraphicSynopticChart unedited(chart.c_str(), saved);
  EXPECT_EQ(edited->getChildren().size(), unedited.getChildren().size() + 1) << "the edit came back";

  window->view()->makeCurrent();
  window->view()->setZoomArea(QRectF(95, 45, 35, -30));
  window->view()->update();
  pump(300);
  const QImage img = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(kControls.Matches(img, "restored"));
}

class SessionQuestionGL : public tvtest::MainWindowTest {
 protected:
  void TearDown() override {
    tvtest::MainWindowTest::TearDown();
    std::remove(session_path().c_str());
  }
};

TEST_F(SessionQuestionGL, NoRestoresNothingAndTheNextLogReplacesTheFile) {
  const std::string track = tvtest::fixture("diamond_station/t7_track.txt");
  const std::string crashed = "GraphicsLayerCount 1\nNo.0 7 0 1\n" + track + "\n25 0 0 0 0 0\n";
  ASSERT_TRUE(tvtest::write_file(session_path(), crashed));
  // The program's own question, answered No; the timer's log while it is
  // asked writes nothing.
  QString title, text;
  std::string asked_log;
  bool yes_is_default = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    answer.stop();
    title = box->windowTitle();
    text = box->text();
    yes_is_default = box->defaultButton() == box->button(QMessageBox::Yes);
    if (auto* asking = qobject_cast<MainWindow*>(box->parentWidget())) asking->doAppLogging();
    asked_log = tvtest::read_file(session_path());
    box->button(QMessageBox::No)->click();
  });
  answer.start(20);
  ASSERT_NO_FATAL_FAILURE(open_window());
  QElapsedTimer t;
  t.start();
  while (perf_man.restore_pending() && t.elapsed() < 30000) pump(20);
  ASSERT_FALSE(perf_man.restore_pending()) << "the question was never answered";
  EXPECT_EQ(title, "Restore last session");
  EXPECT_EQ(text, "The app did not quit normally, do you like to restore last session?");
  EXPECT_TRUE(yes_is_default);
  EXPECT_TRUE(gl_man.layers.empty());
  EXPECT_EQ(asked_log, crashed) << "kept while the question was open";
  EXPECT_EQ(tvtest::read_file(session_path()), "GraphicsLayerCount 0\n")
      << "the declined session is replaced at once";
}

bool damaged_answer = false;

// A session file damaged after its first entry: Yes brings back that entry,
// and either answer says once, in the status bar and a box that blocks
// nothing, from which line it does not read and where it is kept; the next
// log writes a new file and the damaged one stays as it was.
class DamagedSessionQuestion : public SessionQuestionGL, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    SessionQuestionGL::TearDown();
    std::remove((session_path() + ".damaged").c_str());
  }
};

TEST_P(DamagedSessionQuestion, IsToldOnceAndTheFileKeptAside) {
  const std::string track = tvtest::fixture("diamond_station/t7_track.txt");
  const std::string crashed =
      "GraphicsLayerCount 2\nNo.0 7 0 1\n" + track + "\n25 0 0 0 0 0\nNo.1 7 0 1\n" + track + "\n25 0 zero\n";
  const std::string kept = session_path() + ".damaged";
  const bool yes = GetParam();
  {
    ASSERT_TRUE(tvtest::write_file(session_path(), crashed));
    damaged_answer = yes;
    tvtest::StderrCapture err;
    window = tvtest::show_main_window([](QWidget*) { return damaged_answer; });
    ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
    QElapsedTimer t;
    t.start();
    while (perf_man.restore_pending() && t.elapsed() < 30000) pump(20);
    ASSERT_FALSE(perf_man.restore_pending()) << "the question was never answered";
    pump(100);
    const std::string said = err.text();
    EXPECT_EQ(gl_man.layers.size(), yes ? 1u : 0u);
    const std::string where = session_path() + " is damaged from line 5";
    std::vector<QMessageBox*> boxes;
    for (QMessageBox* b : window->findChildren<QMessageBox*>())
      if (b->isVisible() && b->windowTitle() == "Restore last session") boxes.push_back(b);
    ASSERT_EQ(boxes.size(), 1u) << "told once";
    EXPECT_FALSE(boxes[0]->isModal());
    const std::string text = boxes[0]->text().toStdString();
    EXPECT_NE(text.find(where), std::string::npos) << text;
    EXPECT_NE(text.find(kept), std::string::npos) << text;
    if (yes) {
      EXPECT_NE(text.find("the 1 layer before it is restored"), std::string::npos) << text;
    }
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), text.substr(0, text.find('\n')));
    size_t lines = 0;
    for (size_t at = said.find(where); at != std::string::npos; at = said.find(where, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << said;
    EXPECT_EQ(tvtest::read_file(kept), crashed);
    EXPECT_NE(tvtest::read_file(session_path()), crashed) << "the next log wrote a new file";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedSessionQuestion, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Yes" : "No"); });

int asked = 0;

// Batch mode shows the window and hides it again at once: nobody is there to
// answer, so the question is not asked and the file is kept, unwritten, for
// the next start.
TEST_F(SessionQuestionGL, AWindowHiddenAtOnceAsksNothingAndKeepsTheFile) {
  const std::string track = tvtest::fixture("diamond_station/t7_track.txt");
  const std::string crashed = "GraphicsLayerCount 1\nNo.0 7 0 1\n" + track + "\n25 0 0 0 0 0\n";
  ASSERT_TRUE(tvtest::write_file(session_path(), crashed));
  asked = 0;
  window = std::make_unique<MainWindow>();
  window->ask_restore_last_session = [](QWidget*) { return ++asked, true; };
  window->show();
  QElapsedTimer t;
  t.start();
  while (!window->view()->isValid() && t.elapsed() < 30000) QApplication::processEvents();
  window->hide();
  ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
  pump(200);
  ASSERT_TRUE(window->fileOpen(track.c_str()));
  window->doAppLogging();
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(perf_man.restore_pending());
  EXPECT_EQ(tvtest::read_file(session_path()), crashed);
}

}  // namespace
