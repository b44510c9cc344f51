#include "app/main_window.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_globals.h"
#include "app/data_source_menu.h"
#include "app/file_kind.h"
#include "app/gl_widget.h"
#include "app/load_failure.h"
#include "app/main_window_services.h"
#include "app/page_layout_dialog.h"
#include "app/preference_dialog.h"
#include "app/projection_dialog.h"
#include "app/run_directory.h"
#include "app/settings.h"
#include "app/system_text.h"
#include "app/termination.h"
#include "data/data_file.h"
#include "data/dir_list.h"
#include "dialogs/graphlayer_dialog.h"
#include "mgui2/synopticscale_toolbox.h"
#include "render/layout_manager.h"
#include "render/mgraphic_component.h"

// The window icon lives in the library's resources, which a static library
// must register itself (outside any namespace, as the macro declares a
// function). The tool images are linked in with the library's objects.
static void init_app_resources() {
  Q_INIT_RESOURCE(tvue);
}

MainWindow::MainWindow(bool batch) : batchMode(batch) {
  init_app_resources();
  glWidget = new GLWidget(this, batch);
  setCentralWidget(glWidget);
  setAcceptDrops(true);

  if (!batch) {
    graphlayerDialog = new GraphlayerDialog(this, std::make_unique<mainWindowServices>(this));
    toolbox = new SynopticscaleToolbox(this, &rubberband);
  }

  createActions();
  // The layers to step are selected in the layer manager window: the step
  // shortcuts work there too, not only once the main window has the
  // keyboard back.
  if (graphlayerDialog) graphlayerDialog->addActions({gotoPrevAct, gotoNextAct, gotoDownAct, gotoUpAct});
  // "Undo" and "Redo" follow the history from now on.
  cmnd_man.add_observer(this);
  // Flipped to false by the call: the ordinary menus only, the data-source
  // menus hidden at start.
  showDataMenu = true;
  updateAvailable = false;
  optionShowDataMenu();
  // After the menus: two tool buttons carry the "Layout" and "Time
  // Interval" submenus.
  createToolBars();
  statusbar = statusBar();
  positionLabel = new QLabel(this);
  positionLabel->setObjectName(QStringLiteral("positionLabel"));
  statusbar->addPermanentWidget(positionLabel);

  mGraphicComponent::use_chinese_charset = QLocale::system().language() == QLocale::Chinese;
  initGlobalVars();

  if (!batch) noteMissingRunDirectoryFiles();

  setWindowTitle(tr("Tarnvue"));
  setWindowIcon(QIcon(":/images/tvue.png"));

  loggingTimer = new QTimer(this);
  loggingTimer->setInterval(120000);
  connect(loggingTimer, &QTimer::timeout, this, &MainWindow::doAppLogging);
  loggingTimer->start();
  autoSaveTimer = new QTimer(this);
  autoSaveTimer->setInterval(300000);
  connect(autoSaveTimer, &QTimer::timeout, this, &MainWindow::fileAutoSave);
  setUpJournal();
  // The first log once the view is up: a session file or lock that cannot
  // be used is told at start, not at the first edit.
  QTimer::singleShot(1000, this, [] { perf_man.LogSession(); });
  animationTimer = new QTimer(this);
  animationTimer->setInterval(gAppPreferences.AnimationPeriod * 1000);
  connect(animationTimer, &QTimer::timeout, this, &MainWindow::doGraphicsAnimation);

  animating = false;
  // The update check asks the server the settings file names: its lines
  // are read now, before the view reads the rest.
  load_web_settings(settings_file_path().c_str());
  enableWebCommands();
  connect(&updateThread, &CheckUpdateThread::updateCheckFinished, this, &MainWindow::updateCheckFinished);
  updateThread.start(QThread::InheritPriority);
}

MainWindow::~MainWindow() {
  cmnd_man.remove_observer(this);
  tearDownJournal();
  delete graphlayerDialog;
  graphlayerDialog = nullptr;
  delete toolbox;
  toolbox = nullptr;
  delete loggingTimer;
  delete autoSaveTimer;
  delete animationTimer;
}

