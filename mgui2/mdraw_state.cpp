/*
 * Turns the pointer events of a running gesture into previews and, at its finishing event, into an
 * edit made through the view's rubberband client. A tool's set_gestures must have written its
 * conditions into the view first, because the handlers test events against them. Pointer motion
 * only refreshes the preview and is declined; an event that matches is used, and normally ends the
 * gesture. Points, cursor, conditions and the active flag live in the view and are shared by the
 * states, which keep little more than their prompt texts and the copy being dragged. The overlays
 * read the same points and cursor when the scene is painted.
 */
#include "mgui2/mdraw_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "data/geometry.h"
#include "data/mcolor.h"
#include "data/owned_array.h"
#include "layers/graphics_layer_manager.h"
#include "mgui2/mgui_client.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "mgui2/synoptic_tool_table.h"
#include "render/longitude_turn.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"

namespace {

// Both ends belong to the range: with 201 and 206, code 206 passes and 207 does not.
bool in(int code, int lo, int hi) {
  return code >= lo && code <= hi;
}

// Lines drawn with the tool box's colour, width and style: the box's arrow
// line to filled area and its isoline, and the lines among the codes 201 to
// 248 that no control selects. The others take the line's own attributes.
bool takes_view_attributes(int code) {
  // A line code that fails these tests is created without colour, width and style, so a new tool
  // that should follow the tool box must be added here.
  return in(code, TOOL_ARROW_LINE, TOOL_FILLED_AREA) || code == TOOL_ISOLINE || in(code, 201, 206) ||
         code == 209 || in(code, 213, 218) || code == 221 || in(code, 226, 232) || in(code, 235, 248);
}

// A release of any button with exactly the condition's modifier: the
// condition must be an armed button-release condition; its button is not
// compared.
bool any_button_release(const mgui_event_condition& c, const mgui_event& e) {
  // Because the button is ignored, callers read e.button afterwards to choose the action. The
  // condition must be installed as a release (pressed false), or nothing matches.
  return e.type == BUTTON_UP && c.on && !c.pressed && c.kind == mgui_event_condition::button_type &&
         c.modifier == e.modifier;
}

// Changes mgral's current foreground colour, so it has to run just before the drawing call that
// should use it.
void set_rubber_colour(const mguiRubberbandView* view) {
  float r, g, b;
  mcolor_get_norm_component(view->rubber_colour, r, g, b);
  mgral::foregroundColor3f(r, g, b);
}

// The image point of a position in degrees; false when it has none.
bool to_image(float lon, float lat, tag_mpoint* p) {
  float x, y;
  // A projection can report success and still give infinite or NaN coordinates, so both are
  // checked; *p is left unwritten on failure.
  if (project_world2image(hMP, &x, &y, 1, lon, lat) != 0 || !std::isfinite(x) || !std::isfinite(y))
    return false;
  *p = {x, y, 0};
  return true;
}

// The tool box's colour for an element. A colour picked in the colour
// dialog carries no alpha byte; only its red, green and blue count, and the
// element is opaque (an alpha of 0 would draw it invisible).
unsigned element_colour(const mguiRubberbandView* view) {
  // For example, 0x00102030 becomes 0xFF102030; an alpha already present is overwritten too.
  return view->colour | 0xFF000000u;
}

// Writes only the start and next conditions, both without a modifier key. The finish condition
// keeps its old value, so multi-point tools set it themselves.
void install(mguiRubberbandView* view, mgui_button start, bool start_pressed, mgui_button next,
             bool next_pressed) {
  view->start_condition = mgui_event_condition(start, mgui_MODIFIER_NULL, start_pressed);
  view->next_condition = mgui_event_condition(next, mgui_MODIFIER_NULL, next_pressed);
}

}  // namespace

// A repaint is enough here, since the overlays read the cursor from the view; a state whose
// preview has data of its own overrides this.
void mDrawState::draw(mguiRubberbandView* view) {
  view->post_redraw();
}

// Goes through the virtual draw, so states with an empty override ask for no repaint on motion.
bool mDrawState::previewed(mguiRubberbandView* view, const mgui_event& e) {
  if (e.type != DRAW) return false;
  draw(view);
  return true;
}

