/*
 * Draws a station list with one station highlighted. The current station is kept as an index into
 * the list, set by number or by nearness to a point, and Draw compares it with each station it
 * passes. Coordinates stay in their packed form and are decoded at each use, both for the search
 * and for drawing.
 */
#include "layers/mgraphic_layer_stationinfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "layers/station_plot.h"

mGraphicLayerStationInfo::mGraphicLayerStationInfo(std::string p, tavrix_data17 r)
    : mGraphicLayer(std::move(p)), data(std::move(r)) {}

void mGraphicLayerStationInfo::init() {
  param = tagGraphicLayerStationInfoParam();
}

std::string mGraphicLayerStationInfo::name() {
  // The length is bounded by the field's size, so a description that fills it without a terminator
  // is not read past its end.
  return std::string(data.desc, strnlen(data.desc, sizeof data.desc));
}

// 11630 gives 116 + 30/60 = 116.5, and -1230 gives -12 - 30/60 = -12.5.
double mGraphicLayerStationInfo::decode_degrees_minutes(int value) {
  const int d = value / 100;  // truncated toward zero, so the minutes keep the sign
  return d + (value - 100.0 * d) / 60.0;
}

void mGraphicLayerStationInfo::set_current_stataion_id(int number) {
  for (std::size_t i = 0; i < data.stations.size(); ++i)
    if (data.stations[i].id == number) {
      current = static_cast<int>(i);
      return;
    }
}

void mGraphicLayerStationInfo::update_current_stataion(float lon, float lat) {
  // In squared degrees, so the reach is about 0.32 degrees; longitude is not shortened with
  // latitude.
  double best = 0.1;
  for (std::size_t i = 0; i < data.stations.size(); ++i) {
    // The longitudes' difference the short way round: across 180 too.
    const double dlon = std::remainder(decode_degrees_minutes(data.stations[i].lonDM) - lon, 360.0);
    const double dlat = decode_degrees_minutes(data.stations[i].latDM) - lat;
    const double d = dlon * dlon + dlat * dlat;
    // Strict, so of two equally near stations the earlier in the list wins.
    if (d < best) {
      best = d;
      current = static_cast<int>(i);
    }
  }
}

void mGraphicLayerStationInfo::update_graph_param(mGraphicLayerStationInfo* source) {
  // The current station is not taken over, being an index into the source's own list.
  if (source) param = source->param;
}

void mGraphicLayerStationInfo::Draw() {
  float west = 0, east = 0, south = 0, north = 0;
  view_geographic_box(&west, &east, &south, &north);
  char text[32];
  for (std::size_t i = 0; i < data.stations.size(); ++i) {
    const tavrixData17Record& st = data.stations[i];
    const double lon = decode_degrees_minutes(st.lonDM), lat = decode_degrees_minutes(st.latDM);
    // The box test comes first, so stations outside the view are not projected.
    if (!mStationThinning::lon_in_view(lon, west, east) || lat < south || lat > north) continue;
    float x = 0, y = 0;
    if (!project_station(lon, lat, &x, &y)) continue;
    // With current at -1 no index matches and nothing is highlighted.
    const bool highlight = static_cast<int>(i) == current;
    auto colour = [&](uint32_t c) { set_plot_color(highlight ? highlight_color : c, false); };
    if (param.show & STATIONINFO_NAME) {
      colour(param.name_color);
      drawString(std::string(st.name, strnlen(st.name, sizeof st.name)).c_str(), x, y, -0.5f, -0.5f, 0, 1);
    }
    if (param.show & STATIONINFO_DOT) {
      colour(param.station_color);
      drawStation(x, y, 0, 0);
    }
    if (param.show & STATIONINFO_NUMBER) {
      // Set again because the dot's block may have been skipped, leaving the name's colour.
      colour(param.station_color);
      std::snprintf(text, sizeof text, "%d", st.id);
      drawString(text, x, y, 0, 1, 0, 1);
    }
  }
}
