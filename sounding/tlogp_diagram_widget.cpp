/*
 * Supplies the temperature that the base class prints in its mouse readout.
 */
#include "sounding/tlogp_diagram_widget.h"

#include "render/mgraphic_tlogp.h"

tlogpDiagramWidget::tlogpDiagramWidget(mGraphicTlogp* d, QOpenGLWidget*, QWidget* parent)
    : tlogpGLWidget(d, parent) {}

float tlogpDiagramWidget::temperature_at(float x, float y) const {
  // Needs a non-null tlogp; mouseMoveEvent returns early without one.
  return tlogp->skewAbscissa ? tlogp->x2t_skew(x, y) : tlogp->x2t(x);
}
