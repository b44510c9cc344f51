#pragma once
// How an option dialog that the layer manager window opened reaches its
// layer and the main window while it runs. The dialog is built on the layer
// it edits, but its nested event loop lets the main window's timers run,
// and a time step or a reload may put another object in the layer's place
// meanwhile. So every action that writes finds the layer again through the
// link (by place and kind in the layer list), never through a pointer kept
// across the loop. A dialog made without a link (a test, a caller that owns
// the layer) keeps the layer it was given and has an empty host.
// GUI thread only.
#include <QPointer>

#include "dialogs/layer_manager_services.h"
#include "dialogs/option_dialog_host.h"
#include "dialogs/option_dialog_table.h"

class QWidget;

// The host an option dialog gets from the main window's services: their
// repaint and their view context.
tagOptionDialogHost option_dialog_host(layerManagerServices& services);

class mOptionDialogLink {
 public:
  mOptionDialogLink() = default;
  mOptionDialogLink(layerManagerServices& services, const tagOptionTarget& target)
      : host_(option_dialog_host(services)), target(target), linked(true) {}

  // The layer now in the target's place, as L; null when it is gone or is
  // no longer of that kind. Without a link: `given`.
  template <typename L>
  L* find(L* given) const {
    if (!linked) return given;
    return dynamic_cast<L*>(target.find());
  }
  // Repaints the main view and makes its GL context current.
  const tagOptionDialogHost& host() const { return host_; }
  // Tells the forecaster that the layer the dialog was opened for has left
  // the layer list, so nothing was applied.
  static void warn_layer_gone(QWidget* dialog);

 private:
  tagOptionDialogHost host_;
  tagOptionTarget target;
  bool linked = false;
};

// The opener of a dialog row: the layer in the target's place, when it is a
// Layer, gets a Dialog(layer, parent) linked to its place, run modally and
// destroyed when it closes (unless its parent took it along). Returns the
// dialog's result; -1 when no layer of that kind is there.
template <typename Dialog, typename Layer>
int open_linked_dialog(QWidget* parent, layerManagerServices& services, const tagOptionTarget& target) {
  auto* layer = dynamic_cast<Layer*>(target.find());
  if (!layer) return -1;
  QPointer<Dialog> dialog = new Dialog(layer, parent);
  dialog->setLink(mOptionDialogLink(services, target));
  const int result = dialog->exec();
  delete dialog.data();
  return result;
}
