// The main window's view and navigation commands: stepping the selected
// layers through time and level, the time step and the animation, the home
// view, zoom to an area, the thumbnails, the two layouts, full screen and
// Escape, the layer manager window, help, the home page, the downloads page
// and the About box. GUI thread only; the animation's ticks come between
// the user's commands.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

#include "app/app_globals.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/navigation.h"
#include "app/run_directory.h"
#include "app/update_settings.h"
#include "app/zoom_area_dialog.h"
#include "data/dir_list.h"
#include "dialogs/graphlayer_dialog.h"
#include "mgui2/mgui_rubberband_view.h"
#include "mgui2/synopticscale_toolbox.h"
#include "mgui2/text_entry_dialog.h"

tagNavigationReport MainWindow::runNavigation(tagNavigationReport (*navigate)(bool), bool arg) {
  // The loaders make and free GL objects of the layers they replace.
  if (glWidget->isValid()) glWidget->makeCurrent();
  tagNavigationReport report;
  {
    // The layers that step are told of once, all together.
    graphicsLayerManager::change_batch batch(gl_man);
    report = navigate(arg);
  }
  if (glWidget->isValid()) glWidget->doneCurrent();
  // The listings leave the working directory alone, the loaders may not.
  if (appWorkingDir[0]) setCurrentDirectory(appWorkingDir);
  // The session names the files the layers show now.
  perf_man.LogSession();
  return report;
}

void MainWindow::showNavigationReport(const tagNavigationReport& report) {
  if (!report.selected)
    showStatusFailure(tr("No layer is selected: select the layers to step in the Graph Layer Manager."));
  else if (!report.unstepped.isEmpty())
    showStatusFailure((report.unstepped + report.notices).join(QLatin1Char(' ')));
  else if (!report.notices.isEmpty())
    // In place of what the last open said: the map has changed since.
    showStatusText(report.notices.join(QLatin1Char(' ')));
  else
    clearStatusFailure();
}

void MainWindow::stepLayers(tagNavigationReport (*navigate)(bool), bool arg, bool after_time_step) {
  const tagNavigationReport report = runNavigation(navigate, arg);
  if (after_time_step) tlogpFileOpen();
  showNavigationReport(report);
}

void MainWindow::viewGotoNext() {
  stepLayers(navigate_in_time, true, true);
}

void MainWindow::viewGotoPrev() {
  stepLayers(navigate_in_time, false, true);
}

void MainWindow::viewGotoUp() {
  stepLayers(navigate_in_level, true, false);
}

void MainWindow::viewGotoDown() {
  stepLayers(navigate_in_level, false, false);
}

void MainWindow::chooseTimeStep(int hours) {
  gAppPreferences.AnimationInterval = hours;
  checkTimeStepActions();
}

void MainWindow::viewTimeStepAuto() {
  chooseTimeStep(0);
}

void MainWindow::viewTimeStep6H() {
  chooseTimeStep(6);
}

void MainWindow::viewTimeStep12H() {
  chooseTimeStep(12);
}

void MainWindow::viewTimeStep24H() {
  chooseTimeStep(24);
}

void MainWindow::viewAnimate() {
  animating = !animating;
  if (!animating) {
    animationTimer->stop();
    animateAct->setIcon(QIcon(":/images/stock-media-play.png"));
    animateAct->setToolTip(tr("Start animation"));
    return;
  }
  // Read at every start: a period changed in the preferences applies from
  // the next one.
  animationTimer->setInterval(gAppPreferences.AnimationPeriod * 1000);
  animationTimer->start();
  animateAct->setIcon(QIcon(":/images/stock-media-stop.png"));
  animateAct->setToolTip(tr("Stop animation"));
}

QString MainWindow::animationWait() const {
  // A step replaces the layers that a drawing gesture, the text prompt of
  // a drawing tool or an option dialog point into; the tick is skipped
  // while one is open: a modal dialog, or an option dialog the layer
  // manager window counts as running.
  if (rubberband.gesture_active)
    return tr("The animation waits: a drawing gesture is under way on the map; finish it or choose Roam.");
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (qobject_cast<textEntryDialog*>(modal))
      return tr("The animation waits: the prompt \"%1\" is open.").arg(modal->windowTitle());
    if (!modal->windowTitle().isEmpty())
      return tr("The animation waits: the dialog \"%1\" is open.").arg(modal->windowTitle());
    return tr("The animation waits: a dialog is open.");
  }
  if (graphlayerDialog && graphlayerDialog->services().option_dialogs_running() != 0)
    return tr("The animation waits: a layer option dialog is open.");
  return {};
}

void MainWindow::doGraphicsAnimation() {
  const QString wait = animationWait();
  if (!wait.isEmpty()) {
    // Once: the ticks that follow find the same reason.
    if (wait != animationWaitShown) showStatusFailure(wait);
    animationWaitShown = wait;
    return;
  }
  animationWaitShown.clear();
  showNavigationReport(runNavigation(navigate_in_time, true));
}

