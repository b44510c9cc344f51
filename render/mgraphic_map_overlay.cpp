// What the base map draws over its lines: the numbers of the net, the scale
// bar, the capital cities, the South China Sea inset, and the edge labels of
// the net for the page layout.
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "data/geometry.h"
#include "data/view_util.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgral_toolkit.h"
#include "render/mgraphic_map.h"
#include "render/mtext_boxes.h"

namespace {

constexpr int kLineLoop = 2;
constexpr int kLineStrip = 3;
constexpr int kQuads = 7;
constexpr double kMetresPerDegree = 111321.4;
constexpr double kDegToRad = 0.017453292519943295;

void colour3(unsigned int c) {
  mgral::foregroundColor3f(((c >> 16) & 0xff) / 255.0f, ((c >> 8) & 0xff) / 255.0f, (c & 0xff) / 255.0f);
}

// The rectangle the overlays are placed in, in window pixels: the page
// layout's canvas (the whole window in browse view) when the map has a
// layout that has been given a window, else the viewport.
void reference_rect(const layoutManager* layout, int* x, int* y, int* w, int* h) {
  if (layout) {
    const layoutManager::rect r = layout->GetActualCanvasRect();
    if (r.w > 0 && r.h > 0) {
      *x = r.x, *y = r.y, *w = r.w, *h = r.h;
      return;
    }
  }
  int v[4] = {0, 0, 0, 0};
  mgral::getViewport(v);
  *x = v[0];
  *y = v[1];
  *w = v[2];
  *h = v[3];
}

tag_mpoint window_point(int px, int py) {
  tag_mpoint p{0, 0, 0};
  mGraphicComponent::convertCoordDev2Image(px, py, &p.x, &p.y);
  return p;
}

// Where segments p1-p2 and q1-q2 cross, if they do.
bool segment_cross(tag_mpoint p1, tag_mpoint p2, tag_mpoint q1, tag_mpoint q2, tag_mpoint* at) {
  const double rx = p2.x - p1.x, ry = p2.y - p1.y, sx = q2.x - q1.x, sy = q2.y - q1.y;
  const double d = rx * sy - ry * sx;
  if (d == 0) return false;
  const double t = ((q1.x - p1.x) * sy - (q1.y - p1.y) * sx) / d;
  const double u = ((q1.x - p1.x) * ry - (q1.y - p1.y) * rx) / d;
  if (t < 0 || t > 1 || u < 0 || u > 1) return false;
  *at = {float(p1.x + t * rx), float(p1.y + t * ry), 0};
  return true;
}

}  // namespace

double mGraphicMap::round_scale(double metres, int* divisions) {
  int m = 0;
  double l = std::isfinite(metres) && metres > 0 ? metres : 0.0;
  while (l > 10) {
    l /= 10;
    ++m;
  }
  *divisions = m;
  return std::floor(l + 0.5) * std::pow(10.0, m);
}

namespace {

// Degrees to two decimals, without trailing zeros.
std::string degree_number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string t = text;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  if (t == "-0") t = "0";
  return t;
}

// A view rectangle in window pixels, a little in from its edges so that a
// number placed on it is drawn inside.
struct view_box {
  double x0, y0, x1, y1;
  bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  // The part of the segment p-q inside (Liang and Barsky); false when none.
  bool clip(double& px, double& py, double& qx, double& qy) const {
    double t0 = 0, t1 = 1;
    if (!clip_segment(px, py, qx, qy, x0, y0, x1, y1, &t0, &t1)) return false;
    const double dx = qx - px, dy = qy - py;
    const double ax = px + t0 * dx, ay = py + t0 * dy;
    qx = px + t1 * dx, qy = py + t1 * dy;
    px = ax, py = ay;
    return true;
  }
};

// Window pixels of an image point.
void window_of(float ix, float iy, double* px, double* py) {
  int x = 0, y = 0;
  mGraphicComponent::convertCoordImage2Dev(ix, iy, &x, &y);
  *px = x;
  *py = y;
}

// The image point of a window pixel.
tag_mpoint image_of(double px, double py) {
  tag_mpoint p{0, 0, 0};
  mGraphicComponent::convertCoordDev2Image(int(std::lround(px)), int(std::lround(py)), &p.x, &p.y);
  return p;
}

}  // namespace

