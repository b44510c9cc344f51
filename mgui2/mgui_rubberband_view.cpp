#include "mgui2/mgui_rubberband_view.h"

#include <cmath>
#include <string>

#include "data/view_util.h"
#include "mgui2/mdraw_state.h"
#include "mgui2/mgui_client.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "render/mgraphic_component.h"

namespace {

bool in(int code, int lo, int hi) {
  return code >= lo && code <= hi;
}

bool is_isoline(const std::string& name) {
  return name == "isoline" || name == "closed_isoline" || name == "isolinex";
}

// A press of any button with exactly the condition's modifier: the start
// condition must be an armed button-press condition; its button is not
// compared.
bool any_button_press(const mgui_event_condition& c, const mgui_event& e) {
  return e.type == BUTTON_DOWN && c.on && c.pressed && c.kind == mgui_event_condition::button_type &&
         c.modifier == e.modifier;
}

// A point far from every element: highlighting there clears the highlight.
constexpr float kNowhereLon = 99999.0f, kNowhereLat = -99999.0f;

}  // namespace

mguiRubberbandView::mguiRubberbandView(int mode_, std::shared_ptr<mguiAdaptor> adaptor_,
                                       std::unique_ptr<mguiHostClient> client_, mguiNavigateView* view)
    : mguiView(mode_, std::move(adaptor_), std::move(client_)),
      single_element(std::make_unique<mDrawSingleElement>()),
      vector(std::make_unique<mDrawVector>()),
      multipoint_element(std::make_unique<mDrawMultipointElement>()),
      delete_move_object(std::make_unique<mDrawDeleteMoveObject>()),
      modify_linestrip(std::make_unique<mDrawModifyLinestrip>()),
      dual_element(std::make_unique<mDrawDualElement>()),
      modify_vector(std::make_unique<mDrawModifyVector>()),
      null_operation(std::make_unique<mDrawNullOperation>()),
      navigate_view(view) {}

mguiRubberbandView::~mguiRubberbandView() = default;

mguiRubberbandClient* mguiRubberbandView::rubber_client() const {
  return dynamic_cast<mguiRubberbandClient*>(client.get());
}

void mguiRubberbandView::SubscribeRubberbandEvent(void* target, unsigned message, long extra) {
  observer = target;
  observer_message = message;
  observer_extra = extra;
}

void mguiRubberbandView::changeDrawState(int code) {
  if (code == tool_code) return;
  if (gesture_active && current_state) current_state->abandon();
  gesture_active = false;
  tool_code = code;
  lon_list.clear();
  lat_list.clear();
  if (mguiRubberbandClient* c = rubber_client()) {
    c->update_highlighted(kNowhereLon, kNowhereLat);
    // A pick in a chart hidden since lies beyond the pick above: it is
    // taken off by hand, its line and labels with it.
    if (mGraphicComponent* left = c->get_highlighted()) {
      left->set_highlight_status(false);
      c->set_highlighted(nullptr);
    }
  }

  mDrawState* state = nullptr;
  if (code == 101 || in(code, 112, 138) || code == 140 || code == 152 || code == 155 || code == 212 ||
      code == 223 || code == 224 || code == 233)
    state = single_element.get();
  else if (in(code, 102, 111) || code == 139 || code == 170 || code == 211 || code == 234)
    state = vector.get();
  else if (in(code, 141, 151) || code == 156 || in(code, 201, 210) || in(code, 213, 222) ||
           in(code, 225, 232) || in(code, 235, 248))
    state = multipoint_element.get();
  else if (code == 153 || code == 154 || code == 158 || code == 250)
    state = dual_element.get();
  else if (code == 157 || code == 249)
    state = modify_linestrip.get();
  else if (code == 159 || code == 251)
    state = delete_move_object.get();
  else if (code == 160 || code == 252)
    state = null_operation.get();
  else if (code == 171)
    state = modify_vector.get();
  // A code outside the table keeps the state there was, under the new code.
  if (state) current_state = state;
  if (current_state) {
    current_state->tool_code = code;
    current_state->set_gestures(this);
  }
  highlight_tracking = code == 157 || code == 158 || code == 159 || code == 249 || code == 250 || code == 251;
  post_redraw();
}

