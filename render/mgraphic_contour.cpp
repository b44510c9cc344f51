#include "render/mgraphic_contour.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <set>

#include "data/mcolor.h"
#include "data/view_util.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mtext_boxes.h"

std::ostream& operator<<(std::ostream& os, const tagGraphicContourParam& p) {
  os << p.color_index << ' ' << p.color << ' ' << p.line_width << ' ' << p.dash << ' ' << p.shade << ' '
     << (p.grid_value ? 1 : 0) << ' ' << (p.color_bar ? 1 : 0);
  return os;
}

std::istream& operator>>(std::istream& is, tagGraphicContourParam& p) {
  int index = 0, width = 0, dash = 0, shade = 0, grid = 0, bar = 0;
  unsigned int colour = 0;
  if (!(is >> index >> colour >> width >> dash >> shade >> grid >> bar)) return is;
  p.color_index = index;
  p.color = colour;
  p.line_width = width;
  p.dash = dash;
  p.shade = shade;
  p.grid_value = grid == 1;
  p.color_bar = bar == 1;
  return is;
}

namespace {

struct shade_table {
  const unsigned int* colors;
  int size;
  double factor;
};

shade_table table_of(int scheme) {
  switch (scheme) {
    case 1:
      return {MCOLOR_SHADE_RAINBOW, 20, 20};
    case 2:
      return {MCOLOR_SHADE_AQUA, 7, 7};
    case 3:
      return {MCOLOR_ColorMap_WhiteGreen, 254, 254};
    case 4:
      return {MCOLOR_ColorMap_WhiteBlue, 254, 254};
    case 5:
      return {MCOLOR_ColorMap_WhiteYellowOrangeRed, 254, 254};
    default:
      return {MCOLOR_ColorMap_WhiteGray, 85, 85};
  }
}

// Table indices beyond the table (colour indices that are not consecutive)
// take its last colour.
unsigned int table_color(const shade_table& t, int index) {
  return t.colors[std::clamp(index, 0, t.size - 1)];
}

void set_color(unsigned int argb, float factor = 1.0f) {
  float r, g, b;
  mcolor_get_norm_component(argb, r, g, b);
  mgral::foregroundColor3f(r * factor, g * factor, b * factor);
}

tag_mpoint image_point(int px, int py) {
  tag_mpoint p{0, 0, 0};
  mGraphicComponent::convertCoordDev2Image(px, py, &p.x, &p.y);
  return p;
}

// Draws converted runs of points: the whole line as a loop or strip when
// every point converts, else each run of at least two convertible points as
// a strip (points that cannot be projected, such as the far side of an
// orthographic globe, break the line instead of drawing to garbage).
void draw_converted_line(CoordinateConverter* conv, const tag_isoline& line, std::vector<tag_mpoint>& buf) {
  buf.clear();
  bool broken = false;
  auto flush = [&buf]() {
    if (buf.size() >= 2) mgral::drawGeometricObject(3, buf.data(), static_cast<int>(buf.size()));
    buf.clear();
  };
  for (const tag_isoline_node& n : line.points) {
    tag_mpoint p{0, 0, 0};
    if (conv->convert(static_cast<float>(n.x), static_cast<float>(n.y), &p.x, &p.y) != 0) {
      broken = true;
      flush();
      continue;
    }
    buf.push_back(p);
  }
  if (!broken && line.closed && buf.size() >= 2) {
    mgral::drawGeometricObject(2, buf.data(), static_cast<int>(buf.size()));
    buf.clear();
    return;
  }
  flush();
}

constexpr double kClipperScale = 1e6;  // micro-degrees
// Pieces stop this far short of the clip meridian so that each edge point
// projects onto its own side of the map.
constexpr double kEdgeGap = 1e-4;

ClipperLib::IntPoint to_int(double x, double y) {
  return {static_cast<ClipperLib::cInt>(std::llround(x * kClipperScale)),
          static_cast<ClipperLib::cInt>(std::llround(y * kClipperScale))};
}

}  // namespace

mGraphicContour::mGraphicContour(tavrix_data4 g, tag_isoline_layer lines, const tagGraphicContourParam& p,
                                 CoordinateConverter* conv)
    : mGraphicComponent(no_id), analysed(std::move(lines)), grid(g), param(p), converter(conv) {}

