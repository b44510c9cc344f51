#pragma once
// The main window: the OpenGL view at its centre, the layer manager window,
// the 35 actions with their menus and four tool bars, the menus of the
// data-source file, the status bar, three timers and the update check.
//
// Members are used on the GUI thread only. The window owns the layer manager
// window and its timers; the view, menus, tool bars and actions are Qt
// children. The view and navigation commands are in main_window_view.cpp.
#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_session.h"
#include "app/update_check.h"
#include "data/data_file.h"
#include "mgui2/command_manager.h"

class QAction;
class QLabel;
class QMenu;
class QMessageBox;
class QStatusBar;
class QToolBar;
class QTimer;
class GLWidget;
class GraphlayerDialog;
class SoundingWindow;
class SynopticscaleToolbox;
struct tagNavigationReport;

// The file types of the Open and Save dialogs. "All Files" lists every file:
// a name need not hold a dot (model output such as "A1D01011200"), which a
// pattern "*.*" would ask for here.
inline constexpr const char* kChartFileFilter = "All Files (*);;Images (*.jpg *.png)";

// The window follows the edit history: "Undo" and "Redo" and the view are
// brought up to date whenever it moves.
class MainWindow : public QMainWindow, public commandHistoryObserver {
  Q_OBJECT

 public:
  // A batch run's window (`batch`) is never shown and opens no window
  // beside it: it has no layer manager window and no tool box.
  explicit MainWindow(bool batch = false);
  ~MainWindow() override;

  // Loads one file as a new layer and refreshes the view and the layer
  // manager window; true when a layer was made. When none was, the status
  // bar names the file and the reader's reason; a layer that cannot show
  // all of its file says so there. The status (when given) gets both.
  bool fileOpen(const char* path, tagReadStatus* status = nullptr);
  // Writes the view as an image file whose type follows the extension; a
  // failure is named in the status bar.
  bool fileExport(const char* path);

  // The question asked after a crash before the last session is restored;
  // a test puts its own answer in place before the window is shown.
  restore_question ask_restore_last_session = restore_question_box;

  // Repaints the view; the layer manager window and the option dialogs call
  // it after their changes.
  void updateWindow();
  // "Undo" and "Redo" as the command history allows; run whenever it moves.
  void enableToolbarButtons();
  void history_index_changed(const commandManager& history, std::size_t index) override;
  // The two layout check marks from the page layout's LayoutView (after the
  // settings file was read).
  void checkLayoutViewActions();
  // The time-step mark on the step AnimationInterval gives (none for a
  // step of another number of hours), after the settings file was read:
  // the steps are taken by the interval the file gave.
  void checkTimeStepActions();
  // The "Thumbnails View" mark, when the view leaves the thumbnails itself
  // (the last layer gone).
  void checkThumbnailsAction(bool on);
  // A line in the status bar that stays until the next one: what a command
  // did, or a notice.
  void showStatusText(const QString& text);
  // Why a command failed or was refused, naming the file: shown as any line
  // is, and taken away again by the next success (clearStatusFailure).
  void showStatusFailure(const QString& text);
  // A command succeeded: the line of an earlier failure goes, when it is
  // still the one shown.
  void clearStatusFailure();
  // The pointer's position over the map, at the right of the status bar;
  // the messages on its left stay while the pointer moves.
  void showPointerPosition(const QString& text);
  QString pointerPosition() const;
  // "Tarnvue Home Page" and "View Update" enabled exactly when their
  // addresses are configured (after the settings file was read).
  void enableWebCommands();

  GLWidget* view() const { return glWidget; }
  // Null in a batch run's window.
  GraphlayerDialog* layerManager() const { return graphlayerDialog; }
  SynopticscaleToolbox* toolBox() const { return toolbox; }
  // The sounding window, null until the first sounding layer was current
  // (main_window_sounding.cpp).
  SoundingWindow* soundingWindow() const { return tlogpWindow.get(); }
  // No editable chart is left to save: the chart auto-save timer stops.
  void stopChartAutoSave();
  // A batch run opens no window beside the hidden main window.
  void setBatchMode(bool on) { batchMode = on; }

