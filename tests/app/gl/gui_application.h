#pragma once
// The one QApplication of a GL test process, made with the program's own GL
// defaults, and a way to let its events run for a while.
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <memory>

#include "app/app_main.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"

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

// A main window sized and shown as the program does, pumped until its view
// has a GL context (generous: sanitizer builds share the machine) and its
// first frame is painted; the caller checks view()->isValid(). `ask`
// answers the question after a crash.
inline std::unique_ptr<MainWindow> show_main_window(restore_question ask = restore_question_box) {
  auto window = std::make_unique<MainWindow>();
  window->ask_restore_last_session = ask;
  window->setGeometry(main_window_geometry(QGuiApplication::primaryScreen()->geometry()));
  window->show();
  QElapsedTimer t;
  t.start();
  while (!window->view()->isValid() && t.elapsed() < 30000) pump(20);
  pump(200);
  return window;
}

}  // namespace tvtest
