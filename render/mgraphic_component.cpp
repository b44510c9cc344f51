/*
 * Gives drawable components one shared view and the helpers that draw and convert in it. A
 * geographic point is projected to image coordinates, the pan offsets and scale take it to toolkit
 * coordinates, and the toolkit turns those into window pixels; convertCoordDev2Image goes the
 * other way. Drawing helpers take image positions and use scale to hold sizes steady on screen.
 */
#include "render/mgraphic_component.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "data/view_util.h"
#include "render/map_projection.h"
#include "render/mgral.h"

// Used as a divisor when arrows are drawn, so it must not be 0.
float mGraphicComponent::scale = 1.0f;
float mGraphicComponent::offsetx = 0.0f;
float mGraphicComponent::offsety = 0.0f;
int mGraphicComponent::theme = 0;
unsigned int mGraphicComponent::highlight_color = 0xFFFFFFFF;
unsigned long mGraphicComponent::current_id = 1;
bool mGraphicComponent::use_chinese_charset = false;
bool mGraphicComponent::apply_dynamic_content = true;

namespace {

constexpr double kRadToDeg = 180.0 / M_PI;

// Image point to window pixels (truncated).
void image_to_window(float ix, float iy, int* px, int* py) {
  float vx = 0, vy = 0;
  convert_coordinate_im2gl(ix, iy, &vx, &vy, mGraphicComponent::offsetx, mGraphicComponent::offsety,
                           mGraphicComponent::scale);
  mgral::convertCoordToolkit2Dev(vx, vy, px, py);
}

}  // namespace

mGraphicComponent::mGraphicComponent() : id(current_id++) {}

// A copy keeps its source's id and takes none from current_id, so both carry the same one.
mGraphicComponent::mGraphicComponent(const mGraphicComponent& other) : id(other.id), layout(other.layout) {}

mGraphicComponent& mGraphicComponent::operator=(const mGraphicComponent& other) {
  id = other.id;
  layout = other.layout;
  return *this;
}

bool mGraphicComponent::PointOnObject(float, float, float) const {
  std::fprintf(stderr, "Error: do not call me (mGraphicComponent::PointOnObject).\n");
  return false;
}

void mGraphicComponent::OffsetPosition(float, float, float) {
  std::fprintf(stderr, "Error: do not call me (mGraphicComponent::OffsetPosition).\n");
}

// Angle in degrees from straight up in the image to local north, clockwise positive, found by
// projecting the point and another a degree north of it. If north lies as far right as up,
// atan2(-1, 1) is -45 and the result is 45. A failed projection gives 0, the same as north
// straight up.
float mGraphicComponent::compute_wind_delta(float lon, float lat) {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (project_world2image(hMP, &x0, &y0, 1, lon, lat) != 0) return 0;
  if (lat + 1 <= 90 && project_world2image(hMP, &x1, &y1, 1, lon, lat + 1) == 0)
    return static_cast<float>(-std::atan2(x0 - x1, y0 - y1) * kRadToDeg);
  // Within a degree of the north pole the point a degree north lies past it
  // and projects nowhere: north is then the way from the point a degree south.
  if (project_world2image(hMP, &x1, &y1, 1, lon, lat - 1) != 0) return 0;
  return static_cast<float>(-std::atan2(x1 - x0, y1 - y0) * kRadToDeg);
}

// direction is where the wind comes from: 270 gives a = 0 and an arrow to the right, while 0 gives
// 270 degrees and an arrow down the image.
void mGraphicComponent::drawVectorArrow(float length, float direction, float x, float y) {
  // The angle of the wind's travel counter-clockwise from east on y-up axes;
  // image y grows downward, so the y components are negated.
  const double a = (270.0 - direction) / kRadToDeg;
  const double l = length / scale;
  const double head = 4.0 / scale;
  const float ex = static_cast<float>(x + std::cos(a) * l);
  const float ey = static_cast<float>(y - std::sin(a) * l);
  // Turning 150 degrees from the heading makes each head stroke point back, 30 degrees off the
  // shaft.
  const double h1 = a + 150.0 / kRadToDeg, h2 = a - 150.0 / kRadToDeg;
  const tag_mpoint pts[6] = {
      {x, y, 0},
      {ex, ey, 0},
      {static_cast<float>(ex + std::cos(h1) * head), static_cast<float>(ey - std::sin(h1) * head), 0},
      {ex, ey, 0},
      {static_cast<float>(ex + std::cos(h2) * head), static_cast<float>(ey - std::sin(h2) * head), 0},
      {ex, ey, 0},
  };
  mgral::drawGeometricObject(1, pts, 6);  // lines
}

void mGraphicComponent::drawStation(float x, float y, float dx, float dy) {
  mgral::drawStationAsDot(x, y, dx, dy, 0.2f, scale);
}

