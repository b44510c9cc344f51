#include "render/mgraphic_linesegment.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <locale>
#include <ostream>
#include <vector>

#include "data/geometry.h"
#include "data/mcolor.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/tavrix_map.h"

mGraphicLinesegment::mGraphicLinesegment(int c, float ax, float ay, float bx, float by, unsigned col, int w,
                                         int d)
    : colour(col), width(w), dash(d), x1(ax), y1(ay), x2(bx), y2(by), code(c) {
  create_symbol_list();
}

mGraphicLinesegment::mGraphicLinesegment(int c, float ax, float ay, float bx, float by)
    : mGraphicLinesegment(c, ax, ay, bx, by, 0xFFFF0000, 4, 0) {}

mGraphicLinesegment::mGraphicLinesegment(const mGraphicLinesegment& o)
    : mGraphicComponent(o),
      colour(o.colour),
      width(o.width),
      dash(o.dash),
      x1(o.x1),
      y1(o.y1),
      x2(o.x2),
      y2(o.y2),
      code(o.code) {
  create_symbol_list();
}

mGraphicLinesegment& mGraphicLinesegment::operator=(const mGraphicLinesegment& o) {
  if (this == &o) return *this;
  mGraphicComponent::operator=(o);
  code = o.code;
  colour = o.colour;
  width = o.width;
  dash = o.dash;
  x1 = o.x1, y1 = o.y1, x2 = o.x2, y2 = o.y2;
  recreate_symbol_list();
  return *this;
}

mGraphicLinesegment::~mGraphicLinesegment() {
  delete_symbol_list();
}

void mGraphicLinesegment::draw_line() const {
  // The ends are kept in the turn of longitudes of the map the line was
  // drawn on, and its section runs from the first end's longitude to the
  // second's. On a map about another centre that path can cross the
  // meridian opposite it, the map's edges: the line is then drawn in pieces
  // to the edges, as the section runs; joined, it would run across the
  // whole map. The path is given in steps under half a turn, so that each
  // is cut the way the section goes.
  std::vector<tag_mpoint> path{{x1, y1, 0}};
  const double span = double(x2) - x1;
  const int steps = std::isfinite(span) ? 1 + static_cast<int>(std::fabs(span) / 120.0) : 1;
  for (int k = 1; k < steps; ++k) {
    const double t = double(k) / steps;
    path.push_back({static_cast<float>(x1 + span * t), static_cast<float>(y1 + (double(y2) - y1) * t), 0});
  }
  path.push_back({x2, y2, 0});
  std::vector<std::vector<tag_mpoint>> pieces;
  if (split_at_map_edges(path, false, pieces)) {
    for (const std::vector<tag_mpoint>& piece : pieces) {
      const std::vector<tag_mpoint> image = image_of_piece(piece);
      if (image.size() >= 2) mgral::drawGeometricObject(3, image.data(), static_cast<int>(image.size()));
    }
    return;
  }
  tag_mpoint p[2] = {{0, 0, 0}, {0, 0, 0}};
  if (project_world2image(hMP, &p[0].x, &p[0].y, 1, x1, y1) != 0) return;
  if (project_world2image(hMP, &p[1].x, &p[1].y, 1, x2, y2) != 0) return;
  mgral::drawGeometricObject(3, p, 2);
}

mGraphicLinesegment::map_key mGraphicLinesegment::current_map() {
  map_key k;
  k.handle = hMP;
  if (const tag_proj_handle* h = proj_handle_info(hMP)) {
    k.type = h->type;
    k.lon0 = h->lon0, k.lat0 = h->lat0, k.scale = h->scale;
    k.x0 = h->x0, k.y0 = h->y0;
  }
  return k;
}

void mGraphicLinesegment::create_symbol_list() {
  // Without a toolkit Draw projects the ends directly.
  if (mgral::_instance == nullptr) return;
  recorded_on = current_map();
  list = mgral::newBatchList();
  if (list == 0) return;
  draw_line();
  mgral::endBatchList();
}

void mGraphicLinesegment::delete_symbol_list() {
  // Lists live in the toolkit; once it is gone they went with it.
  if (list != 0 && mgral::_instance != nullptr) mgral::deleteBatchLists(list, 1);
  list = 0;
}

void mGraphicLinesegment::recreate_symbol_list() {
  delete_symbol_list();
  create_symbol_list();
}

void mGraphicLinesegment::Draw() {
  unsigned int c = theme == 1 ? 0xFF000000 : highlighted ? highlight_color : colour;
  float r, g, b, a;
  mcolor_get_norm_component(c, r, g, b, a);
  mgral::foregroundColor4f(r, g, b, a);
  const float saved = mgral::getLineWidth();
  mgral::setLineWidth(static_cast<float>(width));
  if (dash != 0) mgral::setLineStyle(1, static_cast<unsigned short>(dash));
  if (list != 0 && recorded_on == current_map())
    mgral::executeBatchList(list);
  else
    draw_line();
  if (code == kCrossSectionCode) {
    char text[64];
    float x = 0, y = 0;
    if (project_world2image(hMP, &x, &y, 1, x1, y1) == 0) {
      std::snprintf(text, sizeof text, "(%.1f, %.1f)", x1, y1);
      drawString(text, x, y, 0, 0, 0, 1.0f);
    }
    if (project_world2image(hMP, &x, &y, 1, x2, y2) == 0) {
      std::snprintf(text, sizeof text, "(%.1f, %.1f)", x2, y2);
      drawString(text, x, y, 0, 0, 0, 1.0f);
    }
  }
  mgral::setLineWidth(saved);
  mgral::setLineStyle(0, 0);
}

bool mGraphicLinesegment::PointOnObject(float x, float y, float t) const {
  return p2l(x1, y1, x2, y2, x, y, t) != 0;
}

void mGraphicLinesegment::OffsetPosition(float dx, float dy, float) {
  x1 += dx;
  x2 += dx;
  y1 += dy;
  y2 += dy;
  recreate_symbol_list();
}

std::ostream& operator<<(std::ostream& os, const mGraphicLinesegment& s) {
  const std::locale saved = os.imbue(std::locale::classic());
  os << "linesegment " << s.code << ' ' << s.x1 << ' ' << s.y1 << ' ' << s.x2 << ' ' << s.y2 << ' '
     << s.colour << ' ' << s.width << ' ' << s.dash << '\n';
  os.imbue(saved);
  return os;
}

std::istream& operator>>(std::istream& is, mGraphicLinesegment& s) {
  const std::locale saved = is.imbue(std::locale::classic());
  std::string word;
  int code = 0, width = 0, dash = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  unsigned int colour = 0;
  if (is >> word >> code >> x1 >> y1 >> x2 >> y2 >> colour >> width >> dash) {
    s.code = code;
    s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
    s.colour = colour;
    s.width = width;
    s.dash = dash;
  }
  is.imbue(saved);
  return is;
}
