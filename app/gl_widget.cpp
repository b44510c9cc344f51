#include "app/gl_widget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/file_kind.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "data/dir_list.h"
#include "data/view_util.h"
#include "mgui2/command_manager.h"
#include "mgui2/mgui_client.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_qt_adaptor.h"
#include "mgui2/mgui_rubberband_view.h"
#include "render/image_file.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_composite_component.h"
#include "render/mgraphic_image2d.h"
#include "render/mgraphic_map.h"
#include "render/tavrix_map.h"

GLWidget::GLWidget(MainWindow* parent, bool batch)
    : QOpenGLWidget(parent), mainWindow(parent), batchView(batch) {
  gl_man.add_observer(this);
  setMouseTracking(true);
  setMinimumSize(800, 560);
  // Queued: the question is asked once the view is up, never inside its
  // initialisation.
  connect(this, &GLWidget::sessionCrashDetected, parent, &MainWindow::restoreLastSession,
          Qt::QueuedConnection);
}

GLWidget::~GLWidget() {
  gl_man.remove_observer(this);
  // The saved page never names a layer of the session just ended; then the
  // settings are written while the base map still holds its options. A
  // batch run keeps the title and legend places its settings gave (each
  // chart's layer takes the same place), or the next run, started from the
  // same settings, would write its charts without their titles.
  if (!batchView) {
    gMainWindowLayoutMan.SetTitleGraphicsLayerIndex(-1);
    gMainWindowLayoutMan.LegendLayerIndex = -1;
  }
  if (!firstInit) save_app_data(settingsPath);
  reset_settings_targets();
  // The views outlive the widget: they must not keep its adaptor.
  viewer.set_adaptor(nullptr);
  viewer.set_client(nullptr);
  rubberband.set_adaptor(nullptr);
  rubberband.set_client(nullptr);
  rubberband.navigate_view = nullptr;
  makeCurrent();
  release_gl();
  doneCurrent();
}

void GLWidget::release_gl() {
  if (context()) disconnect(context(), &QOpenGLContext::aboutToBeDestroyed, this, nullptr);
  // The layers hold display lists of this context; the list itself is a
  // static object that would outlive it.
  for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
  gl_man.remove_all_thumbnails();
  gMainWindowLayoutMan.map = nullptr;
  delete map_graph;
  map_graph = nullptr;
  mgral::uninit();
}

void GLWidget::initializeGL() {
  // A context lost while the widget lives on (moved to another window)
  // takes the toolkit's objects with it; the base map and the layers keep
  // their data and rebuild their display lists in the next context. The
  // widget's destructor frees everything itself, before the context goes.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
    makeCurrent();
    mgral::uninit();
    doneCurrent();
  });

  if (firstInit) {
    char home[kAppPathSize];
    if (getAppDataDirectory(home) && std::strlen(home) + std::strlen("tvconfig.ini") < sizeof settingsPath)
      std::strcat(std::strcpy(settingsPath, home), "tvconfig.ini");
    load_app_data(settingsPath, true);
  }
  render_toolkit = 1;
  mgral::toolkit(1, nullptr);
  mgral::setupToolkit();
  mgral::setupProjectionViewport(width(), height(), devicePixelRatioF());

  const int region = FindGeographicRegion();
  if (!firstInit && map_graph) {
    map_graph->GenBatchList();
    gl_man.OnRenderToolkitChanged();
    return;
  }
  if (proj_param.ProjectionType == 0) set_map_projection(region);
  if (!get_proj_handle(0.25f)) {
    // The stored projection cannot be made: fall back to the region's own.
    set_map_projection(region);
    get_proj_handle(0.25f);
  }
  gl_man.set_graphics_theme(2);  // Modern
  map_graph = new mGraphicMap(region);
  map_graph->SetLayout(&gMainWindowLayoutMan);
  gMainWindowLayoutMan.map = map_graph;
  gMainWindowLayoutMan.layers = &gl_man;
  gl_man.layout = &gMainWindowLayoutMan;
  perf_man.attach(&gl_man);

  viewer.scale = 1.0f;
  viewer.offsetX = viewer.offsetY = 0.0f;
  viewer.mode = render_toolkit;
  auto adaptor = std::make_shared<mguiQt4Adaptor>(this);
  viewer.set_adaptor(adaptor);
  viewer.set_client(std::make_unique<mguiHostClient>(&gl_man, map_graph));
  rubberband.mode = render_toolkit;
  rubberband.set_adaptor(adaptor);
  rubberband.set_client(std::make_unique<mguiRubberbandClient>(&gl_man, map_graph, &cmnd_man));
  rubberband.navigate_view = &viewer;

  set_settings_targets(
      tagSettingsTargets{&viewer.offsetX, &viewer.offsetY, &viewer.scale, &rubberband.isoline_preview, map_graph});
  if (load_app_data(settingsPath, false)) {
    if (settings_view_restored()) fitPending = false;
    mainWindow->checkLayoutViewActions();
    mainWindow->checkTimeStepActions();
    mainWindow->enableWebCommands();
  }
  // A crash-recovery file left over: no log may replace it until the
  // forecaster has answered whether to restore it.
  if (perf_man.DetectLastSessionStatus()) {
    perf_man.set_restore_pending(true);
    emit sessionCrashDetected();
  }
  firstInit = false;
}

