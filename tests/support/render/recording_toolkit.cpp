/*
 * Stands in for a real drawing toolkit and writes down what would have been drawn, so tests can
 * examine items instead of pixels. Drawing and state calls pass through emit(), which runs them at
 * once or stores them in the batch list being compiled; replaying a list runs the stored
 * operations later. An operation that draws takes the current state through make(), transforms its
 * points by the model-view and appends to items. Textures, lists and the viewport are kept as
 * plain bookkeeping, without any GL behind them.
 */
#include "tests/support/render/recording_toolkit.h"

#include <algorithm>

#include <cmath>
#include <cstring>
#include <cwchar>

#include "render/mgral.h"

namespace tvtest {

using mat4 = recording_toolkit::mat4;

// Matrices are stored by column, as OpenGL does: element (row, column) is m[column * 4 + row], so
// the diagonal sits at 0, 5, 10 and 15.
mat4 mat4::identity() {
  mat4 r{};
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
  return r;
}

// The right-hand factor acts on a point first: translate * scale scales and then moves.
mat4 mat4::operator*(const mat4& o) const {
  mat4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

mat4 mat4::translate(float x, float y, float z) {
  mat4 r = identity();
  // The fourth column, which apply() adds unscaled to each point.
  r.m[12] = x;
  r.m[13] = y;
  r.m[14] = z;
  return r;
}

mat4 mat4::scale(float x, float y, float z) {
  mat4 r = identity();
  r.m[0] = x;
  r.m[5] = y;
  r.m[10] = z;
  return r;
}

// The rotation of glRotate: degrees counter-clockwise about the axis.
mat4 mat4::rotate(float degrees, float ax, float ay, float az) {
  const double len = std::sqrt(double(ax) * ax + double(ay) * ay + double(az) * az);
  mat4 r = identity();
  // An axis of zero length has no direction and would divide by zero; the result is then no
  // rotation.
  if (len == 0) return r;
  const double x = ax / len, y = ay / len, z = az / len;
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
  // Written column by column, so each source line below is one column. For 90 degrees about z the
  // first column is (0, 1, 0): the x axis turns onto the y axis.
  const double v[9] = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y,
                       t * x * y - s * z, t * y * y + c,     t * y * z + s * x,
                       t * x * z + s * y, t * y * z - s * x, t * z * z + c};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) r.m[col * 4 + row] = static_cast<float>(v[col * 3 + row]);
  return r;
}

// Treats the point as having w = 1 and ignores the bottom row, which is enough for moves, scales
// and rotations but not for a perspective matrix.
tag_mpoint mat4::apply(float x, float y, float z) const {
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]};
}

namespace {
rec_item kind_item(rec_kind kind) {
  rec_item i;
  i.kind = kind;
  return i;
}
}  // namespace

recording_toolkit::recording_toolkit() {
  // A slot within 0..6, so text is recorded even when a test selects no font.
  font = 4;
}

// The pointers refer into items and are not copies; fetch them after the drawing is done, as
// further recording may move the items.
std::vector<const rec_item*> recording_toolkit::of(rec_kind kind) const {
  std::vector<const rec_item*> r;
  for (const rec_item& i : items)
    if (i.kind == kind) r.push_back(&i);
  return r;
}

// While a list is open the operation is only stored, so neither state nor items change until the
// list is executed. Operations must therefore own copies of their data and must not hold pointers
// of the caller.
void recording_toolkit::emit(std::function<void()> op) {
  if (compiling_id != 0)
    lists[compiling_id].push_back(std::move(op));
  else
    op();
}

// Reads the state at the moment the operation runs. A list that sets no colour of its own thus
// records the colour in force when it is replayed, not the one when it was compiled.
rec_item recording_toolkit::make(rec_kind kind) const {
  rec_item i;
  i.kind = kind;
  i.color = state.color;
  i.line_width = state.line_width;
  i.stipple_factor = state.stipple_factor;
  i.stipple_pattern = state.stipple_pattern;
  i.stencil = state.stencil;
  // The chain of lists being replayed, outermost first; empty for an item drawn directly.
  i.lists = replaying;
  i.strokes = drawing_strokes;
  i.font = font;
  return i;
}

