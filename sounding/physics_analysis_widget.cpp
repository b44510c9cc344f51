/*
 * Hands the diagram and the parent straight on to tlogpGLWidget.
 */
#include "sounding/physics_analysis_widget.h"

physicsAnalysisWidget::physicsAnalysisWidget(mGraphicTlogp* d, QWidget* parent) : tlogpGLWidget(d, parent) {}
