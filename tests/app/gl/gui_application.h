#pragma once
// The one QApplication of a GL test process, made with the program's own GL
// defaults, and a way to let its events run for a while.
#include <QApplication>
#include <QElapsedTimer>

#include "app/app_main.h"

namespace tvtest {

inline void ensure_gui_application() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char arg0[] = "tvue";
  static char* argv[] = {arg0, nullptr};
  prepare_application();
  new QApplication(argc, argv);
  after_application_created();
}

inline void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace tvtest
