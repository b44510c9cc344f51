#pragma once
// How an option dialog that the layer manager window opened reaches its
// layer and the main window while it runs. The dialog is built on the layer
// it edits, but its nested event loop lets the main window's timers run,
// and a time step or a reload may put another object in the layer's place
// meanwhile. So every action that writes finds the layer again through the
// link (by place and kind in the layer list), never through a pointer kept
// across the loop. A dialog made without a link (a test, a caller that owns
// the layer) keeps the layer it was given and repaints nothing.
// GUI thread only.
#include <QPointer>

#include "dialogs/layer_manager_services.h"
#include "dialogs/option_dialog_table.h"

class QWidget;

class mOptionDialogLink {
 public:
  mOptionDialogLink() = default;
  mOptionDialogLink(layerManagerServices* services, const tagOptionTarget& target)
      : services(services), target(target) {}

  // The layer now in the target's place, as L; null when it is gone or is
  // no longer of that kind. Without a link: `given`.
  template <typename L>
  L* find(L* given) const {
    if (!services) return given;
    return dynamic_cast<L*>(target.find());
  }
  // Repaints the main view (Apply).
  void repaint() const;
  // Tells the forecaster that the layer the dialog was opened for has left
  // the layer list, so nothing was applied.
  static void warn_layer_gone(QWidget* dialog);

  // The main view's GL context is current while this lives: layers build
  // and free display lists and textures when their settings change.
  class view_current {
   public:
    explicit view_current(const mOptionDialogLink& link) : services(link.services) {
      if (services) services->make_view_current();
    }
    ~view_current() {
      if (services) services->done_view_current();
    }
    view_current(const view_current&) = delete;
    view_current& operator=(const view_current&) = delete;

   private:
    layerManagerServices* services;
  };

 private:
  layerManagerServices* services = nullptr;  // not owned; outlives the dialog
  tagOptionTarget target;
};

// The opener of a dialog row: the layer in the target's place, when it is a
// Layer, gets a Dialog(layer, parent) linked to its place, run modally and
// destroyed when it closes (unless its parent took it along).
template <typename Dialog, typename Layer>
void open_linked_dialog(QWidget* parent, layerManagerServices& services, const tagOptionTarget& target) {
  auto* layer = dynamic_cast<Layer*>(target.find());
  if (!layer) return;
  QPointer<Dialog> dialog = new Dialog(layer, parent);
  dialog->setLink(mOptionDialogLink(&services, target));
  dialog->exec();
  delete dialog.data();
}