  // The chart journal (main_window_journal.cpp): every change to a chart
  // (a command done, undone or redone, an attribute change, a restore)
  // starts a one-second single-shot timer unless it runs; when it fires,
  // every chart with edits its temporary file does not hold is written there
  // (atomically) and then the session, which names those files. Nothing
  // else starts or stops the timer, so an edit is on disk within about a
  // second. flushJournal writes at once what the timer would.
  void startJournal();
  void flushJournal();
  bool journalPending() const;
  // Empty while crash recovery works (the session file and every chart
  // journal were written when last tried); else why it does not.
  QString recoveryFailure() const;

 public slots:
  void fileNew();
  void fileOpen();
  void fileSave();
  void fileSaveAs();
  void fileExport();
  void editUndo();
  void editRedo();
  void editCopy();
  void optionPreferences();
  void optionMapproj();
  void optionLayout();
  void optionShowDataMenu();
  void viewHome();
  void viewGraphslayerManager();
  void viewThumbnails();
  void viewLayoutBrowse();
  void viewLayoutImageExport();
  void viewGotoPrev();
  void viewGotoNext();
  void viewGotoDown();
  void viewGotoUp();
  void viewAnimate();
  void viewTimeStepAuto();
  void viewTimeStep6H();
  void viewTimeStep12H();
  void viewTimeStep24H();
  void viewShowFullScreen();
  void viewZoomToArea();
  void toolsSynopticscaleToolbox();
  void toolsEnsembleForecast();
  void helpContents();
  void helpHomepage();
  void helpAbout();
  void updateViewUpdate();
  void updateCheckFinished();
  void dataSourceCallbackDispatcher();
  void doAppLogging();
  void fileAutoSave();
  void doGraphicsAnimation();
  void restoreLastSession();
  void writeJournal();
  // After a file is opened (and a step in time): shows the sounding window
  // for the current layer when that is a sounding; nothing in batch mode.
  void tlogpFileOpen();

 protected:
  // Asks before closing while a chart being edited has changes its file
  // does not hold: Save, Discard or Cancel (main_window_file.cpp). A close
  // that is accepted ends the run: the layer manager, the tool box and the
  // sounding window close with the window.
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Escape leaves full screen.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void createActions();
  void createMenus();
  void createToolBars();
  void createDataSourceMenus();
  void initGlobalVars();
  // Empties the menu bar; the menus of earlier builds and the data entries
  // go, the two submenus the tool buttons share stay.
  void clearMenuBar();
  // Whether the command history can step back or forward.
  bool historyCanUndo() const;
  bool historyCanRedo() const;
  // After an open: the drawing layer's file becomes the one Save writes,
  // and the automatic save runs.
  void noteEditedChart();
  // The chart being edited written to path; a failure is shown in a
  // message box, the chart keeping its name and staying unsaved.
  bool saveChart(const char* path);
  // Every chart with edits no file of the user's holds saved to its file,
  // the save dialog asked for each that has none; false when one was
  // cancelled or failed (the rest stay as they are).
  bool saveEveryChart();
  // The other windows of the run close and the event loop ends.
  void endRun();
  // The journal's part of the window's construction and destruction.
  void setUpJournal();
  void tearDownJournal();
  // The five-minute automatic save of the charts, its failure told as the
  // journal's is.
  void autoSaveCharts();
  // After the charts were written (`failure` empty) or one was not: the
  // session is logged, the forecaster told when recovery stops or works
  // again, and a failed write tried again later.
  void noteChartWrites(const std::string& failure);
  // Tells the forecaster, once each way, when crash recovery stops (why)
  // and when it works again: the status bar and a box that does not block.
  void noteRecoveryHealth();
  // The files of the start directory the view draws with (base map,
  // palettes, font, guide) that are not there: the status bar names them
  // and says where the program is started from.
  void noteMissingRunDirectoryFiles();
  // A file name from the save dialog as the file system's bytes; empty when
  // cancelled or too long to hold.
  QByteArray askChartPath();
  QAction* makeAction(const char* text, const char* icon, const char* shortcut, void (MainWindow::*slot)());
  // One navigation call with the view's context current, then the start
  // directory back, the view repainted, the layer manager refreshed and the
  // session logged; what the call reported.
  tagNavigationReport runNavigation(tagNavigationReport (*navigate)(bool), bool arg);
  // What a step did, in the status bar: nothing selected, or why each layer
  // that stayed did; a step of every layer clears an earlier failure.
  void showNavigationReport(const tagNavigationReport& report);
  // A step of the time and level commands: the navigation, the sounding
  // window after a time step, and the report in the status bar.
  void stepLayers(tagNavigationReport (*navigate)(bool), bool arg, bool after_time_step);
  // The time-step mark on the action of `hours`, and the interval set.
  void chooseTimeStep(int hours);
  // Why an animation tick may not step the layers now; empty when it may.
  QString animationWait() const;
  void leaveFullScreen();
  // The menu bar, the four tool bars and the status bar.
  void showWindowFrame(bool on);
  // Starts the web browser on one argument; a failure is named in the
  // status bar.
  bool openInBrowser(const QString& argument);

