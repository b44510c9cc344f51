/*
 * Routes OK and Apply through the derived dialog's applyChanges; on success OK closes and Apply
 * repaints.
 */
#include "dialogs/linked_option_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>

#include "dialogs/option_dialog_util.h"

linkedOptionDialog::linkedOptionDialog(QWidget* parent)
    : QDialog(parent), colorButtonStyle(new_color_button_style()) {
  colorButtonStyle->setParent(this);
}

void linkedOptionDialog::connectApply(QDialogButtonBox* box) {
  connect(box->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &linkedOptionDialog::apply);
}

// When applyChanges fails the accept is dropped, so a reject made by layerGone meanwhile stays the
// dialog's result.
void linkedOptionDialog::accept() {
  if (applyChanges()) QDialog::accept();
}

void linkedOptionDialog::apply() {
  if (applyChanges()) link.host().repaint();
}

void linkedOptionDialog::layerGone() {
  mOptionDialogLink::warn_layer_gone(this);
  reject();
}
