#pragma once
// What a forecaster chose about analysing a layer: how station values are
// analysed onto a grid (obj_analysis_param) and how a grid is contoured
// (isoline_analysis_param). Both have a one-line text form that the layer
// session file embeds; the caller ends the line.
#include <cstddef>
#include <istream>
#include <ostream>
#include <vector>

// Every owner sets all fields; they start at zero so that a record nobody
// filled never writes indeterminate values into a session file.
struct obj_analysis_param {
  double lon_start = 0, lon_end = 0;  // degrees
  double lat_start = 0, lat_end = 0;
  double interval = 0;  // grid interval in degrees, both directions
  int algorithm = 0;  // 1 Cressman, 2 Barnes, 5 surface fit, otherwise customised Cressman
  int background_model = 0;  // 0 none, 1..5 "t639", "newecmwf", "japan", "NCEP_GFS", "wrf"
  bool smooth_field = false;
};

enum ENUM_SMOOTH_METHOD { SMOOTH_NONE = 0, SMOOTH_MEAN3 = 1, SMOOTH_MEAN5 = 2, SMOOTH_GAUSSIAN = 3 };

struct isoline_analysis_param {
  // While false the owner fills the area and the levels from the grid first.
  bool is_set = false;
  // The fields below without a documented default are the owner's to set;
  // they start at zero only so that an unset record is never indeterminate.
  double lon_start = 0, lon_end = 0;
  double lat_start = 0, lat_end = 0;  // of the first and the last row
  double lon_interval = 0;
  double lat_interval = 0;  // signed like the grid's: negative when rows run southward
  // Levels value_start, +value_interval, ... up to value_end; else `values`.
  bool use_triplet = false;
  double value_start = 0;
  double value_interval = 0;  // its sign also chooses the shading direction
  double value_end = 0;
  std::vector<double> values;
  bool shade = false;
  bool spline_lines = true;
  bool spline_shades = true;
  int smooth_method = SMOOTH_NONE;  // ENUM_SMOOTH_METHOD; other values smooth nothing
};

// Eight blank-separated values, the flag as 0 or 1, no line end.
std::ostream& operator<<(std::ostream& out, const obj_analysis_param& p);
// Reads what the writer wrote; stops where the stream fails, leaving the
// fields not yet read as they were.
std::istream& operator>>(std::istream& in, obj_analysis_param& p);

// is_set, the area, the count of explicit values (0 for a triplet), the
// triplet or the values each followed by a blank, then shade, spline_lines,
// spline_shades and smooth_method; no line end.
std::ostream& operator<<(std::ostream& out, const isoline_analysis_param& p);
// A count of 0 reads the triplet and keeps `values`; otherwise `values` is
// replaced by the values read, but only once all of them were read. The
// count never sizes memory: values are appended while the stream is good;
// a count above kMaxIsolineLevels fails the stream.
std::istream& operator>>(std::istream& in, isoline_analysis_param& p);

// More levels than this cannot be told apart on a chart: a longer list is a
// bad parameter (a tiny interval), not a request.
inline constexpr std::size_t kMaxIsolineLevels = 1000;
