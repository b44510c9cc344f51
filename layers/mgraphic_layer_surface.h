#pragma once
// Surface synoptic reports (diamond type 1) plotted as the station model:
// up to seventeen elements around each station at fixed offsets, thinned to
// one station per cell of about 60 window pixels, and contours of five
// elements analysed from the station values.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "data/diamond_station.h"
#include "layers/mgraphic_layer_contour.h"
#include "layers/station_plot.h"

// Element mask bits (word 1), in the order the elements are drawn.
enum {
  SURFACE_WIND = 1,
  SURFACE_HIGH_CLOUD = 2,
  SURFACE_TEMPERATURE = 4,
  SURFACE_MIDDLE_CLOUD = 8,
  SURFACE_PRESSURE = 16,
  SURFACE_PRESENT_WEATHER = 32,
  SURFACE_TOTAL_CLOUD = 64,
  SURFACE_PRESSURE_CHANGE = 128,
  SURFACE_VISIBILITY = 256,
  SURFACE_LOW_CLOUD = 512,
  SURFACE_PAST_WEATHER1 = 1024,
  SURFACE_PAST_WEATHER2 = 2048,
  SURFACE_DEW_POINT = 4096,
  SURFACE_LOW_CLOUD_AMOUNT = 8192,
  SURFACE_PRECIPITATION = 16384,
  SURFACE_LOW_CLOUD_HEIGHT = 32768,
  SURFACE_STATION_NUMBER = 65536,
};

// The thirteen display words; colours are 0xAARRGGBB.
struct tagGraphicLayerSurfaceParam {
  uint32_t show_by_level = 0;   // the option dialog's; stored and copied, not saved
  uint32_t element_mask = 117;  // wind, temperature, pressure, present weather, total cloud
  // Contours drawn, as DrawContour reads it: 1 pressure (element 0),
  // 4 temperature (2), 8 dew point (4), 16 wind speed (8), 128 6-hour
  // precipitation (30).
  uint32_t contour_mask = 0;
  uint32_t cloud_color = 0xFFC0C0C0;  // cloud forms and amounts, low cloud height
  uint32_t wind_color = 0xFF984807;
  uint32_t pressure_color = 0xFF00FFFF;
  uint32_t pressure_change_color = 0xFFFF0000;
  uint32_t number_color = 0xFFC0C0C0;
  uint32_t precipitation_color = 0xFFFF0000;
  uint32_t weather_color = 0xFF00FF00;  // present and past weather
  uint32_t dew_point_color = 0xFFFF00FF;
  uint32_t visibility_color = 0xFFFF00FF;
  uint32_t temperature_color = 0xFFFF0000;
};

// Words 1 to 12 separated by single blanks, no line end.
std::ostream& operator<<(std::ostream& os, const tagGraphicLayerSurfaceParam& p);
// Twelve unsigned numbers into words 1 to 12 (word 0 keeps its value);
// nothing changes when they do not all read.
std::istream& operator>>(std::istream& is, tagGraphicLayerSurfaceParam& p);

class mGraphicLayerSurface : public mStationPlotLayer<mGraphicLayerContour, tavrix_data1> {
 public:
  // Contour element ids.
  enum { PRESSURE = 0, TEMPERATURE = 2, DEW_POINT = 4, WIND_SPEED = 8, PRECIPITATION = 30 };

  // Copies the record and binds the converter to the current hMP; computes
  // no contour.
  using mStationPlotLayer::mStationPlotLayer;

  void Draw() override;
  void DrawAlwaysOn() override;
  // Analyses element 0, 2, 4, 8 or 30 (-1: every contoured element) from the
  // stations at the surface level; false for any other element.
  bool ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) override;
  // Copies the thirteen words of a surface source, then takes over its
  // contours that the mask selects.
  int update_graph_param(mGraphicLayerContour* source, int mask) override;
  // The analysis settings a new contour of this kind starts from (the
  // application points them at its defaults): the contour mask's elements
  // are made with them when the layer replaced holds no contour. Null: the
  // contour base's.
  static const obj_analysis_param* analysis_defaults;
  static const isoline_analysis_param* isoline_defaults;
  void unset_analysis_params(obj_analysis_param& oa, isoline_analysis_param& ia) const override;

  void init();
  void draw_one_station(int index);

  tagGraphicLayerSurfaceParam param;
  float spacing = 1.5f;  // unit of the plot offsets
};

// The session block: the contour block, then one line of words 1 to 12.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerSurface& layer);