mGraphicContour::~mGraphicContour() {
  if (mgral::_instance) {
    if (line_list_id) mgral::deleteBatchLists(line_list_id, 1);
    if (shade_list_id) mgral::deleteBatchLists(shade_list_id, 1);
  }
}

void mGraphicContour::init() {
  shown_shades = static_cast<unsigned int>(analysed.shades.size());
  clip_contour();
  if (!clipped.lines.empty()) create_isoline_list();
  if (!analysed.shades.empty()) create_shade_isoline_list();
}

void mGraphicContour::rebuild_lists() {
  if (mgral::_instance) {
    if (line_list_id) mgral::deleteBatchLists(line_list_id, 1);
    if (shade_list_id) mgral::deleteBatchLists(shade_list_id, 1);
  }
  line_list_id = shade_list_id = 0;
  if (!clipped.lines.empty()) create_isoline_list();
  if (!analysed.shades.empty()) create_shade_isoline_list();
}

void mGraphicContour::create_isoline_list() {
  if (!mgral::_instance) return;
  if (line_list_id) mgral::deleteBatchLists(line_list_id, 1);
  line_list_id = mgral::newBatchList();
  if (line_list_id == 0) return;
  drawIsoline();
  mgral::endBatchList();
}

void mGraphicContour::create_shade_isoline_list() {
  if (!mgral::_instance) return;
  if (shade_list_id) mgral::deleteBatchLists(shade_list_id, 1);
  shade_list_id = mgral::newBatchList();
  if (shade_list_id == 0) return;
  drawShadedIsoline();
  mgral::endBatchList();
}

unsigned int mGraphicContour::line_color() const {
  if (theme == 1) return 0xff000000u;
  if (param.color_index < 0 || param.color_index > 17) return param.color;
  const unsigned int c = MCOLOR_ISOLINE[param.color_index];
  if (c != 0) return c;
  return theme == 0 ? 0xffffffffu : 0xff000000u;
}

void mGraphicContour::set_line_color(float factor) {
  set_color(line_color(), factor);
}

unsigned int mGraphicContour::color() {
  if (param.color_index < 0 || param.color_index > 17) return param.color;
  return MCOLOR_ISOLINE[param.color_index];
}

std::string mGraphicContour::name() {
  return std::string(grid.desc, strnlen(grid.desc, sizeof grid.desc));
}

void mGraphicContour::Draw() {
  if (param.shade != 0) {
    if (shade_list_id)
      mgral::executeBatchList(shade_list_id);
    else
      drawShadedIsoline();
    drawColorbar(0);
  }
  if (param.line_width > 0) {
    set_line_color(1.0f);
    const float width = mgral::getLineWidth();
    mgral::setLineWidth(static_cast<float>(param.line_width));
    if (param.dash != 0) mgral::setLineStyle(1, static_cast<unsigned short>(param.dash));
    if (line_list_id)
      mgral::executeBatchList(line_list_id);
    else
      drawIsoline();
    mgral::setLineWidth(width);
    mgral::setLineStyle(0, 0);
    drawLabels();
  }
  if (param.grid_value) drawGridField();
}

void mGraphicContour::DrawAlwaysOn() {
  if (param.shade != 0) drawColorbar(0);
}

void mGraphicContour::drawIsoline() {
  if (!converter) return;
  std::vector<tag_mpoint> buf;
  for (const tag_isoline& line : clipped.lines) {
    try {
      buf.reserve(line.points.size());
    } catch (const std::bad_alloc&) {
      return;
    }
    const bool negative = line.value < 0;
    if (negative) mgral::setLineStyle(1, 2);
    draw_converted_line(converter, line, buf);
    // Back to the contour's own dash for the lines that follow.
    if (negative) mgral::setLineStyle(param.dash != 0 ? 1 : 0, static_cast<unsigned short>(param.dash));
  }
}

