#include "app/termination.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "layers/performance_manager.h"

namespace {

volatile std::sig_atomic_t requested = 0;
volatile std::sig_atomic_t deadline_on = 0;
void (*preparation)() = nullptr;
int wake[2] = {-1, -1};  // written by the handler, read on the GUI thread

constexpr long kDeadlineMicroseconds = 1500000;

void arm_deadline(long microseconds) {
  itimerval t{};
  t.it_value.tv_sec = microseconds / 1000000;
  t.it_value.tv_usec = microseconds % 1000000;
  setitimer(ITIMER_REAL, &t, nullptr);
}

void on_terminate(int) {
  const int saved = errno;
  if (!requested && deadline_on) arm_deadline(kDeadlineMicroseconds);
  requested = 1;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake[1], &byte, 1);
  errno = saved;
}

// The GUI thread did not end the run in time: it ends here, as it is. The
// files on disk are whole (every write is atomic).
void on_deadline(int) {
  if (requested && deadline_on) _exit(0);
  // An alarm of somebody else's (a test's time limit) does what it would.
  std::signal(SIGALRM, SIG_DFL);
  std::raise(SIGALRM);
}

bool exit_guard_on = false;
pthread_t exit_guard_thread;
pid_t exit_guard_process = 0;

void on_exit_within_event_loop(int status, void*) {
  // A child forked on the GUI thread (a reader's) that ends by exit() is not
  // the window: the session and journals are the parent's to keep.
  if (!exit_guard_on || getpid() != exit_guard_process || !pthread_equal(pthread_self(), exit_guard_thread))
    return;
  exit_guard_on = false;
  if (preparation) preparation();
  std::fflush(nullptr);
  _exit(status);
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
    // Every event loop ends, a modal box's too; no close event is sent, so
    // nothing can ask. Events handled before the main loop runs would lose
    // the request (exec starts afresh): it is made again until a loop ends.
    QCoreApplication::exit(0);
    auto* again = new QTimer(QCoreApplication::instance());
    again->setInterval(20);
    QObject::connect(again, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    again->start();
  });
  struct sigaction sa {};
  sa.sa_handler = on_terminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  struct sigaction alarm_action {};
  alarm_action.sa_handler = on_deadline;
  sigemptyset(&alarm_action.sa_mask);
  sigaction(SIGALRM, &alarm_action, nullptr);
}

bool termination_requested() {
  return requested != 0;
}

void set_termination_preparation(void (*prepare)()) {
  preparation = prepare;
}

void set_termination_deadline(bool on) {
  deadline_on = on ? 1 : 0;
  if (!on) arm_deadline(0);
}

void set_exit_within_event_loop_guard(bool on) {
  static const bool registered = on_exit(on_exit_within_event_loop, nullptr) == 0;
  exit_guard_thread = pthread_self();
  exit_guard_process = getpid();
  exit_guard_on = on && registered;
}

bool keep_unsaved_charts_for_recovery(graphicsLayerManager& list, performanceManager& log) {
  for (mGraphicLayer* layer : list.get_all_drawn_graphics()) {
    auto* chart = dynamic_cast<mGraphicSynopticChart*>(layer);
    if (!chart) continue;
    if (!chart->modified && !chart->filename().empty()) continue;
    // An edit since the last journal write is written now; an earlier one
    // is in the temporary file already.
    chart->synchronize_data(nullptr);
    if (!chart->tmp_filename.empty()) chart->keep_tmp_file = true;
  }
  bool any = false;
  for (const tag_graphics_layer& e : list.layers) any = any || e.layer != nullptr;
  if (any) {
    log.LogSession();
    log.keep_file_at_exit();
  }
  return any;
}
