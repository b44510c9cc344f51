// The option dialogs connect their handlers to their widgets by object name
// (on_<object>_<signal>): a handler whose widget was renamed or lost would
// never run, and Qt says so only in a warning. Every test that builds a
// dialog fails on that warning; the other messages go on as before.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include "tests/support/fresh_state.h"

namespace {

QtMessageHandler next_handler = nullptr;

void fail_on_unconnected_handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("connectSlotsByName")))
    ADD_FAILURE() << "a dialog handler is connected to no widget: " << text.toStdString();
  if (next_handler) next_handler(type, context, text);
}

void watch_dialog_connections() {
  static const bool installed = [] {
    next_handler = qInstallMessageHandler(fail_on_unconnected_handler);
    return true;
  }();
  (void)installed;
}

const tvtest::FreshStateStep step(tvtest::Level::dialogs, watch_dialog_connections);

}  // namespace