void mGraphicContour::drawLabels() {
  if (!converter) return;
  set_line_color(1.0f);
  const int font = mgral::getFont();
  mgral::setFont(4);
  // Labels keep the places the tracer gave them, but one that would cover
  // a label drawn before is left out: both parts of a line split at the
  // clip meridian carry the same labels, and lines that start on the same
  // grid edge are all labelled at their first points.
  mTextBoxes placed;
  for (const tag_isoline& line : clipped.lines) {
    for (const tag_isoline_label& label : line.labels) {
      float x = 0, y = 0;
      if (converter->convert(static_cast<float>(label.x), static_cast<float>(label.y), &x, &y) != 0) continue;
      char text[sizeof label.text + 1] = {};
      std::copy(label.text, label.text + sizeof label.text, text);
      if (!placed.place(x, y, std::strlen(text), 0, 0)) continue;
      drawString(text, x, y, 0, 0, 0, 1.0f);
    }
  }
  mgral::setFont(font);
}

void mGraphicContour::drawShadedIsoline() {
  std::vector<tag_mpoint> buf;
  try {
    std::size_t largest = 0;
    for (const shade_piece& p : pieces) largest = std::max(largest, p.points.size());
    buf.reserve(largest);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "In mGraphicContour::create_shade_isoline_list(): memory allocation error.\n");
    return;
  }
  std::set<int> distinct;
  int m = 9999;
  for (const tag_shade_isoline& s : analysed.shades) {
    distinct.insert(s.color);
    m = std::min(m, s.color);
  }
  const double d = static_cast<double>(distinct.size());
  for (tag_contour_legend& e : legend_entries) e = tag_contour_legend{};

  const shade_table table = table_of(param.shade);
  mgral::newTesselation();
  std::size_t next_piece = 0;
  for (std::size_t k = 0; k < analysed.shades.size(); ++k) {
    const tag_shade_isoline& s = analysed.shades[k];
    const int t = static_cast<int>((s.color - m) * table.factor / d + 0.5);
    set_color(table_color(table, t));

    for (int i = 0; i < kLegendSize; ++i) {
      tag_contour_legend& e = legend_entries[i];
      if (e.index == -1) {
        e = {t, s.value};
        break;
      }
      if (e.index == t) {
        if (s.value < e.value) e.value = s.value;
        break;
      }
      if (e.index > t) {
        for (int j = kLegendSize - 1; j > i; --j) legend_entries[j] = legend_entries[j - 1];
        e = {t, s.value};
        break;
      }
    }

    for (; next_piece < pieces.size() && pieces[next_piece].source == static_cast<int>(k); ++next_piece) {
      if (s.points.empty() || k >= shown_shades || !converter) continue;
      buf.clear();
      for (const tag_mpoint& q : pieces[next_piece].points) {
        tag_mpoint p{0, 0, 0};
        if (converter->convert(q.x, q.y, &p.x, &p.y) == 0) buf.push_back(p);
      }
      if (buf.size() >= 3) mgral::addTesselationPolygon(buf.data(), static_cast<int>(buf.size()));
    }
  }
  mgral::endTesselation();
}

