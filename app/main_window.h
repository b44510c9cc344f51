#pragma once
// The main window: the OpenGL view at its centre, the layer manager window,
// menus, tool bars, status bar and timers, and the file commands.
#include <QMainWindow>

class QAction;
class QMenu;
class QToolBar;
class QTimer;
class GLWidget;
class GraphlayerDialog;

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

 public slots:
  void fileOpen();
  void fileExport();
  void editCopy();
  void viewGraphslayerManager();
  void viewHome();
  void doAppLogging();
  void restoreLastSession();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void createActions();
  void createMenus();
  void createToolBars();
  void initGlobalVars();

  QMenu* fileMenu = nullptr;
  QMenu* editMenu = nullptr;
  QMenu* viewMenu = nullptr;
  QToolBar* fileToolBar = nullptr;
  QToolBar* editToolBar = nullptr;
  QToolBar* viewToolBar = nullptr;

  QAction* openAct = nullptr;
  QAction* exportAct = nullptr;
  QAction* exitAct = nullptr;
  QAction* copyAct = nullptr;
  QAction* graphlayerAct = nullptr;
  QAction* homeAct = nullptr;
  QAction* undoAct = nullptr;
  QAction* redoAct = nullptr;

  GLWidget* glWidget = nullptr;
  GraphlayerDialog* graphlayerDialog = nullptr;
  QTimer* loggingTimer = nullptr;
};
