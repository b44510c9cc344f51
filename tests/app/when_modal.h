#pragma once
// Driving a modal window the code under test opens (a dialog, a message
// box, a file dialog): `act` runs on it once it is up, then it is closed
// unless `act` closed it. Set up before the call that opens it.
#include <QApplication>
#include <QTimer>
#include <functional>

namespace tvtest {

template <typename W>
void when_modal(std::function<void(W*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(w);
      if (w->isVisible()) w->close();
    }
  });
  timer->start();
}

}  // namespace tvtest
