// Moving about the map of the real main window under Xvfb with the mouse:
// the position readout of the status bar names what lies under the pointer
// once a gesture has moved the map beneath it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/gl_widget.h"
#include "app/main_window.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"

namespace {

using tvtest::pump;

class NavigateTour : public tvtest::MainWindowTest {
 protected:
  // A press holds its button, a release none; for a move, `button` is the
  // one held in a drag (the event itself names none).
  void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QWidget* view = window->view();
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    if (type == QEvent::MouseMove) button = Qt::NoButton;
    QMouseEvent e(type, QPointF(p), QPointF(view->mapToGlobal(p)), button, held, modifiers);
    QApplication::sendEvent(view, &e);
  }
  // The readout for a window pixel through the view as it is now.
  static std::string readout(QPoint p) {
    float tx, ty, ix, iy, lon, lat;
    mgral::convertCoordDev2Toolkit(p.x(), p.y(), &tx, &ty);
    ix = (tx - viewer.offsetX) / viewer.scale;
    iy = (ty - viewer.offsetY) / viewer.scale;
    char text[128];
    if (project_image2world(hMP, &lon, &lat, 1, ix, iy) != 0) return {};
    std::snprintf(text, sizeof text, "(x = %d, y = %d), (lon = %.1f, lat = %.1f)", p.x(), p.y(), lon, lat);
    return text;
  }
  static std::string place(const std::string& text) { return text.substr(text.find("(lon")); }
  // Wheel notches at the view's centre: in when positive, out when negative.
  void notches(int n) {
    const QPoint at = window->view()->rect().center();
    for (int k = 0; k < std::abs(n); ++k) {
      QWheelEvent e(QPointF(at), QPointF(window->view()->mapToGlobal(at)), QPoint(), QPoint(0, n > 0 ? 120 : -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(window->view(), &e);
    }
  }
};

// A drag pans or zooms the map under a pointer that comes to rest: the
// readout names the place under it in the view the drag left, in the
// globe about the 180 degree meridian and on the map about the pole alike. A pan
// keeps the place that was under the press under the pointer.
TEST_F(NavigateTour, ReadoutFollowsTheMapAGestureMoved) {
  open_window();
  struct gesture {
    const char* what;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    QPoint from, to;  // from the view's centre
  };
  const std::vector<gesture> gestures = {
      {"pan", Qt::LeftButton, Qt::NoModifier, {-100, 0}, {60, 30}},
      {"pan across the meridian", Qt::LeftButton, Qt::NoModifier, {40, -20}, {-120, 10}},
      {"drag zoom", Qt::MiddleButton, Qt::NoModifier, {30, 60}, {30, -60}},
      {"zoom box", Qt::RightButton, Qt::ControlModifier, {-90, -60}, {60, 40}},
  };
  struct map {
    int type;
    const char *lon, *lat;
  };
  for (const map& m : {map{7, "180", "0"}, map{3, "180", "90"}}) {
    choose(m.type, m.lon, m.lat, 100);
    for (const gesture& g : gestures) {
      SCOPED_TRACE(std::string(g.what) + " in projection " + std::to_string(m.type));
      const QPoint c = window->view()->rect().center();
      const QPoint from = c + g.from, to = c + g.to;
      send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoModifier);
      const std::string before = window->pointerPosition().toStdString();
      ASSERT_EQ(before, readout(from));
      const float s0 = viewer.scale, x0 = viewer.offsetX;
      send(QEvent::MouseButtonPress, from, g.button, g.modifiers);
      send(QEvent::MouseMove, to, g.button, g.modifiers);
      send(QEvent::MouseButtonRelease, to, g.button, g.modifiers);
      pump(50);
      ASSERT_TRUE(viewer.scale != s0 || viewer.offsetX != x0) << "the gesture moved nothing";
      const std::string now = readout(to);
      ASSERT_FALSE(now.empty()) << "off the map";
      EXPECT_EQ(window->pointerPosition().toStdString(), now);
      if (g.button == Qt::LeftButton) {
        EXPECT_EQ(place(window->pointerPosition().toStdString()), place(before));
      }
    }
  }
}

// A wheel notch zooms whatever modifier is held; with Alt held the window
// system turns the notch into a sideways one.
TEST_F(NavigateTour, WheelNotchZoomsWithAnyModifier) {
  open_window();
  struct notch {
    Qt::KeyboardModifiers modifiers;
    QPoint delta;
    float factor;
  };
  for (const notch& n :
       {notch{Qt::NoModifier, {0, 120}, 1.2f}, notch{Qt::ControlModifier, {0, -120}, 1 / 1.2f},
        notch{Qt::AltModifier, {120, 0}, 1.2f}, notch{Qt::AltModifier, {-120, 0}, 1 / 1.2f}}) {
    SCOPED_TRACE(n.delta.x() + n.delta.y());
    const QPoint at = window->view()->rect().center();
    const float s0 = viewer.scale;
    QWheelEvent e(QPointF(at), QPointF(window->view()->mapToGlobal(at)), QPoint(), n.delta, Qt::NoButton,
                  n.modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->view(), &e);
    EXPECT_NEAR(viewer.scale, s0 * n.factor, 1e-4f * s0);
  }
}

// The sea fills the whole view whatever the view was when the map was last
// made: after a projection is chosen deep in a zoom, and Default View and a
// zoom out follow, the corners of the view are sea, not a small patch of it
// about the place the zoom had reached.
TEST_F(NavigateTour, TheSeaFillsTheViewAfterAZoomAndAProjectionChange) {
  open_window();
  choose(7, "180", "0", 100);
  notches(40);
  choose(2, "0", "20", 100);
  notches(-4);
  const QImage f = frame(100);
  const QRgb sea = f.pixel(f.width() / 2, 3);  // above the map, at the top of the view
  for (const QPoint p : {QPoint(3, 3), QPoint(f.width() - 4, 3), QPoint(3, f.height() - 4)})
    EXPECT_EQ(f.pixel(p) & 0xffffff, sea & 0xffffff) << p.x() << ", " << p.y();
  EXPECT_NE(sea & 0xffffff, 0xffffffu) << "the sea is not drawn at the top of the view";
}

// A cylindrical map zoomed out until it is narrower than the window ends at
// the meridian opposite its centre, east and west: the pointer beyond either
// end is off the map and names no place, while just inside the ends it names
// the place drawn there.
TEST_F(NavigateTour, ReadoutNamesNoPlaceBeyondTheEndsOfACylindricalMap) {
  open_window();
  struct map {
    int type;
    const char* lon;
    double centre;
  };
  for (const map& m : {map{2, "180", 180}, map{2, "110", 110}, map{5, "0", 0}, map{6, "-100", -100}}) {
    SCOPED_TRACE(std::to_string(m.type) + " about " + m.lon);
    choose(m.type, m.lon, "0", 100);
    notches(-12);
    const int y = window->view()->height() / 2;
    const int west = tvtest::map_point(m.centre - 179.5, 0).x(),
              east = tvtest::map_point(m.centre + 179.5, 0).x();
    ASSERT_GT(west, 40) << "the map is not narrower than the window";
    ASSERT_LT(east, window->view()->width() - 40);
    for (const int x : {west - 30, east + 30}) {
      send(QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoModifier);
      EXPECT_EQ(window->pointerPosition().toStdString(),
                "(x = " + std::to_string(x) + ", y = " + std::to_string(y) + ")");
    }
    for (const int x : {west + 1, east - 1}) {
      send(QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoModifier);
      EXPECT_EQ(window->pointerPosition().toStdString(), readout(QPoint(x, y)));
    }
  }
}

}  // namespace