void GLWidget::resizeGL(int w, int h) {
  mgral::setupProjectionViewport(w, h, devicePixelRatioF());
  viewer.width = w;
  viewer.height = h;
  // The page's canvas follows the window; the fit centres the map on it.
  gMainWindowLayoutMan.SetWindowRect(0, 0, w, h);
  if (fitPending) {
    fit_scale_ruler(w, h);
    fitPending = false;
  }
}

void GLWidget::fit_scale_ruler(int w, int h) {
  viewer.scale = 1.0f;
  viewer.offsetX = viewer.offsetY = 0.0f;
  const float lon = proj_param.ProjectionCenterLon, lat = proj_param.ProjectionCenterLat;
  // Ten degrees of latitude through the centre; within five degrees of a
  // pole the ten that end at the pole, as beyond it there is no latitude.
  const float south = std::clamp(lat - 5.0f, -90.0f, 80.0f);
  // The pole opposite a polar map's lies at infinity, though it is given a
  // place some 1e20 km off: measured to it, the earth shrank to a dot.
  const int type = proj_param.ProjectionType;
  if ((type == PROJ_POLAR_NORTH && south == -90.0f) || (type == PROJ_POLAR_SOUTH && south + 10.0f == 90.0f))
    return;
  float x0, y0, x1, y1;
  if (project_world2image(hMP, &x0, &y0, 1, lon, south) ||
      project_world2image(hMP, &x1, &y1, 1, lon, south + 10.0f))
    return;
  int px0, py0, px1, py1;
  mgral::convertCoordToolkit2Dev(x0 * viewer.scale + viewer.offsetX, y0 * viewer.scale + viewer.offsetY, &px0,
                                 &py0);
  mgral::convertCoordToolkit2Dev(x1 * viewer.scale + viewer.offsetX, y1 * viewer.scale + viewer.offsetY, &px1,
                                 &py1);
  const double d = std::hypot(double(px1 - px0), double(py1 - py0));
  // Points closer than a pixel cannot give a scale: keep the unscaled view.
  if (d >= 1.0) viewer.scale = static_cast<float>(proj_param.ScaleRuler / d);
  float cx, cy;
  if (project_world2image(hMP, &cx, &cy, 1, lon, lat)) return;
  // The centre of what is shown of the map: the page's canvas in the image
  // export view, the whole window in the browse view.
  int mx = w / 2, my = h / 2;
  const layoutManager::rect canvas = gMainWindowLayoutMan.GetActualCanvasRect();
  if (canvas.w > 0 && canvas.h > 0) mx = canvas.x + canvas.w / 2, my = canvas.y + canvas.h / 2;
  float tx, ty;
  mgral::convertCoordDev2Toolkit(mx, my, &tx, &ty);
  viewer.offsetX = tx - cx * viewer.scale;
  viewer.offsetY = ty - cy * viewer.scale;
}

// The widget's part of the scene's frame: in page view everything of the
// map is clipped to the canvas, and the layer passes are clipped to the
// map's domain too, as the base map's net ends there.
class GLWidget::SceneFrame : public mguiSceneFrame {
 public:
  SceneFrame(GLWidget* widget, bool page_view, bool titles)
      : widget(widget), page_view(page_view), titles(titles) {}

  void before_layers(bool always_on) override {
    if (!always_on) {
      // The province mask lies inside the domain; without it the layers
      // are clipped to the domain.
      domain = !map_graph->masks_layers() && widget->clip_to_domain(page_view);
      return;
    }
    // The map's own mask replaced the canvas mask; the second pass is
    // clipped to the canvas again.
    if (page_view) gMainWindowLayoutMan.EnableCanvasMask(true);
    if (domain) widget->clip_to_domain(page_view);
  }
  void after_layers() override {
    if (!domain) return;
    if (page_view)
      gMainWindowLayoutMan.EnableCanvasMask(true);
    else
      mgral::enableStencilTest(false);
  }
  bool layer_titles() override { return titles && gAppPreferences.DrawLayerTitles; }

 private:
  GLWidget* widget;
  const bool page_view, titles;
  bool domain = false;
};

