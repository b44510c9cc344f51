/*
 * Runs a stroke table through a pen and leaves the drawn lines, centred, in `lines`, where the
 * class's other methods find them. interpret() clears the old lines, then gathers points in a
 * local stroke that enters `lines` only when a move, a circle or the end op closes it. The ways
 * out of its loop all pass through translate(), so finished strokes are centred even after an
 * unknown op.
 */
#include "render/symbol_interpreter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr int circle_points = 36;  // one every 10 degrees, 0 .. 350

}  // namespace

void mgralSymbolInterpreter::interpret(const int (*table)[3], int count) {
  lines.clear();
  if (table == nullptr || count < 1) return;

  // The pen is kept in integers, as the tables are, so long runs of relative
  // moves do not gather rounding error.
  long long pen_x = 0;
  long long pen_y = 0;
  tag_mline current{false, {}};
  auto point = [](long long x, long long y) {
    return tag_mpoint{static_cast<float>(x), static_cast<float>(y), 0.0f};
  };
  auto end_current = [&] {
    if (!current.points.empty()) lines.push_back(std::move(current));
    // A moved-from vector has unspecified contents, so the stroke is made anew before it is used
    // again.
    current = tag_mline{false, {}};
  };

  for (int i = 0; i < count; ++i) {
    const int op = table[i][0];
    const int dx = table[i][1];
    const int dy = table[i][2];
    switch (op) {
      case STROKE_MOVE:
        end_current();
        pen_x += dx;
        pen_y += dy;
        break;
      case STROKE_DRAW:
        // The start point is added this late so that moves in a row leave no one-point strokes.
        if (current.points.empty()) current.points.push_back(point(pen_x, pen_y));
        pen_x += dx;
        pen_y += dy;
        current.points.push_back(point(pen_x, pen_y));
        break;
      case STROKE_CIRCLE: {
        end_current();
        tag_mline circle{false, {}};
        circle.points.reserve(circle_points);
        for (int k = 0; k < circle_points; ++k) {
          // Steps of 10 degrees in radians: k = 9 is 90 degrees, the point dx above the pen.
          const double a = k * 10.0 * std::numbers::pi / 180.0;
          circle.points.push_back(tag_mpoint{static_cast<float>(pen_x + dx * std::cos(a)),
                                             static_cast<float>(pen_y + dx * std::sin(a)), 0.0f});
        }
        lines.push_back(std::move(circle));
        break;
      }
      case STROKE_END:
        end_current();
        translate();
        return;
      default:
        // An unknown op ends the table; the unfinished stroke is dropped.
        translate();
        return;
    }
  }
  // Ran out of triples without an end op: the unfinished stroke is dropped.
  translate();
}

void mgralSymbolInterpreter::translate() {
  bool any = false;
  float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  for (const tag_mline& line : lines) {
    for (const tag_mpoint& p : line.points) {
      if (!any) {
        min_x = max_x = p.x;
        min_y = max_y = p.y;
        any = true;
      } else {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
      }
    }
  }
  if (!any) return;
  // A box of -20..0 by -50..30 has its centre at (-10, -10), so its points move by (10, 10).
  translate(-(min_x + max_x) / 2.0f, -(min_y + max_y) / 2.0f);
}

void mgralSymbolInterpreter::translate(float dx, float dy) {
  for (tag_mline& line : lines) {
    for (tag_mpoint& p : line.points) {
      p.x += dx;
      p.y += dy;
    }
  }
}
