// The frame of the T-logP diagram: axes and their labels, the grid, the dry
// and wet adiabats, the lines of equal saturation specific humidity and the
// title box.
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/thermo_func.h"
#include "data/geometry.h"
#include "data/mcolor.h"
#include "data/time_util.h"
#include "render/mgral.h"
#include "render/mgraphic_tlogp.h"

namespace {

constexpr float kLabelSize = 0.75f;
constexpr double kRadToDeg = 57.29577951308232;
constexpr float kDegenerate = 1e-6f;

void frame_colour(unsigned int colour, float width) {
  float r = 0, g = 0, b = 0;
  mcolor_get_norm_component(colour, r, g, b);
  mgral::foregroundColor3f(r, g, b);
  mgral::setLineWidth(width);
  mgral::setLineStyle(0, 0);
}

// Pseudo-equivalent potential temperatures of the wet adiabats (degC) and
// saturation specific humidities of the humidity lines (g/kg).
constexpr float kWetAdiabats[14] = {-80, -60, -40, -20, 0, 20, 40, 60, 80, 100, 120, 140, 160, 180};
constexpr float kHumidities[16] = {0.05f, 0.1f, 0.2f, 0.5f, 1, 1.5f, 2, 3, 4, 6, 8, 12, 16, 20, 24, 30};

}  // namespace

void mGraphicTlogp::skewed_isotherm(float t, float* bx, float* by, float* tx, float* ty) const {
  float x1 = t2x_skew(t, t_min_skew, p_max_lower, false), y1 = y_of(p_max_lower);
  float x2 = t2x_skew(t, t_min_skew, p_min_lower, false), y2 = y_of(p_min_lower);
  const auto degenerate = [&] {
    return !(std::fabs(x2 - x1) > kDegenerate) || !(std::fabs(y2 - y1) > kDegenerate);
  };
  const float left = x_origin;
  if (x1 < left) {
    if (!degenerate()) y1 = y1 + (left - x1) * (y2 - y1) / (x2 - x1);
    x1 = left;
  }
  const float right = x_origin + (t_max - t_min_skew) * gridspace_x;
  if (x2 > right) {
    const float edge = static_cast<float>(x_origin + width);
    if (degenerate()) {
      y2 = y1;
    } else {
      y2 = y1 + (edge - x1) * (y2 - y1) / (x2 - x1);
    }
    x2 = edge;
  }
  *bx = x1;
  *by = y1;
  *tx = x2;
  *ty = y2;
}

void mGraphicTlogp::drawCoordinate() {
  frame_colour(colorFigure, 1);
  const float left = x_origin, right = x_origin + width;
  const float bottom = y_origin + height, top = y_origin;
  char text[32];

  const int t0 = static_cast<int>(t_min);  // truncated towards zero
  const int labels = step_count(t0, t_max, 10);
  for (int i = 0; i < labels; ++i) {
    const int t = t0 + 10 * i;
    float bx = x_of(t), by = bottom, tx = bx, ty = top;
    if (skewed_view()) skewed_isotherm(t, &bx, &by, &tx, &ty);
    drawLine(bx, by, tx, ty);
    std::snprintf(text, sizeof text, "%d", t);
    drawString(text, tx, ty, -0.5f, -0.5f, 0, kLabelSize);
    drawString(text, bx, by, -0.5f, 1.0f, 0, kLabelSize);
  }

  drawLine(left, y_of(p_max_lower), right, y_of(p_max_lower));
  drawLine(left, y_of(p_min_lower), right, y_of(p_min_lower));

  for (float p : isobars_lower) {
    if (!(p >= p_min_lower && p <= p_max_lower)) continue;
    const float y = y_of(p);
    drawLine(left, y, right, y);
    std::snprintf(text, sizeof text, "%d", static_cast<int>(p));
    drawString(text, right, y, 0, 0.2f, 0, kLabelSize);
    if (!foldOrdinate) drawString(text, left, y, -0.7f, 0.5f, 0, kLabelSize);
  }
  if (!foldOrdinate) return;
  for (float p : isobars_upper) {
    if (!(p >= p_min_upper && p <= p_max_upper)) continue;
    const float y = y_upper_of(p);
    drawLine(left, y, right, y);
    std::snprintf(text, sizeof text, "%d", static_cast<int>(p));
    drawString(text, left, y, -0.7f, 0.5f, 0, kLabelSize);
  }
}

