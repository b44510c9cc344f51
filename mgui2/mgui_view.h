#pragma once
// A view receives the mgui_event records of one drawing area and turns them
// into actions; the adaptor is its only way to the window system. The map
// window has two views over the same OpenGL widget: the drawing view, which
// gets every event first, and the navigate view, which gets what the drawing
// view declines. GUI thread only.
#include <cstddef>
#include <memory>

#include "mgui2/mgui_client.h"
#include "mgui2/mgui_event.h"

// The bridge from the views to the window system. One adaptor serves both
// views of the map window, so the views share it (shared_ptr) rather than
// each deleting it.
class mguiAdaptor {
 public:
  virtual ~mguiAdaptor() = default;

  // Window pixel to toolkit (OpenGL) coordinates.
  virtual void convert_coordinate_dev2gl(int x, int y, float* gx, float* gy) = 0;
  // Window pixel to logical coordinates; the base leaves *lx, *ly as they are.
  virtual void convert_coordinate_dev2log(int x, int y, int* lx, int* ly);
  // Ask for a full repaint of the drawing area; the views pass false in
  // toolkit mode and true in logical mode.
  virtual void post_redraw(bool logical) = 0;
  virtual void post_message(const void* target, unsigned id, const void* data) = 0;
  virtual void make_current() = 0;
  virtual void swap_buffer() = 0;
  // Logical mode only: replace the zoom box from (x0, y0) to the old corner
  // by one to the new corner. The base does nothing.
  virtual void draw_rubberband_rect(int x0, int y0, int old_x1, int old_y1, int x1, int y1);
  // Asks the user for a text, offering the buffer's current content. On OK
  // the entry is copied into buffer (at most size - 1 bytes, NUL-terminated)
  // and 1 is returned; on Cancel the buffer is untouched and 0 is returned.
  virtual int produce_textentry_dialog(const char* prompt, char* buffer, std::size_t size) = 0;
};

class mguiView {
 public:
  enum coordinate_mode { mode_logical = 0, mode_toolkit = 1 };

  mguiView(int mode, std::shared_ptr<mguiAdaptor> adaptor, std::unique_ptr<mguiHostClient> client);
  virtual ~mguiView() = default;
  mguiView(const mguiView&) = delete;
  mguiView& operator=(const mguiView&) = delete;

  // The view owns its client: the one held before is deleted.
  void set_client(std::unique_ptr<mguiHostClient> c) { client = std::move(c); }
  // The adaptor is shared with the other view of the same widget.
  void set_adaptor(std::shared_ptr<mguiAdaptor> a) { adaptor = std::move(a); }

  // Copies the event into last_event and dispatches it by type; returns the
  // handler's result, false for types no handler takes.
  virtual bool handle(const mgui_event& e);
  virtual bool draw() { return false; }
  virtual bool resize() { return false; }
  virtual bool mouse_down(int, int, mgui_button, mgui_modifier) { return false; }
  virtual bool mouse_double_down(int, int, mgui_button, mgui_modifier) { return false; }
  virtual bool mouse_up(int, int, mgui_button, mgui_modifier) { return false; }
  virtual bool mouse_motion(int, int) { return false; }
  virtual bool mouse_wheel(int, int, mgui_event_type) { return false; }
  virtual bool key_press(int, int, mgui_key, mgui_modifier) { return false; }
  virtual bool key_release(int, int, mgui_key, mgui_modifier) { return false; }
  // Paints what the view shows over the scene (zoom box, previews) in the
  // scene's transform. Qt 6 widgets cannot draw outside their paint, so the
  // widget calls this at the end of every paint; true when anything was drawn.
  virtual bool draw_overlay() { return false; }

  int width = 0;  // drawing area in pixels, set by the owner on every resize
  int height = 0;
  int mode;
  std::shared_ptr<mguiAdaptor> adaptor;
  std::unique_ptr<mguiHostClient> client;
  mgui_event last_event;

 protected:
  // Window pixel to toolkit or logical coordinates by the view's mode;
  // without an adaptor the pixel itself.
  void to_view(int x, int y, float* vx, float* vy) const;
  void request_redraw() const;
};
