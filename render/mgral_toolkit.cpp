/*
 * Keeps fills, strokes and shades for toolkits without storage of their own, and holds small
 * calculations for lines, barbs, textures and text. A new* call copies the geometry into a map
 * under a fresh id, the matching draw* call replays it through the toolkit's virtual drawing
 * calls, and delete* erases it. Drawing or erasing an id that is not held does nothing.
 */
#include "render/mgral_toolkit.h"

#include <cmath>

#include <QFile>
#include <QString>
#include <QTextCodec>

#include "render/mgral_resource.h"

mgral_toolkit::~mgral_toolkit() {
  delete resource;
}

unsigned int mgral_toolkit::newFill(const std::vector<std::vector<tag_mpoint>>& polygons,
                                    const char* /*cache_name*/) {
  // One counter, starting at 1, serves all three maps, so 0 stays free to mean none.
  const unsigned int id = next_fill_++;
  fills_[id] = polygons;
  return id;
}

unsigned int mgral_toolkit::newFill(const tag_polygon_source& source, const char* cache_name) {
  // The polygons are made at once here, even with a cache name; the name is passed on to the
  // virtual overload.
  return newFill(source.make(), cache_name);
}

void mgral_toolkit::drawFill(unsigned int id) {
  const auto it = fills_.find(id);
  if (it == fills_.end()) return;
  newTesselation();
  addTesselationPolygons(it->second);
  endTesselation();
}

void mgral_toolkit::deleteFill(unsigned int id) {
  fills_.erase(id);
}

unsigned int mgral_toolkit::newStrokes(const std::vector<tag_mline>& lines) {
  const unsigned int id = next_fill_++;
  strokes_[id] = lines;
  return id;
}

void mgral_toolkit::drawStrokes(unsigned int id) {
  const auto it = strokes_.find(id);
  if (it == strokes_.end()) return;
  for (const tag_mline& l : it->second)
    if (!l.points.empty()) drawGeometricObject(l.closed ? 2 : 3, l.points.data(), static_cast<int>(l.points.size()));
}

void mgral_toolkit::deleteStrokes(unsigned int id) {
  strokes_.erase(id);
}

unsigned int mgral_toolkit::newShades(const std::vector<tag_shade_run>& runs) {
  // Triangles are copied, so the caller's may go away afterwards. Runs without any are dropped
  // together with their colour, which drawShades then does not set.
  std::vector<kept_run> kept;
  for (const tag_shade_run& r : runs)
    if (r.triangles && !r.triangles->empty()) kept.push_back({r.r, r.g, r.b, *r.triangles});
  const unsigned int id = next_fill_++;
  shades_[id] = std::move(kept);
  return id;
}

void mgral_toolkit::drawShades(unsigned int id) {
  const auto it = shades_.find(id);
  if (it == shades_.end()) return;
  for (const kept_run& r : it->second) {
    foregroundColor3f(r.r, r.g, r.b);
    drawGeometricObject(4, r.triangles.data(), static_cast<int>(r.triangles.size()));
  }
}

void mgral_toolkit::deleteShades(unsigned int id) {
  shades_.erase(id);
}

bool mgral_line_stipple(int enable, unsigned short style, int* factor, unsigned short* pattern) {
  static const struct {
    int factor;
    unsigned short pattern;
  } styles[5] = {{2, 0x03FF}, {1, 0x00FF}, {1, 0x0F0F}, {2, 0x11FF}, {2, 0x24FF}};
  if (enable == 0 || style == 0 || style > 5) return false;
  *factor = styles[style - 1].factor;
  *pattern = styles[style - 1].pattern;
  return true;
}

int mgral_wind_list_index(float speed) {
  // NaN is caught first because it fails both comparisons and would reach the cast to int, which
  // is undefined for it.
  if (std::isnan(speed) || speed <= 0.0f) return 0;
  if (speed >= 79.0f) return 79;
  return static_cast<int>(speed + 0.5f);
}

int mgral_texture_dimension(int n, int max) {
  if (n <= 0 || max <= 0) return 0;
  // Comparing with the halves keeps the doubling within both limits and free of overflow: n = 1000
  // with max = 4096 stops at 512, since 512 exceeds 500.
  int p = 1;
  while (p <= n / 2 && p <= max / 2) p *= 2;
  return p;
}

int mgral_texture_size(int n, int max, bool any_size) {
  if (!any_size) return mgral_texture_dimension(n, max);
  if (n <= 0 || max <= 0) return 0;
  return n < max ? n : max;
}

std::wstring mgral_decode_text(const char* text) {
  if (!text) return {};
  // Looked up once and kept for later calls; without a GBK codec the bytes are read as Latin-1.
  static QTextCodec* codec = QTextCodec::codecForName("GBK");
  const QString s = codec ? codec->toUnicode(text) : QString::fromLatin1(text);
  return s.toStdWString();
}

std::string mgral_file_name_text(const char* path) {
  if (!path) return {};
  static QTextCodec* codec = QTextCodec::codecForName("GBK");
  const QString s = QFile::decodeName(path);
  // A name the file-name encoding does not hold (the site's GBK names on a
  // UTF-8 system) would come back as "?" for every character: its bytes are
  // kept as they stand, which for such a name is the system text already.
  if (QFile::encodeName(s) != QByteArray(path)) return path;
  return codec ? codec->fromUnicode(s).toStdString() : s.toLatin1().toStdString();
}

void mgral_text_offset(int font, std::size_t columns, float dx, float dy, float scale, float* ox, float* oy) {
  if (font == 5 || font == 6) {
    dx *= 2;
    dy *= 2;
  }
  // A negative dx scales with the text: in an undoubled font, 6 columns at -0.5 shift by -24, half
  // of 48 pixels, and by -12 once divided by a scale of 2. A positive dx counts single cells, so 2
  // shifts by 16 whatever the length.
  const float cells = dx >= 0 ? dx * 8 : static_cast<float>(columns) * dx * 8;
  *ox = cells / scale;
  *oy = dy * 10 / scale;
}
