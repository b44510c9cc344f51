/*
 * Hands one diagram pointer to three tabs and redraws them. Setting a diagram only swaps pointers
 * and empties the strata table, so update() must follow to show it.
 */
#include "sounding/soundings_display_widget.h"

#include "sounding/physics_analysis_widget.h"
#include "sounding/stratum_data_widget.h"
#include "sounding/tlogp_diagram_widget.h"

QLabel* soundingsStatusbar = nullptr;

SoundingsDisplayWidget::SoundingsDisplayWidget(mGraphicTlogp* d, QOpenGLWidget* share_widget, QWidget* parent)
    : QTabWidget(parent), tlogp(d) {
  setTabPosition(QTabWidget::North);
  setGeometry(0, 0, 540, 400);
  tlogp_widget = new tlogpDiagramWidget(d, share_widget, this);
  addTab(tlogp_widget, "T-LogP Diagram");
  physics_widget = new physicsAnalysisWidget(d, this);
  addTab(physics_widget, "Physics Analysis");
  stratum_widget = new stratumDataWidget(d, this);
  addTab(stratum_widget, "Strata Data");
  setCurrentIndex(0);
}

void SoundingsDisplayWidget::setTlogpGraphics(mGraphicTlogp* d) {
  tlogp = d;
  tlogp_widget->tlogp = d;
  stratum_widget->setTlogpGraphics(d);
  physics_widget->tlogp = d;
}

void SoundingsDisplayWidget::update() {
  tlogp_widget->update();
  // The update() above only queues a paint; repaint() draws a visible tab before returning.
  tlogp_widget->repaint();
  physics_widget->update();
  physics_widget->repaint();
  // Hides QWidget::update(): this one refills the table from the physics list.
  stratum_widget->update();
}
