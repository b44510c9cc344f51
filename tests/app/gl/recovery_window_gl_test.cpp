// The real program as a forecaster's session ends it: killed with SIGKILL at
// a random moment while a chart is drawn with the tool box and files are
// opened, stopped with SIGTERM, ended with File > Exit while the sounding
// window is open. Each run is a child process (the recovery driver) with a
// private home; the next start restores what the killed one left, and a
// normal quit leaves nothing of its own behind.
//
// TVUE_KILLS sets the number of kills of the kill test (3 by default;
// scripts/kill_recovery runs it with 50 and prints its figure), and
// TVUE_KILL_SEED its random seed.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/diamond_chart.h"
#include "layers/layer_session.h"
#include "tests/app/gl/recovery_child.h"
#include "tests/support/test_env.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tvtest::ChildLine;
using tvtest::RecoveryChild;

// The largest count a "word N T" line gave at or before `by` (monotonic ms).
long long count_by(const std::vector<ChildLine>& lines, const std::string& word, long long by) {
  long long n = 0;
  for (const ChildLine& l : lines)
    if (l.word == word && l.values.size() == 2 && l.time() <= by) n = std::max(n, l.values[0]);
  return n;
}

std::string stderr_of(const std::string& path) {
  return "\n--- standard error:\n" + tvtest::read_file(path);
}

// What a killed run left that does not read: the session file (entry by
// entry) and every chart temporary file in the private directory.
int corrupt_files(const std::string& home) {
  int corrupt = 0;
  const std::string session = home + "/tvperf.log";
  if (fs::exists(session)) {
    std::istringstream in(tvtest::read_file(session));
    long count = 0;
    bool whole = read_layer_session_header(in, count);
    for (long i = 0; whole && i < count; ++i) {
      tagLayerSessionEntry e;
      whole = read_layer_session_entry(in, e);
    }
    if (!whole) ++corrupt;
  }
  const fs::path state = home + "/.local/state/tvue";
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(state, ec)) {
    const std::string name = f.path().filename().string();
    if (name.rfind("m14_", 0) != 0) continue;
    tavrix_data14 chart;
    tvtest::StderrCapture quiet;
    if (read_datatype14(f.path().c_str(), chart) != 0) ++corrupt;
  }
  return corrupt;
}

// Everything under the home directory but the settings file and the
// program's cache (the base map's tessellation, kept for the next start on
// purpose): what a normal end must not leave.
std::vector<std::string> left_in(const std::string& home) {
  std::vector<std::string> left;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(home, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), home).string();
    if (it->is_directory() || rel == "tvconfig.ini" || rel.rfind(".cache/tarnvue/", 0) == 0) continue;
    left.push_back(rel);
  }
  return left;
}

// Every file and folder under the home directory is the user's alone: files
// 0600, folders 0700.
void expect_private_modes(const std::string& home) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(home, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st {};
    if (lstat(it->path().c_str(), &st) != 0) continue;
    EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? 0700u : 0600u) << it->path();
  }
}