std::string longitude_text(double lon) {
  if (!std::isfinite(lon)) return "";
  double l = std::fmod(lon, 360.0);
  if (l > 180.0) l -= 360.0;
  if (l <= -180.0) l += 360.0;
  const double rounded = std::round(l * 100.0) / 100.0;
  if (rounded == 0 || rounded == 180) return degree_number(rounded == 0 ? 0.0 : rounded);
  return degree_number(std::fabs(rounded)) + (rounded > 0 ? "E" : "W");
}

std::string latitude_text(double lat, bool hemisphere) {
  if (!std::isfinite(lat)) return "";
  const double rounded = std::round(lat * 100.0) / 100.0;
  if (!hemisphere || rounded == 0) return degree_number(rounded == 0 ? 0.0 : rounded);
  return degree_number(std::fabs(rounded)) + (rounded > 0 ? "N" : "S");
}

void mGraphicMap::drawLonlatNumber(mTextBoxes* placed) {
  mTextBoxes own;
  if (!placed) placed = &own;
  const int font = mgral::getFont();
  mgral::setFont(3);
  const float centre = proj_param.ProjectionCenterLon;
  int rx, ry, rw, rh;
  reference_rect(layout, &rx, &ry, &rw, &rh);
  // Room for a number's first character and its height inside the view:
  // where the edge numbers are put.
  const view_box view{rx + 2.0, ry + 12.0, rx + rw - 3.0, ry + rh - 3.0};
  const view_box whole{double(rx), double(ry), double(rx + rw), double(ry + rh)};
  std::string text;
  // Whether the whole number, as drawString puts it at the image point
  // (ix, iy) with the offsets (dx, dy), lies in the view: one cut at the
  // view's edge would be misread ("-1" for "-170").
  auto fits = [&](float ix, float iy, float dx, float dy) {
    double px, py;
    window_of(ix, iy, &px, &py);
    float ox = 0, oy = 0;
    mgral_text_offset(3, text.size(), dx, dy, 1.0f, &ox, &oy);
    const double left = px + ox, base = py + oy;
    return whole.holds(left, base - 10) && whole.holds(left + 8.0 * double(text.size()), base + 3);
  };
  // No number is drawn over another: where the net is dense (a wide view)
  // the later ones give way; nor one the view cannot hold whole. True when
  // it was drawn.
  auto put = [&](float px, float py, float dx, float dy, float angle) {
    if (!fits(px, py, dx, dy) || !placed->place(px, py, text.size(), dx, dy)) return false;
    drawString(text.c_str(), px, py, dx, dy, angle, 0.8f);
    return true;
  };
  // The net's meridians and parallels, as the net was built.
  std::vector<float> meridians, parallels;
  for (const tag_mapline& l : main_map.grid_lines) {
    std::vector<float>& v = l.kind == MAPLINE_MERIDIAN ? meridians : parallels;
    if (l.kind != MAPLINE_MERIDIAN && l.kind != MAPLINE_PARALLEL) continue;
    if (std::find(v.begin(), v.end(), l.value) == v.end()) v.push_back(l.value);
  }
  float x, y;
  // Labels of points the projection cannot reach are left out rather than
  // piled on the last label drawn.
  bool longitudes = false;
  for (float L : meridians) {
    text = longitude_text(L);
    for (float la : {kLongitudeNumberLats[0], kLongitudeNumberLats[1]})
      if (project_world2image(hMP, &x, &y, 1, L, la) == 0)
        longitudes |= put(x, y, 1.0f, -1.0f, (L - centre) * 0.75f);
  }
  // The latitudes are written on every sixth meridian, counted from the one
  // just inside the right edge of the view, so that after a resize or a pan
  // a column of them still runs along that edge. On the parallels that
  // carry the longitude numbers they go below the line, clear of the
  // longitude written on the same side of the crossing.
  const float first = latitude_number_meridian();
  const float dlon = param.GridLonInterval > 0 ? param.GridLonInterval : 10.0f;
  const float apart = std::max(1.0f, std::round(60.0f / dlon)) * dlon;  // 60 degrees in whole net steps
  bool latitudes = false;
  for (float la : parallels) {
    text = latitude_text(la, false);
    const bool below = la == kLongitudeNumberLats[0] || la == kLongitudeNumberLats[1];
    for (int k = 0; k < 6; ++k) {
      float lo = first - apart * k;
      while (lo > centre + 180) lo -= 360;
      while (lo <= centre - 180) lo += 360;
      if (project_world2image(hMP, &x, &y, 1, lo, la) == 0)
        latitudes |= put(x, y, -1.0f, below ? 1.0f : -1.0f, (lo - centre) * 0.75f);
    }
  }
  // A view none of those numbers falls in (zoomed in on a region): every
  // net line that crosses it is numbered where it meets the view's edge, the
  // meridians at their lowest point in view, the parallels at their right-
  // most.
  auto extreme = [&](const tag_mapline& l, bool lowest, double* bx, double* by) {
    bool found = false;
    for (size_t k = 0; k + 1 < l.points.size(); ++k) {
      double px, py, qx, qy;
      window_of(l.points[k].x, l.points[k].y, &px, &py);
      window_of(l.points[k + 1].x, l.points[k + 1].y, &qx, &qy);
      if (!view.clip(px, py, qx, qy)) continue;
      for (const auto& [ex, ey] : {std::pair{px, py}, std::pair{qx, qy}})
        if (!found || (lowest ? ey > *by : ex > *bx)) *bx = ex, *by = ey, found = true;
    }
    return found;
  };
  for (const tag_mapline& l : main_map.grid_lines) {
    const bool meridian = l.kind == MAPLINE_MERIDIAN;
    if ((meridian && longitudes) || (!meridian && (latitudes || l.kind != MAPLINE_PARALLEL))) continue;
    double bx = 0, by = 0;
    if (!extreme(l, meridian, &bx, &by)) continue;
    const tag_mpoint at = image_of(bx, by);
    float lon = meridian ? l.value : centre, lat = 0;
    if (!meridian) project_image2world(hMP, &lon, &lat, 1, at.x, at.y);
    text = meridian ? longitude_text(l.value) : latitude_text(l.value, false);
    if (meridian)
      put(at.x, at.y, 1.0f, -1.0f, (l.value - centre) * 0.75f);
    else
      put(at.x, at.y, -1.0f, -1.0f, (lon - centre) * 0.75f);
  }
  mgral::setFont(font);
}

