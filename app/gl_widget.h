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
class commandManager;
class mguiNavigateView;
class mguiRubberbandView;

// The two interaction views of the map: the drawing view gets every mouse
// event first, the pan and zoom view what it declines. The navigate view's
// scale and offsets are the view transform (a map image point p is drawn at
// p * scale + offset, in window pixels).
extern mguiNavigateView viewer;
extern mguiRubberbandView rubberband;
// The one undo and redo history of the chart edits, shared by all charts.
extern commandManager cmnd_man;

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

  // The longitude-latitude area the canvas shows: x the western longitude,
  // y the northern latitude, w and h the extents (h negative on a north-up
  // map).
  QRectF getZoomArea();
  // Zooms so that the area covers the whole canvas (overflowing it in one
  // direction), centred. The same area again, or one less than a pixel
  // across, changes nothing.
  void setZoomArea(const QRectF& area);
  // Toggles the view of one thumbnail per visible layer; returns the new
  // mode. With no layer the view stays as it is and false is returned.
  bool viewThumbnails();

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
  bool createThumbnailViews();
  // One frame of the map and the visible layers, without the page
  // decorations; in page view the second layer pass is clipped to the
  // canvas again.
  void draw_scene(bool page_view = false);
  bool window_to_world(int x, int y, double* lon, double* lat) const;
  bool world_to_window(double lon, double lat, int* x, int* y) const;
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
  bool thumbnailMode = false;
  QRectF zoomArea;
  int wheelRemainder = 0;  // eighths of a degree not yet a whole step
};