void MainWindow::noteMissingRunDirectoryFiles() {
  const std::vector<std::string> missing =
      missing_run_directory_files(appWorkingDir[0] ? appWorkingDir : ".");
  if (missing.empty()) return;
  constexpr size_t kNamed = 3;
  QStringList names;
  for (size_t i = 0; i < missing.size() && i < kNamed; ++i) names << QString::fromStdString(missing[i]);
  QString list = names.join(QLatin1String(", "));
  if (missing.size() > kNamed) list = tr("%1 and %2 more").arg(list).arg(missing.size() - kNamed);
  showStatusFailure(tr("Start tvue in the run directory the build made: %1 lacks %2, which the base map, "
                       "its colours, the texts or Help need.")
                        .arg(QFile::decodeName(appWorkingDir[0] ? appWorkingDir : "."), list));
}

void MainWindow::initGlobalVars() {
  init_global_vars();
}

QAction* MainWindow::makeAction(const char* text, const char* icon, const char* shortcut,
                                void (MainWindow::*slot)()) {
  auto* a = new QAction(tr(text), this);
  if (icon) a->setIcon(QIcon(QString::fromLatin1(icon)));
  if (shortcut) a->setShortcut(QKeySequence(tr(shortcut)));
  if (slot) connect(a, &QAction::triggered, this, slot);
  return a;
}