TEST(KillRecovery, EveryLayerAndElementDrawnUpToTwoSecondsBeforeAKillComesBack) {
  const char* kills_env = std::getenv("TVUE_KILLS");
  const int kills = kills_env ? std::max(1, std::atoi(kills_env)) : 3;
  const char* seed_env = std::getenv("TVUE_KILL_SEED");
  const unsigned seed = seed_env ? static_cast<unsigned>(std::strtoul(seed_env, nullptr, 10)) : std::random_device()();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_ms(500, 10000);
  long long drawn = 0, restored = 0;
  int corrupt = 0;
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k) + " of seed " + std::to_string(seed));
    tvtest::TempDir dir;
    const std::string home = dir.file("home");
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    const std::string err = dir.file("draw.err"), err2 = dir.file("inspect.err");
    long long killed_at = 0;
    std::vector<ChildLine> lines;
    {
      RecoveryChild child(home, "draw", "0", err);
      ASSERT_TRUE(child.started());
      child.read_until(tvtest::monotonic_ms() + delay_ms(random));
      killed_at = child.signal(SIGKILL);
      int status = 0;
      ASSERT_TRUE(child.wait_end(10, status));
      ASSERT_TRUE(WIFSIGNALED(status)) << "it ended before the kill" << stderr_of(err);
      lines = child.lines();
    }
    const long long by = killed_at - 2000;
    const long long must_elements = count_by(lines, "element", by);
    const long long must_layers = count_by(lines, "layer", by);
    const long long all_elements = count_by(lines, "element", killed_at);
    const int bad = corrupt_files(home);
    corrupt += bad;
    EXPECT_EQ(bad, 0) << "files that do not read after the kill";
    // The home starts empty: every folder in it is one the program made.
    expect_private_modes(home);

    RecoveryChild next(home, "inspect", "", err2);
    ASSERT_TRUE(next.started());
    int status = 0;
    ASSERT_TRUE(next.wait_end(120, status)) << "the restarted program did not end" << stderr_of(err2);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stderr_of(err2);
    const ChildLine* back = next.last("restored");
    ASSERT_NE(back, nullptr) << stderr_of(err2);
    ASSERT_EQ(back->values.size(), 4u);
    const long long layers = back->values[0], elements = back->values[1];
    if (must_layers > 0 || must_elements > 0) {
      EXPECT_EQ(back->values[2], 1) << "the restore was not offered";
    }
    EXPECT_GE(layers, must_layers) << "data layers open two seconds before the kill";
    EXPECT_GE(elements, must_elements) << "elements drawn two seconds before the kill" << stderr_of(err2);
    EXPECT_LE(elements, all_elements);
    drawn += all_elements;
    restored += elements;
    EXPECT_EQ(left_in(home), std::vector<std::string>()) << "left after the normal quit";
    expect_private_modes(home);
  }
  std::printf("kills %d, elements drawn %lld, elements restored %lld, files corrupt %d\n", kills, drawn,
              restored, corrupt);
}

// The lines of `word` as (time, "N H" digest), the digest after `skip`
// leading values.
std::vector<std::pair<long long, std::string>> digests(const std::vector<ChildLine>& lines,
                                                       const std::string& word, size_t skip = 0) {
  std::vector<std::pair<long long, std::string>> out;
  for (const ChildLine& l : lines)
    if (l.word == word && l.values.size() == skip + 3)
      out.emplace_back(l.time(), std::to_string(l.values[skip]) + " " + std::to_string(l.values[skip + 1]));
  return out;
}

