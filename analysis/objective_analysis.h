#pragma once
// The objective analysis of one element at one level: station values become
// a regular longitude-latitude grid and its isolines. Chooses the stations,
// the grid, the first guess from a background model file and the scheme,
// and the isoline values and area that contouring uses.
#include <memory>

#include "analysis/analysis_param.h"
#include "analysis/da_base.h"
#include "data/diamond_station.h"
#include "data/grid_record.h"
#include "data/isoline_record.h"

// Elements with a background model and wind columns.
enum { OA_PRESSURE = 0, OA_HEIGHT = 1, OA_TEMPERATURE = 2 };

// The number of whole intervals in an extent, truncated, as the analysis
// grid counts its steps: the grid has one point more each way.
double whole_intervals(double extent, double interval);

// The scheme of an algorithm number of obj_analysis_param, initialised:
// 1 Cressman, 2 Barnes, 5 surface fit, any other Cressman with quality control.
std::unique_ptr<daBase> make_da_scheme(int algorithm);

// station_file: the path `stations` was read from (only used to find the
// background model file); level 2000 for the surface, else hPa. The result
// of do_isoline_analysis on the analysed grid; false, with ia, grid and
// layer untouched, when the scheme produced no grid or no isoline values
// can be formed (an isoline interval of 0).
bool do_objective_analysis(const char* station_file, const tavrix_data3& stations, int level, int element,
                           const obj_analysis_param& oa, isoline_analysis_param& ia, tavrix_data4& grid,
                           tag_isoline_layer& layer);

// The background model grid that belongs to a station file named YYMMDDHH...
// under a ".../data/..." tree: ".../data/<model>/<element>/[<level>/]<run>.<hhh>".
// A malloc'd string the caller frees; null when the path cannot be built
// (no "/" or "data", a name without its time, an unknown model or element,
// or a path longer than the system allows).
char* find_model_filename(const char* station_file, int model, int element);

// Column and row of the model cell holding (lon, lat) and the fractions
// within it; rows may run southward (dlat < 0). False when the point lies
// outside the model area or a step is 0.
bool find_grid_position_in_model(double lon1, double lon2, double dlon, double lat1, double lat2, double dlat,
                                 double lon, double lat, int& row, int& col, double& fx, double& fy);

// Bilinear value from the corners given counter-clockwise from the lower left.
double grid_lin_interpolate(double lower_left, double lower_right, double upper_right, double upper_left,
                            double fx, double fy);