void GLWidget::draw_scene(bool page_view, bool titles) {
  mgral::setupModelView(viewer.offsetX, viewer.offsetY, viewer.scale, viewer.scale);
  if (!map_graph) {
    mGraphicComponent::scale = viewer.scale;
    mGraphicComponent::offsetx = viewer.offsetX;
    mGraphicComponent::offsety = viewer.offsetY;
    return;
  }
  SceneFrame frame(this, page_view, titles);
  mguiGraphicsClient(&gl_man, map_graph).draw(viewer.scale, viewer.offsetX, viewer.offsetY, &frame);
}

namespace {

// The latitudes the base map's longitude-latitude net reaches
// (create_lonlat_lines); beyond them the Mercator map stretches without end.
constexpr float kNetLatitude = 80.0f;

}  // namespace

bool map_domain_rect(float* x0, float* y0, float* x1, float* y1) {
  if (proj_param.ProjectionType != PROJ_MERCATOR || hMP == -1) return false;
  // The 360 degrees of the net, from the clip meridian on.
  const float clip = clip_lon_for(proj_param.ProjectionCenterLon);
  const float west = clip > 0 ? clip - 360.0f : clip;
  float ax, ay, bx, by;
  if (project_world2image(hMP, &ax, &ay, 1, west, kNetLatitude) ||
      project_world2image(hMP, &bx, &by, 1, west + 360.0f, -kNetLatitude))
    return false;
  *x0 = std::min(ax, bx), *x1 = std::max(ax, bx);
  *y0 = std::min(ay, by), *y1 = std::max(ay, by);
  return true;
}

