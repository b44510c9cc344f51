#include "render/mclip.h"

#include <cmath>
#include <cstdio>

namespace {

// Longitude a point not on the clip meridian takes in the piece's range.
float translated(float x, float c) {
  if (c <= 0.0f) return x < c ? x + 360.0f : x;
  return x > c ? x - 360.0f : x;
}

// Brings a piece into the turn around the map centre. Points on the clip
// meridian may stand for either edge of the map; each follows its nearest
// neighbour that is off the meridian (previous first, then next, widening).
void translate_piece(std::vector<tag_mpoint>& piece, float c) {
  const float e = c <= 0.0f ? 360.0f : -360.0f;
  const std::vector<tag_mpoint> original = piece;
  const long n = static_cast<long>(piece.size());
  for (long i = 0; i < n; ++i) {
    const float x = original[i].x;
    if (x != c) {
      piece[i].x = translated(x, c);
      continue;
    }
    for (long d = 1; d < n; ++d) {
      float neighbour;
      bool found = false;
      if (i - d >= 0 && original[i - d].x != c) {
        neighbour = piece[i - d].x;  // already translated
        found = true;
      } else if (i + d < n && original[i + d].x != c) {
        neighbour = translated(original[i + d].x, c);
        found = true;
      }
      if (!found) continue;
      const float keep = std::fabs(neighbour - x);
      const float moved = std::fabs(neighbour - (x + e));
      if (moved < keep) piece[i].x = x + e;
      break;
    }
  }
}

// Latitude where the segment from a to b meets meridian c; interpolated from
// its west end to its east end so the direction of the segment does not matter.
float crossing_lat(const tag_mpoint& a, const tag_mpoint& b, float c) {
  const tag_mpoint& w = a.x <= b.x ? a : b;
  const tag_mpoint& east = a.x <= b.x ? b : a;
  const double lo = w.x, hi = east.x;
  const double span = hi - lo;
  if (span < 180.0) {
    return static_cast<float>(w.y + (east.y - w.y) * (c - lo) / (hi - lo));
  }
  // The segment runs the short way across 180: unwrap its west end.
  const double lo2 = lo + 360.0;
  const double c2 = c < 0.0f ? c + 360.0 : c;
  // From 180 degrees to -180 (or back) the segment has no width in
  // longitude: it meets the meridian at its end lying on it, 180.
  if (hi - lo2 == 0.0) return east.y;
  return static_cast<float>(w.y + (east.y - w.y) * (c2 - lo2) / (hi - lo2));
}

}  // namespace

mclip::mclip() : clip_lon(-70.0f) {}

void mclip::setClipLon(float lon) {
  if (!(lon >= -180.0f && lon <= 180.0f)) {
    std::fputs("Invalid longitude value.\n", stderr);
    return;
  }
  clip_lon = lon;
}

bool mclip::crosses(const tag_mpoint& p, const tag_mpoint& q) const {
  const float c = clip_lon;
  const float lo = p.x < q.x ? p.x : q.x;
  const float hi = p.x < q.x ? q.x : p.x;
  const float span = hi - lo;
  return (span < 180.0f && lo <= c && c < hi) || (span > 180.0f && (c < lo || c >= hi));
}

int mclip::split(const std::vector<tag_mpoint>& points, bool closed,
                 std::vector<std::vector<tag_mpoint>>& parts) const {
  parts.clear();
  const float c = clip_lon;
  const size_t n = points.size();
  if (n == 0) return 0;
  // Segments in ring order for a closed line (the last one back to the first point).
  const size_t segments = closed ? n : n - 1;
  auto seg_from = [&](size_t k) -> const tag_mpoint& { return points[k]; };
  auto seg_to = [&](size_t k) -> const tag_mpoint& { return points[k + 1 < n ? k + 1 : 0]; };
  size_t first_cross = segments;
  bool touches = false;
  for (size_t k = 0; k < segments && first_cross == segments; ++k)
    if (crosses(seg_from(k), seg_to(k))) first_cross = k;
  for (size_t k = 0; k < n && !touches; ++k) touches = points[k].x == c;
  if (first_cross == segments && !touches) return 0;

  std::vector<tag_mpoint> cur;
  auto finish = [&]() {
    bool off = false;
    for (const tag_mpoint& p : cur) off |= p.x != c;
    if (cur.size() >= 2 && off) {
      translate_piece(cur, c);
      parts.push_back(std::move(cur));
    }
    cur.clear();
  };
  auto walk = [&](size_t k) {
    const tag_mpoint& p = seg_from(k);
    const tag_mpoint& q = seg_to(k);
    if (crosses(p, q)) {
      const tag_mpoint x{c, crossing_lat(p, q, c), 0.0f};
      cur.push_back(x);
      finish();
      cur.push_back(x);
    }
    // A closed line's repeated first point adds nothing.
    if (cur.empty() || cur.back().x != q.x || cur.back().y != q.y) cur.push_back(q);
  };
  if (!closed || first_cross == segments) {
    // An open line from its first point; a closed one that only touches the
    // meridian is walked the same way from its first point round to it.
    cur.push_back(points[0]);
    for (size_t k = 0; k < segments; ++k) walk(k);
    finish();
    return static_cast<int>(parts.size());
  }
  // A closed line from its first crossing round to it.
  const tag_mpoint& p = seg_from(first_cross);
  const tag_mpoint& q = seg_to(first_cross);
  cur.push_back({c, crossing_lat(p, q, c), 0.0f});
  cur.push_back(q);
  for (size_t m = 1; m < segments; ++m) walk((first_cross + m) % segments);
  // Back in the first crossing's segment: up to the crossing.
  cur.push_back({c, crossing_lat(p, q, c), 0.0f});
  finish();
  return static_cast<int>(parts.size());
}

int mclip::clip(const std::vector<tag_mpoint>& points, std::vector<tag_mpoint>* parts, bool closed) {
  std::vector<tag_mpoint> a, b;
  std::vector<tag_mpoint>* cur = &a;
  const float c = clip_lon;
  const size_t n = points.size();
  if (n == 0) {
    parts[0].clear();
    return 1;
  }
  if (!closed) a.push_back(points[0]);

  auto segment = [&](const tag_mpoint& p, const tag_mpoint& q) {
    const float lo = p.x < q.x ? p.x : q.x;
    const float hi = p.x < q.x ? q.x : p.x;
    const float span = hi - lo;
    const bool crosses = (span < 180.0f && lo <= c && c < hi) || (span > 180.0f && (c < lo || c >= hi));
    if (crosses) {
      const tag_mpoint x{c, crossing_lat(p, q, c), 0.0f};
      cur->push_back(x);
      cur = cur == &a ? &b : &a;
      cur->push_back(x);
    }
    cur->push_back(q);
  };
  for (size_t i = 0; i + 1 < n; ++i) segment(points[i], points[i + 1]);
  if (closed) segment(points[n - 1], points[0]);

  translate_piece(a, c);
  parts[0] = std::move(a);
  if (b.empty()) return 1;
  translate_piece(b, c);
  parts[1] = std::move(b);
  return 2;
}
