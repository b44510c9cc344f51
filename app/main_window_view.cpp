// The main window's view and navigation commands: the home view and the
// layer manager window work; stepping in time and level, the time step and
// the animation, thumbnails, layouts, full screen, zoom to area and help say
// in the status bar that they are not there yet.
#include <QAction>

#include "app/gl_widget.h"
#include "app/main_window.h"
#include "dialogs/graphlayer_dialog.h"

void MainWindow::viewHome() {
  glWidget->restoreHomeView();
}

void MainWindow::viewGraphslayerManager() {
  graphlayerDialog->show();
}

void MainWindow::viewThumbnails() {
  notAvailable(thumbnailsAct);
}

void MainWindow::viewLayoutBrowse() {
  notAvailable(layoutBrowseAct);
}

void MainWindow::viewLayoutImageExport() {
  notAvailable(layoutImageExportAct);
}

void MainWindow::viewGotoPrev() {
  notAvailable();
}

void MainWindow::viewGotoNext() {
  notAvailable();
}

void MainWindow::viewGotoDown() {
  notAvailable();
}

void MainWindow::viewGotoUp() {
  notAvailable();
}

void MainWindow::viewAnimate() {
  notAvailable();
}

// Started by "Animation", so it does not run yet. No tick steps while an
// option dialog runs: a step would put new objects in place of the layers
// the dialog edits.
void MainWindow::doGraphicsAnimation() {
  if (graphlayerDialog->services().option_dialogs_running() > 0) return;
}

void MainWindow::viewTimeStepAuto() {
  notAvailable(timeStepAutoAct);
}

void MainWindow::viewTimeStep6H() {
  notAvailable(timeStep6HAct);
}

void MainWindow::viewTimeStep12H() {
  notAvailable(timeStep12HAct);
}

void MainWindow::viewTimeStep24H() {
  notAvailable(timeStep24HAct);
}

void MainWindow::viewShowFullScreen() {
  notAvailable(fullScreenAct);
}

void MainWindow::viewZoomToArea() {
  notAvailable();
}

void MainWindow::helpContents() {
  notAvailable();
}

void MainWindow::helpHomepage() {
  notAvailable();
}

void MainWindow::helpAbout() {
  notAvailable();
}
