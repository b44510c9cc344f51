#pragma once
// The hodograph dial of the wind panel: three labelled speed rings, the
// axes, and the path of the wind vectors' tips from the ground upward,
// coloured by pressure band, segments alternately solid and dashed.
// Sizes in widget pixels, speeds in the sounding's unit.
#include <QWidget>

class QPainter;
class WindDisplayWidget;

class windGaugefaceWidget : public QWidget {
  Q_OBJECT

 public:
  // parent is the wind display, through which the diagram is read.
  explicit windGaugefaceWidget(WindDisplayWidget* parent);

  void drawGaugeface(QPainter& painter);
  void drawWind(QPainter& painter);

  WindDisplayWidget* display = nullptr;
  float radius = 0;  // the outer ring: 0.45 x the smaller side
  float widgetWidth = 0, widgetHeight = 0;
  float centerX = 0, centerY = 0;
  int maxSpeed = 3;  // speed of the outer ring, a multiple of 3

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};
