/*
 * Wraps the main window's services as the callbacks an option dialog uses, and words the warning
 * for a layer that has gone.
 */
#include "dialogs/option_dialog_link.h"

#include <QMessageBox>
#include <QObject>

tagOptionDialogHost option_dialog_host(layerManagerServices& services) {
  // The callbacks keep this pointer, so the services must outlive every copy of the host.
  layerManagerServices* s = &services;
  return {[s] { s->repaint(); }, [s] { s->make_view_current(); }, [s] { s->done_view_current(); }};
}

void mOptionDialogLink::warn_layer_gone(QWidget* dialog) {
  QMessageBox::warning(dialog, QObject::tr("Layer options"),
                       QObject::tr("The layer these options belong to is no longer in the layer list; "
                                   "nothing was applied."));
}
