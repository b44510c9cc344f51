/*
 * Answers the layer manager window's requests by passing them on to the main window or to the
 * program's globals. Nothing is cached here, so an answer holds only for the moment of the call.
 * The view and the sounding window may be absent: calls on them then do nothing, or return false
 * or null.
 */
#include "app/main_window_services.h"

#include <QMessageBox>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "data/dir_list.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/mgraphic_layer.h"
#include "sounding/sounding_window.h"

graphicsLayerManager& mainWindowServices::layers() {
  return gl_man;
}

layoutManager& mainWindowServices::page() {
  return gMainWindowLayoutMan;
}

void mainWindowServices::repaint() {
  window->updateWindow();
}

void mainWindowServices::make_view_current() {
  // A view whose GL context was not created is skipped too, and the caller is not told.
  if (GLWidget* view = window->view(); view && view->isValid()) view->makeCurrent();
}

void mainWindowServices::done_view_current() {
  if (GLWidget* view = window->view(); view && view->isValid()) view->doneCurrent();
}

void mainWindowServices::show_status(const QString& text) {
  window->showStatusFailure(text);
}

bool mainWindowServices::confirm(const QString& question) {
  // The cast gives both branches one type, as the conditional needs. Closing the box without a
  // choice counts as No.
  QWidget* parent = window->layerManager() ? static_cast<QWidget*>(window->layerManager()) : window;
  return QMessageBox::question(parent, QObject::tr("Graphics  Layer"), question) == QMessageBox::Yes;
}

bool mainWindowServices::reload(const std::string& path, std::string* reason) {
  tagReadStatus status;
  const bool replaced = process_tavrix_file(path.c_str(), false, &status);
  // Success empties the caller's text, so a reason left from an earlier failure cannot be taken
  // for this one.
  if (reason) *reason = replaced ? std::string() : status.reason;
  // Directory listings of the loaders move the working directory; the
  // program's data files are read relative to the start directory.
  if (appWorkingDir[0]) setCurrentDirectory(appWorkingDir);
  return replaced;
}

void mainWindowServices::log_session() {
  perf_man.LogSession();
}

std::string mainWindowServices::text_viewer() {
  return textViewer;
}

void mainWindowServices::set_edit_filename(const std::string& path) {
  editFilename = path;
}

void mainWindowServices::stop_chart_autosave() {
  window->stopChartAutoSave();
}

bool mainWindowServices::has_sounding_window() {
  return window->soundingWindow() != nullptr;
}

bool mainWindowServices::sounding_window_visible() {
  return window->soundingWindow() && window->soundingWindow()->isVisible();
}

const mGraphicTlogp* mainWindowServices::sounding_diagram() {
  return window->soundingWindow() ? window->soundingWindow()->tlogpGraphics() : nullptr;
}

void mainWindowServices::set_sounding_diagram(mGraphicTlogp* diagram) {
  if (SoundingWindow* w = window->soundingWindow()) w->setTlogpGraphics(diagram);
}

void mainWindowServices::show_sounding_window() {
  if (SoundingWindow* w = window->soundingWindow()) {
    w->show();
    // show() does nothing on a window already visible, so update() is what redraws it with a newly
    // set diagram.
    w->update();
  }
}

void mainWindowServices::hide_sounding_window() {
  if (SoundingWindow* w = window->soundingWindow()) w->hide();
}

tagAnalysisDefaults mainWindowServices::analysis_defaults(int kind) {
  switch (kind) {
    case LAYER_SURFACE:
      return {_surface_oa_param, _surface_ia_param};
    case LAYER_STATION:
      return {_station_oa_param, _station_ia_param};
    // Any kind but surface and station gets the upper-air pair, an unknown one included.
    default:
      return {_upperair_oa_param, _upperair_ia_param};
  }
}
