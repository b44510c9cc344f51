// What a SIGTERM keeps of unsaved charts: nobody can be asked, so their
// edits go to their temporary files and the session names them for the next
// start's restore; saved work is left to end as after a window close.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/termination.h"
#include "data/diamond_chart.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "layers/performance_manager.h"
#include "render/mgraphic_whether_symbol.h"
#include "tests/layers/chart_test_env.h"
#include "tests/support/test_env.h"

namespace {

bool exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

class TerminationRecovery : public tvtest::ChartTest {};

TEST_F(TerminationRecovery, UnsavedChartsAndTheSessionOutliveTheRun) {
  const std::string session = home + "/tvperf.log";
  std::string tmp;
  {
    performanceManager log(session);
    log.attach(&list);
    auto* chart = new mGraphicSynopticChart();
    chart->Add(new mGraphicWhetherSymbol(124, 110.0f, 30.0f));
    list.add_graphic_layer(14, chart);
    ASSERT_TRUE(keep_unsaved_charts_for_recovery(list, log));
    tmp = chart->tmp_filename;
    ASSERT_FALSE(tmp.empty());
    // The run ends: the list and the log go as at exit.
    while (!list.layers.empty()) list.remove_layer(0, false);
  }
  ASSERT_TRUE(exists(tmp)) << "the edits stay in the temporary file";
  ASSERT_TRUE(exists(session)) << "the session stays to be offered";
  tavrix_data14 back;
  ASSERT_EQ(read_datatype14(tmp.c_str(), back), 0);
  EXPECT_EQ(back.npointSymbols, 1);
  // The next start offers it.
  performanceManager next(session);
  next.attach(&list);
  EXPECT_TRUE(next.DetectLastSessionStatus());
  ::unlink(tmp.c_str());
}

TEST_F(TerminationRecovery, SavedChartsKeepNoJournalAndAnEmptyListEndsAsAfterAClose) {
  const std::string session = home + "/tvperf.log";
  const std::string chart_file = home + "/saved.txt";
  {
    mGraphicSynopticChart drawn;
    drawn.Add(new mGraphicWhetherSymbol(124, 110.0f, 30.0f));
    ASSERT_EQ(drawn.synchronize_data(chart_file.c_str()), 1);
  }
  {
    performanceManager log(session);
    log.attach(&list);
    tavrix_data14 record;
    ASSERT_EQ(read_datatype14(chart_file.c_str(), record), 0);
    auto* saved = new mGraphicSynopticChart(chart_file.c_str(), record);
    list.add_graphic_layer(14, saved);
    ASSERT_TRUE(keep_unsaved_charts_for_recovery(list, log)) << "the layers are kept for the next start";
    EXPECT_TRUE(saved->tmp_filename.empty()) << "a saved chart needs no journal";
    while (!list.layers.empty()) list.remove_layer(0, false);
  }
  EXPECT_TRUE(exists(session));
  ::unlink(session.c_str());
  {
    performanceManager log(session);
    log.attach(&list);
    log.LogSession();
    EXPECT_FALSE(keep_unsaved_charts_for_recovery(list, log));
  }
  EXPECT_FALSE(exists(session)) << "with nothing to restore the end is a normal one";
  EXPECT_FALSE(exists(session + ".lock"));
}

// The window's guard on an exit from inside its event loop keeps the
// session as a kill would. A reader's child forked on the GUI thread that
// ends by exit() is not the window: only the window's own exit prepares.
std::string prepared_dir;

void mark_prepared() {
  const std::string mark = prepared_dir + "/prepared-" + std::to_string(getpid());
  if (FILE* f = std::fopen(mark.c_str(), "w")) std::fclose(f);
}

TEST(ExitWithinEventLoop, OnlyTheWindowsOwnExitPreparesNotAChildsForkedMeanwhile) {
  const tvtest::TempDir dir;
  prepared_dir = dir.path();
  const pid_t window = fork();
  ASSERT_GE(window, 0);
  if (window == 0) {
    set_termination_preparation(mark_prepared);
    set_exit_within_event_loop_guard(true);
    const pid_t reader = fork();
    if (reader < 0) _exit(90);
    if (reader == 0) std::exit(3);
    int status = 0;
    if (waitpid(reader, &status, 0) != reader || !WIFEXITED(status) || WEXITSTATUS(status) != 3) _exit(91);
    std::exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(window, &status, 0), window);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5) << "90, 91: the child's fork or end went wrong";
  std::vector<std::string> marks;
  if (DIR* d = opendir(dir.path().c_str())) {
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.') marks.push_back(e->d_name);
    closedir(d);
  }
  ASSERT_EQ(marks.size(), 1u) << "the preparation ran in the reader's child too";
  EXPECT_EQ(marks[0], "prepared-" + std::to_string(window));
}

}  // namespace