// The collected points are not cleared here; only the active flag ends the gesture.
void mDrawState::finish(mguiRubberbandView* view) {
  view->gesture_active = false;
  view->post_redraw();
}

// A null element, meaning nothing was made or changed, posts no message, so callers can pass their
// result unchecked.
void mDrawState::notify(mguiRubberbandView* view, const mGraphicComponent* element) {
  if (view->observer && element && view->adaptor)
    view->adaptor->post_message(view->observer, view->observer_message, element);
}

// The tool code and serial are copied before the dialog opens, because events handled while it is
// open may change them. The serial catches a new gesture of the same tool: opened under 7 and
// closed under 8, the result is false. Callers must test the result before using *answer.
bool mDrawState::ask(mguiRubberbandView* view, const char* prompt, char* buffer, int* answer) const {
  const int code = view->tool_code;
  const unsigned serial = view->gesture_serial;
  *answer = view->adaptor ? view->adaptor->produce_textentry_dialog(prompt, buffer, kTextSize) : 0;
  return view->gesture_active && view->gesture_serial == serial && view->tool_code == code &&
         view->current_state == this;
}

// Refused points do not split the line: if the third of four is refused, the second is joined
// straight to the fourth. With fewer than two points left nothing is drawn. n must not be
// negative, as it sizes the reservation.
void mDrawState::paint_line(mguiRubberbandView* view, int n, const double* lons, const double* lats) {
  std::vector<tag_mpoint> points;
  points.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    tag_mpoint p;
    if (to_image(static_cast<float>(lons[k]), static_cast<float>(lats[k]), &p)) points.push_back(p);
  }
  if (points.size() < 2) return;
  set_rubber_colour(view);
  mgral::drawGeometricObject(3, points.data(), static_cast<int>(points.size()));  // line strip
}

// True means the gesture has a usable first point, even if the projection then refused an end and
// no line appeared.
bool mDrawState::paint_vector(mguiRubberbandView* view) {
  if (view->lon_list.empty() || view->lon_list.size() != view->lat_list.size()) return false;
  const double lons[2] = {view->lon_list[0], view->cursor_lon};
  const double lats[2] = {view->lat_list[0], view->cursor_lat};
  paint_line(view, 2, lons, lats);
  return true;
}

void mDrawSingleElement::set_gestures(mguiRubberbandView* view) {
  install(view, mgui_LEFT, true, mgui_LEFT, false);
}

bool mDrawSingleElement::handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) {
  if (previewed(view, e)) return false;
  if (!view->next_condition(e)) return false;
  mguiRubberbandClient* client = view->rubber_client();
  if (tool_code == TOOL_ANNOTATION) {
    int answer = 0;
    // The gesture that asked is gone, so finish is not called: it could end a newer gesture. The
    // event still counts as used.
    if (!ask(view, "Add Annotation:", str_annotation, &answer)) return true;
    // Cancel or an empty text: the gesture stays open, the next click asks again.
    if (answer <= 0 || str_annotation[0] == '\0') return false;
    if (client) client->add_text_symbol(TOOL_ANNOTATION, lon, lat, str_annotation);
  } else if (tool_code == TOOL_K_TEXT) {
    // No prompt is needed for this fixed text, and it takes the tool box's colour and size.
    if (client) client->add_text_symbol(TOOL_K_TEXT, lon, lat, "K", element_colour(view), view->size);
  } else if (client) {
    client->add_weather_symbol(tool_code, lon, lat);
  }
  finish(view);
  return true;
}

void mDrawDualElement::set_gestures(mguiRubberbandView* view) {
  // The handler uses only the release and the absent modifier of the next condition; the left
  // button named here does not restrict it.
  install(view, mgui_LEFT, true, mgui_LEFT, false);
}

