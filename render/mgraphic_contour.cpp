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
#include <optional>

#include "analysis/beside_job.h"
#include "analysis/do_isoline_analysis.h"
#include "data/mcolor.h"
#include "data/view_util.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgral_toolkit.h"
#include "render/mtext_boxes.h"
#include "render/shade_cells.h"
#include "render/view_box.h"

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
// With `kept` set, the runs are kept there as lines instead of drawn.
struct tag_line_buffers {
  std::vector<float> ox, oy;
  std::vector<unsigned char> ok;
  std::vector<tag_mpoint> out;
  std::vector<tag_mline>* kept = nullptr;
  void emit(bool closed) {
    if (kept)
      kept->push_back({closed, out});
    else
      mgral::drawGeometricObject(closed ? 2 : 3, out.data(), static_cast<int>(out.size()));
  }
};

void draw_converted_line(CoordinateConverter* conv, const tag_contour_store& store, const tag_contour_store::item& line,
                         tag_line_buffers& b) {
  const size_t n = line.count;
  b.ox.resize(n), b.oy.resize(n), b.ok.resize(n);
  const size_t done =
      conv->convert_n(store.x.data() + line.first, store.y.data() + line.first, b.ox.data(), b.oy.data(), b.ok.data(), n);
  // A closed line's loop starts at its second point and ends at its first,
  // as the clipper hands a ring back (the stipple of a dashed loop starts
  // where the loop does). A closed line broken by points that cannot be
  // projected is walked from the point after one of those, so that no run
  // is cut where the ring comes round to its start.
  size_t first = line.closed && n > 1 ? 1 : 0;
  if (line.closed && done < n)
    for (size_t i = 0; i < n; ++i)
      if (!b.ok[i]) {
        first = (i + 1) % n;
        break;
      }
  b.out.clear();
  auto flush = [&b]() {
    if (b.out.size() >= 2) b.emit(false);
    b.out.clear();
  };
  for (size_t k = 0; k < n; ++k) {
    const size_t i = (first + k) % n;
    if (!b.ok[i]) {
      flush();
      continue;
    }
    b.out.push_back({b.ox[i], b.oy[i], 0});
  }
  if (done == n && line.closed && b.out.size() >= 2) {
    b.emit(true);
    b.out.clear();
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

void tag_contour_store::clear() {
  items.clear();
  x.clear();
  y.clear();
  labels.clear();
}

void tag_contour_store::add(const tag_isoline& line) {
  item it;
  it.value = line.value;
  it.closed = line.closed;
  it.first = static_cast<uint32_t>(x.size());
  it.count = static_cast<uint32_t>(line.points.size());
  it.first_label = static_cast<uint32_t>(labels.size());
  it.label_count = static_cast<uint32_t>(line.labels.size());
  for (const tag_isoline_node& n : line.points) {
    x.push_back(static_cast<float>(n.x));
    y.push_back(static_cast<float>(n.y));
  }
  labels.insert(labels.end(), line.labels.begin(), line.labels.end());
  items.push_back(it);
}

void tag_contour_store::add(const tag_shade_isoline& polygon) {
  item it;
  it.value = polygon.value;
  it.color = polygon.color;
  it.kind = polygon.kind;
  it.first = static_cast<uint32_t>(x.size());
  it.count = static_cast<uint32_t>(polygon.points.size());
  for (const tag_isoline_node& n : polygon.points) {
    x.push_back(static_cast<float>(n.x));
    y.push_back(static_cast<float>(n.y));
  }
  items.push_back(it);
}

void tag_contour_store::add_line(double value, bool closed, const float* px, const float* py, uint32_t count,
                                 const tag_contour_store& from, std::size_t labels_of) {
  item it;
  it.value = value;
  it.closed = closed;
  it.first = static_cast<uint32_t>(x.size());
  it.count = count;
  const item& src = from.items[labels_of];
  it.first_label = static_cast<uint32_t>(labels.size());
  it.label_count = src.label_count;
  x.insert(x.end(), px, px + count);
  y.insert(y.end(), py, py + count);
  labels.insert(labels.end(), from.labels.begin() + src.first_label,
                from.labels.begin() + src.first_label + src.label_count);
  items.push_back(it);
}

void tag_contour_store::shrink() {
  items.shrink_to_fit();
  x.shrink_to_fit();
  y.shrink_to_fit();
  labels.shrink_to_fit();
}

tag_isoline tag_contour_store::line(std::size_t k) const {
  const item& it = items[k];
  tag_isoline l;
  l.value = it.value;
  l.closed = it.closed;
  for (uint32_t i = 0; i < it.count; ++i)
    l.points.push_back({x[it.first + i], y[it.first + i], i == 0 || i + 1 == it.count});
  l.npoints = static_cast<int64_t>(l.points.size());
  l.labels.assign(labels.begin() + it.first_label, labels.begin() + it.first_label + it.label_count);
  l.nlabels = static_cast<int64_t>(l.labels.size());
  return l;
}

tag_shade_isoline tag_contour_store::polygon(std::size_t k) const {
  const item& it = items[k];
  tag_shade_isoline s;
  s.color = it.color;
  s.value = it.value;
  s.kind = it.kind;
  for (uint32_t i = 0; i < it.count; ++i) s.points.push_back({x[it.first + i], y[it.first + i], false});
  s.npoints = static_cast<int64_t>(s.points.size());
  return s;
}

mGraphicContour::mGraphicContour(tavrix_data4 g, tag_isoline_layer result, const tagGraphicContourParam& p,
                                 CoordinateConverter* conv, const isoline_analysis_param* traced)
    : mGraphicComponent(no_id), grid(g), param(p), converter(conv) {
  if (traced) {
    has_traced = true;
    traced_param = *traced;
  }
  // Sized first, filled once: the record's points are dropped as they are
  // taken over.
  std::size_t points = 0, labels = 0;
  for (const tag_isoline& l : result.lines) points += l.points.size(), labels += l.labels.size();
  isolines.items.reserve(result.lines.size());
  isolines.x.reserve(points), isolines.y.reserve(points), isolines.labels.reserve(labels);
  for (tag_isoline& l : result.lines) {
    isolines.add(l);
    l = tag_isoline{};
  }
  points = 0;
  for (const tag_shade_isoline& sh : result.shades) points += sh.points.size();
  polygons.items.reserve(result.shades.size());
  polygons.x.reserve(points), polygons.y.reserve(points);
  for (tag_shade_isoline& sh : result.shades) {
    polygons.add(sh);
    sh = tag_shade_isoline{};
  }
}

tag_isoline_layer mGraphicContour::analysed_layer() const {
  tag_isoline_layer l;
  for (std::size_t k = 0; k < isolines.size(); ++k) l.lines.push_back(isolines.line(k));
  for (std::size_t k = 0; k < polygons.size(); ++k) l.shades.push_back(polygons.polygon(k));
  l.nlines = static_cast<int64_t>(l.lines.size());
  l.nshades = static_cast<int64_t>(l.shades.size());
  return l;
}

std::vector<tag_isoline> mGraphicContour::drawn_lines() const {
  std::vector<tag_isoline> out;
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    std::size_t item;
    const tag_contour_store& store = drawn_store(k, &item);
    out.push_back(store.line(item));
  }
  return out;
}

mGraphicContour::~mGraphicContour() {
  if (mgral::_instance) {
    if (line_list_id) mgral::deleteBatchLists(line_list_id, 1);
    if (shade_list_id) mgral::deleteBatchLists(shade_list_id, 1);
    if (shade_cells_id) mgral::deleteShades(shade_cells_id);
    for (unsigned int id : line_strokes_id)
      if (id) mgral::deleteStrokes(id);
  }
}

void mGraphicContour::drop_shade_cells() {
  if (shade_cells_id && mgral::_instance) mgral::deleteShades(shade_cells_id);
  shade_cells_id = 0;
}

void mGraphicContour::init() {
  shown_shades = static_cast<unsigned int>(polygons.size());
  clip_contour();
  record_lists();
}

void mGraphicContour::rebuild_lists() {
  if (mgral::_instance) {
    if (line_list_id) mgral::deleteBatchLists(line_list_id, 1);
    if (shade_list_id) mgral::deleteBatchLists(shade_list_id, 1);
  }
  line_list_id = shade_list_id = 0;
  drop_shade_cells();
  drop_line_strokes();
  record_lists();
}

void mGraphicContour::record_lists() {
  // The bands' triangles are worked out beside the line list (the GL is
  // only touched here, on this thread); what the shade list did not take
  // is dropped, so that no later drawing meets triangles of another view.
  std::optional<beside_job> cells_beside;
  if (mgral::_instance && polygons.size() != 0 && shown_shades >= polygons.size())
    cells_beside.emplace([this] {
      try {
        prepare_cells();
      } catch (const std::bad_alloc&) {
        drop_cells();
      }
    });
  if (!drawn.empty()) create_isoline_list();
  if (cells_beside) cells_beside->wait();
  if (polygons.size() != 0) create_shade_isoline_list();
  drop_cells();
}

void mGraphicContour::create_isoline_list() {
  if (!mgral::_instance) return;
  if (line_list_id) mgral::deleteBatchLists(line_list_id, 1);
  line_list_id = 0;
  drop_line_strokes();
  // The lines as the toolkit's strokes, the negative ones apart (they are
  // dotted); a list only where the toolkit keeps no strokes.
  if (converter) {
    std::vector<tag_mline> kept[2];
    try {
      tag_line_buffers buf;
      for (std::size_t k = 0; k < drawn.size(); ++k) {
        std::size_t item;
        const tag_contour_store& store = drawn_store(k, &item);
        const tag_contour_store::item& line = store.items[item];
        buf.kept = &kept[line.value < 0 ? 1 : 0];
        draw_converted_line(converter, store, line, buf);
      }
    } catch (const std::bad_alloc&) {
      return;
    }
    bool ok = true;
    for (int k = 0; k < 2; ++k)
      if (!kept[k].empty()) ok &= (line_strokes_id[k] = mgral::newStrokes(kept[k])) != 0;
    if (ok) return;
    drop_line_strokes();
  }
  line_list_id = mgral::newBatchList();
  if (line_list_id == 0) return;
  drawIsoline();
  mgral::endBatchList();
}

void mGraphicContour::drop_line_strokes() {
  for (unsigned int& id : line_strokes_id) {
    if (id && mgral::_instance) mgral::deleteStrokes(id);
    id = 0;
  }
}

void mGraphicContour::create_shade_isoline_list() {
  if (!mgral::_instance) return;
  if (shade_list_id) mgral::deleteBatchLists(shade_list_id, 1);
  drop_shade_cells();
  shade_list_id = mgral::newBatchList();
  if (shade_list_id == 0) return;
  drawShadedIsoline();
  mgral::endBatchList();
}

unsigned int mGraphicContour::line_color() const {
  if (theme == 1) return 0xff000000u;
  return mcolor_isoline_drawn(param.color_index, param.color, theme);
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
    if (shade_cells_id) mgral::drawShades(shade_cells_id);
    drawColorbar(0);
  }
  if (param.line_width > 0) {
    set_line_color(1.0f);
    const float width = mgral::getLineWidth();
    mgral::setLineWidth(static_cast<float>(param.line_width));
    if (param.dash != 0) mgral::setLineStyle(1, static_cast<unsigned short>(param.dash));
    if (line_strokes_id[0] || line_strokes_id[1]) {
      if (line_strokes_id[0]) mgral::drawStrokes(line_strokes_id[0]);
      if (line_strokes_id[1]) {
        mgral::setLineStyle(1, 2);
        mgral::drawStrokes(line_strokes_id[1]);
      }
    } else if (line_list_id) {
      mgral::executeBatchList(line_list_id);
    } else if (!drawn.empty()) {
      drawIsoline();
    }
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
  tag_line_buffers buf;
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    std::size_t item;
    const tag_contour_store& store = drawn_store(k, &item);
    const tag_contour_store::item& line = store.items[item];
    try {
      buf.out.reserve(line.count);
    } catch (const std::bad_alloc&) {
      return;
    }
    const bool negative = line.value < 0;
    if (negative) mgral::setLineStyle(1, 2);
    try {
      draw_converted_line(converter, store, line, buf);
    } catch (const std::bad_alloc&) {
      return;
    }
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
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    std::size_t item;
    const tag_contour_store& store = drawn_store(k, &item);
    const tag_contour_store::item& line = store.items[item];
    for (uint32_t m = 0; m < line.label_count; ++m) {
      const tag_isoline_label& label = store.labels[line.first_label + m];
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
  // Classes of the colour table: the distinct colour indices of the
  // polygons, counted from the smallest.
  std::set<int> distinct;
  int m = 9999;
  for (const tag_contour_store::item& s : polygons.items) {
    distinct.insert(s.color);
    m = std::min(m, s.color);
  }
  const double d = static_cast<double>(distinct.size());
  const shade_table table = table_of(param.shade);
  auto table_index = [&](int colour) { return static_cast<int>((colour - m) * table.factor / d + 0.5); };

  // Every polygon takes part in the legend, filled or not.
  for (tag_contour_legend& e : legend_entries) e = tag_contour_legend{};
  for (const tag_contour_store::item& s : polygons.items) {
    const int t = table_index(s.color);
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
  }

  // All bands shown: from the grid's cells where this contour can.
  from_cells = false;
  if (shown_shades >= polygons.size() && polygons.size() != 0) {
    std::vector<unsigned int> by_index(100);
    for (int c = 0; c < 100; ++c) by_index[c] = table_color(table, table_index(c));
    try {
      from_cells = fill_from_cells(by_index);
    } catch (const std::bad_alloc&) {
      from_cells = false;
    }
    if (from_cells) return;
  }

  std::vector<shade_piece> pieces;
  std::vector<tag_mpoint> buf;
  std::vector<float> wx, wy, ox, oy;
  std::vector<unsigned char> ok;
  try {
    pieces = shade_pieces();
    std::size_t largest = 0;
    for (const shade_piece& p : pieces) largest = std::max(largest, p.points.size());
    buf.reserve(largest);
    wx.reserve(largest), wy.reserve(largest), ox.resize(largest), oy.resize(largest), ok.resize(largest);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "In mGraphicContour::create_shade_isoline_list(): memory allocation error.\n");
    return;
  }
  mgral::newTesselation();
  for (const shade_piece& piece : pieces) {
    const std::size_t k = static_cast<std::size_t>(piece.source);
    const tag_contour_store::item& s = polygons.items[k];
    if (s.count == 0 || k >= shown_shades || !converter) continue;
    set_color(table_color(table, table_index(s.color)));
    wx.clear(), wy.clear();
    for (const tag_mpoint& q : piece.points) wx.push_back(q.x), wy.push_back(q.y);
    converter->convert_n(wx.data(), wy.data(), ox.data(), oy.data(), ok.data(), wx.size());
    buf.clear();
    for (std::size_t i = 0; i < wx.size(); ++i)
      if (ok[i]) buf.push_back({ox[i], oy[i], 0});
    if (buf.size() >= 3) mgral::addTesselationPolygon(buf.data(), static_cast<int>(buf.size()));
  }
  mgral::endTesselation();
}

void mGraphicContour::drawColorbar(LEGEND_STYLE style) {
  if (param.shade == 0 || !param.color_bar) return;
  int x, y, w, h;
  // The strip along the bottom of the window lies over the map; the page's
  // legend on its white margin, and a cross section's bar on the section's
  // white canvas.
  bool over_map = !(converter && converter->kind == CONVERTER_TLOGP);
  if (layout) {
    const layoutManager::rect r = layout->GetActualLegendRect();
    x = r.x, y = r.y, w = r.w, h = r.h;
    if (layout->LayoutView == 0)
      style = 0;
    else
      over_map = false;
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
      dx = -0.5f, dy = -0.5f;
      std::snprintf(text, sizeof text, "%s", a);
      // Centred on the cell's left edge; but a raster text that starts left
      // of the window is not drawn at all, and the first cell lies 10
      // pixels from it: such a value starts at the window's edge instead.
      float ox = 0, oy = 0;
      mgral_text_offset(mgral::getFont(), std::strlen(text), dx, dy, 1.0f, &ox, &oy);
      at = image_point(std::max(cx, static_cast<int>(std::ceil(-ox))), cy);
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
        // Shaded from high to low, each class lies below its level: the
        // last block is of the values under the lowest one.
        const bool descending = n > 1 && legend_entries[n - 2].value > legend_entries[n - 1].value;
        std::snprintf(text, sizeof text, descending ? "< %s" : "> %s", a);
      }
    }
    // Over the map the values take the theme's text colour: the Operation
    // theme's map is black, and black values would not show on it.
    const bool white = over_map && theme == 0;
    if (white) mgral::foregroundColor3f(1, 1, 1);
    drawString(text, at.x, at.y, dx, dy, 0, 0.8f);
    if (white) mgral::foregroundColor3f(0, 0, 0);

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
  if (q >= 1) return 1;
  // Neighbouring points less than a pixel apart: the distance is measured
  // over as many steps as span ten pixels, within a turn of the earth; if
  // even that stays under a pixel, one value in the view is enough.
  constexpr int kFewest = 1 << 20;
  for (int m = 2; m < kFewest && m * std::fabs(double(dx)) <= 360 && m * std::fabs(double(dy)) <= 180; m *= 2) {
    // Southwards where the steps would pass a pole.
    const float y = std::fabs(cy + m * double(dy)) <= 90 ? cy + m * dy : cy - m * dy;
    if (!(std::fabs(y) <= 90)) break;
    const int qm = mGraphicComponent::computeDeviceDistanceSqr(cx, cy, cx + m * dx, y);
    if (qm >= 100) return static_cast<int>(std::min<double>(kFewest, 90.0 * m / std::sqrt(double(qm)) + 0.5));
  }
  return kFewest;
}

