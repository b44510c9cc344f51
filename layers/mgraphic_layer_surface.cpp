/*
 * Plots surface station reports as wind marks, symbols and numbers around each station, and turns
 * station values into contours. Draw puts the contours down first and then hands draw_one_station
 * to the thinning routine as a callback; DrawAlwaysOn draws contours alone. ComputeIsoline works
 * the same way round: analyse_station_elements calls back for a set of values of one element,
 * which is copied from the stations. The words in param steer both the plot and the contours.
 */
#include "layers/mgraphic_layer_surface.h"

#include <cmath>
#include <cstdio>

#include "render/map_projection.h"

namespace {

// Missing mark for the fields compared with it directly; the others go through plot_value_given.
constexpr double kUndef = tavrix_data1::undef;

// Total cloud amount in tenths (clamped to 0..10) to its symbol.
constexpr int kCloudAmountSymbol[11] = {0, 1, 2, 2, 3, 4, 5, 6, 6, 7, 8};

// Past weather 4..9 to its weather symbol.
constexpr int kPastWeatherSymbol[6] = {43, 48, 58, 68, 78, 94};

}  // namespace

// The words carry no names in the stream, so this order must stay the same as in operator>>; a
// change on one side only would exchange values on the next read.
std::ostream& operator<<(std::ostream& os, const tagGraphicLayerSurfaceParam& p) {
  return os << p.element_mask << ' ' << p.contour_mask << ' ' << p.cloud_color << ' ' << p.wind_color << ' '
            << p.pressure_color << ' ' << p.pressure_change_color << ' ' << p.number_color << ' '
            << p.precipitation_color << ' ' << p.weather_color << ' ' << p.dew_point_color << ' '
            << p.visibility_color << ' ' << p.temperature_color;
}

std::istream& operator>>(std::istream& is, tagGraphicLayerSurfaceParam& p) {
  // Starting from p rather than from the defaults is what carries show_by_level over, as it is not
  // in the stream.
  tagGraphicLayerSurfaceParam r = p;
  if (is >> r.element_mask >> r.contour_mask >> r.cloud_color >> r.wind_color >> r.pressure_color >>
      r.pressure_change_color >> r.number_color >> r.precipitation_color >> r.weather_color >>
      r.dew_point_color >> r.visibility_color >> r.temperature_color)
    p = r;
  return is;
}

// The cast picks the contour layer's operator for the first block; without it this operator would
// call itself without end.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerSurface& layer) {
  return os << static_cast<const mGraphicLayerContour&>(layer) << layer.param << '\n';
}

void mGraphicLayerSurface::init() {
  spacing = 1.5f;
  param = tagGraphicLayerSurfaceParam();
  converter.projection = hMP;
  find_data_range();
}

void mGraphicLayerSurface::Draw() {
  if (param.contour_mask != 0) DrawContour(static_cast<int>(param.contour_mask), false);
  draw_stations(60, [this](int i) { draw_one_station(i); }, plot_signature(param, spacing));
}

void mGraphicLayerSurface::DrawAlwaysOn() {
  if (param.contour_mask != 0) DrawContour(static_cast<int>(param.contour_mask), true);
}

