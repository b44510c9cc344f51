#pragma once
// The wind panel of the sounding window: the hodograph dial above the
// wind-speed bars, in a vertical splitter. Both children read the current
// station's physics entry through `tlogp` at every paint and keep no copy.
#include <QWidget>

class mGraphicTlogp;
struct tag_physics_station;
class windGaugefaceWidget;
class windBarWidget;

class WindDisplayWidget : public QWidget {
  Q_OBJECT

 public:
  // The diagram is not owned and may be null.
  WindDisplayWidget(mGraphicTlogp* tlogp, QWidget* parent);

  void setupUi();
  // The physics entry of the diagram's current station; null without one.
  const tag_physics_station* station_entry() const;

  mGraphicTlogp* tlogp = nullptr;       // not owned; the window sets it directly
  windGaugefaceWidget* dial = nullptr;  // child
  windBarWidget* bars = nullptr;        // child
};
