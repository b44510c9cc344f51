/*
 * Draws the winds of a sounding as a connected path over a ringed dial. Resizing sets the centre
 * and radius; each paint reads the station entry again and draws the dial, then the path on top.
 * That order matters, since drawing the dial also picks the outer ring's speed, by which the path
 * scales its points.
 */
#include "sounding/wind_gaugeface_widget.h"

#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QResizeEvent>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_physics.h"
#include "sounding/sounding_values.h"
#include "sounding/wind_display_widget.h"

namespace {

// Splitting a wind into components takes both values. The dial's scale and the path share this
// test, so they use the same levels.
bool has_wind(const tag_physics_layer& l) {
  return l.wind_speed != THERMO_UNDEF && l.wind_dir != THERMO_UNDEF;
}

}  // namespace

windGaugefaceWidget::windGaugefaceWidget(WindDisplayWidget* parent) : QWidget(parent), display(parent) {}

void windGaugefaceWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QRect r = rect();
  widgetWidth = float(r.width());
  widgetHeight = float(r.height());
  centerX = widgetWidth / 2;
  centerY = widgetHeight / 2;
  // The filled disc is 1.04 times this radius, 0.468 of the smaller side, so it stays inside the
  // widget.
  radius = 0.45f * std::min(widgetWidth, widgetHeight);
}

void windGaugefaceWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.fillRect(rect(), Qt::white);
  drawGaugeface(painter);
  drawWind(painter);
}

void windGaugefaceWidget::drawGaugeface(QPainter& painter) {
  if (const tag_physics_station* entry = display ? display->station_entry() : nullptr) {
    double m = 0;
    for (int i = 0; entry->levels && i < entry->count; ++i) {
      const tag_physics_layer& l = entry->levels[i];
      if (!has_wind(l)) continue;
      // A largest component of 10.2 makes the outer ring 11 / 3 * 3 + 3 = 12 in integer
      // arithmetic; an entry without winds gives 3.
      m = std::max({m, std::fabs(u(l.wind_speed, l.wind_dir)), std::fabs(v(l.wind_speed, l.wind_dir))});
    }
    // The outer ring always lies above the largest component.
    maxSpeed = (static_cast<int>(m + 1) / 3) * 3 + 3;
  }

  const QColor ring(150, 150, 200);
  painter.setPen(ring);
  painter.setBrush(QBrush(QColor(235, 234, 239), Qt::SolidPattern));
  painter.drawEllipse(QPointF(centerX, centerY), 1.04 * radius, 1.04 * radius);

  // The rings are drawn from small to large, so a filling brush would cover the inner ones and
  // their labels.
  painter.setBrush(Qt::NoBrush);
  const double c45 = std::cos(M_PI / 4), s45 = std::sin(M_PI / 4);
  for (int i = 1; i <= 3; ++i) {
    const double r = i * radius / 3.0;
    painter.drawEllipse(QPointF(centerX, centerY), r, r);
    // The integer division is exact because maxSpeed is a multiple of 3: 12 labels the rings 4, 8
    // and 12.
    painter.drawText(QPointF(centerX - c45 * r, centerY - s45 * r), QString("%1").arg(i * (maxSpeed / 3)));
  }
  painter.drawLine(QPointF(centerX - radius, centerY), QPointF(centerX + radius, centerY));
  painter.drawLine(QPointF(centerX, centerY - radius), QPointF(centerX, centerY + radius));
}

void windGaugefaceWidget::drawWind(QPainter& painter) {
  const tag_physics_station* entry = display ? display->station_entry() : nullptr;
  if (!entry || !entry->levels) return;
  std::vector<QPointF> points;
  std::vector<int> bands;
  for (int i = 0; i < entry->count; ++i) {
    const tag_physics_layer& l = entry->levels[i];
    if (!has_wind(l)) continue;
    // North up, east to the right: the tip of the vector the air moves along.
    points.emplace_back(centerX + u(l.wind_speed, l.wind_dir) * radius / maxSpeed,
                        centerY - v(l.wind_speed, l.wind_dir) * radius / maxSpeed);
    // Pushed together with the point, so bands[i] belongs to points[i] even after skipped levels.
    bands.push_back(pressure_band(static_cast<float>(l.p)));
  }
  // A skipped level leaves no gap, as its neighbours are joined directly. Comparing i + 1 avoids
  // size() - 1, which would wrap round for an empty vector.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    QPen pen(pressure_band_color(bands[i]), 2, i % 2 == 0 ? Qt::SolidLine : Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(points[i], points[i + 1]);
  }
}