void mGraphicContour::drawColorbar(LEGEND_STYLE style) {
  if (param.shade == 0 || !param.color_bar) return;
  int x, y, w, h;
  if (layout) {
    const layoutManager::rect r = layout->GetActualLegendRect();
    x = r.x, y = r.y, w = r.w, h = r.h;
    if (layout->LayoutView == 0) style = 0;
  } else {
    int v[4] = {0, 0, 0, 0};
    mgral::getViewport(v);
    x = v[0] + 10;
    y = v[3] - 10;
    w = 4 * v[2] / 5;
    h = 10;
    style = 0;
  }
  if (style < 0 || style > 4) style = 0;
  int n = 0;
  while (n < kLegendSize && legend_entries[n].index != -1) ++n;
  if (n == 0) return;  // no classes: nothing to show

  const int font = mgral::getFont();
  mgral::setFont(3);
  const float width = mgral::getLineWidth();
  const shade_table table = table_of(param.shade);

  int cw, ch, cx, cy;
  if (style <= 1) {
    cw = w / n, ch = h, cx = x, cy = y;
  } else if (style <= 3) {
    cw = w, ch = h / n, cx = x, cy = y + h - ch;
  } else {
    ch = h / n - 4;
    if (ch <= 0) ch = 1;
    cw = 3 * ch;
    cx = x, cy = y + h - ch;
  }

  char text[80], a[32], b[32];
  for (int i = 0; i < n; ++i) {
    const bool first = i == 0, last = i == n - 1 && n > 1;
    std::vector<tag_mpoint> corners;
    if (style == 1 && first) {
      corners = {image_point(cx + cw, cy), image_point(cx + cw, cy + ch), image_point(cx, cy + ch / 2)};
    } else if (style == 1 && last) {
      corners = {image_point(cx, cy), image_point(cx, cy + ch), image_point(cx + cw, cy + ch / 2)};
    } else if (style == 3 && first) {
      corners = {image_point(cx, cy), image_point(cx + cw, cy), image_point(cx + cw / 2, cy + ch)};
    } else if (style == 3 && last) {
      corners = {image_point(cx, cy + ch), image_point(cx + cw, cy + ch), image_point(cx + cw / 2, cy)};
    } else {
      corners = {image_point(cx, cy), image_point(cx + cw, cy), image_point(cx + cw, cy + ch),
                 image_point(cx, cy + ch)};
    }
    set_color(table_color(table, legend_entries[i].index));
    mgral::drawGeometricObject(9, corners.data(), static_cast<int>(corners.size()));
    mgral::foregroundColor3f(0, 0, 0);
    mgral::setLineWidth(1.0f);
    mgral::drawGeometricObject(2, corners.data(), static_cast<int>(corners.size()));

    ConvertDoubleToString(a, sizeof a, legend_entries[i].value, 0.0001);
    tag_mpoint at;
    float dx = 0, dy = 0;
    if (style <= 1) {
      at = image_point(cx, cy);
      dx = -0.5f, dy = -0.5f;
      std::snprintf(text, sizeof text, "%s", a);
    } else if (style <= 3) {
      at = image_point(cx + cw, cy + ch);
      dx = 0.5f;
      std::snprintf(text, sizeof text, "%s", a);
    } else {
      at = image_point(cx + cw, cy + ch / 2);
      dx = 0.5f;
      if (i + 1 < n) {
        ConvertDoubleToString(b, sizeof b, legend_entries[i + 1].value, 0.0001);
        std::snprintf(text, sizeof text, "%s ~ %s", a, b);
      } else {
        std::snprintf(text, sizeof text, "> %s", a);
      }
    }
    drawString(text, at.x, at.y, dx, dy, 0, 0.8f);

    if (style <= 1)
      cx += cw;
    else if (style <= 3)
      cy -= ch;
    else
      cy -= ch + 4;
  }
  mgral::setLineWidth(width);
  mgral::setFont(font);
}

namespace {

// Step between drawn grid values: about one value per 90 pixels when the
// view thins its content.
int grid_value_step(float cx, float cy, float dx, float dy) {
  if (!mGraphicComponent::apply_dynamic_content) return 1;
  const int q = mGraphicComponent::computeDeviceDistanceSqr(cx, cy, cx + dx, cy + dy);
  if (q >= 1 && q <= 8099) return static_cast<int>(90.0 / std::sqrt(double(q)) + 0.5);
  return 1;
}

void draw_value(CoordinateConverter* conv, double v, float x, float y) {
  if (v == TAVRIX_UNDEF) return;
  float ox = 0, oy = 0;
  if (conv->convert(x, y, &ox, &oy) != 0) return;
  char text[64];
  int len = std::snprintf(text, sizeof text, "%.1f", v);
  if (len < 0 || len > 27) std::snprintf(text, sizeof text, "%.4g", v);
  mGraphicComponent::drawString(text, ox, oy, 0, 0, 0, 1.0f);
}

}  // namespace

void mGraphicContour::drawGridField() {
  if (!converter || !grid.grid || !grid.grid->array || grid.nx <= 0 || grid.ny <= 0) return;
  set_line_color(0.5f);
  float lonmin, lonmax, latmin, latmax;
  getGeographicRange(&lonmin, &lonmax, &latmin, &latmax);
  const int k = std::max(1, grid_value_step((lonmin + lonmax) * 0.5f, (latmin + latmax) * 0.5f,
                                            static_cast<float>(grid.dlon), static_cast<float>(grid.dlat)));
  const double* values = grid.grid->array;
  float lat = static_cast<float>(grid.lat1);
  for (int j = 0; j < grid.ny; j += k, lat += static_cast<float>(k * grid.dlat)) {
    if (lat < latmin || lat > latmax) continue;
    float lon = static_cast<float>(grid.lon1);
    for (int i = 0; i < grid.nx; i += k, lon += static_cast<float>(k * grid.dlon)) {
      if (lon < lonmin || lon > lonmax) continue;
      draw_value(converter, values[static_cast<std::size_t>(j) * grid.nx + i], lon, lat);
    }
  }
}