// A menu opened from the keyboard in the middle of a drag takes the pointer,
// and with it the release: the view sees the button up only in the next
// move. The gesture ends there; the map does not follow a pointer with no
// button held, and a zoom box left that way zooms nothing.
TEST_F(NavigateTour, AGestureWhoseReleaseAMenuTookEndsAtTheNextMove) {
  open_window();
  const QPoint c = window->view()->rect().center();
  struct gesture {
    const char* what;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
  };
  for (const gesture& g : {gesture{"pan", Qt::LeftButton, Qt::NoModifier},
                           gesture{"drag zoom", Qt::MiddleButton, Qt::NoModifier},
                           gesture{"zoom box", Qt::RightButton, Qt::ControlModifier}}) {
    SCOPED_TRACE(g.what);
    send(QEvent::MouseMove, c, Qt::NoButton, Qt::NoModifier);
    send(QEvent::MouseButtonPress, c, g.button, g.modifiers);
    send(QEvent::MouseMove, c + QPoint(120, 60), g.button, g.modifiers);
    // The release goes to the menu; the view's next move holds no button.
    pump(20);
    const float s0 = viewer.scale, x0 = viewer.offsetX, y0 = viewer.offsetY;
    send(QEvent::MouseMove, c + QPoint(-150, -100), Qt::NoButton, Qt::NoModifier);
    pump(20);
    EXPECT_EQ(viewer.scale, s0);
    EXPECT_EQ(viewer.offsetX, x0);
    EXPECT_EQ(viewer.offsetY, y0);
    // Nothing is left to end: a later click elsewhere changes nothing either.
    send(QEvent::MouseButtonPress, c + QPoint(-150, -100), g.button, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, c + QPoint(-150, -100), g.button, Qt::NoModifier);
    pump(20);
    EXPECT_EQ(viewer.scale, s0);
    EXPECT_EQ(viewer.offsetX, x0);
  }
}
