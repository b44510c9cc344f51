#pragma once
// The OpenGL view at the centre of the main window: the base map and the
// data layers drawn through the drawing facade, the start-up of the drawing
// side (settings, toolkit, projection, base map), the mouse handed to the
// interaction views, and copies of the view to the clipboard or a file.
#include <QImage>
#include <QOpenGLWidget>
#include <functional>
#include <string>
#include <QRect>
#include <QRectF>

#include "app/app_globals.h"
#include "layers/graphics_layer_manager.h"
#include "mgui2/mgui_event.h"
#include "render/layout_manager.h"

class MainWindow;
class QMouseEvent;

// The thumbnails are laid out in the canvas, or in the whole window when
// the canvas is smaller than 128 x 64 pixels or leaves no room for them
// (three to a row, 128 pixels of margins); an empty rectangle when neither
// has room.
layoutManager::rect thumbnail_area(const layoutManager::rect& canvas, const layoutManager::rect& window);
// Thumbnail `index` (from 0) in that area, in window pixels: the first 32
// pixels right of and 64 below the area's top-left corner, each (W - 128) / 3
// wide and as high as the area's shape gives, three to a row and 32 pixels
// apart.
QRect thumbnail_rect(const layoutManager::rect& area, int index);

// The part of the window the map's longitude-latitude domain covers, in map
// image coordinates, on a projection whose domain is a rectangle there: on
// the Mercator map, the 360 degrees from the clip meridian between the
// latitudes its net reaches (the poles lie at infinity). False on every
// other projection, where what the projection reaches is the domain.
bool map_domain_rect(float* x0, float* y0, float* x1, float* y1);

// The view follows the layer list: it repaints whenever the list changes.
class GLWidget : public QOpenGLWidget, public graphicsLayerObserver {
  Q_OBJECT

 public:
  explicit GLWidget(MainWindow* parent, bool batch = false);
  ~GLWidget() override;

  // The view fitted to the projection's scale ruler again, and repainted.
  void restoreHomeView();
  // The view copied to the clipboard.
  void copyScreenToClipboard();
  // The view written as an image whose type follows the extension of path;
  // false, with a line on standard error, when it cannot be written; `why`
  // then holds the reason the writer met, when it met one.
  bool saveScreenToFile(const char* path, std::string* why = nullptr);
  // As saveScreenToFile, in two steps: the view is taken now, and encoded
  // and written on a thread of its own; the wait handed back ends when the
  // file is written (true) or could not be (false, said on standard error
  // by the thread that waits). An empty wait when the view could not be
  // taken (said at once). Wait before the widget goes.
  std::function<bool()> saveScreenToFileLater(const char* path);

  // The longitude-latitude area the canvas shows: x the western longitude,
  // y the northern latitude, w and h the extents (h negative on a north-up
  // map).
  QRectF getZoomArea();
  // Zooms so that the area covers the whole canvas (overflowing it in one
  // direction), centred; the change shows at the next repaint. The area
  // just read or set, again, changes nothing. An area less than a pixel
  // across, or one whose edges the projection cannot place, is refused and
  // the view left as it was: false then.
  bool setZoomArea(const QRectF& area);
  // Toggles the view of one thumbnail per visible layer; returns the new
  // mode. With no layer the view stays as it is and false is returned.
  bool viewThumbnails();

  const char* settings_path() const { return settingsPath; }

  void graphics_layers_changed(graphicsLayerManager& list) override;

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
  class SceneFrame;

  void fit_scale_ruler(int w, int h);
  bool createThumbnailViews();
  // The thumbnails made again from the layers as they are now; with no
  // layer left the view is the map again.
  void refreshThumbnails();
  // One frame of the map and the visible layers, without the page
  // decorations, the layer titles only when asked; in page view the second
  // layer pass is clipped to the canvas again. The layer passes are clipped
  // to the map's domain.
  void draw_scene(bool page_view, bool titles);
  // Clips what is drawn next to the map's domain (and, in page view, the
  // canvas); false, leaving the stencil as it was, when the domain covers
  // all that is drawn anyway.
  bool clip_to_domain(bool page_view);
  bool window_to_world(int x, int y, double* lon, double* lat) const;
  // View coordinates differ from window pixels only by the viewport's
  // origin and direction: distances between them are in pixels.
  bool world_to_view(double lon, double lat, float* x, float* y) const;
  // One Qt mouse event, as an interaction event, to the drawing view and,
  // when it declines, to the navigate view.
  void do_mouse(QMouseEvent* event);
  // The longitude and latitude under window pixel p in the status bar.
  void show_position(const QPoint& p);
  void dispatch(const mgui_event& e);
  // Frees everything held in the GL context; run with it current, before
  // the context goes and before the static layer list is destroyed.
  void release_gl();
  // The view's pixels for an image file of `path`, and the type its
  // extension names; a null image (said on standard error) when the path
  // names no type or the pixels cannot be read.
  QImage grab_view(const char* path, const char** type);
  // A frame of the view for an image: the chart, without the zoom box, the
  // previews of drawing under way and the highlight of the element picked.
  QImage take_image();
  // Whether the frame `image` was read from was drawn at all; said on
  // standard error when it was not.
  bool image_was_drawn(const QImage& image);

  MainWindow* mainWindow;
  char settingsPath[kAppPathSize] = {};
  // The view of a batch run: it ends with the page its settings gave.
  const bool batchView;
  bool firstInit = true;
  bool fitPending = true;
  bool thumbnailMode = false;
  bool thumbnailsRefreshQueued = false;
  bool takingImage = false;  // the frame being drawn is for take_image
  QRectF zoomArea;
  // Whether zoomArea is what the canvas showed when last read or set; an
  // area that could not be read again is only offered.
  bool zoomAreaShown = false;
  int wheelRemainder = 0;  // eighths of a degree not yet a whole step
};
