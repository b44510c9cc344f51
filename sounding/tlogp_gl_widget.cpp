#include "sounding/tlogp_gl_widget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cstdio>

#include "render/mgral.h"
#include "render/mgraphic_tlogp.h"
#include "sounding/soundings_display_widget.h"

tlogpGLWidget::tlogpGLWidget(mGraphicTlogp* d, QWidget* parent) : QOpenGLWidget(parent), tlogp(d) {
  setMouseTracking(true);
}

void tlogpGLWidget::initializeGL() {}

void tlogpGLWidget::resizeGL(int w, int h) {
  if (tlogp) tlogp->setSize(w, h);
  if (mgral::_instance) mgral::setupProjectionViewport(w, h, devicePixelRatioF());
}

void tlogpGLWidget::paintGL() {
  QOpenGLFunctions* f = context()->functions();
  // An empty tab shows the diagram's default white rather than the
  // context's transparent black.
  f->glClearColor(1, 1, 1, 1);
  f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!tlogp || !mgral::_instance) return;
  // A diagram pointed at this widget after its last resize, or resized by
  // the other tab, is scaled for this widget first.
  const int w = width(), h = height();
  if (!tlogp->scaled_for(w, h)) tlogp->setSize(w, h);
  // The toolkit is shared with the main view and the other tab: the view
  // range it converts with and the transform are this widget's again.
  mgral::setupProjectionViewport(w, h, devicePixelRatioF());
  mgral::setupModelView(0, 0, 1, 1);
  tlogp->Draw();
}

float tlogpGLWidget::temperature_at(float x, float) const {
  return tlogp->x2t(x);
}

void tlogpGLWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!tlogp || !mgral::_instance) return;
  const QPoint p = event->position().toPoint();
  float fx = 0, fy = 0;
  mgral::convertCoordDev2Toolkit(p.x(), p.y(), &fx, &fy);
  const float t = temperature_at(fx, fy);
  const float pressure = tlogp->y2p(fy);
  char text[128];
  std::snprintf(text, sizeof text, "(x = %d, y = %d), (t = %.1f, p = %.1f)", p.x(), p.y(), double(t),
                double(pressure));
  if (soundingsStatusbar) soundingsStatusbar->setText(QString::fromLatin1(text));
}
