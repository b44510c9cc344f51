// The main window's chart commands: a new chart, save and save as, the
// automatic save, undo and redo, the tool box, and the question before
// quitting with unsaved charts.
#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/loaders.h"
#include "app/main_window.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/mdraw_command.h"
#include "mgui2/synopticscale_toolbox.h"

namespace {

// The chart being edited: the drawing layer when it is a synoptic chart.
mGraphicSynopticChart* edited_chart() {
  return dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
}

}  // namespace

bool MainWindow::historyCanUndo() const {
  return cmnd_man.canUndo();
}

bool MainWindow::historyCanRedo() const {
  return cmnd_man.canRedo();
}

void MainWindow::noteEditedChart() {
  mGraphicLayer* layer = gl_man.get_drawing_graphics();
  if (!layer) return;
  editFilename = layer->filename();
  autoSaveTimer->start();
}

void MainWindow::fileNew() {
  auto command = std::make_unique<mNewGraphicsCommand>(&gl_man);
  const std::string name = command->chart->filename();
  cmnd_man.addCommand(std::move(command));
  // A new chart has no file: the next Save asks for one.
  editFilename = name;
  graphlayerDialog->updateGraphicsLayers();
  autoSaveTimer->start();
  perf_man.LogSession();
}

bool MainWindow::saveChart(const char* path) {
  errno = 0;
  int unwritten = 0;
  const bool written = save_as_tavrix_file(path, &unwritten);
  const int error = errno;
  graphlayerDialog->updateGraphicsLayers();
  // The session names the chart's file (or its temporary file while unsaved).
  perf_man.LogSession();
  if (!written) {
    // The chart keeps its file name and stays unsaved.
    const QString reason =
        error ? QString::fromLocal8Bit(std::strerror(error)) : tr("the file could not be written");
    QMessageBox::warning(this, tr("Save File"),
                         tr("The chart was not saved to %1: %2.").arg(QFile::decodeName(path), reason));
    return false;
  }
  if (unwritten > 0)
    showStatusText(tr("%1 chart element(s) have no code in a chart file and were not saved.").arg(unwritten));
  return true;
}

QByteArray MainWindow::askChartPath() {
  const QString name =
      QFileDialog::getSaveFileName(this, tr("Save File"), "./", "All Files (*.*);;Images (*.jpg *.png)");
  if (name.isEmpty()) return QByteArray();
  return QFile::encodeName(name);
}

void MainWindow::fileSave() {
  mGraphicSynopticChart* chart = edited_chart();
  if (!chart) {
    QMessageBox::information(this, QString(), tr("Please select a synoptic chart to edit"));
    return;
  }
  // The chart's own file: the name of another chart edited before must not
  // receive this one.
  editFilename = chart->filename();
  if (editFilename.empty()) {
    const QByteArray path = askChartPath();
    if (path.isEmpty()) return;
    editFilename = path.toStdString();
  }
  saveChart(editFilename.c_str());
}

void MainWindow::fileSaveAs() {
  if (!edited_chart()) {
    QMessageBox::information(this, QString(), tr("Please select a synoptic chart to edit"));
    return;
  }
  const QByteArray path = askChartPath();
  if (path.isEmpty()) return;
  editFilename = path.toStdString();
  saveChart(editFilename.c_str());
}

void MainWindow::fileAutoSave() {
  std::fputs("MainWindow::fileAutoSave() is called.\n", stdout);
  std::fflush(stdout);
  autosave_synopticchart();
}

void MainWindow::editUndo() {
  // Undo and redo may make or free elements with display lists.
  glWidget->makeCurrent();
  cmnd_man.undoCommand();
  enableToolbarButtons();
  glWidget->update();
}

void MainWindow::editRedo() {
  glWidget->makeCurrent();
  cmnd_man.redoCommand();
  enableToolbarButtons();
  glWidget->update();
}

void MainWindow::toolsSynopticscaleToolbox() {
  if (!toolbox->isVisible()) toolbox->show();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A chart changed since the user last saved it, autosaved or not, or one
  // never saved at all.
  for (mGraphicLayer* layer : gl_man.get_all_drawn_graphics()) {
    auto* chart = dynamic_cast<mGraphicSynopticChart*>(layer);
    if (!chart || (!chart->modified && !chart->filename().empty())) continue;
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, tr("Save your work"), tr("Some edited synoptic charts are not saved, are you sure to quit?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer == QMessageBox::Yes)
      event->accept();
    else
      event->ignore();
    return;
  }
  event->accept();
}
