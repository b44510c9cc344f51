// The files of crash recovery as a forecaster's home may hold them: a chart
// temporary file or a session file that is a link, another user's or
// damaged is never followed, read or deleted (one line, and the rest of the
// session comes back); a lock that cannot be had or a disk that is full
// stops the log and says why, once, and says so again when it works; the
// journals of a declined session go with it, and a start with no other
// instance running removes the journals nobody names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "data/diamond_chart.h"
#include "data/diamond_grid.h"
#include "data/private_file.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_session.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "layers/performance_manager.h"
#include "render/mgraphic_whether_symbol.h"
#include "tests/layers/chart_test_env.h"
#include "tests/layers/layer_session_helpers.h"
#include "tests/support/test_env.h"

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

class RecoveryFiles : public tvtest::ChartTest {
 protected:
  void SetUp() override {
    tvtest::ChartTest::SetUp();
    // The private directory as a fresh start finds it, and the test's own
    // files in a folder of its own.
    std::error_code ec;
    std::filesystem::remove_all(home + "/state", ec);
    base = scratch.path();
  }
  void TearDown() override {
    tvtest::ChartTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(home + "/state", ec);
  }

  // A journal of a never-saved chart with one symbol, as a run leaves it.
  std::string journal() {
    mGraphicSynopticChart chart;
    chart.Add(new mGraphicWhetherSymbol(124, 110.0f, 30.0f));
    EXPECT_EQ(chart.synchronize_data(nullptr), 1);
    chart.keep_tmp_file = true;
    return chart.tmp_filename;
  }
  // A session of a grid, a never-saved chart naming `tmp`, and a grid, as
  // the writer puts it.
  std::string session_naming(const std::string& tmp) {
    graphicsLayerManager shown;
    const std::string grid = tvtest::fixture("grid_layer/bump.txt");
    tavrix_data4 g;
    EXPECT_EQ(read_datatype4(grid.c_str(), g), 0);
    shown.add_graphic_layer(LAYER_GRID, true, new mGraphicLayerGrid(grid, g));
    auto* chart = new mGraphicSynopticChart();
    chart->tmp_filename = "@TMP@";
    shown.add_graphic_layer(LAYER_SYNOPTIC_CHART, true, chart);
    shown.add_graphic_layer(LAYER_GRID, true, new mGraphicLayerGrid(grid, g));
    std::string text = tvtest::session_text(shown);
    chart->tmp_filename.clear();
    while (!shown.layers.empty()) shown.remove_layer(0, false);
    const size_t at = text.find("@TMP@");
    EXPECT_NE(at, std::string::npos);
    return text.replace(at, 5, tmp);
  }

  tvtest::TempDir scratch;
  std::string base;
};

// The temporary file a session names, as a forecaster's home may hold it.
struct BadJournal {
  const char* name;
  const char* said;  // what the line says of it
};

class BadJournals : public RecoveryFiles, public ::testing::WithParamInterface<BadJournal> {};

TEST_P(BadJournals, AreLeftAloneWithOneLineAndTheRestOfTheSessionComesBack) {
  const std::string kind = GetParam().name;
  const std::string tmp = journal();
  ASSERT_FALSE(tmp.empty());
  const std::string victim = base + "/victim.txt";
  ASSERT_TRUE(tvtest::write_file(victim, "the forecaster's own words\n"));
  if (kind == "link") {
    ASSERT_EQ(::unlink(tmp.c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), tmp.c_str()), 0);
  } else if (kind == "another user's") {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
    ASSERT_EQ(::chown(tmp.c_str(), 65534, 65534), 0);
  } else {
    ASSERT_TRUE(tvtest::write_file(tmp, "diamond 14 x\n 1 2 3 garbage"));
  }
  const std::string before = tvtest::read_file(tmp);
  std::vector<std::string> notes;
  std::string said;
  {
    tvtest::StderrCapture err;
    std::istringstream in(session_naming(tmp));
    restore_layer_session(in, list, &notes);
    said = err.text();
  }
  ASSERT_EQ(list.layers.size(), 2u) << "both grids; the chart has nothing to come back from";
  EXPECT_EQ(list.layers[0].kind, LAYER_GRID);
  EXPECT_EQ(list.layers[1].kind, LAYER_GRID);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find(tmp), std::string::npos) << notes[0];
  EXPECT_NE(notes[0].find(GetParam().said), std::string::npos) << notes[0];
  EXPECT_NE(said.find(notes[0]), std::string::npos) << said;
  ASSERT_TRUE(exists(tmp)) << "never deleted";
  EXPECT_EQ(tvtest::read_file(tmp), before);
  EXPECT_EQ(tvtest::read_file(victim), "the forecaster's own words\n") << "never written through";
  // Neither is it removed when the session is declined.
  {
    performanceManager log(base + "/tvperf.log");
    ASSERT_TRUE(tvtest::write_file(log.path(), session_naming(tmp)));
    graphicsLayerManager empty;
    log.attach(&empty);
    ASSERT_TRUE(log.DetectLastSessionStatus());
    tvtest::StderrCapture quiet;
    log.RemoveDeclinedChartFiles();
  }
  EXPECT_TRUE(exists(tmp));
  ::unlink(tmp.c_str());
}