bool GLWidget::clip_to_domain(bool page_view) {
  float dx0, dy0, dx1, dy1;
  if (!map_domain_rect(&dx0, &dy0, &dx1, &dy1)) return false;
  // What is drawn: the canvas in page view, else the whole window; in map
  // image coordinates through the view transform.
  layoutManager::rect shown{0, 0, width(), height()};
  if (page_view) shown = gMainWindowLayoutMan.GetActualCanvasRect();
  float sx0, sy0, sx1, sy1;
  mgral::convertCoordDev2Toolkit(shown.x, shown.y, &sx0, &sy0);
  mgral::convertCoordDev2Toolkit(shown.x + shown.w, shown.y + shown.h, &sx1, &sy1);
  convert_coordinate_gl2im(sx0, sy0, &sx0, &sy0, viewer.offsetX, viewer.offsetY, viewer.scale);
  convert_coordinate_gl2im(sx1, sy1, &sx1, &sy1, viewer.offsetX, viewer.offsetY, viewer.scale);
  if (sx0 > sx1) std::swap(sx0, sx1);
  if (sy0 > sy1) std::swap(sy0, sy1);
  if (dx0 <= sx0 && dy0 <= sy0 && dx1 >= sx1 && dy1 >= sy1) return false;
  // Their overlap into the stencil, drawn fully transparent as the canvas
  // mask is; an empty overlap clips everything.
  const float x0 = std::max(dx0, sx0), y0 = std::max(dy0, sy0);
  const float x1 = std::max(x0, std::min(dx1, sx1)), y1 = std::max(y0, std::min(dy1, sy1));
  tag_mpoint quad[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  mgral::enableStencilTest(true);
  mgral::foregroundColor4f(1, 1, 1, 0);
  mgral::drawGeometricObject(7, quad, 4);
  mgral::applyStencilTest();
  return true;
}

void GLWidget::paintGL() {
  mgral::setupProjectionViewport(width(), height(), devicePixelRatioF());
  mgral::setupModelView(viewer.offsetX, viewer.offsetY, viewer.scale, viewer.scale);
  mGraphicComponent::scale = viewer.scale;
  mGraphicComponent::offsetx = viewer.offsetX;
  mGraphicComponent::offsety = viewer.offsetY;
  mgral::backgroundColor(1, 1, 1, 1);
  mgral::updateBackgroundColor();
  // In page view everything of the map is clipped to the canvas; the page
  // decorations around it are drawn unclipped afterwards.
  layoutManager& page = gMainWindowLayoutMan;
  const bool page_view = page.LayoutView != 0;
  if (page_view) page.EnableCanvasMask(true);
  if (thumbnailMode) {
    gl_man.draw_thumbnails(true);
  } else {
    // The map's own mask of a country shown alone takes the stencil in
    // place of the canvas: the canvas holds the scene all the same.
    const layoutManager::rect c = page.GetActualCanvasRect();
    if (page_view) mgral::setClipRect(true, c.x, c.y, c.w, c.h);
    draw_scene(page_view, true);
    if (page_view) mgral::setClipRect(false);
  }
  if (page_view) {
    page.EnableCanvasMask(false);
    // The outline in black: the colour left by the map's lines is not a
    // page colour (white would vanish on the white page).
    mgral::foregroundColor3f(0, 0, 0);
    page.DrawCanvas();
    page.DrawTitle();
    page.DrawLegend();
    if (!thumbnailMode) {
      page.DrawOrdinate();
      page.DrawAbscissa();
    }
  }
  // Zoom box and drawing previews over the finished scene, in its transform
  // (the page decorations may have left another); they are the screen's
  // only, an image of the view holds the chart as it stands.
  mgral::setupModelView(viewer.offsetX, viewer.offsetY, viewer.scale, viewer.scale);
  if (takingImage) return;
  rubberband.draw_overlay();
  viewer.draw_overlay();
}

void GLWidget::graphics_layers_changed(graphicsLayerManager&) {
  // The thumbnails are pictures of the layers: a layer opened, stepped,
  // changed or deleted while they are shown is pictured anew, once the
  // change is done.
  if (thumbnailMode && !thumbnailsRefreshQueued) {
    thumbnailsRefreshQueued = true;
    QTimer::singleShot(0, this, [this] {
      thumbnailsRefreshQueued = false;
      refreshThumbnails();
    });
  }
  update();
}

void GLWidget::refreshThumbnails() {
  if (!thumbnailMode) return;
  if (!createThumbnailViews()) {
    thumbnailMode = false;
    makeCurrent();
    gl_man.remove_all_thumbnails();
    doneCurrent();
    mainWindow->checkThumbnailsAction(false);
  }
  update();
}

void GLWidget::restoreHomeView() {
  fitPending = true;
  resizeGL(width(), height());
  update();
}

namespace {

// The highlight flags of an element and of all its parts, each cleared while
// an image of the view is drawn and put back as it was afterwards: the
// highlight marks the pointer's pick on the screen and is no colour of the
// chart.
class highlight_off {
 public:
  explicit highlight_off(mGraphicComponent* element) { clear(element); }
  ~highlight_off() {
    for (const auto& [c, on] : saved) c->highlighted = on;
  }
  highlight_off(const highlight_off&) = delete;
  highlight_off& operator=(const highlight_off&) = delete;

 private:
  void clear(mGraphicComponent* c) {
    if (!c) return;
    saved.emplace_back(c, c->highlighted);
    c->highlighted = false;
    if (const auto* composite = dynamic_cast<const mGraphicCompositeComponent*>(c))
      for (mGraphicComponent* part : composite->getChildren()) clear(part);
  }

  std::vector<std::pair<mGraphicComponent*, bool>> saved;
};

}  // namespace

QImage GLWidget::take_image() {
  takingImage = true;
  QImage image;
  {
    const highlight_off unpicked(gl_man.highlighted);
    image = grabFramebuffer();
  }
  takingImage = false;
  // The frame drawn for the image lacks the previews the screen shows.
  if (!batchView) update();
  return image;
}

bool GLWidget::image_was_drawn(const QImage& image) {
  // A view larger than the driver's largest frame buffer has none to draw
  // into: its pixels read back black, which is no picture of the view.
  makeCurrent();
  QOpenGLFunctions* gl = context() ? context()->functions() : nullptr;
  const bool drawn = gl && defaultFramebufferObject() != 0 &&
                     gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  doneCurrent();
  if (!drawn)
    std::fprintf(stderr,
                 "Cannot draw the view of %d x %d pixels: "
                 "the graphics driver has no frame buffer that large.\n",
                 image.width(), image.height());
  return drawn;
}

void GLWidget::copyScreenToClipboard() {
  const QImage image = take_image();
  if (image.isNull() || !image_was_drawn(image)) return;
  QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

namespace {

// The image type a path names by its extension; null when it names none.
const char* image_extension(const char* path) {
  if (!path || !*path) return nullptr;
  const char* slash = std::strrchr(path, '/');
  const char* dot = std::strrchr(path, '.');
  if (!dot || (slash && dot < slash) || !dot[1]) return nullptr;
  return dot + 1;
}

// Encodes and writes an image of the view; on failure the message says
// why. Touches no GL and no widget, so it may run off the GUI thread.
bool write_view_image(const QImage& image, const char* path, const char* type, std::string* message,
                      std::string* reason = nullptr) {
  std::string why;
  if (write_image_file(image, path, type, &why)) return true;
  *message = "Fail to write image file " + std::string(path) + ": " + why + ".\n";
  if (reason) *reason = why;
  return false;
}

}  // namespace

QImage GLWidget::grab_view(const char* path, const char** type) {
  *type = image_extension(path);
  if (!*type) {
    if (path && *path)
      std::fprintf(stderr, "Cannot tell the image type of %s: the name needs an extension such as .png.\n", path);
    return QImage();
  }
  const QImage image = take_image();
  if (image.isNull()) {
    std::fputs("Cannot read the view's pixels.\n", stderr);
    return image;
  }
  return image_was_drawn(image) ? image : QImage();
}

bool GLWidget::saveScreenToFile(const char* path, std::string* why) {
  const char* type = nullptr;
  const QImage image = grab_view(path, &type);
  if (image.isNull()) return false;
  std::string message;
  if (write_view_image(image, path, type, &message, why)) return true;
  std::fputs(message.c_str(), stderr);
  return false;
}

std::function<bool()> GLWidget::saveScreenToFileLater(const char* path) {
  const char* type = nullptr;
  const QImage image = grab_view(path, &type);
  if (image.isNull()) return {};
  struct job {
    std::string message;
    std::thread worker;
    bool ok = false;
  };
  auto j = std::make_shared<job>();
  const std::string target = path, kind = type;
  try {
    j->worker = std::thread([j, image, target, kind] { j->ok = write_view_image(image, target.c_str(), kind.c_str(), &j->message); });
  } catch (const std::system_error&) {
    // No thread to be had: written now.
    j->ok = write_view_image(image, target.c_str(), kind.c_str(), &j->message);
  }
  // The message is said on the thread that waits, in the order of the run.
  return [j] {
    if (j->worker.joinable()) j->worker.join();
    if (!j->ok) std::fputs(j->message.c_str(), stderr);
    return j->ok;
  };
}

void GLWidget::mouseMoveEvent(QMouseEvent* event) {
  if (thumbnailMode) {
    do_mouse(event);
    return;
  }
  show_position(event->position().toPoint());
  do_mouse(event);
}

void GLWidget::show_position(const QPoint& p) {
  float tx, ty, ix, iy, lon = 0, lat = 0;
  mgral::convertCoordDev2Toolkit(p.x(), p.y(), &tx, &ty);
  convert_coordinate_gl2im(tx, ty, &ix, &iy, viewer.offsetX, viewer.offsetY, viewer.scale);
  char text[128];
  if (!beyond_cylinder_map_ends(ix) && project_image2world(hMP, &lon, &lat, 1, ix, iy) == 0)
    std::snprintf(text, sizeof text, "(x = %d, y = %d), (lon = %.1f, lat = %.1f)", p.x(), p.y(), lon, lat);
  else  // outside the projection's domain
    std::snprintf(text, sizeof text, "(x = %d, y = %d)", p.x(), p.y());
  mainWindow->showPointerPosition(QString::fromLatin1(text));
}

void GLWidget::mousePressEvent(QMouseEvent* event) {
  do_mouse(event);
}
void GLWidget::mouseReleaseEvent(QMouseEvent* event) {
  do_mouse(event);
}
void GLWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  do_mouse(event);
}

namespace {

mgui_modifier single_modifier(Qt::KeyboardModifiers held) {
  // Only one modifier alone counts; a combination is none.
  if (held == Qt::ControlModifier) return mgui_CTRL;
  if (held == Qt::ShiftModifier) return mgui_SHIFT;
  if (held == Qt::AltModifier) return mgui_ALT;
  return mgui_MODIFIER_NULL;
}

mgui_button button_of(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return mgui_LEFT;
    case Qt::MiddleButton:
      return mgui_MIDDLE;
    case Qt::RightButton:
      return mgui_RIGHT;
    default:
      return mgui_BUTTON_NULL;
  }
}

}  // namespace

