#pragma once
// Pieces of the forms built in code as uic builds them from form files:
// widgets with their object names, the button box of a dialog, and the
// connections every form makes at the end of setupUi.
#include <QDialogButtonBox>
#include <QWidget>

class QDialog;
class QPushButton;

// A form's widget (or layout) of type W with its object name, child of
// `parent`.
template <typename W>
W* make_named(QWidget* parent, const char* name) {
  W* w = new W(parent);
  w->setObjectName(name);
  return w;
}

// A colour button of a form: no text, 40 pixels wide, and not pressed by
// Enter (that is OK's).
QPushButton* make_color_button(QWidget* parent, const char* name);

// The horizontal button box "buttonBox" with these buttons.
QDialogButtonBox* make_button_box(QDialog* dialog, QDialogButtonBox::StandardButtons buttons);
// The box's accepted() to accept(), rejected() to reject(), and the
// dialog's handlers to their widgets by name; the last step of setupUi.
void connect_form(QDialog* dialog, QDialogButtonBox* box);
