// The chart-element editing entry points of the layer list: what the drawing
// tools' commands call to make, insert, replace, remove, highlight, reshape
// and move the elements of the drawing chart.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "data/geometry.h"
#include "data/owned_array.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_cross_section.h"
#include "layers/mgraphic_layer_model_base.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/longitude_turn.h"
#include "render/map_projection.h"
#include "render/mgraphic_image2d.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linesegment.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"

namespace {

bool in(int code, int lo, int hi) {
  return code >= lo && code <= hi;
}

bool is_wind_code(int code) {
  return in(code, 102, 111) || code == 139 || code == 211;
}

bool is_symbol_code(int code) {
  return code == 101 || in(code, 112, 138) || code == 140 || code == 212 || code == 223 || code == 224;
}

// Lines drawn as isolines, which take labels.
bool is_isoline_code(int code) {
  return code == 147 || code == 150 || code == 156 || in(code, 201, 206) || code == 209 ||
         in(code, 213, 218) || code == 221 || in(code, 225, 228) || in(code, 236, 248);
}

bool is_linestrip_code(int code) {
  return in(code, 141, 146) || code == 148 || code == 149 || code == 151 || code == 207 || code == 208 ||
         code == 210 || code == 219 || code == 220 || code == 222 || in(code, 229, 232);
}

// Appends a new element to the chart; returns it.
mGraphicComponent* into(mGraphicSynopticChart* chart, mGraphicComponent* element) {
  chart->Add(element);
  return element;
}

// Code 235 keeps its points as drawn.
constexpr int kUnsmoothedIsoline = 235;

// The element the composite's Remove(id) would delete: at each level a
// child of that id before anything inside it, children in order.
mGraphicComponent* find_for_removal(mGraphicComponent* root, unsigned long id) {
  auto* composite = dynamic_cast<mGraphicCompositeComponent*>(root);
  if (!composite) return nullptr;
  for (mGraphicComponent* c : composite->getChildren()) {
    if (!c) continue;
    if (c->id == id) return c;
    if (mGraphicComponent* found = find_for_removal(c, id)) return found;
  }
  return nullptr;
}

// The direction a wind barb takes from its drawn vector: 270 - the vector's
// angle from the east, in 0 to 360 (360 itself kept). A vector across 180
// degrees points the short way across it, as it was drawn.
float wind_direction(float lon1, float lat1, float lon2, float lat2) {
  const double east = std::remainder(double(lon2) - lon1, 360.0);
  if (std::isfinite(east)) lon2 = static_cast<float>(lon1 + east);
  double d = 270.0 - vector_dir(lon1, lat1, lon2, lat2);
  while (d > 360.0) d -= 360.0;
  while (d < 0.0) d += 360.0;
  return static_cast<float>(d);
}

// The smooth line through the points (the arrays are compacted in place),
// as single-precision longitudes and latitudes; false when the points give
// no line. By a pole, where a line drawn on a polar map turns sharply in
// longitude, the smoothing may swing past the pole: the line goes as far as
// the pole and no further (beyond it there is no place on the globe).
bool spline_line(std::vector<double>& x, std::vector<double>& y, std::vector<float>& lon,
                 std::vector<float>& lat) {
  int m = 0;
  owned_array<double> out(spline(x.data(), y.data(), static_cast<int>(x.size()), 3, &m));
  if (!out || m < 2) return false;
  lon.resize(static_cast<size_t>(m));
  lat.resize(static_cast<size_t>(m));
  for (int k = 0; k < m; ++k) {
    lon[k] = static_cast<float>(out.get()[2 * k]);
    lat[k] = static_cast<float>(std::clamp(out.get()[2 * k + 1], -90.0, 90.0));
  }
  return true;
}

// The tools give longitudes from -180 to 180: points on both sides of 180
// degrees are smoothed the short way across it, as they were drawn, and the
// smoothed longitudes brought back to -180..180.
bool smooth(int n, const float* lons, const float* lats, std::vector<float>& lon, std::vector<float>& lat) {
  if (n < 2 || !lons || !lats) return false;
  std::vector<double> x(lons, lons + n), y(lats, lats + n);
  const bool unwrapped = unwrap_longitudes(x);
  if (!spline_line(x, y, lon, lat)) return false;
  if (unwrapped)
    for (float& v : lon) v = static_cast<float>(std::remainder(double(v), 360.0));
  return true;
}

// Reshaping a line by a redrawn stroke: the old line's points are kept up
// to where the stroke starts on it (the head) and after where it ends near
// it (the tail), the stroke replaces what lies between, and the whole is
// smoothed again. Which way round the line the replaced part lies is guessed
// from the senses in which the line and the stroke run.
class line_reshape {
 public:
  line_reshape(const std::vector<float>& lon, const std::vector<float>& lat, int n, const float* slon,
               const float* slat)
      : xl(lon.begin(), lon.end()), yl(lat.begin(), lat.end()), xs(slon, slon + n), ys(slat, slat + n) {
    // Lines and strokes across 180 degrees are worked on the short way
    // across it: each longitude within 180 degrees of the one before, the
    // stroke in the turn of the line's point nearest its start. The new
    // points are brought back to -180..180.
    const bool line_moved = unwrap_longitudes(xl);
    const bool stroke_moved = unwrap_longitudes(xs);
    unwrapped = line_moved || stroke_moved;
    size_t nearest = 0;
    double best = HUGE_VAL;
    for (size_t k = 0; !xs.empty() && k < xl.size(); ++k) {
      const double d = std::hypot(std::remainder(xs[0] - xl[k], 360.0), ys[0] - yl[k]);
      if (d < best) best = d, nearest = k;
    }
    if (best < HUGE_VAL) {
      const double shift = xl[nearest] + std::remainder(xs[0] - xl[nearest], 360.0) - xs[0];
      if (shift != 0 && std::isfinite(shift)) {
        for (double& v : xs) v += shift;
        unwrapped = true;
      }
    }
  }