void mGraphicComponent::drawString(const char* text, float x, float y, float dx, float dy, float angle,
                                   float size) {
  mgral::drawString(text, x, y, dx, dy, angle, size * 0.6f, scale);
}

void mGraphicComponent::drawString(const wchar_t* text, float x, float y, float dx, float dy, float angle,
                                   float size) {
  mgral::drawString(text, x, y, dx, dy, angle, size * 0.6f, scale);
}

void mGraphicComponent::drawWeatherSymbol(int code, float x, float y, float dx, float dy, int index) {
  mgral::drawWeatherSymbol(code, x, y, dx, dy, 0.15f, scale, index);
}

void mGraphicComponent::drawWind(float speed, float direction, float x, float y) {
  mgral::drawWind(speed, direction, x, y, 0.2f, scale);
}

void mGraphicComponent::convertCoordDev2Image(int px, int py, float* x, float* y) {
  float tx = 0, ty = 0;
  mgral::convertCoordDev2Toolkit(px, py, &tx, &ty);
  convert_coordinate_gl2im(tx, ty, x, y, offsetx, offsety, scale);
}

void mGraphicComponent::convertCoordImage2Dev(float x, float y, int* px, int* py) {
  image_to_window(x, y, px, py);
}

// Measures, in degrees, how far n pixels to the right reach at this place: 0.3 in longitude and
// 0.4 in latitude give 0.5. This is a plain root of squares, not a distance on the globe, and 0
// also stands for a failed projection.
float mGraphicComponent::computeWorldDistance(float lon, float lat, int n) {
  float ix = 0, iy = 0;
  if (project_world2image(hMP, &ix, &iy, 1, lon, lat) != 0) return 0;
  int px = 0, py = 0;
  image_to_window(ix, iy, &px, &py);
  float jx = 0, jy = 0;
  convertCoordDev2Image(px + n, py, &jx, &jy);
  float lon2 = lon, lat2 = lat;
  if (project_image2world(hMP, &lon2, &lat2, 1, jx, jy) != 0) return 0;
  const float dlon = lon2 - lon, dlat = lat2 - lat;
  return std::sqrt(dlon * dlon + dlat * dlat);
}

int mGraphicComponent::computeDeviceDistanceSqr(float lon1, float lat1, float lon2, float lat2) {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  project_world2image(hMP, &x1, &y1, 1, lon1, lat1);
  project_world2image(hMP, &x2, &y2, 1, lon2, lat2);
  int p1x = 0, p1y = 0, p2x = 0, p2y = 0;
  image_to_window(x1, y1, &p1x, &p1y);
  image_to_window(x2, y2, &p2x, &p2y);
  // Pixels of a point far beyond the window (the pole opposite a polar
  // projection's centre) reach the ends of int: each square alone can
  // exceed a long long, their sum is taken in double.
  const double dx = static_cast<double>(p2x) - p1x, dy = static_cast<double>(p2y) - p1y;
  const double d = dx * dx + dy * dy;
  // The limit is applied before the cast, which is undefined for values int cannot hold: points
  // 50000 pixels apart give 2.5e9 and return INT_MAX.
  return d > INT_MAX ? INT_MAX : static_cast<int>(d);
}

// The bounds come from five sampled points. When none of them projects, the range stays inverted,
// 360 to -360 and 90 to -90, which a caller can test for.
void mGraphicComponent::getGeographicRange(float* lonmin, float* lonmax, float* latmin, float* latmax) {
  int v[4] = {0, 0, 0, 0};
  mgral::getViewport(v);
  const int x = v[0], y = v[1], w = v[2], h = v[3];
  // The loop relies on this order: entries 2 and 4 are the right-hand points. Where parallels
  // curve, the top middle can reach a latitude that neither top corner has.
  const int corners[5][2] = {{x, y}, {(x + w) / 2, y}, {w, y}, {x, h}, {w, h}};
  *lonmin = 360;
  *lonmax = -360;
  *latmin = 90;
  *latmax = -90;
  for (int k = 0; k < 5; ++k) {
    float ix = 0, iy = 0;
    convertCoordDev2Image(corners[k][0], corners[k][1], &ix, &iy);
    float lon = 0, lat = 0;
    // A corner off the globe (orthographic view, say) gives no bound.
    if (project_image2world(hMP, &lon, &lat, 1, ix, iy) != 0) continue;
    const bool right = k == 2 || k == 4;
    // Keeps a view across the date line in one rising range: 100 on the left and -170 on the right
    // become 100 to 190. With a projection centre west of 0, negative longitudes shift at every
    // point, so -130 becomes 230.
    if (lon < 0 && (right || proj_param.ProjectionCenterLon < 0)) lon += 360;
    if (lon < *lonmin) *lonmin = lon;
    if (lon > *lonmax) *lonmax = lon;
    if (lat < *latmin) *latmin = lat;
    if (lat > *latmax) *latmax = lat;
  }
}