void mGraphicTlogp::drawGrid() {
  apply_element(TLOGP_GRID);
  const float left = x_origin, right = x_origin + width;
  const int isobars = step_count(p_min_lower, p_max_lower, 10);
  for (int i = 0; i < isobars; ++i) {
    const float y = y_of(p_min_lower + 10.0f * i);
    drawLine(left, y, right, y);
  }
  const int isotherms = step_count(t_min, t_max, 1);
  for (int i = 0; i < isotherms; ++i) {
    const float t = t_min + i;
    float bx = x_of(t), by = y_origin + height, tx = bx, ty = y_origin;
    if (skewed_view()) skewed_isotherm(t, &bx, &by, &tx, &ty);
    drawLine(bx, by, tx, ty);
  }
}

void mGraphicTlogp::label_and_draw(const std::vector<float>& xs, const std::vector<float>& ys, float lx1,
                                   float ly1, float lx2, float ly2, const char* text, bool segment_angle,
                                   float extra_angle) const {
  const size_t n = xs.size();
  bool labelled = false;
  for (size_t i = 0; i + 1 < n && !labelled; ++i) {
    double x = 0, y = 0;
    if (!lineseg_intersect(xs[i], ys[i], xs[i + 1], ys[i + 1], lx1, ly1, lx2, ly2, &x, &y)) continue;
    double angle = extra_angle;
    if (segment_angle) angle += std::atan2(ys[i + 1] - ys[i], xs[i + 1] - xs[i]) * kRadToDeg;
    drawString(text, static_cast<float>(x), static_cast<float>(y), 0, 0, static_cast<float>(angle),
               kLabelSize);
    labelled = true;
  }
  if (!labelled) return;
  for (size_t i = 0; i + 1 < n; ++i) drawLine(xs[i], ys[i], xs[i + 1], ys[i + 1]);
}

void mGraphicTlogp::drawDryAdiabat() {
  apply_element(TLOGP_DRY_ADIABAT);
  // The warmest adiabat still inside the plot at its top.
  int adiabats = 0;
  for (int k = 0; k < kMaxSteps; ++k, ++adiabats)
    if (t_dry_adiabat(p_min_lower, t_min + 20.0 * k) > t_max) break;

  const float left = x_origin, right = x_origin + width;
  const int levels = step_count(p_min_lower, p_max_lower, 10);
  std::vector<float> xs, ys;
  char text[32];
  for (int k = 0; k < adiabats; ++k) {
    const float th = t_min + 20.0f * k;
    xs.clear();
    ys.clear();
    for (int i = 0; i < levels; ++i) {
      const float p = p_min_lower + 10.0f * i;
      const float t = static_cast<float>(t_dry_adiabat(p, th));
      const float x = diagram_x(t, p, false), y = y_of(p);
      if (skewAbscissa ? (x < left || x > right) : t < t_min) continue;
      if (t > t_max) {
        // Leaves through the right edge.
        double cx = 0, cy = 0;
        if (!xs.empty() && xs.back() < right && p < p_max_lower &&
            line_intersect(xs.back(), ys.back(), x, y, right, y_origin, right, y_origin + height, &cx, &cy)) {
          xs.push_back(static_cast<float>(cx));
          ys.push_back(static_cast<float>(cy));
        }
        break;
      }
      if (p > p_min_lower && xs.empty()) {
        // Enters through the left edge.
        const float pa = p - 10;
        const float ta = static_cast<float>(t_dry_adiabat(pa, th));
        double cx = 0, cy = 0;
        if (line_intersect(diagram_x(ta, pa, false), y_of(pa), x, y, left, y_origin, left, y_origin + height,
                           &cx, &cy)) {
          xs.push_back(static_cast<float>(cx));
          ys.push_back(static_cast<float>(cy));
        }
      }
      xs.push_back(x);
      ys.push_back(y);
    }
    std::snprintf(text, sizeof text, "%.0f", double(th));
    label_and_draw(xs, ys, left, y_of(850), right, y_of(250), text, true, 10);
  }
}

