#include "render/mgraphic_image2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "data/view_util.h"
#include "render/map_projection.h"
#include "render/mgral.h"

namespace {

constexpr int kLineLoop = 2;  // GL_LINE_LOOP
// Larger strip grids are refused: a box that wide comes from a broken file.
constexpr long kMaxStripPoints = 4L * 1000 * 1000;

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

}  // namespace

mGraphicImage2D::mGraphicImage2D(int mode_, int w, int h, const unsigned char* rgba, float bx0, float bx1,
                                 float by0, float by1)
    : mGraphicComponent(no_id), width(w), height(h), x0(bx0), x1(bx1), y0(by0), y1(by1), mode(mode_) {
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

void mGraphicImage2D::init() {
  if (mode == IMAGE_GEOGRAPHIC_BOX) {
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) return;
    const double cols = std::max(1.0, std::floor((x1 - x0) / 1.0)) + 1;
    const double rws = std::max(1.0, std::floor((y1 - y0) / 1.0));
    if (cols * rws > kMaxStripPoints) return;
    columns = int(cols);
    rows = int(rws);
    lon_step = (x1 - x0) / float(columns - 1);
    lat_step = (y1 - y0) / float(rows);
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
    rows = std::max(1, (ny - 1 + rs - 1) / rs);
  } else {
    columns = rows = 1;
  }

  if (mode == IMAGE_GEOGRAPHIC_BOX || mode == IMAGE_PER_POINT) {
    try {
      strip_vertices.assign(size_t(rows), std::vector<float>(size_t(4) * columns));
      strip_texcoords.assign(size_t(rows), std::vector<float>(size_t(4) * columns));
    } catch (const std::bad_alloc&) {
      strip_vertices.clear();
      strip_texcoords.clear();
      std::fputs("mGraphicImage2D::init(): memory allocation error\n", stderr);
      return;
    }
    float px = 0, py = 0;  // a point that cannot be projected keeps the previous one
    if (mode == IMAGE_GEOGRAPHIC_BOX) {
      for (int i = 0; i < rows; ++i) {
        const float phi = y0 + i * lat_step;
        float* v = strip_vertices[size_t(i)].data();
        float* t = strip_texcoords[size_t(i)].data();
        for (int j = 0; j < columns; ++j) {
          const float lam = x0 + j * lon_step;
          project_world2image(hMP, &px, &py, 1, lam, phi);
          v[4 * j] = px;
          v[4 * j + 1] = py;
          project_world2image(hMP, &px, &py, 1, lam, phi + lat_step);
          v[4 * j + 2] = px;
          v[4 * j + 3] = py;
          t[4 * j] = t[4 * j + 2] = (lam - x0) / (x1 - x0);
          t[4 * j + 1] = (phi - y0) / (y1 - y0);
          t[4 * j + 3] = (phi + lat_step - y0) / (y1 - y0);
        }
      }
    } else {
      const int ls = int(lat_step), cs = int(lon_step);
      int built = 0;
      for (int i = 0; i < rows; ++i) {
        const int r0 = i * ls;
        const int r1 = std::min(r0 + ls, ny - 1);
        if (r0 >= ny - 1 && i > 0) break;
        float* v = strip_vertices[size_t(i)].data();
        float* t = strip_texcoords[size_t(i)].data();
        for (int j = 0; j < columns; ++j) {
          const int c = std::min(j * cs, nx - 1);
          const size_t lo = size_t(c) + size_t(nx) * size_t(r0), up = size_t(c) + size_t(nx) * size_t(r1);
          project_world2image(hMP, &px, &py, 1, lon[lo], lat[lo]);
          v[4 * j] = px;
          v[4 * j + 1] = py;
          project_world2image(hMP, &px, &py, 1, lon[up], lat[up]);
          v[4 * j + 2] = px;
          v[4 * j + 3] = py;
          t[4 * j] = t[4 * j + 2] = float(c) / float(nx);
          t[4 * j + 1] = float(r0) / float(ny);
          t[4 * j + 3] = float(r1) / float(ny);
        }
        ++built;
        if (r1 >= ny - 1) break;
      }
      rows = built;
      strip_vertices.resize(size_t(rows));
      strip_texcoords.resize(size_t(rows));
    }
    vertex_rows.clear();
    texcoord_rows.clear();
    for (int i = 0; i < rows; ++i) {
      vertex_rows.push_back(strip_vertices[size_t(i)].data());
      texcoord_rows.push_back(strip_texcoords[size_t(i)].data());
    }
  }
  // The texture is made when the image is first drawn: only then is the
  // view's GL context sure to be current (layers build images while files
  // load, outside any paint).
  texture_pending = true;
}

void mGraphicImage2D::make_texture() {
  texture_pending = false;
  texture = mgral::generateTexture(pixels, &width, &height);
}

void mGraphicImage2D::uninit() {
  texture_pending = false;
  strip_vertices.clear();
  strip_texcoords.clear();
  vertex_rows.clear();
  texcoord_rows.clear();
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

void mGraphicImage2D::Draw() {
  if (texture_pending) make_texture();
  if (!texture) return;
  if (mode == IMAGE_GEOGRAPHIC_BOX || mode == IMAGE_PER_POINT) {
    if (rows > 0) mgral::drawTexture(texture, vertex_rows.data(), texcoord_rows.data(), rows, columns);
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
  const float cx[4] = {X0, X1, X1, X0}, cy[4] = {Y0, Y0, Y1, Y1};
  float lo_lon = 180, hi_lon = -180, lo_lat = 90, hi_lat = -90;
  for (int k = 0; k < 4; ++k) {
    float lo = 0, la = 0;
    if (project_image2world(hMP, &lo, &la, 1, cx[k], cy[k]) != 0) continue;
    lo_lon = std::min(lo_lon, lo);
    hi_lon = std::max(hi_lon, lo);
    lo_lat = std::min(lo_lat, la);
    hi_lat = std::max(hi_lat, la);
  }
  return lo_lon <= x && x <= hi_lon && lo_lat <= y && y <= hi_lat;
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
    float lo = 0, la = 0, nx0 = x0, ny0 = y0;
    if (project_image2world(hMP, &lo, &la, 1, x0, y0) != 0) return;
    if (project_world2image(hMP, &nx0, &ny0, 1, lo + dx, la + dy) != 0) return;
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