int recording_toolkit::setupToolkit() {
  x0 = 0;
  y1 = 0;
  // The bounds follow the viewport with the origin at the top left: y1 is the top edge (0) and y0
  // the bottom edge (the height).
  x1 = static_cast<float>(viewport[2]);
  y0 = static_cast<float>(viewport[3]);
  return 0;
}

void recording_toolkit::setupProjectionViewport(int w, int h) {
  viewport[0] = viewport[1] = 0;
  viewport[2] = w;
  viewport[3] = h;
  x0 = 0;
  y1 = 0;
  x1 = static_cast<float>(w);
  y0 = static_cast<float>(h);
}

void recording_toolkit::setupModelView(float tx, float ty, float sx, float sy) {
  // Scales first, then moves: with tx = 5 and sx = 2, x = 10 becomes 25. It takes effect at once,
  // even while a list is open, and a replayed list uses the matrix in force at that time.
  modelview = mat4::translate(tx, ty, 0) * mat4::scale(sx, sy, 1);
}

// Measures from the left and top bounds in whichever direction the axis runs. With the bounds set
// by setupProjectionViewport both start at 0 and grow, so device (30, 40) stays (30, 40).
void recording_toolkit::convertCoordDev2Toolkit(int dx, int dy, float* x, float* y) {
  *x = x0 < x1 ? x0 + dx : x0 - dx;
  *y = y1 <= y0 ? y1 + dy : y1 - dy;
}

// The inverse for either axis direction; the cast drops the fraction, so 12.9 becomes 12.
void recording_toolkit::convertCoordToolkit2Dev(float x, float y, int* dx, int* dy) {
  *dx = static_cast<int>(x0 < x1 ? (x - x0) : -(x - x0));
  *dy = static_cast<int>(y0 < y1 ? -(y - y1) : (y - y1));
}

void recording_toolkit::getViewport(int v[4]) {
  for (int i = 0; i < 4; ++i) v[i] = viewport[i];
}

int recording_toolkit::getFramePixels(int* w, int* h, unsigned char** buffer) {
  const int vw = viewport[2], vh = viewport[3];
  // An empty viewport has no frame: the caller's buffer and sizes stay untouched.
  if (vw <= 0 || vh <= 0) return 1;
  if (*buffer == nullptr || *w != vw || *h != vh) {
    *w = vw;
    *h = vh;
    // The buffer must come from new[] or be null, since it is replaced here whenever the size
    // changes; the caller owns the new one.
    delete[] * buffer;
    *buffer = new unsigned char[static_cast<std::size_t>(vw) * vh * 4];
  }
  // Nothing is rasterised, so the frame is all zero bytes.
  std::memset(*buffer, 0, static_cast<std::size_t>(vw) * vh * 4);
  return 0;
}

void recording_toolkit::enableStencilTest(bool enable) {
  emit([this, enable] { state.stencil = enable ? rec_stencil::mask : rec_stencil::off; });
}

void recording_toolkit::applyStencilTest() {
  emit([this] {
    // Moves from writing the mask to drawing through it, but only if the stencil was enabled
    // before; otherwise drawing stays unmasked.
    if (state.stencil != rec_stencil::off) state.stencil = rec_stencil::test;
  });
}

void recording_toolkit::foregroundColor3f(float r, float g, float b) {
  foregroundColor4f(r, g, b, 1);
}

void recording_toolkit::foregroundColor4f(float r, float g, float b, float a) {
  emit([this, r, g, b, a] { state.color = {r, g, b, a}; });
}

void recording_toolkit::backgroundColor(float r, float g, float b, float a) {
  emit([this, r, g, b, a] {
    background[0] = r;
    background[1] = g;
    background[2] = b;
    background[3] = a;
  });
}

void recording_toolkit::updateBackgroundColor() {
  emit([this] {
    rec_item i = make(rec_kind::clear);
    // A clear is recorded with the background colour in place of the foreground colour that make()
    // filled in.
    i.color = {background[0], background[1], background[2], background[3]};
    items.push_back(std::move(i));
  });
}

void recording_toolkit::setLineWidth(float w) {
  emit([this, w] { state.line_width = w; });
}

