// The main window's chart journal and the health of crash recovery: every
// change to a chart reaches its temporary file, with the session that names
// it, about a second later; a failure to write either is told once, and so
// is the recovery. The end of the run on SIGTERM or SIGHUP is prepared here
// too.
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/app_globals.h"
#include "app/main_window.h"
#include "app/loaders.h"
#include "app/termination.h"
#include "layers/mgraphic_synoptic_chart.h"

namespace {

// The window whose journal the charts' edits start (one at a time).
MainWindow* journal_window = nullptr;

constexpr int kJournalDelayMs = 1000;
// A journal that could not be written is tried again this much later (a
// full disk being emptied).
constexpr int kJournalRetryMs = 5000;

}  // namespace

void MainWindow::setUpJournal() {
  journalTimer = new QTimer(this);
  journalTimer->setSingleShot(true);
  journalTimer->setInterval(kJournalDelayMs);
  connect(journalTimer, &QTimer::timeout, this, &MainWindow::writeJournal);
  journal_window = this;
  mGraphicSynopticChart::edit_listener = [] {
    if (journal_window) journal_window->startJournal();
  };
  perf_man.set_health_listener([this] { noteRecoveryHealth(); });
  // A SIGTERM cannot ask about unsaved charts as a close does: they are
  // kept for the next start's restore instead, with the session.
  set_termination_preparation([] { keep_unsaved_charts_for_recovery(gl_man, perf_man); });
}

void MainWindow::tearDownJournal() {
  if (journal_window != this) return;
  journal_window = nullptr;
  mGraphicSynopticChart::edit_listener = nullptr;
  perf_man.set_health_listener(nullptr);
}

void MainWindow::startJournal() {
  if (!journalTimer->isActive()) journalTimer->start(kJournalDelayMs);
}

bool MainWindow::journalPending() const {
  return journalTimer->isActive();
}

void MainWindow::flushJournal() {
  if (!journalTimer->isActive()) return;
  journalTimer->stop();
  writeJournal();
}

void MainWindow::writeJournal() {
  journalTimer->stop();
  std::string failure;
  for (mGraphicLayer* layer : gl_man.get_all_drawn_graphics()) {
    auto* chart = dynamic_cast<mGraphicSynopticChart*>(layer);
    if (!chart || !chart->modified_since_autosave) continue;
    errno = 0;
    if (chart->synchronize_data(nullptr) == 1) continue;
    if (failure.empty()) failure = chart_journal_failure(*chart, errno ? errno : EIO);
  }
  noteChartWrites(failure);
}

void MainWindow::autoSaveCharts() {
  std::string failure;
  autosave_synopticchart(&failure);
  // A failure stops recovery as the journal's does; the journal tries again.
  if (!failure.empty() || !journalFailure.empty()) noteChartWrites(failure);
}

void MainWindow::noteChartWrites(const std::string& failure) {
  journalFailure = failure;
  // After the charts: the session names only files that hold a whole chart.
  perf_man.LogSession();
  noteRecoveryHealth();
  if (!failure.empty()) journalTimer->start(kJournalRetryMs);
}

QString MainWindow::recoveryFailure() const {
  const std::string& session = perf_man.health();
  return QString::fromLocal8Bit(!journalFailure.empty() ? journalFailure.c_str() : session.c_str());
}

void MainWindow::noteRecoveryHealth() {
  const QString failure = recoveryFailure();
  const bool stopped = !failure.isEmpty();
  if (stopped == recoveryStopped) return;
  recoveryStopped = stopped;
  const QString text = stopped ? tr("Crash recovery has stopped: %1. What is drawn from now on is lost if the "
                                    "program ends abnormally; save the charts to files.")
                                     .arg(failure)
                               : tr("Crash recovery works again.");
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  // A stop stays in the status bar while it lasts (the cursor's position
  // takes the bar's messages); the recovery is said once.
  if (!recoveryLabel) {
    recoveryLabel = new QLabel(statusBar());
    recoveryLabel->setObjectName("recoveryStatus");
    statusBar()->addPermanentWidget(recoveryLabel);
  }
  recoveryLabel->setText(text);
  recoveryLabel->setVisible(stopped);
  if (!stopped) showStatusText(text);
  if (recoveryBox) recoveryBox->close();
  // A box that blocks nothing: no event loop of its own, so neither a
  // SIGTERM's end nor the drawing waits on it; none in a batch run or
  // while the run ends.
  if (batchMode || termination_requested()) return;
  auto* box = new QMessageBox(stopped ? QMessageBox::Warning : QMessageBox::Information, tr("Crash recovery"),
                              text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
  recoveryBox = box;
}
