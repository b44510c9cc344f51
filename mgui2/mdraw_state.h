#pragma once
// The eight drawing-tool states of the chart editor. The rubberband view
// owns one of each, selects the one of the current tool code and forwards
// the events of a running gesture to it (with the event's position in
// degrees). A state installs its tool's gesture conditions, keeps the
// preview of its gesture up to date and, on the finishing event, asks the
// view's client to create or change a chart element; finishing ends the
// gesture and asks for a repaint. The points of a gesture live in the view.
//
// Three tools ask for a text (152 an annotation, 158 and 250 an isoline
// label, 234 a wind speed). The prompt runs an event loop of its own; what
// the tool needs of the gesture is copied before it opens, and nothing is
// made when the gesture or the tool changed while it was open. Each buffer
// keeps its text for the next prompt, which offers it again.
//
// Previews: on every pointer motion (a DRAW event from the view) a state
// updates what its preview shows and asks for a repaint; draw_overlay paints
// it over the finished scene, in the scene's transform. GUI thread only.
#include <memory>

class mguiRubberbandView;
class mgui_event;
class mGraphicComponent;

class mDrawState {
 public:
  mDrawState() = default;
  virtual ~mDrawState() = default;
  mDrawState(const mDrawState&) = delete;
  mDrawState& operator=(const mDrawState&) = delete;

  // Writes the view's start, next and (multi-point states) finish conditions.
  virtual void set_gestures(mguiRubberbandView* view) = 0;
  // The preview follows the pointer: a repaint is asked for.
  virtual void draw(mguiRubberbandView* view);
  // True when the state used the event.
  virtual bool handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) = 0;
  // Paints the preview of the running gesture; false when there is none.
  virtual bool draw_overlay(mguiRubberbandView*) { return false; }
  // The view abandons the gesture (another tool, or a click the state could
  // not finish).
  virtual void abandon() {}

  static constexpr int kTextSize = 80;  // the prompts' buffers, NUL included

  int tool_code = 0;

 protected:
  // A DRAW event (the pointer moved): the preview follows it, and the state
  // then declines the event so the navigate view sees the motion too.
  bool previewed(mguiRubberbandView* view, const mgui_event& e);
  // Ends the gesture and asks for a repaint.
  static void finish(mguiRubberbandView* view);
  // Tells the view's subscriber, when there is one, of the element a vector
  // gesture made or changed.
  static void notify(mguiRubberbandView* view, const mGraphicComponent* element);
  // Asks for a text into buffer (kTextSize bytes) through the view's
  // adaptor; *answer is the dialog's result (1 OK, 0 Cancel; 0 without an
  // adaptor). False when the gesture the state was in is gone (abandoned,
  // another tool) once the prompt closes.
  bool ask(mguiRubberbandView* view, const char* prompt, char* buffer, int* answer) const;
  // The preview line through points given in degrees, in the rubber colour;
  // a point the projection refuses is left out.
  static void paint_line(mguiRubberbandView* view, int n, const double* lons, const double* lats);
  // A straight preview from the gesture's first point to the cursor.
  static bool paint_vector(mguiRubberbandView* view);
};

// One click: a weather symbol, an annotation (152) or the "K" text (233),
// placed where the left button is released.
class mDrawSingleElement : public mDrawState {
 public:
  void set_gestures(mguiRubberbandView* view) override;
  void draw(mguiRubberbandView*) override {}
  bool handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) override;

  char str_annotation[kTextSize] = {};
};

// One click with a choice by the button released: the high/low and
// warm/cold centres (153, 154) and the isoline labels (158, 250).
class mDrawDualElement : public mDrawState {
 public:
  void set_gestures(mguiRubberbandView* view) override;
  void draw(mguiRubberbandView*) override {}
  bool handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) override;

  char str_label[kTextSize] = {};
};

// Press, drag, press: a wind barb from the first point towards the second
// (234 asks for its speed), or the cross-section line (170).
class mDrawVector : public mDrawState {
 public:
  void set_gestures(mguiRubberbandView* view) override;
  bool handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) override;
  bool draw_overlay(mguiRubberbandView* view) override;

  char str_annotation[kTextSize] = {};
};

// A polyline: left presses add points, a right press finishes.
class mDrawMultipointElement : public mDrawState {
 public:
  void set_gestures(mguiRubberbandView* view) override;
  bool handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) override;
  bool draw_overlay(mguiRubberbandView* view) override;

 protected:
  // Steps 1 to 3 of a polyline event: true with *used set when the event was
  // taken care of (a DRAW, a point added, or lists not fit to go on).
  bool collect(mguiRubberbandView* view, const mgui_event& e, float lon, float lat, bool* used);
  // The collected points and the cursor, smoothed when the view's preview
  // flag is set; false when there is nothing to paint.
  static bool paint_polyline(mguiRubberbandView* view);
};

// A stroke that redraws part of the highlighted line (157, 249).
class mDrawModifyLinestrip : public mDrawMultipointElement {
 public:
  void set_gestures(mguiRubberbandView* view) override;
  bool handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) override;
  // The polyline preview and a marker at every point of the stroke (and the
  // cursor) that lies on the highlighted element.
  bool draw_overlay(mguiRubberbandView* view) override;
};

// Cut and move (159, 251): a left drag moves the highlighted element (its
// copy follows the pointer), a right click removes it.
class mDrawDeleteMoveObject : public mDrawState {
 public:
  void set_gestures(mguiRubberbandView* view) override;
  void draw(mguiRubberbandView* view) override;
  bool handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) override;
  bool draw_overlay(mguiRubberbandView* view) override;
  void abandon() override;
  // Prepares a gesture started by a press of `button` at (lon, lat) over the
  // highlighted element: the left button moves a copy of it.
  void prepare(int button, const mGraphicComponent* highlighted, float lon, float lat);

  std::unique_ptr<mGraphicComponent> moving_copy;  // null when none
  float start_lon = 0, start_lat = 0;
  float current_lon = 0, current_lat = 0;  // where the copy was last moved to
  bool moving = false;
};

// Moves the end of the highlighted cross-section line (171).
class mDrawModifyVector : public mDrawState {
 public:
  void set_gestures(mguiRubberbandView* view) override;
  bool handle(mguiRubberbandView* view, const mgui_event& e, float lon, float lat) override;
  bool draw_overlay(mguiRubberbandView* view) override;
};

// Roam (160, 252): declines everything, so the navigate view gets it all.
class mDrawNullOperation : public mDrawState {
 public:
  void set_gestures(mguiRubberbandView* view) override;
  void draw(mguiRubberbandView*) override {}
  bool handle(mguiRubberbandView*, const mgui_event&, float, float) override { return false; }
};