  // The new points; false, the line unchanged, when no new line is made.
  bool run(double tolerance, std::vector<float>& lon, std::vector<float>& lat) {
    const int N = static_cast<int>(xl.size()), n = static_cast<int>(xs.size());
    // Orientation needs two points of each.
    if (N < 2 || n < 2) return false;
    const int s = stroke_orientation(xs.data(), ys.data(), n);

    // Every fourth point of the line; all of them when that gives fewer than two.
    std::vector<double> ox, oy;
    for (int k = 0; k < N / 4; ++k) ox.push_back(xl[4 * k]), oy.push_back(yl[4 * k]);
    if (ox.size() < 2) ox = xl, oy = yl;
    int o = stroke_orientation(ox.data(), oy.data(), static_cast<int>(ox.size()));

    a = segment_near(xs[0], ys[0], tolerance);
    if (a < 0) {
      std::fputs("Strange error: the first stroke is not on the line.\n", stderr);
      return false;
    }
    b = segment_near(xs[n - 1], ys[n - 1], 6 * tolerance);

    bool wrap = false;
    if (o == 2 || o == -2) {
      std::vector<int> part;
      if (b == -1) {
        part = a <= N - a ? range(0, a) : range(a, N - 1);
      } else if (a <= b) {
        wrap = b - a > a + N - b;
        part = wrap ? concat(range(b, N - 1), range(0, a)) : range(a, b);
      } else {
        wrap = a - b > N - a + b;
        part = wrap ? concat(range(a, N - 1), range(0, b)) : range(b, a);
      }
      std::vector<double> px, py;
      for (int k : part) px.push_back(xl[k]), py.push_back(yl[k]);
      o = stroke_orientation(px.data(), py.data(), static_cast<int>(px.size()));
    }

    const bool same = o * s >= 0;
    if (same && !wrap) {
      head(0, +1);
      stroke();
      if (b != -1 && b != N - 1 && b + 1 != N - 1) tail(+1, N - 1);
    } else if (same) {
      if (a < b) std::fputs("Warning: wrong guess in modifying isoline.\n", stderr);
      head(a < b ? 0 : b, +1);
      stroke();
    } else if (!wrap) {
      head(N - 1, -1);
      stroke();
      if (b != -1 && b != 0 && b - 1 != 0) tail(-1, 0);
    } else {
      if (b < a) std::fputs("Warning: wrong guess in modifying isoline.\n", stderr);
      head(b < a ? N - 1 : b, -1);
      stroke();
    }
    // Against the line, the new points run from its end to its start: they
    // are turned back so that the line keeps its direction, and a front the
    // side its pips and humps stand on.
    if (!same) {
      std::reverse(px_.begin(), px_.end());
      std::reverse(py_.begin(), py_.end());
    }

    if (!spline_line(px_, py_, lon, lat)) return false;
    if (unwrapped)
      for (float& v : lon) v = static_cast<float>(std::remainder(double(v), 360.0));
    return true;
  }

