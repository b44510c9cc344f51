#include "render/shade_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "data/grid_record.h"
#include "render/map_projection.h"

std::size_t tag_shade_triangles::count() const {
  std::size_t n = 0;
  for (const std::vector<tag_mpoint>& t : by_level) n += t.size() / 3;
  return n;
}

namespace {

// A point of a cell part: a node, or a crossing on a side of the cell.
struct tag_cell_point {
  float x, y;  // image coordinates
};

using level_triangles = std::vector<std::vector<tag_mpoint>>;

class cell_filler {
 public:
  cell_filler(const isoline_shade_source& s, int handle, float centre_lon, double breakpoint_degrees,
              tag_shade_triangles& out)
      : src(s), nx(s.nx), ny(s.ny), handle(handle), out(out) {
    west = double(centre_lon) - 180.0;
    const double step = std::fabs(s.dx);
    every = step > 0 ? std::max(1, static_cast<int>(std::floor(breakpoint_degrees / step + 1e-9))) : 1;
  }

  bool run();

 private:
  struct strip {
    int j, a, b, base;  // cells a..b of row j, wholly beyond level `base`
  };

  // Value of node (i, j) in the direction's terms: beyond a level when greater.
  double u(int i, int j) const {
    const double v = src.values[static_cast<size_t>(j) * nx + i];
    return src.high2low ? -v : v;
  }
  double level(int k) const { return src.high2low ? -src.levels[k] : src.levels[k]; }
  int cls(int i, int j) const { return classes[static_cast<size_t>(j) * nx + i]; }
  int lowest(int i, int j) const {
    return std::min({cls(i, j), cls(i + 1, j), cls(i + 1, j + 1), cls(i, j + 1)});
  }
  int highest(int i, int j) const {
    return std::max({cls(i, j), cls(i + 1, j), cls(i + 1, j + 1), cls(i, j + 1)});
  }

  void classify();
  void shift_columns();
  bool project_nodes();
  // Node (i, j) as a corner of cell `cell` (i is cell or cell + 1).
  bool node(int cell, int i, int j, tag_cell_point& p) const;
  bool corners(int i, int j, tag_cell_point c[4]) const;
  void scan_row(int j);
  void fill_row(int j);
  // Where node row r's nodes are drawn: a stop at its projected point, any
  // other node on the chord between the stops either side of it (so that the
  // parts of the cells that cross a level share their edges along the row
  // with the strips), into `row`; `as_east` the same for nodes taken as the
  // east corner of the cell before them.
  void drawn_row(int r, std::vector<tag_cell_point>& row, std::vector<uint8_t>& ok) const;
  void fill_strip(const strip& s);
  void fill_parts(int i, int j, const tag_cell_point corner[4], int from, int to, level_triangles& dst) const;
  void fill_straddling(int i, int j);
  static void emit_fan(level_triangles& dst, int k, const tag_cell_point* pts, int n);

  const isoline_shade_source& src;
  const int nx, ny;
  const int handle;
  tag_shade_triangles& out;
  double west = 0;  // western edge of the turn around the centre
  int every = 1;    // strips keep a node at least every this many columns

