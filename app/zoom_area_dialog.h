#pragma once
// The zoom-to-area dialog: the longitude and latitude range the map should
// show, typed as four numbers of degrees. It is given the area now shown
// and, on OK, writes the new one back into it for GLWidget::setZoomArea.
// The area is the view's: x the western longitude, y the northern latitude,
// w the longitude extent and h the latitude extent (negative on a north-up
// map). Modal, GUI thread only.
#include <QDialog>
#include <QRectF>

#include "app/ui_zoom_area_dialog.h"

class zoomToAreaDialog : public QDialog, public Ui::zoomToAreaDialog {
  Q_OBJECT

 public:
  // Shows the western and eastern longitudes and the southern and northern
  // latitudes of *area with the fewest decimals that keep each within
  // 0.0001. The area is not owned; it must outlive the dialog.
  zoomToAreaDialog(QRectF* area, QWidget* parent);

 public slots:
  // Takes each field's leading number (0 when it begins with none), as a
  // float. Each range must run from the smaller to the larger value by at
  // least 0.1 degree, and every value must be a finite number: otherwise a
  // message says so and the dialog stays open with the input as typed.
  // Else the area is written back and the dialog closes as accepted; with
  // no field edited it is the area offered, unrounded, so that the view
  // takes it for the one it shows.
  void accept() override;

 private:
  QRectF* area;
  // The area as the fields show it (the eastern edge east of the western
  // one) and their texts as first shown.
  QRectF offered;
  QString offeredTexts[4];
};
