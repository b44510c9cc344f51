// The sounding on the T-logP diagram (parcel path, observed temperature and
// dew point, CAPE area, winds, special levels) and the physics-analysis
// curves of the current station.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/thermo_func.h"
#include "data/geometry.h"
#include "data/mcolor.h"
#include "render/mgral.h"
#include "render/mgraphic_tlogp.h"

namespace {

constexpr int kMissing = 9999;
constexpr double kUndef = 9999.0;

bool present(int v) {
  return v != kMissing;
}

// A pressure the logarithmic scale can place.
bool present_pressure(int p) {
  return p != kMissing && p > 0;
}

// Separate two-point segments between consecutive points.
void draw_segments(const std::vector<float>& xs, const std::vector<float>& ys) {
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const tag_mpoint pts[2] = {{xs[i], ys[i], 0}, {xs[i + 1], ys[i + 1], 0}};
    mgral::drawGeometricObject(1, pts, 2);
  }
}

// One line strip through the points, along which a dash pattern runs on.
void draw_strip(const std::vector<float>& xs, const std::vector<float>& ys) {
  const size_t n = std::min(xs.size(), ys.size());
  if (n < 2) return;
  std::vector<tag_mpoint> strip;
  strip.reserve(n);
  for (size_t i = 0; i < n; ++i) strip.push_back({xs[i], ys[i], 0});
  mgral::drawGeometricObject(3, strip.data(), static_cast<int>(n));
}

void set_colour(unsigned int colour) {
  float r = 0, g = 0, b = 0;
  mcolor_get_norm_component(colour, r, g, b);
  mgral::foregroundColor3f(r, g, b);
}

// The abscissae of a curve at one-pixel rows from y0 upward: each row takes
// the line of the segment of the curve that spans it (extended where the
// row lies outside it).
void scan_rows(const std::vector<float>& xs, const std::vector<float>& ys, float y0, int cap,
               std::vector<float>& rx, std::vector<float>& ry) {
  float row = y0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    while (row >= ys[i + 1] && static_cast<int>(rx.size()) < cap) {
      float x = xs[i];
      if (std::fabs(xs[i + 1] - xs[i]) > 1e-6f && std::fabs(ys[i + 1] - ys[i]) > 1e-6f) {
        const float s = (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]);
        x = (row - (ys[i + 1] - xs[i + 1] * s)) / s;
      }
      rx.push_back(x);
      ry.push_back(row);
      row -= 1;
    }
  }
}

}  // namespace

void mGraphicTlogp::compute_status() {
  status_x.clear();
  status_y.clear();
  status_up_x.clear();
  status_up_y.clear();
  const tag_tlogp_station* st = current();
  if (!st) return;
  const tag_tlogp_observe* start = nullptr;
  for (const tag_tlogp_observe& l : st->levels) {
    // The parcel searches need a pressure they can step through.
    if (present(l.pressure) && plausible_pressure(l.pressure) && present(l.temperature) &&
        present(l.dewPoint)) {
      start = &l;
      break;
    }
  }
  if (!start) return;
  const double p0 = start->pressure, t0 = start->temperature, td0 = start->dewPoint;
  const double th0 = theta(p0, t0);
  double p_lcl = 0, t_lcl = 0;
  if (!pt_LCL(&p_lcl, &t_lcl, p0, t0, td0)) return;

  auto add_lower = [&](double t, double p) {
    status_x.push_back(diagram_x(static_cast<float>(t), static_cast<float>(p), false));
    status_y.push_back(y_of(static_cast<float>(p)));
  };

  // Dry leg in 1 hPa steps, the starting level first.
  double p = p0, t_last = t0;
  int steps = 0;
  for (; p >= p_lcl && steps < kMaxSteps; p -= 1, ++steps) {
    t_last = t_dry_adiabat(p, th0);
    add_lower(t_last, p);
  }
  const double th_se = theta_se_s(p_lcl, t_last);
  // Moist leg on the main scale, then on the folded upper scale.
  bool too_cold = false;
  // A parcel colder than any temperature the moist adiabat is searched in
  // is colder than the plot as well.
  for (; p >= p_min_lower && steps < kMaxSteps; p -= 1, ++steps) {
    double t = 0;
    if (!moist_adiabat_at(p, th_se, &t) || t < t_min) {
      too_cold = true;
      break;
    }
    add_lower(t, p);
  }
  for (; !too_cold && p >= p_min_upper && steps < kMaxSteps; p -= 1, ++steps) {
    double t = 0;
    if (!moist_adiabat_at(p, th_se, &t) || t < t_min) break;
    status_up_x.push_back(diagram_x(static_cast<float>(t), static_cast<float>(p), true));
    status_up_y.push_back(y_upper_of(static_cast<float>(p)));
  }
}