void recording_toolkit::setLineStyle(int enable, unsigned short style) {
  emit([this, enable, style] {
    int factor = 0;
    unsigned short pattern = 0xFFFF;
    // A solid line is recorded as factor 0 with pattern 0xFFFF, whatever the helper left in the
    // two variables.
    if (!mgral_line_stipple(enable, style, &factor, &pattern)) factor = 0, pattern = 0xFFFF;
    state.stipple_factor = factor;
    state.stipple_pattern = pattern;
  });
}

unsigned int recording_toolkit::generateTexture(std::vector<unsigned char>& pixels, int* w, int* h) {
  // Four bytes per pixel are needed. Dividing instead of multiplying avoids overflow: for 3 x 2
  // pixels, 24 bytes give 24 / 4 / 3 = 2 rows and pass, 20 bytes give 1 and are refused.
  if (*w <= 0 || *h <= 0 || pixels.size() / 4 / static_cast<std::size_t>(*w) < static_cast<std::size_t>(*h))
    return 0;
  // Textures of any size, as the OpenGL toolkit uploads them.
  const int nw = mgral_texture_size(*w, max_texture_size, true);
  const int nh = mgral_texture_size(*h, max_texture_size, true);
  if (nw == 0 || nh == 0) return 0;
  if (nw != *w || nh != *h) {
    // Nearest sampling stands in for the GL image scaler.
    std::vector<unsigned char> scaled(static_cast<std::size_t>(nw) * nh * 4);
    for (int r = 0; r < nh; ++r)
      for (int c = 0; c < nw; ++c) {
        // Maps each target row and column back to a source one, rounding down: shrinking 4 rows to
        // 2 takes rows 0 and 2.
        const std::size_t sr = static_cast<std::size_t>(r) * *h / nh,
                          sc = static_cast<std::size_t>(c) * *w / nw;
        std::memcpy(&scaled[(static_cast<std::size_t>(r) * nw + c) * 4], &pixels[(sr * *w + sc) * 4], 4);
      }
    // The caller's pixels and sizes are replaced too, so they describe the texture as stored and
    // not as passed in.
    pixels.swap(scaled);
    *w = nw;
    *h = nh;
  }
  // Ids are counted up and not reused after deletion, so a stale id cannot match a later texture.
  const unsigned int id = next_texture++;
  textures[id] = {*w, *h};
  return id;
}

void recording_toolkit::deleteTextures(int n, const unsigned int* ids) {
  for (int i = 0; ids && i < n; ++i) textures.erase(ids[i]);
}

void recording_toolkit::texture_item(unsigned int texture, float** vertices, float** texcoords, int strips,
                                     int columns, int dims) {
  // The texture coordinates must be present but are not recorded.
  if (!vertices || !texcoords || strips <= 0 || columns <= 0) return;
  std::vector<std::vector<float>> copy;
  for (int s = 0; s < strips; ++s) {
    if (!vertices[s]) continue;
    // The vertices are copied because the caller's arrays may be gone when a list is replayed. A
    // strip has two vertices per column: 3 columns in 2 dimensions are 12 floats, hence 6 points.
    copy.emplace_back(vertices[s], vertices[s] + 2 * columns * dims);
  }
  emit([this, texture, copy, dims] {
    rec_item i = make(rec_kind::texture);
    i.texture = texture;
    auto t = textures.find(texture);
    // Looked up when the operation runs; a texture that was deleted by then leaves the item's size
    // at its default.
    if (t != textures.end()) i.texture_width = t->second.first, i.texture_height = t->second.second;
    for (const auto& strip : copy)
      for (std::size_t k = 0; k + dims <= strip.size(); k += dims)
        i.points.push_back(modelview.apply(strip[k], strip[k + 1], dims == 3 ? strip[k + 2] : 0));
    items.push_back(std::move(i));
  });
}

void recording_toolkit::drawTexture(unsigned int texture, float** vertices, float** texcoords, int strips,
                                    int columns) {
  texture_item(texture, vertices, texcoords, strips, columns, 2);
}

void recording_toolkit::drawTexture3(unsigned int texture, float** vertices, float** texcoords, int strips,
                                     int columns) {
  texture_item(texture, vertices, texcoords, strips, columns, 3);
}