  std::vector<int16_t> classes;  // per node: levels it lies beyond, -1 missing
  std::vector<double> lon;       // per column
  std::vector<double> shift;     // per cell: whole turns into the turn around the centre
  std::vector<uint8_t> straddles;
  std::vector<float> px, py;  // per node, as the west node of its cell (the last column as an east node)
  std::vector<unsigned char> pok;
  std::vector<int> extra;  // per column: its second projection (as an east node) in ex/ey, or -1
  std::vector<float> ex, ey;
  std::vector<unsigned char> eok;
  std::vector<uint8_t> stops;  // per node: a strip along its node row keeps it
  std::vector<strip> strips;
  std::vector<int> bottom, top;
  std::vector<tag_cell_point> drawn[2];  // drawn_row of the two node rows of the row being filled
  std::vector<uint8_t> drawn_ok[2];
};

bool cell_filler::run() {
  const size_t n = static_cast<size_t>(nx) * ny;
  if (nx < 2 || ny < 2 || n > 2147483647u || !src.values || !(std::fabs(src.dx) > 0) ||
      !(std::fabs(src.dy) > 0))
    return false;
  const size_t nlev = src.levels.size();
  if (nlev == 0 || nlev > 32000 || src.colours.size() != nlev) return false;
  for (size_t k = 0; k < nlev; ++k)
    if (!std::isfinite(level(int(k))) || (k + 1 < nlev && !(level(int(k)) < level(int(k + 1))))) return false;
  out.by_level.assign(nlev, {});
  classify();
  shift_columns();
  if (!project_nodes()) return false;
  // Every node row keeps a node every `every` columns, at its last column
  // and where the turn changes; the strips of the rows on both sides add
  // their ends, and cells across the meridian opposite the centre their
  // corners.
  stops.assign(n, 0);
  for (int j = 0; j < ny; ++j) {
    uint8_t* r = &stops[static_cast<size_t>(j) * nx];
    for (int c = 0; c < nx; c += every) r[c] = 1;
    r[nx - 1] = 1;
    for (int c = 1; c < nx; ++c)
      if (shift[c] != shift[c - 1] || straddles[c - 1]) r[c] = r[c - 1] = 1;
  }
  for (int j = 0; j + 1 < ny; ++j) scan_row(j);
  for (int j = 0; j + 1 < ny; ++j) fill_row(j);
  for (const strip& s : strips) fill_strip(s);
  return true;
}

void cell_filler::classify() {
  classes.resize(static_cast<size_t>(nx) * ny);
  const int nlev = static_cast<int>(src.levels.size());
  int p = 0;
  for (size_t k = 0; k < classes.size(); ++k) {
    const double v = src.values[k];
    if (v == TAVRIX_UNDEF || std::isnan(v)) {
      classes[k] = -1;
      continue;
    }
    const double w = src.high2low ? -v : v;
    // The levels strictly below w; neighbours are close, so start from the last.
    while (p > 0 && !(level(p - 1) < w)) --p;
    while (p < nlev && level(p) < w) ++p;
    classes[k] = static_cast<int16_t>(p);
  }
}

void cell_filler::shift_columns() {
  lon.resize(nx);
  for (int i = 0; i < nx; ++i) lon[i] = src.x0 + i * src.dx;
  shift.assign(nx, 0.0);
  straddles.assign(nx, 0);
  for (int i = 0; i + 1 < nx; ++i) {
    const double lo = std::min(lon[i], lon[i + 1]), hi = std::max(lon[i], lon[i + 1]);
    shift[i] = -360.0 * std::floor((lo - west) / 360.0);
    straddles[i] = hi + shift[i] > west + 360.0 + 1e-9;
  }
  shift[nx - 1] = shift[nx - 2];
}

bool cell_filler::project_nodes() {
  const size_t n = static_cast<size_t>(nx) * ny;
  try {
    std::vector<float> lons(nx), lats(ny);
    for (int i = 0; i < nx; ++i) lons[i] = static_cast<float>(lon[i] + shift[i]);
    for (int j = 0; j < ny; ++j) lats[j] = static_cast<float>(src.y0 + j * src.dy);
    px.resize(n);
    py.resize(n);
    pok.resize(n);
    project_world2image_lattice(handle, px.data(), py.data(), pok.data(), 1, lons.data(), nx, lats.data(),
                                ny);
    // A node between two cells in different turns (on the meridian opposite
    // the centre) is also projected as the east node of the cell before it.
    extra.assign(nx, -1);
    std::vector<float> elons;
    for (int i = 1; i + 1 < nx; ++i)
      if (shift[i] != shift[i - 1] && !straddles[i - 1]) {
        extra[i] = static_cast<int>(elons.size());
        elons.push_back(static_cast<float>(lon[i] + shift[i - 1]));
      }
    if (!elons.empty()) {
      const size_t w = elons.size(), m = w * ny;
      ex.resize(m), ey.resize(m), eok.resize(m);
      // Extra column e, row j at j * w + e.
      project_world2image_lattice(handle, ex.data(), ey.data(), eok.data(), 1, elons.data(), w, lats.data(),
                                  ny);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool cell_filler::node(int cell, int i, int j, tag_cell_point& p) const {
  if (i == cell + 1 && extra[i] >= 0) {
    const size_t w = ex.size() / ny;
    const size_t at = static_cast<size_t>(j) * w + extra[i];
    if (!eok[at]) return false;
    p = {ex[at], ey[at]};
    return true;
  }
  const size_t at = static_cast<size_t>(j) * nx + i;
  if (!pok[at]) return false;
  p = {px[at], py[at]};
  return true;
}

bool cell_filler::corners(int i, int j, tag_cell_point c[4]) const {
  return node(i, i, j, c[0]) && node(i, i + 1, j, c[1]) && node(i, i + 1, j + 1, c[2]) &&
         node(i, i, j + 1, c[3]);
}

void cell_filler::emit_fan(level_triangles& dst, int k, const tag_cell_point* pts, int n) {
  std::vector<tag_mpoint>& t = dst[k];
  for (int m = 1; m + 1 < n; ++m) {
    t.push_back({pts[0].x, pts[0].y, 0});
    t.push_back({pts[m].x, pts[m].y, 0});
    t.push_back({pts[m + 1].x, pts[m + 1].y, 0});
  }
}

// The parts of cell (i, j) beyond the levels from .. to - 1, corners
// counter-clockwise from the south-west in grid terms (side s runs from
// corner s to corner s + 1).
void cell_filler::fill_parts(int i, int j, const tag_cell_point corner[4], int from, int to,
                             level_triangles& dst) const {
  const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
  double val[4];
  int c[4];
  for (int s = 0; s < 4; ++s) val[s] = u(ci[s], cj[s]), c[s] = cls(ci[s], cj[s]);
  for (int k = from; k < to; ++k) {
    const double t = level(k);
    bool b[4];
    for (int s = 0; s < 4; ++s) b[s] = c[s] > k;
    // Crossing on side s, between the projected points of its corners.
    auto cross = [&](int s) {
      const int e = (s + 1) & 3;
      const double f = (t - val[s]) / (val[e] - val[s]);
      return tag_cell_point{static_cast<float>(corner[s].x + f * (corner[e].x - corner[s].x)),
                            static_cast<float>(corner[s].y + f * (corner[e].y - corner[s].y))};
    };
    const int bits = b[0] | b[1] << 1 | b[2] << 2 | b[3] << 3;
    if (bits == 5 || bits == 10) {
      // Saddle: the shorter pairing of the crossings, as the tracers take it
      // (pairing A joins bottom with right and top with left; fractions
      // along the bottom and top from the west, the sides from the south).
      const double sw = val[0], se = val[1], ne = val[2], nw = val[3];
      const double fb = (t - sw) / (se - sw), fr = (t - se) / (ne - se);
      const double fl = (t - sw) / (nw - sw), ft = (t - nw) / (ne - nw);
      const bool pair_a =
          std::hypot(1 - fb, fr) + std::hypot(1 - fl, ft) <= std::hypot(fb, fl) + std::hypot(1 - fr, 1 - ft);
      const tag_cell_point xb = cross(0), xr = cross(1), xt = cross(2), xl = cross(3);
      // With SW and NE beyond, pairing A leaves one part through the middle;
      // with SE and NW beyond, pairing B does.
      const bool joined = (bits == 5) == pair_a;
      if (bits == 5 && joined) {
        const tag_cell_point p[6] = {corner[0], xb, xr, corner[2], xt, xl};
        emit_fan(dst, k, p, 6);
      } else if (bits == 5) {
        const tag_cell_point p[3] = {corner[0], xb, xl}, q[3] = {corner[2], xt, xr};
        emit_fan(dst, k, p, 3);
        emit_fan(dst, k, q, 3);
      } else if (joined) {
        const tag_cell_point p[6] = {xb, corner[1], xr, xt, corner[3], xl};
        emit_fan(dst, k, p, 6);
      } else {
        const tag_cell_point p[3] = {xb, corner[1], xr}, q[3] = {xt, corner[3], xl};
        emit_fan(dst, k, p, 3);
        emit_fan(dst, k, q, 3);
      }
      continue;
    }
    tag_cell_point p[8];
    int n = 0;
    for (int s = 0; s < 4; ++s) {
      if (b[s]) p[n++] = corner[s];
      if (b[s] != b[(s + 1) & 3]) p[n++] = cross(s);
    }
    if (n >= 3) emit_fan(dst, k, p, n);
  }
}

// Row j of cells: its strips (kept for fill_strip), their ends marked on
// the row's two node rows.
void cell_filler::scan_row(int j) {
  uint8_t* below = &stops[static_cast<size_t>(j) * nx];
  uint8_t* above = below + nx;
  int i = 0;
  while (i + 1 < nx) {
    const int lo = straddles[i] ? -1 : lowest(i, j);
    tag_cell_point c[4];
    if (lo < 0 || !corners(i, j, c)) {
      ++i;
      continue;
    }
    // The strip goes on while the next cell is shown, in the same turn and
    // wholly beyond the same level.
    int b = i;
    while (b + 2 < nx && !straddles[b + 1] && shift[b + 1] == shift[b] && lowest(b + 1, j) == lo) {
      tag_cell_point q;
      if (!node(b + 1, b + 2, j, q) || !node(b + 1, b + 2, j + 1, q)) break;
      ++b;
    }
    if (lo >= 1) {
      strips.push_back({j, i, b, lo - 1});
      below[i] = below[b + 1] = above[i] = above[b + 1] = 1;
    }
    // The corners of cells that cross a level are kept too: the parts drawn
    // over the strips meet them at shared points, not along a longer edge
    // (where the rasteriser would leave a hair of the strip showing).
    for (int m = i; m <= b; ++m)
      if (highest(m, j) != lo) below[m] = below[m + 1] = above[m] = above[m + 1] = 1;
    i = b + 1;
  }
}

void cell_filler::drawn_row(int r, std::vector<tag_cell_point>& row, std::vector<uint8_t>& ok) const {
  row.resize(nx);
  ok.resize(nx);
  const uint8_t* stop = &stops[static_cast<size_t>(r) * nx];
  for (int i = 0; i < nx; ++i) ok[i] = node(i, i, r, row[i]);
  int a = -1;  // the last stop that projects
  for (int i = 0; i < nx; ++i) {
    if (!stop[i] || !ok[i]) continue;
    // Nodes between two stops of one turn, on the chord between them.
    if (a >= 0 && i - a > 1 && shift[a] == shift[i - 1]) {
      const tag_cell_point pa = row[a];
      tag_cell_point pb;
      if (node(i - 1, i, r, pb)) {
        for (int m = a + 1; m < i; ++m) {
          const float f = static_cast<float>(m - a) / static_cast<float>(i - a);
          row[m] = {pa.x + f * (pb.x - pa.x), pa.y + f * (pb.y - pa.y)};
          ok[m] = 1;
        }
      }
    }
    a = i;
  }
}

// Row j of cells: the parts beyond the levels its cells cross, and the
// cells across the meridian opposite the centre.
void cell_filler::fill_row(int j) {
  if (j == 0) drawn_row(0, drawn[1], drawn_ok[1]);
  std::swap(drawn[0], drawn[1]);
  std::swap(drawn_ok[0], drawn_ok[1]);
  drawn_row(j + 1, drawn[1], drawn_ok[1]);
  for (int i = 0; i + 1 < nx; ++i) {
    if (straddles[i]) {
      fill_straddling(i, j);
      continue;
    }
    const int lo = lowest(i, j), hi = highest(i, j);
    if (lo < 0 || hi == lo) continue;
    tag_cell_point c[4];
    if (!corners(i, j, c)) continue;
    // Corners where the strips beside them draw them.
    const int col[4] = {i, i + 1, i + 1, i}, row[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
      if (col[k] == i + 1 && extra[i + 1] >= 0) continue;  // a stop: its own east point
      if (drawn_ok[row[k]][col[k]]) c[k] = drawn[row[k]][col[k]];
    }
    fill_parts(i, j, c, lo, hi, out.by_level);
  }
}

// A strip between its two node rows, through every node they keep.
void cell_filler::fill_strip(const strip& s) {
  const uint8_t* below = &stops[static_cast<size_t>(s.j) * nx];
  const uint8_t* above = below + nx;
  bottom.clear();
  top.clear();
  for (int c = s.a; c <= s.b + 1; ++c) {
    if (c == s.a || c == s.b + 1 || below[c]) bottom.push_back(c);
    if (c == s.a || c == s.b + 1 || above[c]) top.push_back(c);
  }
  // The nodes of a strip lie in one turn: each as the west node of its
  // cell, the last as the east node of the strip's last cell.
  auto at = [&](int col, int row) {
    tag_cell_point p{0, 0};
    node(col == s.b + 1 ? s.b : col, col, row, p);
    return p;
  };
  std::vector<tag_mpoint>& t = out.by_level[s.base];
  size_t p = 0, q = 0;
  tag_cell_point pb = at(bottom[0], s.j), pt = at(top[0], s.j + 1);
  while (p + 1 < bottom.size() || q + 1 < top.size()) {
    const bool advance_bottom = q + 1 >= top.size() || (p + 1 < bottom.size() && bottom[p + 1] <= top[q + 1]);
    t.push_back({pb.x, pb.y, 0});
    if (advance_bottom) {
      pb = at(bottom[++p], s.j);
      t.push_back({pb.x, pb.y, 0});
      t.push_back({pt.x, pt.y, 0});
    } else {
      const tag_cell_point nt = at(top[++q], s.j + 1);
      t.push_back({nt.x, nt.y, 0});
      t.push_back({pt.x, pt.y, 0});
      pt = nt;
    }
  }
}

// A cell across the meridian opposite the centre: its parts in longitude
// and latitude, cut at that meridian, each piece projected at its own edge.
void cell_filler::fill_straddling(int i, int j) {
  const int lo = lowest(i, j), hi = highest(i, j);
  if (lo < 0) return;
  const double s = shift[i];
  const double edge = west + 360.0;
  const float lat0 = static_cast<float>(src.y0 + j * src.dy),
              lat1 = static_cast<float>(src.y0 + (j + 1) * src.dy);
  const float x0 = static_cast<float>(lon[i] + s), x1 = static_cast<float>(lon[i + 1] + s);
  const tag_cell_point corner[4] = {{x0, lat0}, {x1, lat0}, {x1, lat1}, {x0, lat1}};
  level_triangles world(out.by_level.size());
  if (lo >= 1) emit_fan(world, lo - 1, corner, 4);
  fill_parts(i, j, corner, lo, hi, world);

  float wx[4], wy[4], ox[4], oy[4];
  unsigned char ok[4];
  for (size_t k = 0; k < world.size(); ++k) {
    const std::vector<tag_mpoint>& tri = world[k];
    for (size_t m = 0; m + 2 < tri.size(); m += 3) {
      // Cut at the edge longitude (one vertical line, Sutherland-Hodgman):
      // the part west of it stays, the part east of it moves a turn west,
      // to the other edge of the map.
      for (int side = 0; side < 2; ++side) {
        tag_mpoint poly[4];
        int n = 0;
        for (int v = 0; v < 3; ++v) {
          const tag_mpoint& a = tri[m + v];
          const tag_mpoint& b = tri[m + (v + 1) % 3];
          const bool ain = side == 0 ? a.x <= edge : a.x >= edge;
          const bool bin = side == 0 ? b.x <= edge : b.x >= edge;
          if (ain) poly[n++] = a;
          if (ain != bin) {
            const double f = (edge - a.x) / (double(b.x) - a.x);
            poly[n++] = {static_cast<float>(edge), static_cast<float>(a.y + f * (b.y - a.y)), 0};
          }
        }
        if (n < 3) continue;
        for (int v = 0; v < n; ++v) {
          wx[v] = side == 0 ? poly[v].x : static_cast<float>(poly[v].x - 360.0);
          wy[v] = poly[v].y;
        }
        if (project_world2image_n(handle, ox, oy, ok, 1, wx, wy, n) != static_cast<size_t>(n)) continue;
        tag_cell_point pts[4];
        for (int v = 0; v < n; ++v) pts[v] = {ox[v], oy[v]};
        emit_fan(out.by_level, static_cast<int>(k), pts, n);
      }
    }
  }
}

}  // namespace

bool shade_cells_map(const isoline_shade_source& src, int handle, float centre_lon, double breakpoint_degrees,
                     tag_shade_triangles& out) {
  out.by_level.clear();
  try {
    cell_filler f(src, handle, centre_lon, breakpoint_degrees, out);
    if (f.run()) return true;
  } catch (const std::bad_alloc&) {
  }
  out.by_level.clear();
  return false;
}
