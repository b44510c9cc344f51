// The main window's chart commands (new, save, save as, undo, redo, the
// automatic save) and the tool box. They come with the synoptic chart
// editing; until then each says in the status bar that it is not there.
#include <QAction>

#include "app/main_window.h"

void MainWindow::fileNew() {
  notAvailable();
}

void MainWindow::fileSave() {
  notAvailable();
}

void MainWindow::fileSaveAs() {
  notAvailable();
}

void MainWindow::editUndo() {
  notAvailable();
}

void MainWindow::editRedo() {
  notAvailable();
}

// Started by New and by opening a chart to edit, so it does not run yet.
void MainWindow::fileAutoSave() {}

void MainWindow::toolsSynopticscaleToolbox() {
  notAvailable();
}

// There is no command history yet: nothing can be undone or redone.
bool MainWindow::historyCanUndo() const {
  return false;
}

bool MainWindow::historyCanRedo() const {
  return false;
}