 private:
  int segment_near(double x, double y, double tolerance) const {
    for (size_t k = 0; k + 1 < xl.size(); ++k)
      if (p2l(xl[k], yl[k], xl[k + 1], yl[k + 1], x, y, tolerance)) return static_cast<int>(k);
    return -1;
  }
  static std::vector<int> range(int from, int to) {
    std::vector<int> r;
    for (int k = from; k <= to; ++k) r.push_back(k);
    return r;
  }
  static std::vector<int> concat(std::vector<int> p, const std::vector<int>& q) {
    p.insert(p.end(), q.begin(), q.end());
    return p;
  }
  double step(int from, int to) const {
    const double dx = xl[to] - xl[from], dy = yl[to] - yl[from];
    return dx * dx + dy * dy;
  }
  void keep(int k) { px_.push_back(xl[k]), py_.push_back(yl[k]); }

  // The old line from `start` towards the start segment a (not taken),
  // going round the ends, thinned: a point is kept each time the squared
  // steps since the last kept one add up to 1 degree squared.
  void head(int start, int dir) {
    const int N = static_cast<int>(xl.size());
    keep(start);
    double sum = 0;
    for (int k = start, steps = 0; k != a && steps < N; ++steps) {
      const int next = (k + dir + N) % N;
      if (next == a) break;
      sum += step(k, next);
      k = next;
      if (sum >= 1.0) keep(k), sum = 0;
    }
  }
  // The old line after the end segment b towards its end `end`, thinned as
  // the head. The end point itself is kept: the part of the line the stroke
  // did not touch keeps its length.
  void tail(int dir, int end) {
    double sum = 0;
    for (int k = b; k + dir != end;) {
      sum += step(k, k + dir);
      k += dir;
      if (sum >= 1.0) keep(k), sum = 0;
    }
    keep(end);
  }
  void stroke() {
    px_.insert(px_.end(), xs.begin(), xs.end());
    py_.insert(py_.end(), ys.begin(), ys.end());
  }

  std::vector<double> xl, yl, xs, ys;
  std::vector<double> px_, py_;
  int a = -1, b = -1;
  bool unwrapped = false;
};

// The lowest and highest latitudes of an element's geographic points, its
// children's included; window-pixel elements have none.
void latitude_span(const mGraphicComponent* c, float& lowest, float& highest) {
  auto take = [&](float lat) {
    lowest = std::min(lowest, lat);
    highest = std::max(highest, lat);
  };
  if (auto* l = dynamic_cast<const mGraphicLinestrip*>(c)) {
    for (float lat : l->lat) take(lat);
  } else if (auto* s = dynamic_cast<const mGraphicWhetherSymbol*>(c)) {
    take(s->lat);
  } else if (auto* w = dynamic_cast<const mGraphicWind*>(c)) {
    take(w->lat);
  } else if (auto* t = dynamic_cast<const mGraphicText*>(c)) {
    if (t->code != mGraphicText::kWindowPixelCode) take(t->y);
  } else if (auto* g = dynamic_cast<const mGraphicLinesegment*>(c)) {
    take(g->y1);
    take(g->y2);
  } else if (auto* composite = dynamic_cast<const mGraphicCompositeComponent*>(c)) {
    for (const mGraphicComponent* child : composite->getChildren())
      if (child) latitude_span(child, lowest, highest);
  }
}

}  // namespace

bool graphicsLayerManager::holds(const mGraphicComponent* root, const mGraphicComponent* element) {
  if (!root || !element) return false;
  if (root == element) return true;
  const auto* composite = dynamic_cast<const mGraphicCompositeComponent*>(root);
  if (!composite) return false;
  for (const mGraphicComponent* c : composite->getChildren())
    if (holds(c, element)) return true;
  return false;
}

void graphicsLayerManager::unhighlight_within(const mGraphicComponent* doomed) {
  if (highlighted && holds(doomed, highlighted)) set_highlight(nullptr);
}

mGraphicSynopticChart* graphicsLayerManager::drawing_chart(bool make) {
  if (inside(drawing_index) && layers[drawing_index].kind == LAYER_SYNOPTIC_CHART)
    if (auto* chart = dynamic_cast<mGraphicSynopticChart*>(layers[drawing_index].layer)) return chart;
  if (!make) return nullptr;
  auto* chart = new mGraphicSynopticChart();
  if (layout) chart->SetLayout(layout);
  add_graphic_layer(LAYER_SYNOPTIC_CHART, true, chart);
  return chart;
}

