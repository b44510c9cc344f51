/*
 * Turns one upper-air record into station plots and into input for contour analysis. Draw puts
 * down the contours first and then hands station indexes to draw_one_station, so the plots lie
 * over the lines. ComputeIsoline gives the shared analysis routine a callback that fills a station
 * set for one element at a time. Both drawing paths read param: contour_mask picks the contours
 * and element_mask the parts of each plot.
 */
#include "layers/mgraphic_layer_upperair.h"

#include <cmath>
#include <cstdio>

#include "render/map_projection.h"

namespace {

constexpr double kUndef = tavrix_data2::undef;

}  // namespace

std::ostream& operator<<(std::ostream& os, const tagGraphicLayerUpperairParam& p) {
  return os << p.element_mask << ' ' << p.contour_mask << ' ' << p.height_color << ' ' << p.temperature_color
            << ' ' << p.depression_color << ' ' << p.wind_color << ' ' << p.number_color << ' '
            << p.dot_color;
}

std::istream& operator>>(std::istream& is, tagGraphicLayerUpperairParam& p) {
  // Reading goes into a copy, so a short or malformed line leaves p as it was; the copy also
  // carries flag over, which the stream does not hold.
  tagGraphicLayerUpperairParam r = p;
  if (is >> r.element_mask >> r.contour_mask >> r.height_color >> r.temperature_color >> r.depression_color >>
      r.wind_color >> r.number_color >> r.dot_color)
    p = r;
  return is;
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerUpperair& layer) {
  // The parameter writer ends without a line break, so the break is added here to close the block.
  return os << static_cast<const mGraphicLayerContour&>(layer) << layer.param << '\n';
}

void mGraphicLayerUpperair::init() {
  param = tagGraphicLayerUpperairParam();
  converter.projection = hMP;
  find_data_range();
}

void mGraphicLayerUpperair::Draw() {
  if (param.contour_mask != 0) DrawContour(static_cast<int>(param.contour_mask), false);
  draw_stations(30, [this](int i) { draw_one_station(i); }, plot_signature(param));
}

void mGraphicLayerUpperair::DrawAlwaysOn() {
  if (param.contour_mask != 0) DrawContour(static_cast<int>(param.contour_mask), true);
}

void mGraphicLayerUpperair::draw_one_station(int index) {
  float x = 0, y = 0;
  // A null result means this station gets no plot; otherwise x and y hold its place on the map.
  const tavrixData2Record* p = plotted(index, &x, &y);
  if (!p) return;
  const tavrixData2Record& st = *p;
  const uint32_t mask = param.element_mask;
  char text[64];
  // The four texts take the four sign pairs of the offsets, (-1,-1), (-1,1), (1,-1) and (1,1), so
  // each keeps its own corner around the station.
  if ((mask & UPPERAIR_TEMPERATURE) && plot_value_given(st.temperature)) {
    std::snprintf(text, sizeof text, "%.0f", st.temperature);
    plot_text(text, x, y, -1, -1, param.temperature_color);
  }
  if ((mask & UPPERAIR_DEPRESSION) && plot_value_given(st.dewPoint)) {
    std::snprintf(text, sizeof text, "%.0f", st.dewPoint);
    plot_text(text, x, y, -1, 1, param.depression_color);
  }
  if ((mask & UPPERAIR_HEIGHT) && plot_value_given(st.height)) {
    std::snprintf(text, sizeof text, "%.0f", st.height);
    plot_text(text, x, y, 1, -1, param.height_color);
  }
  // Calm is drawn like any other speed.
  if ((mask & UPPERAIR_WIND) && plot_value_given(st.windSpeed) && plot_value_given(st.windDirection)) {
    set_plot_color(param.wind_color);
    // The correction depends on where the station lies and turns only the barb; the reported
    // direction in the record stays unchanged.
    const float delta = compute_wind_delta(static_cast<float>(st.lon), static_cast<float>(st.lat));
    drawWind(static_cast<float>(st.windSpeed), static_cast<float>(st.windDirection) + delta, x, y);
  }
  // Dot and number test no value, so a station whose readings are all missing can still be marked.
  if (mask & UPPERAIR_STATION_DOT) {
    set_plot_color(param.dot_color);
    drawStation(x, y, 0, 0);
  }
  if (mask & UPPERAIR_STATION_NUMBER) {
    std::snprintf(text, sizeof text, "%d", st.id);
    plot_text(text, x, y, 1, 1, param.number_color);
  }
}

bool mGraphicLayerUpperair::ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) {
  return analyse_station_elements(
      *this, element, data.level, oa, ia, &converter, [this](int id, tavrix_data3& set) {
        // Unknown ids are turned down before anything is added to the set; this also lets the
        // default case below stand for wind speed alone.
        if (id != HEIGHT && id != TEMPERATURE && id != DEW_POINT && id != WIND_SPEED) return false;
        for (const tavrixData2Record& st : data.stations) {
          tavrixData3Record r;
          r.id = st.id;
          r.lon = st.lon;
          r.lat = st.lat;
          r.aux = st.elevation;
          switch (id) {
            case HEIGHT:
              r.value = st.height;
              // Replaces the elevation set above: height is the one element whose auxiliary value
              // carries the wind.
              r.aux = station_wind_aux(st.windSpeed, st.windDirection);
              break;
            case TEMPERATURE:
              r.value = st.temperature;
              break;
            case DEW_POINT:
              // The dew point needs both: a missing temperature minus a
              // depression is no dew point.
              r.value =
                  st.dewPoint != kUndef && st.temperature != kUndef ? st.temperature - st.dewPoint : kUndef;
              break;
            default:
              r.value = st.windSpeed;
              break;
          }
          // Stations with a missing value are added too, still marked undefined, so the set has
          // one entry per station in record order.
          set.stations.push_back(r);
        }
        return true;
      });
}

const obj_analysis_param* mGraphicLayerUpperair::analysis_defaults = nullptr;
const isoline_analysis_param* mGraphicLayerUpperair::isoline_defaults = nullptr;

void mGraphicLayerUpperair::unset_analysis_params(obj_analysis_param& oa, isoline_analysis_param& ia) const {
  unset_analysis_params_of_kind(analysis_defaults, isoline_defaults, oa, ia);
}

int mGraphicLayerUpperair::update_graph_param(mGraphicLayerContour* source, int mask) {
  // A null source or a layer of another kind leaves param alone, while the contour settings are
  // still passed to the base.
  if (auto* s = dynamic_cast<mGraphicLayerUpperair*>(source)) param = s->param;
  return mGraphicLayerContour::update_graph_param(source, mask);
}