bool mDrawDualElement::handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) {
  if (previewed(view, e)) return false;
  if (!any_button_release(view->next_condition, e)) return false;
  const bool right = e.button == mgui_RIGHT;
  mguiRubberbandClient* client = view->rubber_client();
  auto add = [&](int code, const char* text) {
    if (client) client->add_text_symbol(code, lon, lat, text);
  };
  switch (tool_code) {
    case TOOL_HIGHLOW_CENTER:
      // Only the right button picks the second choice: a right release adds "D", a left or middle
      // one "G".
      right ? add(TEXT_LOW_CENTRE, "D") : add(TEXT_HIGH_CENTRE, "G");
      break;
    case TOOL_WARMCOLD_CENTER:
      right ? add(TEXT_COLD_CENTRE, "L") : add(TEXT_WARM_CENTRE, "N");
      break;
    case TOOL_ISOLINE_LABEL:
    case TOOL_NUMBER_LABEL:
      // A right release with no label entered yet falls through to the prompt.
      if (right && str_label[0] != '\0') {
        add(tool_code, str_label);  // the last label again, without asking
      } else {
        int answer = 0;
        if (!ask(view, "Add isoline label:", str_label, &answer)) return true;
        // Cancel still adds the label entered before, if there is one.
        if (answer > 0 || str_label[0] != '\0') add(tool_code, str_label);
      }
      break;
    // A code without a case adds nothing, but the gesture still ends below.
    default:
      break;
  }
  finish(view);
  return true;
}

void mDrawVector::set_gestures(mguiRubberbandView* view) {
  // Both conditions are presses, so releasing the button after the first point does not finish the
  // vector.
  install(view, mgui_LEFT, true, mgui_LEFT, true);
}

bool mDrawVector::handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) {
  if (previewed(view, e)) return false;
  if (!view->next_condition(e)) return false;
  // The lists must hold a first point and pair up before index 0 is read; otherwise the gesture
  // ends with nothing made.
  if (view->lon_list.empty() || view->lon_list.size() != view->lat_list.size()) {
    finish(view);
    return true;
  }
  // The prompt may run events that empty the lists: the first point is
  // taken before it opens.
  const float lon1 = view->lon_list[0], lat1 = view->lat_list[0];
  mguiRubberbandClient* client = view->rubber_client();
  mGraphicComponent* made = nullptr;
  if (tool_code == TOOL_WIND_BY_SPEED) {
    int answer = 0;
    if (!ask(view, "Enter wind velocity:", str_annotation, &answer)) return true;
    // Unlike the annotation prompt, Cancel here makes nothing and still ends the gesture.
    if (answer == 1) {
      // strtod reads a leading number and ignores the rest: "12 kt" gives 12, "abc" gives 0. A
      // negative number passes the test below.
      const double speed = std::strtod(str_annotation, nullptr);
      // No number, 0 or a speed that is not finite makes no wind.
      if (speed != 0 && std::isfinite(speed) && client)
        made = client->add_vector(TOOL_WIND_BY_SPEED, lon1, lat1, lon, lat, static_cast<float>(speed));
    }
  } else if (client) {
    made = client->add_vector(tool_code, lon1, lat1, lon, lat);
  }
  // The gesture is closed before the subscriber is told, so the message is posted with the view no
  // longer in it.
  finish(view);
  notify(view, made);
  return true;
}

bool mDrawVector::draw_overlay(mguiRubberbandView* view) {
  return paint_vector(view);
}

void mDrawMultipointElement::set_gestures(mguiRubberbandView* view) {
  install(view, mgui_LEFT, true, mgui_LEFT, true);
  view->finish_condition = mgui_event_condition(mgui_RIGHT, mgui_MODIFIER_NULL, true);
}

// The return value tells the caller to stop, while *used is what its handler then returns. A DRAW
// gives true with *used false, so the motion still reaches the navigate view. False means the
// finish condition is still to be tested.
bool mDrawMultipointElement::collect(mguiRubberbandView* view, const mgui_event& e, float lon, float lat,
                                     bool* used) {
  *used = false;
  if (view->lon_list.empty() || view->lon_list.size() != view->lat_list.size()) return true;
  if (previewed(view, e)) return true;
  if (view->next_condition(e)) {
    view->lon_list.push_back(lon);
    view->lat_list.push_back(lat);
    *used = true;
    return true;
  }
  return false;
}

