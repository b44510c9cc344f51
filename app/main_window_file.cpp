// The main window's chart commands: new chart, save, save as, the automatic
// save, undo and redo, and the question before quitting.
#include <QAction>

#include "app/gl_widget.h"
#include "app/main_window.h"
#include "mgui2/command_manager.h"

void MainWindow::enableToolbarButtons() {
  if (undoAct) undoAct->setEnabled(cmnd_man.canUndo());
  if (redoAct) redoAct->setEnabled(cmnd_man.canRedo());
}
