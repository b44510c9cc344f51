// SIGTERM (a logout, a service stop) ends the program the way closing its
// window does: the settings file is written and the exit status is 0.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_env.h"

namespace {

// Waits until the settings file has been read `count` times (closed after
// reading); false when that takes longer than `seconds`.
bool wait_for_reads(int fd, int count, int seconds) {
  const time_t end = time(nullptr) + seconds;
  char buf[4096] __attribute__((aligned(__alignof__(inotify_event))));
  while (count > 0 && time(nullptr) < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    const ssize_t n = read(fd, buf, sizeof buf);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      if ((e->mask & IN_CLOSE_NOWRITE) && e->len && std::string(e->name) == "tvconfig.ini") --count;
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }
  return count <= 0;
}

// The program started from its run directory with HOME at `home` and the
// variables of `env` set, standard error going to home/stderr.txt.
// A file-size limit other than none is set as a shell's ulimit sets it.
pid_t start_program(const std::string& home, const std::vector<std::pair<std::string, std::string>>& env,
                    rlim_t file_size_limit = RLIM_INFINITY) {
  const std::string run = tvtest::rundir("");
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (file_size_limit != RLIM_INFINITY) {
    const rlimit limit{file_size_limit, file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(92);
    std::signal(SIGXFSZ, SIG_DFL);
  }
  setenv("HOME", home.c_str(), 1);
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  if (chdir(run.c_str()) != 0) _exit(90);
  freopen("/dev/null", "w", stdout);
  freopen((home + "/stderr.txt").c_str(), "w", stderr);
  execl("./tvue", "tvue", static_cast<char*>(nullptr));
  _exit(91);
}

// Waits up to `tenths` tenths of a second for the program to end.
bool ended_within(pid_t pid, int tenths, int* status) {
  for (int i = 0; i < tenths; ++i) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    usleep(100000);
  }
  return false;
}

TEST(Termination, SigtermWritesTheSettingsAsAWindowCloseDoes) {
  tvtest::TempDir dir;
  const std::string home = dir.file("home"), settings = home + "/tvconfig.ini";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  // Settings as a hand would write them: the program writes its own form
  // back when it saves.
  const std::string old_text = "RenderToolkit 1\nProjectionType 1\nProjectionCenterLon 110\n";
  ASSERT_TRUE(tvtest::write_file(settings, old_text));
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, home.c_str(), IN_CLOSE_NOWRITE), 0);

  const std::string run = tvtest::rundir("");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    if (chdir(run.c_str()) != 0) _exit(90);
    freopen("/dev/null", "w", stdout);
    freopen((home + "/stderr.txt").c_str(), "w", stderr);
    execl("./tvue", "tvue", static_cast<char*>(nullptr));
    _exit(91);
  }
  // Both reads of the start-up (the projection, then everything) done: the
  // view is up and has settings to save.
  const bool started = wait_for_reads(watch, 2, 60);
  close(watch);
  EXPECT_TRUE(started) << "the program did not read its settings";
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 600 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(100000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "still running a minute after SIGTERM";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n"
                                 << tvtest::read_file(home + "/stderr.txt");
  EXPECT_EQ(WEXITSTATUS(status), 0) << tvtest::read_file(home + "/stderr.txt");
  const std::string saved = tvtest::read_file(settings);
  EXPECT_NE(saved, old_text);
  EXPECT_NE(saved.find("\nAnimationPeriod "), std::string::npos) << saved;
}

// The update server is named, and the name server never answers (a network
// cable out, a name server behind a firewall): the start is not held, and
// neither is the end. The window goes at SIGTERM, and so does the program:
// it keeps no session file locked while the lookup goes on, so the next
// start has crash recovery.
TEST(Termination, AnUpdateServerNameThatNeverResolvesDoesNotHoldTheEnd) {
  tvtest::TempDir dir;
  const std::string home = dir.file("home"), lookup = dir.file("lookup");
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(lookup.c_str(), 0700), 0);
  ASSERT_TRUE(tvtest::write_file(home + "/tvconfig.ini",
                                 "UpdateServerScheme http\nUpdateServerHost updates.held.invalid\n"));
  // A sanitizer build wants its runtime first; the module needs none.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const pid_t pid =
      start_program(home, {{"TVUE_HELD_LOOKUP_DIR", lookup},
                           {"LD_PRELOAD", TVUE_HELD_LOOKUP_MODULE},
                           {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}});
  ASSERT_GT(pid, 0);
  struct stat st;
  bool asked = false;
  for (int i = 0; i < 600 && !(asked = stat((lookup + "/asked").c_str(), &st) == 0); ++i) usleep(100000);
  EXPECT_TRUE(asked) << "the update server's name was never looked up\n"
                     << tvtest::read_file(home + "/stderr.txt");
  // The window is up: its session file is there.
  for (int i = 0; i < 100 && stat((home + "/tvperf.log").c_str(), &st) != 0; ++i) usleep(100000);
  kill(pid, SIGTERM);
  int status = 0;
  const bool ended = ended_within(pid, 200, &status);
  const bool session_file_left = stat((home + "/tvperf.log").c_str(), &st) == 0;
  // Whatever happened, the lookup ends now and the program with it.
  tvtest::write_file(lookup + "/release", "");
  if (!ended && !ended_within(pid, 600, &status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended) << "still running 20 s after SIGTERM, waiting for the name server";
  EXPECT_FALSE(ended && session_file_left) << "the session file outlived the program";
  if (ended) {
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << tvtest::read_file(home + "/stderr.txt");
  }
}

