#include "dialogs/option_dialog_link.h"

#include <QMessageBox>
#include <QObject>

void mOptionDialogLink::repaint() const {
  if (services) services->repaint();
}

void mOptionDialogLink::warn_layer_gone(QWidget* dialog) {
  QMessageBox::warning(dialog, QObject::tr("Layer options"),
                       QObject::tr("The layer these options belong to is no longer in the layer list; "
                                   "nothing was applied."));
}
