#include "render/mgraphic_image2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "data/view_util.h"
#include "render/map_projection.h"
#include "render/mgral.h"

namespace {

constexpr int kLineLoop = 2;  // GL_LINE_LOOP
// Larger strip grids are refused: a box that wide comes from a broken file.
constexpr long kMaxStripPoints = 4L * 1000 * 1000;
// The finest mesh a re-projected box gets, in points.
constexpr long kMaxMeshPoints = 513L * 513;

bool copy_pixels(std::vector<unsigned char>& out, const unsigned char* rgba, int width, int height) {
  if (width <= 0 || height <= 0 || !rgba || size_t(width) * size_t(height) > (size_t(1) << 28)) return false;
  try {
    out.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void set_color(unsigned int c) {
  mgral::foregroundColor3f(((c >> 16) & 0xff) / 255.0f, ((c >> 8) & 0xff) / 255.0f, (c & 0xff) / 255.0f);
}

// Maps that end at the meridian opposite their centre: a cell with corners
// on both sides of it would be drawn across the whole map.
bool cut_at_clip_meridian(int type) {
  return type == PROJ_LAMBERT || type == PROJ_MERCATOR || type == PROJ_EQUIDISTANT || type == PROJ_EQUAL_AREA;
}

// A longitude from the map's centre, within half a turn, as the projection
// takes it (a point a rounding error beyond the clip meridian stays on the
// side it was given on).
double relative_lon(double lon, double lon0) {
  double d = lon - lon0;
  if (d > 180.0 + 1e-9) d -= 360.0 * std::ceil((d - 180.0) / 360.0);
  if (d < -180.0 - 1e-9) d += 360.0 * std::ceil((-180.0 - d) / 360.0);
  return d;
}

struct grid_point {
  float x = 0, y = 0;  // the map's image coordinates
  float s = 0, t = 0;  // texture coordinates
  float d = 0;         // degrees from the map's centre, for the cut test
  bool ok = false;     // the map shows the point
};

// The base map's projection as the grids are projected through it.
struct map_target {
  int handle;
  float lon0 = 0;
  bool cut = false;
  explicit map_target(int h) : handle(h) {
    if (const tag_proj_handle* slot = proj_handle_info(h)) {
      lon0 = slot->lon0;
      cut = cut_at_clip_meridian(slot->type);
    }
  }
  grid_point at(float lon, float lat, float s, float t) const {
    grid_point p;
    p.s = s;
    p.t = t;
    p.ok = project_world2image(handle, &p.x, &p.y, 1, lon, lat) == 0;
    p.d = float(relative_lon(lon, lon0));
    return p;
  }
};

bool cell_drawn(const grid_point& a, const grid_point& b, const grid_point& c, const grid_point& d,
                bool cut) {
  if (!(a.ok && b.ok && c.ok && d.ok)) return false;
  return !cut || std::max({a.d, b.d, c.d, d.d}) - std::min({a.d, b.d, c.d, d.d}) <= 180.0f;
}

// The strips of a grid of cols x rows points (row after row): the cells
// between grid rows j and j + 1, each run of consecutive cells that are
// drawn one strip, per column its lower then its upper point.
void emit_strips(const std::vector<grid_point>& g, int cols, int rows, bool cut,
                 std::vector<std::vector<float>>& vertices, std::vector<std::vector<float>>& texcoords,
                 std::vector<int>& counts) {
  auto drawn = [&](int i, int j) {
    const size_t lo = size_t(j) * size_t(cols) + size_t(i), up = lo + size_t(cols);
    return cell_drawn(g[lo], g[lo + 1], g[up], g[up + 1], cut);
  };
  for (int j = 0; j + 1 < rows; ++j) {
    for (int i = 0; i + 1 < cols;) {
      if (!drawn(i, j)) {
        ++i;
        continue;
      }
      int e = i;
      while (e + 1 < cols && drawn(e, j)) ++e;
      std::vector<float> v, t;
      v.reserve(size_t(4) * size_t(e - i + 1));
      t.reserve(size_t(4) * size_t(e - i + 1));
      for (int k = i; k <= e; ++k) {
        const grid_point& lo = g[size_t(j) * size_t(cols) + size_t(k)];
        const grid_point& up = g[size_t(j + 1) * size_t(cols) + size_t(k)];
        v.insert(v.end(), {lo.x, lo.y, up.x, up.y});
        t.insert(t.end(), {lo.s, lo.t, up.s, up.t});
      }
      vertices.push_back(std::move(v));
      texcoords.push_back(std::move(t));
      counts.push_back(e - i + 1);
      i = e;
    }
  }
}

}  // namespace

tag_image_frame image_frame_of(int handle) {
  tag_image_frame f;
  if (const tag_proj_handle* slot = proj_handle_info(handle)) {
    f.type = slot->type;
    f.lon0 = slot->lon0;
    f.lat0 = slot->lat0;
    f.scale = slot->scale;
    f.x0 = slot->x0;
    f.y0 = slot->y0;
  }
  return f;
}

tag_image_frame image_frame_for(int type) {
  const tag_image_frame map = image_frame_of(hMP);
  if (type < PROJ_LAMBERT || type > PROJ_ORTHOGRAPHIC || map.type == type) return map;
  tag_image_frame f;
  f.type = type;
  f.lon0 = proj_param.ProjectionCenterLon;
  f.lat0 = type == PROJ_POLAR_NORTH   ? 70.0f
           : type == PROJ_POLAR_SOUTH ? -70.0f
                                      : proj_param.ProjectionCenterLat;
  f.scale = 0.25f;  // as the view asks for its maps
  return f;
}

mFrameProjection::mFrameProjection(const tag_image_frame& f) : frame(f) {
  if (f.type >= PROJ_LAMBERT && f.type <= PROJ_ORTHOGRAPHIC && f.scale > 0 && std::isfinite(f.scale))
    handle = GetMP(f.type, f.x0, f.y0, f.lon0, f.lat0, f.scale);
}

mFrameProjection::~mFrameProjection() {
  ReleaseMP(handle);
}

// The handle may be shared with a request of another scale or origin: the
// conversions go through kilometres and apply the frame's own.
int mFrameProjection::world2image(float* x, float* y, float lon, float lat) const {
  float X = 0, Y = 0;
  if (handle < 0 || project_world2image(handle, &X, &Y, 0, lon, lat) != 0) return 1;
  *x = float(double(X) * frame.scale + frame.x0);
  *y = float(frame.y0 - double(Y) * frame.scale);
  return 0;
}

int mFrameProjection::image2world(float* lon, float* lat, float x, float y) const {
  if (handle < 0) return 1;
  const float X = float((double(x) - frame.x0) / frame.scale),
              Y = float((frame.y0 - double(y)) / frame.scale);
  return project_image2world(handle, lon, lat, 0, X, Y);
}

mGraphicImage2D::mGraphicImage2D(int mode_, int w, int h, const unsigned char* rgba, float bx0, float bx1,
                                 float by0, float by1)
    : mGraphicComponent(no_id), width(w), height(h), x0(bx0), x1(bx1), y0(by0), y1(by1), mode(mode_) {
  if (mode == IMAGE_IMAGE_BOX) frame = image_frame_of(hMP);
  if (!copy_pixels(pixels, rgba, w, h)) {
    std::fputs("mGraphicImage2D::init(): memory allocation error.\n", stderr);
    return;
  }
  init();
}

mGraphicImage2D::mGraphicImage2D(int w, int h, const unsigned char* rgba, float bx0, float bx1, float by0,
                                 float by1, const tag_image_frame& f)
    : mGraphicComponent(no_id),
      width(w),
      height(h),
      x0(bx0),
      x1(bx1),
      y0(by0),
      y1(by1),
      frame(f),
      mode(IMAGE_IMAGE_BOX) {
  if (!copy_pixels(pixels, rgba, w, h)) {
    std::fputs("mGraphicImage2D::init(): memory allocation error.\n", stderr);
    return;
  }
  init();
}

mGraphicImage2D::mGraphicImage2D(int w, int h, const unsigned char* rgba, int nx_, int ny_, const float* lon_,
                                 const float* lat_)
    : mGraphicComponent(no_id), width(w), height(h), nx(nx_), ny(ny_), mode(IMAGE_PER_POINT) {
  if (nx <= 0 || ny <= 0 || !lon_ || !lat_ || size_t(nx) * size_t(ny) > (size_t(1) << 28)) return;
  try {
    lon.assign(lon_, lon_ + size_t(nx) * size_t(ny));
    lat.assign(lat_, lat_ + size_t(nx) * size_t(ny));
  } catch (const std::bad_alloc&) {
    lon.clear();
    lat.clear();
    return;
  }
  if (!copy_pixels(pixels, rgba, w, h)) {
    std::fputs("mGraphicImage2D::init(): memory allocation error.\n", stderr);
    return;
  }
  init();
}

void mGraphicImage2D::copy_from(const mGraphicImage2D& o) {
  mode = o.mode;
  width = o.width;
  height = o.height;
  x0 = o.x0;
  x1 = o.x1;
  y0 = o.y0;
  y1 = o.y1;
  frame = o.frame;
  nx = o.nx;
  ny = o.ny;
  lon_step = o.lon_step;
  lat_step = o.lat_step;
  lon = o.lon;
  lat = o.lat;
  pixels = o.pixels;
}

mGraphicImage2D::mGraphicImage2D(const mGraphicImage2D& o) : mGraphicComponent(no_id) {
  copy_from(o);
  // The steps are refitted by init; start again from the construction values.
  lon_step = lat_step = 1.0f;
  if (!pixels.empty()) init();
}

mGraphicImage2D& mGraphicImage2D::operator=(const mGraphicImage2D& o) {
  if (this == &o) return *this;
  uninit();
  copy_from(o);
  lon_step = lat_step = 1.0f;
  id = 0;
  highlighted = false;
  layout = nullptr;
  if (!pixels.empty()) init();
  return *this;
}

mGraphicImage2D::~mGraphicImage2D() {
  uninit();
}

bool mGraphicImage2D::box_reprojected() const {
  return mode == IMAGE_IMAGE_BOX && frame.type != 0 && hMP >= 0 && frame != image_frame_of(hMP);
}

void mGraphicImage2D::init() {
  meshed = false;
  outline.clear();
  std::vector<grid_point> grid;
  int grid_columns = 0, grid_rows = 0;
  const map_target target(hMP);
  if (mode == IMAGE_GEOGRAPHIC_BOX) {
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) return;
    // The box runs east from its western edge: an eastern edge written west
    // of it (160E to 160W) lies across 180 degrees, a turn further on.
    float east = x1;
    if (east < x0 && x0 - east <= 720.0f) {
      east += 360.0f * std::ceil((x0 - east) / 360.0f);
      if (east <= x0) east += 360.0f;
    }
    const double cols = std::max(1.0, std::floor((east - x0) / 1.0)) + 1;
    // A box written from its northern edge (a mosaic's north-western corner
    // first) has as many rows as one written from its southern edge; its
    // latitude step runs south.
    const double rws = std::max(1.0, std::floor(std::fabs(y1 - y0) / 1.0));
    if (cols * rws > kMaxStripPoints) return;
    columns = int(cols);
    rows = int(rws);
    lon_step = (east - x0) / float(columns - 1);
    lat_step = (y1 - y0) / float(rows);
    // The longitudes of the columns; where the map is cut inside the box, a
    // column on each side of the cut (the cell between them is left out).
    // The columns: their longitude and the one their texture s is taken at.
    std::vector<std::pair<float, float>> lams;
    for (int j = 0; j < columns; ++j) lams.push_back({x0 + j * lon_step, x0 + j * lon_step});
    if (target.cut) {
      const double cut = target.lon0 + 180.0 + 360.0 * std::ceil((x0 - (target.lon0 + 180.0)) / 360.0);
      constexpr float kAside = 1e-4f;  // degrees either side of the cut
      if (cut > x0 + kAside && cut < east - kAside) {
        const float c = float(cut);
        std::erase_if(lams, [&](const auto& l) { return std::fabs(l.first - c) <= kAside; });
        const auto at = std::find_if(lams.begin(), lams.end(), [&](const auto& l) { return l.first > c; });
        lams.insert(at, {{c - kAside, c}, {c + kAside, c}});
      }
    }
    grid_columns = int(lams.size());
    grid_rows = rows + 1;
    grid.reserve(size_t(grid_columns) * size_t(grid_rows));
    for (int i = 0; i <= rows; ++i) {
      const float phi = y0 + i * lat_step;
      for (const auto& [lam, at] : lams)
        grid.push_back(target.at(lam, phi, (at - x0) / (east - x0), (phi - y0) / (y1 - y0)));
    }
  } else if (mode == IMAGE_PER_POINT) {
    if (lon.empty()) return;
    x0 = 360.0f;
    x1 = -360.0f;
    y0 = 90.0f;
    y1 = -90.0f;
    for (size_t i = 0; i < lon.size(); ++i) {
      if (!std::isfinite(lon[i]) || !std::isfinite(lat[i])) continue;
      x0 = std::min(x0, lon[i]);
      x1 = std::max(x1, lon[i]);
      y0 = std::min(y0, lat[i]);
      y1 = std::max(y1, lat[i]);
    }
    const int c = std::max(1, int(x1 - x0)), r = std::max(1, int(y1 - y0));
    // At least one grid point per step, or every strip would sit on row 0.
    const int cs = std::max(1, nx / c), rs = std::max(1, ny / r);
    lon_step = float(cs);
    lat_step = float(rs);
    // Enough strips and columns to reach the last grid row and column: with
    // the steps rounded down, c + 1 columns and r rows stop short of the
    // swath's far edges whenever nx / c or ny / r is not whole.
    columns = std::max(2, (nx - 1 + cs - 1) / cs + 1);
    std::vector<int> grid_row_index{0};
    while (grid_row_index.back() < ny - 1)
      grid_row_index.push_back(std::min(grid_row_index.back() + rs, ny - 1));
    if (grid_row_index.size() == 1) grid_row_index.push_back(0);  // one grid row: one flat strip
    grid_columns = columns;
    grid_rows = int(grid_row_index.size());
    grid.reserve(size_t(grid_columns) * size_t(grid_rows));
    for (int r0 : grid_row_index)
      for (int j = 0; j < columns; ++j) {
        const int c0 = std::min(j * cs, nx - 1);
        const size_t k = size_t(c0) + size_t(nx) * size_t(r0);
        grid.push_back(target.at(lon[k], lat[k], float(c0) / float(nx), float(r0) / float(ny)));
      }
  } else {
    columns = rows = 1;
  }

  if (mode == IMAGE_GEOGRAPHIC_BOX || mode == IMAGE_PER_POINT) {
    try {
      emit_strips(grid, grid_columns, grid_rows, target.cut, strip_vertices, strip_texcoords, strip_columns);
    } catch (const std::bad_alloc&) {
      strip_vertices.clear();
      strip_texcoords.clear();
      strip_columns.clear();
      std::fputs("mGraphicImage2D::init(): memory allocation error\n", stderr);
      return;
    }
    columns = grid_columns;
    rows = int(strip_vertices.size());
  } else if (box_reprojected()) {
    try {
      build_box_mesh();
    } catch (const std::bad_alloc&) {
      strip_vertices.clear();
      strip_texcoords.clear();
      strip_columns.clear();
      std::fputs("mGraphicImage2D::init(): memory allocation error\n", stderr);
      return;
    }
  }
  vertex_rows.clear();
  texcoord_rows.clear();
  for (size_t i = 0; i < strip_vertices.size(); ++i) {
    vertex_rows.push_back(strip_vertices[i].data());
    texcoord_rows.push_back(strip_texcoords[i].data());
  }
  // The texture is made when the image is first drawn: only then is the
  // view's GL context sure to be current (layers build images while files
  // load, outside any paint).
  texture_pending = true;
}

// A box of the frame's image coordinates drawn in the map's projection: a
// grid of points over the box, each taken from the frame to degrees and on
// to the map, its cells halved until the triangles they are drawn as keep
// within a quarter of one of the image's pixels and half a window pixel of
// the map at the view's scale, measured at the middles of their edges (or
// the cells are one pixel, or the mesh has grown to its limit).
void mGraphicImage2D::build_box_mesh() {
  meshed = true;
  mesh_error = 0;
  mesh_finest = true;
  columns = rows = 0;
  const mFrameProjection source(frame);
  const map_target target(hMP);
  if (!source.ok() || !proj_handle_info(hMP)) return;
  const double view = mGraphicComponent::scale > 0 ? double(mGraphicComponent::scale) : 0.0;
  auto point = [&](double s, double t) {
    float lo = 0, la = 0;
    const float u = float(x0 + s * (double(x1) - x0)), v = float(y0 + t * (double(y1) - y0));
    if (source.image2world(&lo, &la, u, v) != 0) return grid_point{};
    return target.at(lo, la, float(s), float(t));
  };
  int nc = std::min(4, width), nr = std::min(4, height);
  std::vector<grid_point> g;
  for (;;) {
    g.clear();
    g.reserve(size_t(nc + 1) * size_t(nr + 1));
    for (int j = 0; j <= nr; ++j)
      for (int i = 0; i <= nc; ++i) g.push_back(point(double(i) / nc, double(j) / nr));
    if ((nc >= width && nr >= height) || long(2 * nc + 1) * long(2 * nr + 1) > kMaxMeshPoints) break;
    bool fine = true;
    double worst = 0;
    for (int j = 0; j < nr && fine; ++j)
      for (int i = 0; i < nc && fine; ++i) {
        const grid_point& a = g[size_t(j) * (nc + 1) + i];
        const grid_point& b = g[size_t(j) * (nc + 1) + i + 1];
        const grid_point& c = g[size_t(j + 1) * (nc + 1) + i];
        const grid_point& d = g[size_t(j + 1) * (nc + 1) + i + 1];
        if (!cell_drawn(a, b, c, d, target.cut)) continue;
        // The cell is drawn as two triangles split along b-c: the middles of
        // its lower and left edges and of that diagonal, against the points
        // they stand for.
        double err = 0;
        auto off = [&](double s, double t, const grid_point& p, const grid_point& q) {
          const grid_point m = point(s, t);
          if (m.ok) err = std::max(err, std::hypot(m.x - (p.x + q.x) / 2.0, m.y - (p.y + q.y) / 2.0));
        };
        off((i + 0.5) / nc, double(j) / nr, a, b);
        off(double(i) / nc, (j + 0.5) / nr, a, c);
        off((i + 0.5) / nc, (j + 0.5) / nr, b, c);
        if (i + 1 == nc) off(1.0, (j + 0.5) / nr, b, d);
        if (j + 1 == nr) off((i + 0.5) / nc, 1.0, c, d);
        // One pixel of the image on the map, along the cell's shorter way.
        const double across = std::hypot(b.x - a.x, b.y - a.y) * nc / width;
        const double down = std::hypot(c.x - a.x, c.y - a.y) * nr / height;
        if (err > 0.25 * std::min(across, down) || err * view > 0.5) fine = false;
        worst = std::max(worst, err);
      }
    if (fine) {
      mesh_error = worst;
      mesh_finest = false;
      break;
    }
    const int nc2 = std::min(2 * nc, width), nr2 = std::min(2 * nr, height);
    if (nc2 == nc && nr2 == nr) break;
    nc = nc2;
    nr = nr2;
  }
  emit_strips(g, nc + 1, nr + 1, target.cut, strip_vertices, strip_texcoords, strip_columns);
  columns = nc + 1;
  rows = int(strip_vertices.size());
  // Around the box: its first row, last column, last row back and first
  // column back, as far as the map shows them.
  auto edge = [&](int i, int j) {
    const grid_point& p = g[size_t(j) * (nc + 1) + i];
    if (p.ok) outline.insert(outline.end(), {p.x, p.y});
  };
  for (int i = 0; i <= nc; ++i) edge(i, 0);
  for (int j = 1; j <= nr; ++j) edge(nc, j);
  for (int i = nc - 1; i >= 0; --i) edge(i, nr);
  for (int j = nr - 1; j > 0; --j) edge(0, j);
}

void mGraphicImage2D::make_texture() {
  texture_pending = false;
  texture = mgral::generateTexture(pixels, &width, &height);
}

void mGraphicImage2D::clear_mesh() {
  strip_vertices.clear();
  strip_texcoords.clear();
  strip_columns.clear();
  vertex_rows.clear();
  texcoord_rows.clear();
  outline.clear();
}

void mGraphicImage2D::uninit() {
  texture_pending = false;
  clear_mesh();
  if (texture) {
    mgral::deleteTextures(1, &texture);
    texture = 0;
  }
}

void mGraphicImage2D::GenBatchList() {
  uninit();
  lon_step = lat_step = 1.0f;
  if (!pixels.empty()) init();
}

bool mGraphicImage2D::window_box_in_image(float* ix0, float* iy0, float* ix1, float* iy1) const {
  convertCoordDev2Image(int(x0), int(y0), ix0, iy0);
  convertCoordDev2Image(int(x1), int(y1), ix1, iy1);
  return true;
}

// The mesh made again for the view's scale; the texture is kept.
void mGraphicImage2D::remesh() {
  clear_mesh();
  try {
    build_box_mesh();
  } catch (const std::bad_alloc&) {
    clear_mesh();
    std::fputs("mGraphicImage2D::init(): memory allocation error\n", stderr);
    return;
  }
  for (size_t i = 0; i < strip_vertices.size(); ++i) {
    vertex_rows.push_back(strip_vertices[i].data());
    texcoord_rows.push_back(strip_texcoords[i].data());
  }
}

void mGraphicImage2D::Draw() {
  if (texture_pending) make_texture();
  if (!texture) return;
  // Zoomed in past the scale the mesh was made for: its triangles would
  // stray from the map by more than half a window pixel.
  if (meshed && !mesh_finest && mesh_error * double(scale) > 0.5) remesh();
  if (mode == IMAGE_GEOGRAPHIC_BOX || mode == IMAGE_PER_POINT || meshed) {
    // Strips of one length in one call.
    for (size_t k = 0; k < strip_columns.size();) {
      size_t e = k;
      while (e < strip_columns.size() && strip_columns[e] == strip_columns[k]) ++e;
      mgral::drawTexture(texture, vertex_rows.data() + k, texcoord_rows.data() + k, int(e - k),
                         strip_columns[k]);
      k = e;
    }
    if (meshed && highlighted && outline.size() >= 6) {
      set_color(highlight_color);
      std::vector<tag_mpoint> loop;
      for (size_t k = 0; k + 1 < outline.size(); k += 2) loop.push_back({outline[k], outline[k + 1], 0});
      mgral::drawGeometricObject(kLineLoop, loop.data(), int(loop.size()));
    }
    return;
  }
  float X0 = x0, Y0 = y0, X1 = x1, Y1 = y1;
  if (mode == IMAGE_WINDOW_BOX) window_box_in_image(&X0, &Y0, &X1, &Y1);
  mgral::drawTexture(texture, X0, Y0, X1, Y1);
  if (highlighted) {
    set_color(highlight_color);
    const tag_mpoint box[4] = {{X0, Y0, 0}, {X1, Y0, 0}, {X1, Y1, 0}, {X0, Y1, 0}};
    mgral::drawGeometricObject(kLineLoop, box, 4);
  }
}

void mGraphicImage2D::DrawAlwaysOn() {
  if (mode == IMAGE_WINDOW_BOX) Draw();
}

bool mGraphicImage2D::PointOnObject(float x, float y, float) const {
  if (mode == IMAGE_GEOGRAPHIC_BOX) return x0 <= x && x <= x1 && y0 <= y && y <= y1;
  if (mode != IMAGE_IMAGE_BOX && mode != IMAGE_WINDOW_BOX) return false;
  float X0 = x0, Y0 = y0, X1 = x1, Y1 = y1;
  if (mode == IMAGE_WINDOW_BOX) window_box_in_image(&X0, &Y0, &X1, &Y1);
  // A box is taken back to degrees in its own frame; a window box in the map.
  const mFrameProjection own(mode == IMAGE_IMAGE_BOX ? frame : tag_image_frame{});
  const float cx[4] = {X0, X1, X1, X0}, cy[4] = {Y0, Y0, Y1, Y1};
  float lo_lon = 180, hi_lon = -180, lo_lat = 90, hi_lat = -90;
  // Each corner's longitude is taken within half a turn of the one before
  // it: a box across 180 degrees (170E, 170W) spans 170..190, not the long
  // way round from 170W to 170E.
  bool first = true;
  double previous = 0;
  for (int k = 0; k < 4; ++k) {
    float lo = 0, la = 0;
    const int failed = own.ok() ? own.image2world(&lo, &la, cx[k], cy[k])
                                : project_image2world(hMP, &lo, &la, 1, cx[k], cy[k]);
    if (failed != 0 || !std::isfinite(lo) || !std::isfinite(la)) continue;
    double l = lo;
    if (!first) l = previous + relative_lon(l, previous);
    first = false;
    previous = l;
    lo_lon = std::min(lo_lon, float(l));
    hi_lon = std::max(hi_lon, float(l));
    lo_lat = std::min(lo_lat, la);
    hi_lat = std::max(hi_lat, la);
  }
  if (!(lo_lat <= y && y <= hi_lat) || !std::isfinite(x)) return false;
  if (hi_lon - lo_lon >= 360.0f) return true;  // the corners go round a pole
  // The point's longitude on the turn that starts at the box's western edge.
  const double east_of_west = std::fmod(std::fmod(double(x) - lo_lon, 360.0) + 360.0, 360.0);
  return float(lo_lon + east_of_west) <= hi_lon;
}

void mGraphicImage2D::OffsetPosition(float dx, float dy, float) {
  if (mode == IMAGE_GEOGRAPHIC_BOX) {
    x0 += dx;
    x1 += dx;
    y0 += dy;
    y1 += dy;
    return;
  }
  if (mode == IMAGE_IMAGE_BOX) {
    const mFrameProjection own(frame);
    float lo = 0, la = 0, nx0 = x0, ny0 = y0;
    if (own.ok()) {
      if (own.image2world(&lo, &la, x0, y0) != 0 || own.world2image(&nx0, &ny0, lo + dx, la + dy) != 0)
        return;
    } else {
      if (project_image2world(hMP, &lo, &la, 1, x0, y0) != 0) return;
      if (project_world2image(hMP, &nx0, &ny0, 1, lo + dx, la + dy) != 0) return;
    }
    x1 += nx0 - x0;
    y1 += ny0 - y0;
    x0 = nx0;
    y0 = ny0;
    return;
  }
  if (mode == IMAGE_WINDOW_BOX) {
    float ix = 0, iy = 0, lo = 0, la = 0;
    convertCoordDev2Image(int(x0), int(y0), &ix, &iy);
    if (project_image2world(hMP, &lo, &la, 1, ix, iy) != 0) return;
    if (project_world2image(hMP, &ix, &iy, 1, lo + dx, la + dy) != 0) return;
    float tx = 0, ty = 0;
    convert_coordinate_im2gl(ix, iy, &tx, &ty, offsetx, offsety, scale);
    int px = 0, py = 0;
    mgral::convertCoordToolkit2Dev(tx, ty, &px, &py);
    const float w = x1 - x0, h = y1 - y0;
    x0 = float(px);
    y0 = float(py);
    x1 = x0 + w;
    y1 = y0 + h;
  }
}

mGraphicThumbnail::mGraphicThumbnail(const char* name, const unsigned char* rgba, int w, int h, float bx0,
                                     float by0, float bx1, float by1)
    : mGraphicComponent(no_id), x0(bx0), y0(by0), x1(bx1), y1(by1), width(w), height(h) {
  std::snprintf(name_, sizeof name_, "%s", name ? name : "");
  bool ok = w > 0 && h > 0 && rgba && size_t(w) * size_t(h) <= (size_t(1) << 28);
  if (ok) {
    try {
      pixels.resize(size_t(w) * size_t(h) * 4);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
    pixels.clear();
    std::fputs("mGraphicThumbnail::create_image(): memory allocation error.\n", stderr);
    return;
  }
  const size_t row = size_t(w) * 4;
  for (int i = 0; i < h; ++i) {
    unsigned char* dst = pixels.data() + size_t(h - 1 - i) * row;
    std::memcpy(dst, rgba + size_t(i) * row, row);
    for (size_t k = 3; k < row; k += 4) dst[k] = 255;
  }
  create_image();
}

mGraphicThumbnail::~mGraphicThumbnail() {
  delete image;
}

void mGraphicThumbnail::create_image() {
  delete image;
  image = nullptr;
  if (pixels.empty()) return;
  image = new mGraphicImage2D(IMAGE_IMAGE_BOX, width, height, pixels.data(), x0, x1, y0, y1);
}

void mGraphicThumbnail::Draw() {
  if (!image) return;
  set_color(theme == 1 ? 0xFFFFFFFFu : 0xFF000000u);
  if (show_name) drawString(name_, x0, y0, 0.0f, -1.5f, 0.0f, 1.0f);
  image->Draw();
}
