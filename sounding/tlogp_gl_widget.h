#pragma once
// What the two diagram tabs of the sounding window share: an OpenGL widget
// that sizes and paints one mGraphicTlogp in its own pixels (origin at the
// top left, y downward) and writes the mouse position over it, in pixels
// and in diagram units, on the window's status label.
//
// Every GL widget of the program is in one context group (the application
// sets Qt::AA_ShareOpenGLContexts before the QApplication exists), so the
// toolkit's fonts and symbol lists, built in the main view's context, draw
// here too. The drawing toolkit is the one the main view selected; until it
// has, the widget only clears.
#include <QOpenGLWidget>

class mGraphicTlogp;

class tlogpGLWidget : public QOpenGLWidget {
  Q_OBJECT

 public:
  // The diagram is not owned and may be null.
  tlogpGLWidget(mGraphicTlogp* tlogp, QWidget* parent);

  mGraphicTlogp* tlogp = nullptr;  // not owned; the display sets it directly

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

  // The temperature of the readout at toolkit point (x, y).
  virtual float temperature_at(float x, float y) const;
};
