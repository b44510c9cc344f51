// The main window's crash-recovery commands: the two-minute log of the
// layer list and the offer to restore the last session after a crash.
#include "app/main_window_session.h"

#include <QMessageBox>
#include <QTimer>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/termination.h"
#include "layers/mgraphic_synoptic_chart.h"

bool restore_question_box(QWidget* parent) {
  return QMessageBox::information(parent, "Restore last session",
                                  "The app did not quit normally, do you like to restore last session?",
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

void MainWindow::doAppLogging() {
  std::fputs("MainWindow::doAppLogging() is called.\n", stdout);
  std::fflush(stdout);
  perf_man.LogSession();
}

namespace {

// What the restore left alone, in the status bar and a box that blocks
// nothing.
void show_restore_notes(MainWindow* window, const std::vector<std::string>& notes) {
  if (notes.empty()) return;
  QStringList lines;
  for (const std::string& n : notes) lines << QString::fromLocal8Bit(n.c_str());
  window->showStatusText(lines.front());
  auto* box = new QMessageBox(QMessageBox::Warning, MainWindow::tr("Restore last session"), lines.join('\n'),
                              QMessageBox::Ok, window);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

}  // namespace

void MainWindow::restoreLastSession() {
  // Only a forecaster at the window is asked: a window hidden again (batch
  // mode) leaves the file, unanswered, for the next start.
  if (!isVisible() || !perf_man.restore_pending()) return;
  const bool restore = ask_restore_last_session(this);
  // A SIGTERM or SIGHUP ended the question: nobody answered it, and the
  // file is left for the next start.
  if (termination_requested()) return;
  if (restore) {
    // Some layers make GL objects while they are built.
    glWidget->makeCurrent();
    std::vector<std::string> notes;
    {
      // The restored layers are told of once, all together.
      graphicsLayerManager::change_batch batch(gl_man);
      notes = perf_man.RestoreSession();
    }
    glWidget->doneCurrent();
    perf_man.set_restore_pending(false);
    // The restored chart is the one being edited, as after opening it, and
    // is saved automatically from now on.
    if (auto* chart = dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics())) {
      editFilename = chart->filename();
      if (!autoSaveTimer->isActive()) autoSaveTimer->start();
    }
    // The restored charts reach their temporary files, and the session
    // names them, at once.
    writeJournal();
    show_restore_notes(this, notes);
  } else {
    // The crashed run's chart journals go with its session (a damaged one
    // is kept aside, and that is said).
    const std::vector<std::string> notes = perf_man.RemoveDeclinedChartFiles();
    perf_man.set_restore_pending(false);
    perf_man.LogSession();
    show_restore_notes(this, notes);
  }
}
