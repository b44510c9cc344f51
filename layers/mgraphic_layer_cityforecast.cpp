/*
 * Plots city forecasts by handing draw_stations a callback that draws one record at a time. For
 * each index, draw_one_station asks plotted for the record and its position, then draws the parts
 * whose bits are set in param.show, with missing values skipped. The six words of param are the
 * only settings kept here; the stream operators save and restore them, and update_graph_param
 * carries them from one layer to its replacement.
 */
#include "layers/mgraphic_layer_cityforecast.h"

#include <cstdio>

namespace {

constexpr double kUndef = tavrix_data8::undef;

// Speeds of the wind-force classes 1 to 9.
constexpr float kClassSpeed[9] = {8, 10, 12, 16, 20, 22, 26, 30, 34};

// Weather codes 0 to 21: the symbol drawn and its colour.
struct weather_icon {
  int kind;
  uint32_t colour;
};
constexpr weather_icon kWeather[22] = {
    {131, 0xFF00FFFF}, {132, 0xFF00FFFF}, {133, 0xFF00FFFF}, {118, 0xFF00FF00}, {136, 0xFFFF0000},
    {137, 0xFFFF0000}, {121, 0xFF00FF00}, {112, 0xFF00FF00}, {113, 0xFF00FF00}, {114, 0xFF00FF00},
    {115, 0xFF00FF00}, {116, 0xFF00FF00}, {117, 0xFF00FF00}, {126, 0xFF00FF00}, {122, 0xFF00FF00},
    {123, 0xFF00FF00}, {124, 0xFF00FF00}, {125, 0xFF00FF00}, {135, 0xFFFFFF00}, {120, 0xFFFF0000},
    {129, 0xFFFFFF00}, {127, 0xFFFFFF00},
};

void set_color(uint32_t colour) {
  set_plot_color(colour, false);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const tagGraphicLayerCityforecastParam& p) {
  return os << p.show << ' ' << p.dot_color << ' ' << p.number_color << ' ' << p.weather_color << ' '
            << p.wind_color << ' ' << p.temperature_color;
}

std::istream& operator>>(std::istream& is, tagGraphicLayerCityforecastParam& p) {
  // Reading goes into a separate object, so a failure at, say, the fifth word cannot leave p with
  // four new words and two old ones.
  tagGraphicLayerCityforecastParam r;
  if (is >> r.show >> r.dot_color >> r.number_color >> r.weather_color >> r.wind_color >> r.temperature_color)
    p = r;
  return is;
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerCityforecast& layer) {
  return os << layer.param << '\n';
}

// Puts all six display words back to their defaults, so settings to be kept must be assigned after
// this call.
void mGraphicLayerCityforecast::init() {
  param = tagGraphicLayerCityforecastParam();
  find_data_range();
}

void mGraphicLayerCityforecast::update_graph_param(mGraphicLayerCityforecast* source) {
  if (source) param = source->param;
}

void mGraphicLayerCityforecast::Draw() {
  draw_stations(60, [this](int i) { draw_one_station(i); }, plot_signature(param));
}

// Class 4 reads kClassSpeed[3] and gives 16. The range test comes before the index, so a missing
// or odd class never reaches the table.
float mGraphicLayerCityforecast::class_speed(int wind_class) {
  return wind_class >= 1 && wind_class <= 9 ? kClassSpeed[wind_class - 1] : 0;
}

void mGraphicLayerCityforecast::draw_one_station(int index) {
  float x = 0, y = 0;
  const tavrixData8Record* p = plotted(index, &x, &y);
  // No record to plot at this index means nothing is drawn, and x and y are not used.
  if (!p) return;
  const tavrixData8Record& st = *p;
  const uint32_t show = param.show;
  char text[32];
  auto temperature = [&](int t, float dy) {
    if (t == kUndef) return;
    std::snprintf(text, sizeof text, "%d", t);
    set_color(param.temperature_color);
    drawString(text, x, y, -1.5f, dy, 0, 1);
  };
  // The barb's place is offset in image units; the direction is drawn as
  // it stands.
  auto wind = [&](int direction, int wind_class, float dx) {
    // A class outside 1 to 9 has speed 0 and draws no barb, not even a calm one.
    if (direction == kUndef || wind_class == kUndef || class_speed(wind_class) == 0) return;
    set_color(param.wind_color);
    drawWind(class_speed(wind_class), static_cast<float>(direction), x + dx, y + 0.5f);
  };
  auto weather = [&](int code, float dx) {
    // The table has 22 entries, so a code beyond 21 would read past its end.
    if (code == kUndef || code < 0 || code > 21) return;
    set_color(kWeather[code].colour);
    drawWeatherSymbol(kWeather[code].kind, x, y, dx, -0.5f, 0);
  };

  if (show & CITY_DOT) {
    set_color(param.dot_color);
    drawStation(x, y, 0, 0);
  }
  if (show & CITY_TMIN) temperature(st.temperature1, -0.5f);
  if (show & CITY_TMAX) temperature(st.temperature2, 1);
  if (show & CITY_WIND12) wind(st.windDirection1, st.windScale1, 1);
  if (show & CITY_WIND24) wind(st.windDirection2, st.windScale2, 2);
  if (show & CITY_WEATHER12) weather(st.weather1, 1);
  if (show & CITY_WEATHER24) weather(st.weather2, 2.5f);
  // The default show word, 191, is 255 less this bit's 64, so the number appears only once the bit
  // is set.
  if (show & CITY_NUMBER) {
    std::snprintf(text, sizeof text, "%d", st.id);
    set_color(param.number_color);
    drawString(text, x, y, 0, 2, 0, 1);
  }
}
