/*
 * Paints wind speed against pressure as horizontal bars over a dashed grid. A resize fixes the
 * plot rectangle and the log-pressure scale, and each paint reads the station entry afresh. The
 * grid has to be drawn before the bars, because drawing it also refits the speed scale to the
 * entry's strongest wind. Without an entry the grid still appears, on the last scale used.
 */
#include "sounding/wind_bar_widget.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QString>
#include <algorithm>
#include <cmath>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_physics.h"
#include "sounding/sounding_values.h"
#include "sounding/wind_display_widget.h"

windBarWidget::windBarWidget(WindDisplayWidget* parent)
    : QWidget(parent), display(parent), levels{200, 250, 300, 400, 500, 600, 700, 850, 925, 1000, 1060} {}

void windBarWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  left = top = margin;
  plotWidth = width() - 2 * margin;
  plotHeight = height() - 2 * margin;
  // The first and last of levels set the scale, so the list must stay ascending. A widget 200
  // pixels high has a plot of 188, giving 188 / ln(1060 / 200), about 112.7.
  yScale =
      static_cast<float>(plotHeight / (std::log(double(levels.back())) - std::log(double(levels.front()))));
  xScale = plotWidth / maxSpeed;
}

// At that scale 500 hPa lies 112.7 * ln(500 / 200), about 103 pixels, below the top edge. Values
// beyond the axis ends are not clamped.
float windBarWidget::y_of(double p) const {
  return static_cast<float>(top + yScale * (std::log(p) - std::log(double(levels.front()))));
}

void windBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(rect(), Qt::white);
  drawCoordinateAxis(painter);
  drawWindVelocity(painter);
}

void windBarWidget::drawCoordinateAxis(QPainter& painter) {
  if (const tag_physics_station* entry = display ? display->station_entry() : nullptr) {
    double d = 0;
    for (int i = 0; entry->levels && i < entry->count; ++i)
      if (entry->levels[i].wind_speed != THERMO_UNDEF) d = std::max(d, entry->levels[i].wind_speed);
    // Rounds to a multiple of 4 above the strongest wind, so no bar passes the right edge: 11.5
    // gives 12 / 4 + 1 = 4, hence 16. With no valid speed d stays 0 and the result is 4.
    maxSpeed = static_cast<float>(((static_cast<int>(d + 1) / 4) + 1) * 4);
    xScale = plotWidth / maxSpeed;
  }

  QFont font;
  font.setFamily("Arial");
  painter.setFont(font);
  const QFontMetrics metrics(font);

  painter.setPen(QPen(QColor(128, 128, 128), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(left - margin / 2, top - margin / 2, plotWidth + margin, plotHeight + margin));
  painter.drawRect(QRectF(left, top, plotWidth, plotHeight));

  QPen dashed(QColor(128, 128, 128), 1);
  dashed.setDashPattern({4, 4});
  painter.setPen(dashed);
  for (int level : levels) {
    const float y = y_of(level);
    painter.drawLine(QPointF(left, y), QPointF(left + plotWidth, y));
    const QString label = QString("%1").arg(level);
    painter.drawText(QPointF(left + plotWidth - metrics.horizontalAdvance(label), y), label);
  }
  // The right edge gets no label. A maximum of 16 gives 0, 4, 8 and 12, whole numbers because it
  // is a multiple of 4.
  for (int i = 0; i < 4; ++i) {
    const float x = left + i * plotWidth / 4;
    painter.drawLine(QPointF(x, top), QPointF(x, top + plotHeight));
    const QString label = QString("%1").arg(double(i * maxSpeed / 4), 0, 'g');
    painter.drawText(QPointF(x, top + metrics.height() - margin), label);
    painter.drawText(QPointF(x, top + plotHeight), label);
  }
}

void windBarWidget::drawWindVelocity(QPainter& painter) {
  const tag_physics_station* entry = display ? display->station_entry() : nullptr;
  if (!entry || !entry->levels) return;
  for (int i = 0; i < entry->count; ++i) {
    const tag_physics_layer& l = entry->levels[i];
    // A pressure that is not positive has no place on the log-p axis.
    if (l.wind_speed == THERMO_UNDEF || l.p == THERMO_UNDEF || !(l.p > 0)) continue;
    const float y = y_of(l.p);
    painter.setPen(QPen(pressure_band_color(pressure_band(static_cast<float>(l.p))), 2, Qt::SolidLine));
    painter.drawLine(QPointF(left, y), QPointF(left + l.wind_speed * xScale, y));
  }
}
