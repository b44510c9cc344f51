#pragma once
// A watch on Qt's warning that a slot named after a widget and a signal
// ("on_<object>_<signal>") matches no signal of its form: a test that holds
// one fails on such a warning, since a handler that is never connected by
// name is a form out of step with its code. Messages go on to the handler
// the watch replaced. GUI thread; one watch at a time.
#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

namespace tvtest {

// Qt's warnings of slots connected by name that match no signal, while
// one is installed; the messages go on to the handler it replaced.
class SlotNameWatch {
 public:
  SlotNameWatch() : previous(qInstallMessageHandler(&SlotNameWatch::handle)) { watch() = this; }
  ~SlotNameWatch() {
    qInstallMessageHandler(previous);
    watch() = nullptr;
  }
  SlotNameWatch(const SlotNameWatch&) = delete;
  SlotNameWatch& operator=(const SlotNameWatch&) = delete;
  std::vector<std::string> unmatched;

 private:
  static SlotNameWatch*& watch() {
    static SlotNameWatch* w = nullptr;
    return w;
  }
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    SlotNameWatch* w = watch();
    if (w && text.contains("QMetaObject::connectSlotsByName: No matching signal"))
      w->unmatched.push_back(text.toStdString());
    if (w && w->previous) w->previous(type, context, text);
  }
  QtMessageHandler previous;
};

}  // namespace tvtest
