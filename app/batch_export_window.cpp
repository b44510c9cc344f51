// The batch run on the main window: its file commands load and export, and
// its layer list is emptied after each image.
#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>

#include "app/app_globals.h"
#include "app/batch_export.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/run_directory.h"
#include "render/layout_manager.h"
#include "app/termination.h"

namespace {

tagBatchTarget window_target(MainWindow* window) {
  tagBatchTarget t;
  t.open = [window](const char* path, tagReadStatus* status) { return window->fileOpen(path, status); };
  t.export_image = [window](const char* path) { return window->fileExport(path); };
  // Each image is encoded and written while the next one is made.
  t.export_image_later = [window](const char* path) {
    GLWidget* view = window->view();
    return view ? view->saveScreenToFileLater(path) : std::function<bool()>();
  };
  t.clear = [window] {
    // The layers hold display lists of the view's context.
    GLWidget* view = window->view();
    if (view) view->makeCurrent();
    // The page keeps the title and legend places the settings gave it: the
    // next chart's layer takes the same place in the list. Removing the
    // layers alone would let the layer list drop them with the layer.
    layoutManager& page = gMainWindowLayoutMan;
    const bool layer_title = page.UseGraphLayerTitle;
    const int title = page.TitleLayerIndex, legend = page.LegendLayerIndex;
    {
      // The emptied list is told once.
      graphicsLayerManager::change_batch batch(gl_man);
      for (size_t i = 0; i < gl_man.layers.size(); ++i) gl_man.remove_layer(static_cast<int>(i), true);
      gl_man.remove_zombie_layers();
    }
    page.UseGraphLayerTitle = layer_title;
    page.TitleLayerIndex = title;
    page.LegendLayerIndex = legend;
    if (view) view->doneCurrent();
  };
  t.stop_requested = termination_requested;
  // The base map and the font are read from the start directory.
  t.cannot_draw = [] { return charts_cannot_be_drawn(appWorkingDir[0] ? appWorkingDir : "."); };
  return t;
}

}  // namespace

bool prepare_batch_view(MainWindow* window) {
  // The menu bar, tool bars and status bar take their places as they would
  // on the screen, and the view the rest of the window.
  if (QLayout* layout = window->layout()) layout->activate();
  GLWidget* view = window->view();
  if (!view) return false;
  if (view->isValid()) return true;
  // The resize a showing would deliver makes the context, the framebuffer
  // of the view's size, runs initializeGL and resizeGL; the frame it would
  // draw is not wanted, each chart draws its own.
  view->setUpdatesEnabled(false);
  QResizeEvent resize(view->size(), QSize());
  QCoreApplication::sendEvent(view, &resize);
  view->setUpdatesEnabled(true);
  return view->isValid();
}

bool export_one_element(MainWindow* window, const char* time, int level, int element) {
  return export_one_element(window_target(window), time, level, element);
}

bool oa_graphics_export(MainWindow* window) {
  return oa_graphics_export(window_target(window), system_batch_clock());
}

int tvue_daemon(MainWindow* window, const char* config, const batch_clock& clock) {
  window->setBatchMode(true);
  const int status = tvue_daemon(window_target(window), config, clock);
  window->setBatchMode(false);
  return status;
}
