// What keeps the T-logP chart readable: its lines cut to the plot, and its
// texts placed so that none is drawn over another.
#include <cmath>
#include <cstring>
#include <cwchar>

#include "render/mgral.h"
#include "render/mgral_toolkit.h"
#include "render/mgraphic_tlogp.h"

namespace {

// Pixels of clear page kept between two texts, so that neighbours never
// touch and read as one.
constexpr float kClear = 1;

}  // namespace

bool mGraphicTlogp::clip_to_plot(float* x1, float* y1, float* x2, float* y2) const {
  // Liang-Barsky against the plot rectangle.
  const float left = x_origin, right = x_origin + width, top = y_origin, bottom = y_origin + height;
  const float dx = *x2 - *x1, dy = *y2 - *y1;
  float t0 = 0, t1 = 1;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {*x1 - left, right - *x1, *y1 - top, bottom - *y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const float r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  if (!std::isfinite(t0) || !std::isfinite(t1)) return false;
  const float ax = *x1 + t0 * dx, ay = *y1 + t0 * dy;
  *x2 = *x1 + t1 * dx;
  *y2 = *y1 + t1 * dy;
  *x1 = ax;
  *y1 = ay;
  return true;
}

void mGraphicTlogp::draw_clipped_line(float x1, float y1, float x2, float y2) const {
  if (clip_to_plot(&x1, &y1, &x2, &y2)) drawLine(x1, y1, x2, y2);
}

void mGraphicTlogp::draw_clipped(const std::vector<float>& xs, const std::vector<float>& ys) const {
  for (size_t i = 0; i + 1 < xs.size() && i + 1 < ys.size(); ++i)
    draw_clipped_line(xs[i], ys[i], xs[i + 1], ys[i + 1]);
}

void mGraphicTlogp::draw_clipped_strips(const std::vector<float>& xs, const std::vector<float>& ys) const {
  std::vector<tag_mpoint> strip;
  const auto flush = [&strip] {
    if (strip.size() >= 2) mgral::drawGeometricObject(3, strip.data(), static_cast<int>(strip.size()));
    strip.clear();
  };
  for (size_t i = 0; i + 1 < xs.size() && i + 1 < ys.size(); ++i) {
    float x1 = xs[i], y1 = ys[i], x2 = xs[i + 1], y2 = ys[i + 1];
    if (!clip_to_plot(&x1, &y1, &x2, &y2)) {
      flush();
      continue;
    }
    // A piece cut at its start begins a new stretch.
    if (!strip.empty() && (std::fabs(strip.back().x - x1) > 1e-3f || std::fabs(strip.back().y - y1) > 1e-3f))
      flush();
    if (strip.empty()) strip.push_back({x1, y1, 0});
    strip.push_back({x2, y2, 0});
  }
  flush();
}

void mGraphicTlogp::begin_pass_labels() {
  if (!drawing) placed.clear();
}

mGraphicTlogp::text_box mGraphicTlogp::box_of(size_t columns, float x, float y, float dx, float dy,
                                              float size_of_text) const {
  const int font = mgral::getFont();
  float ox = 0, oy = 0;
  mgral_text_offset(font, columns, dx, dy, scale, &ox, &oy);
  // The 12-point raster font draws a column in 6 pixels and its glyphs in
  // the 8 rows above the baseline and the one of it (descenders included);
  // the 24-point ones twice that, and the geometric slots (24 points at 0.6
  // of the size) by the size.
  float g = 1;
  if (font == 5 || font == 6) g = 2;
  if (font >= 0 && font <= 2) g = size_of_text * 1.2f / scale;
  const float left = x + ox, base = y + oy;
  return {left, base - 8 * g, left + static_cast<float>(columns) * 6 * g, base + 1 * g};
}

bool mGraphicTlogp::clear_of_placed(const text_box& b) const {
  for (const text_box& o : placed)
    if (b.x0 < o.x1 + kClear && o.x0 < b.x1 + kClear && b.y0 < o.y1 + kClear && o.y0 < b.y1 + kClear)
      return false;
  return true;
}

bool mGraphicTlogp::draw_label(const char* text, float x, float y, float dx, float dy, float angle,
                               float size) {
  const text_box b = box_of(std::strlen(text), x, y, dx, dy, size);
  if (!clear_of_placed(b)) return false;
  placed.push_back(b);
  drawString(text, x, y, dx, dy, angle, size);
  return true;
}

bool mGraphicTlogp::draw_label(const wchar_t* text, float x, float y, float dx, float dy, float angle,
                               float size) {
  const text_box b = box_of(std::wcslen(text), x, y, dx, dy, size);
  if (!clear_of_placed(b)) return false;
  placed.push_back(b);
  drawString(text, x, y, dx, dy, angle, size);
  return true;
}