// What a killed run left that does not read, by name: the session file
// (entry by entry) and every chart temporary file in the private
// directory, but an empty one the session does not name (the name a chart
// reserves before its first journal write).
std::vector<std::string> unreadable_files(const std::string& home) {
  std::vector<std::string> bad;
  const std::string session = home + "/tvperf.log";
  const std::string text = tvtest::read_file(session);
  if (fs::exists(session)) {
    std::istringstream in(text);
    long count = 0;
    bool whole = read_layer_session_header(in, count);
    for (long i = 0; whole && i < count; ++i) {
      tagLayerSessionEntry e;
      whole = read_layer_session_entry(in, e);
    }
    if (!whole) bad.push_back("tvperf.log:\n" + text);
  }
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(home + "/.local/state/tvue", ec)) {
    const std::string name = f.path().filename().string();
    if (name.rfind("m14_", 0) != 0) continue;
    const bool named = text.find(name) != std::string::npos;
    if (!named && fs::file_size(f.path(), ec) == 0) continue;
    tavrix_data14 chart;
    tvtest::StderrCapture quiet;
    if (read_datatype14(f.path().c_str(), chart) != 0)
      bad.push_back(name + " (" + std::to_string(fs::file_size(f.path(), ec)) + " bytes" +
                    (named ? ", named by the session)" : ")"));
  }
  return bad;
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(folder, ec)) names.push_back(f.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Random edits of a new chart (symbols, fronts and texts drawn, elements
// moved and cut, undo and redo, Save and Save As to four chart files, the
// projection switched, the automatic save), killed with SIGKILL at a random
// moment: the next start offers the restore and brings back the chart
// exactly as one of the states it passed through up to two seconds before
// the kill (the journal's second and its write), never an older one, a
// damaged or an empty one, also when the start after it is killed too
// while it restores; every chart file saved reads whole as its last
// completed save or the one under way; and nothing is left behind in the
// home or the run directory. TVUE_KILLS and TVUE_KILL_SEED as above;
// TVUE_KILL_MS "LO,HI" the range of the kill's moment after the start,
// TVUE_DRIVER_DELAY (recovery_child.h) slows the writes under strace, and
// TVUE_KILL_WINDOW_MS then widens the two seconds.
TEST(KillRecovery, RandomEditsAndSavesComeBackAsTheLastEditsAndTheChartFilesWhole) {
  const char* kills_env = std::getenv("TVUE_KILLS");
  const int kills = kills_env ? std::max(1, std::atoi(kills_env)) : 3;
  const char* seed_env = std::getenv("TVUE_KILL_SEED");
  const unsigned seed =
      seed_env ? static_cast<unsigned>(std::strtoul(seed_env, nullptr, 10)) : std::random_device()();
  std::mt19937 random(seed);
  // TVUE_KILL_MS "LO,HI": the kill comes LO to HI ms after the start.
  int lo = 700, hi = 9000;
  if (const char* ms = std::getenv("TVUE_KILL_MS")) std::sscanf(ms, "%d,%d", &lo, &hi);
  std::uniform_int_distribution<int> delay_ms(lo, std::max(lo, hi));
  // TVUE_KILL_WINDOW_MS: how long before the kill an edit must be on disk
  // (longer with slowed writes).
  const long long window =
      std::getenv("TVUE_KILL_WINDOW_MS") ? std::atoll(std::getenv("TVUE_KILL_WINDOW_MS")) : 2000;
  const std::vector<std::string> run_before = names_in(tvtest::rundir(""));
  int restored_exactly = 0, files_checked = 0, cut_saves = 0;
  for (int k = 0; k < kills; ++k) {
    const unsigned walk_seed = random();
    SCOPED_TRACE("kill " + std::to_string(k) + " of seed " + std::to_string(seed));
    tvtest::TempDir dir;
    const std::string home = dir.file("home");
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home + "/charts").c_str(), 0700), 0);
    const std::string err = dir.file("edit.err"), err2 = dir.file("inspect.err");
    long long killed_at = 0;
    std::vector<ChildLine> lines;
    {
      RecoveryChild child(home, "edit", std::to_string(walk_seed), err);
      ASSERT_TRUE(child.started());
      child.read_until(tvtest::monotonic_ms() + delay_ms(random));
      killed_at = child.signal_program(SIGKILL);
      int status = 0;
      ASSERT_TRUE(child.wait_end(10, status));
      ASSERT_TRUE(WIFSIGNALED(status)) << "it ended before the kill" << stderr_of(err);
      lines = child.lines();
    }
    EXPECT_EQ(unreadable_files(home), std::vector<std::string>()) << "after the kill";
    // The states the chart may come back as: every one from two seconds
    // before the kill on, and the one it was in then.
    const auto states = digests(lines, "state");
    std::set<std::string> may;
    bool must = false;
    for (size_t i = 0; i < states.size(); ++i) {
      const bool later_before = i + 1 < states.size() && states[i + 1].first <= killed_at - window;
      if (states[i].first <= killed_at - window) must = true;
      if (!later_before) may.insert(states[i].second);
    }

    // One start in four is killed too, while it starts or restores: the
    // next one must restore the same.
    int status = 0;
    const bool restore_killed = std::uniform_int_distribution<int>(0, 3)(random) == 0;
    if (restore_killed) {
      RecoveryChild again(home, "inspect", "1", err2);
      ASSERT_TRUE(again.started());
      again.read_until(tvtest::monotonic_ms() + std::uniform_int_distribution<int>(100, 2500)(random));
      again.signal_program(SIGKILL);
      ASSERT_TRUE(again.wait_end(10, status));
      ASSERT_TRUE(WIFSIGNALED(status)) << "it ended before the kill" << stderr_of(err2);
      EXPECT_EQ(unreadable_files(home), std::vector<std::string>()) << "after a kill of the restore";
    }
    RecoveryChild next(home, "inspect", "", err2);
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(next.wait_end(120, status)) << "the restarted program did not end" << stderr_of(err2);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stderr_of(err2);
    const ChildLine* back = next.last("restored");
    ASSERT_NE(back, nullptr) << stderr_of(err2);
    const auto chart = digests(next.lines(), "chart");
    ASSERT_EQ(chart.size(), 1u) << stderr_of(err2);
    if (must) {
      EXPECT_EQ(back->values[2], 1) << "the restore was not offered";
      std::string when = "never";
      for (const auto& st : states)
        if (st.second == chart[0].second) when = std::to_string(killed_at - st.first) + " ms before the kill";
      std::string history;
      for (const ChildLine& l : lines)
        if (l.word == "saving" || l.word == "saved" || l.word == "state" || l.word == "projection")
          history += "\n  " + l.text + " (" + std::to_string(l.time() - killed_at) + ")";
      EXPECT_TRUE(may.count(chart[0].second))
          << "the chart came back as " << chart[0].second << ", not as a state of its last two seconds"
          << " (" << may.size() << " of them, last " << states.back().second << "); it had it " << when
          << (restore_killed ? "; the first restore was killed" : "") << history << stderr_of(err2);
      restored_exactly += may.count(chart[0].second) ? 1 : 0;
    } else {
      EXPECT_TRUE(chart[0].second == "-1 0" ||
                  std::any_of(states.begin(), states.end(),
                              [&](const auto& s) { return s.second == chart[0].second; }))
          << "the chart came back as " << chart[0].second << ", a state it never had";
    }

    // Each chart file: its last completed save, or the one under way.
    const auto saving = digests(lines, "saving", 1), saved = digests(lines, "saved", 1);
    std::map<int, std::set<std::string>> file_may;
    std::map<int, bool> file_must;
    std::vector<std::pair<int, std::string>> saving_k, saved_k;
    for (const ChildLine& l : lines)
      if ((l.word == "saving" || l.word == "saved") && l.values.size() == 4) {
        const int f = static_cast<int>(l.values[0]);
        const std::string d = std::to_string(l.values[1]) + " " + std::to_string(l.values[2]);
        if (l.word == "saved") {
          file_may[f] = {d};
          file_must[f] = true;
        } else {
          file_may[f].insert(d);
        }
      }
    std::map<int, std::string> file_back;
    for (const ChildLine& l : next.lines())
      if (l.word == "file" && l.values.size() == 4)
        file_back[static_cast<int>(l.values[0])] =
            std::to_string(l.values[1]) + " " + std::to_string(l.values[2]);
    for (int f = 0; f < 4; ++f) {
      SCOPED_TRACE("chart file " + std::to_string(f));
      if (!file_back.count(f)) {
        EXPECT_FALSE(file_must[f]) << "a saved chart file is gone";
        continue;
      }
      ++files_checked;
      EXPECT_NE(file_back[f], "-1 0") << "a saved chart file does not open" << stderr_of(err2);
      std::string history;
      for (const ChildLine& l : lines)
        if (l.word == "saving" || l.word == "saved" || l.word == "state" || l.word == "projection")
          history += "\n  " + l.text;
      EXPECT_TRUE(file_may[f].count(file_back[f]))
          << "the file reads as " << file_back[f] << history << stderr_of(err);
    }
    // Nothing but the four chart files in their folder (and the hidden
    // temporary of a save the kill cut short, which names itself), nothing
    // of the program's own left after the normal quit (the file dialog
    // keeps the toolkit's own settings).
    for (const std::string& name : names_in(home + "/charts")) {
      const bool chart_file = name.size() == 6 && name[0] == 'c' && name.substr(2) == ".txt";
      const bool cut_save = name.rfind(".c", 0) == 0 && name.find(".txt.tvsave-") == 3;
      cut_saves += cut_save ? 1 : 0;
      EXPECT_TRUE(chart_file || cut_save) << "left: charts/" << name;
    }
    std::vector<std::string> left;
    for (const std::string& rel : left_in(home))
      if (rel.rfind("charts/", 0) != 0 && rel != ".config/QtProject.conf") left.push_back(rel);
    EXPECT_EQ(left, std::vector<std::string>()) << "left after the normal quit";
    std::string shown;
    for (const ChildLine& l : lines)
      if (l.word == "dialog") shown += " [" + l.text.substr(7, l.text.rfind(' ') - 7) + "]";
    std::printf(
        "kill %d: %zu states, %zu saves begun, %zu done, %lld ms after the last state, restored %s;%s\n", k,
        states.size(), saving.size(), saved.size(), states.empty() ? -1 : killed_at - states.back().first,
        chart[0].second.c_str(), shown.c_str());
    if (HasFailure()) break;
  }
  EXPECT_EQ(names_in(tvtest::rundir("")), run_before) << "left in the run directory";
  std::printf(
      "kills %d, charts restored as a state of their last two seconds %d, chart files checked %d, saves cut "
      "short %d\n",
      kills, restored_exactly, files_checked, cut_saves);
}