void MainWindow::createActions() {
  newAct = makeAction("&New", ":/images/stock-new.png", "Ctrl+N", &MainWindow::fileNew);
  openAct = makeAction("&Open", ":/images/stock-open.png", "Ctrl+O", qOverload<>(&MainWindow::fileOpen));
  saveAct = makeAction("&Save", ":/images/stock-save.png", "Ctrl+S", &MainWindow::fileSave);
  saveAsAct = makeAction("&Save As", nullptr, "Ctrl+A", &MainWindow::fileSaveAs);
  exportAct = makeAction("&Save As Image", ":/images/stock-export.png", nullptr,
                         qOverload<>(&MainWindow::fileExport));
  exitAct = makeAction("E&xit", ":/images/stock-quit.png", "Ctrl+Q", nullptr);
  // The window's close asks about unsaved charts and, when it goes ahead,
  // closes the other windows with it.
  connect(exitAct, &QAction::triggered, this, &QWidget::close);

  undoAct = makeAction("Undo", ":/images/stock-undo.png", "Ctrl+Z", &MainWindow::editUndo);
  undoAct->setEnabled(false);
  redoAct = makeAction("Redo", ":/images/stock-redo.png", "Ctrl+Y", &MainWindow::editRedo);
  redoAct->setEnabled(false);
  copyAct = makeAction("Copy", ":/images/stock-copy.png", "Ctrl+C", &MainWindow::editCopy);

  preferencesAct =
      makeAction("Preferences", ":/images/stock-preferences.png", nullptr, &MainWindow::optionPreferences);
  mapprojAct = makeAction("Projection and Map", nullptr, nullptr, &MainWindow::optionMapproj);
  layoutAct = makeAction("Page Layout", nullptr, nullptr, &MainWindow::optionLayout);
  showDataMenuAct = makeAction("Show Data Menu", nullptr, nullptr, &MainWindow::optionShowDataMenu);
  showDataMenuAct->setCheckable(true);

  homeAct = makeAction("Default View", ":/images/stock-home.png", nullptr, &MainWindow::viewHome);
  graphlayerAct = makeAction("Graph Layer Manager", ":/images/stock-graphlayer.png", nullptr,
                             &MainWindow::viewGraphslayerManager);
  thumbnailsAct =
      makeAction("Thumbnails View", ":/images/stock-thumbnails.png", nullptr, &MainWindow::viewThumbnails);
  thumbnailsAct->setCheckable(true);
  layoutBrowseAct = makeAction("Browse View", nullptr, nullptr, &MainWindow::viewLayoutBrowse);
  layoutBrowseAct->setCheckable(true);
  layoutImageExportAct =
      makeAction("Image Export View", nullptr, nullptr, &MainWindow::viewLayoutImageExport);
  layoutImageExportAct->setCheckable(true);
  checkLayoutViewActions();

  gotoPrevAct =
      makeAction("Previous Time Instance", ":/images/gtk-go-back.png", "Alt+Left", &MainWindow::viewGotoPrev);
  gotoNextAct =
      makeAction("Next Time Instance", ":/images/gtk-go-forward.png", "Alt+Right", &MainWindow::viewGotoNext);
  gotoDownAct = makeAction("Lower Level", ":/images/gtk-go-down.png", "Alt+Down", &MainWindow::viewGotoDown);
  gotoUpAct = makeAction("Higher Level", ":/images/gtk-go-up.png", "Alt+Up", &MainWindow::viewGotoUp);
  animateAct = makeAction("Animation", ":/images/stock-media-play.png", nullptr, &MainWindow::viewAnimate);
  animateAct->setToolTip(tr("Start animation"));

  timeStepAutoAct = makeAction("Auto", nullptr, nullptr, &MainWindow::viewTimeStepAuto);
  timeStep6HAct = makeAction("6 Hours", nullptr, nullptr, &MainWindow::viewTimeStep6H);
  timeStep12HAct = makeAction("12 Hours", nullptr, nullptr, &MainWindow::viewTimeStep12H);
  timeStep24HAct = makeAction("24 Hours", nullptr, nullptr, &MainWindow::viewTimeStep24H);
  for (QAction* a : {timeStepAutoAct, timeStep6HAct, timeStep12HAct, timeStep24HAct}) a->setCheckable(true);
  checkTimeStepActions();

  fullScreenAct = makeAction("Full Screen", nullptr, "F11", &MainWindow::viewShowFullScreen);
  fullScreenAct->setCheckable(true);
  zoomToAreaAct =
      makeAction("Zoom to Area", ":/images/icon-search.png", nullptr, &MainWindow::viewZoomToArea);

  toolboxAct = makeAction("Synoptic-scale Toolbox", ":/images/stock-ws-toolbox.png", nullptr,
                          &MainWindow::toolsSynopticscaleToolbox);
  ensembleAct = makeAction("Ensemble Forecast", ":/images/stock_weather-storm.png", nullptr,
                           &MainWindow::toolsEnsembleForecast);

  helpContentsAct = makeAction("&Help Contents", ":/images/stock-help.png", "F1", &MainWindow::helpContents);
  homepageAct = makeAction("&Tarnvue Home Page", ":/images/stock-panel-internet.png", nullptr,
                           &MainWindow::helpHomepage);
  aboutAct = makeAction("&About Tarnvue", ":/images/stock-about.png", nullptr, &MainWindow::helpAbout);
  viewUpdateAct = makeAction("&View Update", nullptr, nullptr, &MainWindow::updateViewUpdate);

  // The window holds the actions with shortcuts as well, so that the keys
  // work while the menu bar and the tool bars are hidden (full screen).
  for (QAction* a : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
    if (!a->shortcut().isEmpty()) addAction(a);
}

void MainWindow::createMenus() {
  QMenuBar* bar = menuBar();
  auto add_menu = [&](const char* title) {
    auto* m = new QMenu(tr(title), this);
    bar->addMenu(m);
    return m;
  };

  fileMenu = add_menu("&File");
  fileMenu->addAction(newAct);
  fileMenu->addAction(openAct);
  fileMenu->addAction(saveAct);
  fileMenu->addAction(saveAsAct);
  fileMenu->addAction(exportAct);
  fileMenu->addSeparator();
  fileMenu->addAction(exitAct);

  editMenu = add_menu("&Edit");
  editMenu->addAction(undoAct);
  editMenu->addAction(redoAct);
  editMenu->addSeparator();
  editMenu->addAction(copyAct);

  optionMenu = add_menu("&Option");
  optionMenu->addAction(preferencesAct);
  optionMenu->addAction(mapprojAct);
  optionMenu->addAction(layoutAct);
  optionMenu->addSeparator();
  optionMenu->addAction(showDataMenuAct);

  // The two submenus that tool buttons show as well are made once and kept
  // across rebuilds of the menu bar.
  if (!layoutMenu) {
    layoutMenu = new QMenu(tr("Layout"), this);
    layoutMenu->setIcon(QIcon(":/images/stock_channel-green.png"));
    layoutMenu->addAction(layoutBrowseAct);
    layoutMenu->addAction(layoutImageExportAct);
  }
  if (!timeIntervalMenu) {
    timeIntervalMenu = new QMenu(tr("Time Interval"), this);
    timeIntervalMenu->setIcon(QIcon(":/images/stock_clock.png"));
    timeIntervalMenu->addAction(timeStepAutoAct);
    timeIntervalMenu->addAction(timeStep6HAct);
    timeIntervalMenu->addAction(timeStep12HAct);
    timeIntervalMenu->addAction(timeStep24HAct);
  }

  viewMenu = add_menu("&View");
  viewMenu->addAction(graphlayerAct);
  viewMenu->addAction(thumbnailsAct);
  viewMenu->addMenu(layoutMenu);
  viewMenu->addSeparator();
  gotoMenu = viewMenu->addMenu(tr("Go To"));
  gotoMenu->addAction(gotoPrevAct);
  gotoMenu->addAction(gotoNextAct);
  gotoMenu->addAction(gotoDownAct);
  gotoMenu->addAction(gotoUpAct);
  viewMenu->addAction(animateAct);
  viewMenu->addMenu(timeIntervalMenu);
  viewMenu->addSeparator();
  viewMenu->addAction(zoomToAreaAct);
  viewMenu->addAction(fullScreenAct);

  toolsMenu = add_menu("&Tools");
  toolsMenu->addAction(toolboxAct);

  helpMenu = add_menu("&Help");
  helpMenu->addAction(helpContentsAct);
  helpMenu->addAction(homepageAct);
  helpMenu->addAction(aboutAct);

  updateMenu = nullptr;
  if (updateAvailable) {
    updateMenu = add_menu("&Update Available");
    updateMenu->addAction(viewUpdateAct);
  }
}

void MainWindow::clearMenuBar() {
  menuBar()->clear();
  // Later: a menu may be the one whose entry runs this very command.
  for (QMenu* m : {fileMenu, editMenu, optionMenu, viewMenu, toolsMenu, helpMenu, updateMenu})
    if (m) m->deleteLater();
  fileMenu = editMenu = optionMenu = viewMenu = gotoMenu = toolsMenu = helpMenu = updateMenu = nullptr;
  for (QMenu* m : dataMenus) m->deleteLater();
  dataMenus.clear();
  for (QAction* a : dataActions) a->deleteLater();
  dataActions.clear();
}

void MainWindow::createToolBars() {
  auto popup_button = [this](QMenu* menu) {
    auto* b = new QToolButton(this);
    b->setMenu(menu);
    b->setIcon(menu->icon());
    b->setToolTip(menu->title());
    b->setPopupMode(QToolButton::InstantPopup);
    return b;
  };

  fileToolBar = addToolBar(tr("&File"));
  fileToolBar->addAction(newAct);
  fileToolBar->addAction(openAct);
  fileToolBar->addAction(saveAct);

  editToolBar = addToolBar(tr("&Edit"));
  editToolBar->addAction(undoAct);
  editToolBar->addAction(redoAct);
  editToolBar->addAction(copyAct);

  viewToolBar = addToolBar(tr("&View"));
  viewToolBar->addAction(homeAct);
  viewToolBar->addAction(graphlayerAct);
  viewToolBar->addAction(thumbnailsAct);
  viewToolBar->addWidget(popup_button(layoutMenu));
  viewToolBar->addAction(gotoPrevAct);
  viewToolBar->addAction(gotoNextAct);
  viewToolBar->addAction(gotoDownAct);
  viewToolBar->addAction(gotoUpAct);
  viewToolBar->addAction(animateAct);
  viewToolBar->addWidget(popup_button(timeIntervalMenu));

  toolsToolBar = addToolBar(tr("&Tools"));
  toolsToolBar->addAction(toolboxAct);
}

void MainWindow::optionShowDataMenu() {
  showDataMenu = !showDataMenu;
  clearMenuBar();
  createMenus();
  if (showDataMenu)
    createDataSourceMenus();
  else
    clearStatusFailure();
  showDataMenuAct->setChecked(showDataMenu);
}

void MainWindow::updateCheckFinished() {
  updateAvailable = updateThread.updateFlag() == 1;
  if (!updateAvailable || updateMenu) return;
  // Put in after Help, the other menus left as they are: the answer can
  // come while a dialog opened from one of them runs, inside that menu's
  // click.
  updateMenu = new QMenu(tr("&Update Available"), this);
  updateMenu->addAction(viewUpdateAct);
  const QList<QAction*> bar = menuBar()->actions();
  const qsizetype help = helpMenu ? bar.indexOf(helpMenu->menuAction()) : -1;
  menuBar()->insertMenu(help >= 0 && help + 1 < bar.size() ? bar[help + 1] : nullptr, updateMenu);
}

void MainWindow::createDataSourceMenus() {
  // Read from the start directory, whatever directory a loader left.
  std::string path = "tavrixDataMenu.txt";
  if (appWorkingDir[0]) path = std::string(appWorkingDir) + "/" + path;
  struct stat st;
  std::ifstream in;
  int error = 0;
  if (::stat(path.c_str(), &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = EINVAL;  // a directory or a FIFO is no menu file
  } else {
    errno = 0;
    in.open(path, std::ios::binary);
    error = errno ? errno : EACCES;
  }
  if (!in.is_open()) {
    std::fputs("Fail to open file tavrixDataMenu.txt.\n", stderr);
    // The mark is set as asked; the window says why no menu came.
    showStatusFailure(
        tr("No data menus: %1 cannot be opened: %2.")
            .arg(QFile::decodeName(path.c_str()), QString::fromLocal8Bit(data_file_error(error))));
    return;
  }
  const std::vector<tagDataMenuItem> items = read_data_source_menu(in);

  // A label is shown as written: "&" is no mnemonic here.
  auto label_of = [](const std::string& bytes) {
    return decode_system_text(QByteArray::fromStdString(bytes))
        .replace(QLatin1Char('&'), QLatin1String("&&"));
  };
  std::vector<QMenu*> menu_of(items.size(), nullptr);
  for (size_t i = 0; i < items.size(); ++i) {
    const tagDataMenuItem& item = items[i];
    QMenu* parent = item.parent >= 0 ? menu_of[static_cast<size_t>(item.parent)] : nullptr;
    switch (item.type) {
      case tagDataMenuItem::Menu:
      case tagDataMenuItem::Submenu: {
        auto* m = new QMenu(label_of(item.label), this);
        if (parent)
          parent->addMenu(m);
        else
          menuBar()->addMenu(m);
        menu_of[i] = m;
        dataMenus.push_back(m);
        break;
      }
      case tagDataMenuItem::Entry: {
        auto* a = new QAction(label_of(item.label), this);
        a->setData(QByteArray::fromStdString(item.path));
        connect(a, &QAction::triggered, this, &MainWindow::dataSourceCallbackDispatcher);
        parent->addAction(a);
        dataActions.push_back(a);
        break;
      }
      case tagDataMenuItem::Separator:
        parent->addSeparator();
        break;
    }
  }
}

void MainWindow::dataSourceCallbackDispatcher() {
  auto* entry = qobject_cast<QAction*>(sender());
  if (!entry) return;
  const QByteArray path = entry->data().toByteArray();
  std::printf("open file %s\n", path.constData());
  std::fflush(stdout);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool made = fileOpen(path.constData());
  QApplication::restoreOverrideCursor();
  if (!made) QMessageBox::warning(this, tr("Open File"), statusbar->currentMessage());
}

void MainWindow::enableToolbarButtons() {
  undoAct->setEnabled(historyCanUndo());
  redoAct->setEnabled(historyCanRedo());
}

void MainWindow::checkLayoutViewActions() {
  const bool browse = gMainWindowLayoutMan.LayoutView == 0;
  layoutBrowseAct->setChecked(browse);
  layoutImageExportAct->setChecked(!browse);
}

void MainWindow::checkTimeStepActions() {
  const struct {
    QAction* action;
    int hours;
  } steps[] = {{timeStepAutoAct, 0}, {timeStep6HAct, 6}, {timeStep12HAct, 12}, {timeStep24HAct, 24}};
  for (const auto& s : steps) s.action->setChecked(gAppPreferences.AnimationInterval == s.hours);
}

void MainWindow::checkThumbnailsAction(bool on) {
  thumbnailsAct->setChecked(on);
}

void MainWindow::updateWindow() {
  glWidget->update();
}

void MainWindow::stopChartAutoSave() {
  autoSaveTimer->stop();
}

void MainWindow::showStatusText(const QString& text) {
  failureText.clear();
  statusBar()->showMessage(text);
}

void MainWindow::showStatusFailure(const QString& text) {
  statusBar()->showMessage(text);
  failureText = text;
}

void MainWindow::clearStatusFailure() {
  if (!failureText.isEmpty() && statusBar()->currentMessage() == failureText) statusBar()->clearMessage();
  failureText.clear();
}

void MainWindow::showPointerPosition(const QString& text) {
  positionLabel->setText(text);
}

QString MainWindow::pointerPosition() const {
  return positionLabel->text();
}

void MainWindow::fileOpen() {
  const QString name = QFileDialog::getOpenFileName(this, tr("Open File"), "./", kChartFileFilter);
  if (name.isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool made = fileOpen(QFile::encodeName(name).constData());
  QApplication::restoreOverrideCursor();
  if (!made) QMessageBox::warning(this, tr("Open File"), statusbar->currentMessage());
}

bool MainWindow::fileOpen(const char* path, tagReadStatus* status) {
  tagReadStatus own;
  if (!status) status = &own;
  // A load may take long: the edits before it are on disk first.
  flushJournal();
  bool made;
  {
    // Whatever the loader does to the list is told once, when it is done.
    graphicsLayerManager::change_batch batch(gl_man);
    made = process_tavrix_file(path, true, status);
  }
  if (made) {
    noteEditedChart();
    tlogpFileOpen();
    clearStatusFailure();
    // What of the file the new layer cannot show (fields on grids that are
    // not drawn, the points of a shapefile).
    if (!status->notice.empty()) showStatusText(QFile::decodeName(QByteArray::fromStdString(status->notice)));
  } else if (path) {
    showStatusFailure(describe_load_failure(path, status->reason));
  }
  // Directory listings of the loaders move the working directory; the
  // program's data files are read relative to the start directory.
  if (appWorkingDir[0]) setCurrentDirectory(appWorkingDir);
  perf_man.LogSession();
  return made;
}

void MainWindow::fileExport() {
  const QString name = QFileDialog::getSaveFileName(this, tr("Export Screen Content to an Image File"), "./",
                                                    tr("Images (*.jpg *.png)"));
  if (name.isEmpty()) return;
  if (!fileExport(QFile::encodeName(name).constData()))
    QMessageBox::warning(this, tr("Save As Image"), statusbar->currentMessage());
}

bool MainWindow::fileExport(const char* path) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::string why;
  const bool ok = glWidget->saveScreenToFile(path, &why);
  QApplication::restoreOverrideCursor();
  if (!ok && path)
    showStatusFailure(describe_export_failure(path, why));
  else if (ok)
    clearStatusFailure();
  return ok;
}

void MainWindow::editCopy() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  glWidget->copyScreenToClipboard();
  QApplication::restoreOverrideCursor();
}

void MainWindow::optionPreferences() {
  preferenceDialog dialog(this);
  if (dialog.exec() == QDialog::Accepted) updateWindow();
}

void MainWindow::optionMapproj() {
  mapProjectionDialog dialog(this);
  if (dialog.exec() == QDialog::Accepted) updateWindow();
}

void MainWindow::optionLayout() {
  layoutDialog dialog(&gMainWindowLayoutMan, this);
  if (dialog.exec() == QDialog::Accepted) updateWindow();
}

void MainWindow::toolsEnsembleForecast() {}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat("text/uri-list")) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  QStringList failures;
  for (const QUrl& url : urls) {
    const QString local = url.toLocalFile();
    if (local.isEmpty()) continue;
    // The name's own bytes, as the dragging program percent-encoded them: a
    // name not in the locale's encoding (the site's GBK names on a UTF-8
    // system) does not come through a Qt string.
    const QByteArray path = url.host().isEmpty()
                                ? QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                                : QFile::encodeName(local);
    if (!fileOpen(path.constData())) failures << statusbar->currentMessage();
  }
  event->acceptProposedAction();
  // After the drop has ended: a modal box inside the drop would hold the
  // dragging program too.
  if (!failures.isEmpty())
    QTimer::singleShot(0, this, [this, failures] {
      QMessageBox::warning(this, tr("Open File"), failures.join(QLatin1Char('\n')));
    });
}
