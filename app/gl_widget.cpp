#include "app/gl_widget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "app/file_kind.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "data/dir_list.h"
#include "data/view_util.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_map.h"

GLWidget::GLWidget(MainWindow* parent) : QOpenGLWidget(parent), mainWindow(parent) {
  setMouseTracking(true);
  setMinimumSize(800, 560);
}

GLWidget::~GLWidget() {
  // The saved page never names a layer; then the settings are written while
  // the base map still holds its options.
  if (!firstInit) save_app_data(settingsPath);
  gSettingsTargets = tagSettingsTargets{nullptr, nullptr, nullptr, nullptr, nullptr};
  makeCurrent();
  release_gl();
  doneCurrent();
}

void GLWidget::release_gl() {
  if (context()) disconnect(context(), &QOpenGLContext::aboutToBeDestroyed, this, nullptr);
  if (gSettingsTargets.map == map_graph) gSettingsTargets.map = nullptr;
  delete map_graph;
  map_graph = nullptr;
  mgral::uninit();
}

void GLWidget::initializeGL() {
  // The context goes when the widget is destroyed or moved to another
  // window; the GL objects must go with it, while it is still current.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
    makeCurrent();
    release_gl();
    doneCurrent();
  });

  if (firstInit) {
    char home[kAppPathSize];
    if (getAppDataDirectory(home) && std::strlen(home) + std::strlen("tvconfig.ini") < sizeof settingsPath)
      std::snprintf(settingsPath, sizeof settingsPath, "%stvconfig.ini", home);
    load_app_data(settingsPath, true);
  }
  render_toolkit = 1;
  mgral::toolkit(1, nullptr);
  mgral::setupToolkit();
  mgral::setupProjectionViewport(width(), height());

  const int region = FindGeographicRegion();
  if (!firstInit && map_graph) {
    map_graph->GenBatchList();
    return;
  }
  if (proj_param.ProjectionType == 0) set_map_projection(region);
  if (!get_proj_handle(0.25f)) {
    // The stored projection cannot be made: fall back to the region's own.
    set_map_projection(region);
    get_proj_handle(0.25f);
  }
  mGraphicComponent::theme = 2;  // Modern
  map_graph = new mGraphicMap(region);

  if (firstInit) {
    gSettingsTargets = tagSettingsTargets{&viewOffsetX, &viewOffsetY, &viewScale, &isolinePreview, map_graph};
    if (load_app_data(settingsPath, false) && settings_view_restored()) fitPending = false;
  } else {
    gSettingsTargets.map = map_graph;
  }
  firstInit = false;
}

void GLWidget::resizeGL(int w, int h) {
  mgral::setupProjectionViewport(w, h);
  if (fitPending) {
    fit_scale_ruler(w, h);
    fitPending = false;
  }
}

void GLWidget::fit_scale_ruler(int w, int h) {
  viewScale = 1.0f;
  viewOffsetX = viewOffsetY = 0.0f;
  const float lon = proj_param.ProjectionCenterLon, lat = proj_param.ProjectionCenterLat;
  float x0, y0, x1, y1;
  if (project_world2image(hMP, &x0, &y0, 1, lon, lat - 5.0f) ||
      project_world2image(hMP, &x1, &y1, 1, lon, lat + 5.0f))
    return;
  int px0, py0, px1, py1;
  mgral::convertCoordToolkit2Dev(x0 * viewScale + viewOffsetX, y0 * viewScale + viewOffsetY, &px0, &py0);
  mgral::convertCoordToolkit2Dev(x1 * viewScale + viewOffsetX, y1 * viewScale + viewOffsetY, &px1, &py1);
  const double d = std::hypot(double(px1 - px0), double(py1 - py0));
  // Points closer than a pixel cannot give a scale: keep the unscaled view.
  if (d >= 1.0) viewScale = static_cast<float>(proj_param.ScaleRuler / d);
  float cx, cy;
  if (project_world2image(hMP, &cx, &cy, 1, lon, lat)) return;
  float tx, ty;
  mgral::convertCoordDev2Toolkit(w / 2, h / 2, &tx, &ty);
  viewOffsetX = tx - cx * viewScale;
  viewOffsetY = ty - cy * viewScale;
}

void GLWidget::paintGL() {
  mgral::setupProjectionViewport(width(), height());
  mgral::setupModelView(viewOffsetX, viewOffsetY, viewScale, viewScale);
  mGraphicComponent::scale = viewScale;
  mGraphicComponent::offsetx = viewOffsetX;
  mGraphicComponent::offsety = viewOffsetY;
  mgral::backgroundColor(1, 1, 1, 1);
  mgral::updateBackgroundColor();
  if (!map_graph) return;
  map_graph->DrawShadeMap();
  map_graph->ApplyMask(true);
  map_graph->DrawTerrain();
  map_graph->ApplyMask(false);
  map_graph->Draw();
}

void GLWidget::restoreHomeView() {
  fitPending = true;
  resizeGL(width(), height());
  update();
}

void GLWidget::copyScreenToClipboard() {
  const QImage image = grabFramebuffer();
  if (image.isNull()) return;
  QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

bool GLWidget::saveScreenToFile(const char* path) {
  if (!path || !*path) return false;
  const char* slash = std::strrchr(path, '/');
  const char* dot = std::strrchr(path, '.');
  if (!dot || (slash && dot < slash) || !dot[1]) {
    std::fprintf(stderr, "Cannot tell the image type of %s: the name needs an extension such as .png.\n", path);
    return false;
  }
  const QImage image = grabFramebuffer();
  if (image.isNull()) {
    std::fputs("Cannot read the view's pixels.\n", stderr);
    return false;
  }
  if (!image.save(QString::fromLocal8Bit(path), dot + 1)) {
    std::fprintf(stderr, "Fail to write image file %s.\n", path);
    return false;
  }
  return true;
}

void GLWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  float tx, ty, ix, iy, lon = 0, lat = 0;
  mgral::convertCoordDev2Toolkit(p.x(), p.y(), &tx, &ty);
  convert_coordinate_gl2im(tx, ty, &ix, &iy, viewOffsetX, viewOffsetY, viewScale);
  char text[128];
  if (project_image2world(hMP, &lon, &lat, 1, ix, iy) == 0)
    std::snprintf(text, sizeof text, "(x = %d, y = %d), (lon = %.1f, lat = %.1f)", p.x(), p.y(), lon, lat);
  else  // outside the projection's domain
    std::snprintf(text, sizeof text, "(x = %d, y = %d)", p.x(), p.y());
  mainWindow->showStatusText(QString::fromLatin1(text));
}

void GLWidget::mousePressEvent(QMouseEvent*) {}
void GLWidget::mouseReleaseEvent(QMouseEvent*) {}
void GLWidget::mouseDoubleClickEvent(QMouseEvent*) {}
void GLWidget::wheelEvent(QWheelEvent* event) { event->accept(); }
