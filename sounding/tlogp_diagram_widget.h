#pragma once
// The "T-LogP Diagram" tab: the diagram widget whose readout follows the
// skewed abscissa when the diagram is skewed.
#include "sounding/tlogp_gl_widget.h"

class tlogpDiagramWidget : public tlogpGLWidget {
  Q_OBJECT

 public:
  // share_widget is the main view; the context group is the application's
  // one (see tlogp_gl_widget.h), so it is not needed to share.
  tlogpDiagramWidget(mGraphicTlogp* tlogp, QOpenGLWidget* share_widget, QWidget* parent);

 protected:
  float temperature_at(float x, float y) const override;
};