void GLWidget::do_mouse(QMouseEvent* event) {
  mgui_event e;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      e.type = BUTTON_DOWN;
      break;
    case QEvent::MouseButtonDblClick:
      e.type = DOUBLE_DOWN;
      break;
    case QEvent::MouseButtonRelease:
      e.type = BUTTON_UP;
      break;
    case QEvent::MouseMove:
      e.type = MOTION;
      break;
    default:
      e.type = EVENT_NULL;
      break;
  }
  // The button that caused the event, not the ones held: a move has none.
  e.button = button_of(event->button());
  e.modifier = single_modifier(event->modifiers());
  const QPoint p = event->position().toPoint();
  e.wx = p.x();
  e.wy = p.y();
  e.wy_float = static_cast<float>(p.y());
  const float scale = viewer.scale, x = viewer.offsetX, y = viewer.offsetY;
  if (e.type == MOTION) {
    int held = 0;
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton})
      if (event->buttons() & b) held |= button_of(b);
    viewer.end_gestures_not_held(held);
  }
  dispatch(e);
  // A pan or zoom moved the map under the pointer: the readout, taken before
  // the move, names what lies under it now.
  if (!thumbnailMode && (viewer.scale != scale || viewer.offsetX != x || viewer.offsetY != y))
    show_position(p);
}

void GLWidget::dispatch(const mgui_event& e) {
  // An edit may make or free elements that keep display lists (the
  // cross-section line, its snapshots in the history): with the view's
  // context current.
  makeCurrent();
  // A drawing gesture's edits are told by the history and the layer list
  // (a new chart to draw on); what the gesture shows meanwhile, the views
  // ask to repaint themselves.
  if (!rubberband.handle(e)) viewer.handle(e);
}

