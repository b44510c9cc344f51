#pragma once
// One value per station (diamond type 3) written beside each station,
// coloured by value class or in one colour and filtered by a threshold, with
// the station number and dot, thinned to one station per cell of about 30
// window pixels, and the values analysed into a contour (element 1).
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "data/diamond_station.h"
#include "layers/mgraphic_layer_contour.h"
#include "layers/station_plot.h"

// Element mask bits.
enum { STATION_VALUE = 1, STATION_NUMBER = 2, STATION_DOT = 4, STATION_CONTOUR = 8 };

struct tagGraphicLayerStationParam {
  uint32_t element_mask = 13;  // value, dot, contour
  bool class_colors = true;    // colour by value class; else value_color
  uint32_t value_color = 0xFF00FFFF;
  uint32_t number_color = 0xFFC0C0C0;
  uint32_t dot_color = 0xFF00FFFF;
  uint32_t reserved[8] = {};  // saved and read back, not used
  bool threshold_on = false;
  bool threshold_above = true;  // true: only values >= threshold; false: only values < threshold
  double threshold = 0.0;
  int decimals = 1;  // of the written values; drawn clamped to 0..10
};

// The 17 values separated by single blanks (flags as 1 or 0, the threshold
// in the stream's default form), no line end.
std::ostream& operator<<(std::ostream& os, const tagGraphicLayerStationParam& p);
// Reads the 17 values; a flag is true when its number is 1. Nothing changes
// when they do not all read.
std::istream& operator>>(std::istream& is, tagGraphicLayerStationParam& p);

class mGraphicLayerStation : public mStationPlotLayer<mGraphicLayerContour, tavrix_data3> {
 public:
  using mStationPlotLayer::mStationPlotLayer;

  void Draw() override;
  void DrawAlwaysOn() override;
  // Analyses the station values as they are (the element is the contour's
  // key; the loader and the option dialog use 1).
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

  // The class of a value: the number of class limits it exceeds (0..11 for
  // the amount levels -1 and -2, 0..10 for the others); its colour is
  // MCOLOR_HEIGHT at that class.
  static int value_class(float value, int level);

  tagGraphicLayerStationParam param;
};

// The session block: the contour block, then one line of the 17 values.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerStation& layer);