bool mguiRubberbandView::pointer_to_world(int wx, int wy, float* lon, float* lat) const {
  float x, y;
  to_view(wx, wy, &x, &y);
  if (mode != mode_logical) {
    if (!navigate_view) return false;
    convert_coordinate_gl2im(x, y, &x, &y, navigate_view->offsetX, navigate_view->offsetY,
                             navigate_view->scale);
  }
  if (hMP == -1) return false;
  // Past the ends of a cylindrical map the projection gives the place at
  // its other end: that pixel is off the map.
  if (beyond_cylinder_map_ends(x)) return false;
  float lo, la;
  if (project_image2world(hMP, &lo, &la, 1, x, y) != 0 || !std::isfinite(lo) || !std::isfinite(la))
    return false;
  *lon = lo;
  *lat = la;
  return true;
}

bool mguiRubberbandView::starts_gesture(const mgui_event& e, float lon, float lat) {
  mguiRubberbandClient* c = rubber_client();
  // Only what the drawing layer shows is worked on: a pick left in a chart
  // since hidden would take the press from the pan.
  mGraphicComponent* highlighted = c ? c->editable_highlight() : nullptr;
  switch (tool_code) {
    case 0:
      return false;
    case 160:
    case 252:
      // Roam leaves every event to the navigate view. Its conditions wait
      // for button 0, which a side button arrives as: a gesture started
      // by one would never end, and the animation waits for it.
      return false;
    case 157:
    case 249:
      return start_condition(e) && highlighted &&
             (is_isoline(highlighted->name()) || highlighted->name() == "linestrip");
    case 153:
    case 154:
      return any_button_press(start_condition, e);
    case 158:
    case 250:
      return any_button_press(start_condition, e) && highlighted && is_isoline(highlighted->name());
    case 159:
    case 251:
      if (!highlighted || !any_button_press(start_condition, e)) return false;
      delete_move_object->prepare(e.button, highlighted, lon, lat);
      return true;
    default:
      return start_condition(e);
  }
}

void mguiRubberbandView::start_gesture(float lon, float lat) {
  gesture_active = true;
  ++gesture_serial;
  post_redraw();
  cursor_lon = lon;
  cursor_lat = lat;
  lon_list.assign(1, lon);
  lat_list.assign(1, lat);
}

bool mguiRubberbandView::handle(const mgui_event& e) {
  last_event = e;
  // A click gesture waits for its release (the single-click, two-choice and
  // cut/move tools).
  if (gesture_active && next_condition.on && !next_condition.pressed && e.type != MOTION) {
    // A press while a click still waits for its release (a cancelled
    // prompt, a release with another modifier or off the map): that click
    // is over, and the press is a start like any other. Passed on as part of
    // the click, it would start a pan whose release the tool then keeps,
    // leaving the map panning with no button held. A release where the
    // pointer has no position cannot finish the click either.
    float lon, lat;
    if (e.type == BUTTON_DOWN || (e.type == BUTTON_UP && !pointer_to_world(e.wx, e.wy, &lon, &lat))) {
      if (current_state) current_state->abandon();
      gesture_active = false;
      post_redraw();
    }
  }
  float lon, lat;
  // Nothing starts, and no point is added, where the pointer has no position.
  if (!pointer_to_world(e.wx, e.wy, &lon, &lat)) return false;

  if (!gesture_active) {
    if (e.type == MOTION && highlight_tracking) {
      if (mguiRubberbandClient* c = rubber_client()) c->update_highlighted(lon, lat);
      post_redraw();
    }
    if (!starts_gesture(e, lon, lat)) return false;
    start_gesture(lon, lat);
    return true;
  }

  if (e.type == MOTION) {
    cursor_lon = lon;
    cursor_lat = lat;
    const mgui_event draw(DRAW);
    return current_state ? current_state->handle(this, draw, lon, lat) : false;
  }
  if (tool_code == 0 || !current_state) return false;
  return current_state->handle(this, e, lon, lat);
}

bool mguiRubberbandView::draw_overlay() {
  if (!gesture_active || !current_state) return false;
  return current_state->draw_overlay(this);
}
