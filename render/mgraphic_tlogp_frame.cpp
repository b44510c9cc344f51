// The frame of the T-logP diagram: axes and their labels, the grid, the dry
// and wet adiabats, the lines of equal saturation specific humidity and the
// title box.
#include <algorithm>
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

bool mGraphicTlogp::moist_adiabat_at(double p, double theta_se, double* t) {
  constexpr double kColdestSearched = -100;
  if (theta_se_s(p, kColdestSearched) > theta_se) return false;
  *t = t_wet_adiabat(p, theta_se);
  return true;
}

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
  begin_pass_labels();
  frame_colour(colorFigure, 1);
  const float left = x_origin, right = x_origin + width;
  const float bottom = y_origin + height, top = y_origin;
  char text[32];

  drawLine(left, y_of(p_max_lower), right, y_of(p_max_lower));
  drawLine(left, y_of(p_min_lower), right, y_of(p_min_lower));

  // The isobars' numbers are placed before the isotherms': where two would
  // meet, the isobar keeps its number (an isotherm is numbered at both ends).
  for (float p : isobars_lower) {
    if (!(p >= p_min_lower && p <= p_max_lower)) continue;
    const float y = y_of(p);
    drawLine(left, y, right, y);
    std::snprintf(text, sizeof text, "%d", static_cast<int>(p));
    draw_label(text, right, y, 0, 0.2f, 0, kLabelSize);
    if (!folded_view()) draw_label(text, left, y, -0.7f, 0.5f, 0, kLabelSize);
  }
  if (folded_view()) {
    for (float p : isobars_upper) {
      if (!(p >= p_min_upper && p <= p_max_upper)) continue;
      const float y = y_upper_of(p);
      drawLine(left, y, right, y);
      std::snprintf(text, sizeof text, "%d", static_cast<int>(p));
      draw_label(text, left, y, -0.7f, 0.5f, 0, kLabelSize);
    }
  }

  const int t0 = static_cast<int>(t_min);  // truncated towards zero
  const int labels = step_count(t0, t_max, 10);
  for (int i = 0; i < labels; ++i) {
    const int t = t0 + 10 * i;
    float bx = x_of(t), by = bottom, tx = bx, ty = top;
    if (skewed_view()) skewed_isotherm(t, &bx, &by, &tx, &ty);
    // An isotherm that misses the plot is neither drawn nor numbered.
    if (!clip_to_plot(&bx, &by, &tx, &ty) || std::hypot(tx - bx, ty - by) < 0.5f) continue;
    drawLine(bx, by, tx, ty);
    std::snprintf(text, sizeof text, "%d", t);
    draw_label(text, tx, ty, -0.5f, -0.5f, 0, kLabelSize);
    draw_label(text, bx, by, -0.5f, 1.0f, 0, kLabelSize);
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
    if (!clip_to_plot(&bx, &by, &tx, &ty) || std::hypot(tx - bx, ty - by) < 0.5f) continue;
    drawLine(bx, by, tx, ty);
  }
}

void mGraphicTlogp::label_and_draw(int element, const std::vector<float>& xs, const std::vector<float>& ys,
                                   float lx1, float ly1, float lx2, float ly2, const char* text,
                                   bool segment_angle, float extra_angle) {
  const size_t n = std::min(xs.size(), ys.size());
  size_t crossed = n;
  double cx = 0, cy = 0;
  for (size_t i = 0; i + 1 < n; ++i)
    if (lineseg_intersect(xs[i], ys[i], xs[i + 1], ys[i + 1], lx1, ly1, lx2, ly2, &cx, &cy)) {
      crossed = i;
      break;
    }
  if (crossed == n) return;

  // Where the curve crosses its label line, or the nearest place along the
  // curve from there (within kSlide pixels either way) where the label
  // keeps clear of the texts already placed; without one the curve goes
  // unlabelled.
  constexpr float kStep = 4, kSlide = 80;
  std::vector<float> arc(n, 0);
  for (size_t i = 1; i < n; ++i) arc[i] = arc[i - 1] + std::hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
  const float at = arc[crossed] + static_cast<float>(std::hypot(cx - xs[crossed], cy - ys[crossed]));
  const int tries = static_cast<int>(kSlide / kStep);
  for (int k = 0; k <= 2 * tries; ++k) {
    const float s = at + kStep * static_cast<float>((k + 1) / 2) * (k % 2 ? 1.0f : -1.0f);
    if (s < 0 || s > arc[n - 1]) continue;
    size_t j = crossed;
    while (j > 0 && arc[j] > s) --j;
    while (j + 2 < n && arc[j + 1] < s) ++j;
    const float len = arc[j + 1] - arc[j];
    const float f = len > kDegenerate ? (s - arc[j]) / len : 0;
    const float x = xs[j] + f * (xs[j + 1] - xs[j]), y = ys[j] + f * (ys[j + 1] - ys[j]);
    if (x < x_origin || x > x_origin + width || y < y_origin || y > y_origin + height) continue;
    double angle = extra_angle;
    if (segment_angle) angle += std::atan2(ys[j + 1] - ys[j], xs[j + 1] - xs[j]) * kRadToDeg;
    if (draw_label(text, x, y, 0, 0, static_cast<float>(angle), kLabelSize)) break;
  }
  // Near the ground the points lie a few pixels apart, less than a dash:
  // dashed, the curve is drawn as strips along which the pattern runs on,
  // or every piece would start its dash again and show no gap.
  if (param[element].line_style != 1)
    draw_clipped_strips(xs, ys);
  else
    draw_clipped(xs, ys);
}

