#pragma once
// The base of every data layer: a composite component that remembers the
// data file it was read from. Layers take element id 0.
#include <istream>
#include <ostream>
#include <string>

#include "render/mgraphic_composite_component.h"

// Layer kinds (the kind recorded in each layer-list entry).
enum {
  LAYER_SURFACE = 1,
  LAYER_UPPERAIR = 2,
  LAYER_STATION = 3,
  LAYER_GRID = 4,
  LAYER_TLOGP = 5,
  LAYER_TYPHOON = 7,
  LAYER_CITYFORECAST = 8,
  LAYER_STREAM = 11,
  LAYER_NEPHOGRAM_DIAMOND = 13,
  LAYER_SYNOPTIC_CHART = 14,
  LAYER_STATIONINFO = 17,
  LAYER_CROSS_SECTION = 18,
  LAYER_GENERAL_GRID = 24,
  LAYER_RADAR = 100,
  LAYER_AWX = 101,
  LAYER_GPF = 102,
  LAYER_HDF5 = 103,
  LAYER_HDF4 = 104,
  LAYER_NETCDF = 105,
  LAYER_GRIB1 = 106,
  LAYER_GRIB2 = 107,
  LAYER_GRADS = 108,
  LAYER_WIND_PROFILE = 110,
  LAYER_ESRI_SHAPE = 111,
  LAYER_STAMP = 118,
};

bool IsTavrixGraphicsLayer(int kind);   // 1..103
bool IsUniversalModelLayer(int kind);   // 105..108
bool IsBitmapGraphicsLayer(int kind);   // 13, 100..104
bool IsContourGraphicsLayer(int kind);  // 1, 2, 3, 4, 11, 14, 118

class mGraphicLayer : public mGraphicCompositeComponent {
 public:
  explicit mGraphicLayer(std::string path = std::string());
  ~mGraphicLayer() override = default;

  std::string filename() override { return path; }

  std::string path;  // empty for layers not read from a file
};

// The data-file path, or the component id when there is none; nothing
// before or after it.
std::ostream& operator<<(std::ostream& os, const mGraphicLayer& layer);
// Reads nothing: a layer's own session data is read by its kind's reader.
std::istream& operator>>(std::istream& is, mGraphicLayer& layer);

// Reads a line of a session file that is a text in its own right (a path,
// blanks and all): the rest of the current line, which may hold blanks
// only, is passed over, then the next line is taken whole into `line`, a
// carriage return at its end dropped. False, with the stream failed, when
// the rest holds anything else or no line follows.
bool read_session_line(std::istream& is, std::string& line);