// A window started under a file-size limit smaller than its map cache and
// its settings file (a login's ulimit): the writes fail as on a full disk,
// and the window runs until it is told to end, keeping the settings it read.
TEST(Termination, AWindowUnderAFileSizeLimitRunsAndKeepsItsSettings) {
  tvtest::TempDir dir;
  const std::string home = dir.file("home"), settings = home + "/tvconfig.ini";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  const std::string old_text = "RenderToolkit 1\nProjectionType 1\nProjectionCenterLon 110\n";
  ASSERT_TRUE(tvtest::write_file(settings, old_text));
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, home.c_str(), IN_CLOSE_NOWRITE), 0);
  const pid_t pid = start_program(home, {}, 100);
  ASSERT_GT(pid, 0);
  const bool started = wait_for_reads(watch, 2, 60);
  close(watch);
  EXPECT_TRUE(started) << "the program did not read its settings";
  int status = 0;
  // Its first frames drawn, the map's cache among them.
  const bool ended = ended_within(pid, 30, &status);
  if (!ended) {
    kill(pid, SIGTERM);
    if (!ended_within(pid, 600, &status)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "still running a minute after SIGTERM";
    }
  }
  const std::string err = tvtest::read_file(home + "/stderr.txt");
  EXPECT_FALSE(ended) << "ended before it was told to\n" << err;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << err;
  EXPECT_EQ(tvtest::read_file(settings), old_text) << "a settings file cut at the limit";
}

// A window whose standard error goes to a pipe nobody reads any more (a
// `tvue 2>&1 | head`, a logger that was restarted): its lines are lost, but
// the window runs on until it is told to end, and then writes its settings.
TEST(Termination, AWindowWhoseStandardErrorNobodyReadsRunsOn) {
  tvtest::TempDir dir;
  const std::string home = dir.file("home"), settings = home + "/tvconfig.ini";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  const std::string old_text = "RenderToolkit 1\nProjectionType 1\nProjectionCenterLon 110\n";
  ASSERT_TRUE(tvtest::write_file(settings, old_text));
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, home.c_str(), IN_CLOSE_NOWRITE), 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);  // nobody reads
  const std::string run = tvtest::rundir("");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    setenv("HOME", home.c_str(), 1);
    if (chdir(run.c_str()) != 0) _exit(90);
    freopen("/dev/null", "w", stdout);
    dup2(ends[1], 2);
    execl("./tvue", "tvue", static_cast<char*>(nullptr));
    _exit(91);
  }
  close(ends[1]);
  const bool started = wait_for_reads(watch, 2, 60);
  close(watch);
  EXPECT_TRUE(started) << "the program did not read its settings";
  int status = 0;
  // Its start-up lines written, the update check's among them.
  const bool ended = ended_within(pid, 30, &status);
  if (!ended) {
    kill(pid, SIGTERM);
    if (!ended_within(pid, 600, &status)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "still running a minute after SIGTERM";
    }
  }
  EXPECT_FALSE(ended) << "ended before it was told to";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(tvtest::read_file(settings), old_text) << "the settings were not written at the end";
}

// A display on which no OpenGL context can be made (no GLX, no EGL): the
// window cannot draw its map, and the program says so and ends with status
// 1 instead of showing it.
TEST(Termination, ADisplayWithoutOpenGLIsSaidAndEndsTheRun) {
  tvtest::TempDir dir;
  const std::string home = dir.file("home");
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  const pid_t pid = start_program(home, {{"QT_XCB_GL_INTEGRATION", "none"}});
  ASSERT_GT(pid, 0);
  int status = 0;
  if (!ended_within(pid, 600, &status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "still running a minute after its start\n" << tvtest::read_file(home + "/stderr.txt");
  }
  const std::string err = tvtest::read_file(home + "/stderr.txt");
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << err;
  EXPECT_EQ(WEXITSTATUS(status), 1) << err;
  EXPECT_NE(err.find("tvue: no OpenGL context can be made on this display; the map cannot be drawn.\n"),
            std::string::npos)
      << err;
}

}  // namespace
