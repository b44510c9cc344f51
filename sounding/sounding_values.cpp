#include "sounding/sounding_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_physics.h"
#include "render/mgraphic_tlogp.h"

const tag_physics_station* find_physics_entry(const mGraphicTlogp* tlogp) {
  if (!tlogp) return nullptr;
  // The entry at the index of the first station with that id, as the
  // diagram takes it: an entry never computed also carries id 0, so the
  // first entry holding the id would be an earlier station's for station 0.
  const std::vector<tag_tlogp_station>& stations = tlogp->data.stations;
  for (size_t i = 0; i < stations.size() && i < tlogp->physics.size(); ++i) {
    if (stations[i].id != tlogp->current_station) continue;
    const tag_physics_station& s = tlogp->physics[i];
    return s.id == tlogp->current_station ? &s : nullptr;
  }
  return nullptr;
}

QString format_value(double value, int decimals, int significant) {
  if (value == THERMO_UNDEF || !std::isfinite(value)) return QString();
  // LC_NUMERIC stays "C" for the whole run (set after the QApplication).
  char text[64];
  if (significant > 0) {
    std::snprintf(text, sizeof text, "%.*g", significant, value);
  } else {
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // A value that rounds to zero has no sign.
    bool zero = true;
    for (const char* c = text; *c && zero; ++c) zero = *c == '-' || *c == '0' || *c == '.';
    if (zero && text[0] == '-') std::memmove(text, text + 1, std::strlen(text));
  }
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
