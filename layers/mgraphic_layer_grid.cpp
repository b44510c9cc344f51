/*
 * Turns one longitude-latitude record into contour lines and hands them to the base class, which
 * stores and draws them. ComputeIsoline settles the elements, then the area and levels, and then
 * runs the analysis for each element, replacing a contour that exists and adding one that does
 * not. Contours are passed the address of the converter member, so a projection change has only
 * that one object to update.
 */
#include "layers/mgraphic_layer_grid.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/do_isoline_analysis.h"
#include "render/map_projection.h"

mGraphicLayerGrid::mGraphicLayerGrid(std::string p, tavrix_data4 r)
    : mGraphicLayerContour(std::move(p)), data(std::move(r)), converter(hMP) {}

void mGraphicLayerGrid::Draw() {
  DrawContour(2, false);
}

void mGraphicLayerGrid::DrawAlwaysOn() {
  DrawContour(2, true);
}

std::string mGraphicLayerGrid::name() {
  return std::string(data.desc, strnlen(data.desc, sizeof data.desc));
}

void mGraphicLayerGrid::OnProjChange() {
  // Set before the base class reacts, so that whatever it projects through the converter uses the
  // new projection.
  converter.projection = hMP;
  mGraphicLayerContour::OnProjChange();
}

bool mGraphicLayerGrid::ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) {
  std::vector<int> elements;
  if (element == -1) {
    if (contour_count == 0) return false;
    // The ids are copied out first because the loop below replaces entries of contours.
    for (const mContourData& e : contours) elements.push_back(e.element);
  } else {
    elements.push_back(element);
  }

  // ia is a copy, so the caller's settings stay unset.
  if (!ia.is_set) {
    ia.lon_start = data.lon1;
    ia.lon_end = data.lon2;
    ia.lat_start = data.lat1;
    ia.lat_end = data.lat2;
    ia.lon_interval = data.dlon;
    ia.lat_interval = data.dlat;
    ia.use_triplet = true;
    ia.value_start = data.start;
    ia.value_interval = data.interval;
    ia.value_end = data.end;
    ia.values.clear();
    ia.is_set = true;
  }
  // Levels that miss the grid's own range altogether take the grid's.
  if (ia.use_triplet) {
    const double hi = std::max(ia.value_start, ia.value_end), lo = std::min(ia.value_start, ia.value_end);
    // The grid's own levels may run downwards (a negative interval).
    const double top = std::max(data.start, data.end), bottom = std::min(data.start, data.end);
    // Grid levels 500 to 600 against a request for 0 to 40: 500 > 40, so the grid's levels are
    // used. A request for 40 to 500 touches the range and is kept.
    if (bottom > hi || lo > top) {
      ia.value_start = data.start;
      ia.value_interval = data.interval;
      ia.value_end = data.end;
    }
  }

  bool ok = false;
  for (int id : elements) {
    tag_isoline_layer lines;
    ok = do_isoline_analysis(data, lines, ia);
    // A failed analysis leaves this element's earlier contour in place and goes on to the next.
    if (!ok) continue;
    const bool present =
        std::any_of(contours.begin(), contours.begin() + std::min<long>(contour_count, long(contours.size())),
                    [id](const mContourData& e) { return e.element == id; });
    if (element == -1 || present)
      replace_contour(id, data, std::move(lines), oa, ia, &converter);
    else
      add_contour(id, data, std::move(lines), oa, ia, &converter);
  }
  return ok;
}