void GLWidget::wheelEvent(QWheelEvent* event) {
  event->accept();
  // Fine-stepping wheels and touch pads report fractions of the usual
  // 120-eighths notch; each whole notch is one zoom step.
  // With Alt held the window system reports the notch sideways; it is the
  // same notch.
  const QPoint delta = event->angleDelta();
  wheelRemainder += delta.y() != 0 ? delta.y() : delta.x();
  const QPoint p = event->position().toPoint();
  while (wheelRemainder >= 120 || wheelRemainder <= -120) {
    const bool away = wheelRemainder > 0;
    wheelRemainder += away ? -120 : 120;
    mgui_event e;
    e.type = DOUBLE_DOWN;
    // Turned away from the user zooms in (left), towards the user out (right).
    e.button = away ? mgui_LEFT : mgui_RIGHT;
    e.wx = p.x();
    e.wy = p.y();
    e.wy_float = static_cast<float>(p.y());
    dispatch(e);
  }
  // The map moved under a pointer that did not: what lies under it now.
  if (!thumbnailMode) show_position(p);
}

bool GLWidget::window_to_world(int x, int y, double* lon, double* lat) const {
  float tx, ty, ix, iy, lo, la;
  mgral::convertCoordDev2Toolkit(x, y, &tx, &ty);
  convert_coordinate_gl2im(tx, ty, &ix, &iy, viewer.offsetX, viewer.offsetY, viewer.scale);
  if (project_image2world(hMP, &lo, &la, 1, ix, iy) != 0) return false;
  *lon = lo;
  *lat = la;
  return true;
}

bool GLWidget::world_to_view(double lon, double lat, float* x, float* y) const {
  // A polar map's far pole lies at no place of the map: projected as one
  // point it comes out some 1e20 km away, and an area measured to it would
  // shrink the whole map into a pixel.
  const int type = proj_param.ProjectionType;
  if ((type == PROJ_POLAR_NORTH && !(lat > -90.0)) || (type == PROJ_POLAR_SOUTH && !(lat < 90.0)))
    return false;
  float ix, iy;
  if (project_world2image(hMP, &ix, &iy, 1, static_cast<float>(lon), static_cast<float>(lat)) != 0)
    return false;
  convert_coordinate_im2gl(ix, iy, x, y, viewer.offsetX, viewer.offsetY, viewer.scale);
  return true;
}

QRectF GLWidget::getZoomArea() {
  const layoutManager::rect c = gMainWindowLayoutMan.GetActualCanvasRect();
  const int mx = c.x + c.w / 2, my = c.y + c.h / 2;
  // On a cylindrical map the longitudes on the map are given within its one
  // turn, west to east.
  // A map about 180 W is made about 180 E, the same meridian.
  const float centre = proj_param.ProjectionCenterLon == -180.0f ? 180.0f : proj_param.ProjectionCenterLon;
  const double west_end = double(centre) - 180.0;
  float dx0 = 0, dx1 = 0;
  const bool one_turn = cylinder_map_ends(&dx0, &dx1);
  auto on_map = [&](int x, int y, double* lon, double* lat) {
    if (one_turn) {
      float tx, ty, ix, iy;
      mgral::convertCoordDev2Toolkit(x, y, &tx, &ty);
      convert_coordinate_gl2im(tx, ty, &ix, &iy, viewer.offsetX, viewer.offsetY, viewer.scale);
      if (ix < dx0 || ix > dx1) return false;
    }
    if (!window_to_world(x, y, lon, lat)) return false;
    if (one_turn) *lon = west_end + std::fmod(std::fmod(*lon - west_end, 360.0) + 360.0, 360.0);
    return true;
  };
  // Midpoints of the canvas edges. An edge beyond the map's rim (the gap
  // behind the Lambert cone's pole, the sky round a globe, the ends of a
  // cylindrical map) is read where the line from the canvas centre to its
  // midpoint leaves the map, the last pixel that has a place. With the
  // centre itself off the map the last area is offered again.
  // Whether every edge was read where it is: an area read at the map's rim
  // is more than the canvas shows, and is zoomed to when it is set.
  bool edges_on_map = true;
  auto edge = [&](int x, int y, double* lon, double* lat) {
    if (on_map(x, y, lon, lat)) return true;
    edges_on_map = false;
    if (!on_map(mx, my, lon, lat)) return false;
    double in = 0.0, out = 1.0;
    while ((out - in) * std::max(std::abs(x - mx), std::abs(y - my)) > 1.0) {
      const double t = (in + out) / 2;
      double lo, la;
      if (on_map(mx + int(std::lround(t * (x - mx))), my + int(std::lround(t * (y - my))), &lo, &la)) {
        in = t;
        *lon = lo;
        *lat = la;
      } else {
        out = t;
      }
    }
    return true;
  };
  double left, top, right, bottom, unused;
  if (edge(c.x, my, &left, &unused) && edge(c.x + c.w, my, &right, &unused) && edge(mx, c.y, &unused, &top) &&
      edge(mx, c.y + c.h, &unused, &bottom)) {
    // The eastern end of the map is the western one a turn on.
    if (one_turn && right <= left) right += 360.0;
    zoomArea = QRectF(left, top, right - left, bottom - top);
    zoomAreaShown = edges_on_map;
  } else {
    // The view has moved off the last area: set again, it is zoomed to.
    zoomAreaShown = false;
  }
  return zoomArea;
}