bool mDrawMultipointElement::handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) {
  bool used = false;
  if (collect(view, e, lon, lat, &used)) return used;
  if (!view->finish_condition(e)) return false;
  // The finishing press adds no point: a start point and two further left presses give n = 3,
  // wherever the right button was pressed.
  const int n = static_cast<int>(view->lon_list.size());
  const float* lons = view->lon_list.data();
  const float* lats = view->lat_list.data();
  mguiRubberbandClient* client = view->rubber_client();
  mGraphicComponent* line = nullptr;
  if (client)
    line =
        takes_view_attributes(tool_code)
            ? client->add_linestrip(tool_code, n, lons, lats, element_colour(view), view->size, view->style)
            : client->add_linestrip(tool_code, n, lons, lats);
  if (view->observer && line && client) {
    // The subscriber's number labels the new line.
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(view->observer_extra));
    // An isoline label goes into the highlighted isoline, so the new line is highlighted just for
    // this call. Afterwards nothing is highlighted, whatever was before.
    client->set_highlighted(line);
    client->add_text_symbol(TOOL_NUMBER_LABEL, lons[0], lats[0], text);
    client->set_highlighted(nullptr);
  }
  finish(view);
  return true;
}

// The cursor is appended to copies, never to the view's lists, so the preview has one point more
// than was collected: a single point already gives a line.
bool mDrawMultipointElement::paint_polyline(mguiRubberbandView* view) {
  const size_t n = view->lon_list.size();
  if (n == 0 || n != view->lat_list.size()) return false;
  try {
    std::vector<double> xs(view->lon_list.begin(), view->lon_list.end());
    std::vector<double> ys(view->lat_list.begin(), view->lat_list.end());
    xs.push_back(view->cursor_lon);
    ys.push_back(view->cursor_lat);
    if (view->isoline_preview != 0) {
      // The spline drops repeated points from its arguments: it gets copies.
      // Points on both sides of 180 degrees are joined the short way across
      // it, as the line the tool makes of them is.
      std::vector<double> sx = xs, sy = ys;
      // A stroke from 170 to -170 is smoothed as 170 to 190, a 20 degree step instead of 340; the
      // remainder below turns 190 back into -170.
      const bool unwrapped = unwrap_longitudes(sx);
      int count = 0;
      // The result holds count pairs, longitude at 2k and latitude at 2k + 1, and is freed by its
      // owner. A null result or fewer than two points falls back to the straight polyline.
      owned_array<double> smooth(spline(sx.data(), sy.data(), static_cast<int>(sx.size()), 3, &count));
      if (smooth && count >= 2) {
        std::vector<double> lons(static_cast<size_t>(count)), lats(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
          lons[k] = unwrapped ? std::remainder(smooth[2 * k], 360.0) : smooth[2 * k];
          lats[k] = smooth[2 * k + 1];
        }
        paint_line(view, count, lons.data(), lats.data());
        return true;
      }
    }
    paint_line(view, static_cast<int>(xs.size()), xs.data(), ys.data());
  } catch (const std::bad_alloc&) {
    return false;  // no memory for a preview: none is painted
  }
  return true;
}

bool mDrawMultipointElement::draw_overlay(mguiRubberbandView* view) {
  return paint_polyline(view);
}

void mDrawModifyLinestrip::set_gestures(mguiRubberbandView* view) {
  mDrawMultipointElement::set_gestures(view);
}

bool mDrawModifyLinestrip::handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) {
  bool used = false;
  if (collect(view, e, lon, lat, &used)) return used;
  if (!view->finish_condition(e)) return false;
  const int n = static_cast<int>(view->lon_list.size());
  // The stroke needs its start and at least two added points, since the finishing right press is
  // not counted.
  if (n > 2) {
    if (mguiRubberbandClient* client = view->rubber_client())
      client->modify_linestrip(n, view->lon_list.data(), view->lat_list.data());
    view->post_redraw();
  }
  // Two points or fewer change nothing and ask for no repaint.
  view->gesture_active = false;
  return true;
}