void mGraphicTlogp::paint_status() const {
  apply_element(TLOGP_STATUS);
  // The parcel's steps of 1 hPa are each shorter than a dash: dashed, the
  // path is drawn as strips, or every step would start its dash again and
  // the curve would show no gap.
  if (param[TLOGP_STATUS].line_style != 1) {
    draw_clipped_strips(status_x, status_y);
    if (foldOrdinate) draw_clipped_strips(status_up_x, status_up_y);
    return;
  }
  draw_clipped(status_x, status_y);
  if (foldOrdinate) draw_clipped(status_up_x, status_up_y);
}

void mGraphicTlogp::drawStatus() {
  compute_status();
  paint_status();
}

void mGraphicTlogp::compute_strat() {
  strat_x.clear();
  strat_y.clear();
  for (std::vector<float>* v :
       {&strat_td_x, &strat_td_y, &strat_up_x, &strat_up_y, &strat_up_td_x, &strat_up_td_y})
    v->clear();
  const tag_tlogp_station* st = current();
  if (!st) return;
  auto in_range = [this](int v) { return present(v) && v >= t_min && v <= t_max; };
  for (const tag_tlogp_observe& l : st->levels) {
    if (!present_pressure(l.pressure)) continue;
    const float p = static_cast<float>(l.pressure);
    if (p >= p_min_lower && p <= p_max_lower) {
      if (in_range(l.temperature)) {
        strat_x.push_back(diagram_x(l.temperature, p, false));
        strat_y.push_back(y_of(p));
      }
      if (in_range(l.dewPoint)) {
        strat_td_x.push_back(diagram_x(l.dewPoint, p, false));
        strat_td_y.push_back(y_of(p));
      }
    }
    if (p >= p_min_upper && p <= p_max_upper) {
      if (in_range(l.temperature)) {
        strat_up_x.push_back(diagram_x(l.temperature, p, true));
        strat_up_y.push_back(y_upper_of(p));
      }
      if (in_range(l.dewPoint)) {
        strat_up_td_x.push_back(diagram_x(l.dewPoint, p, true));
        strat_up_td_y.push_back(y_upper_of(p));
      }
    }
  }

  // On the unskewed chart an upper curve that leaves through the cold side
  // is carried on to the left edge.
  if (!skewAbscissa) {
    const std::vector<tag_tlogp_observe>& lv = st->levels;
    const int n = static_cast<int>(lv.size());
    auto extend = [&](std::vector<float>& xs, std::vector<float>& ys, int tag_tlogp_observe::*value) {
      if (xs.empty() || n < 2) return;
      const int last = lv[n - 1].*value;
      if (!(present(last) && last < t_min)) return;
      int m = n - 2;
      while (m >= 0 && present(lv[m].*value) && lv[m].*value < t_min) --m;
      if (m < 0) return;
      const tag_tlogp_observe& k = lv[m + 1];
      if (!present_pressure(k.pressure)) return;
      double cx = 0, cy = 0;
      if (line_intersect(x_origin, y_upper_of(p_min_upper), x_origin, y_upper_of(p_max_upper), xs.back(),
                         ys.back(), x_of(k.*value), y_upper_of(k.pressure), &cx, &cy)) {
        xs.push_back(static_cast<float>(cx));
        ys.push_back(static_cast<float>(cy));
      }
    };
    extend(strat_up_x, strat_up_y, &tag_tlogp_observe::temperature);
    extend(strat_up_td_x, strat_up_td_y, &tag_tlogp_observe::dewPoint);
  }
}

