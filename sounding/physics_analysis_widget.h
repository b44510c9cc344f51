#pragma once
// The "Physics Analysis" tab: the diagram widget of the physics-analysis
// curves, whose abscissa is never skewed.
#include "sounding/tlogp_gl_widget.h"

class physicsAnalysisWidget : public tlogpGLWidget {
  Q_OBJECT

 public:
  physicsAnalysisWidget(mGraphicTlogp* tlogp, QWidget* parent);
};
