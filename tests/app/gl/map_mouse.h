#pragma once
// The mouse on the main window's map as a user moves and clicks it, at
// points given in degrees: what the drawing tests of the window share.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <cmath>

#include "app/gl_widget.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"

namespace tvtest {

// The view's pixel of a point in degrees, through its current transform.
inline QPoint map_point(double lon, double lat) {
  float ix = 0, iy = 0;
  EXPECT_EQ(project_world2image(hMP, &ix, &iy, 1, static_cast<float>(lon), static_cast<float>(lat)), 0);
  return QPoint(static_cast<int>(std::lround(ix * viewer.scale + viewer.offsetX)),
                static_cast<int>(std::lround(iy * viewer.scale + viewer.offsetY)));
}

// One mouse event as the window system delivers it: a press holds its
// button, a release none, a move the buttons of a drag under way (`dragging`).
inline void send_mouse(QWidget* view, QEvent::Type type, QPoint p, Qt::MouseButton button,
                       Qt::MouseButtons dragging = Qt::NoButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button)
                                : type == QEvent::MouseMove      ? dragging
                                                                 : Qt::NoButton;
  QMouseEvent e(type, QPointF(p), QPointF(view->mapToGlobal(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(view, &e);
}

inline void move_on_map(QWidget* view, double lon, double lat) {
  send_mouse(view, QEvent::MouseMove, map_point(lon, lat), Qt::NoButton);
}

// Moves there, presses and releases.
inline void click_on_map(QWidget* view, double lon, double lat, Qt::MouseButton button = Qt::LeftButton) {
  move_on_map(view, lon, lat);
  send_mouse(view, QEvent::MouseButtonPress, map_point(lon, lat), button);
  send_mouse(view, QEvent::MouseButtonRelease, map_point(lon, lat), button);
}

}  // namespace tvtest
