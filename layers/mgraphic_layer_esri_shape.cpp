#include "layers/mgraphic_layer_esri_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "data/mcolor.h"
#include "render/map_projection.h"
#include "render/mgral.h"

namespace {

constexpr int kPoints = 0;     // GL_POINTS
constexpr int kLineStrip = 3;  // GL_LINE_STRIP

void set_color(unsigned int c) {
  float r, g, b;
  mcolor_get_norm_component(c, r, g, b);
  mgral::foregroundColor3f(r, g, b);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const tagGraphicEsriShapeParam& p) {
  return os << p.border_width << ' ' << p.style << ' ' << p.border_color << ' ' << p.fill_color << ' '
            << p.fill << '\n';
}

std::istream& operator>>(std::istream& is, tagGraphicEsriShapeParam& p) {
  tagGraphicEsriShapeParam q;
  if (is >> q.border_width >> q.style >> q.border_color >> q.fill_color >> q.fill) p = q;
  return is;
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerEsriShape& layer) {
  return os << layer.param;
}

std::istream& operator>>(std::istream& is, mGraphicLayerEsriShape& layer) {
  return is >> layer.param;
}

mGraphicLayerEsriShape::mGraphicLayerEsriShape(std::string p, const tavrix_map& m, int k)
    : mGraphicLayer(std::move(p)), map(m), kind(k) {
  prepare();
}

mGraphicLayerEsriShape::mGraphicLayerEsriShape(std::string p) : mGraphicLayer(std::move(p)) {
  if (!read_file()) return;
  prepare();
}

mGraphicLayerEsriShape::mGraphicLayerEsriShape(std::string p, const tagGraphicEsriShapeParam& q)
    : mGraphicLayer(std::move(p)), param(q) {
  if (!read_file()) return;
  clip_project();
  create_shape_list();
}

bool mGraphicLayerEsriShape::read_file() {
  // A file that cannot be read leaves the layer empty, without a name.
  tavrix_map m;
  int k = 0;
  if (read_shape(path.c_str(), m, k) != 0) return false;
  map = std::move(m);
  kind = k;
  return true;
}

mGraphicLayerEsriShape::~mGraphicLayerEsriShape() {
  delete_lists();
}

void mGraphicLayerEsriShape::init() {
  prepare();
}

void mGraphicLayerEsriShape::prepare() {
  param = tagGraphicEsriShapeParam{};
  clip_project();
  create_shape_list();
}

void mGraphicLayerEsriShape::delete_lists() {
  if (outline_list) mgral::deleteBatchLists(outline_list, 1);
  if (polygon_list) mgral::deleteBatchLists(polygon_list, 1);
  outline_list = polygon_list = 0;
}

void mGraphicLayerEsriShape::clip_project() {
  if (kind == 1) {
    // The points of a points file are clipped each on its own: as the line
    // of a multipoint, the cut at the meridian opposite the map's centre
    // put points where the line crossed it, on the map's edges, where the
    // file has none.
    tavrix_map each;
    for (const tag_mapline& l : map.geo_lines)
      for (const tag_mappoint& p : l.points) {
        tag_mapline one;
        one.value = l.value, one.kind = l.kind, one.colour = l.colour, one.width = l.width;
        one.pattern = l.pattern, one.country = l.country, one.region = l.region;
        one.points.push_back(p);
        one.npoints = 1;
        each.geo_lines.push_back(std::move(one));
      }
    clip_map(each, clip_lon_for(proj_param.ProjectionCenterLon));
    map.draw_lines = std::move(each.draw_lines);
    map.max_points = each.max_points;
    proj_map(map, hMP);
    return;
  }
  clip_map(map, clip_lon_for(proj_param.ProjectionCenterLon));
  // A polygon's ring round a pole the map cannot reach (the south pole of
  // the north polar and Lambert maps, the north pole of the south polar
  // map, both poles of the Mercator map) runs along that pole from meridian
  // to meridian. Its points there are taken half a degree short of the
  // pole, far beyond the map's edges, so that the ring encloses what it does
  // on the globe: a land file's Antarctica lies beyond its coast, out of the
  // north polar map, and a world ocean file's sea, a ring round the north
  // pole, fills the south polar map up to its edges. At the pole itself the
  // points could not be projected, and such a ring was left unfilled; on
  // the Mercator map they stood in at the last point reached before them,
  // on a ring cut at the clip meridian a coast far away, and the sea was
  // filled to a slanted edge across the map, over land. The edge along the
  // pole is still not outlined (clip_map marked it). The globe places such
  // points itself.
  if (kind == 3 && proj_param.ProjectionType != PROJ_ORTHOGRAPHIC)
    for (const float pole : {90.0f, -90.0f}) {
      // Asked as proj_map asks it.
      float x = 0, y = 0;
      const float lon = 0.0f;
      unsigned char reached = 0;
      project_world2image_n(hMP, &x, &y, &reached, 1, &lon, &pole, 1);
      if (reached) continue;
      const float short_of = pole > 0 ? 89.5f : -89.5f;
      for (tag_mapline& l : map.draw_lines)
        if (l.closed)
          for (tag_mappoint& q : l.points)
            if (q.y == pole) q.y = short_of;
    }
  proj_map(map, hMP);
}

void mGraphicLayerEsriShape::create_shape_list() {
  if (kind == 0) return;
  outline_list = mgral::newBatchList();
  if (!outline_list) return;
  draw_shape_lines();
  mgral::endBatchList();
  if (kind != 3) return;
  polygon_list = mgral::newBatchList();
  if (!polygon_list) return;
  draw_shape_polygons();
  mgral::endBatchList();
}

// As the base map's outlines: not through points the projection cannot
// reach, nor along the cuts of a polygon.
void mGraphicLayerEsriShape::draw_shape_lines() {
  std::vector<tag_mpoint> pts;
  if (kind == 1) {
    // A points file's lines hold its points (a multipoint's all of them in
    // one line): each is drawn as a point where the projection reaches it.
    // As a line strip a single point drew nothing, and a multipoint's
    // points were joined into a line that is in no file.
    for (const tag_mapline& l : map.draw_lines) {
      try {
        pts.clear();
        for (const tag_mappoint& p : l.points)
          if (!map_point_unreached(p)) pts.push_back({p.x, p.y, 0.0f});
      } catch (const std::bad_alloc&) {
        return;
      }
      if (!pts.empty()) mgral::drawGeometricObject(kPoints, pts.data(), static_cast<int>(pts.size()));
    }
    return;
  }
  // A closed piece is drawn as a line strip that ends on its first point.
  // Recorded as a line loop into the display list, a long ring was broken
  // where the list's store of points filled up, and the piece before the
  // break closed with a chord from the ring's first point (seen across
  // Greenland with a 1:10m land file).
  std::vector<tag_mpoint> ring;
  for (const tag_mapline& l : map.draw_lines) {
    try {
      map_line_pieces(l, pts, [&ring](bool closed, const std::vector<tag_mpoint>& p) {
        if (!closed || p.size() < 2) {
          mgral::drawGeometricObject(kLineStrip, p.data(), static_cast<int>(p.size()));
          return;
        }
        ring.assign(p.begin(), p.end());
        ring.push_back(p.front());
        mgral::drawGeometricObject(kLineStrip, ring.data(), static_cast<int>(ring.size()));
      });
    } catch (const std::bad_alloc&) {
      return;
    }
  }
}

void mGraphicLayerEsriShape::draw_shape_polygons() {
  std::vector<tag_mpoint> pts;
  try {
    pts.reserve(map.max_points);
  } catch (const std::bad_alloc&) {
    std::fputs("In mGraphicLayerEsriShape::draw_shape_polygons(): memory allocation error.\n", stderr);
    return;
  }
  auto fillable = [this](const tag_mapline& l) {
    // Open lines and parts of two points enclose nothing.
    if (!l.closed || l.points.size() <= 2 || l.points.size() > map.max_points) return false;
    // A ring through a pole the map cannot reach (a land file's Antarctica
    // on the north polar or the Lambert map) goes round the whole map: its
    // fill would cover every sea. Mercator keeps such a ring in place, and
    // so does the globe, whose stand-ins run along its edge: left out there,
    // a world ocean file's sea was not filled on a globe that does not show
    // the north pole, and its islands, taken for outer rings, were.
    const int type = proj_param.ProjectionType;
    return type == PROJ_MERCATOR || type == PROJ_ORTHOGRAPHIC || !map_line_through_unreached_pole(l);
  };
  set_color(param.fill_color);
  mgral::newTesselation();
  // A shape's holes (the reader numbers the rings of each shape; clip_map
  // may cut a ring in two) are left empty: filled each on its own, the
  // outer ring covered them. A hole runs the other way round from the
  // shape's largest ring; it is joined into the outer ring that holds it, as
  // a visit from that ring's nearest point there and back, and the join,
  // run both ways, adds nothing to the fill (the toolkit fills one contour
  // at a time). A hole that no ring of its shape holds is not filled.
  const std::vector<tag_mapline>& lines = map.draw_lines;
  auto area2 = [](const std::vector<tag_mappoint>& r) {
    double a = 0;
    for (size_t k = 0; k < r.size(); ++k) {
      const tag_mappoint &p = r[k], &q = r[(k + 1) % r.size()];
      a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a;
  };
  auto holds = [](const std::vector<tag_mappoint>& r, float x, float y) {
    float x0 = r[0].x, x1 = x0, y0 = r[0].y, y1 = y0;
    for (const tag_mappoint& p : r)
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    bool in = false;
    for (size_t k = 0, j = r.size() - 1; k < r.size(); j = k++)
      if ((r[k].y > y) != (r[j].y > y) && x < (r[j].x - r[k].x) * (y - r[k].y) / (r[j].y - r[k].y) + r[k].x)
        in = !in;
    return in;
  };
  std::vector<size_t> outers, holes;
  std::vector<double> areas;
  std::vector<std::vector<std::pair<size_t, size_t>>> visits;  // per outer: (its point, the hole)
  for (size_t i = 0; i < lines.size();) {
    size_t end = i + 1;
    if (lines[i].region != 0)
      while (end < lines.size() && lines[end].region == lines[i].region) ++end;
    try {
      outers.clear();
      holes.clear();
      // The largest ring is an outer one, whichever way round the file
      // writes its outer rings and in whatever order.
      areas.clear();
      double sense = 0;
      for (size_t k = i; k < end; ++k) {
        if (!fillable(lines[k])) continue;
        outers.push_back(k);
        areas.push_back(area2(lines[k].points));
        if (std::fabs(areas.back()) > std::fabs(sense)) sense = areas.back();
      }
      size_t kept = 0;
      for (size_t n = 0; n < outers.size(); ++n)
        if (areas[n] * sense < 0)
          holes.push_back(outers[n]);
        else
          outers[kept++] = outers[n];
      outers.resize(kept);
      visits.assign(outers.size(), {});
      for (size_t h : holes) {
        // The hole's first point off its cuts: a piece of a hole that
        // clip_map cut starts on the cut, which is the edge of the outer
        // piece too, and there the test below could not tell it was held.
        const std::vector<tag_mappoint>& hp = lines[h].points;
        const auto off_cut = std::find_if(
            hp.begin(), hp.end(), [](const tag_mappoint& p) { return (static_cast<int>(p.z) & 14) == 0; });
        const tag_mappoint& at = off_cut != hp.end() ? *off_cut : hp.front();
        for (size_t o = 0; o < outers.size(); ++o) {
          const std::vector<tag_mappoint>& r = lines[outers[o]].points;
          if (!holds(r, at.x, at.y)) continue;
          size_t nearest = 0;
          double best = INFINITY;
          for (size_t k = 0; k < r.size(); ++k) {
            const double d = std::hypot(double(r[k].x) - at.x, double(r[k].y) - at.y);
            if (d < best) best = d, nearest = k;
          }
          visits[o].push_back({nearest, h});
          break;
        }
      }
      for (size_t o = 0; o < outers.size(); ++o) {
        const std::vector<tag_mappoint>& r = lines[outers[o]].points;
        std::sort(visits[o].begin(), visits[o].end());
        pts.clear();
        size_t next = 0;
        for (size_t k = 0; k < r.size(); ++k) {
          pts.push_back({r[k].x, r[k].y, 0.0f});
          for (; next < visits[o].size() && visits[o][next].first == k; ++next) {
            // Round the hole from its point nearest to this one.
            const std::vector<tag_mappoint>& hole = lines[visits[o][next].second].points;
            size_t from = 0;
            double best = INFINITY;
            for (size_t j = 0; j < hole.size(); ++j) {
              const double d = std::hypot(double(hole[j].x) - r[k].x, double(hole[j].y) - r[k].y);
              if (d < best) best = d, from = j;
            }
            for (size_t j = 0; j <= hole.size(); ++j) {
              const tag_mappoint& p = hole[(from + j) % hole.size()];
              pts.push_back({p.x, p.y, 0.0f});
            }
            pts.push_back({r[k].x, r[k].y, 0.0f});
          }
        }
        mgral::addTesselationPolygon(pts.data(), static_cast<int>(pts.size()));
      }
    } catch (const std::bad_alloc&) {
      std::fputs("In mGraphicLayerEsriShape::draw_shape_polygons(): memory allocation error.\n", stderr);
      break;
    }
    i = end;
  }
  mgral::endTesselation();
}

void mGraphicLayerEsriShape::Draw() {
  if (kind == 0) return;
  if (kind == 3 && param.fill) {
    if (polygon_list)
      mgral::executeBatchList(polygon_list);
    else
      draw_shape_polygons();
  }
  set_color(param.border_color);
  const float width = mgral::getLineWidth();
  mgral::setLineWidth(static_cast<float>(param.border_width));
  if (param.style) mgral::setLineStyle(1, static_cast<unsigned short>(param.style));
  if (outline_list)
    mgral::executeBatchList(outline_list);
  else
    draw_shape_lines();
  mgral::setLineWidth(width);
  mgral::setLineStyle(0, 0);
}

void mGraphicLayerEsriShape::OnProjChange() {
  clip_project();
  GenBatchList();
}

void mGraphicLayerEsriShape::GenBatchList() {
  delete_lists();
  create_shape_list();
}

void mGraphicLayerEsriShape::set_shape_param(const tagGraphicEsriShapeParam& p) {
  if (kind == 3 && p.fill_color != param.fill_color) {
    if (polygon_list) mgral::deleteBatchLists(polygon_list, 1);
    polygon_list = 0;
    param.fill_color = p.fill_color;
    polygon_list = mgral::newBatchList();
    if (!polygon_list) return;
    draw_shape_polygons();
    mgral::endBatchList();
  }
  param = p;
}