void mGraphicTlogp::paint_strat() const {
  // A sounding of fine resolution puts its levels closer than a dash:
  // dashed, its curves are drawn as strips, as the parcel's path is.
  const auto draw = [this](int element, const std::vector<float>& xs, const std::vector<float>& ys) {
    if (param[element].line_style != 1)
      draw_clipped_strips(xs, ys);
    else
      draw_clipped(xs, ys);
  };
  apply_element(TLOGP_STRAT_T);
  draw(TLOGP_STRAT_T, strat_x, strat_y);
  if (foldOrdinate) draw(TLOGP_STRAT_T, strat_up_x, strat_up_y);
  apply_element(TLOGP_STRAT_TD);
  draw(TLOGP_STRAT_TD, strat_td_x, strat_td_y);
  if (foldOrdinate) draw(TLOGP_STRAT_TD, strat_up_td_x, strat_up_td_y);
}

void mGraphicTlogp::drawStrat() {
  compute_strat();
  paint_strat();
}

void mGraphicTlogp::drawCAPE() {
  const tag_physics_station* ph = current_physics();
  if (!ph || ph->special[SPECIAL_LFC].p == kUndef || ph->special[SPECIAL_EL].p == kUndef) return;
  if (status_x.size() < 2 || strat_x.size() < 2) return;
  const float y0 = status_y[0];
  std::vector<float> env_x, env_y, par_x, par_y;
  scan_rows(strat_x, strat_y, y0, kMaxSteps, env_x, env_y);
  scan_rows(status_x, status_y, y0, kMaxSteps, par_x, par_y);
  const size_t n = std::min(env_x.size(), par_x.size());
  if (n <= 1) return;
  bool warmer = false;
  for (size_t k = 1; k < n && !warmer; ++k) warmer = par_x[k] > env_x[k];
  if (!warmer) return;
  mgral::setLineWidth(1);
  mgral::setLineStyle(0, 0);
  for (size_t k = 0; k < n; ++k) {
    set_colour(par_x[k] > env_x[k] ? colorPositiveArea : colorNegativeArea);
    draw_clipped_line(par_x[k], par_y[k], env_x[k], env_y[k]);
  }
}

void mGraphicTlogp::drawWind() {
  apply_element(TLOGP_WIND);
  const tag_tlogp_station* st = current();
  if (!st) return;
  const auto inside = [this](float x) { return x >= x_origin && x <= x_origin + width; };
  for (const tag_tlogp_observe& l : st->levels) {
    if (!present_pressure(l.pressure) || !present(l.temperature)) continue;
    if (!present(l.windDirection) || !present(l.windSpeed)) continue;
    const float p = static_cast<float>(l.pressure), t = static_cast<float>(l.temperature);
    const float speed = static_cast<float>(l.windSpeed), dir = static_cast<float>(l.windDirection);
    // Barbs stand on the level's temperature point, skewed or not; one whose
    // point lies beside the plot is left out with its curve's point.
    const float x = diagram_x(t, p, false);
    if (p >= p_min_lower && p <= p_max_lower && inside(x))
      mGraphicComponent::drawWind(speed, dir, x, y_of(p));
    const float xu = diagram_x(t, p, true);
    if (foldOrdinate && p >= p_min_upper && p <= p_max_upper && inside(xu))
      mGraphicComponent::drawWind(speed, dir, xu, y_upper_of(p));
  }
}