bool GLWidget::setZoomArea(const QRectF& area) {
  if (zoomAreaShown && qFuzzyCompare(area.x(), zoomArea.x()) && qFuzzyCompare(area.y(), zoomArea.y()) &&
      qFuzzyCompare(area.width(), zoomArea.width()) && qFuzzyCompare(area.height(), zoomArea.height()))
    return true;
  const layoutManager::rect c = gMainWindowLayoutMan.GetActualCanvasRect();
  if (c.w <= 0 || c.h <= 0) return false;
  const double x = area.x(), y = area.y(), w = area.width(), h = area.height();
  const float latMid = static_cast<float>((y + (y + h)) * 0.5);
  const float lonMid = static_cast<float>((x + (x + w)) * 0.5);
  // Everything is worked out before the view changes: a refused area
  // leaves it, and the area last set, as they were. The extents are
  // measured unrounded: an area a few pixels across in the current view,
  // measured in whole pixels, would be zoomed a third too far or not far
  // enough.
  float west_end = 0, east_end = 0;
  const bool cylinder = cylinder_map_ends(&west_end, &east_end);
  double dH = 0, dV = 0;
  // The area's centre in map image coordinates.
  float ix = 0, iy = 0;
  bool centred = false;
  if (cylinder || std::fabs(w) < 360.0) {
    float ax, ay, bx, by, cx, cy, dx, dy;
    if (!world_to_view(x, latMid, &ax, &ay) || !world_to_view(x + w, latMid, &bx, &by) ||
        !world_to_view(lonMid, y, &cx, &cy) || !world_to_view(lonMid, y + h, &dx, &dy))
      return false;
    dH = std::hypot(double(bx - ax), double(by - ay));
    dV = std::hypot(double(dx - cx), double(dy - cy));
    // On a cylindrical map a parallel is a straight line, a degree of
    // longitude the same width all along it. Its two ends, placed within
    // the map's one turn, are the width of the area apart only while the
    // area stays within that turn: the whole world (-180 to 180) puts both
    // on one place, and an area across the map's end is measured the other
    // way round the earth. The width is that of its degrees.
    if (cylinder) dH = std::fabs(w) / 360.0 * (double(east_end) - double(west_end)) * viewer.scale;
  } else {
    // A whole turn of longitude on any other map (a cap round a polar map's
    // pole, a band round a cone's apex) has both its ends on one meridian
    // and its middle on no meridian in particular: it is measured by the box
    // its parallels fill in the view, and centred on that box. Places the
    // map cannot show (behind a globe) are left out.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const double lat : {y, double(latMid), y + h})
      for (int k = 0; k < 360; ++k) {
        float vx, vy;
        if (!world_to_view(-180.0 + k, lat, &vx, &vy) || !std::isfinite(vx) || !std::isfinite(vy)) continue;
        x0 = std::min(x0, vx), x1 = std::max(x1, vx);
        y0 = std::min(y0, vy), y1 = std::max(y1, vy);
      }
    if (!(x1 >= x0 && y1 >= y0)) return false;
    dH = double(x1) - x0;
    dV = double(y1) - y0;
    ix = ((x0 + x1) / 2 - viewer.offsetX) / viewer.scale;
    iy = ((y0 + y1) / 2 - viewer.offsetY) / viewer.scale;
    centred = true;
  }
  // An area less than a pixel across in either direction has no zoom factor.
  if (dH < 1.0 || dV < 1.0) return false;
  const float scale =
      static_cast<float>(dH / c.w > dV / c.h ? viewer.scale * c.h / dV : viewer.scale * c.w / dH);
  float tx, ty;
  if (!std::isfinite(scale) || scale <= 0.0f ||
      (!centred && project_world2image(hMP, &ix, &iy, 1, lonMid, latMid) != 0))
    return false;
  // A whole turn or more on a cylindrical map is the whole map, whatever
  // meridian its longitudes start at: its middle is the map's, not where
  // the middle of the longitudes typed falls (the map's end for 0 to 360
  // on a map about 0).
  if (cylinder && std::fabs(w) >= 360.0) ix = (west_end + east_end) / 2;
  mgral::convertCoordDev2Toolkit(c.x + c.w / 2, c.y + c.h / 2, &tx, &ty);
  const float gx = ix * scale + viewer.offsetX, gy = iy * scale + viewer.offsetY;
  viewer.scale = scale;
  viewer.offsetX = viewer.offsetX - gx + tx;
  viewer.offsetY = viewer.offsetY - gy + ty;
  zoomArea = area;
  zoomAreaShown = true;
  return true;
}

