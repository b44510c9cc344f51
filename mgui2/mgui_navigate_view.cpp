/*
 * Turns mouse input into panning and zooming of a view by changing its scale and offsets. A press
 * starts one of three gestures, pan, drag zoom or box zoom, each with its own flag; starting one
 * clears the other two. Motion carries the active gesture forward, and release ends it, a box zoom
 * being applied only then. Double clicks and wheel turns zoom by a fixed step without starting a
 * gesture. Window positions pass through to_view before they reach the offsets or the zoom, and
 * the sign of the offset changes depends on whether the view is in logical mode.
 */
#include "mgui2/mgui_navigate_view.h"

#include <cmath>
#include <cstdlib>

#include "data/view_util.h"
#include "render/mclip.h"
#include "render/mgral.h"

// Only pan and drag zoom have a stored condition. The box zoom is tied to Ctrl with the right
// button in mouse_down.
mguiNavigateView::mguiNavigateView(int mode_, std::shared_ptr<mguiAdaptor> adaptor_,
                                   std::unique_ptr<mguiHostClient> client_)
    : mguiView(mode_, std::move(adaptor_), std::move(client_)),
      pan_condition(mgui_LEFT, mgui_MODIFIER_NULL, true),
      zoom_condition(mgui_MIDDLE, mgui_MODIFIER_NULL, true) {}

// cx and cy are in the coordinates to_view yields, not window pixels. Both helpers write the new
// scale and offsets straight into the view, so a caller only has to request the redraw.
void mguiNavigateView::zoom_in(float factor, float cx, float cy) {
  if (mode == mode_logical)
    zoomin(factor, cx, cy, &scale, &offsetX, &offsetY);
  else
    glzoomin(factor, cx, cy, &scale, &offsetX, &offsetY);
}

void mguiNavigateView::zoom_out(float factor, float cx, float cy) {
  if (mode == mode_logical)
    zoomout(factor, cx, cy, &scale, &offsetX, &offsetY);
  else
    glzoomout(factor, cx, cy, &scale, &offsetX, &offsetY);
}

bool mguiNavigateView::mouse_down(int x, int y, mgui_button button, mgui_modifier modifier) {
  last_x = x;
  last_y = y;
  if (pan_condition(button, modifier)) {
    panning = true;
    drag_zooming = box_zooming = false;
  }
  // Tested after the pan condition, so if one press satisfies both, the drag zoom wins.
  if (zoom_condition(button, modifier)) {
    drag_zooming = true;
    panning = box_zooming = false;
    // Comes from last_event and not from y, so last_event must already hold this press when
    // mouse_down is called.
    zoom_reference_y = last_event.wy_float;
  }
  if (button == mgui_RIGHT && modifier == mgui_CTRL) {
    box_zooming = true;
    panning = drag_zooming = false;
    box_start_x = box_end_x = last_x;
    // The box starts with no extent, so a release without any motion gives width 0 and is dropped
    // in mouse_up.
    box_start_y = box_end_y = last_y;
  }
  return true;
}

bool mguiNavigateView::mouse_motion(int x, int y) {
  // False tells the caller that the motion was not used. Here last_x and last_y stay as they are;
  // the next press sets them anew.
  if (!panning && !drag_zooming && !box_zooming) return false;

  if (panning) {
    float gx, gy, lx, ly;
    to_view(x, y, &gx, &gy);
    // Both points are converted before the offsets change, so their difference is the step made
    // since the last motion.
    to_view(last_x, last_y, &lx, &ly);
    // In logical coordinates the offset moves against the pointer.
    const float sign = mode == mode_logical ? -1.0f : 1.0f;
    offsetX += sign * (gx - lx);
    offsetY += sign * (gy - ly);
    request_redraw();
  } else if (drag_zooming) {
    int v[4] = {0, 0, width, height};
    mgral::getViewport(v);
    const int viewport_height = v[3] > 0 ? v[3] : height;
    if (viewport_height > 0) {
      // Dragging up the full viewport height zooms by 5, down by 1/5; 100 pixels up in a height of
      // 400 gives 5^0.25, about 1.5. As the reference moves along with every motion, the steps
      // multiply and their exponents add up to the whole distance.
      const double exponent = (zoom_reference_y - last_event.wy_float) / static_cast<double>(viewport_height);
      const float factor = static_cast<float>(std::pow(5.0, exponent));
      float gx, gy;
      to_view(x, y, &gx, &gy);
      // The zoom centres on the pointer's present place, not on where the drag began.
      zoom_in(factor, gx, gy);
    }
    request_redraw();
    zoom_reference_y = last_event.wy_float;
  } else {
    // Kept because the adaptor is given the previous far corner along with the new one.
    const int old_end_x = box_end_x, old_end_y = box_end_y;
    // The box keeps the view's aspect ratio: the longer side, relative to
    // that ratio, follows the pointer.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    box_end_x = x;
    box_end_y = y;
    const int dx = box_start_x - x;
    const int dy = box_start_y - y;
    const float adx = static_cast<float>(std::abs(dx));
    const float ady = static_cast<float>(std::abs(dy));
    // In an 800 by 400 view the aspect is 2. From (100,100) to a pointer at (300,150), 200 exceeds
    // 50 * 2, so the end becomes y = 100 + 200 / 2 = 200. With the pointer at (150,200) the height
    // leads and the end becomes x = 100 + 100 * 2 = 300.
    if (adx > ady * aspect) {
      box_end_y = static_cast<int>(dy <= 0 ? box_start_y + adx / aspect : box_start_y - adx / aspect);
    } else {
      box_end_x = static_cast<int>(dx <= 0 ? box_start_x + ady * aspect : box_start_x - ady * aspect);
    }
    if (mode == mode_logical) {
      if (adaptor)
        adaptor->draw_rubberband_rect(box_start_x, box_start_y, old_end_x, old_end_y, box_end_x, box_end_y);
    } else {
      // The box is painted by draw_overlay at the end of the repaint.
      request_redraw();
    }
  }
  // Must come after the pan step, which needs the former position.
  last_x = x;
  last_y = y;
  return true;
}

