#pragma once
// The preferences dialog: thinning by map scale, smoothed line previews,
// layer titles in the view, the animation period and the data-source
// directory. OK stores them at once; they take effect where they are read
// (the next repaint, the next line gesture, the next start of the animation,
// the next combination file). GUI thread only.
#include <QDialog>

#include "app/ui_preference_dialog.h"

class preferenceDialog : public QDialog, public Ui::preferenceDialog {
  Q_OBJECT

 public:
  explicit preferenceDialog(QWidget* parent);

 public slots:
  // Stores the five controls and closes the dialog as accepted. A directory
  // too long for its setting is refused with a message, and nothing is
  // stored.
  void accept() override;
  // Chooses the data-source directory, starting at the stored one.
  void on_pushButton_dataDir_clicked();
};