// Offsets are multiples of spacing, so changing it scales the whole plot. An element is drawn when
// its mask bit is set and its own value passes the test beside it; a missing value leaves its
// place empty and does not move the others.
void mGraphicLayerSurface::draw_one_station(int index) {
  float x = 0, y = 0;
  const tavrixData1Record* p = plotted(index, &x, &y);
  if (!p) return;
  const tavrixData1Record& st = *p;
  const uint32_t mask = param.element_mask;
  const float s = spacing;
  char text[64];
  // The parameter index is the symbol's number within its kind and hides the station index of the
  // method.
  auto symbol = [&](int kind, int index, float dx, float dy, uint32_t colour) {
    set_plot_color(colour);
    drawWeatherSymbol(kind, x, y, dx, dy, index);
  };
  auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };

  // Speed and direction are both needed, and a speed of 0 draws nothing.
  if ((mask & SURFACE_WIND) && st.windSpeed != 0 && plot_value_given(st.windSpeed) &&
      plot_value_given(st.windDirection)) {
    set_plot_color(param.wind_color);
    // The reported direction is corrected by an angle that depends on the station's position on
    // the map.
    const float delta = compute_wind_delta(static_cast<float>(st.lon), static_cast<float>(st.lat));
    drawWind(static_cast<float>(st.windSpeed), static_cast<float>(st.windDirection) + delta, x, y);
  }
  // Forms 11 to 19 become symbols 0 to 8, so 14 draws symbol 3; middle and low cloud do the same
  // from 21 and 31.
  if ((mask & SURFACE_HIGH_CLOUD) && in(st.highCloudForm, 11, 19))
    symbol(168, st.highCloudForm - 11, 0, -2 * s, param.cloud_color);
  if ((mask & SURFACE_TEMPERATURE) && plot_value_given(st.temperature)) {
    std::snprintf(text, sizeof text, "%.0f", st.temperature);
    plot_text(text, x, y, -s, -s, param.temperature_color);
  }
  if ((mask & SURFACE_MIDDLE_CLOUD) && in(st.middleCloudForm, 21, 29))
    symbol(167, st.middleCloudForm - 21, 0, -s, param.cloud_color);
  // The abbreviated pressure is tenths of hPa without the thousands and
  // hundreds, three digits: anything outside 0..999 is not one and is not
  // written.
  if ((mask & SURFACE_PRESSURE) && plot_value_given(st.pressure) && st.pressure >= 0 && st.pressure < 1000) {
    // The fraction is cut off and zeros are kept in front, so 45 is written 045.
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(st.pressure));
    plot_text(text, x, y, s, -s, param.pressure_color);
  }
  if ((mask & SURFACE_PRESENT_WEATHER) && st.presentWeather != kUndef && st.presentWeather > 3) {
    // Codes 4 to 99 drop by 2 and 102 to 199 by 102, so 4 and 104 both draw symbol 2. For 100, 101
    // or 200 and above, everything from total cloud to the station number is left out, while the
    // elements drawn before stay.
    const int w = st.presentWeather;
    // A code outside both ranges ends this station's plot.
    if (in(w, 4, 99))
      symbol(169, w - 2, -s, 0, param.weather_color);
    else if (in(w, 102, 199))
      symbol(169, w - 102, -s, 0, param.weather_color);
    else
      return;
  }
  if ((mask & SURFACE_TOTAL_CLOUD) && st.cloudAmount != kUndef) {
    // The clamp keeps the index inside the table of eleven entries: 7 tenths gives symbol 6, and
    // 12 counts as 10 and gives symbol 8.
    const int n = st.cloudAmount < 0 ? 0 : st.cloudAmount > 10 ? 10 : st.cloudAmount;
    symbol(165, kCloudAmountSymbol[n], 0, 0, param.cloud_color);
  }
  if ((mask & SURFACE_PRESSURE_CHANGE) && plot_value_given(st.pressureChange)) {
    std::snprintf(text, sizeof text, "%.0f", st.pressureChange);
    plot_text(text, x, y, s, 0, param.pressure_change_color);
  }
  if ((mask & SURFACE_VISIBILITY) && plot_value_given(st.visibility)) {
    std::snprintf(text, sizeof text, "%.0f", st.visibility);
    plot_text(text, x, y, -s, s, param.visibility_color);
  }
  if ((mask & SURFACE_LOW_CLOUD) && in(st.lowCloudForm, 31, 39))
    symbol(166, st.lowCloudForm - 31, 0, s, param.cloud_color);
  // The range test also guards the table index. Past weather 4 takes entry 0, symbol 43, the one
  // present weather 45 draws.
  if ((mask & SURFACE_PAST_WEATHER1) && in(st.pastWeather1, 4, 9))
    symbol(169, kPastWeatherSymbol[st.pastWeather1 - 4], s, s, param.weather_color);
  if ((mask & SURFACE_PAST_WEATHER2) && in(st.pastWeather2, 4, 9))
    symbol(169, kPastWeatherSymbol[st.pastWeather2 - 4], 2 * s, s, param.weather_color);
  if ((mask & SURFACE_DEW_POINT) && plot_value_given(st.dewPoint)) {
    std::snprintf(text, sizeof text, "%.0f", st.dewPoint);
    plot_text(text, x, y, -s, 2 * s, param.dew_point_color);
  }
  if ((mask & SURFACE_LOW_CLOUD_AMOUNT) && st.lowCloudAmount != kUndef) {
    std::snprintf(text, sizeof text, "%d", st.lowCloudAmount);
    plot_text(text, x, y, 0, 2 * s, param.cloud_color);
  }
  if ((mask & SURFACE_PRECIPITATION) && plot_value_given(st.precipitation)) {
    // Amounts below 1 keep one decimal, so 0.4 is not rounded away to 0; 12.6 is written 13.
    std::snprintf(text, sizeof text, st.precipitation < 1 ? "%.1f" : "%.0f", st.precipitation);
    plot_text(text, x, y, s, 2 * s, param.precipitation_color);
  }
  if ((mask & SURFACE_LOW_CLOUD_HEIGHT) && st.lowCloudHeight != kUndef) {
    std::snprintf(text, sizeof text, "%d", st.lowCloudHeight);
    plot_text(text, x, y, -s, 3 * s, param.cloud_color);
  }
  if (mask & SURFACE_STATION_NUMBER) {
    std::snprintf(text, sizeof text, "%d", st.id);
    plot_text(text, x, y, s, 3 * s, param.number_color);
  }
}

