#pragma once
// The one QApplication of a headless test process, on Qt's offscreen
// platform: widgets and dialogs without a display (and without GL). Made
// as the program makes its own: contexts shared, numbers in the "C" form.
#include <QApplication>
#include <QCoreApplication>
#include <clocale>
#include <cstdlib>

namespace tvtest {

inline void ensure_offscreen_application() {
  if (QApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char arg0[] = "tvue";
  static char* argv[] = {arg0, nullptr};
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  new QApplication(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace tvtest