void graphicsLayerManager::note_edit(const mGraphicComponent* element) {
  for (tag_graphics_layer& e : layers)
    if (auto* chart = dynamic_cast<mGraphicSynopticChart*>(e.layer); chart && holds(chart, element))
      chart->mark_modified();
}

mGraphicComponent* graphicsLayerManager::add_graphic_element(int code, float lon1, float lat1, float lon2,
                                                             float lat2) {
  if (code == mGraphicLinesegment::kCrossSectionCode) {
    // The cross-section line: the drawing cross section's new line, or a
    // new cross-section layer around it. Its ends are taken in the map's own
    // turn of longitudes round its centre, so that the section runs along
    // the line the map shows between them: the pointer's -180 to 180 would
    // send a line across 180 degrees the other way round the earth.
    if (const tag_proj_handle* map = proj_handle_info(hMP)) {
      const float centre = map->lon0 == -180.0f ? 180.0f : map->lon0;
      lon1 = longitude_in_turn_of(lon1, centre);
      lon2 = longitude_in_turn_of(lon2, centre);
    }
    auto* line = new mGraphicLinesegment(code, lon1, lat1, lon2, lat2);
    if (inside(drawing_index) && layers[drawing_index].kind == LAYER_CROSS_SECTION)
      if (auto* section = dynamic_cast<mGraphicLayerCrossSection*>(layers[drawing_index].layer)) {
        unhighlight_within(section);
        section->SetCrossLine(line);
        return line;
      }
    // A new section cuts through the model of the current layer when that is
    // a model layer (without its surface-only elements, as a restored section
    // reads it, and under its path so that the session can read it again);
    // otherwise it starts with no model and no path.
    mGraphicLayerCrossSection* section = nullptr;
    if (inside(current_index) && IsUniversalModelLayer(layers[current_index].kind))
      if (auto* model = dynamic_cast<mGraphicLayerModelBase*>(layers[current_index].layer)) {
        UniversalModel m = model->model;
        m.RemoveSurfaceElements();
        section = new mGraphicLayerCrossSection(model->path, m, line);
      }
    if (!section) section = new mGraphicLayerCrossSection(std::string(), line);
    if (layout) section->SetLayout(layout);
    add_graphic_layer(LAYER_CROSS_SECTION, true, section);
    return line;
  }
  if (!is_wind_code(code)) return nullptr;
  return into(drawing_chart(true),
              new mGraphicWind(code, lon1, lat1, wind_direction(lon1, lat1, lon2, lat2), 0));
}

mGraphicComponent* graphicsLayerManager::add_graphic_element(int code, float lon1, float lat1, float lon2,
                                                             float lat2, float speed) {
  if (code != mGraphicWind::kBySpeedCode) return nullptr;
  return into(drawing_chart(true),
              new mGraphicWind(code, lon1, lat1, wind_direction(lon1, lat1, lon2, lat2), speed));
}

mGraphicComponent* graphicsLayerManager::add_graphic_element(int code, float lon, float lat) {
  if (!is_symbol_code(code)) return nullptr;
  return into(drawing_chart(true), new mGraphicWhetherSymbol(code, lon, lat));
}

mGraphicComponent* graphicsLayerManager::add_graphic_element(int code, int n, const float* lons,
                                                             const float* lats, unsigned colour, int width,
                                                             int style) {
  const bool iso = is_isoline_code(code) || code == kUnsmoothedIsoline;
  if (!iso && !is_linestrip_code(code)) return nullptr;
  std::vector<float> lon, lat;
  if (code == kUnsmoothedIsoline) {
    if (n < 2 || !lons || !lats) return nullptr;
    lon.assign(lons, lons + n);
    lat.assign(lats, lats + n);
  } else if (!smooth(n, lons, lats, lon, lat)) {
    return nullptr;
  }
  const int m = static_cast<int>(lon.size());
  const bool own_attributes = width < 0 || style < 0;
  mGraphicComponent* element;
  if (iso)
    element = own_attributes ? new mGraphicIsoline(code, m, lon.data(), lat.data())
                             : new mGraphicIsoline(code, m, lon.data(), lat.data(), colour, width, style);
  else
    element = own_attributes ? new mGraphicLinestrip(code, m, lon.data(), lat.data())
                             : new mGraphicLinestrip(code, m, lon.data(), lat.data(), colour, width, style);
  return into(drawing_chart(true), element);
}