bool mGraphicLayerSurface::ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) {
  return analyse_station_elements(
      *this, element, 2000, oa, ia, &converter, [this](int id, tavrix_data3& set) {
        // Only these five ids get past this point, which is why the default case below can stand
        // for precipitation. A new element needs an entry here and a case of its own.
        if (id != PRESSURE && id != TEMPERATURE && id != DEW_POINT && id != WIND_SPEED && id != PRECIPITATION)
          return false;
        // Every station gives a record; missing values are not filtered out here.
        for (const tavrixData1Record& st : data.stations) {
          tavrixData3Record r;
          r.id = st.id;
          r.lon = st.lon;
          r.lat = st.lat;
          r.aux = st.elevation;
          switch (id) {
            case PRESSURE:
              // Reports hold only the last three digits in tenths: 999.8 hPa is 998 and 1000.2 hPa
              // is 002. Contouring those raw numbers would put a step of 996 between neighbours,
              // so the decoded pressure is used.
              r.value = decode_datatype1_pressure(st.pressure);
              // Pressure records carry the wind in aux, in place of the elevation set above.
              r.aux = station_wind_aux(st.windSpeed, st.windDirection);
              break;
            case TEMPERATURE:
              r.value = st.temperature;
              break;
            case DEW_POINT:
              r.value = st.dewPoint;
              break;
            case WIND_SPEED:
              r.value = st.windSpeed;
              break;
            default:
              r.value = st.precipitation;
              break;
          }
          set.stations.push_back(r);
        }
        return true;
      });
}

const obj_analysis_param* mGraphicLayerSurface::analysis_defaults = nullptr;
const isoline_analysis_param* mGraphicLayerSurface::isoline_defaults = nullptr;

void mGraphicLayerSurface::unset_analysis_params(obj_analysis_param& oa, isoline_analysis_param& ia) const {
  unset_analysis_params_of_kind(analysis_defaults, isoline_defaults, oa, ia);
}

int mGraphicLayerSurface::update_graph_param(mGraphicLayerContour* source, int mask) {
  // A null source or one of another kind fails the cast and leaves param as it is; the base class
  // is called in either case.
  if (auto* s = dynamic_cast<mGraphicLayerSurface*>(source)) param = s->param;
  return mGraphicLayerContour::update_graph_param(source, mask);
}
