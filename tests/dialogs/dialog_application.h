#pragma once
// The one QApplication of a dialog test process, on the offscreen platform:
// the dialogs are driven without a display, whatever DISPLAY says.
#include <QApplication>
#include <QElapsedTimer>
#include <clocale>

namespace tvtest {

inline void ensure_dialog_application() {
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "tvue";
  static char* argv[] = {arg0, nullptr};
  new QApplication(argc, argv);
  // As the program does: numbers in the "C" form whatever the locale.
  std::setlocale(LC_NUMERIC, "C");
}

// Lets the events run for a while.
inline void pump_dialogs(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace tvtest