void mGraphicContour::set_contour_graph_param(const tagGraphicContourParam& p) {
  const bool dash_changed = p.dash != param.dash;
  if (p.shade != 0 && p.shade != param.shade) {
    param = p;
    if (shade_list_id && mgral::_instance) mgral::deleteBatchLists(shade_list_id, 1);
    shade_list_id = 0;
    if (!analysed.shades.empty()) create_shade_isoline_list();
  }
  param = p;
  // The line list restores the contour's dash after each negative line.
  if (dash_changed && !clipped.lines.empty()) create_isoline_list();
}

unsigned int mGraphicContour::IncreShownShadeCount() {
  const unsigned int n = static_cast<unsigned int>(analysed.shades.size());
  if (n == 0) return shown_shades = 0;
  if (++shown_shades > n) shown_shades -= n;
  create_shade_isoline_list();
  return shown_shades;
}

unsigned int mGraphicContour::DecreShownShadeCount() {
  const unsigned int n = static_cast<unsigned int>(analysed.shades.size());
  if (n == 0) return shown_shades = 0;
  if (shown_shades == 0 || --shown_shades == 0) shown_shades = n;
  create_shade_isoline_list();
  return shown_shades;
}

void mGraphicContour::split_at_meridian(point_map to_world, point_map from_world) {
  const float lon0 = proj_param.ProjectionCenterLon;
  mclip clipper;
  clipper.setClipLon(lon0 > 0 ? lon0 - 180.0f : lon0 + 180.0f);

  clipped = tag_isoline_layer{};
  std::vector<tag_mpoint> points, parts[2];
  for (const tag_isoline& line : analysed.lines) {
    points.clear();
    bool ok = true;
    for (const tag_isoline_node& n : line.points) {
      tag_mpoint p{static_cast<float>(n.x), static_cast<float>(n.y), 0};
      if (to_world && !to_world(this, p.x, p.y, &p.x, &p.y)) {
        ok = false;
        break;
      }
      if (p.x > 180.0f) p.x -= 360.0f;
      points.push_back(p);
    }
    if (!ok || points.empty()) continue;
    parts[0].clear();
    parts[1].clear();
    const int count = clipper.clip(points, parts, line.closed);
    if (count != 1 && count != 2) {
      std::fprintf(stderr, "Error in clipping contour line.\n");
      continue;
    }
    for (int i = 0; i < count; ++i) {
      tag_isoline out;
      out.value = line.value;
      out.closed = line.closed;
      out.labels = line.labels;
      out.nlabels = line.nlabels;
      for (const tag_mpoint& q : parts[i]) {
        tag_isoline_node node{q.x, q.y, false};
        if (from_world) {
          float x, y;
          if (!from_world(this, q.x, q.y, &x, &y)) continue;
          node.x = x, node.y = y;
        }
        out.points.push_back(node);
      }
      if (out.points.empty()) continue;
      out.points.front().flag = out.points.back().flag = true;
      out.npoints = static_cast<int64_t>(out.points.size());
      clipped.lines.push_back(std::move(out));
    }
  }
  clipped.nlines = static_cast<int64_t>(clipped.lines.size());

  // Shaded polygons: cut into the turn of longitudes around the projection
  // centre, each piece shifted by whole turns into it, so no band spans the
  // map from one edge to the other.
  pieces.clear();
  const double west = double(lon0) - 180.0;
  for (std::size_t k = 0; k < analysed.shades.size(); ++k) {
    const tag_shade_isoline& s = analysed.shades[k];
    std::vector<tag_mpoint> world;
    world.reserve(s.points.size());
    bool ok = true;
    for (const tag_isoline_node& n : s.points) {
      tag_mpoint p{static_cast<float>(n.x), static_cast<float>(n.y), 0};
      if (to_world && !to_world(this, p.x, p.y, &p.x, &p.y)) {
        ok = false;
        break;
      }
      world.push_back(p);
    }
    if (!ok || world.size() < 3) {
      pieces.push_back({static_cast<int>(k), {}});
      continue;
    }
    double xmin = world[0].x, xmax = world[0].x;
    for (const tag_mpoint& p : world) xmin = std::min(xmin, double(p.x)), xmax = std::max(xmax, double(p.x));
    const long tmin = static_cast<long>(std::floor((xmin - west) / 360.0));
    const long tmax = static_cast<long>(std::floor((xmax - west) / 360.0));
    std::vector<std::vector<tag_mpoint>> out;
    if (tmin == tmax || tmax - tmin > 4) {
      // One turn (or a polygon wider than the globe, left as it is).
      const float shift = tmin == tmax ? static_cast<float>(-360.0 * tmin) : 0.0f;
      for (tag_mpoint& p : world) p.x += shift;
      out.push_back(std::move(world));
    } else {
      ClipperLib::Path subject;
      subject.reserve(world.size());
      for (const tag_mpoint& p : world) subject.push_back(to_int(p.x, p.y));
      for (long t = tmin; t <= tmax; ++t) {
        const double a = west + 360.0 * t + kEdgeGap, b = west + 360.0 * (t + 1) - kEdgeGap;
        ClipperLib::Path strip{to_int(a, -1000), to_int(b, -1000), to_int(b, 1000), to_int(a, 1000)};
        ClipperLib::Clipper c;
        c.AddPath(subject, ClipperLib::ptSubject, true);
        c.AddPath(strip, ClipperLib::ptClip, true);
        ClipperLib::Paths result;
        c.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        for (const ClipperLib::Path& path : result) {
          if (path.size() < 3) continue;
          std::vector<tag_mpoint> piece;
          piece.reserve(path.size());
          for (const ClipperLib::IntPoint& q : path)
            piece.push_back({static_cast<float>(q.X / kClipperScale - 360.0 * t),
                             static_cast<float>(q.Y / kClipperScale), 0});
          out.push_back(std::move(piece));
        }
      }
    }
    if (out.empty()) pieces.push_back({static_cast<int>(k), {}});
    for (std::vector<tag_mpoint>& piece : out) {
      if (from_world) {
        std::vector<tag_mpoint> back;
        back.reserve(piece.size());
        for (const tag_mpoint& q : piece) {
          tag_mpoint p{0, 0, 0};
          if (from_world(this, q.x, q.y, &p.x, &p.y)) back.push_back(p);
        }
        piece = std::move(back);
      }
      pieces.push_back({static_cast<int>(k), std::move(piece)});
    }
  }
}

