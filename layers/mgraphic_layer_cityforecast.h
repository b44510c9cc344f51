#pragma once
// The 12- and 24-hour forecasts of a set of cities (diamond type 8): weather
// icons, wind barbs from wind-force classes, the minimum and maximum
// temperatures, the station number and dot, thinned to one city per cell of
// about 60 window pixels.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "data/diamond_station.h"
#include "layers/mgraphic_layer.h"
#include "layers/station_plot.h"

// Show bits (word 0).
enum {
  CITY_WIND12 = 1,
  CITY_WIND24 = 2,
  CITY_WEATHER12 = 4,
  CITY_WEATHER24 = 8,
  CITY_TMIN = 16,
  CITY_TMAX = 32,
  CITY_NUMBER = 64,
  CITY_DOT = 128,
};

// The six display words; colours are 0xAARRGGBB, in every theme.
struct tagGraphicLayerCityforecastParam {
  uint32_t show = 191;  // all but the station number
  uint32_t dot_color = 0xFFFF00FF;
  uint32_t number_color = 0xFFC0C0C0;
  // Stored, saved and edited; the icons keep the fixed colours of their codes.
  uint32_t weather_color = 0xFF00FF00;
  uint32_t wind_color = 0xFF984807;
  uint32_t temperature_color = 0xFF00FFFF;
};

// The six words separated by single blanks, no line end.
std::ostream& operator<<(std::ostream& os, const tagGraphicLayerCityforecastParam& p);
// Six unsigned numbers; nothing changes when they do not all read.
std::istream& operator>>(std::istream& is, tagGraphicLayerCityforecastParam& p);

class mGraphicLayerCityforecast : public mStationPlotLayer<mGraphicLayer, tavrix_data8> {
 public:
  using mStationPlotLayer::mStationPlotLayer;

  void Draw() override;

  void init();
  void draw_one_station(int index);
  // A forecast that replaces another keeps the six words of the old one.
  void update_graph_param(mGraphicLayerCityforecast* source);

  // The barb speed of a wind-force class 1..9; 0 for any other class.
  static float class_speed(int wind_class);

  tagGraphicLayerCityforecastParam param;
};

// The session block: one line of the six words.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerCityforecast& layer);
