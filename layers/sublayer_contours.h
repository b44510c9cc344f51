#pragma once
// What the contour-bearing sub-layers of model and cross-section layers
// share. Their contours are kept under the common index of the grid they
// show, which may fall below 40 where the element masks of the top-level
// kinds would skip it: a sub-layer draws and hands over every contour it
// holds, whatever its id. Also the contouring steps the grid layers share.
#include <vector>

#include "analysis/analysis_param.h"
#include "data/grid_record.h"
#include "data/isoline_record.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/coordinate_converter.h"

// The elements a ComputeIsoline call names: for -1 those of every contour in
// the list (none when it is empty), otherwise the one element.
std::vector<int> contour_elements(const mGraphicLayerContour& layer, int element);

// Stores a traced contour of `id`: rebuilt in place for a call of element -1
// or when the list holds the id already, else appended with a new colour.
void store_contour(mGraphicLayerContour& layer, int element, int id, const tavrix_data4& grid,
                   tag_isoline_layer lines, const obj_analysis_param& oa,
                   const isoline_analysis_param& ia, CoordinateConverter* conv);

// Contours `grid` for each element of the call with the same settings;
// the result of the last analysis (false when there was none). `lon_lat`
// as for do_isoline_analysis.
bool contour_grid(mGraphicLayerContour& layer, int element, const tavrix_data4& grid,
                  const obj_analysis_param& oa, const isoline_analysis_param& ia, CoordinateConverter* conv,
                  bool lon_lat = true);

// Isoline settings that are not set take the area x1..x2 by y1..y2 in
// steps dx, dy and the uniform levels start, interval, end, without an
// explicit level list; settings that are set stay as they are.
void fill_unset_isoline_param(isoline_analysis_param& ia, double x1, double x2, double y1, double y2,
                              double dx, double dy, double start, double interval, double end);

// Uniform levels that miss the grid's own range start..end altogether (those
// of another level or time, handed on by a step) would draw nothing: they
// take the grid's. Levels that meet it, and level lists, stay as they are.
void take_grid_levels_when_all_miss(isoline_analysis_param& ia, double start, double interval, double end);

// Draws every shown contour of the layer, in list order.
void draw_shown_contours(mGraphicLayerContour& layer, bool always_on);

// update_graph_param without the element mask: every contour of `from` is
// remade on `to` with its analysis settings and takes its display settings
// (the colours exchanged as the contour base exchanges them); one that
// cannot be made on `to`'s grid is kept there unbuilt, with its settings
// and colour. Returns the source's contour count.
int hand_over_contours(mGraphicLayerContour& to, mGraphicLayerContour* from);