float mGraphicMap::latitude_number_meridian() const {
  int x, y, w, h;
  reference_rect(layout, &x, &y, &w, &h);
  const int right = x + w - 1;
  // The latitude at the middle of the right edge, or at the view's centre
  // when the edge is off the globe (an orthographic view, say).
  float lon = 0, lat = 0;
  const tag_mpoint edge = window_point(right, y + h / 2), middle = window_point(x + w / 2, y + h / 2);
  if (project_image2world(hMP, &lon, &lat, 1, edge.x, edge.y) != 0 &&
      project_image2world(hMP, &lon, &lat, 1, middle.x, middle.y) != 0)
    lat = proj_param.ProjectionCenterLat;
  // Of the net's meridians, the one that crosses that latitude furthest
  // right but still inside the view: where the map is narrower than the
  // window, that is the map's own right end.
  float best = 300;
  int best_x = 0;
  bool found = false;
  for (const tag_mapline& l : main_map.grid_lines) {
    if (l.kind != MAPLINE_MERIDIAN) continue;
    float m = l.value;
    while (m >= 180.0f) m -= 360.0f;
    while (m < -180.0f) m += 360.0f;
    float ix, iy;
    if (project_world2image(hMP, &ix, &iy, 1, m, lat) != 0) continue;
    int px, py;
    convertCoordImage2Dev(ix, iy, &px, &py);
    if (px > right || px < x) continue;
    if (!found || px > best_x) best = m, best_x = px, found = true;
  }
  return best;
}

