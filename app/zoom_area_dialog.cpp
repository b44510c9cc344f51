#include "app/zoom_area_dialog.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/view_util.h"

namespace {

void show_degrees(QLineEdit* field, double value) {
  char text[16];
  field->setText(QString::fromLatin1(ConvertDoubleToString(text, sizeof text, value, 1e-4)));
  // Wide enough for its value and for any longitude of four decimals, as
  // the line edit sizes itself: 2 pixels each side of the text, its text
  // and contents margins, then the style's frame.
  const QFontMetrics fm = field->fontMetrics();
  const int text_width =
      std::max(fm.horizontalAdvance(field->text()), fm.horizontalAdvance(QStringLiteral("-179.9999")));
  const QMargins tm = field->textMargins(), cm = field->contentsMargins();
  QStyleOptionFrame frame;
  frame.initFrom(field);
  frame.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field);
  const QSize inner(text_width + 4 + tm.left() + tm.right() + cm.left() + cm.right(), fm.height());
  field->setMinimumWidth(field->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, inner, field).width());
}

// The longest leading number of the field, as strtod reads it; 0 without one.
float degrees_of(const QLineEdit* field) {
  const QByteArray text = field->text().toLocal8Bit();
  return static_cast<float>(std::strtod(text.constData(), nullptr));
}

// Whether the range runs from start to end by at least 0.1 degree as typed:
// a float falls short of its decimal text by a rounding (100.1 becomes
// 100.0999985), which must not refuse an end typed 0.1 above the start.
bool spans_a_tenth(float start, float end) {
  return double(end) - double(start) >= 0.1 - 1e-4;
}

}  // namespace

zoomToAreaDialog::zoomToAreaDialog(QRectF* area, QWidget* parent) : QDialog(parent), area(area) {
  setupUi(this);
  show_degrees(lineEdit_zoomLonStart, area->x());
  // A view across 180 degrees has its eastern edge, a longitude of -180 to
  // 180, west of its western one: shown a turn further on, east of the
  // start, the area reads as the map shows it and is taken as it stands.
  double east = area->x() + area->width();
  if (area->width() < 0 && std::isfinite(east)) east += 360.0 * std::ceil(-area->width() / 360.0);
  show_degrees(lineEdit_zoomLonEnd, east);
  show_degrees(lineEdit_zoomLatStart, area->y() + area->height());
  show_degrees(lineEdit_zoomLatEnd, area->y());
  offered = *area;
  if (east != area->x() + area->width()) offered.setWidth(east - area->x());
  const QLineEdit* fields[] = {lineEdit_zoomLonStart, lineEdit_zoomLonEnd, lineEdit_zoomLatStart,
                               lineEdit_zoomLatEnd};
  for (int i = 0; i < 4; ++i) offeredTexts[i] = fields[i]->text();
}

void zoomToAreaDialog::accept() {
  const float lon0 = degrees_of(lineEdit_zoomLonStart);
  const float lon1 = degrees_of(lineEdit_zoomLonEnd);
  const float lat0 = degrees_of(lineEdit_zoomLatStart);
  const float lat1 = degrees_of(lineEdit_zoomLatEnd);
  // strtod also reads "nan" and "inf", which no view can be zoomed to.
  const bool finite =
      std::isfinite(lon0) && std::isfinite(lon1) && std::isfinite(lat0) && std::isfinite(lat1);
  if (!finite || !spans_a_tenth(lon0, lon1) || !spans_a_tenth(lat0, lat1)) {
    QMessageBox::warning(this, QString(), tr("Invalid input values for geographic range"));
    return;
  }
  // The fields show the area rounded to 0.0001 degree and are read as
  // floats: taken as read, an area OK'd untouched would differ from the one
  // offered, and the view would zoom to it afresh, moving (on a cone or a
  // polar map, or on Mercator away from the equator, its centre is not the
  // middle of its edges) every time OK is pressed.
  const QLineEdit* fields[] = {lineEdit_zoomLonStart, lineEdit_zoomLonEnd, lineEdit_zoomLatStart,
                               lineEdit_zoomLatEnd};
  bool untouched = true;
  for (int i = 0; i < 4; ++i) untouched = untouched && fields[i]->text() == offeredTexts[i];
  if (untouched)
    *area = offered;
  else
    area->setRect(lon0, lat1, double(lon1) - double(lon0), double(lat0) - double(lat1));
  QDialog::accept();
}
