#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <cstdio>
#include <memory>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/gl_widget.h"
#include "app/main_window_services.h"
#include "data/dir_list.h"
#include "dialogs/graphlayer_dialog.h"
#include "render/mgraphic_component.h"

// The icon lives in the library's resources, which a static library must
// register itself (outside any namespace, as the macro declares a function).
static void init_app_resources() {
  Q_INIT_RESOURCE(tvue);
}

MainWindow::MainWindow() {
  init_app_resources();
  glWidget = new GLWidget(this);
  setCentralWidget(glWidget);
  setAcceptDrops(true);

  graphlayerDialog = new GraphlayerDialog(this, std::make_unique<mainWindowServices>(this));

  createActions();
  createMenus();
  createToolBars();
  statusBar();

  mGraphicComponent::use_chinese_charset = QLocale::system().language() == QLocale::Chinese;
  initGlobalVars();

  setWindowTitle(tr("Tarnvue"));
  setWindowIcon(QIcon(":/images/tvue.png"));

  loggingTimer = new QTimer(this);
  loggingTimer->setInterval(120000);
  connect(loggingTimer, &QTimer::timeout, this, &MainWindow::doAppLogging);
  loggingTimer->start();
}

MainWindow::~MainWindow() = default;

void MainWindow::initGlobalVars() {
  init_global_vars();
}

void MainWindow::createActions() {
  openAct = new QAction(QIcon(":images/stock-open.png"), tr("&Open"), this);
  openAct->setShortcut(QKeySequence(tr("Ctrl+O")));
  connect(openAct, &QAction::triggered, this, qOverload<>(&MainWindow::fileOpen));

  exportAct = new QAction(QIcon(":images/stock-export.png"), tr("&Save As Image"), this);
  connect(exportAct, &QAction::triggered, this, qOverload<>(&MainWindow::fileExport));

  exitAct = new QAction(QIcon(":images/stock-quit.png"), tr("E&xit"), this);
  exitAct->setShortcut(QKeySequence(tr("Ctrl+Q")));
  connect(exitAct, &QAction::triggered, graphlayerDialog, &QWidget::close);
  connect(exitAct, &QAction::triggered, this, &QWidget::close);

  copyAct = new QAction(QIcon(":images/stock-copy.png"), tr("Copy"), this);
  copyAct->setShortcut(QKeySequence(tr("Ctrl+C")));
  connect(copyAct, &QAction::triggered, this, &MainWindow::editCopy);

  homeAct = new QAction(QIcon(":images/stock-home.png"), tr("Default View"), this);
  connect(homeAct, &QAction::triggered, this, &MainWindow::viewHome);

  graphlayerAct = new QAction(QIcon(":images/stock-graphlayer.png"), tr("Graph Layer Manager"), this);
  connect(graphlayerAct, &QAction::triggered, this, &MainWindow::viewGraphslayerManager);
}

void MainWindow::createMenus() {
  fileMenu = menuBar()->addMenu(tr("&File"));
  fileMenu->addAction(openAct);
  fileMenu->addAction(exportAct);
  fileMenu->addSeparator();
  fileMenu->addAction(exitAct);

  editMenu = menuBar()->addMenu(tr("&Edit"));
  editMenu->addAction(copyAct);

  viewMenu = menuBar()->addMenu(tr("&View"));
  viewMenu->addAction(graphlayerAct);
}

void MainWindow::createToolBars() {
  fileToolBar = addToolBar(tr("&File"));
  fileToolBar->addAction(openAct);
  editToolBar = addToolBar(tr("&Edit"));
  editToolBar->addAction(copyAct);
  viewToolBar = addToolBar(tr("&View"));
  viewToolBar->addAction(homeAct);
  viewToolBar->addAction(graphlayerAct);
}

void MainWindow::updateWindow() {
  glWidget->update();
}

void MainWindow::showStatusText(const QString& text) {
  statusBar()->showMessage(text);
}

void MainWindow::fileOpen() {
  const QString name =
      QFileDialog::getOpenFileName(this, tr("Open File"), "./", "All Files (*.*);;Images (*.jpg *.png)");
  if (name.isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  fileOpen(name.toLocal8Bit().constData());
  QApplication::restoreOverrideCursor();
}

bool MainWindow::fileOpen(const char* path) {
  const bool made = process_tavrix_file(path, true);
  if (made) {
    glWidget->update();
    graphlayerDialog->updateGraphicsLayers();
  }
  // Directory listings of the loaders move the working directory; the
  // program's data files are read relative to the start directory.
  if (appWorkingDir[0]) setCurrentDirectory(appWorkingDir);
  return made;
}

void MainWindow::fileExport() {
  const QString name = QFileDialog::getSaveFileName(this, tr("Export Screen Content to an Image File"), "./",
                                                    tr("Images (*.jpg *.png)"));
  if (!name.isEmpty()) fileExport(name.toLocal8Bit().constData());
}

bool MainWindow::fileExport(const char* path) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = glWidget->saveScreenToFile(path);
  QApplication::restoreOverrideCursor();
  return ok;
}

void MainWindow::editCopy() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  glWidget->copyScreenToClipboard();
  QApplication::restoreOverrideCursor();
}

void MainWindow::viewGraphslayerManager() {
  graphlayerDialog->show();
}

void MainWindow::viewHome() {
  glWidget->restoreHomeView();
}

void MainWindow::doAppLogging() {
  std::fputs("MainWindow::doAppLogging() is called.\n", stdout);
  std::fflush(stdout);
}

void MainWindow::restoreLastSession() {}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat("text/uri-list")) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  for (const QUrl& url : urls) {
    const QString path = url.toLocalFile();
    if (!path.isEmpty()) fileOpen(path.toLocal8Bit().constData());
  }
}
