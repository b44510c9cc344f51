/*
 * Opens an option dialog modally for a layer handed over by its base class. The four plot entry
 * points only choose a dialog and layer class and go through exec_plot_dialog, while the contour
 * one looks up its records itself. Both paths end in run, which sets the host, blocks in exec and
 * then destroys the dialog.
 */
#include "dialogs/layer_option_dialogs.h"

#include <QPointer>

#include "dialogs/contour_dialog.h"
#include "dialogs/station_option_dialog.h"
#include "dialogs/stream_option_dialog.h"
#include "dialogs/surface_option_dialog.h"
#include "dialogs/upperair_option_dialog.h"

namespace {

// Runs one dialog; a dialog its parent took along while it ran (the parent
// closed) is not deleted twice.
template <typename Dialog>
int run(Dialog* dialog, const tagOptionDialogHost& host) {
  // Becomes null if the dialog is destroyed inside exec, and deleting null does nothing.
  QPointer<Dialog> d(dialog);
  d->setHost(host);
  const int result = d->exec();
  delete d.data();
  return result;
}

// The parameters are taken by value because the dialog gets plain pointers to them; these copies
// live until run has deleted the dialog.
template <typename Dialog, typename Layer>
int exec_plot_dialog(mGraphicLayer* layer, obj_analysis_param oa, isoline_analysis_param ia, QWidget* parent,
                     const tagOptionDialogHost& host) {
  // The cast also gives null for a null layer, so both cases stop before a dialog is built.
  auto* l = dynamic_cast<Layer*>(layer);
  if (!l) return -1;
  return run(new Dialog(l, &oa, &ia, parent), host);
}

}  // namespace

int exec_surface_option_dialog(mGraphicLayer* layer, const obj_analysis_param& oa,
                               const isoline_analysis_param& ia, QWidget* parent,
                               const tagOptionDialogHost& host) {
  return exec_plot_dialog<surfaceOptionDialog, mGraphicLayerSurface>(layer, oa, ia, parent, host);
}

int exec_upperair_option_dialog(mGraphicLayer* layer, const obj_analysis_param& oa,
                                const isoline_analysis_param& ia, QWidget* parent,
                                const tagOptionDialogHost& host) {
  return exec_plot_dialog<upperairOptionDialog, mGraphicLayerUpperair>(layer, oa, ia, parent, host);
}

int exec_station_option_dialog(mGraphicLayer* layer, const obj_analysis_param& oa,
                               const isoline_analysis_param& ia, QWidget* parent,
                               const tagOptionDialogHost& host) {
  return exec_plot_dialog<stationOptionDialog, mGraphicLayerStation>(layer, oa, ia, parent, host);
}

int exec_stream_option_dialog(mGraphicLayer* layer, const obj_analysis_param& oa,
                              const isoline_analysis_param& ia, QWidget* parent,
                              const tagOptionDialogHost& host) {
  return exec_plot_dialog<streamOptionDialog, mGraphicLayerStream>(layer, oa, ia, parent, host);
}

int exec_contour_dialog(mGraphicLayer* layer, QWidget* parent, const tagOptionDialogHost& host) {
  auto* l = dynamic_cast<mGraphicLayerContour*>(layer);
  if (!l || l->contour_count <= 0 || l->contours.empty()) return -1;
  const int element = l->contours.front().element;
  // Unlike the plot dialogs, this one is handed the pointers the layer returns, not copies of the
  // records.
  isoline_analysis_param* ia = l->get_ia_param(element);
  tagGraphicContourParam* display = l->get_contour_param(element);
  if (!ia || !display) return -1;
  return run(new contourDialog(l, ia, display, parent), host);
}