mGraphicContourMap::mGraphicContourMap(tavrix_data4 g, tag_isoline_layer lines,
                                       const tagGraphicContourParam& p, CoordinateConverter* conv)
    : mGraphicContour(std::move(g), std::move(lines), p, conv) {
  init();
}

void mGraphicContourMap::clip_contour() {
  split_at_meridian(nullptr, nullptr);
}

void mGraphicContourMap::OnProjChange() {
  if (proj_param.is_clip_required()) clip_contour();
  GenBatchList();
}

void mGraphicContourMap::GenBatchList() {
  rebuild_lists();
}

mGraphicContourTlogp::mGraphicContourTlogp(tavrix_data4 g, tag_isoline_layer lines,
                                           const tagGraphicContourParam& p, CoordinateConverter* conv)
    : mGraphicContour(std::move(g), std::move(lines), p, conv) {
  init();
}

void mGraphicContourTlogp::clip_contour() {
  clipped = tag_isoline_layer{};
  clipped.lines = analysed.lines;
  clipped.nlines = static_cast<int64_t>(clipped.lines.size());
  pieces.clear();
  for (std::size_t k = 0; k < analysed.shades.size(); ++k) {
    shade_piece piece{static_cast<int>(k), {}};
    for (const tag_isoline_node& n : analysed.shades[k].points)
      piece.points.push_back({static_cast<float>(n.x), static_cast<float>(n.y), 0});
    pieces.push_back(std::move(piece));
  }
}

void mGraphicContourTlogp::GenBatchList() {
  rebuild_lists();
}