  bool showDataMenu = false;
  QMenu* fileMenu = nullptr;
  QMenu* editMenu = nullptr;
  QMenu* optionMenu = nullptr;
  QMenu* viewMenu = nullptr;
  QMenu* layoutMenu = nullptr;
  QMenu* gotoMenu = nullptr;
  QMenu* timeIntervalMenu = nullptr;
  QMenu* toolsMenu = nullptr;
  QMenu* helpMenu = nullptr;
  QMenu* updateMenu = nullptr;
  std::vector<QMenu*> dataMenus;  // the data-source file's menus and submenus

  QToolBar* fileToolBar = nullptr;
  QToolBar* editToolBar = nullptr;
  QToolBar* viewToolBar = nullptr;
  QToolBar* toolsToolBar = nullptr;
  QStatusBar* statusbar = nullptr;
  QLabel* positionLabel = nullptr;  // the pointer's position, a permanent widget of the status bar
  QString failureText;              // the failure line last shown, until a success or another line

  QAction* newAct = nullptr;
  QAction* openAct = nullptr;
  QAction* saveAct = nullptr;
  QAction* saveAsAct = nullptr;
  QAction* exportAct = nullptr;
  QAction* exitAct = nullptr;
  QAction* undoAct = nullptr;
  QAction* redoAct = nullptr;
  QAction* copyAct = nullptr;
  QAction* preferencesAct = nullptr;
  QAction* mapprojAct = nullptr;
  QAction* layoutAct = nullptr;
  QAction* showDataMenuAct = nullptr;
  QAction* homeAct = nullptr;
  QAction* graphlayerAct = nullptr;
  QAction* thumbnailsAct = nullptr;
  QAction* layoutBrowseAct = nullptr;
  QAction* layoutImageExportAct = nullptr;
  QAction* gotoPrevAct = nullptr;
  QAction* gotoNextAct = nullptr;
  QAction* gotoDownAct = nullptr;
  QAction* gotoUpAct = nullptr;
  QAction* animateAct = nullptr;
  QAction* timeStepAutoAct = nullptr;
  QAction* timeStep6HAct = nullptr;
  QAction* timeStep12HAct = nullptr;
  QAction* timeStep24HAct = nullptr;
  QAction* fullScreenAct = nullptr;
  QAction* zoomToAreaAct = nullptr;
  QAction* toolboxAct = nullptr;
  QAction* ensembleAct = nullptr;
  QAction* helpContentsAct = nullptr;
  QAction* homepageAct = nullptr;
  QAction* aboutAct = nullptr;
  QAction* viewUpdateAct = nullptr;
  std::vector<QAction*> dataActions;  // entries of the data-source menus

  GLWidget* glWidget = nullptr;
  GraphlayerDialog* graphlayerDialog = nullptr;
  SynopticscaleToolbox* toolbox = nullptr;

  bool layerManagerWasVisible = false;
  bool toolboxWasVisible = false;
  QTimer* loggingTimer = nullptr;

  struct SoundingWindowDeleter {
    void operator()(SoundingWindow* window) const;
  };
  std::unique_ptr<SoundingWindow, SoundingWindowDeleter> tlogpWindow;
  bool batchMode = false;
  QTimer* autoSaveTimer = nullptr;
  QTimer* journalTimer = nullptr;
  std::string journalFailure;  // why the last journal write failed; empty when it worked
  bool recoveryStopped = false;
  QPointer<QMessageBox> recoveryBox;
  QLabel* recoveryLabel = nullptr;  // in the status bar while recovery is stopped
  QTimer* animationTimer = nullptr;
  bool animating = false;
  QString animationWaitShown;  // why ticks were skipped, said once until a tick steps
  CheckUpdateThread updateThread;
  bool updateAvailable = false;
};
