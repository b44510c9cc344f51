#include "layers/mgraphic_layer_typhoon.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "layers/station_plot.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/tavrix_map.h"

namespace {

// Metres in one degree of latitude (a mean over the meridian).
constexpr double kMetresPerDegreeLat = 111137.0;

void set_color(uint32_t colour) {
  set_plot_color(colour, false);
}

void line(float x0, float y0, float x1, float y1) {
  const tag_mpoint p[2] = {{x0, y0, 0}, {x1, y1, 0}};
  mgral::drawGeometricObject(1, p, 2);
}

// The line between two positions, (x0, y0) and (x1, y1) on the map. On a
// map whose edges are the meridian opposite its centre (all but the polar
// and orthographic maps) a line across that meridian is cut there and each
// piece drawn to the map's edge: joined, it would run the long way across
// the whole map.
void track_line(float lon0, float lat0, float x0, float y0, float lon1, float lat1, float x1, float y1) {
  std::vector<std::vector<tag_mpoint>> pieces;
  if (!split_at_map_edges({{lon0, lat0, 0}, {lon1, lat1, 0}}, false, pieces)) {
    line(x0, y0, x1, y1);
    return;
  }
  for (const std::vector<tag_mpoint>& piece : pieces) {
    const std::vector<tag_mpoint> image = image_of_piece(piece);
    if (image.size() >= 2) mgral::drawGeometricObject(1, image.data(), 2);
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const tagGraphicLayerTyphoonParam& p) {
  return os << p.show << ' ' << p.position_color << ' ' << p.track_color << ' ' << p.forecast_color << ' '
            << p.circle7_color << ' ' << p.circle10_color;
}

std::istream& operator>>(std::istream& is, tagGraphicLayerTyphoonParam& p) {
  tagGraphicLayerTyphoonParam r;
  if (is >> r.show >> r.position_color >> r.track_color >> r.forecast_color >> r.circle7_color >>
      r.circle10_color)
    p = r;
  return is;
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerTyphoon& layer) {
  return os << layer.param << '\n';
}

mGraphicLayerTyphoon::mGraphicLayerTyphoon(std::string p, tavrix_data7 r)
    : mGraphicLayer(std::move(p)), data(std::move(r)) {}

void mGraphicLayerTyphoon::init() {
  param = tagGraphicLayerTyphoonParam();
}

std::string mGraphicLayerTyphoon::name() {
  return std::string(data.desc, strnlen(data.desc, sizeof data.desc));
}

float mGraphicLayerTyphoon::circle_radius(float lon, float lat, float x, float y, float km) {
  // The missing mark (9999) gives no radius: the circle is not known.
  if (!(km > 0) || !std::isfinite(km) || km == TAVRIX_UNDEF) return 0;
  // The radius is the distance to the point that far due north: a circle of
  // that many kilometres where the map is conformal. Near the pole, or near
  // the globe's edge, that point lies beyond the pole or out of sight; the
  // point that far due south measures the circle there.
  const double d = 1000.0 * km / kMetresPerDegreeLat;
  for (const double at : {lat + d, lat - d}) {
    if (!(at <= 90 && at >= -90)) continue;
    float nx = 0, ny = 0;
    if (project_world2image(hMP, &nx, &ny, 1, lon, static_cast<float>(at)) != 0) continue;
    const float r = std::hypot(nx - x, ny - y);
    if (std::isfinite(r) && r > 0) return r;
  }
  return 0;
}

void mGraphicLayerTyphoon::Draw() {
  if (hMP < 0) return;
  const uint32_t show = param.show;
  char text[32];
  bool first = true;
  // The previous observed position was drawn: a position the map cannot
  // show (beyond the globe's edge, or no place on the earth) ends the track
  // line there, which would otherwise join the positions on either side of
  // it straight across the globe.
  bool joined = false;
  float px = 0, py = 0;      // the previous position drawn
  float plon = 0, plat = 0;  // and where it lies
  for (const tavrixData7Record& p : data.stations) {
    if (p.forecastHours != 0) continue;  // forecast positions are not plotted
    float x = 0, y = 0;
    if (!project_station(p.lon, p.lat, &x, &y, false)) {
      joined = false;
      continue;
    }
    set_color(param.position_color);
    if (show & TYPHOON_DOTS) mgral::drawGeometricShape(0, x, y, 0.2f, scale, 0);
    if (first) {
      if (show & TYPHOON_NAME)
        drawString(std::string(data.name, strnlen(data.name, sizeof data.name)).c_str(), x, y, 0.5f, 0, 0,
                   1.6f);
      if (show & TYPHOON_NUMBER) {
        std::snprintf(text, sizeof text, "%d", data.number);
        drawString(text, x, y, 0.5f, 1, 0, 1.6f);
      }
      if (show & TYPHOON_CENTRE) {
        std::snprintf(text, sizeof text, "%d", data.centre);
        drawString(text, x, y, 0.5f, 2, 0, 1.6f);
      }
    } else {
      set_color(param.track_color);
      if ((show & TYPHOON_TRACK) && joined) track_line(plon, plat, px, py, p.lon, p.lat, x, y);
    }
    const struct {
      uint32_t bit;
      float km;
      uint32_t colour;
    } circles[2] = {{TYPHOON_CIRCLE7, p.radius7, param.circle7_color},
                    {TYPHOON_CIRCLE10, p.radius10, param.circle10_color}};
    for (const auto& c : circles) {
      if (!(show & c.bit)) continue;
      const float r = circle_radius(p.lon, p.lat, x, y, c.km);
      if (r <= 0) continue;
      tag_mpoint ring[36];
      for (int k = 0; k < 36; ++k) {
        const double a = k * 10.0 * M_PI / 180.0;
        ring[k] = {static_cast<float>(x + r * std::cos(a)), static_cast<float>(y + r * std::sin(a)), 0};
      }
      set_color(c.colour);
      mgral::drawGeometricObject(2, ring, 36);
    }
    px = x;
    py = y;
    plon = p.lon;
    plat = p.lat;
    first = false;
    joined = true;
  }
  if ((show & TYPHOON_FORECAST) && joined && !data.stations.empty()) {
    const tavrixData7Record& last = data.stations.back();
    float x = 0, y = 0;
    if (project_station(last.lon, last.lat, &x, &y, false)) {
      set_color(param.forecast_color);
      mgral::setLineStyle(1, 3);
      track_line(plon, plat, px, py, last.lon, last.lat, x, y);
      mgral::setLineStyle(0, 0);
    }
  }
}