// Where the step between grid values is measured: the middle of the view's
// box, or the projection centre when the middle lies where nothing can be
// measured (the far side of an orthographic globe whose whole face the
// view shows).
void value_step_point(float west, float east, float south, float north, float* x, float* y) {
  *x = (west + east) * 0.5f;
  *y = (south + north) * 0.5f;
  float px = 0, py = 0;
  if (project_world2image(hMP, &px, &py, 1, *x, *y) == 0 && std::isfinite(px) && std::isfinite(py)) return;
  *x = proj_param.ProjectionCenterLon;
  *y = proj_param.ProjectionCenterLat;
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
  view_geographic_box(&lonmin, &lonmax, &latmin, &latmax);
  float cx, cy;
  value_step_point(lonmin, lonmax, latmin, latmax, &cx, &cy);
  const int k =
      std::max(1, grid_value_step(cx, cy, static_cast<float>(grid.dlon), static_cast<float>(grid.dlat)));
  const double* values = grid.grid->array;
  float lat = static_cast<float>(grid.lat1);
  for (int j = 0; j < grid.ny; j += k, lat += static_cast<float>(k * grid.dlat)) {
    if (lat < latmin || lat > latmax) continue;
    float lon = static_cast<float>(grid.lon1);
    for (int i = 0; i < grid.nx; i += k, lon += static_cast<float>(k * grid.dlon)) {
      if (!longitude_in_box(lon, lonmin, lonmax)) continue;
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
    if (polygons.size() != 0) create_shade_isoline_list();
  }
  param = p;
  // The line list restores the contour's dash after each negative line.
  if (dash_changed && !drawn.empty()) create_isoline_list();
}

unsigned int mGraphicContour::IncreShownShadeCount() {
  const unsigned int n = static_cast<unsigned int>(polygons.size());
  if (n == 0) return shown_shades = 0;
  if (++shown_shades > n) shown_shades -= n;
  create_shade_isoline_list();
  return shown_shades;
}

unsigned int mGraphicContour::DecreShownShadeCount() {
  const unsigned int n = static_cast<unsigned int>(polygons.size());
  if (n == 0) return shown_shades = 0;
  if (shown_shades == 0 || --shown_shades == 0) shown_shades = n;
  create_shade_isoline_list();
  return shown_shades;
}

namespace {
// A longitude's offset from the centre as the projection takes it: brought
// within a turn, the meridian opposite the centre at +180 or -180 by the
// side the longitude was given on.
double offset_from(double lon, double lon0) {
  double d = lon - lon0;
  if (d > 180.0 + 1e-9) d -= 360.0 * std::ceil((d - 180.0) / 360.0);
  if (d < -180.0 - 1e-9) d += 360.0 * std::ceil((-180.0 - d) / 360.0);
  return d;
}

// Whether a line that only touches the meridian opposite the centre is
// drawn where its one piece is when drawn from its own points: each point
// lands on the same side of the map (a line from 0 to 360 degrees on a map
// about 180 is, point for point). The piece leaves out a point that repeats
// the one before it, which draws nothing.
bool same_side(const tag_contour_store& store, const tag_contour_store::item& line, const std::vector<tag_mpoint>& piece,
               float lon0) {
  if (piece.size() > line.count) return false;
  std::size_t j = 0;
  for (uint32_t i = 0; i < line.count; ++i) {
    const float x = store.x[line.first + i], y = store.y[line.first + i];
    if (i > 0 && x == store.x[line.first + i - 1] && y == store.y[line.first + i - 1]) continue;
    if (j == piece.size() || offset_from(x, lon0) != offset_from(piece[j].x, lon0) || y != piece[j].y) return false;
    ++j;
  }
  return j == piece.size();
}
}  // namespace

void mGraphicContour::split_at_meridian(point_map to_world, point_map from_world) {
  const float lon0 = proj_param.ProjectionCenterLon;
  mclip clipper;
  clipper.setClipLon(lon0 > 0 ? lon0 - 180.0f : lon0 + 180.0f);

  // Only the lines the meridian cuts are copied: the others are drawn from
  // the contour's own lines as they are (the projection keeps each of their
  // points on the line's side of the meridian).
  clipped.clear();
  drawn.clear();
  drawn.reserve(isolines.size());
  std::vector<tag_mpoint> points;
  std::vector<std::vector<tag_mpoint>> parts;
  std::vector<float> px, py;
  for (std::size_t k = 0; k < isolines.size(); ++k) {
    const tag_contour_store::item& line = isolines.items[k];
    points.clear();
    bool ok = true;
    for (uint32_t i = 0; i < line.count; ++i) {
      tag_mpoint p{isolines.x[line.first + i], isolines.y[line.first + i], 0};
      if (to_world && !to_world(this, p.x, p.y, &p.x, &p.y)) {
        ok = false;
        break;
      }
      if (p.x > 180.0f) p.x -= 360.0f;
      points.push_back(p);
    }
    if (!ok || points.empty()) continue;
    const int count = clipper.split(points, line.closed, parts);
    if (count == 0 || (count == 1 && !to_world && same_side(isolines, line, parts[0], lon0))) {
      drawn.push_back(static_cast<int32_t>(k));
      continue;
    }
    // Each piece is a line of its own, open (a closed line cut at the
    // meridian must not be drawn back along it), with the line's labels.
    for (const std::vector<tag_mpoint>& part : parts) {
      px.clear(), py.clear();
      for (const tag_mpoint& q : part) {
        float x = q.x, y = q.y;
        if (from_world) {
          // A piece's end on the meridian is brought back through the
          // contour's own coordinates a little short of it, so that it is
          // drawn on its piece's side of the map and not across the map.
          float lon = q.x;
          const double d = offset_from(lon, lon0);
          if (std::fabs(d) > 180.0 - kEdgeGap)
            lon = static_cast<float>(lon0 + (d > 0 ? 1 : -1) * (180.0 - kEdgeGap));
          if (!from_world(this, lon, q.y, &x, &y)) continue;
        }
        px.push_back(x), py.push_back(y);
      }
      if (px.size() < 2) continue;
      drawn.push_back(~static_cast<int32_t>(clipped.size()));
      clipped.add_line(line.value, false, px.data(), py.data(), static_cast<uint32_t>(px.size()), isolines, k);
    }
  }
  clipped.shrink();
}


namespace {
// Polygon edges longer than this (degrees) are divided before projection,
// so that a band edge along a parallel follows its curve in every
// projection; at whole multiples of it, so that two polygons along the same
// edge divide it at the same points and meet without a hair between them.
constexpr double kMaxEdgeDegrees = 1.0;
// Coordinates (degrees) beyond this are no place on the earth, however many
// turns a longitude is shifted by; within it the clipper's integers and the
// edges' division stay small.
constexpr double kWorldLimit = 1e4;
// At most this many parts to a polygon edge divided in the contour's own
// plane.
constexpr double kMaxOwnSteps = 1000;

void divide_long_edges(std::vector<tag_mpoint>& ring) {
  const std::size_t n = ring.size();
  std::vector<tag_mpoint> out;
  bool divided = false;
  for (std::size_t i = 0; i < n; ++i) {
    const tag_mpoint& a = ring[i];
    const tag_mpoint& b = ring[(i + 1) % n];
    out.push_back(a);
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    if (std::max(std::fabs(dx), std::fabs(dy)) <= kMaxEdgeDegrees) continue;
    // Along the edge's longer axis, at each multiple strictly between its ends.
    const bool along_x = std::fabs(dx) >= std::fabs(dy);
    const double from = along_x ? a.x : a.y, to = along_x ? b.x : b.y;
    const double step = to > from ? kMaxEdgeDegrees : -kMaxEdgeDegrees;
    double m = (to > from ? std::floor(from / kMaxEdgeDegrees) + 1 : std::ceil(from / kMaxEdgeDegrees) - 1) *
               kMaxEdgeDegrees;
    for (; to > from ? m < to : m > to; m += step) {
      const double f = (m - from) / (to - from);
      out.push_back({static_cast<float>(a.x + f * dx), static_cast<float>(a.y + f * dy), 0});
      divided = true;
    }
  }
  if (divided) ring = std::move(out);
}
}  // namespace

namespace {

// The part of the turn around the centre [west, west + 360] that the map's
// projection shows, slightly inside its edge so that every point of a
// polygon clipped to it projects (the pole a polar or conic map puts at
// infinity left out, the orthographic's far side too); empty when all of it
// shows.
ClipperLib::Path shown_region(double west) {
  const double lo = west - 1, hi = west + 361;
  auto box = [&](double s, double n) {
    return ClipperLib::Path{to_int(lo, s), to_int(hi, s), to_int(hi, n), to_int(lo, n)};
  };
  switch (proj_param.ProjectionType) {
    case PROJ_MERCATOR:
      return box(-89.5, 89.5);
    case PROJ_LAMBERT:
    case PROJ_POLAR_NORTH:
      return box(-89.5, 90);
    case PROJ_POLAR_SOUTH:
      return box(-90, 89.5);
    case PROJ_ORTHOGRAPHIC: {
      // Visible where sin(lat) sin(lat0) + cos(lat) cos(lat0) cos(lon - lon0) > 0:
      // north of the horizon's latitude for a northern centre (south of it
      // for a southern one), within 90 degrees of longitude on the equator.
      const double lat0 = proj_param.ProjectionCenterLat * 0.017453292519943295;
      const double lon0 = proj_param.ProjectionCenterLon;
      constexpr double kInside = 0.05;  // degrees
      if (std::fabs(lat0) < 1e-6)
        return {to_int(lon0 - 90 + kInside, -90), to_int(lon0 + 90 - kInside, -90), to_int(lon0 + 90 - kInside, 90),
                to_int(lon0 - 90 + kInside, 90)};
      const double sign = lat0 > 0 ? 1 : -1;
      ClipperLib::Path cap;
      for (int k = 0; k <= 720; ++k) {
        const double lon = lo + (hi - lo) * k / 720.0;
        const double d = (lon - lon0) * 0.017453292519943295;
        const double horizon = std::atan(-std::cos(lat0) * std::cos(d) / std::sin(lat0)) * 57.29577951308232;
        cap.push_back(to_int(lon, horizon + sign * kInside));
      }
      cap.push_back(to_int(hi, sign * 90));
      cap.push_back(to_int(lo, sign * 90));
      return cap;
    }
    default:
      return {};
  }
}

// A polygon of the contour's own plane brought into longitude and latitude:
// the projection gives its longitudes from -180 to 180, so each point is
// taken the short way from the one before, as the edges run in that plane
// (an edge of a polar plane turns by less than half a turn about the pole);
// a polygon that goes round the pole there, by a whole turn of longitude in
// all, is closed along the pole on its side. False when a point runs off
// the earth.
bool follow_round_trip(std::vector<tag_mpoint>& ring) {
  for (std::size_t i = 1; i < ring.size(); ++i) {
    ring[i].x = static_cast<float>(ring[i - 1].x + std::remainder(double(ring[i].x) - ring[i - 1].x, 360.0));
    if (!(std::fabs(ring[i].x) <= kWorldLimit)) return false;
  }
  const double closing = std::remainder(double(ring.front().x) - ring.back().x, 360.0);
  const double turn = ring.back().x + closing - ring.front().x;
  if (!(std::fabs(turn) > 180.0)) return true;
  double lat = 0;
  for (const tag_mpoint& p : ring) lat += p.y;
  const float pole = lat >= 0 ? 90.0f : -90.0f;
  const float first = ring.front().x, end = static_cast<float>(first + turn);
  ring.push_back({end, ring.front().y, 0});
  ring.push_back({end, pole, 0});
  ring.push_back({first, pole, 0});
  return true;
}

}  // namespace

std::vector<mGraphicContour::shade_piece> mGraphicContour::split_shades(point_map to_world, point_map from_world,
                                                                        double own_step) const {
  // Polygons cut into the turn of longitudes around the projection centre,
  // each piece shifted by whole turns into it, so no band spans the map from
  // one edge to the other.
  std::vector<shade_piece> pieces;
  const double west = double(proj_param.ProjectionCenterLon) - 180.0;
  const ClipperLib::Path shown = shown_region(west);
  for (std::size_t k = 0; k < polygons.size(); ++k) {
    const tag_contour_store::item& s = polygons.items[k];
    std::vector<tag_mpoint> world;
    world.reserve(s.count);
    bool ok = true;
    auto take = [&](tag_mpoint p) {
      if (to_world && !to_world(this, p.x, p.y, &p.x, &p.y)) return ok = false;
      // A point with no place on the earth (out of range, infinite, not a
      // number) leaves the polygon unshaded.
      if (!(std::fabs(p.x) <= kWorldLimit && std::fabs(p.y) <= kWorldLimit)) return ok = false;
      world.push_back(p);
      return true;
    };
    for (uint32_t i = 0; i < s.count && ok; ++i) {
      const tag_mpoint a{polygons.x[s.first + i], polygons.y[s.first + i], 0};
      if (!take(a)) break;
      if (!(own_step > 0)) continue;
      // Divided in the contour's own plane, where the edge is straight.
      const uint32_t next = s.first + (i + 1) % s.count;
      const double dx = double(polygons.x[next]) - a.x, dy = double(polygons.y[next]) - a.y;
      const double steps = std::ceil(std::hypot(dx, dy) / own_step);
      if (!(steps > 1)) continue;
      const int n = static_cast<int>(std::min(steps, kMaxOwnSteps));
      for (int j = 1; j < n && ok; ++j)
        take({static_cast<float>(a.x + dx * j / n), static_cast<float>(a.y + dy * j / n), 0});
    }
    if (ok && to_world && world.size() >= 3) ok = follow_round_trip(world);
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
    // What the projection cannot show is cut off before projecting.
    if (!shown.empty()) {
      std::vector<std::vector<tag_mpoint>> kept;
      for (const std::vector<tag_mpoint>& piece : out) {
        ClipperLib::Path subject;
        subject.reserve(piece.size());
        for (const tag_mpoint& p : piece) subject.push_back(to_int(p.x, p.y));
        ClipperLib::Clipper c;
        c.AddPath(subject, ClipperLib::ptSubject, true);
        c.AddPath(shown, ClipperLib::ptClip, true);
        ClipperLib::Paths result;
        c.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        for (const ClipperLib::Path& path : result) {
          if (path.size() < 3) continue;
          std::vector<tag_mpoint> part;
          part.reserve(path.size());
          for (const ClipperLib::IntPoint& q : path)
            part.push_back({static_cast<float>(q.X / kClipperScale), static_cast<float>(q.Y / kClipperScale), 0});
          kept.push_back(std::move(part));
        }
      }
      out = std::move(kept);
    }
    if (out.empty()) pieces.push_back({static_cast<int>(k), {}});
    for (std::vector<tag_mpoint>& piece : out) {
      divide_long_edges(piece);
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
  return pieces;
}

std::vector<mGraphicContour::shade_piece> mGraphicContour::shade_pieces() const {
  std::vector<shade_piece> pieces;
  for (std::size_t k = 0; k < polygons.size(); ++k) {
    const tag_contour_store::item& s = polygons.items[k];
    shade_piece piece{static_cast<int>(k), {}};
    for (uint32_t i = 0; i < s.count; ++i) piece.points.push_back({polygons.x[s.first + i], polygons.y[s.first + i], 0});
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

namespace {
// Whether the polygons are those the shading of `src` makes: each at one of
// its levels, and a polygon found at a level (not a hole) in that level's
// colour.
bool polygons_of(const tag_contour_store& polygons, const isoline_shade_source& src) {
  std::vector<std::pair<double, int>> levels;
  for (std::size_t k = 0; k < src.levels.size(); ++k) levels.push_back({src.levels[k], src.colours[k]});
  std::sort(levels.begin(), levels.end());
  // Within the grid (half a step beyond it at most: a splined boundary may bulge).
  const double xa = src.x0, xb = src.x0 + (src.nx - 1) * src.dx, ya = src.y0, yb = src.y0 + (src.ny - 1) * src.dy;
  const double ex = 0.5 * std::fabs(src.dx), ey = 0.5 * std::fabs(src.dy);
  const double xlo = std::min(xa, xb) - ex, xhi = std::max(xa, xb) + ex;
  const double ylo = std::min(ya, yb) - ey, yhi = std::max(ya, yb) + ey;
  for (std::size_t i = 0; i < polygons.x.size(); ++i)
    if (!(polygons.x[i] >= xlo && polygons.x[i] <= xhi && polygons.y[i] >= ylo && polygons.y[i] <= yhi)) return false;
  for (const tag_contour_store::item& s : polygons.items) {
    auto it = std::lower_bound(levels.begin(), levels.end(), std::make_pair(s.value, -1));
    bool found = false;
    for (; it != levels.end() && it->first == s.value && !found; ++it) found = s.kind != 0 || it->second == s.color;
    if (!found) return false;
  }
  return true;
}
}  // namespace

mGraphicContourMap::mGraphicContourMap(tavrix_data4 g, tag_isoline_layer lines,
                                       const tagGraphicContourParam& p, CoordinateConverter* conv,
                                       const isoline_analysis_param* traced)
    : mGraphicContour(std::move(g), std::move(lines), p, conv, traced) {
  init();
}

std::vector<mGraphicContour::shade_piece> mGraphicContourMap::shade_pieces() const {
  return split_shades(nullptr, nullptr);
}

void mGraphicContourMap::prepare_cells() {
  cells = tag_prepared_cells{};
  const auto* map = dynamic_cast<const CoordinateConverterMap*>(converter);
  if (!has_traced || !map) return;
  isoline_shade_source src;
  if (!isoline_shade_source_of(grid, traced_param, src) || !polygons_of(polygons, src)) return;
  if (!shade_cells_map(src, map->projection, proj_param.ProjectionCenterLon, kBreakpointDegrees, cells.triangles))
    return;
  cells.colours = src.colours;
  cells.ready = true;
}

bool mGraphicContourMap::fill_from_cells(const std::vector<unsigned int>& level_colors) {
  if (!cells.ready) prepare_cells();
  if (!cells.ready) return false;
  const tag_shade_triangles& tris = cells.triangles;
  auto colour_of = [&](std::size_t k) {
    return level_colors[static_cast<std::size_t>(std::clamp(cells.colours[k], 0, 99))];
  };
  // The triangles go to the toolkit as shades, drawn after the shade list;
  // the list ends in the last band's colour, as filling band by band leaves
  // it. Where the toolkit keeps no shades, the bands go into the list.
  std::vector<tag_shade_run> runs;
  for (std::size_t k = 0; k < tris.by_level.size(); ++k) {
    if (tris.by_level[k].empty()) continue;
    tag_shade_run r;
    mcolor_get_norm_component(colour_of(k), r.r, r.g, r.b);
    r.triangles = &tris.by_level[k];
    runs.push_back(r);
  }
  drop_shade_cells();
  if (!runs.empty()) shade_cells_id = mgral::newShades(runs);
  for (std::size_t k = 0; k < tris.by_level.size(); ++k) {
    const std::vector<tag_mpoint>& t = tris.by_level[k];
    if (t.empty()) continue;
    set_color(colour_of(k));
    if (!shade_cells_id) mgral::drawGeometricObject(4, t.data(), static_cast<int>(t.size()));
  }
  drop_cells();  // recorded: their room goes back
  return true;
}

void mGraphicContourMap::drop_cells() {
  cells = tag_prepared_cells{};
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
                                           const tagGraphicContourParam& p, CoordinateConverter* conv,
                                           const isoline_analysis_param* traced)
    : mGraphicContour(std::move(g), std::move(lines), p, conv, traced) {
  init();
}

void mGraphicContourTlogp::clip_contour() {
  clipped.clear();
  drawn.resize(isolines.size());
  for (std::size_t k = 0; k < drawn.size(); ++k) drawn[k] = static_cast<int32_t>(k);
}

std::vector<mGraphicContour::shade_piece> mGraphicContourTlogp::shade_pieces() const {
  return mGraphicContour::shade_pieces();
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
                                                     CoordinateConverter* conv,
                                                     const isoline_analysis_param* traced)
    : mGraphicContour(std::move(g), std::move(lines), p, conv, traced) {
  cs2cs_transform();
  init();
}

std::vector<mGraphicContour::shade_piece> mGraphicContourPreproject::shade_pieces() const {
  // A band's edge is a straight line of the grid's plane: divided at the
  // grid's step before it is taken into longitude and latitude, it follows
  // that line there.
  const double step = std::min(std::fabs(grid.dlon), std::fabs(grid.dlat)) * 0.001;
  return split_shades(&km_to_world, &world_to_km, step);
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
  auto move_all = [&](tag_contour_store& store) {
    for (std::size_t i = 0; i < store.x.size(); ++i) {
      double x = store.x[i], y = store.y[i];
      move(x, y);
      store.x[i] = static_cast<float>(x), store.y[i] = static_cast<float>(y);
    }
    for (tag_isoline_label& l : store.labels) move(l.x, l.y);
  };
  move_all(isolines);
  move_all(polygons);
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
  view_geographic_box(&lonmin, &lonmax, &latmin, &latmax);
  float cx, cy;
  value_step_point(lonmin, lonmax, latmin, latmax, &cx, &cy);
  if (cx > 180.0f) cx -= 360.0f;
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
