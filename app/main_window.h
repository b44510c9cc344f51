#pragma once
// The main window: the OpenGL view at its centre, the layer manager window,
// menus, tool bars, status bar and timers, and the file commands.
#include <QByteArray>
#include <QMainWindow>

class QAction;
class QMenu;
class QToolBar;
class QTimer;
class GLWidget;
class GraphlayerDialog;
class SynopticscaleToolbox;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow();
  ~MainWindow() override;

  // Loads one file as a new layer and refreshes the view and the layer
  // manager window; true when a layer was made.
  bool fileOpen(const char* path);
  // Writes the view as an image file whose type follows the extension.
  bool fileExport(const char* path);

  // Repaints the view; the layer manager window and the option dialogs call
  // it after their changes.
  void updateWindow();
  // "Undo" and "Redo" enabled exactly when the history can undo and redo.
  void enableToolbarButtons();
  void showStatusText(const QString& text);

  GLWidget* view() const { return glWidget; }
  GraphlayerDialog* layerManager() const { return graphlayerDialog; }
  SynopticscaleToolbox* toolBox() const { return toolbox; }

 public slots:
  void fileNew();
  void fileOpen();
  void fileSave();
  void fileSaveAs();
  void fileExport();
  void fileAutoSave();
  void editUndo();
  void editRedo();
  void editCopy();
  void toolsSynopticscaleToolbox();
  void viewGraphslayerManager();
  void viewHome();
  void doAppLogging();
  void restoreLastSession();

 protected:
  // Asks before closing while a chart being edited has changes its file
  // does not hold.
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void createActions();
  void createMenus();
  void createToolBars();
  void initGlobalVars();
  // The chart actions (main_window_file.cpp) and the automatic save's timer.
  void createChartActions();
  // After an open: the drawing layer's file becomes the one Save writes,
  // and the automatic save runs.
  void noteEditedChart();
  // The chart being edited written to path; a failure is shown in a
  // message box, the chart keeping its name and staying unsaved.
  bool saveChart(const char* path);
  // A file name from the save dialog as the file system's bytes; empty when
  // cancelled or too long to hold.
  QByteArray askChartPath();

  QMenu* fileMenu = nullptr;
  QMenu* editMenu = nullptr;
  QMenu* viewMenu = nullptr;
  QMenu* toolsMenu = nullptr;
  QToolBar* fileToolBar = nullptr;
  QToolBar* editToolBar = nullptr;
  QToolBar* viewToolBar = nullptr;
  QToolBar* toolsToolBar = nullptr;

  QAction* newAct = nullptr;
  QAction* openAct = nullptr;
  QAction* saveAct = nullptr;
  QAction* saveAsAct = nullptr;
  QAction* exportAct = nullptr;
  QAction* exitAct = nullptr;
  QAction* copyAct = nullptr;
  QAction* graphlayerAct = nullptr;
  QAction* homeAct = nullptr;
  QAction* undoAct = nullptr;
  QAction* redoAct = nullptr;
  QAction* toolboxAct = nullptr;

  GLWidget* glWidget = nullptr;
  GraphlayerDialog* graphlayerDialog = nullptr;
  SynopticscaleToolbox* toolbox = nullptr;
  QTimer* loggingTimer = nullptr;
  QTimer* autoSaveTimer = nullptr;
};