std::vector<mGraphicTlogp::special_mark> mGraphicTlogp::layout_special_heights() {
  std::vector<special_mark> marks;
  // Columns of the marks; on the skewed chart measured at the bottom of the
  // plot, so that they do not lean with height.
  const auto xs = [this](float t) { return x_origin + (t - t_min_skew) * gridspace_x; };
  float level_tick0, level_tick1, level_label, height_tick1, height_label;
  const float height_tick0 = x_origin;
  if (!skewAbscissa) {
    level_tick0 = x_of(28);
    level_tick1 = x_of(33);
    level_label = x_of(20);
    height_tick1 = x_of(-73);
    height_label = x_of(-72);
  } else {
    level_tick0 = xs(33);
    level_tick1 = xs(36);
    level_label = xs(30);
    height_tick1 = x_origin + 3.5f * gridspace_x;
    height_label = x_origin + 4 * gridspace_x;
  }
  const tag_physics_station* ph = current_physics();
  if (!ph) return marks;

  const wchar_t* const level_labels[8] = {L"LCL",        L"CCL",        L"LFC",        L"EL",
                                          L"  0\u00b0C", L"-10\u00b0C", L"-20\u00b0C", L"-30\u00b0C"};
  for (int k = 0; k < 8; ++k) {
    const double p = ph->special[k].p;
    if (p == kUndef || !(p > 0)) continue;
    const float y = y_of(static_cast<float>(p));
    marks.push_back({level_labels[k], level_label, y, level_tick0, level_tick1, y});
  }
  const wchar_t* const height_labels[5] = {L"1km", L"2km", L"3km", L"6km", L"9km"};
  for (int k = 0; k < 5; ++k) {
    const double p = ph->p_at_height[k];  // 0 in an entry never computed
    if (p == kUndef || !(p > 0)) continue;
    const float y = y_of(static_cast<float>(p));
    marks.push_back({height_labels[k], height_label, y, height_tick0, height_tick1, y});
  }

  // Each label at its tick, or moved up or down by whole steps (at most
  // four text heights) to the nearest place clear of the texts placed so
  // far and inside the widget (a label beyond the widget at its own
  // pressure stays there).
  constexpr float kStep = 2, kReach = 36;
  for (special_mark& m : marks) {
    const size_t columns = m.label.size();
    const float y0 = m.label_y;
    m.label_y = NAN;
    for (int k = 0; k <= 2 * static_cast<int>(kReach / kStep); ++k) {
      const float y = y0 + kStep * static_cast<float>((k + 1) / 2) * (k % 2 ? 1.0f : -1.0f);
      const text_box b = box_of(columns, m.label_x, y, 0, 0, 1.0f);
      if (k > 0 && (b.y0 < 0 || b.y1 > widget_height)) continue;
      if (!clear_of_placed(b)) continue;
      placed.push_back(b);
      m.label_y = y;
      break;
    }
  }
  return marks;
}

void mGraphicTlogp::drawSpecialHeight() {
  apply_element(TLOGP_SPECIAL_HEIGHT);
  if (!special_marks_ready) {
    begin_pass_labels();
    special_marks = layout_special_heights();
  }
  special_marks_ready = false;
  // All marks use the main scale, and a mark outside the plot's pressure
  // range is drawn all the same.
  for (const special_mark& m : special_marks) {
    if (!std::isnan(m.label_y)) drawString(m.label.c_str(), m.label_x, m.label_y, 0, 0, 0, 1.0f);
    drawLine(m.tick0, m.y, m.tick1, m.y);
  }
}

