#include "dialogs/ui_form_util.h"

#include <QDialog>
#include <QMetaObject>
#include <QPushButton>

QPushButton* make_color_button(QWidget* parent, const char* name) {
  auto* b = make_named<QPushButton>(parent, name);
  b->setAutoDefault(false);
  b->setFixedWidth(40);
  return b;
}

QDialogButtonBox* make_button_box(QDialog* dialog, QDialogButtonBox::StandardButtons buttons) {
  auto* box = make_named<QDialogButtonBox>(dialog, "buttonBox");
  box->setOrientation(Qt::Horizontal);
  box->setStandardButtons(buttons);
  return box;
}

void connect_form(QDialog* dialog, QDialogButtonBox* box) {
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QMetaObject::connectSlotsByName(dialog);
}
