#pragma once
// The OpenGL view at the centre of the main window: the base map and the
// data layers drawn through the drawing facade, the start-up of the drawing
// side (settings, toolkit, projection, base map), the mouse handed to the
// interaction views, and copies of the view to the clipboard or a file.
#include <QOpenGLWidget>
#include <QRectF>

#include "app/app_globals.h"
#include "mgui2/mgui_event.h"

class MainWindow;
class QMouseEvent;
class mguiNavigateView;
class mguiRubberbandView;

// The two interaction views of the map: the drawing view gets every mouse
// event first, the pan and zoom view what it declines. The navigate view's
// scale and offsets are the view transform (a map image point p is drawn at
// p * scale + offset, in window pixels).
extern mguiNavigateView viewer;
extern mguiRubberbandView rubberband;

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
  // One Qt mouse event, as an interaction event, to the drawing view and,
  // when it declines, to the navigate view.
  void do_mouse(QMouseEvent* event);
  void dispatch(const mgui_event& e);
  // Frees everything held in the GL context; run with it current, before
  // the context goes and before the static layer list is destroyed.
  void release_gl();

  MainWindow* mainWindow;
  char settingsPath[kAppPathSize] = {};
  bool firstInit = true;
  bool fitPending = true;
  int wheelRemainder = 0;  // eighths of a degree not yet a whole step
};
