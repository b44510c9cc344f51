/*
 * Carries out the toolkit's drawing calls on a QPainter and imitates OpenGL display lists with
 * stored closures. Drawing calls, colour, line width and line style go through record(), which
 * runs them at once or appends them to the open list for executeBatchList() to replay. place()
 * positions a recorded symbol by swapping g_current, the transform that drawing operations read
 * when they run. The symbol lists are built through this same path, with newBatchList() and
 * endBatchList() bracketing the calls meant for a list.
 */
#include "tools/toolbox_icons/painter_toolkit.h"

#include <QPolygonF>
#include <cmath>
#include <cwchar>

#include "render/mgral.h"
#include "render/mgral_resource.h"
#include "render/symbol_interpreter.h"
#include "tools/symbol_sheet.h"

namespace {

constexpr double kDegree = M_PI / 180.0;

// Stroke tables become recorded lists of line strips.
class painter_interpreter : public mgralSymbolInterpreter {
 public:
  explicit painter_interpreter(mgral_toolkit* tk) : tk(tk) {}
  unsigned int getBatchList() override {
    const unsigned int id = tk->newBatchList();
    for (const tag_mline& line : strokes())
      tk->drawGeometricObject(line.closed ? 2 : 3, line.points.data(), static_cast<int>(line.points.size()));
    tk->endBatchList();
    return id;
  }

 private:
  mgral_toolkit* tk;
};

// The symbol lists, with the geometry of the OpenGL store.
class painter_resource : public mgral_resource {
 public:
  explicit painter_resource(mgral_toolkit* tk) : tk(tk) {
    interpreter = new painter_interpreter(tk);
    init_resource();
  }
  ~painter_resource() override { delete interpreter; }

  void release_resource() override {}
  void create_symbol_list() override {
    const tag_mpoint dot[] = {{0, 0, 0}};
    const tag_mpoint square[] = {{-32, -32, 0}, {-32, 32, 0}, {32, 32, 0}, {32, -32, 0}};
    const tag_mpoint bar[] = {{-20, -60, 0}, {-20, 60, 0}, {20, 60, 0}, {20, -60, 0}};
    const tag_mpoint cross[] = {{-32, 0, 0}, {32, 0, 0}, {0, 32, 0}, {0, -32, 0}};
    const tag_mpoint bar_middle[] = {{-20, 0, 0}, {20, 0, 0}};
    std::vector<tag_mpoint> circle;
    // 61 points at 6 degree steps run from -90 to 270, so the last point falls on the first and
    // closes the ring.
    for (int i = 0; i < 61; ++i) circle.push_back(on_circle(30, -90.0 + 6.0 * i));
    auto list = [&](std::function<void()> body) {
      const unsigned int id = tk->newBatchList();
      body();
      tk->endBatchList();
      return id;
    };
    marks[MARK_STATION_DOT] = list([&] { tk->drawGeometricObject(0, dot, 1); });
    marks[MARK_FILLED_CIRCLE] = list([&] { tk->drawGeometricObject(9, circle.data(), 61); });
    marks[MARK_FILLED_SQUARE] = list([&] { tk->drawGeometricObject(7, square, 4); });
    marks[MARK_FILLED_BAR] = list([&] { tk->drawGeometricObject(7, bar, 4); });
    marks[MARK_CROSS] = list([&] { tk->drawGeometricObject(1, cross, 4); });
    marks[MARK_FRAMED_BAR] = list([&] {
      tk->drawGeometricObject(2, bar, 4);
      tk->drawGeometricObject(1, bar_middle, 2);
    });
  }
  unsigned int create_one_wind_list(int pennants, int barbs, int halves) override {
    const std::vector<tag_mpoint> segments = mgral_wind_barb_segments(pennants, barbs, halves);
    const unsigned int id = tk->newBatchList();
    tk->drawGeometricObject(1, segments.data(), static_cast<int>(segments.size()));
    tk->endBatchList();
    return id;
  }
  unsigned int create_one_cloud_amount_list(int n) override {
    std::vector<tag_mpoint> fan = {{0, 0, 0}}, rim;
    // The fan starts at the centre and sweeps 36 degrees per unit of n from the bottom: n = 5 ends
    // at 90, half the disc. For n = 0 there is one rim point, which makes no triangle.
    for (int a = -90; a <= n * 36 - 90; a += 3) fan.push_back(on_circle(30, a));
    for (int i = 0; i < 151; ++i) rim.push_back(on_circle(30, -90.0 + 3.0 * i));
    const unsigned int id = tk->newBatchList();
    tk->drawGeometricObject(6, fan.data(), static_cast<int>(fan.size()));
    tk->drawGeometricObject(3, rim.data(), static_cast<int>(rim.size()));
    tk->endBatchList();
    return id;
  }