void mGraphicTlogp::drawWetAdiabat() {
  apply_element(TLOGP_WET_ADIABAT);
  const float left = x_origin, right = x_origin + width;
  const int levels = step_count(p_min_lower, p_max_lower, 10);
  std::vector<float> xs, ys;
  char text[32];
  for (float v : kWetAdiabats) {
    xs.clear();
    ys.clear();
    for (int i = 0; i < levels; ++i) {
      const float p = p_min_lower + 10.0f * i;
      const float t = static_cast<float>(t_wet_adiabat(p, v));
      // A temperature test also on the skewed chart.
      if (t < t_min || t > t_max) continue;
      xs.push_back(diagram_x(t, p, false));
      ys.push_back(y_of(p));
    }
    std::snprintf(text, sizeof text, "%.0f", double(v));
    label_and_draw(xs, ys, left, y_of(925), right, y_of(300), text, true, 0);
  }
}

void mGraphicTlogp::drawIsoHumidity() {
  apply_element(TLOGP_ISO_HUMIDITY);
  if (!(p_max_lower > 400)) return;
  // The lines start at 400 hPa whatever the top of the plot.
  const int levels = step_count(400, p_max_lower, 10, false);
  const float label_y = y_of(780);
  const float label_right = x_origin + (t_max - t_min) * gridspace_x;
  std::vector<float> xs, ys;
  char text[32];
  for (float q : kHumidities) {
    xs.clear();
    ys.clear();
    for (int i = 0; i < levels; ++i) {
      const float p = 400.0f + 10.0f * i;
      const double t = t_iso_humidity(p, q * 0.001);  // 9999 when no temperature fits
      if (t < t_min || t > t_max) continue;
      xs.push_back(diagram_x(static_cast<float>(t), p, false));
      ys.push_back(y_of(p));
    }
    if (xs.empty()) continue;
    std::snprintf(text, sizeof text, q < 0.1f ? "%.2f" : q < 1 ? "%.1f" : "%.0f", double(q));
    label_and_draw(xs, ys, x_origin, label_y, label_right, label_y, text, false, 0);
  }
}

void mGraphicTlogp::drawTitle() {
  const float h = static_cast<float>(gridspace_y * std::log(1.25));  // the band from 200 to 250 hPa
  frame_colour(colorFigure, 2);
  const float ref = skewAbscissa ? t_min_skew : t_min;
  const float box_t = skewAbscissa ? 25 : 10, text_t = skewAbscissa ? 27 : 16;
  const float left = x_origin + (box_t - ref) * gridspace_x;
  const float text_x = x_origin + (text_t - ref) * gridspace_x;
  const float right = x_origin + (t_max - ref) * gridspace_x;
  const float top = y_origin, bottom = y_of(250);
  drawLine(left, top, right, top);
  drawLine(right, top, right, bottom);
  drawLine(right, bottom, left, bottom);
  drawLine(left, bottom, left, top);

  drawString("T-LogP diagram", text_x, y_origin + h / 3, 0, 0, 0, 0.6f);
  char text[64];
  std::snprintf(text, sizeof text, "Station: %d", current_station);
  drawString(text, text_x, y_origin + 2 * h / 3, 0, 0, 0, 0.4f);
  char time[32];
  mGetMeteorTime(time, data.year, data.month, data.day, data.hour, 1);
  drawString(time, text_x, y_origin + 11 * h / 12, 0, 0, 0, 0.4f);
}