void mGraphicMap::DrawLonLatTicks(float left, float top, float right, float bottom) {
  if (!param.ShowLonLatGrid || !loaded_) return;
  follow_grid_interval();
  colour3(0xFF000000);
  const tag_mpoint b0 = window_point(int(left), int(bottom)), b1 = window_point(int(right), int(bottom));
  const tag_mpoint l0 = window_point(int(left), int(top)), l1 = window_point(int(left), int(bottom));
  // A line cut into pieces (at the globe's edge) is numbered once; so is
  // the place where two lines of one meridian meet the edge together (the
  // net's ends at the clip meridian, a whole turn apart, lie on one line
  // of a polar map).
  std::vector<std::pair<int, float>> numbered;
  std::vector<std::pair<std::string, std::pair<int, int>>> written;
  for (const tag_mapline& l : main_map.grid_lines) {
    const bool meridian = l.kind == MAPLINE_MERIDIAN;
    if (!meridian && l.kind != MAPLINE_PARALLEL) continue;
    if (std::find(numbered.begin(), numbered.end(), std::pair{l.kind, l.value}) != numbered.end()) continue;
    for (size_t i = 0; i + 1 < l.points.size(); ++i) {
      tag_mpoint at;
      const tag_mpoint p{l.points[i].x, l.points[i].y, 0}, q{l.points[i + 1].x, l.points[i + 1].y, 0};
      if (!segment_cross(p, q, meridian ? b0 : l0, meridian ? b1 : l1, &at)) continue;
      const std::string text = meridian ? longitude_text(l.value) : latitude_text(l.value, true);
      numbered.push_back({l.kind, l.value});
      int px = 0, py = 0;
      convertCoordImage2Dev(at.x, at.y, &px, &py);
      const auto same = [&](const auto& w) {
        return w.first == text && std::abs(w.second.first - px) <= 1 && std::abs(w.second.second - py) <= 1;
      };
      if (std::any_of(written.begin(), written.end(), same)) break;
      written.push_back({text, {px, py}});
      if (meridian)
        drawString(text.c_str(), at.x, at.y, -0.5f, 1.0f, 0.0f, 1.0f);
      else
        drawString(text.c_str(), at.x, at.y, -1.0f, 0.5f, 0.0f, 1.0f);
      break;
    }
  }
}

void mGraphicMap::draw_scale(bool show, mTextBoxes* placed) {
  int x, y, w, h;
  reference_rect(layout, &x, &y, &w, &h);
  const tag_mpoint i1 = window_point(x + w / 2, y + h / 2), i2 = window_point(x + w / 2 + 120, y + h / 2);
  float lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
  // A view whose centre lies off the map (panned past its edge, or beside
  // the globe) has no ground there to measure: no bar, and the scale value
  // stays that of the last view that had one.
  if (project_image2world(hMP, &lon1, &lat1, 1, i1.x, i1.y) != 0) return;
  // The 120 pixels to the left where those to the right end off the map
  // (beyond the globe's edge); the bar is then measured that way too.
  const bool westward = project_image2world(hMP, &lon2, &lat2, 1, i2.x, i2.y) != 0;
  if (westward) {
    const tag_mpoint i3 = window_point(x + w / 2 - 120, y + h / 2);
    project_image2world(hMP, &lon2, &lat2, 1, i3.x, i3.y);
  }
  // The longitude difference the short way round (the two points may lie
  // either side of 180 degrees), shrunk with the parallel; a degree of
  // latitude keeps its length (at the pole of a polar map nothing but
  // latitude changes).
  const double coslat = std::cos(lat1 * kDegToRad);
  const double dlon = std::remainder(double(lon2) - lon1, 360.0);
  const double L = std::hypot(dlon * coslat, double(lat2) - lat1) * kMetresPerDegree;
  int m = 0;
  const double S = round_scale(L, &m);
  scale_value = float(S);
  if (!show) return;

  wchar_t label[32];
  if (m > 2)
    std::swprintf(label, 32, L"%.0fkm", S * 0.001);
  else
    std::swprintf(label, 32, L"%.0fm", S);
  // The bar measured along the parallel; near a pole, where that parallel
  // is too small a circle for the bar's length, its share of the 120 pixels.
  int B = 0;
  const double along = coslat > 1e-6 ? S / coslat / kMetresPerDegree : INFINITY;
  if (along < 90) {
    // Eastward, unless that passes the meridian opposite the map's centre,
    // where the map ends (a point beyond it is drawn at the other edge), or
    // ends off the map (beyond the globe's edge); the same length westward
    // then.
    double end = lon1 + along;
    float ex, ey;
    if (westward || std::remainder(double(lon1) - proj_param.ProjectionCenterLon, 360.0) + along > 180.0 ||
        project_world2image(hMP, &ex, &ey, 1, float(end), lat1) != 0)
      end = lon1 - along;
    const double d2 = computeDeviceDistanceSqr(lon1, lat1, float(end), lat1);
    B = int(std::lround(std::sqrt(d2)));
  } else if (L > 0 && std::isfinite(L)) {
    B = int(std::lround(120 * S / L));
  }
  const int right = x + w - 20;
  int top = y + h - 26;
  if (param.ShowChinaSouthSea) {
    if (south_sea.draw_lines.empty()) init_southsea();
    top -= std::max(inset_height, 0);
  }
  const tag_mpoint box[4] = {window_point(right - B, top), window_point(right, top),
                             window_point(right, top + 6), window_point(right - B, top + 6)};
  set_colour(0);
  mgral::drawGeometricObject(kQuads, box, 4);
  const float width = mgral::getLineWidth();
  mgral::setLineWidth(1);
  set_colour(6);
  mgral::drawGeometricObject(kLineLoop, box, 4);
  mgral::setLineWidth(width);
  set_colour(8);
  drawString(label, box[1].x, box[1].y, -1.0f, -0.5f, 0.0f, 0.6f);
  if (placed) {
    placed->reserve(right - B, top, right, top + 6);
    placed->place(box[1].x, box[1].y, std::wcslen(label), -1.0f, -0.5f);
  }
}