void recording_toolkit::drawTexture(unsigned int texture, float qx0, float qy0, float qx1, float qy1) {
  emit([=, this] {
    rec_item i = make(rec_kind::texture);
    i.texture = texture;
    auto t = textures.find(texture);
    if (t != textures.end()) i.texture_width = t->second.first, i.texture_height = t->second.second;
    // The corners go around the quad, starting and ending on the qx0 and qx1 sides of the qy0
    // edge.
    i.points = {modelview.apply(qx0, qy0, 0), modelview.apply(qx0, qy1, 0), modelview.apply(qx1, qy1, 0),
                modelview.apply(qx1, qy0, 0)};
    items.push_back(std::move(i));
  });
}

void recording_toolkit::text_item(const std::wstring& text, std::size_t columns, float x, float y, float dx,
                                  float dy, float angle, float size, float scale) {
  emit([=, this] {
    // As the OpenGL toolkit: a slot outside 0..6 draws nothing.
    if (font < 0 || font > 6) return;
    float ox = 0, oy = 0;
    mgral_text_offset(font, columns, dx, dy, scale, &ox, &oy);
    // Read from the right: the text is rotated, turned over about the x axis because y runs down
    // the view while glyphs point up, scaled and then moved. A size of 24 at scale 2 draws at a
    // factor of 12.
    const mat4 local = modelview * mat4::translate(x + ox, y + oy, 0) *
                       mat4::scale(size / scale, size / scale, 1) * mat4::rotate(180, 1, 0, 0) *
                       mat4::rotate(angle, 0, 0, 1);
    rec_item i = make(rec_kind::text);
    i.text = text;
    i.angle = angle;
    i.points = {local.apply(0, 0, 0)};
    const tag_mpoint u = local.apply(1, 0, 0);
    // The length of a unit step along the text after all transformations, so it includes the zoom
    // of the model-view and does not depend on the angle.
    i.pixel_scale = std::hypot(u.x - i.points[0].x, u.y - i.points[0].y);
    items.push_back(std::move(i));
  });
}

void recording_toolkit::drawString(const char* text, float x, float y, float dx, float dy, float angle,
                                   float size, float scale) {
  if (!text) return;
  // The column count is taken in bytes before decoding, so a character of several bytes counts as
  // several columns for the offset; the wide overload counts wide characters.
  text_item(mgral_decode_text(text), std::strlen(text), x, y, dx, dy, angle, size, scale);
}

void recording_toolkit::drawString(const wchar_t* text, float x, float y, float dx, float dy, float angle,
                                   float size, float scale) {
  if (!text) return;
  text_item(text, std::wcslen(text), x, y, dx, dy, angle, size, scale);
}

void recording_toolkit::drawString3(const char* text, float x, float y, float z, float ax, float ay, float az,
                                    float size) {
  if (!text) return;
  const std::wstring wide = mgral_decode_text(text);
  emit([=, this] {
    if (font < 0 || font > 6) return;
    // Rotates about x, then y, then z. Unlike the flat text, this has neither an alignment offset
    // nor a turn about the x axis, and pixel_scale is not filled in.
    const mat4 local = modelview * mat4::translate(x, y, z) * mat4::scale(size, size, size) *
                       mat4::rotate(az, 0, 0, 1) * mat4::rotate(ay, 0, 1, 0) * mat4::rotate(ax, 1, 0, 0);
    rec_item i = make(rec_kind::text);
    i.text = wide;
    i.angle = az;
    i.points = {local.apply(0, 0, 0)};
    items.push_back(std::move(i));
  });
}

// The prototype carries only what identifies the symbol; colour, stencil and list chain come from
// make() when the operation runs, which is why the fields are copied one by one.
void recording_toolkit::symbol_item(rec_item proto, float x, float y, float size, float scale, float rotate_z,
                                    bool flip) {
  emit([=, this] {
    mat4 local = modelview * mat4::translate(x, y, 0) * mat4::scale(size / scale, size / scale, 1);
    // Turns the symbol over after its own rotation, for shapes drawn with y pointing up.
    if (flip) local = local * mat4::rotate(180, 1, 0, 0);
    local = local * mat4::rotate(rotate_z, 0, 0, 1);
    rec_item i = make(proto.kind);
    i.code = proto.code;
    i.index = proto.index;
    i.wind_list = proto.wind_list;
    i.named_entry = proto.named_entry;
    i.symbol = proto.symbol;
    i.angle = proto.angle;
    i.points = {local.apply(0, 0, 0)};
    // A second point 100 units up the symbol's own y axis lets a test read off where the shaft
    // points.
    if (i.kind == rec_kind::wind || i.kind == rec_kind::wind_code) i.points.push_back(local.apply(0, 100, 0));
    const tag_mpoint u = local.apply(1, 0, 0);
    i.pixel_scale = std::hypot(u.x - i.points[0].x, u.y - i.points[0].y);
    items.push_back(std::move(i));
  });
}