// Waits for the child's line `word`, failing the test with its standard
// error when it does not come.
#define WAIT_FOR(child, word, seconds, err) \
  ASSERT_TRUE((child).wait_for(word, seconds)) << "no " word << stderr_of(err)

// SIGTERM (a kill, a shutdown) and SIGHUP (a logout) end a window run the
// same way.
struct EndSignal {
  const char* name;
  int number;
};
void PrintTo(const EndSignal& row, std::ostream* os) { *os << row.name; }

class TerminationSignal : public ::testing::TestWithParam<EndSignal> {};

TEST_P(TerminationSignal, EndsWithinTwoSecondsWithoutAQuestionAndTheNextStartRestores) {
  const int signal = GetParam().number;
  tvtest::TempDir dir;
  const std::string home = dir.file("home"), err = dir.file("draw.err"), err2 = dir.file("inspect.err");
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  long long sent = 0, ended = 0;
  {
    RecoveryChild child(home, "draw", "4", err);
    ASSERT_TRUE(child.started());
    WAIT_FOR(child, "done", 120, err);
    // Straight after the last element: its journal write may still be due.
    sent = child.signal(signal);
    int status = 0;
    ASSERT_TRUE(child.wait_end(60, status)) << "still running after " << GetParam().name << stderr_of(err);
    ended = tvtest::monotonic_ms();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << stderr_of(err);
    EXPECT_EQ(WEXITSTATUS(status), 0) << stderr_of(err);
    for (const ChildLine& l : child.lines())
      EXPECT_FALSE(l.word == "dialog" && l.time() >= sent) << "asked after " << GetParam().name << ": " << l.text;
    // The run ends where its main routine returns; a sanitizer build's leak
    // check after that is not the program's. When the deadline ends the
    // process at once there is no such line, and the process's end counts.
    if (const ChildLine* end = child.last("end")) ended = std::min(ended, end->time());
  }
  EXPECT_LE(ended - sent, 2000) << "ms from " << GetParam().name << " to the end";
  EXPECT_TRUE(fs::exists(home + "/tvperf.log")) << "the session is kept for the next start";

  RecoveryChild next(home, "inspect", "", err2);
  int status = 0;
  ASSERT_TRUE(next.wait_end(120, status)) << stderr_of(err2);
  const ChildLine* back = next.last("restored");
  ASSERT_NE(back, nullptr) << stderr_of(err2);
  EXPECT_EQ(back->values[0], 2) << "the grid and the sounding opened after the second element";
  EXPECT_EQ(back->values[1], 4) << "every element drawn";
  EXPECT_EQ(back->values[2], 1) << "the restore is offered";
  EXPECT_EQ(left_in(home), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Table, TerminationSignal,
                         ::testing::Values(EndSignal{"SIGTERM", SIGTERM}, EndSignal{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// File > Exit, or the main window closed, while the sounding window shows:
// the process ends, the sounding window with it.
TEST(TerminationWindow, ExitOrClosingTheMainWindowEndsTheRunWithTheSoundingWindowOpen) {
  for (const char* mode : {"exit", "close"}) {
    SCOPED_TRACE(mode);
    tvtest::TempDir dir;
    const std::string home = dir.file("home"), err = dir.file("run.err");
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    RecoveryChild child(home, mode, "", err);
    ASSERT_TRUE(child.started());
    WAIT_FOR(child, "sounding", 120, err);
    WAIT_FOR(child, "done", 30, err);
    int status = 0;
    ASSERT_TRUE(child.wait_end(30, status)) << "still running after " << mode << stderr_of(err);
    ASSERT_TRUE(WIFEXITED(status)) << stderr_of(err);
    EXPECT_EQ(WEXITSTATUS(status), 0) << stderr_of(err);
    EXPECT_EQ(left_in(home), std::vector<std::string>());
  }
}

// Every file the program writes under the home directory is the user's
// alone (files 0600, folders 0700) and is written through a temporary in
// the same folder renamed over it: no write ever lands in a file under its
// own name.
TEST(TerminationWindow, FilesUnderTheHomeArePrivateAndWrittenThroughARename) {
  tvtest::TempDir dir;
  const std::string home = dir.file("home"), state = home + "/.local/state/tvue";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  // Made beforehand so that it is watched from the start; the folders the
  // program makes itself are checked in the kill test's homes, which start
  // empty.
  ASSERT_TRUE(fs::create_directories(state));
  for (const std::string& d : {home + "/.local", home + "/.local/state", state}) chmod(d.c_str(), 0700);
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  std::map<int, std::string> folder_of;
  for (const std::string& d : {home, state})
    folder_of[inotify_add_watch(watch, d.c_str(), IN_MODIFY | IN_MOVED_TO | IN_CREATE)] = d;
  std::set<std::string> written_in_place, renamed;
  auto drain = [&] {
    alignas(inotify_event) char buf[8192];
    for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        if (!e->len) continue;
        const std::string name = folder_of[e->wd] + "/" + e->name;
        // A temporary of an atomic save: "." + the target's name + ".tvsave-" + six random characters.
        const bool temporary = e->name[0] == '.';
        if ((e->mask & IN_MODIFY) && !temporary) written_in_place.insert(name);
        if (e->mask & IN_MOVED_TO) renamed.insert(name);
      }
  };
  auto modes_are_private = [&] { expect_private_modes(home); };
  const std::string err = dir.file("draw.err"), err2 = dir.file("inspect.err");
  {
    RecoveryChild child(home, "draw", "3", err);
    WAIT_FOR(child, "done", 120, err);
    child.read_until(tvtest::monotonic_ms() + 1500);  // the journal's write
    drain();
    modes_are_private();
    child.signal(SIGTERM);
    int status = 0;
    ASSERT_TRUE(child.wait_end(30, status));
  }
  drain();
  modes_are_private();
  {
    RecoveryChild next(home, "inspect", "", err2);
    int status = 0;
    ASSERT_TRUE(next.wait_end(120, status)) << stderr_of(err2);
  }
  drain();
  modes_are_private();
  close(watch);
  EXPECT_EQ(written_in_place, std::set<std::string>()) << "files written under their own name";
  EXPECT_TRUE(renamed.count(home + "/tvperf.log")) << "the session file";
  EXPECT_TRUE(renamed.count(home + "/tvconfig.ini")) << "the settings file";
  EXPECT_TRUE(std::any_of(renamed.begin(), renamed.end(),
                          [&](const std::string& n) { return n.rfind(state + "/m14_", 0) == 0; }))
      << "a chart journal";
}

// An X server of its own, on a display number it chooses, for a run whose
// display goes away; stopped and waited for when it goes.
class OwnDisplay {
 public:
  OwnDisplay() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end is the server's own, not closed at its start.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                          "1280x1024x24", "-nolisten",  "tcp", nullptr};
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    // The server writes its number once it takes connections.
    std::string number;
    pollfd p{ends[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && poll(&p, 1, 30000) > 0 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(ends[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~OwnDisplay() { stop(); }
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;

  // Empty when no server could be started.
  const std::string& name() const { return name_; }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The X server goes away under a window run (it crashed, the remote
// session it was ended): the toolkit ends the program, and what crash
// recovery needs stays for the next start, whole: the session file and
// the journal of the chart being drawn.
TEST(TerminationWindow, ADisplayThatGoesAwayLeavesTheSessionForTheNextStart) {
  OwnDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no X server could be started";
  tvtest::TempDir dir;
  const std::string home = dir.file("home"), err = dir.file("draw.err"), err2 = dir.file("inspect.err");
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  const char* suite_display = std::getenv("DISPLAY");
  const std::string own = suite_display ? suite_display : "";
  {
    setenv("DISPLAY", display.name().c_str(), 1);
    RecoveryChild child(home, "draw", "4", err);
    setenv("DISPLAY", own.c_str(), 1);
    ASSERT_TRUE(child.started());
    WAIT_FOR(child, "done", 120, err);
    child.read_until(tvtest::monotonic_ms() + 1500);  // the journal's write
    display.stop();
    int status = 0;
    ASSERT_TRUE(child.wait_end(30, status)) << "still running 30 s after its display went" << stderr_of(err);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status) << stderr_of(err);
  }
  EXPECT_TRUE(fs::exists(home + "/tvperf.log")) << "the session is kept for the next start" << stderr_of(err);
  EXPECT_EQ(corrupt_files(home), 0);

  RecoveryChild next(home, "inspect", "", err2);
  int status = 0;
  ASSERT_TRUE(next.wait_end(120, status)) << stderr_of(err2);
  const ChildLine* back = next.last("restored");
  ASSERT_NE(back, nullptr) << stderr_of(err2);
  EXPECT_EQ(back->values[2], 1) << "the restore is offered";
  EXPECT_EQ(back->values[0], 2) << "the grid and the sounding opened after the second element";
  EXPECT_EQ(back->values[1], 4) << "every element drawn";
  EXPECT_EQ(left_in(home), std::vector<std::string>());
}

}  // namespace
