#pragma once
// The OpenGL view at the centre of the main window: the base map and the
// data layers drawn through the drawing facade, the start-up of the drawing
// side (settings, toolkit, projection, base map), the mouse handed to the
// interaction views, and copies of the view to the clipboard or a file.
#include <QOpenGLWidget>
#include <QRectF>

#include "app/app_globals.h"

class MainWindow;

class GLWidget : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit GLWidget(MainWindow* parent);
  ~GLWidget() override;

  // The view fitted to the projection's scale ruler again, and repainted.
  void restoreHomeView();
  // The view copied to the clipboard.
  void copyScreenToClipboard();
  // The view written as an image whose type follows the extension of path;
  // false, with a line on standard error, when it cannot be written.
  bool saveScreenToFile(const char* path);

  const char* settings_path() const { return settingsPath; }

  // Zoom and pan: a map image point p is drawn at p * scale + offset, in
  // window pixels.
  float viewScale = 1.0f;
  float viewOffsetX = 0.0f;
  float viewOffsetY = 0.0f;
  int isolinePreview = 0;

 signals:
  void sessionCrashDetected();

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void fit_scale_ruler(int w, int h);
  // Frees everything held in the GL context; run with it current, before
  // the context goes and before the static layer list is destroyed.
  void release_gl();

  MainWindow* mainWindow;
  char settingsPath[kAppPathSize] = {};
  bool firstInit = true;
  bool fitPending = true;
  int wheelRemainder = 0;  // eighths of a degree not yet a whole step
};
