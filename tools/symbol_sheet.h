#pragma once
// The symbol sheet: every stroke table drawn through the stroke interpreter in
// a labelled grid, for looking the symbols over and as a control image.
// Labels are drawn with a small stroke alphabet of their own so the sheet
// does not depend on the fonts of the machine.
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <string>
#include <vector>

#include "render/symbol_interpreter.h"
#include "render/symbol_tables.h"

namespace symbol_sheet {

// The interpreter with no list to build: only its strokes are used here.
class StrokeInterpreter : public mgralSymbolInterpreter {
public:
  unsigned int getBatchList() override { return 0; }
};

struct Entry {
  std::string label;
  mgral_stroke_table table;
  int count;
};

// One row of the grid per group: named (by chart code), present weather (by
// ww), cloud forms (L, M, H and the form) and cloud amounts (N and the amount).
inline std::vector<std::vector<Entry>> groups() {
  std::vector<std::vector<Entry>> g(4);
  const struct {
    int code;
    mgral_stroke_table table;
    int count;
  } named[] = {
      {101, mgral_data_wind_calm, mgral_data_wind_calm_count},
      {112, mgral_data_rain_light, mgral_data_rain_light_count},
      {113, mgral_data_rain_moderate, mgral_data_rain_moderate_count},
      {114, mgral_data_rain_heavy, mgral_data_rain_heavy_count},
      {115, mgral_data_rain_storm, mgral_data_rain_storm_count},
      {116, mgral_data_rain_downpour, mgral_data_rain_downpour_count},
      {117, mgral_data_rain_extra_downpour, mgral_data_rain_extra_downpour_count},
      {118, mgral_data_rain_shower, mgral_data_rain_shower_count},
      {119, mgral_data_rain_freeze_light, mgral_data_rain_freeze_light_count},
      {120, mgral_data_rain_freeze, mgral_data_rain_freeze_count},
      {121, mgral_data_rain_snow, mgral_data_rain_snow_count},
      {122, mgral_data_snow_light, mgral_data_snow_light_count},
      {123, mgral_data_snow_moderate, mgral_data_snow_moderate_count},
      {124, mgral_data_snow_heavy, mgral_data_snow_heavy_count},
      {125, mgral_data_snow_blizzard, mgral_data_snow_blizzard_count},
      {126, mgral_data_snow_shower, mgral_data_snow_shower_count},
      {127, mgral_data_dust, mgral_data_dust_count},
      {128, mgral_data_sand, mgral_data_sand_count},
      {129, mgral_data_sand_storm, mgral_data_sand_storm_count},
      {130, mgral_data_sand_storm_light, mgral_data_sand_storm_light_count},
      {131, mgral_data_clear, mgral_data_clear_count},
      {132, mgral_data_cloudy, mgral_data_cloudy_count},
      {133, mgral_data_overcast, mgral_data_overcast_count},
      {134, mgral_data_fog_light, mgral_data_fog_light_count},
      {135, mgral_data_fog, mgral_data_fog_count},
      {136, mgral_data_thunderstorm, mgral_data_thunderstorm_count},
      {137, mgral_data_hail, mgral_data_hail_count},
      {138, mgral_data_frost, mgral_data_frost_count},
      {139, mgral_data_cyclostropic, mgral_data_cyclostropic_count},
      {140, mgral_data_typhoon, mgral_data_typhoon_count},
  };
  for (const auto& n : named) g[0].push_back({std::to_string(n.code), n.table, n.count});
  for (int k = 0; k < 105; ++k)
    g[1].push_back({std::to_string(k + 2), mgral_data_weather_symbols[k], mgral_data_weather_symbol_count[k]});
  for (int k = 0; k < 9; ++k) g[2].push_back({"L" + std::to_string(k + 1), LowCloud[k], LowCloudCount[k]});
  for (int k = 0; k < 9; ++k) g[2].push_back({"M" + std::to_string(k + 1), MiddleCloud[k], MiddleCloudCount[k]});
  for (int k = 0; k < 9; ++k) g[2].push_back({"H" + std::to_string(k + 1), HighCloud[k], HighCloudCount[k]});
  for (int k = 0; k < 11; ++k)
    g[3].push_back({"N" + std::to_string(k), mgral_data_weather_symbols[105 + k],
                    mgral_data_weather_symbol_count[105 + k]});
  return g;
}

// Label glyphs on a 4 by 6 grid, y down: each glyph a list of polylines, each
// polyline a string of (column, row) digit pairs.
inline const char* glyph(char c) {
  switch (c) {
    case '0': return "0040460600";
    case '1': return "112026";
    case '2': return "004043030646";
    case '3': return "00404606|0343";
    case '4': return "000343|4046";
    case '5': return "400003434606";
    case '6': return "400006464303";
    case '7': return "004016";
    case '8': return "0040460600|0343";
    case '9': return "430300404606";
    case 'L': return "000646";
    case 'M': return "0600224046";
    case 'H': return "0006|4046|0343";
    case 'N': return "06004640";
    case 'A': return "062046|1333";
    case 'D': return "00304145360600";
    case 'G': return "400006464323";
    default: return "";
  }
}

inline void draw_label(QPainter& p, const std::string& text, double x, double y, double unit) {
  for (char c : text) {
    QPainterPath path;
    const char* s = glyph(c);
    bool start = true;
    for (; *s; ++s) {
      if (*s == '|') {
        start = true;
        continue;
      }
      const double gx = x + (s[0] - '0') * unit;
      const double gy = y + (s[1] - '0') * unit;
      ++s;
      if (start)
        path.moveTo(gx, gy);
      else
        path.lineTo(gx, gy);
      start = false;
    }
    p.drawPath(path);
    x += 6 * unit;
  }
}

constexpr int columns = 15;
constexpr int cell_w = 72;
constexpr int cell_h = 84;
constexpr int label_h = 14;
constexpr double symbol_scale = 0.5;  // pixels per symbol unit: 100 units to 50 px

inline QImage render() {
  const auto g = groups();
  int rows = 0;
  for (const auto& group : g) rows += (static_cast<int>(group.size()) + columns - 1) / columns;
  QImage image(columns * cell_w, rows * cell_h, QImage::Format_RGB32);
  image.fill(Qt::white);

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  StrokeInterpreter interpreter;
  int row = 0;
  for (const auto& group : g) {
    for (size_t i = 0; i < group.size(); ++i) {
      const int col = static_cast<int>(i) % columns;
      if (i > 0 && col == 0) ++row;
      const double x0 = col * cell_w;
      const double y0 = row * cell_h;
      p.setPen(QPen(QColor(200, 200, 200), 1.0));
      p.drawRect(QRectF(x0 + 0.5, y0 + 0.5, cell_w - 1, cell_h - 1));
      p.setPen(QPen(QColor(40, 40, 160), 1.0));
      draw_label(p, group[i].label, x0 + 4, y0 + 3, 1.5);

      interpreter.interpret(group[i].table, group[i].count);
      p.save();
      // Symbol y is up; image y grows down.
      p.translate(x0 + cell_w / 2.0, y0 + label_h + (cell_h - label_h) / 2.0);
      p.scale(symbol_scale, -symbol_scale);
      p.setPen(QPen(Qt::black, 1.6 / symbol_scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      for (const tag_mline& line : interpreter.strokes()) {
        QPainterPath path;
        for (size_t k = 0; k < line.points.size(); ++k) {
          const QPointF pt(line.points[k].x, line.points[k].y);
          if (k == 0)
            path.moveTo(pt);
          else
            path.lineTo(pt);
        }
        if (line.closed) path.closeSubpath();
        p.drawPath(path);
      }
      p.restore();
    }
    ++row;
  }
  p.end();
  return image;
}

}  // namespace symbol_sheet