void mGraphicTlogp::drawDryAdiabat() {
  begin_pass_labels();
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
    label_and_draw(TLOGP_DRY_ADIABAT, xs, ys, left, y_of(850), right, y_of(250), text, true, 10);
  }
}

void mGraphicTlogp::drawWetAdiabat() {
  begin_pass_labels();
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
      double found = 0;
      if (!moist_adiabat_at(p, v, &found)) continue;
      const float t = static_cast<float>(found);
      // A temperature test also on the skewed chart.
      if (t < t_min || t > t_max) continue;
      xs.push_back(diagram_x(t, p, false));
      ys.push_back(y_of(p));
    }
    std::snprintf(text, sizeof text, "%.0f", double(v));
    label_and_draw(TLOGP_WET_ADIABAT, xs, ys, left, y_of(925), right, y_of(300), text, true, 0);
  }
}

void mGraphicTlogp::drawIsoHumidity() {
  begin_pass_labels();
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
    label_and_draw(TLOGP_ISO_HUMIDITY, xs, ys, x_origin, label_y, label_right, label_y, text, false, 0);
  }
}

mGraphicTlogp::title_layout mGraphicTlogp::layout_title(float drop) const {
  title_layout t;
  // The band from 200 to 250 hPa, its rows at least one text height apart.
  const float h = static_cast<float>(gridspace_y * std::log(1.25));
  constexpr float kRow = 10;
  // The top right quarter of the plot: with the default ranges the box
  // runs from 10 degC (25 skewed) to the right edge, its texts from 16 degC
  // (27 skewed); with any other range it stays on the plot.
  t.right = static_cast<float>(x_origin + width);
  t.left = x_origin + width * 0.75f;
  t.text_x = t.left + width * (skewAbscissa ? 2.0f / 60 : 6.0f / 120);
  t.text[0] = "T-LogP diagram";
  char text[64];
  std::snprintf(text, sizeof text, "Station: %d", current_station);
  t.text[1] = text;
  char time[32];
  mGetMeteorTime(time, data.year, data.month, data.day, data.hour, 1);
  t.text[2] = time;
  t.size[0] = 0.6f;
  t.size[1] = t.size[2] = 0.4f;
  // On a narrow plot the box widens to the left so that its texts fit.
  float widest = 0;
  for (int k = 0; k < 3; ++k) {
    const text_box b = box_of(t.text[k].size(), 0, 0, 0, 0, t.size[k]);
    widest = std::max(widest, b.x1 - b.x0);
  }
  t.text_x = std::min(t.text_x, t.right - 3 - widest);
  t.left = std::min(t.left, t.text_x - 3);
  t.top = y_origin + drop;
  t.row_y[0] = t.top + std::max(h / 3, kRow);
  t.row_y[1] = t.row_y[0] + std::max(h / 3, kRow);
  t.row_y[2] = t.row_y[1] + std::max(h / 4, kRow);
  t.bottom = std::max(t.top + h, t.row_y[2] + 4);
  return t;
}

void mGraphicTlogp::place_title() {
  // Lowered in steps of 2 pixels, at most to the middle of the plot; a plot
  // too crowded for it goes without a title.
  title_drop = NAN;
  for (float drop = 0; drop <= height / 2.0f; drop += 2) {
    const title_layout t = layout_title(drop);
    bool clear = true;
    for (int k = 0; k < 3 && clear; ++k)
      clear = clear_of_placed(box_of(t.text[k].size(), t.text_x, t.row_y[k], 0, 0, t.size[k]));
    if (clear) {
      title_drop = drop;
      break;
    }
  }
  title_ready = true;
  if (std::isnan(title_drop)) return;
  const title_layout t = layout_title(title_drop);
  for (int k = 0; k < 3; ++k)
    placed.push_back(box_of(t.text[k].size(), t.text_x, t.row_y[k], 0, 0, t.size[k]));
}

void mGraphicTlogp::drawTitle() {
  if (!title_ready) {
    begin_pass_labels();
    place_title();
  }
  title_ready = false;
  if (std::isnan(title_drop)) return;
  const title_layout t = layout_title(title_drop);
  frame_colour(colorFigure, 2);
  drawLine(t.left, t.top, t.right, t.top);
  drawLine(t.right, t.top, t.right, t.bottom);
  drawLine(t.right, t.bottom, t.left, t.bottom);
  drawLine(t.left, t.bottom, t.left, t.top);
  // Drawn where they were placed: nothing else was placed over them.
  for (int k = 0; k < 3; ++k) drawString(t.text[k].c_str(), t.text_x, t.row_y[k], 0, 0, 0, t.size[k]);
}