bool mDrawModifyLinestrip::draw_overlay(mguiRubberbandView* view) {
  // The line is painted first so that the marks lie on top of it.
  if (!paint_polyline(view)) return false;
  mguiRubberbandClient* client = view->rubber_client();
  mGraphicComponent* line = client ? client->get_highlighted() : nullptr;
  // Still true without marks, because the polyline has been painted.
  if (!line || !view->navigate_view) return true;
  auto mark = [&](float lon, float lat) {
    tag_mpoint p;
    // The reach of the pick, so the marks show where the reshape can start.
    const auto reach =
        client->gl_man ? static_cast<float>(client->gl_man->pick_tolerance_at(lon, lat)) : 0.1f;
    if (!line->PointOnObject(lon, lat, reach) || !to_image(lon, lat, &p)) return;
    set_rubber_colour(view);
    mgral::drawGeometricShape(1, p.x, p.y, 0.2f, view->navigate_view->scale, 0);  // filled square
  };
  // Only the collected points and the cursor are tested, not the smoothed points between them.
  for (size_t k = 0; k < view->lon_list.size(); ++k) mark(view->lon_list[k], view->lat_list[k]);
  mark(view->cursor_lon, view->cursor_lat);
  return true;
}

void mDrawDeleteMoveObject::set_gestures(mguiRubberbandView* view) {
  install(view, mgui_LEFT, true, mgui_LEFT, false);
}

// Start and current begin equal, so a release without motion gives an offset of 0. A right press,
// or no highlighted element, drops any earlier copy and makes none.
void mDrawDeleteMoveObject::prepare(int button, const mGraphicComponent* highlighted, float lon, float lat) {
  moving = button == mgui_LEFT;
  moving_copy.reset(moving && highlighted ? highlighted->Clone() : nullptr);
  start_lon = current_lon = lon;
  start_lat = current_lat = lat;
}

// Only the copy was moved, so dropping it leaves the chart's element where it was.
void mDrawDeleteMoveObject::abandon() {
  moving_copy.reset();
  moving = false;
}

void mDrawDeleteMoveObject::draw(mguiRubberbandView* view) {
  if (!moving || !moving_copy) return;
  // Moves by the step since the last motion: from 10, cursors at 12 and 15 give steps of 2 and 3.
  // Without the updates below, the second step would be 5 and the copy would run ahead of the
  // pointer.
  moving_copy->OffsetPosition(view->cursor_lon - current_lon, view->cursor_lat - current_lat, 0);
  current_lon = view->cursor_lon;
  current_lat = view->cursor_lat;
  view->post_redraw();
}

// Paints the copy only; the element itself is not moved until the release.
bool mDrawDeleteMoveObject::draw_overlay(mguiRubberbandView*) {
  if (!moving || !moving_copy) return false;
  moving_copy->Draw();
  return true;
}

bool mDrawDeleteMoveObject::handle(mguiRubberbandView* view, const mgui_event& e, float, float) {
  if (previewed(view, e)) return false;
  if (!any_button_release(view->next_condition, e)) return false;
  mguiRubberbandClient* client = view->rubber_client();
  // A left release makes the move and a right one the removal; another button ends the gesture
  // with no edit.
  if (e.button == mgui_LEFT) {
    // Measured to the last motion, not to the release.
    if (client) client->move_highlighted(current_lon - start_lon, current_lat - start_lat);
    moving_copy.reset();
  } else if (e.button == mgui_RIGHT) {
    if (client) client->remove_highlighted();
  }
  moving = false;
  finish(view);
  return true;
}

void mDrawModifyVector::set_gestures(mguiRubberbandView* view) {
  install(view, mgui_LEFT, true, mgui_LEFT, true);
}

bool mDrawModifyVector::handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) {
  if (previewed(view, e)) return false;
  if (!view->next_condition(e)) return false;
  mGraphicComponent* modified = nullptr;
  mguiRubberbandClient* client = view->rubber_client();
  // Without a client or a usable first point nothing is modified, yet the gesture ends and notify,
  // given null, stays silent.
  if (client && !view->lon_list.empty() && view->lon_list.size() == view->lat_list.size())
    modified = client->modify_vector(view->lon_list[0], view->lat_list[0], lon, lat);
  finish(view);
  notify(view, modified);
  return true;
}

bool mDrawModifyVector::draw_overlay(mguiRubberbandView* view) {
  return paint_vector(view);
}

void mDrawNullOperation::set_gestures(mguiRubberbandView* view) {
  // Replaces the previous tool's left-button conditions, which would otherwise stay in the view
  // while roaming.
  install(view, mgui_BUTTON_NULL, true, mgui_BUTTON_NULL, true);
}
