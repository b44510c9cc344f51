#include "render/mgraphic_linestrip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/geometry.h"
#include "data/mcolor.h"
#include "data/view_util.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/tavrix_map.h"

namespace {

constexpr double kDegToRad = M_PI / 180.0;

enum { kLines = 1, kLineStrip = 3, kPolygon = 9 };

constexpr unsigned int kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

// View pixels a patterned line may run (a thousand times around the world
// at the deepest zoom); a longer one is drawn without its pattern.
constexpr double kLongestPatternedLine = 1e10;

void set_colour(unsigned int c) {
  float r, g, b, a;
  mcolor_get_norm_component(c, r, g, b, a);
  mgral::foregroundColor4f(r, g, b, a);
}

struct vec {
  double x, y;
};

// Everything along a line is worked out in view pixels and drawn in image
// coordinates; the toolkit's model-view transform maps them back.
vec to_view(const tag_mpoint& p) {
  float x, y;
  convert_coordinate_im2gl(p.x, p.y, &x, &y, mGraphicComponent::offsetx, mGraphicComponent::offsety,
                           mGraphicComponent::scale);
  return {x, y};
}

tag_mpoint to_image(vec v) {
  float x, y;
  convert_coordinate_gl2im(static_cast<float>(v.x), static_cast<float>(v.y), &x, &y,
                           mGraphicComponent::offsetx, mGraphicComponent::offsety, mGraphicComponent::scale);
  return {x, y, 0};
}

// The viewport in view pixels, widened by a margin for line widths and
// shapes; symbols wholly beyond it are not sent to the toolkit, so a long
// patterned line at a high zoom draws only what can be seen.
struct view_box {
  bool on = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  static view_box of_viewport() {
    int v[4] = {0, 0, 0, 0};
    mgral::getViewport(v);
    view_box b;
    if (v[2] <= 0 || v[3] <= 0) return b;
    float ax = 0, ay = 0, bx = 0, by = 0;
    mgral::convertCoordDev2Toolkit(v[0], v[1], &ax, &ay);
    mgral::convertCoordDev2Toolkit(v[0] + v[2], v[1] + v[3], &bx, &by);
    constexpr double kMargin = 64;
    b.on = true;
    b.x0 = std::min(ax, bx) - kMargin;
    b.x1 = std::max(ax, bx) + kMargin;
    b.y0 = std::min(ay, by) - kMargin;
    b.y1 = std::max(ay, by) + kMargin;
    return b;
  }
  // False only when every point lies beyond one side of the box.
  bool may_show(const std::vector<vec>& pts) const {
    if (!on || pts.empty()) return true;
    bool left = true, right = true, above = true, below = true;
    for (const vec& q : pts) {
      left = left && q.x < x0;
      right = right && q.x > x1;
      above = above && q.y < y0;
      below = below && q.y > y1;
    }
    return !(left || right || above || below);
  }
};

view_box g_box;  // of the line being drawn; GUI thread only

void draw(int primitive, const std::vector<vec>& view) {
  if (!g_box.may_show(view)) return;
  std::vector<tag_mpoint> img;
  img.reserve(view.size());
  for (const vec& v : view) img.push_back(to_image(v));
  mgral::drawGeometricObject(primitive, img.data(), static_cast<int>(img.size()));
}

vec moved(vec p, double angle_deg, double dist) {
  return {p.x + dist * std::cos(angle_deg * kDegToRad), p.y + dist * std::sin(angle_deg * kDegToRad)};
}

vec mid(vec a, vec b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double dir(vec a, vec b) {
  return vector_dir(a.x, a.y, b.x, b.y);
}

double dist(vec a, vec b) {
  return euclidist(a.x, a.y, b.x, b.y);
}

// A polyline in view pixels with the lengths along it.
struct path {
  std::vector<vec> p;
  mutable int cached_segment = 0;
  mutable double cached_before = 0;
  // The length before each point, and where each segment enters and
  // leaves g_box along the line (-1 when it stays outside); made by the
  // first hidden_periods.
  mutable std::vector<double> before_point, enters, leaves;

  double length() const {
    double l = 0;
    for (size_t i = 1; i < p.size(); ++i) l += dist(p[i - 1], p[i]);
    return l;
  }
  // The point at path length d and the index of its segment's first point.
  int at(double d, vec* out) const {
    const int n = static_cast<int>(p.size());
    if (n == 0) {
      *out = {0, 0};
      return 0;
    }
    if (d <= 0) {
      *out = p[0];
      return 0;
    }
    // Patterns ask for ever greater distances: carry on from the segment of
    // the last answer (the same sums as walking from the start).
    int i = 0;
    double before = 0;
    if (d >= cached_before) {
      i = cached_segment;
      before = cached_before;
    }
    for (; i + 1 < n; ++i) {
      const double seg = dist(p[i], p[i + 1]);
      if (before + seg >= d) {
        cached_segment = i;
        cached_before = before;
        const double t = seg > 0 ? (d - before) / seg : 0;
        *out = {p[i].x + t * (p[i + 1].x - p[i].x), p[i].y + t * (p[i + 1].y - p[i].y)};
        return i;
      }
      before += seg;
    }
    cached_segment = n - 1;
    cached_before = before;
    *out = p[n - 1];
    return n - 1;
  }
  vec at(double d) const {
    vec v;
    at(d, &v);
    return v;
  }
  // Direction of segment i, the last segment for the last point.
  double seg_dir(int i) const {
    const int n = static_cast<int>(p.size());
    if (i >= n - 1) i = n - 2;
    return dir(p[i], p[i + 1]);
  }
  // Every point moved w pixels to the right-hand side (-90 degrees) of its
  // segment.
  path offset(double w) const {
    path o;
    for (size_t i = 0; i < p.size(); ++i) o.p.push_back(moved(p[i], seg_dir(static_cast<int>(i)) - 90, w));
    return o;
  }
};

// The stretch of segment a-b inside g_box, as fractions t0 <= t1 of the
// segment; false when none of it is.
bool clip_to_box(vec a, vec b, double* t0, double* t1) {
  return clip_segment(a.x, a.y, b.x, b.y, g_box.x0, g_box.y0, g_box.x1, g_box.y1, t0, t1) != 0;
}

// How many of the symbols at d, d + period, d + 2 period, ..., each reaching
// `reach` pixels on along the line, lie wholly on a stretch of the line
// outside g_box before the line next comes into it: the pattern loops pass
// over them in one step and keep their phase, so a long line at a high zoom
// costs what it shows. 0 when the symbol at d may show (or there is no box);
// infinity when nothing of the line from d on is in the box.
double hidden_periods(const path& line, double d, double period, double reach) {
  const int segments = static_cast<int>(line.p.size()) - 1;
  if (!g_box.on || period <= 0 || segments < 1) return 0;
  if (line.before_point.empty()) {
    // The same sums as path::at, so that the lengths agree with it.
    line.before_point.assign(1, 0.0);
    for (int i = 0; i < segments; ++i) {
      const double len = dist(line.p[i], line.p[i + 1]);
      double t0, t1;
      const bool in = clip_to_box(line.p[i], line.p[i + 1], &t0, &t1);
      const double at = line.before_point.back();
      line.enters.push_back(in ? at + t0 * len : -1);
      line.leaves.push_back(in ? at + t1 * len : -1);
      line.before_point.push_back(at + len);
    }
  }
  const auto& at = line.before_point;
  int i = static_cast<int>(std::upper_bound(at.begin(), at.end(), d) - at.begin()) - 1;
  i = std::clamp(i, 0, segments - 1);
  for (int j = i; j < segments; ++j) {
    if (line.enters[j] < 0 || line.leaves[j] < d) continue;
    const double next = std::max(line.enters[j], d);  // where the line is next in the box
    return std::max(0.0, std::floor((next - reach - d) / period));
  }
  return std::numeric_limits<double>::infinity();
}

// How far, in pixels along the line, a double line's second line runs
// ahead of or behind the first at worst, when its lengths are taken times
// `stretch`: the greatest difference at the points the two have in common.
// A hatch between them spans about that much more than the 10 pixels
// between the lines; within the box's margin it cannot cross the view from
// outside the box, and the hatches outside it may be passed over.
double lines_apart(const path& line, const path& second, double stretch) {
  double a = 0, b = 0, worst = 0;
  for (size_t i = 1; i < line.p.size() && i < second.p.size(); ++i) {
    a += dist(line.p[i - 1], line.p[i]);
    b += dist(second.p[i - 1], second.p[i]);
    worst = std::max(worst, std::fabs(b * stretch - a));
  }
  return worst;
}

void triangle(vec a, vec b, unsigned int colour) {
  set_colour(colour);
  const vec apex = moved(mid(a, b), dir(a, b) - 90, dist(a, b) / 2);
  draw(kPolygon, {a, b, apex});
}

void semicircle(vec a, vec b, unsigned int colour, bool open) {
  set_colour(colour);
  const vec c = mid(a, b);
  const double r = dist(a, b) / 2, start = dir(a, b);
  std::vector<vec> pts = {a, b};
  for (int k = 0; k <= 18; ++k) pts.push_back(moved(c, start + 10.0 * k, r));
  draw(open ? kLineStrip : kPolygon, pts);
}

void front(const path& line, int code) {
  const double L = line.length();
  if (L < 60) return;
  double d = (L - 120 * std::trunc(L / 120)) / 2;
  if (d + 60 > L) d = L - 60;
  for (; d <= L - 60; d += 180) {
    d += 180 * hidden_periods(line, d, 180, 60);
    if (!(d <= L - 60)) break;
    const vec a = line.at(d), b = line.at(d + 30), c = line.at(d + 60);
    switch (code) {
      case 142:
      case 207:
        semicircle(b, a, kRed, false);
        semicircle(c, b, kRed, false);
        break;
      case 143:
      case 219:
        triangle(a, b, kBlue);
        semicircle(c, b, kRed, false);
        break;
      case 144:
      case 208:
        semicircle(b, a, kRed, false);
        triangle(c, b, kBlue);
        break;
      case 145:
      case 220:
        triangle(a, b, kBlue);
        triangle(b, c, kBlue);
        break;
      case 210:
        semicircle(b, a, kYellow, false);
        semicircle(c, b, kYellow, false);
        break;
      case 222:
        triangle(a, b, kYellow);
        triangle(b, c, kYellow);
        break;
      default:
        break;
    }
  }
}

void arrow(const path& line, bool band, bool head) {
  const int n = static_cast<int>(line.p.size());
  path second;
  if (band) {
    second = line.offset(8);
    for (int i = 0; i + 1 < n; ++i) draw(kPolygon, {line.p[i], line.p[i + 1], second.p[i + 1], second.p[i]});
  } else {
    draw(kLineStrip, line.p);
  }
  if (!head) return;
  const vec e = line.p[n - 1], e2 = band ? second.p[n - 1] : e, m = mid(e, e2);
  const double theta = line.seg_dir(n - 1), h = band ? 6 : 10;
  draw(kPolygon, {moved(e, theta + 90, h), moved(m, theta, 25), moved(e2, theta - 90, h)});
}

void ticks(const path& line, double size) {
  const double L = line.length();
  if (L <= 40) return;
  for (double d = 40; d < L; d += 40) {
    d += 40 * hidden_periods(line, d, 40, 0);
    if (!(d < L)) break;
    vec p;
    const int i = line.at(d, &p);
    draw(kLines, {p, moved(p, line.seg_dir(i) + 90, size)});
  }
}

void markers(const path& line, const std::vector<tag_mpoint>& image, int code) {
  if (code == 216 || code == 242)
    mgral::drawGeometricObject(kLineStrip, image.data(), static_cast<int>(image.size()));
  const double L = line.length();
  if (L < 40) return;
  const float width = mgral::getLineWidth();
  mgral::setLineWidth(2);
  const int shape = code == 216 ? 1 : code == 243 ? 4 : 0;
  for (double d = 0; d <= L - 40; d += 40) {
    d += 40 * hidden_periods(line, d, 40, 0);
    if (!(d <= L - 40)) break;
    vec p;
    int i = line.at(d, &p);
    double angle = 90;
    if (code == 243) {
      if (i >= static_cast<int>(line.p.size()) - 1) i = static_cast<int>(line.p.size()) - 2;
      angle = 90 - dir(line.p[i + 1], line.p[i]);
    }
    const tag_mpoint q = to_image(p);
    if (g_box.may_show({p}))
      mgral::drawGeometricShape(shape, q.x, q.y, 0.15f, mGraphicComponent::scale, static_cast<float>(angle));
  }
  mgral::setLineWidth(width);
}

void convergence(const path& line) {
  const double L = line.length();
  if (L < 60) return;
  const float width = mgral::getLineWidth();
  mgral::setLineWidth(2);
  double d = 0;
  do {
    d += 60 * hidden_periods(line, d, 60, 60);
    if (!(d + 30 <= L)) break;
    const vec a = line.at(d), b = line.at(d + 30), c = line.at(d + 60);
    const tag_mpoint ab = to_image(mid(a, b)), bc = to_image(mid(b, c));
    if (g_box.may_show({a, c})) {
      mgral::drawGeometricShape(2, ab.x, ab.y, 0.15f, mGraphicComponent::scale,
                                static_cast<float>(90 - dir(b, a)));
      mgral::drawGeometricShape(3, bc.x, bc.y, 0.15f, mGraphicComponent::scale,
                                static_cast<float>(90 - dir(c, b)));
    }
    d += 60;
  } while (d + 30 <= L);
  mgral::setLineWidth(width);
}

void humped(const path& line, bool head) {
  const double L = line.length();
  const int n = static_cast<int>(line.p.size());
  if (L > 84) {
    double b = 0;
    int last = 0;
    vec end{};
    for (;;) {
      // Humps out of view are passed over, but not the last one: the tail
      // starts where it ends. It is the first that starts at L - 84 or
      // later, as the test at the loop's end has it.
      double to_last = std::max(0.0, std::ceil((L - 84 - b) / 42));
      if (to_last > 0 && !(b + 42 * (to_last - 1) + 42 < L - 42)) to_last -= 1;
      b += 42 * std::min(hidden_periods(line, b, 42, 42), to_last);
      const vec pa = line.at(b);
      last = line.at(b + 42, &end);
      const double theta = dir(pa, end);
      const vec m = mid(pa, end), along = {std::cos(theta * kDegToRad), std::sin(theta * kDegToRad)};
      const vec nrm = {std::cos((theta - 90) * kDegToRad), std::sin((theta - 90) * kDegToRad)};
      std::vector<vec> hump;
      for (int j = -18; j <= 18; ++j) {
        const double u = 42.0 * j / 36.0, v = 7 * (std::sin(2 * M_PI * u / 42 + M_PI / 2) + 1);
        hump.push_back({m.x - u * along.x + v * nrm.x, m.y - u * along.y + v * nrm.y});
      }
      draw(kLineStrip, hump);
      if (!(b + 42 < L - 42)) break;
      b += 42;
    }
    std::vector<vec> tail = {end};
    for (int i = last + 1; i < n; ++i) tail.push_back(line.p[i]);
    draw(kLineStrip, tail);
  } else {
    draw(kLineStrip, line.p);
  }
  if (!head) return;
  const vec e = line.p[n - 1];
  const double theta = line.seg_dir(n - 1);
  draw(kPolygon, {moved(e, theta + 90, 10), moved(e, theta, 25), moved(e, theta - 90, 10)});
}

void jet_core(const path& line, unsigned int own_colour) {
  const path second = line.offset(10);
  draw(kLineStrip, second.p);
  const double l1 = line.length(), l2 = second.length();
  const double steps = std::trunc(l1 / 6);
  if (steps < 1) return;
  set_colour(own_colour);
  const float width = mgral::getLineWidth();
  mgral::setLineWidth(1);
  const double step2 = l2 / steps;
  vec p0 = line.at(0), q0 = second.at(0);
  // The second line's steps are the first's scaled to its length, so at the
  // bends one runs ahead of the other; a line coiled so much that its
  // hatches could cross the view from beyond the margin is hatched in full.
  const bool may_skip = lines_apart(line, second, 6 / step2) <= 64;
  for (long long k = 1;; ++k) {
    // Hatches out of view along both lines are passed over, each line tried
    // by its own lengths.
    const double hidden = may_skip ? std::min(hidden_periods(line, 6.0 * (k - 1), 6, 6),
                                              hidden_periods(second, step2 * (k - 1), step2, step2))
                                   : 0;
    if (hidden > 0) {
      if (!std::isfinite(hidden)) break;
      k += static_cast<long long>(hidden);
      p0 = line.at(6.0 * (k - 1));
      q0 = second.at(step2 * (k - 1));
    }
    const double d1 = 6.0 * k;
    const vec p1 = line.at(d1), q1 = second.at(step2 * k);
    draw(kLines, {p0, q1, q0, p1});
    p0 = p1;
    q0 = q1;
    if (d1 >= l1) break;
  }
  mgral::setLineWidth(width);
}

// Whether an outline bounds a convex area: it turns one way at every corner
// and goes round once. The toolkit's polygon fills only such an outline
// as drawn; any other it fills as a fan from its first point, over its
// notches.
bool convex_outline(const std::vector<tag_mpoint>& image) {
  std::vector<vec> p;
  for (const tag_mpoint& q : image)
    if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back({q.x, q.y});
  while (p.size() > 1 && p.back().x == p.front().x && p.back().y == p.front().y) p.pop_back();
  const size_t n = p.size();
  if (n <= 3) return true;
  int sign = 0;
  double turned = 0;
  for (size_t i = 0; i < n; ++i) {
    const vec a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
    const double ux = b.x - a.x, uy = b.y - a.y, wx = c.x - b.x, wy = c.y - b.y;
    const double cross = ux * wy - uy * wx, dot = ux * wx + uy * wy;
    if (cross != 0) {
      const int s = cross > 0 ? 1 : -1;
      if (sign != 0 && s != sign) return false;
      sign = s;
    } else if (dot < 0) {
      return false;  // the outline turns back on itself
    }
    turned += std::atan2(cross, dot);
  }
  return std::fabs(turned) < 3 * M_PI;
}

bool plain_code(int code) {
  switch (code) {
    case 141:
    case 148:
    case 150:
    case 156:
    case 201:
    case 202:
    case 203:
    case 204:
    case 206:
    case 209:
    case 213:
    case 214:
    case 215:
    case 221:
    case 225:
    case 226:
    case 227:
    case 235:
    case 245:
    case 246:
    case 247:
      return true;
    default:
      return false;
  }
}

}  // namespace

mGraphicLinestrip::mGraphicLinestrip(int c, int count, const float* x, const float* y, unsigned col, int w,
                                     int d)
    : colour(col), width(w), dash(d), code(c) {
  if (count > 0 && x && y) {
    n = count;
    lon.assign(x, x + count);
    lat.assign(y, y + count);
  }
}

mGraphicLinestrip::mGraphicLinestrip(int c, int count, const float* x, const float* y)
    : mGraphicLinestrip(c, count, x, y, default_colour(c), (c == 141 || c == 225) ? 4 : 2, 0) {}

unsigned int mGraphicLinestrip::default_colour(int c) {
  switch (c) {
    case 141:
    case 225:
      return 0xFFA52A2A;
    case 142:
    case 143:
    case 148:
    case 149:
    case 207:
    case 219:
      return 0xFFFF0000;
    case 144:
    case 145:
    case 208:
    case 220:
      return 0xFF0000FF;
    case 146:
    case 147:
    case 151:
      return 0xFF00FF00;
    case 150:
    case 156:
      return 0xFFFF00FF;
    case 210:
    case 222:
      return 0xFFFFFF00;
    default:
      return 0xFF000000;
  }
}

int mGraphicLinestrip::findPoint(const tag_mpoint* points, int count, float d, tag_mpoint* out) {
  path line;
  for (int i = 0; i < count; ++i) line.p.push_back(to_view(points[i]));
  vec v;
  const int i = line.at(d, &v);
  *out = count > 0 ? to_image(v) : tag_mpoint{0, 0, 0};
  if (count > 0 && i == count - 1) *out = points[count - 1];
  return i;
}

// The line in the pieces it is drawn in, in longitude and latitude. On a
// map whose edges are the meridian opposite its centre (all but the polar
// and orthographic maps), a line across that meridian is cut there and each
// piece drawn to the map's edge: joined, its segment would run the long way
// across the whole map. A filled area is cut into closed pieces.
std::vector<std::vector<tag_mpoint>> mGraphicLinestrip::geographic_pieces() const {
  std::vector<std::vector<tag_mpoint>> pieces(1);
  std::vector<tag_mpoint>& whole = pieces[0];
  for (size_t i = 0; i < lon.size() && i < lat.size(); ++i) whole.push_back({lon[i], lat[i], 0});
  split_at_map_edges(whole, code == 151, pieces);
  return pieces;
}

void mGraphicLinestrip::Draw() {
  const unsigned int drawn_colour = theme == 1 ? 0xFF000000 : highlighted ? highlight_color : colour;
  set_colour(drawn_colour);
  const float saved_width = mgral::getLineWidth();
  mgral::setLineWidth(static_cast<float>(width));
  if (dash != 0) mgral::setLineStyle(1, static_cast<unsigned short>(dash));

  // Points that cannot be projected (behind the globe, say) are left out
  // and break the line there: joined across them, a stroke would run
  // straight across the map where the line is not. A filled area keeps its
  // one outline. A line drawn in pieces marks its ends (an arrow's head, a
  // frost line's hooks) only where the line itself starts or ends, not where
  // a piece meets the map's edge or the globe's limb.
  std::vector<tag_mpoint> image, first;
  bool run_starts = false, run_ends = false;
  // Each piece starts in the line's colour: the symbols of the piece before
  // (a front's red and blue) leave theirs current.
  auto flush = [&] {
    if (image.empty()) return;
    if (first.empty()) first = image;
    set_colour(drawn_colour);
    draw_style(image, run_starts, run_ends);
    image.clear();
  };
  const std::vector<std::vector<tag_mpoint>> pieces = geographic_pieces();
  for (size_t k = 0; k < pieces.size(); ++k) {
    const std::vector<tag_mpoint>& piece = pieces[k];
    for (size_t i = 0; i < piece.size(); ++i) {
      const tag_mpoint& g = piece[i];
      tag_mpoint p{0, 0, 0};
      if (project_world2image(hMP, &p.x, &p.y, 1, g.x, g.y) == 0) {
        if (image.empty()) run_starts = k == 0 && i == 0;
        run_ends = k + 1 == pieces.size() && i + 1 == piece.size();
        image.push_back(p);
      } else if (code != 151) {
        flush();
      }
    }
    flush();
  }

  if (code == 148 && !first.empty()) drawString("35C", first[0].x, first[0].y, 0.5f, -0.2f, 0, 1.0f);
  mgral::setLineWidth(saved_width);
  mgral::setLineStyle(0, 0);
}

void mGraphicLinestrip::draw_style(const std::vector<tag_mpoint>& image, bool starts, bool ends) {
  const int count = static_cast<int>(image.size());
  auto plain = [&] { mgral::drawGeometricObject(kLineStrip, image.data(), count); };
  if (plain_code(code)) {
    plain();
    return;
  }
  if (code == 151) {
    if (convex_outline(image)) {
      mgral::drawGeometricObject(kPolygon, image.data(), count);
    } else {
      mgral::newTesselation();
      mgral::addTesselationPolygon(image.data(), count);
      mgral::endTesselation();
    }
    return;
  }
  g_box = view_box::of_viewport();
  // A point given twice in a row has no direction of its own: the pattern
  // takes the line through it once, so that no symbol, offset or head of
  // it turns to the east there.
  path line;
  for (const tag_mpoint& p : image) {
    const vec v = to_view(p);
    if (line.p.empty() || v.x != line.p.back().x || v.y != line.p.back().y) line.p.push_back(v);
  }
  // A point near where the projection cannot reach (the pole opposite a
  // polar projection's centre) lies some 1e20 pixels away: distances along
  // the line lose their pixels there and a pattern stepped along it never
  // ends. Such a line is drawn plain.
  const double length = line.length();
  if (!std::isfinite(length) || length > kLongestPatternedLine) {
    plain();
    return;
  }
  const bool symbols = line.p.size() >= 2;
  switch (code) {
    case 142:
    case 143:
    case 144:
    case 145:
    case 207:
    case 208:
    case 210:
    case 219:
    case 220:
    case 222:
      plain();
      if (symbols) front(line, code);
      break;
    case 146:
    case 237:
    case 236:
      if (symbols)
        arrow(line, code != 236, ends);
      else if (code == 236)
        plain();
      break;
    case 147:
    case 238:
    case 228:
      plain();
      if (symbols) {
        const path second = line.offset(8);
        draw(kLineStrip, second.p);
        if (code == 228) {
          const double L = line.length();
          // At the bends the second line runs ahead of or behind the first:
          // as for the jet core's hatches.
          const bool may_skip = lines_apart(line, second, 1) <= 64;
          for (double d = 0; d < L; d += 30) {
            if (may_skip)
              d += 30 * std::min(hidden_periods(line, d, 30, 0), hidden_periods(second, d, 30, 0));
            if (d < L) draw(kLines, {line.at(d), second.at(d)});
          }
        }
      }
      break;
    case 149: {
      plain();
      if (!symbols) break;
      const tag_mpoint f = image.front(), l = image.back();
      const tag_mpoint first[4] = {
          {f.x, f.y, 0}, {f.x, f.y + 15, 0}, {f.x + 20, f.y + 15, 0}, {f.x + 20, f.y, 0}};
      const tag_mpoint last[4] = {
          {l.x, l.y, 0}, {l.x, l.y + 15, 0}, {l.x - 20, l.y + 15, 0}, {l.x - 20, l.y, 0}};
      if (starts) mgral::drawGeometricObject(kLineStrip, first, 4);
      if (ends) mgral::drawGeometricObject(kLineStrip, last, 4);
      ticks(line, 15);
      break;
    }
    case 205:
      if (symbols)
        humped(line, ends);
      else
        plain();
      break;
    case 216:
    case 241:
    case 242:
    case 243:
      if (symbols)
        markers(line, image, code);
      else if (code == 216 || code == 242)
        plain();
      break;
    case 217:
    case 218:
      plain();
      if (symbols) ticks(line, 20);
      break;
    case 239:
      plain();
      if (symbols && line.length() >= 30) {
        const double L = line.length();
        vec a = line.at(0);
        for (double d = 30; d <= L; d += 30) {
          const double hidden = hidden_periods(line, d - 30, 30, 30);
          if (hidden > 0) {
            d += 30 * hidden;
            if (!(d <= L)) break;
            a = line.at(d - 30);
          }
          const vec b = line.at(d);
          semicircle(b, a, colour, true);
          a = b;
        }
      }
      break;
    case 240:
      if (symbols) convergence(line);
      break;
    case 244:
      if (symbols && line.length() >= 30) {
        const double L = line.length();
        for (double d = 0; d <= L - 30; d += 45) {
          d += 45 * hidden_periods(line, d, 45, 30);
          if (d <= L - 30) triangle(line.at(d), line.at(d + 30), colour);
        }
      }
      break;
    case 248:
      plain();
      if (symbols) jet_core(line, colour);
      break;
    default:
      break;
  }
}

// Each segment runs the short way between its points, across 180 degrees
// where that is shorter, as it is drawn; the point is taken in the turn of
// longitudes nearest the segment (a moved line may hold longitudes beyond
// 180).
bool mGraphicLinestrip::PointOnObject(float x, float y, float t) const {
  const size_t count = std::min(lon.size(), lat.size());
  for (size_t i = 0; i + 1 < count; ++i) {
    const double a = lon[i];
    const double b = a + std::remainder(double(lon[i + 1]) - a, 360.0);
    const double middle = 0.5 * (a + b);
    const double px = middle + std::remainder(double(x) - middle, 360.0);
    if (!std::isfinite(b) || !std::isfinite(px)) {
      if (p2l(lon[i], lat[i], lon[i + 1], lat[i + 1], x, y, t)) return true;
      continue;
    }
    if (p2l(a, lat[i], b, lat[i + 1], px, y, t)) return true;
  }
  return false;
}

void mGraphicLinestrip::OffsetPosition(float dx, float dy, float) {
  for (float& v : lon) v += dx;
  for (float& v : lat) v += dy;
}