void mGraphicMap::draw_cities() {
  set_colour(8);
  for (const tag_map_city& c : mMapCities) {
    if (c.country == 0) continue;
    if (param.DrawInProvince) {
      if (c.country != param.ShowCountry) continue;
      if (c.country == 156 && param.ShowProvince != 0 && c.region != param.ShowProvince) continue;
    }
    float x, y;
    if (project_world2image(hMP, &x, &y, 1, c.lon, c.lat) != 0) continue;
    drawString(use_chinese_charset && c.name_cn[0] ? c.name_cn : c.name, x, y, -0.5f, -0.5f, 0.0f, 1.0f);
    drawStation(x, y, 0.0f, 0.0f);
  }
}

void mGraphicMap::create_southsea(tavrix_map& map, float lon0, float lon1, float lat0, float lat1,
                                  const mFrameProjection* to) {
  using namespace ClipperLib;
  auto forward = [to](float* x, float* y, float lon, float lat) {
    if (to)
      to->world2image(x, y, lon, lat);
    else
      project_world2image(hMP, x, y, 1, lon, lat);
  };
  const Path box = {IntPoint(cInt(lon0 * 10), cInt(lat0 * 10)), IntPoint(cInt(lon0 * 10), cInt(lat1 * 10)),
                    IntPoint(cInt(lon1 * 10), cInt(lat1 * 10)), IntPoint(cInt(lon1 * 10), cInt(lat0 * 10))};
  auto attributes = [](const tag_mapline& src) {
    tag_mapline d;
    d.value = src.value;
    d.kind = src.kind;
    d.colour = src.colour;
    d.width = src.width;
    d.closed = src.closed;
    d.pattern = src.pattern;
    d.country = src.country;
    d.region = src.region;
    return d;
  };
  for (const tag_mapline& l : map.draw_lines) {
    if (l.points.empty()) continue;
    float lo = 0, la = 0;  // a point that cannot be inverted keeps the previous result
    if (l.closed) {
      Path subject;
      for (const tag_mappoint& p : l.points) {
        project_image2world(hMP, &lo, &la, 1, p.x, p.y);
        subject.push_back(IntPoint(cInt(lo * 10), cInt(la * 10)));
      }
      Clipper clipper;
      clipper.AddPath(subject, ptSubject, true);
      clipper.AddPath(box, ptClip, true);
      Paths result;
      clipper.Execute(ctIntersection, result, pftNonZero, pftNonZero);
      for (const Path& r : result) {
        tag_mapline d = attributes(l);
        float x = 0, y = 0;
        for (const IntPoint& q : r) {
          forward(&x, &y, q.X / 10.0f, q.Y / 10.0f);
          d.points.push_back({x, y, 0});
        }
        if (d.points.empty()) continue;
        d.npoints = int(d.points.size());
        south_sea.max_points = std::max(south_sea.max_points, d.points.size());
        south_sea.draw_lines.push_back(std::move(d));
      }
    } else {
      tag_mapline run = attributes(l);
      auto flush = [&] {
        if (!run.points.empty()) {
          run.npoints = int(run.points.size());
          south_sea.max_points = std::max(south_sea.max_points, run.points.size());
          south_sea.draw_lines.push_back(run);
        }
        run.points.clear();
      };
      for (const tag_mappoint& p : l.points) {
        project_image2world(hMP, &lo, &la, 1, p.x, p.y);
        if (lo >= lon0 && lo <= lon1 && la >= lat0 && la <= lat1) {
          tag_mappoint q = p;
          if (to) forward(&q.x, &q.y, lo, la);
          run.points.push_back(q);
        } else {
          flush();
        }
      }
      flush();
    }
  }
}