void recording_toolkit::drawStationAsDot(float x, float y, float dx, float dy, float size, float scale) {
  // The offset is in steps of 10 units divided by the scale: dx = 1 at scale 2 moves the dot by 5.
  symbol_item(kind_item(rec_kind::station), x + dx * 10 / scale, y + dy * 10 / scale, size, scale, 0, true);
}

void recording_toolkit::drawWind(float speed, float direction, float x, float y, float size, float scale) {
  rec_item p = kind_item(rec_kind::wind);
  p.wind_list = mgral_wind_list_index(speed);
  p.angle = direction;
  // The negative angle and the flip together give a compass bearing. With y running down,
  // direction 0 puts the shaft's second point straight above the station, and 90 puts it to the
  // right.
  symbol_item(p, x, y, size, scale, -direction, true);
}

void recording_toolkit::drawWind(int code, float direction, float x, float y, float size, float scale) {
  rec_item p = kind_item(rec_kind::wind_code);
  p.code = code;
  p.named_entry = mgral_named_wind_entry(code);
  // A code without an entry records nothing, so a test sees no item rather than an empty one.
  if (p.named_entry < 0) return;
  p.angle = direction;
  symbol_item(p, x, y, size, scale, -direction, true);
}

void recording_toolkit::drawWeatherSymbol(int code, float x, float y, float dx, float dy, float size,
                                          float scale, int index) {
  rec_item p = kind_item(rec_kind::weather);
  p.code = code;
  p.index = index;
  p.symbol = mgral_weather_symbol_ref(code, index);
  // A code and index without a symbol leave no item.
  if (p.symbol.group == mgral_symbol_group::none) return;
  symbol_item(p, x + dx * 10 / scale, y + dy * 10 / scale, size, scale, 0, true);
}

void recording_toolkit::drawGeometricShape(int shape, float x, float y, float size, float scale,
                                           float angle) {
  if (shape < 0 || shape > 4) return;
  rec_item p = kind_item(rec_kind::shape);
  p.code = shape;
  p.angle = angle;
  // Not flipped, unlike the symbols above: where y runs down, the negative angle turns the shape
  // counter-clockwise on the screen.
  symbol_item(p, x, y, size, scale, -angle, false);
}

void recording_toolkit::drawGeometricObject(int primitive, const tag_mpoint* points, int n) {
  // The numbers are OpenGL's primitive modes, from points (0) to polygon (9).
  if (primitive < 0 || primitive > 9) {
    std::fprintf(stderr, "Fatal error: invalid geometry object\n");
    return;
  }
  if (!points || n <= 0) return;
  // Copied so that a list can be replayed after the caller's points are gone; the model-view is
  // applied at replay.
  std::vector<tag_mpoint> copy(points, points + n);
  emit([this, primitive, copy] {
    rec_item i = make(rec_kind::geometry);
    i.primitive = primitive;
    for (const tag_mpoint& p : copy) i.points.push_back(modelview.apply(p.x, p.y, p.z));
    items.push_back(std::move(i));
  });
}

unsigned int recording_toolkit::newStrokes(const std::vector<tag_mline>& lines) {
  const unsigned int id = mgral_toolkit::newStrokes(lines);
  // Ids handed out and not yet deleted stay in this list, so a test can tell what a component
  // still holds. An id of 0 is not kept.
  if (id) kept_strokes.push_back(id);
  return id;
}

void recording_toolkit::drawStrokes(unsigned int id) {
  // make() stamps this id on the items recorded while the base class call runs; 0 marks items
  // drawn by other means.
  drawing_strokes = id;
  mgral_toolkit::drawStrokes(id);
  drawing_strokes = 0;
}

