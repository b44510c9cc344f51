// Start-up under a decimal-comma locale: once the application exists the
// numbers are read and written with a decimal point again.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "tests/support/test_env.h"

namespace {

// Runs in a process of its own: QApplication takes the locale from the
// environment for the whole process, and a test program that made one
// already cannot make another. Exit 0 when all is well, 2 when the locale
// did not give a decimal comma (the test would prove nothing), 1 on the
// fault itself.
int start_under_german_locale(const std::vector<std::string>&) {
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char arg0[] = "tvue";
  static char* argv[] = {arg0, nullptr};
  prepare_application();
  // Kept to the end, as in every test program: torn down, it would unload
  // its plugins before the leak check of a sanitizer build.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  if (std::localeconv()->decimal_point[0] != ',') return 2;
  after_application_created();
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 2.5);
  const double back = std::strtod("2.5", nullptr);
  return std::localeconv()->decimal_point[0] == '.' && std::string(text) == "2.5" && back == 2.5 ? 0 : 1;
}

const tvtest::ChildProgram german_start("start_under_german_locale", start_under_german_locale);

TEST(Startup, NumbersUseAPointUnderADecimalCommaLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(tvtest::run_child_program(60, "start_under_german_locale", {}), 0)
      << "2: the locale gave no decimal comma; 1: numbers still use it; -1: it crashed or hung";
}

}  // namespace
