#pragma once
// The adaptor of the map's OpenGL widget, shared by its two views.
#include "mgui2/mgui_view.h"

class QOpenGLWidget;

class mguiQt4Adaptor : public mguiAdaptor {
 public:
  // The widget is not owned and must outlive every use of the adaptor.
  explicit mguiQt4Adaptor(QOpenGLWidget* widget) : widget(widget) {}

  // Through the drawing facade: the identity for the standard viewport.
  void convert_coordinate_dev2gl(int x, int y, float* gx, float* gy) override;
  // Schedules a repaint; the flag is not used.
  void post_redraw(bool logical) override;
  void post_message(const void*, unsigned, const void*) override {}
  void make_current() override;
  // The widget shows its frame when the paint returns; there is no buffer to
  // swap by hand, so this schedules a repaint like post_redraw.
  void swap_buffer() override;
  // Runs the text prompt over the widget's window until it is closed.
  int produce_textentry_dialog(const char* prompt, char* buffer, std::size_t size) override;

  QOpenGLWidget* widget;
};
