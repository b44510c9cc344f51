// SIGTERM (a logout, a service stop) ends the program the way closing its
// window does: the settings file is written and the exit status is 0.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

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

}  // namespace