 private:
  static tag_mpoint on_circle(float r, double degrees) {
    return {static_cast<float>(r * std::cos(degrees * kDegree)),
            static_cast<float>(r * std::sin(degrees * kDegree)), 0};
  }
  mgral_toolkit* tk;
};

QColor from_float(float r, float g, float b, float a) {
  return QColor::fromRgbF(std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f),
                          std::clamp(a, 0.0f, 1.0f));
}

// The transform placing is done in; a recorded list replays in the one in
// force when it is executed.
QTransform g_current;

}  // namespace

mgral_painter::mgral_painter(QPainter* painter, int w, int h) : p(painter), width(w), height(h) {
  p->setRenderHint(QPainter::Antialiasing, true);
  // g_current is shared by all painters and holds the value set last, so work with two painters
  // must not be interleaved.
  g_current = modelview;
  resource = new painter_resource(this);
}

mgral_painter::~mgral_painter() = default;

// Operations may run long after the call, so they capture their arguments by value. Colour, line
// width and g_current are read when they run: a symbol list that sets no colour takes the one in
// force at replay.
void mgral_painter::record(std::function<void()> op) {
  if (recording != 0)
    lists[recording].push_back(std::move(op));
  else
    op();
}

void mgral_painter::setupProjectionViewport(int w, int h) {
  width = w;
  height = h;
}

void mgral_painter::setupModelView(float tx, float ty, float sx, float sy) {
  modelview = QTransform().translate(tx, ty).scale(sx, sy);
  g_current = modelview;
}

void mgral_painter::convertCoordDev2Toolkit(int dx, int dy, float* x, float* y) {
  *x = static_cast<float>(dx);
  *y = static_cast<float>(dy);
}

void mgral_painter::convertCoordToolkit2Dev(float x, float y, int* dx, int* dy) {
  *dx = static_cast<int>(x);
  *dy = static_cast<int>(y);
}

void mgral_painter::getViewport(int v[4]) {
  v[0] = v[1] = 0;
  v[2] = width;
  v[3] = height;
}

void mgral_painter::foregroundColor4f(float r, float g, float b, float a) {
  record([this, c = from_float(r, g, b, a)] { colour = c; });
}

void mgral_painter::backgroundColor(float r, float g, float b, float a) {
  background = from_float(r, g, b, a);
}

void mgral_painter::updateBackgroundColor() {
  p->save();
  p->resetTransform();
  p->fillRect(0, 0, width, height, background);
  p->restore();
}

void mgral_painter::setLineWidth(float w) {
  record([this, w] { line_width = w; });
}

void mgral_painter::setLineStyle(int enable, unsigned short style) {
  // line_width is read here to turn pixels into Qt's pen-width units, so the width must be set
  // before the style: at width 2 and factor 1, a run of 4 bits becomes 2.
  record([this, enable, style] {
    dashes.clear();
    int factor = 1;
    unsigned short pattern = 0xFFFF;
    if (!mgral_line_stipple(enable, style, &factor, &pattern)) return;
    // The 16 bits from the lowest, as OpenGL reads them: runs of drawn and
    // skipped pixels, each `factor` long, in units of the pen width.
    const qreal unit = factor / std::max(1.0f, line_width);
    bool on = pattern & 1;
    int run = 0;
    // Qt reads a pattern as dash, gap, dash and so on; a zero dash lets it start with a gap. At
    // unit 1, 0x00FF gives 8, 8 and 0xF0F0 gives 0, 4, 4, 4, 4.
    if (!on) dashes.push_back(0);
    for (int bit = 0; bit < 16; ++bit) {
      const bool b = (pattern >> bit) & 1;
      if (b == on) {
        ++run;
        continue;
      }
      dashes.push_back(run * unit);
      on = b;
      run = 1;
    }
    dashes.push_back(run * unit);
    // Dashes and gaps must pair up, so an odd count gets a zero gap: 0xFFFF gives 16, 0.
    if (dashes.size() % 2) dashes.push_back(0);
  });
}