mGraphicComponent* graphicsLayerManager::add_graphic_element(int code, int n, const float* lons,
                                                             const float* lats) {
  return add_graphic_element(code, n, lons, lats, 0, -1, -1);
}

mGraphicComponent* graphicsLayerManager::add_graphic_element(int code, float lon, float lat, const char* text,
                                                             unsigned colour, int size) {
  const bool label = code == 158 || code == 250;
  if (!label && code != 152 && !in(code, 161, 164) && code != 233) return nullptr;
  const char* words = text ? text : "";
  auto* t = size < 0 ? new mGraphicText(code, lon, lat, words)
                     : new mGraphicText(code, lon, lat, words, colour, static_cast<unsigned>(size),
                                        GRAPHICS_TEXT_ALIGN_CENTER);
  if (!label) return into(drawing_chart(true), t);

  // A label goes into the highlighted isoline; there is a chart to draw on
  // afterwards all the same.
  mGraphicSynopticChart* chart = drawing_chart(true);
  auto* container = dynamic_cast<mGraphicCompositeComponent*>(highlighted);
  // The isoline is one of the chart drawn on, as every edit's (undo and
  // redo act on that chart): one picked on another chart takes no label.
  if (!container || !holds(chart, container)) {
    // Nothing to hold it: a label without an isoline is no element.
    delete t;
    return nullptr;
  }
  container->Add(t);
  note_edit(container);
  return t;
}

mGraphicComponent* graphicsLayerManager::add_graphic_element(int code, float lon, float lat,
                                                             const char* text) {
  return add_graphic_element(code, lon, lat, text, 0, -1);
}

mGraphicComponent* graphicsLayerManager::add_graphic_element(int width, int height,
                                                             const unsigned char* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return nullptr;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  return into(drawing_chart(true),
              new mGraphicImage2D(IMAGE_WINDOW_BOX, width, height, pixels, 100, 100 + w, 100, 100 + h));
}

mGraphicComponent* graphicsLayerManager::add_graphic_element(mGraphicComponent* element) {
  if (!element) return nullptr;
  mGraphicSynopticChart* chart = drawing_chart(false);
  if (!chart) {
    delete element;
    return nullptr;
  }
  chart->Add(element);
  return element;
}

mGraphicComponent* graphicsLayerManager::add_graphic_element(unsigned long id, mGraphicComponent* element) {
  if (!element) return nullptr;
  mGraphicSynopticChart* chart = drawing_chart(false);
  mGraphicCompositeComponent* target = nullptr;
  if (chart) {
    for (mGraphicComponent* c : chart->getChildren())
      if (c && c->id == id) {
        target = dynamic_cast<mGraphicCompositeComponent*>(c);
        break;
      }
    chart->Add(id, element);
  }
  // Only a container takes the element; anywhere else nobody would own it.
  if (!target) {
    delete element;
    return nullptr;
  }
  return element;
}

void graphicsLayerManager::replace_graphic_element(unsigned long id, mGraphicComponent* element) {
  mGraphicLayer* layer = get_drawing_graphics();
  if (!layer) {
    delete element;
    return;
  }
  unhighlight_within(find_for_removal(layer, id));
  layer->Remove(id);
  layer->Add(element);
}

void graphicsLayerManager::remove_graphic_element(unsigned long id) {
  mGraphicLayer* layer = get_drawing_graphics();
  if (!layer) return;
  unhighlight_within(find_for_removal(layer, id));
  layer->Remove(id);
}

void graphicsLayerManager::remove_highlighted_element() {
  mGraphicComponent* element = highlighted;
  set_highlight(nullptr);
  mGraphicLayer* layer = get_drawing_graphics();
  if (layer && element) layer->Remove(element);
}

double graphicsLayerManager::pick_tolerance_at(float lon, float lat) const {
  double reach = pick_tolerance;
  const float s = mGraphicComponent::scale;
  float x, y;
  if (hMP == -1 || !std::isfinite(s) || s <= 0.0f || project_world2image(hMP, &x, &y, 1, lon, lat) != 0 ||
      !std::isfinite(x) || !std::isfinite(y))
    return reach;
  // Map image units of that many screen pixels, each way along both axes;
  // the elements measure distances in degrees of longitude and latitude.
  const float d = kPickPixels / s;
  const float dx[4] = {d, -d, 0, 0}, dy[4] = {0, 0, d, -d};
  for (int k = 0; k < 4; ++k) {
    float plon, plat;
    if (project_image2world(hMP, &plon, &plat, 1, x + dx[k], y + dy[k]) != 0 || !std::isfinite(plon) ||
        !std::isfinite(plat))
      continue;
    double dlon = std::fabs(static_cast<double>(plon) - lon);
    if (dlon > 180.0) dlon = 360.0 - dlon;
    reach = std::max(reach, std::hypot(dlon, static_cast<double>(plat) - lat));
  }
  return std::min(reach, std::max(pick_tolerance, kMaxPickDegrees));
}