void mGraphicMap::init_southsea() {
  south_sea.draw_lines.clear();
  south_sea.max_points = 0;
  // A map cut at the meridian opposite its centre has its two sides at its
  // two edges; a cut through the box would draw the inset across the whole
  // map. The box is then drawn as a map of the same kind centred on it.
  tag_image_frame frame = image_frame_of(hMP);
  const float cut = clip_lon();
  const bool across = cut >= 107.0f && cut <= 122.0f &&
                      (frame.type == PROJ_LAMBERT || frame.type == PROJ_MERCATOR ||
                       frame.type == PROJ_EQUIDISTANT || frame.type == PROJ_EQUAL_AREA);
  frame.lon0 = 114.5f;
  const mFrameProjection centred(across ? frame : tag_image_frame{});
  const mFrameProjection* to = centred.ok() ? &centred : nullptr;
  create_southsea(main_map, 107.0f, 122.0f, 4.5f, 22.5f, to);
  if (param.ShowCountry == 156) create_southsea(country_map, 107.0f, 122.0f, 4.5f, 22.5f, to);
  int minx = 0, miny = 0, maxx = 0, maxy = 0;
  bool any = false;
  for (tag_mapline& l : south_sea.draw_lines)
    for (tag_mappoint& p : l.points) {
      float vx = 0, vy = 0;
      convert_coordinate_im2gl(p.x, p.y, &vx, &vy, 0.0f, 0.0f, 0.8f);
      int px = 0, py = 0;
      mgral::convertCoordToolkit2Dev(vx, vy, &px, &py);
      p.x = float(px);
      p.y = float(py);
      if (!any) {
        minx = maxx = px;
        miny = maxy = py;
        any = true;
      }
      minx = std::min(minx, px);
      maxx = std::max(maxx, px);
      miny = std::min(miny, py);
      maxy = std::max(maxy, py);
    }
  if (!any) {
    inset_width = inset_height = -65535;
    return;
  }
  inset_width = maxx - minx;
  inset_height = maxy - miny;
  for (tag_mapline& l : south_sea.draw_lines)
    for (tag_mappoint& p : l.points) {
      p.x -= float(minx);
      p.y -= float(miny);
    }
}

void mGraphicMap::draw_chinasouthsea(int corner) {
  if (south_sea.draw_lines.empty()) init_southsea();
  // An empty inset has no size and nothing to draw.
  if (south_sea.draw_lines.empty() || inset_width <= 0 || inset_height <= 0) return;
  int x, y, w, h;
  reference_rect(layout, &x, &y, &w, &h);
  const int W = inset_width, H = inset_height;
  const int top = y + h - H - 1;
  const int left = corner == 0 ? x + w - W - 1 : x + 1;
  const float width = mgral::getLineWidth();
  const tag_mpoint box[4] = {window_point(left, top), window_point(left + W, top),
                             window_point(left + W, top + H), window_point(left, top + H)};
  set_colour(2);
  mgral::drawGeometricObject(kQuads, box, 4);
  mgral::setLineWidth(2);
  colour3(theme == 0 ? 0xFFFFFFFF : 0xFF000000);
  mgral::drawGeometricObject(kLineLoop, box, 4);

  std::vector<tag_mpoint> buf;
  auto place = [&](const tag_mapline& l) {
    buf.resize(l.points.size());
    for (size_t i = 0; i < l.points.size(); ++i)
      buf[i] = window_point(left + int(l.points[i].x), top + int(l.points[i].y));
  };
  if (theme == 2) {
    set_colour(0);
    mgral::newTesselation();
    for (const tag_mapline& l : south_sea.draw_lines) {
      if (!l.closed || l.kind == MAPLINE_RIVER || l.kind == MAPLINE_PROVINCE || l.points.size() < 3) continue;
      place(l);
      mgral::addTesselationPolygon(buf.data(), int(buf.size()));
    }
    mgral::endTesselation();
  }
  mgral::setLineWidth(1);
  for (const tag_mapline& l : south_sea.draw_lines) {
    if (l.points.empty()) continue;
    set_colour(l.kind == MAPLINE_COAST ? 0 : 6);
    place(l);
    mgral::drawGeometricObject(l.closed ? kLineLoop : kLineStrip, buf.data(), int(buf.size()));
  }
  mgral::setLineWidth(width);
}