QPen mgral_painter::pen() const {
  QPen pen(colour, std::max(1.0f, line_width), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
  // Keeps the width in device pixels, so the scale in g_current does not thicken lines.
  pen.setCosmetic(true);
  if (!dashes.empty()) pen.setDashPattern(QVector<qreal>(dashes.begin(), dashes.end()));
  return pen;
}

void mgral_painter::drawGeometricObject(int primitive, const tag_mpoint* points, int n) {
  if (primitive < 0 || primitive > 9 || !points || n <= 0) return;
  QPolygonF poly;
  // The points are copied, which lets callers pass arrays that are gone by the time a list is
  // replayed, as create_symbol_list() does. z is dropped.
  for (int i = 0; i < n; ++i) poly << QPointF(points[i].x, points[i].y);
  record([this, primitive, poly] {
    p->save();
    // Replaces the painter's transform instead of adding to it, using g_current as it stands when
    // the operation runs.
    p->setTransform(g_current);
    p->setBrush(Qt::NoBrush);
    p->setPen(pen());
    switch (primitive) {
      case 0:  // points: dots of the line width, at least 4 pixels
        p->setPen(Qt::NoPen);
        p->setBrush(colour);
        for (const QPointF& q : poly) {
          // The centre is mapped by hand and the dot drawn untransformed, so zooming moves it
          // without resizing it.
          const QPointF c = g_current.map(q);
          p->save();
          p->resetTransform();
          p->drawEllipse(c, 2.0, 2.0);
          p->restore();
        }
        break;
      case 1:
        for (int i = 0; i + 1 < poly.size(); i += 2) p->drawLine(poly[i], poly[i + 1]);
        break;
      case 2:
        p->drawPolygon(poly);
        break;
      case 3:
        p->drawPolyline(poly);
        break;
      default: {
        // Filled primitives: triangles, strips, fans, quads and polygons.
        p->setPen(Qt::NoPen);
        p->setBrush(colour);
        QPainterPath path;
        // Overlapping pieces wound the same way stay filled, where Qt's default odd-even rule
        // would open holes.
        path.setFillRule(Qt::WindingFill);
        const int k = poly.size();
        if (primitive == 4) {
          for (int i = 0; i + 2 < k; i += 3) path.addPolygon(QPolygonF({poly[i], poly[i + 1], poly[i + 2]}));
        } else if (primitive == 5 || primitive == 8) {
          // k points give k - 2 triangles. A quad strip fills the same way: points 0 to 3 make 0 1
          // 2 and 1 2 3, which together cover the quad.
          for (int i = 0; i + 2 < k; ++i) path.addPolygon(QPolygonF({poly[i], poly[i + 1], poly[i + 2]}));
        } else if (primitive == 6) {
          for (int i = 1; i + 1 < k; ++i) path.addPolygon(QPolygonF({poly[0], poly[i], poly[i + 1]}));
        } else if (primitive == 7) {
          for (int i = 0; i + 3 < k; i += 4)
            path.addPolygon(QPolygonF({poly[i], poly[i + 1], poly[i + 2], poly[i + 3]}));
        } else {
          path.addPolygon(poly);
        }
        p->drawPath(path);
        break;
      }
    }
    p->restore();
  });
}

void mgral_painter::place(unsigned int list, float x, float y, float size, float scale, float rotate_z,
                          bool flip) {
  if (list == 0 || scale == 0) return;
  record([=, this] {
    // The last call acts first: a point is turned, mirrored, scaled and then moved to (x, y).
    // Dividing by scale cancels a zoom of the same value: with a modelview scale of 4, scale 4 and
    // size 1, one symbol unit is one pixel.
    QTransform local = QTransform(g_current).translate(x, y).scale(size / scale, size / scale);
    if (flip) local.scale(1, -1);
    if (rotate_z != 0) local.rotate(rotate_z);
    const QTransform saved = g_current;
    g_current = local;
    executeBatchList(list);
    g_current = saved;
  });
}

void mgral_painter::drawStationAsDot(float x, float y, float dx, float dy, float size, float scale) {
  // dx and dy count steps of 10 pixels when scale matches the zoom: dx = 1 at scale 2 adds 5
  // units, or 10 pixels. size does not affect them.
  place(resource->marks[mgral_resource::MARK_STATION_DOT], x + dx * 10 / scale, y + dy * 10 / scale, size,
        scale, 0, true);
}

void mgral_painter::drawWind(float speed, float direction, float x, float y, float size, float scale) {
  // Negated because of the flip: at direction 90 a list point (0, 1), above the centre, turns to
  // (1, 0), to its right.
  place(resource->wind[mgral_wind_list_index(speed)], x, y, size, scale, -direction, true);
}

// An integer first argument selects this overload and is looked up as a code, not a speed; a
// negative entry draws nothing.
void mgral_painter::drawWind(int code, float direction, float x, float y, float size, float scale) {
  const int entry = mgral_named_wind_entry(code);
  if (entry >= 0) place(resource->named[entry], x, y, size, scale, -direction, true);
}

void mgral_painter::drawWeatherSymbol(int code, float x, float y, float dx, float dy, float size, float scale,
                                      int index) {
  place(resource->symbol_list(mgral_weather_symbol_ref(code, index)), x + dx * 10 / scale,
        y + dy * 10 / scale, size, scale, 0, true);
}

void mgral_painter::drawGeometricShape(int shape, float x, float y, float size, float scale, float angle) {
  if (shape >= 0 && shape <= 4) place(resource->marks[shape + 1], x, y, size, scale, -angle, false);
}

void mgral_painter::draw_text(const std::wstring& text, float x, float y, float dx, float angle, float size,
                              float scale) {
  if (text.empty() || scale == 0) return;
  std::string ascii;
  // '?' has no glyph in the stroke alphabet, so a replaced character leaves a gap yet still counts
  // towards the width.
  for (wchar_t c : text) ascii.push_back(c < 128 ? static_cast<char>(c) : '?');
  record([=, this] {
    // The stroke alphabet: glyphs of 4 by 6 units advancing 6, y down, set
    // on the baseline at (x, y) as the fonts are; a text of height 16 at
    // size 1.
    const double unit = 16.0 / 6.0;
    const double advance = 6 * unit * static_cast<double>(ascii.size()) - 2 * unit;
    // A negative dx is a fraction of the text width, so -0.5 centres and -1 right-aligns;
    // otherwise it counts steps of 8 units.
    const double ox = dx < 0 ? dx * advance : dx * 8;
    p->save();
    p->setTransform(QTransform(g_current)
                        .translate(x, y)
                        .scale(text_scale * size / scale, text_scale * size / scale)
                        .rotate(-angle));
    QPen glyph_pen(colour, text_pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    glyph_pen.setCosmetic(true);
    p->setPen(glyph_pen);
    p->setBrush(Qt::NoBrush);
    symbol_sheet::draw_label(*p, ascii, ox, -6 * unit, unit);
    p->restore();
  });
}

void mgral_painter::drawString(const char* text, float x, float y, float dx, float, float angle, float size,
                               float scale) {
  if (text) draw_text(mgral_decode_text(text), x, y, dx, angle, size, scale);
}

void mgral_painter::drawString(const wchar_t* text, float x, float y, float dx, float, float angle,
                               float size, float scale) {
  if (text) draw_text(text, x, y, dx, angle, size, scale);
}

void mgral_painter::executeBatchList(unsigned int list) {
  // An unknown or deleted id draws nothing. A direct call replays at once even while another list
  // is being recorded; place() instead records the call and the id is looked up at replay.
  auto it = lists.find(list);
  if (it == lists.end()) return;
  for (const auto& op : it->second) op();
}

void mgral_painter::deleteBatchLists(unsigned int first, int count) {
  for (int i = 0; i < count; ++i) lists.erase(first + static_cast<unsigned int>(i));
}

unsigned int mgral_painter::newBatchList() {
  // Ids count up and are not reused after deletion. recording holds one id, so lists cannot be
  // recorded inside one another.
  recording = next_list++;
  lists[recording];
  return recording;
}

void mgral_painter::endBatchList() {
  recording = 0;
}

void mgral_painter::newTesselation() {
  record([this] {
    tessellation = QPainterPath();
    tessellation.setFillRule(Qt::WindingFill);
  });
}

void mgral_painter::addTesselationPolygon(const tag_mpoint* points, int n) {
  if (!points || n <= 0) return;
  QPolygonF poly;
  for (int i = 0; i < n; ++i) poly << QPointF(points[i].x, points[i].y);
  // Contours are mapped to device coordinates as they are added, under the transform then in
  // force, which is why endTesselation() draws with the transform reset.
  record([this, poly] { tessellation.addPolygon(g_current.map(poly)); });
}

void mgral_painter::endTesselation() {
  record([this] {
    p->save();
    p->resetTransform();
    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    p->drawPath(tessellation);
    p->restore();
  });
}