bool GLWidget::viewThumbnails() {
  if (!thumbnailMode) {
    if (!createThumbnailViews()) return false;
    mainWindow->showStatusText(QString());
    mainWindow->showPointerPosition(QString());
  }
  thumbnailMode = !thumbnailMode;
  update();
  return thumbnailMode;
}

layoutManager::rect thumbnail_area(const layoutManager::rect& canvas, const layoutManager::rect& window) {
  // Three thumbnails and four 32-pixel margins across, the first row 64
  // pixels down; a narrower area would give a thumbnail no width, or a
  // negative one.
  auto fits = [](const layoutManager::rect& r) {
    if (r.w < 128 || r.h < 64) return false;
    const QRect first = thumbnail_rect(r, 0);
    return first.width() >= 1 && first.height() >= 1;
  };
  if (fits(canvas)) return canvas;
  if (fits(window)) return window;
  return {};
}

QRect thumbnail_rect(const layoutManager::rect& area, int index) {
  if (area.w <= 0) return {};
  const int tw = (area.w - 128) / 3;
  const int th = static_cast<int>(double(area.h) / area.w * tw);
  const int row = index / 3, column = index % 3;
  return QRect(area.x + 32 + column * (tw + 32), area.y + 64 + row * (th + 32), tw, th);
}

bool GLWidget::createThumbnailViews() {
  if (gl_man.layers.empty()) return false;
  const layoutManager::rect area = thumbnail_area(gMainWindowLayoutMan.GetActualCanvasRect(),
                                                  layoutManager::rect{0, 0, width(), height()});
  if (area.w <= 0) return false;
  std::vector<bool> saved;
  for (tag_graphics_layer& e : gl_man.layers) {
    saved.push_back(e.visible);
    e.visible = false;
  }
  int index = 0;
  // One buffer for every thumbnail, reallocated by the toolkit only when the
  // frame size changes; the toolkit allocates it with new[].
  unsigned char* pixels = nullptr;
  int fw = 0, fh = 0;

  // The old thumbnails' textures are freed in the view's context.
  makeCurrent();
  gl_man.remove_all_thumbnails();
  auto snapshot = [&](const std::string& name) {
    mgral::preDraw();
    mgral::setupProjectionViewport(width(), height(), devicePixelRatioF());
    mgral::backgroundColor(1, 1, 1, 1);
    mgral::updateBackgroundColor();
    draw_scene(false, false);
    mgral::postDraw();
    if (mgral::getFramePixels(&fw, &fh, &pixels) != 0) return;
    const QRect r = thumbnail_rect(area, index++);
    float x0, y0, x1, y1;
    mgral::convertCoordDev2Toolkit(r.x(), r.y(), &x0, &y0);
    mgral::convertCoordDev2Toolkit(r.x() + r.width(), r.y() + r.height(), &x1, &y1);
    if (mgral::_render_toolkit == 1 || mgral::_render_toolkit == 2) {
      convert_coordinate_gl2im(x0, y0, &x0, &y0, viewer.offsetX, viewer.offsetY, viewer.scale);
      convert_coordinate_gl2im(x1, y1, &x1, &y1, viewer.offsetX, viewer.offsetY, viewer.scale);
    }
    gl_man.thumbnails.push_back(
        std::make_unique<mGraphicThumbnail>(name.c_str(), pixels, fw, fh, x0, y0, x1, y1));
  };
  for (size_t i = 0; i < gl_man.layers.size(); ++i) {
    tag_graphics_layer& e = gl_man.layers[i];
    if (!saved[i] || !e.layer) continue;
    e.visible = true;
    graphicsLayerManager* subs = IsUniversalModelLayer(e.kind) ? gl_man.nested(static_cast<int>(i)) : nullptr;
    if (IsUniversalModelLayer(e.kind)) {
      if (subs) {
        std::vector<bool> sub_saved;
        for (tag_graphics_layer& s : subs->layers) sub_saved.push_back(s.visible);
        for (size_t k = 0; k < subs->layers.size(); ++k) {
          if (!sub_saved[k] || !subs->layers[k].layer) continue;
          for (size_t m = 0; m < subs->layers.size(); ++m) subs->layers[m].visible = m == k;
          snapshot(subs->layers[k].layer->name());
        }
        for (size_t k = 0; k < subs->layers.size(); ++k) subs->layers[k].visible = sub_saved[k];
      }
    } else {
      snapshot(e.layer->name());
    }
    e.visible = false;
  }
  doneCurrent();
  for (size_t i = 0; i < gl_man.layers.size(); ++i) gl_man.layers[i].visible = saved[i];
  delete[] pixels;
  return true;
}
