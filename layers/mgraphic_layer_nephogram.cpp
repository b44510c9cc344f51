#include "layers/mgraphic_layer_nephogram.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "render/map_projection.h"

std::ostream& operator<<(std::ostream& os, const tagGraphicNephogramParam& p) {
  return os << p.palette_family << ' ' << p.palette_number << '\n';
}

std::istream& operator>>(std::istream& is, tagGraphicNephogramParam& p) {
  int family = 0;
  unsigned number = 0;
  if (is >> family >> number) {
    p.palette_family = family;
    p.palette_number = number;
  }
  return is;
}

mGraphicLayerNephogram::mGraphicLayerNephogram(std::string p) : mGraphicLayer(std::move(p)) {}

mGraphicLayerNephogram::~mGraphicLayerNephogram() = default;

void mGraphicLayerNephogram::Draw() {
  if (image) image->Draw();
}

void mGraphicLayerNephogram::GenBatchList() {
  if (!image) return;
  unplaced = false;
  image.reset();
  create_tex_image();
}

void mGraphicLayerNephogram::update_graph_param(mGraphicLayerNephogram* source) {
  if (!source || source->param == param) return;
  param = source->param;
  GenBatchList();
}

int nephogram_index(float v, float lo, float hi) {
  const float extent = hi - lo;
  if (!(extent > 0) || !std::isfinite(v)) return 0;
  const float index = (v - lo) * 255.0f / extent;
  if (!(index > 0)) return 0;
  if (index >= 255.0f) return 255;
  return static_cast<int>(index);
}

void nephogram_select_palette(const tagGraphicNephogramParam& p) {
  // The number is handed on as it is; one beyond the family is refused there.
  const int number = p.palette_number > 0x7fffffffu ? -1 : static_cast<int>(p.palette_number);
  mcolor_select_palette(static_cast<enum_palette_theme>(p.palette_family), number);
}

void nephogram_put_color(unsigned char* px, int index, unsigned char alpha) {
  int r = 0, g = 0, b = 0;
  mcolor_get_component(nephogram_palette[index & 0xff], r, g, b);
  px[0] = static_cast<unsigned char>(r);
  px[1] = static_cast<unsigned char>(g);
  px[2] = static_cast<unsigned char>(b);
  px[3] = alpha;
}

bool nephogram_size_ok(int width, int height) {
  return width > 0 && height > 0 && size_t(width) * size_t(height) <= (size_t(1) << 28);
}

bool nephogram_image_buffer(std::vector<unsigned char>& buffer, int width, int height,
                            const char* size_message, const char* memory_message) {
  buffer.clear();
  if (!nephogram_size_ok(width, height)) {
    std::fputs(size_message, stderr);
    return false;
  }
  try {
    buffer.assign(size_t(width) * size_t(height) * 4, 0);
  } catch (const std::bad_alloc&) {
    buffer.clear();
    std::fputs(memory_message, stderr);
    return false;
  }
  return true;
}

void nephogram_colour_rows(unsigned char* rgba, const float* v, int cols, int rows, float missing,
                           bool reversed) {
  const size_t n = size_t(cols) * size_t(rows);
  float lo = 0, hi = 0;
  bool any = false;
  for (size_t k = 0; k < n; ++k) {
    // A value that is no number has no place in the range (it takes entry 0).
    if (v[k] == missing || !std::isfinite(v[k])) continue;
    if (!any || v[k] < lo) lo = v[k];
    if (!any || v[k] > hi) hi = v[k];
    any = true;
  }
  // The palette's bytes once, not per pixel (a channel has millions).
  unsigned char colours[256][4];
  for (int i = 0; i < 256; ++i) nephogram_put_color(colours[i], reversed ? 255 - i : i);
  for (int r = 0; r < rows; ++r) {
    const float* src = v + size_t(rows - 1 - r) * size_t(cols);
    unsigned char* dst = rgba + size_t(r) * size_t(cols) * 4;
    for (int c = 0; c < cols; ++c, dst += 4) {
      // A missing value takes entry 0 (reversed like the others), transparent.
      const bool none = src[c] == missing;
      std::memcpy(dst, colours[none ? 0 : nephogram_index(src[c], lo, hi)], 4);
      if (none) dst[3] = 0;
    }
  }
}

