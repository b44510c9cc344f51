#pragma once
// The pan and zoom view of the map. Its scale and offsets are the view
// transform of the whole map display: a map image point p is drawn at
// p * scale + offset in toolkit coordinates. Gestures:
//   left drag          pans (the map follows the pointer);
//   middle drag        zooms about the pointer, a factor 5 per viewport
//                      height, upward in;
//   Ctrl + right drag  draws a zoom box of the view's aspect ratio; its
//                      release zooms the box to the view;
//   double click       left zooms in by the zoom step about the pointer,
//                      right zooms out (a wheel turn arrives as one).
#include "mgui2/mgui_view.h"

class mguiNavigateView : public mguiView {
 public:
  mguiNavigateView(int mode, std::shared_ptr<mguiAdaptor> adaptor, std::unique_ptr<mguiHostClient> client);

  bool mouse_down(int x, int y, mgui_button button, mgui_modifier modifier) override;
  bool mouse_double_down(int x, int y, mgui_button button, mgui_modifier modifier) override;
  bool mouse_up(int x, int y, mgui_button button, mgui_modifier modifier) override;
  bool mouse_motion(int x, int y) override;
  bool mouse_wheel(int x, int y, mgui_event_type type) override;
  // The zoom box in pure red while one is being drawn (toolkit mode).
  bool draw_overlay() override;
  // Ends the gestures whose buttons are not among `held` (a bit set of
  // mgui_button), as the window system reports them with a motion: a
  // release another window took (a menu opened from the keyboard grabs the
  // pointer) is never seen. A pan or drag zoom stops where it is; a zoom
  // box is dropped without zooming. True when one was ended.
  bool end_gestures_not_held(int held);

  mgui_event_condition pan_condition;
  mgui_event_condition zoom_condition;
  float scale = 1.0f;
  float zoomStep = 1.2f;
  float offsetX = 0.0f;  // toolkit units
  float offsetY = 0.0f;
  // At most one gesture runs at a time.
  bool panning = false;
  bool drag_zooming = false;
  bool box_zooming = false;
  int last_x = 0;  // pointer at the previous press or motion, window pixels
  int last_y = 0;
  int box_start_x = 0;  // zoom box corners, window pixels
  int box_start_y = 0;
  int box_end_x = 0;
  int box_end_y = 0;
  float zoom_reference_y = 0.0f;  // wy_float of the previous drag-zoom step

 private:
  void zoom_in(float factor, float cx, float cy);
  void zoom_out(float factor, float cx, float cy);
};
