/*
 * Thins a polyline greedily: a queue of spans yields the one whose farthest point deviates most,
 * that point is kept, and its two halves are queued in turn.
 */
#include "render/dp_simplify.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace {

// Squared distance from point p to the segment a-b.
double seg_dist2(const float* xy, size_t p, size_t a, size_t b) {
  const double px = xy[2 * p], py = xy[2 * p + 1];
  const double ax = xy[2 * a], ay = xy[2 * a + 1];
  const double bx = xy[2 * b], by = xy[2 * b + 1];
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  // When both ends coincide the division is skipped and the distance is taken to a.
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = ax + t * dx - px, ey = ay + t * dy - py;
  return ex * ex + ey * ey;
}

struct Span {
  double dist2;  // of the farthest interior point
  size_t a, b, far;
  // Puts the span with the largest deviation on top of the queue.
  bool operator<(const Span& o) const { return dist2 < o.dist2; }
};

Span make_span(const float* xy, size_t a, size_t b) {
  // far == a marks a span without interior points. Starting at -1 lets a point lying exactly on
  // the segment, at distance 0, still be chosen.
  Span s{-1.0, a, b, a};
  for (size_t i = a + 1; i < b; ++i) {
    const double d = seg_dist2(xy, i, a, b);
    if (d > s.dist2) {
      s.dist2 = d;
      s.far = i;
    }
  }
  return s;
}

}  // namespace

void simplify_douglas_peucker_n(const float* xy, size_t count, size_t budget, std::vector<float>& out) {
  // Also keeps count - 1 below from wrapping.
  if (count == 0) return;
  if (count <= 2 || count <= budget) {
    out.insert(out.end(), xy, xy + 2 * count);
    return;
  }
  std::vector<char> keep(count, 0);
  keep[0] = keep[count - 1] = 1;
  size_t kept = 2;
  std::priority_queue<Span> spans;
  spans.push(make_span(xy, 0, count - 1));
  // A budget of 0 or 1 skips the loop and leaves the two ends.
  while (kept < budget && !spans.empty()) {
    const Span s = spans.top();
    spans.pop();
    if (s.far == s.a) continue;  // no interior point left
    keep[s.far] = 1;
    ++kept;
    spans.push(make_span(xy, s.a, s.far));
    spans.push(make_span(xy, s.far, s.b));
  }
  for (size_t i = 0; i < count; ++i)
    if (keep[i]) out.insert(out.end(), {xy[2 * i], xy[2 * i + 1]});
}
