#pragma once
// The centre of the sounding window: a tab widget with the T-logP diagram,
// the physics-analysis diagram and the strata table of one diagram.
#include <QTabWidget>

class QLabel;
class QOpenGLWidget;
class mGraphicTlogp;
class physicsAnalysisWidget;
class stratumDataWidget;
class tlogpDiagramWidget;

// The status label of the one sounding window, where the diagram widgets
// write their mouse readout; null while there is no window. GUI thread.
extern QLabel* soundingsStatusbar;

class SoundingsDisplayWidget : public QTabWidget {
  Q_OBJECT

 public:
  // The diagram is not owned and may be null; share_widget is the main view
  // (handed on to the T-logP widget).
  SoundingsDisplayWidget(mGraphicTlogp* tlogp, QOpenGLWidget* share_widget, QWidget* parent);

  // Points the display and its three tabs at another diagram, or at none;
  // the strata table is emptied.
  void setTlogpGraphics(mGraphicTlogp* tlogp);
  // Repaints both diagrams at once and refills the strata table.
  void update();

  tlogpDiagramWidget* tlogpWidget() const { return tlogp_widget; }
  physicsAnalysisWidget* physicsWidget() const { return physics_widget; }
  stratumDataWidget* stratumWidget() const { return stratum_widget; }
  mGraphicTlogp* tlogpGraphics() const { return tlogp; }

 private:
  mGraphicTlogp* tlogp = nullptr;  // not owned
  tlogpDiagramWidget* tlogp_widget = nullptr;
  stratumDataWidget* stratum_widget = nullptr;
  physicsAnalysisWidget* physics_widget = nullptr;
};
