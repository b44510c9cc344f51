#include "app/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "layers/performance_manager.h"

namespace {

volatile std::sig_atomic_t requested = 0;
void (*preparation)() = nullptr;
int wake[2] = {-1, -1};  // written by the handler, read on the GUI thread

void on_terminate(int) {
  requested = 1;
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake[1], &byte, 1);
  errno = saved;
}

}  // namespace

void install_termination_handler() {
  if (wake[0] != -1 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(wake[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char buf[16];
    while (::read(wake[0], buf, sizeof buf) > 0) {
    }
    if (preparation) preparation();
    QCoreApplication::quit();
  });
  struct sigaction sa {};
  sa.sa_handler = on_terminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
}

bool termination_requested() {
  return requested != 0;
}

void set_termination_preparation(void (*prepare)()) {
  preparation = prepare;
}

bool keep_unsaved_charts_for_recovery(graphicsLayerManager& list, performanceManager& log) {
  bool kept = false;
  for (mGraphicLayer* layer : list.get_all_drawn_graphics()) {
    auto* chart = dynamic_cast<mGraphicSynopticChart*>(layer);
    if (!chart || chart->getChildren().empty()) continue;
    if (!chart->modified && !chart->filename().empty()) continue;
    // An edit since the last automatic save is written now; an earlier one
    // is in the temporary file already.
    chart->synchronize_data(nullptr);
    if (chart->tmp_filename.empty()) continue;
    chart->keep_tmp_file = true;
    kept = true;
  }
  if (kept) {
    log.LogSession();
    log.keep_file_at_exit();
  }
  return kept;
}