INSTANTIATE_TEST_SUITE_P(Table, BadJournals,
                         ::testing::Values(BadJournal{"link", "is a symbolic link"},
                                           BadJournal{"another user's", "belongs to another user"},
                                           BadJournal{"damaged", "does not read (\"garbage\" at byte 20 is not "
                                                                 "a number of the kind expected there)"}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_F(RecoveryFiles, ANeverSavedChartComesBackUntitledAndModifiedFromItsJournal) {
  const std::string tmp = journal();
  std::istringstream in(session_naming(tmp));
  std::vector<std::string> notes;
  restore_layer_session(in, list, &notes);
  EXPECT_TRUE(notes.empty());
  ASSERT_EQ(list.layers.size(), 3u);
  auto* chart = dynamic_cast<mGraphicSynopticChart*>(list.layers[1].layer);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->name(), "untitled") << "never named after its temporary file";
  EXPECT_TRUE(chart->filename().empty());
  EXPECT_TRUE(chart->modified);
  EXPECT_EQ(chart->getChildren().size(), 1u);
  EXPECT_EQ(chart->tmp_filename, tmp) << "its journal from now on";
  // Saved, the journal goes.
  ASSERT_EQ(chart->synchronize_data((base + "/saved.txt").c_str()), 1);
  EXPECT_FALSE(exists(tmp));
}

// A session file that is a link, a folder or another user's: the start says so
// once, the restore and the log say why, and the file is left as it was.
struct BadSession {
  const char* name;
  const char* said;
};
void PrintTo(const BadSession& row, std::ostream* os) { *os << row.name; }

class BadSessions : public RecoveryFiles, public ::testing::WithParamInterface<BadSession> {};

TEST_P(BadSessions, AreNeitherFollowedNorReplaced) {
  const std::string kind = GetParam().name;
  const std::string path = base + "/tvperf.log", elsewhere = base + "/dotfiles-session";
  ASSERT_TRUE(tvtest::write_file(elsewhere, session_naming("")));
  if (kind == "link") {
    ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
  } else if (kind == "folder") {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  } else {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
    ASSERT_TRUE(tvtest::write_file(path, session_naming("")));
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  {
    performanceManager log(path);
    log.attach(&list);
    tvtest::StderrCapture err;
    EXPECT_FALSE(log.DetectLastSessionStatus());
    EXPECT_NE(err.text().find(GetParam().said), std::string::npos);
    const std::vector<std::string> notes = log.RestoreSession();
    EXPECT_TRUE(list.layers.empty());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(GetParam().said), std::string::npos) << notes[0];
    log.LogSession();
    EXPECT_NE(log.health().find(GetParam().said), std::string::npos) << log.health();
  }
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0) << "never deleted";
  if (kind == "link") {
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
    EXPECT_EQ(tvtest::read_file(elsewhere), session_naming(""));
  } else if (kind == "folder") {
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << "the folder stays";
    ::rmdir(path.c_str());
  } else {
    EXPECT_EQ(st.st_uid, 65534u) << "still the other user's";
    EXPECT_EQ(tvtest::read_file(path), session_naming(""));
    ::unlink(path.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadSessions,
                         ::testing::Values(BadSession{"link", "is a symbolic link"},
                                           BadSession{"folder", "is not a regular file"},
                                           BadSession{"another user's", "belongs to another user"}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// A session file that does not read to its end: what comes before the
// damage is restored, the forecaster is told from which line it does not
// read and what came back, and the file is kept aside (the user's alone)
// where no later log writes.
struct DamagedSession {
  const char* name;
  const char* from;  // the text the damage starts at
  const char* to;    // what takes its place
  bool cut;          // the file ends at the damage
  size_t restored;
  const char* restored_said;
};
void PrintTo(const DamagedSession& row, std::ostream* os) { *os << row.name; }

class DamagedSessions : public RecoveryFiles, public ::testing::WithParamInterface<DamagedSession> {
 protected:
  // The one copy kept beside the session file other than `known`.
  std::string kept_copy(const std::string& known = "") {
    std::string found;
    for (const auto& f : std::filesystem::directory_iterator(base)) {
      const std::string n = f.path().filename().string();
      if (n.rfind("tvperf.log.damaged", 0) == 0 && f.path().string() != known) {
        EXPECT_TRUE(found.empty()) << "one copy: " << found << ", " << n;
        found = f.path().string();
      }
    }
    return found;
  }
};

TEST_P(DamagedSessions, RestoreWhatReadsSayWhereAndKeepTheFile) {
  const DamagedSession& row = GetParam();
  const std::string good = session_naming("");
  std::string damaged = good;
  const size_t at = row.from[0] ? damaged.find(row.from) : damaged.size();
  ASSERT_NE(at, std::string::npos);
  damaged = row.cut ? damaged.substr(0, at + std::strlen(row.from) / 2)
                    : damaged.replace(at, std::strlen(row.from), row.to);
  const long line = 1 + std::count(damaged.begin(), damaged.begin() + static_cast<long>(at), '\n');
  const std::string path = base + "/tvperf.log";
  ASSERT_TRUE(tvtest::write_file(path, damaged));
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const std::string unnamed = journal();
  std::string first;
  {
    performanceManager log(path);
    log.attach(&list);
    ASSERT_TRUE(log.DetectLastSessionStatus()) << "a damaged file is offered";
    EXPECT_TRUE(exists(unnamed)) << "what the damaged part names is not known: no journal is swept";
    std::vector<std::string> notes;
    std::string said;
    {
      tvtest::StderrCapture err;
      notes = log.RestoreSession();
      said = err.text();
    }
    EXPECT_EQ(list.layers.size(), row.restored);
    ASSERT_FALSE(notes.empty());
    const std::string& note = notes.front();
    EXPECT_NE(note.find(path + " is damaged from line " + std::to_string(line)), std::string::npos) << note;
    EXPECT_NE(note.find(row.restored_said), std::string::npos) << note;
    EXPECT_NE(said.find(note), std::string::npos) << "said on standard error too: " << said;
    first = kept_copy();
    ASSERT_FALSE(first.empty()) << "a copy is kept";
    EXPECT_NE(note.find(first), std::string::npos) << note;
    EXPECT_EQ(tvtest::read_file(first), damaged);
    struct stat st {};
    ASSERT_EQ(::lstat(first.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the user's alone";
    log.LogSession();
    EXPECT_EQ(log.health(), "");
    EXPECT_EQ(tvtest::session_entries(tvtest::read_file(path)).size(), row.restored) << "logged afresh";
    EXPECT_EQ(tvtest::read_file(first), damaged) << "the log writes elsewhere";
  }
  while (!list.layers.empty()) list.remove_layer(0, false);

  // The same damage at a later start, declined: said again, kept in a copy
  // of its own, the first one untouched.
  ASSERT_TRUE(tvtest::write_file(path, damaged));
  {
    performanceManager log(path);
    log.attach(&list);
    ASSERT_TRUE(log.DetectLastSessionStatus());
    std::vector<std::string> notes;
    {
      tvtest::StderrCapture quiet;
      notes = log.RemoveDeclinedChartFiles();
    }
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("is damaged from line " + std::to_string(line)), std::string::npos) << notes[0];
    const std::string second = kept_copy(first);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(notes[0].find(second), std::string::npos) << notes[0];
    log.LogSession();
    EXPECT_EQ(tvtest::read_file(second), damaged);
    EXPECT_EQ(tvtest::read_file(first), damaged);
  }
  ::unlink(unnamed.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSessions,
    ::testing::Values(
        DamagedSession{"an_entry", "No.2 ", "Nx.2 ", false, 2, "the 2 layers before it are restored"},
        DamagedSession{"the_header", "GraphicsLayerCount", "GraphicsLayerCoun7", false, 0,
                       "no layer is restored"},
        DamagedSession{"cut_short", "No.1 ", "", true, 1, "the 1 layer before it is restored"},
        DamagedSession{"more_than_it_counts", "", "No.3 x\n", false, 3, "the 3 layers before it are restored"}),
    [](const auto& info) { return std::string(info.param.name); });

// How logging stops, and that it says so once and again when it works.
TEST_F(RecoveryFiles, ALockThatIsALinkOrAFullDiskStopsTheLogOnceAndItsRecoveryIsTold) {
  const std::string path = base + "/tvperf.log";
  list.add_graphic_layer(LAYER_GRID, true,
                         new mGraphicLayerGrid(tvtest::fixture("grid_layer/bump.txt"), [] {
                           tavrix_data4 g;
                           EXPECT_EQ(read_datatype4(tvtest::fixture("grid_layer/bump.txt").c_str(), g), 0);
                           return g;
                         }()));
  int told = 0;
  {
    ASSERT_EQ(::symlink((base + "/elsewhere").c_str(), (path + ".lock").c_str()), 0);
    performanceManager log(path);
    log.attach(&list);
    log.set_health_listener([&] { ++told; });
    log.LogSession();
    log.LogSession();
    EXPECT_NE(log.health().find("tvperf.log.lock is a symbolic link"), std::string::npos) << log.health();
    EXPECT_EQ(told, 1) << "told once";
    EXPECT_FALSE(exists(path));
    EXPECT_FALSE(exists(base + "/elsewhere")) << "the link is not followed";
    ASSERT_EQ(::unlink((path + ".lock").c_str()), 0);
    log.LogSession();
    EXPECT_EQ(log.health(), "");
    EXPECT_EQ(told, 2) << "and told again when it works";
    EXPECT_TRUE(exists(path));

    // A full disk: the file may grow no more than a few bytes.
    list.layers[0].visible = false;
    const std::string good = tvtest::read_file(path);
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    log.LogSession();
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_NE(log.health().find("cannot be written"), std::string::npos) << log.health();
    EXPECT_EQ(told, 3);
    EXPECT_EQ(tvtest::read_file(path), good) << "the last good session stays";
    log.LogSession();
    EXPECT_EQ(log.health(), "");
    EXPECT_EQ(told, 4);
  }
  EXPECT_FALSE(exists(path)) << "a normal end removes the session";
  EXPECT_FALSE(exists(path + ".lock")) << "and its lock";
}

TEST_F(RecoveryFiles, ADeclinedSessionTakesItsJournalsAlong) {
  const std::string named = journal(), unnamed = journal();
  const std::string path = base + "/tvperf.log";
  ASSERT_TRUE(tvtest::write_file(path, session_naming(named)));
  {
    performanceManager log(path);
    log.attach(&list);
    ASSERT_TRUE(log.DetectLastSessionStatus());
    EXPECT_TRUE(exists(named)) << "kept while the question is open";
    EXPECT_FALSE(exists(unnamed)) << "a journal nobody names goes at the start";
    log.RemoveDeclinedChartFiles();
  }
  EXPECT_FALSE(exists(named));
}

TEST_F(RecoveryFiles, AStartRemovesOnlyTheJournalsNoLiveInstanceOwns) {
  const std::string orphan = journal();
  const std::string dir = state_dir();
  const std::string half = dir + "." + orphan.substr(dir.size()) + ".AbC123";  // a write cut by a kill
  const std::string half_now = dir + "." + orphan.substr(dir.size()) + ".tvsave-AbC123";  // as saves name them now
  const std::string other = dir + "notes.txt";
  const std::string link = dir + "m14_2024031512_fedcba9876543210.tmp";
  ASSERT_TRUE(tvtest::write_file(half, "diamond 14"));
  ASSERT_TRUE(tvtest::write_file(half_now, "diamond 14"));
  ASSERT_TRUE(tvtest::write_file(other, "not ours"));
  ASSERT_EQ(::symlink((base + "/elsewhere").c_str(), link.c_str()), 0);
  // Another instance runs: it holds the directory.
  {
    const int held = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    performanceManager log(base + "/a.log");
    log.attach(&list);
    EXPECT_FALSE(log.DetectLastSessionStatus());
    ::close(held);
  }
  EXPECT_TRUE(exists(orphan)) << "another instance may own it";
  {
    performanceManager log(base + "/b.log");
    log.attach(&list);
    tvtest::StderrCapture err;
    EXPECT_FALSE(log.DetectLastSessionStatus());
    EXPECT_NE(err.text().find(link), std::string::npos) << "the link is told of once";
  }
  EXPECT_FALSE(exists(orphan));
  EXPECT_FALSE(exists(half));
  EXPECT_FALSE(exists(half_now));
  EXPECT_TRUE(exists(other)) << "only the chart journals' names";
  EXPECT_TRUE(exists(link)) << "a link is never removed";
  ::unlink(link.c_str());
}

TEST_F(RecoveryFiles, EveryEditAndAttributeChangeStartsTheJournal) {
  static int told = 0;
  told = 0;
  mGraphicSynopticChart::edit_listener = [] { ++told; };
  tavrix_data14 record;
  ASSERT_EQ(read_datatype14(tvtest::fixture("diamond14/full.txt").c_str(), record), 0);
  {
    tvtest::StderrCapture quiet;
    mGraphicSynopticChart chart("full.txt", record);
    chart.modified = chart.modified_since_autosave = false;
    const int built = told;
    chart.update_graph_param(&chart, 2);
    EXPECT_FALSE(chart.modified) << "a restore's own update is no edit";
    tagSynopticChartParam p = chart.param;
    p.large_text = 1;
    chart.set_chart_param(p);
    EXPECT_TRUE(chart.modified_since_autosave);
    EXPECT_EQ(told, built + 1);
    chart.modified_since_autosave = false;
    tagGraphicContourParam wider = *chart.get_contour_param(1);
    ++wider.line_width;
    chart.set_contour_param(1, wider);
    EXPECT_TRUE(chart.modified_since_autosave);
    chart.Add(new mGraphicWhetherSymbol(124, 110.0f, 30.0f));
    EXPECT_EQ(told, built + 3);
  }
  mGraphicSynopticChart::edit_listener = nullptr;
}

// A home that has gone read-only (a disk remounted so after errors, an
// export gone read-only), with the files a killed run left there: nobody
// can write over the session, so it is offered and restored as on any
// start, the unsaved chart with it, unless a live instance still holds the
// lock. Run in a child of its own mount namespace (skipped where one cannot
// be had).
TEST_F(RecoveryFiles, AHomeThatHasGoneReadOnlyStillOffersTheSessionAKilledRunLeft) {
  for (const bool live : {false, true}) {
    SCOPED_TRACE(live ? "a live instance holds the lock" : "no live instance");
    const std::string home_dir = base + (live ? "/live" : "/alone");
    ASSERT_EQ(::mkdir(home_dir.c_str(), 0700), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Exit codes: 0 as expected, 77 no mount namespace, others the step.
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", home_dir.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
        ::_exit(77);
      ::setenv("XDG_STATE_HOME", (home_dir + "/state").c_str(), 1);
      const std::string path = home_dir + "/tvperf.log";
      const std::string tmp = journal();
      if (tmp.rfind(home_dir, 0) != 0 || !tvtest::write_file(path, session_naming(tmp))) ::_exit(2);
      const std::string written = tvtest::read_file(path);
      // The lock as the killed run left it, or as a live run holds it (a
      // file open for writing would keep the remount from happening).
      const int made = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (made < 0) ::_exit(3);
      ::close(made);
      const int lock = live ? ::open((path + ".lock").c_str(), O_RDONLY | O_CLOEXEC) : -1;
      if (live && (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0)) ::_exit(3);
      if (::mount(nullptr, home_dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(77);
      graphicsLayerManager back;
      {
        tvtest::StderrCapture quiet;
        performanceManager log(path);
        log.attach(&back);
        const bool offered = log.DetectLastSessionStatus();
        if (offered != !live) ::_exit(offered ? 4 : 5);
        log.set_restore_pending(offered);
        log.RestoreSession();
        log.set_restore_pending(false);
        if (back.layers.size() != (live ? 0u : 3u)) ::_exit(6);
        if (!live) {
          const auto* chart = dynamic_cast<const mGraphicSynopticChart*>(back.get_drawing_graphics());
          if (!chart || chart->getChildren().size() != 1 || !chart->modified) ::_exit(7);
        }
        log.LogSession();
        if (log.health().empty()) ::_exit(8);  // the window says recovery has stopped
      }
      if (tvtest::read_file(path) != written || !exists(tmp)) ::_exit(9);
      while (!back.layers.empty()) back.remove_layer(0, false);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace to make a read-only home in";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that went wrong";
  }
}

}  // namespace