void mGraphicTlogp::draw_physics_curve(int element, bool (*value)(const tag_physics_layer&, double*)) const {
  apply_element(element);
  const tag_physics_station* ph = current_physics();
  if (!ph || !ph->levels || ph->count <= 0) return;
  std::vector<float> xs, ys;
  for (int i = 0; i < ph->count; ++i) {
    const tag_physics_layer& l = ph->levels[i];
    // The walk ends at the first level above the top of the plot.
    if (l.p != kUndef && l.p < p_min_lower) break;
    double v = 0;
    if (l.p == kUndef || !(l.p > 0) || !value(l, &v)) continue;
    xs.push_back(x_origin + (static_cast<float>(v) - t_min) * gridspace_x);
    ys.push_back(y_of(static_cast<float>(l.p)));
  }
  // Near the ground, and all the way up in a sounding of fine resolution,
  // the levels lie closer than a dash: dashed, the curve is one strip along
  // which the pattern runs on, or every piece would start its dash again.
  if (param[element].line_style != 1)
    draw_strip(xs, ys);
  else
    draw_segments(xs, ys);
}

namespace {

// The value of one physics-analysis curve at a level; false when missing.
bool known(double v) {
  return v != kUndef;
}
bool scaled(double v, double factor, double* out) {
  if (!known(v)) return false;
  *out = v * factor;
  return true;
}

}  // namespace

void mGraphicTlogp::drawQ() {
  draw_physics_curve(TLOGP_Q, [](const tag_physics_layer& l, double* v) { return scaled(l.q, 1000, v); });
}
void mGraphicTlogp::drawQs() {
  draw_physics_curve(TLOGP_QS, [](const tag_physics_layer& l, double* v) { return scaled(l.q_s, 1000, v); });
}
void mGraphicTlogp::drawE() {
  // The vapour pressure: the saturation formula at the dew point.
  draw_physics_curve(TLOGP_E, [](const tag_physics_layer& l, double* v) {
    if (!known(l.Td)) return false;
    *v = E(l.Td);
    return true;
  });
}
void mGraphicTlogp::drawEs() {
  draw_physics_curve(TLOGP_ES, [](const tag_physics_layer& l, double* v) { return scaled(l.e_s, 1, v); });
}
void mGraphicTlogp::drawTheta() {
  draw_physics_curve(TLOGP_THETA,
                     [](const tag_physics_layer& l, double* v) { return scaled(l.theta, 1, v); });
}
void mGraphicTlogp::drawThetaSe() {
  draw_physics_curve(TLOGP_THETA_SE,
                     [](const tag_physics_layer& l, double* v) { return scaled(l.theta_se, 1, v); });
}
void mGraphicTlogp::drawThetaSes() {
  draw_physics_curve(TLOGP_THETA_SES,
                     [](const tag_physics_layer& l, double* v) { return scaled(l.theta_se_s, 1, v); });
}
void mGraphicTlogp::drawTd() {
  // The dry static temperature needs only pressure, temperature, height and wind speed.
  draw_physics_curve(TLOGP_TD, [](const tag_physics_layer& l, double* v) {
    if (!known(l.p) || !known(l.T) || !known(l.h) || !known(l.wind_speed)) return false;
    *v = Td(l.p, l.T, l.h, l.wind_speed);
    return true;
  });
}
void mGraphicTlogp::drawTsigma() {
  draw_physics_curve(TLOGP_TSIGMA,
                     [](const tag_physics_layer& l, double* v) { return scaled(l.Tsigma, 1, v); });
}
void mGraphicTlogp::drawTsigmas() {
  draw_physics_curve(TLOGP_TSIGMAS,
                     [](const tag_physics_layer& l, double* v) { return scaled(l.Tsigmas, 1, v); });
}
void mGraphicTlogp::drawRH() {
  draw_physics_curve(TLOGP_RH, [](const tag_physics_layer& l, double* v) { return scaled(l.RH, 100, v); });
}
void mGraphicTlogp::drawF() {
  draw_physics_curve(TLOGP_F, [](const tag_physics_layer& l, double* v) { return scaled(l.F, 1, v); });
}
void mGraphicTlogp::drawTw() {
  draw_physics_curve(TLOGP_TW, [](const tag_physics_layer& l, double* v) { return scaled(l.Tw, 1, v); });
}