namespace {
const CoordinateConverterPreproject* preproject_of(const CoordinateConverter* c) {
  return dynamic_cast<const CoordinateConverterPreproject*>(c);
}
}  // namespace

mGraphicContourPreproject::mGraphicContourPreproject(tavrix_data4 g, tag_isoline_layer lines,
                                                     const tagGraphicContourParam& p,
                                                     CoordinateConverter* conv)
    : mGraphicContour(std::move(g), std::move(lines), p, conv) {
  cs2cs_transform();
  init();
}

bool mGraphicContourPreproject::km_to_world(const mGraphicContour* c, float x, float y, float* lon,
                                            float* lat) {
  const CoordinateConverterPreproject* pc = preproject_of(c->get_converter());
  return pc && project_image2world(pc->source_handle, lon, lat, 0, x, y) == 0;
}

bool mGraphicContourPreproject::world_to_km(const mGraphicContour* c, float lon, float lat, float* x,
                                            float* y) {
  const CoordinateConverterPreproject* pc = preproject_of(c->get_converter());
  return pc && project_world2image(pc->source_handle, x, y, 0, lon, lat) == 0;
}

bool mGraphicContourPreproject::grid_frame(float* x0, float* y0, float* sx, float* sy) const {
  const CoordinateConverterPreproject* pc = preproject_of(converter);
  if (!pc) return false;
  if (project_world2image(pc->source_handle, x0, y0, 0, static_cast<float>(grid.lon1),
                          static_cast<float>(grid.lat1)) != 0)
    return false;
  // The grid's steps are metres.
  *sx = static_cast<float>(grid.dlon * 0.001);
  *sy = static_cast<float>(grid.dlat * 0.001);
  return true;
}

void mGraphicContourPreproject::cs2cs_transform() {
  const CoordinateConverterPreproject* pc = preproject_of(converter);
  if (!pc || (pc->source_type != PROJ_POLAR_NORTH && pc->source_type != PROJ_POLAR_SOUTH)) return;
  float x0, y0, sx, sy;
  if (!grid_frame(&x0, &y0, &sx, &sy)) return;
  auto move = [&](double& x, double& y) {
    x = sx * x + x0;
    y = sy * y + y0;
  };
  for (tag_isoline& line : analysed.lines) {
    for (tag_isoline_node& n : line.points) move(n.x, n.y);
    for (tag_isoline_label& l : line.labels) move(l.x, l.y);
  }
  for (tag_shade_isoline& s : analysed.shades)
    for (tag_isoline_node& n : s.points) move(n.x, n.y);
}

void mGraphicContourPreproject::clip_contour() {
  split_at_meridian(&km_to_world, &world_to_km);
}

void mGraphicContourPreproject::drawGridField() {
  const CoordinateConverterPreproject* pc = preproject_of(converter);
  if (!pc || (pc->source_type != PROJ_POLAR_NORTH && pc->source_type != PROJ_POLAR_SOUTH)) return;
  if (!grid.grid || !grid.grid->array || grid.nx <= 0 || grid.ny <= 0) return;
  float x0, y0, sx, sy;
  if (!grid_frame(&x0, &y0, &sx, &sy)) return;
  set_line_color(0.5f);
  float lonmin, lonmax, latmin, latmax;
  getGeographicRange(&lonmin, &lonmax, &latmin, &latmax);
  float cx = (lonmin + lonmax) * 0.5f;
  if (cx > 180.0f) cx -= 360.0f;
  const float cy = (latmin + latmax) * 0.5f;
  // 8.993e-6 degrees of latitude per metre.
  const int k = std::max(1, grid_value_step(cx, cy, static_cast<float>(8.993e-6 * grid.dlon),
                                            static_cast<float>(8.993e-6 * grid.dlat)));
  const double* values = grid.grid->array;
  for (int j = 0; j < grid.ny; j += k) {
    const float y = y0 + j * sy;
    for (int i = 0; i < grid.nx; i += k)
      draw_value(converter, values[static_cast<std::size_t>(j) * grid.nx + i], x0 + i * sx, y);
  }
}

void mGraphicContourPreproject::OnProjChange() {
  if (proj_param.is_clip_required()) clip_contour();
  GenBatchList();
}

void mGraphicContourPreproject::GenBatchList() {
  rebuild_lists();
}