namespace {

// GBK year, month, day, hour and minute characters.
constexpr const char* kTimeUnits[5] = {"\xc4\xea", "\xd4\xc2", "\xc8\xd5", "\xca\xb1", "\xb7\xd6"};

}  // namespace

std::string nephogram_time_title(int year, int month, int day, int hour, int minute) {
  char part[16];
  std::string out;
  // Two-digit years keep their leading zero: 2005, not "20 5".
  if (year >= 0 && year <= 99)
    std::snprintf(part, sizeof part, "20%02d", year);
  else
    std::snprintf(part, sizeof part, "%4d", year);
  out += part;
  out += kTimeUnits[0];
  const int rest[4] = {month, day, hour, minute};
  for (int k = 0; k < 4; ++k) {
    std::snprintf(part, sizeof part, rest[k] >= 0 && rest[k] <= 9 ? "0%d" : "%2d", rest[k]);
    out += part;
    out += kTimeUnits[k + 1];
  }
  return out;
}

std::string nephogram_field_text(const char* field, std::size_t width) {
  return std::string(field, strnlen(field, width));
}

bool nephogram_frame_box(const tag_image_frame& frame, float lon0, float lat0, float lon1, float lat1,
                         float* x0, float* y0, float* x1, float* y1) {
  const mFrameProjection projection(frame);
  if (projection.world2image(x0, y0, lon0, lat0) == 0 && projection.world2image(x1, y1, lon1, lat1) == 0)
    return true;
  std::fprintf(stderr, "The image's corners (%g, %g) and (%g, %g) cannot be projected in its projection.\n",
               double(lon0), double(lat0), double(lon1), double(lat1));
  return false;
}

namespace {

bool cut_frame(const tag_image_frame& frame) {
  return frame.type == PROJ_LAMBERT || frame.type == PROJ_MERCATOR || frame.type == PROJ_EQUAL_AREA;
}

// The frame about `mid` degrees east.
tag_image_frame turned_about(const tag_image_frame& frame, double mid) {
  tag_image_frame turned = frame;
  turned.lon0 = float(std::remainder(mid, 360.0));
  return turned;
}

}  // namespace

tag_image_frame nephogram_frame_across(const tag_image_frame& frame, float lon0, float lon1) {
  if (!cut_frame(frame) || !std::isfinite(lon0) || !std::isfinite(lon1)) return frame;
  // Degrees east of the frame's centre, within half a turn.
  auto from_centre = [&](double lon) { return std::remainder(lon - double(frame.lon0), 360.0); };
  const double a = from_centre(lon0), b = from_centre(lon1);
  if (std::fabs(a - b) <= 180.0) return frame;
  return turned_about(frame, double(lon0) + std::remainder(double(lon1) - double(lon0), 360.0) / 2);
}

tag_image_frame nephogram_frame_eastward(const tag_image_frame& frame, float west, float east) {
  if (!cut_frame(frame) || !std::isfinite(west) || !std::isfinite(east)) return frame;
  // The extent east of the western edge: more than nothing, a whole turn at
  // most (edges on one meridian, as -180 and 180, go round the globe).
  double extent = std::fmod(double(east) - double(west), 360.0);
  if (extent <= 0) extent += 360.0;
  const double start = std::remainder(double(west) - double(frame.lon0), 360.0);
  if (start + extent <= 180.0 + 1e-6) return frame;
  return turned_about(frame, double(west) + extent / 2);
}

tag_image_frame nephogram_native_frame(int code, int kind) {
  // Codes outside the table would be reported by get_projection_type; such a
  // file is placed by its degrees, as one without a projection.
  if (code < 1 || code > 5) return {};
  const int type = get_projection_type(code, kind);
  if (type == PROJ_EQUIDISTANT || type < PROJ_LAMBERT || type > PROJ_ORTHOGRAPHIC) return {};
  return image_frame_for(type);
}