bool mguiNavigateView::draw_overlay() {
  if (!box_zooming || mode == mode_logical) return false;
  float x0, y0, x1, y1;
  to_view(box_start_x, box_start_y, &x0, &y0);
  to_view(box_end_x, box_end_y, &x1, &y1);
  convert_coordinate_gl2im(x0, y0, &x0, &y0, offsetX, offsetY, scale);
  convert_coordinate_gl2im(x1, y1, &x1, &y1, offsetX, offsetY, scale);
  // The corners go round the box in order, so the closed loop has no crossing sides.
  const tag_mpoint corners[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
  mgral::foregroundColor3f(1.0f, 0.0f, 0.0f);
  mgral::drawGeometricObject(2, corners, 4);  // line loop
  return true;
}

bool mguiNavigateView::end_gestures_not_held(int held) {
  // held is a set of mgui_button bits. A box ended this way is discarded without zooming, unlike
  // one released through mouse_up.
  const bool ended = (panning && !(held & mgui_LEFT)) || (drag_zooming && !(held & mgui_MIDDLE)) ||
                     (box_zooming && !(held & mgui_RIGHT));
  if (!ended) return false;
  panning = drag_zooming = box_zooming = false;
  request_redraw();  // also takes a dropped box off the screen
  return true;
}

// The release position is ignored: the box ends where the last motion put it.
bool mguiNavigateView::mouse_up(int, int, mgui_button button, mgui_modifier) {
  if (panning && button == mgui_LEFT) {
    panning = false;
    request_redraw();
  }
  if (drag_zooming && button == mgui_MIDDLE) {
    drag_zooming = false;
    request_redraw();
    return true;
  }
  if (button == mgui_RIGHT && box_zooming) {
    // Whatever modifier is held now: Ctrl may have been let go first.
    box_zooming = false;
    const int d = std::abs(box_start_x - box_end_x);
    // For a width of 800 the limit is 50 pixels, which keeps the factor near 16 at most. The test
    // for 0 is needed as well, because a view under 16 pixels wide has a limit of 0 and d divides
    // below.
    if (d == 0 || d < (width >> 4)) {
      // A box narrower than a sixteenth of the view is taken for a slip;
      // the repaint only removes the box from the screen.
      request_redraw();
      return true;
    }
    // The width alone is enough, since the box has the view's proportions: 200 pixels of 800 give
    // a factor of 4.
    const float factor = static_cast<float>(width) / static_cast<float>(d);
    const int cx = box_start_x + ((box_end_x - box_start_x) >> 1);
    const int cy = box_start_y + ((box_end_y - box_start_y) >> 1);
    float gx, gy, mx, my;
    to_view(cx, cy, &gx, &gy);
    zoom_in(factor, gx, gy);
    to_view(width >> 1, height >> 1, &mx, &my);
    // The box centre, held in place by the zoom, moves to the view centre.
    if (mode == mode_logical) {
      offsetX += gx - mx;
      offsetY += gy - my;
    } else {
      offsetX += mx - gx;
      offsetY += my - gy;
    }
    request_redraw();
  }
  return true;
}

bool mguiNavigateView::mouse_double_down(int x, int y, mgui_button button, mgui_modifier) {
  // Other buttons change nothing but still count as handled.
  if (button != mgui_LEFT && button != mgui_RIGHT) return true;
  float gx, gy;
  to_view(x, y, &gx, &gy);
  if (button == mgui_LEFT)
    zoom_in(zoomStep, gx, gy);
  else
    zoom_out(zoomStep, gx, gy);
  request_redraw();
  return true;
}

bool mguiNavigateView::mouse_wheel(int x, int y, mgui_event_type type) {
  // Borrows the double-click buttons: left zooms in and right zooms out about the pointer. Any
  // type other than WHEEL_UP zooms out.
  return mouse_double_down(x, y, type == WHEEL_UP ? mgui_LEFT : mgui_RIGHT, mgui_MODIFIER_NULL);
}
