#pragma once
// The "Soundings Analysis" window: one T-logP diagram at a time, shown in
// the display tabs (diagram, physics analysis, strata table) with the
// options panel, the wind display and the index table beside them, a tool
// bar along the top and the mouse readout along the bottom.
//
// The window never owns its diagram: a sounding layer does. It watches the
// sounding layers (tlogpDiagramObserver): when the layer of the diagram it
// shows is replaced it follows the successor's diagram, and when that layer
// is deleted it empties and hides, so it never keeps a freed pointer. Only
// one window exists at a time. GUI thread only.
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "layers/mgraphic_layer_tlogp.h"

class QAction;
class QComboBox;
class QLabel;
class QOpenGLWidget;
class QShowEvent;
class QToolBar;
class PhysicsEstimationTable;
class SoundingsDisplayWidget;
class TlogpOptionsWidget;
class WindDisplayWidget;
class mGraphicTlogp;

class SoundingWindow : public QWidget, public tlogpDiagramObserver {
  Q_OBJECT

 public:
  // The diagram may be null; share_widget is the main view.
  SoundingWindow(mGraphicTlogp* tlogp, QOpenGLWidget* share_widget, QWidget* parent);
  ~SoundingWindow() override;

  // Points the window and every panel at another diagram, or at none: the
  // options panel, the index table and the station list are filled from it
  // (the list selecting its current station, the max-ordinate list its top
  // pressure when one item is that), and bit 0 of its show flag is set to
  // follow the current tab. The diagrams and the strata table show it after
  // the next update().
  void setTlogpGraphics(mGraphicTlogp* tlogp);
  // Brings every panel up to date with the diagram.
  void update();
  mGraphicTlogp* tlogpGraphics() const { return tlogp; }

  // The export without the file dialog: the T-logP tab's diagram when it is
  // current, else the physics-analysis diagram, written atomically as JPEG
  // for a name ending in .jpg or .jpeg and as PNG otherwise. A failure is
  // said in a message box; false then.
  bool exportAsImage(const QString& path);

  void tlogp_diagram_leaving(mGraphicTlogp* gone, mGraphicTlogp* successor) override;

  // Where the window opens on a screen whose free area is `available`: its
  // wanted size, cut to that area but never below `minimum`, centred in it
  // (from its top left corner when even the minimum is larger).
  static QRect opening_geometry(QSize wanted, QSize minimum, const QRect& available);

  TlogpOptionsWidget* optionsWidget() const { return options; }
  SoundingsDisplayWidget* displayWidget() const { return display; }
  WindDisplayWidget* windDisplayWidget() const { return wind; }
  PhysicsEstimationTable* physicsEstimationTable() const { return indexTable; }
  QComboBox* stationList() const { return stationIdList; }
  QComboBox* maxOrdinateList() const { return maxOrdinate; }
  QLabel* statusLabel() const { return statusbar; }
  QToolBar* toolBar() const { return tlogpToolBar; }

 public slots:
  void showTlogpOptionsWidget();
  void showWindDisplayWidget();
  void showPhysicsEstimationTable();
  void toggleSkewAbscissa();
  void toggleFoldOrdinate();
  void toggleBackgroundColor();
  void onCurrentStationChanged(const QString& text);
  void exportAsImage();
  void onUpperPressureChanged(const QString& text);
  void onCurrentDisplayWidgetChanged(int index);

 protected:
  // The first time the window is shown it opens within the screen of the
  // main view (or its own).
  void showEvent(QShowEvent* event) override;

 private:
  void createToolBars();
  void setupUi(QOpenGLWidget* share_widget);
  // Refill the lists from the diagram with their signals blocked.
  void updateStationIdList();
  void updateMaxOrdinateList();
  void createConnections();
  // Selects the max-ordinate item of the diagram's top pressure, or none.
  void select_max_ordinate();
  // Says on the status line that the diagram refused a change, and why.
  void say_refused(const QString& what);
  // Bit 0 of the diagram's show flag set for the T-logP tab, clear for the
  // others; the flag (and with it the abscissa range) is only set anew when
  // the bit differs.
  void follow_current_tab();

  mGraphicTlogp* tlogp = nullptr;  // not owned
  QPointer<QWidget> main_view;     // the share widget, whose screen the window opens on
  bool opened = false;
  QToolBar* tlogpToolBar = nullptr;
  QComboBox* stationIdList = nullptr;
  QComboBox* maxOrdinate = nullptr;
  QLabel* statusbar = nullptr;

  QAction* windAnalysisAct = nullptr;
  QAction* physicsEstimationAct = nullptr;
  QAction* tlogpOptionsAct = nullptr;
  QAction* skewAbscissaAct = nullptr;
  QAction* foldOrdinateAct = nullptr;
  QAction* backgroundColorAct = nullptr;
  QAction* defaultViewAct = nullptr;
  QAction* saveToFileAct = nullptr;
  QAction* exportAsImageAct = nullptr;

  TlogpOptionsWidget* options = nullptr;
  SoundingsDisplayWidget* display = nullptr;
  WindDisplayWidget* wind = nullptr;
  PhysicsEstimationTable* indexTable = nullptr;
};
