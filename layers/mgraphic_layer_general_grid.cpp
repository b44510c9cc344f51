/*
 * Contours a section grid by restating it as a tavrix_data4, the record contour_grid is given,
 * with x and y carried in the longitude and latitude fields. ComputeIsoline has to succeed before
 * there are new contours to draw, and both draw methods then go through one helper, differing in a
 * single flag. The converter is handed on by address, so it is kept as a member.
 */
#include "layers/mgraphic_layer_general_grid.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "layers/owned_values.h"
#include "layers/sublayer_contours.h"

mGraphicLayerGeneralGrid::mGraphicLayerGeneralGrid(std::string p, tavrix_data24 g,
                                                   const CoordinateConverterTlogp* conv)
    : mGraphicLayerContour(std::move(p)), data(std::move(g)) {
  if (conv) converter = *conv;
}

void mGraphicLayerGeneralGrid::Draw() {
  draw_shown_contours(*this, false);
}

void mGraphicLayerGeneralGrid::DrawAlwaysOn() {
  draw_shown_contours(*this, true);
}

std::string mGraphicLayerGeneralGrid::name() {
  return std::string(data.desc, strnlen(data.desc, sizeof data.desc));
}

bool mGraphicLayerGeneralGrid::ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) {
  // Element -1 means the contours already held, so with none there is nothing to redo.
  if (element == -1 && contour_count == 0) return false;
  tavrix_data4 work;
  std::memcpy(work.desc, data.desc, sizeof work.desc);
  work.year = data.year, work.month = data.month, work.day = data.day, work.hour = data.hour;
  work.aging = data.aging, work.level = 0;
  work.dlon = data.dx, work.dlat = data.dy, work.lon1 = data.x1, work.lon2 = data.x2;
  work.lat1 = data.y1, work.lat2 = data.y2, work.nx = data.nx, work.ny = data.ny;
  work.interval = data.interval, work.start = data.start, work.end = data.end;
  work.smooth = data.smooth, work.bold = data.bold;
  // Widening nx first makes the product a size_t: 50000 by 50000 gives 2500000000, too large for a
  // 32-bit int. A zero or negative side gives 0.
  const std::size_t n = data.nx > 0 && data.ny > 0 ? static_cast<std::size_t>(data.nx) * data.ny : 0;
  // A grid without values takes the same exit as a failed allocation, before any contour is
  // touched.
  owned_values values = data.grid && data.grid->array ? allocate_values(n) : nullptr;
  if (!values) {
    std::fputs("mGraphicLayerGeneralGrid::ComputeIsoline: memory allocation error\n", stderr);
    return false;
  }
  std::memcpy(values.get(), data.grid->array, n * sizeof(double));
  work.set_gridPtr(values.release());

  fill_unset_isoline_param(ia, work.lon1, work.lon2, work.lat1, work.lat2, work.dlon, work.dlat, work.start,
                           work.interval, work.end);
  // Samples along the line and levels, never longitudes round the earth.
  return contour_grid(*this, element, work, oa, ia, &converter, false);
}

int mGraphicLayerGeneralGrid::update_graph_param(mGraphicLayerContour* source, int) {
  return hand_over_contours(*this, source);
}
