// The main window's chart commands: a new chart, save and save as, the
// automatic save, undo and redo, the tool box, and the question before
// quitting with unsaved charts.
#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/loaders.h"
#include "app/main_window.h"
#include "app/termination.h"
#include "data/dir_list.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/mdraw_command.h"
#include "mgui2/synopticscale_toolbox.h"
#include "sounding/sounding_window.h"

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
  // Opening data never postpones an automatic save that is due.
  if (!autoSaveTimer->isActive()) autoSaveTimer->start();
}

void MainWindow::fileNew() {
  auto command = std::make_unique<mNewGraphicsCommand>(&gl_man);
  const std::string name = command->chart->filename();
  cmnd_man.addCommand(std::move(command));
  // A new chart has no file: the next Save asks for one.
  editFilename = name;
  if (!autoSaveTimer->isActive()) autoSaveTimer->start();
  perf_man.LogSession();
}

bool MainWindow::saveChart(const char* path) {
  // The session written last names the chart's temporary file: the file
  // stays until a session naming the saved file has replaced it, or a
  // crash in between (or a session that cannot be written) would leave a
  // restore nothing to bring the chart back from.
  mGraphicSynopticChart* chart = edited_chart();
  const std::string journal = chart ? chart->tmp_filename : std::string();
  const bool kept = chart && chart->keep_tmp_file;
  if (chart) chart->keep_tmp_file = true;
  errno = 0;
  int unwritten = 0;
  const bool written = save_as_tavrix_file(path, &unwritten);
  const int error = errno;
  if (chart) chart->keep_tmp_file = kept;
  // A chart saved under a name takes that name: the list is told.
  gl_man.layer_changed();
  // The session names the chart's file (or its temporary file while unsaved).
  perf_man.LogSession();
  if (!journal.empty() && chart->tmp_filename != journal && !kept && perf_man.health().empty())
    mDeleteFile(journal.c_str());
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
  const QString name = QFileDialog::getSaveFileName(this, tr("Save File"), "./", kChartFileFilter);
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
  autoSaveCharts();
}

void MainWindow::editUndo() {
  // Undo and redo may make or free elements with display lists.
  glWidget->makeCurrent();
  cmnd_man.undoCommand();
}

void MainWindow::editRedo() {
  glWidget->makeCurrent();
  cmnd_man.redoCommand();
}

void MainWindow::history_index_changed(const commandManager&, std::size_t) {
  // A command done, undone or redone changed a chart (or made one).
  enableToolbarButtons();
  glWidget->update();
}

void MainWindow::toolsSynopticscaleToolbox() {
  if (toolbox && !toolbox->isVisible()) toolbox->show();
}

namespace {

// The charts whose edits no file of the user's holds (never saved ones
// included, even empty), in list order.
std::vector<mGraphicSynopticChart*> unsaved_charts() {
  std::vector<mGraphicSynopticChart*> out;
  for (mGraphicLayer* layer : gl_man.get_all_drawn_graphics()) {
    auto* chart = dynamic_cast<mGraphicSynopticChart*>(layer);
    if (chart && (chart->modified || chart->filename().empty())) out.push_back(chart);
  }
  return out;
}

void make_drawing_layer(const mGraphicLayer* layer) {
  for (size_t k = 0; k < gl_man.layers.size(); ++k)
    if (gl_man.layers[k].layer == layer) gl_man.set_drawing_layer(static_cast<int>(k));
}

}  // namespace

bool MainWindow::saveEveryChart() {
  // A save that does not happen keeps the window open: the chart the user
  // was editing is the one edited again, not the last one tried.
  mGraphicLayer* const editing = gl_man.get_drawing_graphics();
  const std::string editingFilename = editFilename;
  auto stop = [&] {
    if (editing) make_drawing_layer(editing);
    editFilename = editingFilename;
    return false;
  };
  for (mGraphicSynopticChart* chart : unsaved_charts()) {
    // Save writes the drawing chart: each becomes it in turn.
    make_drawing_layer(chart);
    if (edited_chart() != chart) return stop();
    editFilename = chart->filename();
    if (editFilename.empty()) {
      const QByteArray path = askChartPath();
      if (path.isEmpty()) return stop();
      editFilename = path.toStdString();
    }
    if (!saveChart(editFilename.c_str())) return stop();
  }
  return true;
}

void MainWindow::endRun() {
  if (graphlayerDialog) graphlayerDialog->hide();
  if (toolbox) toolbox->hide();
  if (tlogpWindow) tlogpWindow->close();
  // The event loop ends whatever other window is still open; no loop runs
  // (a test's window) and nothing is asked of it.
  if (QThread::currentThread()->loopLevel() > 0) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A SIGTERM ends the run without a question; its recovery files are kept.
  if (termination_requested()) {
    event->accept();
    return;
  }
  if (!unsaved_charts().empty()) {
    QMessageBox box(QMessageBox::Warning, tr("Save your work"),
                    tr("Some edited synoptic charts are not saved. Save them before quitting?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    if (termination_requested()) {
      event->accept();
      return;
    }
    // Cancel, or the box closed: every window stays as it was.
    if ((answer != QMessageBox::Save && answer != QMessageBox::Discard) ||
        (answer == QMessageBox::Save && !saveEveryChart())) {
      event->ignore();
      return;
    }
  }
  event->accept();
  endRun();
}
