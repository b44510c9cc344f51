#include "mgui2/mgui_qt_adaptor.h"

#include <QOpenGLWidget>

#include "mgui2/text_entry_dialog.h"
#include "render/mgral.h"

void mguiQt4Adaptor::convert_coordinate_dev2gl(int x, int y, float* gx, float* gy) {
  mgral::convertCoordDev2Toolkit(x, y, gx, gy);
}

void mguiQt4Adaptor::post_redraw(bool) {
  if (widget) widget->update();
}

void mguiQt4Adaptor::make_current() {
  if (widget) widget->makeCurrent();
}

void mguiQt4Adaptor::swap_buffer() {
  if (widget) widget->update();
}

int mguiQt4Adaptor::produce_textentry_dialog(const char* prompt, char* buffer, std::size_t size) {
  // The main window is the parent: the prompt stays above it and blocks it.
  textEntryDialog dialog(prompt, buffer, size, widget ? widget->window() : nullptr);
  return dialog.exec();
}
