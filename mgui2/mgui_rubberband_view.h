#pragma once
// The drawing view of the map: the gesture engine of the chart editor. It
// gets every mouse event before the navigate view and keeps what its
// current drawing tool uses; what it declines goes on to the navigate view,
// so panning and zooming stay available whatever tool is chosen. Tool code 0
// is no tool: every event is declined.
//
// A tool code (from the tool box, changeDrawState) selects one of eight
// drawing states, which installs the gesture conditions of its tool. The
// view turns the pointer into longitude and latitude, decides whether an
// event starts a gesture, keeps the gesture's points and hands the events of
// a running gesture to the state; a state that finishes a gesture gives its
// geometry to the rubberband client, which records an undoable command.
// A pointer the projection cannot take back to longitude and latitude
// (beyond the orthographic disc, past the ends of a cylindrical map) is
// declined: it starts nothing and adds no point.
//
// Previews cannot be drawn outside a paint in Qt 6: a state asks for a
// repaint on every motion, and the widget's paint calls draw_overlay at its
// end to paint the preview over the finished scene. GUI thread only.
#include <memory>
#include <vector>

#include "mgui2/mgui_view.h"

class mguiNavigateView;
class mguiRubberbandClient;
class mDrawState;
class mDrawSingleElement;
class mDrawVector;
class mDrawMultipointElement;
class mDrawDeleteMoveObject;
class mDrawModifyLinestrip;
class mDrawDualElement;
class mDrawModifyVector;
class mDrawNullOperation;

class mguiRubberbandView : public mguiView {
 public:
  // The navigate view is not owned; it gives the view transform that turns
  // the pointer into longitude and latitude. The eight states are made here.
  mguiRubberbandView(int mode, std::shared_ptr<mguiAdaptor> adaptor, std::unique_ptr<mguiHostClient> client,
                     mguiNavigateView* view);
  ~mguiRubberbandView() override;

  // Selects the tool: the same code again changes nothing (a running
  // gesture goes on); another abandons the gesture without a command, clears
  // the highlight and installs the code's state and its conditions.
  void changeDrawState(int code);
  // True when the current tool used the event.
  bool handle(const mgui_event& e) override;
  // The running gesture's preview, in the scene's transform.
  bool draw_overlay() override;
  // Stores the receiver of the notices after vector edits and new lines.
  void SubscribeRubberbandEvent(void* target, unsigned message, long extra);

  // The client as the drawing client; null when the view holds none.
  mguiRubberbandClient* rubber_client() const;
  void post_redraw() const { request_redraw(); }
  // The pointer (window pixels) in degrees through the navigate view's
  // transform and the current projection; false when it has no such point.
  bool pointer_to_world(int wx, int wy, float* lon, float* lat) const;

  bool gesture_active = false;
  // Counts the gestures started, so a state that waited in a prompt knows
  // whether its gesture is still the running one.
  unsigned gesture_serial = 0;
  int tool_code = 0;  // 0: no tool
  // The attributes lines are drawn with, written by the tool box.
  unsigned int colour = 0xFFFFC000;  // 0xAARRGGBB
  int size = 2;                      // line width in pixels
  int style = 0;                     // 0 solid, 1 dashed, 2 dotted
  float cursor_lon = 0.0f;           // pointer in degrees, during a gesture
  float cursor_lat = 0.0f;
  // The gesture's points in degrees; the first is the press that started it.
  std::vector<float> lon_list;
  std::vector<float> lat_list;
  mgui_event_condition start_condition;
  mgui_event_condition next_condition;
  mgui_event_condition finish_condition;
  mDrawState* current_state = nullptr;  // one of the eight below
  std::unique_ptr<mDrawSingleElement> single_element;
  std::unique_ptr<mDrawVector> vector;
  std::unique_ptr<mDrawMultipointElement> multipoint_element;
  std::unique_ptr<mDrawDeleteMoveObject> delete_move_object;
  std::unique_ptr<mDrawModifyLinestrip> modify_linestrip;
  std::unique_ptr<mDrawDualElement> dual_element;
  std::unique_ptr<mDrawModifyVector> modify_vector;
  std::unique_ptr<mDrawNullOperation> null_operation;
  // Non-zero: line previews are smoothed by the spline ("DrawIsolinePreview"
  // in the settings file).
  int isoline_preview = 0;
  unsigned int rubber_colour = 0xC00000;  // preview lines, 0xRRGGBB
  mguiNavigateView* navigate_view;
  // Pointer motion outside a gesture updates the highlighted chart element.
  bool highlight_tracking = false;
  // Nothing in this program subscribes: the notices are never sent.
  void* observer = nullptr;
  unsigned observer_message = 0;
  long observer_extra = 0;

 private:
  // Whether e starts a gesture of the current tool.
  bool starts_gesture(const mgui_event& e, float lon, float lat);
  void start_gesture(float lon, float lat);
};
