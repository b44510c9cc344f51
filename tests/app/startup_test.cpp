// Start-up under a decimal-comma locale: once the application exists the
// numbers are read and written with a decimal point again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/app_main.h"

namespace {

// Runs in a child: QApplication takes the locale from the environment for
// the whole process. Exit 0 when all is well, 2 when the locale did not give
// a decimal comma (the test would prove nothing), 1 on the fault itself.
int start_under_german_locale() {
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char arg0[] = "tvue";
  static char* argv[] = {arg0, nullptr};
  prepare_application();
  QApplication app(argc, argv);
  if (std::localeconv()->decimal_point[0] != ',') return 2;
  after_application_created();
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 2.5);
  const double back = std::strtod("2.5", nullptr);
  return std::localeconv()->decimal_point[0] == '.' && std::string(text) == "2.5" && back == 2.5 ? 0 : 1;
}

TEST(Startup, NumbersUseAPointUnderADecimalCommaLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
  std::setlocale(LC_ALL, "C");
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(start_under_german_locale());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the locale gave no decimal comma; 1: numbers still use it";
}

}  // namespace