bool graphicsLayerManager::update_highlight(float lon, float lat) {
  mGraphicSynopticChart* chart = drawing_chart(false);
  if (!chart || !layers[drawing_index].visible) return false;
  const auto reach = static_cast<float>(pick_tolerance_at(lon, lat));
  for (mGraphicComponent* c : chart->getChildren()) {
    if (!c || !c->PointOnObject(lon, lat, reach)) continue;
    if (highlighted) highlighted->set_highlight_status(false);
    highlighted = c;
    c->set_highlight_status(true);
    return true;
  }
  if (!highlighted) return false;
  highlighted->set_highlight_status(false);
  highlighted = nullptr;
  return true;
}

void graphicsLayerManager::set_highlight(mGraphicComponent* element) {
  if (element) {
    highlighted = element;
    element->highlighted = true;
    return;
  }
  if (highlighted) highlighted->highlighted = false;
  highlighted = nullptr;
}

void graphicsLayerManager::modify_graphic_element(float lon1, float lat1, float lon2, float lat2) {
  auto* segment = dynamic_cast<mGraphicLinesegment*>(highlighted);
  if (!segment) return;
  segment->x1 = lon1;
  segment->y1 = lat1;
  segment->x2 = lon2;
  segment->y2 = lat2;
  segment->recreate_symbol_list();
  note_edit(segment);
}

bool graphicsLayerManager::modify_graphic_element(int n, const float* lons, const float* lats) {
  if (!highlighted || n <= 0 || !lons || !lats) return false;
  mGraphicLinestrip* line = nullptr;
  mGraphicIsoline* iso = nullptr;
  const std::string kind = highlighted->name();
  if (kind == "linestrip") {
    line = dynamic_cast<mGraphicLinestrip*>(highlighted);
  } else if (kind == "isoline" || kind == "closed_isoline" || kind == "isolinex") {
    iso = dynamic_cast<mGraphicIsoline*>(highlighted);
    if (iso)
      for (mGraphicComponent* c : iso->getChildren())
        if (c && c->name() == "linestrip") {
          line = dynamic_cast<mGraphicLinestrip*>(c);
          break;
        }
  }
  if (!line) return false;

  std::vector<float> lon, lat;
  // The stroke starts on the line within the reach that highlighted it.
  if (!line_reshape(line->lon, line->lat, n, lons, lats).run(pick_tolerance_at(lons[0], lats[0]), lon, lat))
    return false;
  if (lon == line->lon && lat == line->lat) return false;
  line->lon = std::move(lon);
  line->lat = std::move(lat);
  line->n = static_cast<int>(line->lon.size());
  line->recreate_symbol_list();

  // Labels more than a degree from every segment of the new line go.
  if (iso) {
    const auto& parts = iso->getChildren();
    for (size_t k = 0; k < parts.size();) {
      mGraphicComponent* c = parts[k];
      auto* label = c && c->name() == "text" ? dynamic_cast<mGraphicText*>(c) : nullptr;
      // The line's own test: its segments run the short way across 180.
      const bool near = !label || line->PointOnObject(label->x, label->y, 1.0f);
      if (near) {
        ++k;
      } else {
        iso->remove_swapping_last(c);
      }
    }
  }
  note_edit(highlighted);
  return true;
}

void graphicsLayerManager::move_graphic_element(float dlon, float dlat) {
  if (!highlighted) return;
  // Towards a pole the element goes as far as the pole: a latitude beyond
  // it is no place on the map, where it could be neither drawn nor picked.
  float lowest = HUGE_VALF, highest = -HUGE_VALF;
  latitude_span(highlighted, lowest, highest);
  if (dlat > 0 && highest <= 90.0f && highest + dlat > 90.0f) dlat = 90.0f - highest;
  if (dlat < 0 && lowest >= -90.0f && lowest + dlat < -90.0f) dlat = -90.0f - lowest;
  highlighted->OffsetPosition(dlon, dlat, 0);
  note_edit(highlighted);
}
