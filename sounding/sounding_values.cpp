#include "sounding/sounding_values.h"

#include <cstdio>

#include "analysis/tlogp_physics.h"
#include "render/mgraphic_tlogp.h"

const tag_physics_station* find_physics_entry(const mGraphicTlogp* tlogp) {
  if (!tlogp) return nullptr;
  for (const tag_physics_station& s : tlogp->physics)
    if (s.id == tlogp->current_station) return &s;
  return nullptr;
}

QString format_general(double value) {
  // LC_NUMERIC stays "C" for the whole run (set after the QApplication).
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return QString::fromLatin1(text);
}

int pressure_band(float p) {
  if (p > 700) return 0;
  if (p > 500) return 1;
  if (p > 300) return 2;
  if (p > 200) return 3;
  return 4;
}

QColor pressure_band_color(int band) {
  static const QColor colors[5] = {QColor(255, 0, 0), QColor(0, 176, 80), QColor(0, 255, 255),
                                   QColor(0, 0, 255), QColor(112, 48, 160)};
  return colors[band < 0 ? 0 : band > 4 ? 4 : band];
}