void recording_toolkit::deleteStrokes(unsigned int id) {
  // Erases each occurrence of the id; one that was not kept changes nothing here and is still
  // passed on.
  kept_strokes.erase(std::remove(kept_strokes.begin(), kept_strokes.end(), id), kept_strokes.end());
  mgral_toolkit::deleteStrokes(id);
}

unsigned int recording_toolkit::newFill(const std::vector<std::vector<tag_mpoint>>& polygons,
                                        const char* cache_name) {
  const unsigned int id = mgral_toolkit::newFill(polygons, cache_name);
  // Tracked like strokes, in a list of their own, so a fill and a stroke set with equal ids do not
  // clash.
  if (id) kept_fills.push_back(id);
  return id;
}

void recording_toolkit::deleteFill(unsigned int id) {
  kept_fills.erase(std::remove(kept_fills.begin(), kept_fills.end(), id), kept_fills.end());
  mgral_toolkit::deleteFill(id);
}

unsigned int recording_toolkit::newShades(const std::vector<tag_shade_run>& runs) {
  const unsigned int id = mgral_toolkit::newShades(runs);
  // The third separate list, with the same rule: an id enters on creation and leaves in
  // deleteShades().
  if (id) kept_shades.push_back(id);
  return id;
}

void recording_toolkit::deleteShades(unsigned int id) {
  kept_shades.erase(std::remove(kept_shades.begin(), kept_shades.end(), id), kept_shades.end());
  mgral_toolkit::deleteShades(id);
}

void recording_toolkit::executeBatchList(unsigned int list) {
  // Going through emit() makes a call inside an open list part of that list, so lists nest and the
  // inner one is looked up only at replay.
  emit([this, list] {
    auto it = lists.find(list);
    if (it == lists.end()) {
      // Executing list 0 is silently ignored; another unknown id counts as an error that a test
      // can check.
      if (list != 0) ++list_errors;
      return;
    }
    // The test comes before the push, so at most 65 lists are nested at once.
    if (replaying.size() > 64) return;  // a list that calls itself
    replaying.push_back(list);
    const auto ops = it->second;  // a list may delete lists while it runs
    for (const auto& op : ops) op();
    replaying.pop_back();
  });
}

void recording_toolkit::deleteBatchLists(unsigned int first, int count) {
  // Takes effect at once, even while a list is being compiled; ids that do not exist are skipped.
  for (int k = 0; k < count; ++k) lists.erase(first + static_cast<unsigned int>(k));
}

unsigned int recording_toolkit::newBatchList() {
  // Lists cannot be opened inside one another. The attempt is counted, the caller gets 0, and the
  // list already open goes on compiling.
  if (compiling_id != 0) {
    ++list_errors;
    return 0;
  }
  compiling_id = next_list++;
  // Creates the entry right away, so a list that stays empty still exists and can be executed
  // without an error.
  lists[compiling_id];
  return compiling_id;
}

void recording_toolkit::endBatchList() {
  // Closing with no list open is counted as an error and otherwise changes nothing.
  if (compiling_id == 0) ++list_errors;
  compiling_id = 0;
}

void recording_toolkit::newTesselation() {
  tessellating = true;
}
void recording_toolkit::endTesselation() {
  tessellating = false;
}

void recording_toolkit::addTesselationPolygon(const tag_mpoint* points, int n) {
  // Checked when the call is made and not at replay, so a polygon outside newTesselation() and
  // endTesselation() is dropped even while a list is compiled.
  if (!tessellating || !points || n <= 0) return;
  std::vector<tag_mpoint> copy(points, points + n);
  emit([this, copy] {
    rec_item i = make(rec_kind::polygon);
    // The z of the input is dropped: polygons are recorded as lying in the plane z = 0 before the
    // model-view.
    for (const tag_mpoint& p : copy) i.points.push_back(modelview.apply(p.x, p.y, 0));
    items.push_back(std::move(i));
  });
}

// Makes the recorder the facade's toolkit while the scope lives. tk is a plain pointer that this
// class does not delete itself; the destructor leaves the clean-up to the facade.
RecordingScope::RecordingScope() : tk(new recording_toolkit()) {
  mgral::install_toolkit_for_tests(tk);
}

RecordingScope::~RecordingScope() {
  mgral::uninit();
}

}  // namespace tvtest
