#pragma once
// The wind-speed bars of the wind panel: one horizontal bar per level on a
// log-pressure axis from 200 hPa (top edge of the plot) to 1060 hPa (bottom
// edge), coloured by pressure band. Sizes in widget pixels.
#include <QWidget>
#include <vector>

class QPainter;
class WindDisplayWidget;

class windBarWidget : public QWidget {
  Q_OBJECT

 public:
  // parent is the wind display, through which the diagram is read.
  explicit windBarWidget(WindDisplayWidget* parent);

  void drawCoordinateAxis(QPainter& painter);
  void drawWindVelocity(QPainter& painter);

  WindDisplayWidget* display = nullptr;
  float left = 0, top = 0;  // top-left corner of the plot: both the margin
  float plotWidth = 0, plotHeight = 0;
  float xScale = 0;    // pixels per unit of speed
  float yScale = 0;    // pixels per unit of ln p
  float maxSpeed = 4;  // speed at the right edge, a multiple of 4
  float margin = 6;
  std::vector<int> levels;  // the pressure lines, hPa, first and last the axis ends

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  float y_of(double p) const;
};
