/*
 * Draws the stations of one data set as value, number and dot, with contours analysed from the
 * same values. Draw issues the contours, then hands draw_stations a callback that draws one
 * station by index; the settings in param decide what appears. ComputeIsoline feeds the station
 * values to the shared analysis. The stream operators write and read param as one run of numbers,
 * and init resets param, so it has to run before saved settings are read in.
 */
#include "layers/mgraphic_layer_station.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "data/mcolor.h"
#include "render/map_projection.h"

namespace {

// Class limits of the amount levels (-1, -2: precipitation and the like)
// and of every other level (temperatures).
constexpr float kAmountLimits[] = {0, 10, 25, 50, 100, 150, 200, 250, 300, 400, 500};
constexpr float kOtherLimits[] = {-35, -30, -20, -10, 0, 10, 20, 30, 35, 40};

bool amount_level(int level) {
  return level == -1 || level == -2;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const tagGraphicLayerStationParam& p) {
  os << p.element_mask << ' ' << (p.class_colors ? 1 : 0) << ' ' << p.value_color << ' ' << p.number_color
     << ' ' << p.dot_color;
  for (uint32_t r : p.reserved) os << ' ' << r;
  return os << ' ' << (p.threshold_on ? 1 : 0) << ' ' << (p.threshold_above ? 1 : 0) << ' ' << p.threshold
            << ' ' << p.decimals;
}

std::istream& operator>>(std::istream& is, tagGraphicLayerStationParam& p) {
  // Filled as a copy and assigned back only after the last number has read, so a broken line
  // leaves p whole.
  tagGraphicLayerStationParam r = p;
  int class_colors = 0, on = 0, above = 0;
  is >> r.element_mask >> class_colors >> r.value_color >> r.number_color >> r.dot_color;
  for (uint32_t& w : r.reserved) is >> w;
  // A failed read makes the later ones fail too, so this one test covers all 17 numbers.
  if (is >> on >> above >> r.threshold >> r.decimals) {
    r.class_colors = class_colors == 1;
    r.threshold_on = on == 1;
    r.threshold_above = above == 1;
    p = r;
  }
  return is;
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerStation& layer) {
  return os << static_cast<const mGraphicLayerContour&>(layer) << layer.param << '\n';
}

void mGraphicLayerStation::init() {
  param = tagGraphicLayerStationParam();
  converter.projection = hMP;
  find_data_range();
}

void mGraphicLayerStation::Draw() {
  if (param.element_mask & STATION_CONTOUR) DrawContour(2, false);
  // The signature lists each setting that draw_one_station reads; one added there belongs here as
  // well.
  draw_stations(30, [this](int i) { draw_one_station(i); }, plot_signature(param.element_mask, param.class_colors, param.value_color, param.number_color,
                                param.dot_color, param.threshold_on, param.threshold_above, param.threshold,
                                param.decimals));
}

void mGraphicLayerStation::DrawAlwaysOn() {
  if (param.element_mask & STATION_CONTOUR) DrawContour(2, true);
}

// The comparison is strict, so a value on a limit stays in the lower class: at level -1, 25
// exceeds 0 and 10 and gives 2, while 25.1 gives 3.
int mGraphicLayerStation::value_class(float value, int level) {
  const float* begin = amount_level(level) ? std::begin(kAmountLimits) : std::begin(kOtherLimits);
  const float* end = amount_level(level) ? std::end(kAmountLimits) : std::end(kOtherLimits);
  return static_cast<int>(std::count_if(begin, end, [value](float limit) { return value > limit; }));
}

void mGraphicLayerStation::draw_one_station(int index) {
  float x = 0, y = 0;
  const tavrixData3Record* p = plotted(index, &x, &y);
  if (!p) return;
  const tavrixData3Record& st = *p;
  const uint32_t mask = param.element_mask;
  char text[64];

  const float v = static_cast<float>(st.value);
  // The value is a float here: the threshold is compared as one too, or a
  // value equal to it (0.7 against 0.7) would fall on either side by the
  // float's rounding.
  const float threshold = static_cast<float>(param.threshold);
  const bool passes = !param.threshold_on || (param.threshold_above ? v >= threshold : v < threshold);
  // The missing mark is tested on the record's own value, not on the float made from it.
  if ((mask & STATION_VALUE) && st.value != tavrix_data3::undef && std::isfinite(v) && passes) {
    // 0.05 is written as T, but 0.1 itself is not below the limit and is written as a number.
    if (v < 0.1f && amount_level(data.level)) {
      std::snprintf(text, sizeof text, "T");  // a trace
    } else {
      // The decimals come from a file or a dialog: only 0 to 10 are used,
      // given as the precision, never as part of a format text.
      std::snprintf(text, sizeof text, "%.*f", std::clamp(param.decimals, 0, 10), static_cast<double>(v));
    }
    // The class reaches 11 at the amount levels, so MCOLOR_HEIGHT needs at least 12 entries.
    plot_text(text, x, y, 1, -1,
              param.class_colors ? MCOLOR_HEIGHT[value_class(v, data.level)] : param.value_color);
  }
  // Number and dot stand outside the value test: a station whose value is missing or filtered out
  // by the threshold still gets them.
  if (mask & STATION_NUMBER) {
    std::snprintf(text, sizeof text, "%d", st.id);
    plot_text(text, x, y, 1, 1, param.number_color);
  }
  if (mask & STATION_DOT) {
    set_plot_color(param.dot_color);
    drawStation(x, y, 0, 0);
  }
}

bool mGraphicLayerStation::ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) {
  // The values as they are, for the one element or every contoured one.
  return analyse_station_elements(*this, element, 2000, oa, ia, &converter, [this](int, tavrix_data3& set) {
    set = data;
    return true;
  });
}

// Only addresses are kept here, so the settings pointed at must stay alive as long as layers may
// ask for them.
const obj_analysis_param* mGraphicLayerStation::analysis_defaults = nullptr;
const isoline_analysis_param* mGraphicLayerStation::isoline_defaults = nullptr;

void mGraphicLayerStation::unset_analysis_params(obj_analysis_param& oa, isoline_analysis_param& ia) const {
  unset_analysis_params_of_kind(analysis_defaults, isoline_defaults, oa, ia);
}

int mGraphicLayerStation::update_graph_param(mGraphicLayerContour* source, int mask) {
  // A null source or a layer of another kind leaves param alone; the mask does not limit this
  // copy, it only goes on to the base.
  if (auto* s = dynamic_cast<mGraphicLayerStation*>(source)) param = s->param;
  return mGraphicLayerContour::update_graph_param(source, mask);
}
