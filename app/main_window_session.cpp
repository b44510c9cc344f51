// The main window's crash-recovery commands: the two-minute log of the
// layer list and the offer to restore the last session after a crash.
#include "app/main_window_session.h"

#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/mgraphic_synoptic_chart.h"

performanceManager perf_man;

bool restore_question_box(QWidget* parent) {
  return QMessageBox::information(parent, "Restore last session",
                                  "The app did not quit normally, do you like to restore last session?",
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

restore_question ask_restore_last_session = restore_question_box;

void MainWindow::doAppLogging() {
  std::fputs("MainWindow::doAppLogging() is called.\n", stdout);
  std::fflush(stdout);
  perf_man.LogSession();
}

void MainWindow::restoreLastSession() {
  // Only a forecaster at the window is asked: a window hidden again (batch
  // mode) leaves the file, unanswered, for the next start.
  if (!isVisible() || !perf_man.restore_pending()) return;
  if (ask_restore_last_session(this)) {
    // Some layers make GL objects while they are built.
    glWidget->makeCurrent();
    perf_man.RestoreSession();
    glWidget->doneCurrent();
    graphlayerDialog->updateGraphicsLayers();
    glWidget->update();
    // The restored chart is the one being edited, as after opening it, and
    // is saved automatically from now on.
    if (auto* chart = dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics())) {
      editFilename = chart->filename();
      autoSaveTimer->start();
    }
  }
  perf_man.set_restore_pending(false);
}
