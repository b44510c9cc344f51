#pragma once
// The projection and map dialog: the projection and its centre, the country
// of the base map and one of its provinces, the colour theme, the base-map
// elements shown and the spacing of the longitude-latitude net. Created by
// "Projection and Map" with the main window as parent and run modally; OK
// writes the choices into proj_param and the base map and rebuilds what
// depends on them. GUI thread only.
#include <QDialog>

#include "app/ui_projection_dialog.h"

class MainWindow;

class mapProjectionDialog : public QDialog, public Ui::mapProjectionDialog {
  Q_OBJECT

 public:
  // Fills the form from the current settings.
  explicit mapProjectionDialog(QWidget* parent);

  // The province box for a country: its list, enabled, or, for a country
  // without one, disabled with the items it had.
  void SetProvinceContent(int code);

 public slots:
  // Run on OK, after the dialog has closed. A centre off the globe or a
  // grid interval that is not a number of degrees of at least 0.1 is
  // refused with a message and nothing changes; a projection that cannot be
  // made keeps the previous one.
  void applyChanges();
  void on_comboBox_countryRegion_currentIndexChanged(int index);

 private:
  MainWindow* mainWindow;  // null when the parent is no main window
};
