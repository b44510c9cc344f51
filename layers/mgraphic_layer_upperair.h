#pragma once
// Upper-air reports at one pressure level (diamond type 2) as small station
// plots (height, temperature, dew-point depression, wind barb, dot and
// number) thinned to one station per cell of about 30 window pixels, and
// contours of four elements analysed from the station values.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "data/diamond_station.h"
#include "layers/mgraphic_layer_contour.h"
#include "layers/station_plot.h"

// Element mask bits (word 1).
enum {
  UPPERAIR_HEIGHT = 1,
  UPPERAIR_TEMPERATURE = 2,
  UPPERAIR_DEPRESSION = 4,
  UPPERAIR_WIND = 8,
  UPPERAIR_STATION_NUMBER = 16,
  UPPERAIR_STATION_DOT = 32,
};

// The nine display words; colours are 0xAARRGGBB.
struct tagGraphicLayerUpperairParam {
  uint32_t flag = 0;  // the option dialog's; copied, not used here, not saved
  uint32_t element_mask = 15;
  // Contours drawn, as DrawContour reads it: 2 height (element 1),
  // 4 temperature (2), 8 dew point (4), 16 wind speed (8).
  uint32_t contour_mask = 0;
  uint32_t height_color = 0xFF00FFFF;
  uint32_t temperature_color = 0xFFFF0000;
  uint32_t depression_color = 0xFFC0C0C0;
  uint32_t wind_color = 0xFF984807;
  uint32_t number_color = 0xFFC0C0C0;
  uint32_t dot_color = 0xFF00FFFF;
};

// Words 1 to 8 separated by single blanks, no line end.
std::ostream& operator<<(std::ostream& os, const tagGraphicLayerUpperairParam& p);
// Eight unsigned numbers into words 1 to 8; nothing changes when they do not
// all read.
std::istream& operator>>(std::istream& is, tagGraphicLayerUpperairParam& p);

class mGraphicLayerUpperair : public mStationPlotLayer<mGraphicLayerContour, tavrix_data2> {
 public:
  // Contour element ids.
  enum { HEIGHT = 1, TEMPERATURE = 2, DEW_POINT = 4, WIND_SPEED = 8 };

  using mStationPlotLayer::mStationPlotLayer;

  void Draw() override;
  void DrawAlwaysOn() override;
  // Analyses element 1, 2, 4 or 8 (-1: every contoured element) at the
  // record's level; false for any other element.
  bool ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) override;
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

  tagGraphicLayerUpperairParam param;
};

// The session block: the contour block, then one line of words 1 to 8.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerUpperair& layer);