void MainWindow::viewHome() {
  glWidget->restoreHomeView();
}

void MainWindow::viewZoomToArea() {
  QRectF area = glWidget->getZoomArea();
  zoomToAreaDialog dialog(&area, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!glWidget->setZoomArea(area)) {
    showStatusFailure(tr("The area cannot be shown: it is less than a pixel across, or off the map."));
    return;
  }
  clearStatusFailure();
  glWidget->update();
}

void MainWindow::viewThumbnails() {
  thumbnailsAct->setChecked(glWidget->viewThumbnails());
}

void MainWindow::viewLayoutBrowse() {
  gMainWindowLayoutMan.LayoutView = 0;
  checkLayoutViewActions();
  glWidget->update();
}

void MainWindow::viewLayoutImageExport() {
  gMainWindowLayoutMan.LayoutView = 1;
  checkLayoutViewActions();
  glWidget->update();
}

void MainWindow::showWindowFrame(bool on) {
  menuBar()->setVisible(on);
  for (QToolBar* bar : {fileToolBar, editToolBar, viewToolBar, toolsToolBar}) bar->setVisible(on);
  statusBar()->setVisible(on);
}

void MainWindow::viewShowFullScreen() {
  if (isFullScreen()) {
    leaveFullScreen();
    return;
  }
  showFullScreen();
  fullScreenAct->setChecked(true);
  showWindowFrame(false);
  layerManagerWasVisible = graphlayerDialog && graphlayerDialog->isVisible();
  if (layerManagerWasVisible) graphlayerDialog->hide();
  toolboxWasVisible = toolbox && toolbox->isVisible();
  if (toolboxWasVisible) toolbox->hide();
}

void MainWindow::leaveFullScreen() {
  showNormal();
  fullScreenAct->setChecked(false);
  showWindowFrame(true);
  if (layerManagerWasVisible && graphlayerDialog) graphlayerDialog->show();
  if (toolboxWasVisible && toolbox) toolbox->show();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Other keys reaching the window are not passed on.
  if (event->key() == Qt::Key_Escape && isFullScreen()) leaveFullScreen();
}

void MainWindow::viewGraphslayerManager() {
  // Its tree follows the list, hidden or shown.
  if (!graphlayerDialog || graphlayerDialog->isVisible()) return;
  graphlayerDialog->show();
  // In the main window's bottom right-hand corner.
  graphlayerDialog->move(geometry().width() - graphlayerDialog->geometry().width(),
                         geometry().height() - graphlayerDialog->geometry().height());
}

bool MainWindow::openInBrowser(const QString& argument) {
  // No shell: the browser gets the one argument as it stands.
  if (QProcess::startDetached(QFile::decodeName(webBrowser), {argument})) return true;
  std::fprintf(stderr, "Fail to start %s.\n", webBrowser);
  showStatusFailure(tr("Cannot start the web browser %1.").arg(QFile::decodeName(webBrowser)));
  return false;
}

void MainWindow::helpContents() {
  const char* guide = FindGeographicRegion() == 156 ? "tvuserguide_cn.html" : kUserGuideFile;
  // The guide lies in the start directory, whatever directory the browser
  // starts in.
  const QDir start(appWorkingDir[0] ? QFile::decodeName(appWorkingDir) : QDir::currentPath());
  const QString path = start.absoluteFilePath(QString::fromLatin1(guide));
  if (!QFileInfo(path).isFile()) {
    showStatusFailure(tr("The user guide %1 is not there.").arg(path));
    return;
  }
  openInBrowser(path);
}

void MainWindow::helpHomepage() {
  if (gUpdateCheckSettings.homepage.isEmpty()) {
    showStatusFailure(tr("No home-page address is configured."));
    return;
  }
  openInBrowser(gUpdateCheckSettings.homepage);
}

void MainWindow::updateViewUpdate() {
  // Only the configured address: never one the update server sent.
  if (gUpdateCheckSettings.downloads.isEmpty()) {
    showStatusFailure(tr("No downloads address is configured."));
    return;
  }
  openInBrowser(gUpdateCheckSettings.downloads);
}

void MainWindow::enableWebCommands() {
  homepageAct->setEnabled(!gUpdateCheckSettings.homepage.isEmpty());
  viewUpdateAct->setEnabled(!gUpdateCheckSettings.downloads.isEmpty());
}

void MainWindow::helpAbout() {
  QMessageBox::about(this, tr("About Tarnvue"),
                     tr("<p><b>Tarnvue</b> 1.3, build 0235</p>"
                        "<p>A workstation for weather forecasters: observations, soundings, model "
                        "grids, satellite and radar images as layers over a projected base map, "
                        "analysed, animated through time and level, and drawn on as synoptic charts.</p>"
                        "<p>This program comes with no warranty; check what it shows against the "
                        "data it was given before a forecast relies on it.</p>"));
}
