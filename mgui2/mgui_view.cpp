/*
 * Routes each event record to one overridable handler and turns window pixels into the view's
 * coordinates. The mode picks the conversion and the repaint flag, and a view without an adaptor
 * still works, in plain pixels and with no repaints.
 */
#include "mgui2/mgui_view.h"

void mguiAdaptor::convert_coordinate_dev2log(int, int, int*, int*) {}

void mguiAdaptor::draw_rubberband_rect(int, int, int, int, int, int) {}

mguiView::mguiView(int mode_, std::shared_ptr<mguiAdaptor> adaptor_, std::unique_ptr<mguiHostClient> client_)
    : mode(mode_), adaptor(std::move(adaptor_)), client(std::move(client_)) {
  last_event.init();
}

bool mguiView::handle(const mgui_event& e) {
  // Stored before the dispatch, so a handler can read here what its arguments leave out, such as
  // the modifier during a motion.
  last_event = e;
  switch (e.type) {
    case BUTTON_DOWN:
      return mouse_down(e.wx, e.wy, e.button, e.modifier);
    case DOUBLE_DOWN:
      return mouse_double_down(e.wx, e.wy, e.button, e.modifier);
    case BUTTON_UP:
      return mouse_up(e.wx, e.wy, e.button, e.modifier);
    case MOTION:
      return mouse_motion(e.wx, e.wy);
    case KEY_PRESS:
      return key_press(e.wx, e.wy, e.key, e.modifier);
    case KEY_RELEASE:
      return key_release(e.wx, e.wy, e.key, e.modifier);
    case RESHAPE:
      return resize();
    case DRAW:
      return draw();
    // Both directions share one handler, which tells them apart by the type.
    case WHEEL_UP:
    case WHEEL_DOWN:
      return mouse_wheel(e.wx, e.wy, e.type);
    default:
      return false;
  }
}

void mguiView::to_view(int x, int y, float* vx, float* vy) const {
  if (mode == mode_logical) {
    // An adaptor without logical coordinates leaves the pixel as it is.
    int lx = x, ly = y;
    if (adaptor) adaptor->convert_coordinate_dev2log(x, y, &lx, &ly);
    *vx = static_cast<float>(lx);
    *vy = static_cast<float>(ly);
    return;
  }
  *vx = static_cast<float>(x);
  *vy = static_cast<float>(y);
  // The pixel is already in the outputs, so with no adaptor (120, 80) gives 120.0, 80.0.
  if (adaptor) adaptor->convert_coordinate_dev2gl(x, y, vx, vy);
}

void mguiView::request_redraw() const {
  if (adaptor) adaptor->post_redraw(mode == mode_logical);
}
