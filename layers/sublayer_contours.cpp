/*
 * Turns gridded data into isolines and keeps them in a layer's contour list. contour_grid asks
 * contour_elements which ids to trace, runs the analysis for each and passes successful results to
 * store_contour. Two helpers prepare the level settings beforehand; the others draw the list or
 * carry it to another layer. The list has both a vector and a separate contour_count, so loops
 * here respect both or bring the count into line first.
 */
#include "layers/sublayer_contours.h"

#include <algorithm>
#include <utility>

#include "analysis/do_isoline_analysis.h"

// Returns copied ids, so contour_grid can keep looping while store_contour changes the list behind
// them.
std::vector<int> contour_elements(const mGraphicLayerContour& layer, int element) {
  std::vector<int> ids;
  if (element != -1) {
    ids.push_back(element);
  } else if (layer.contour_count != 0) {
    for (const mContourData& e : layer.contours) ids.push_back(e.element);
  }
  return ids;
}

void store_contour(mGraphicLayerContour& layer, int element, int id, const tavrix_data4& grid,
                   tag_isoline_layer lines, const obj_analysis_param& oa,
                   const isoline_analysis_param& ia, CoordinateConverter* conv) {
  // Count and vector size may differ; the smaller one bounds the search. With a count of 3 and 2
  // entries, only 2 are looked at.
  const long counted = std::min<long>(layer.contour_count, static_cast<long>(layer.contours.size()));
  const bool present = std::any_of(layer.contours.begin(), layer.contours.begin() + counted,
                                   [id](const mContourData& e) { return e.element == id; });
  if (element == -1 || present)
    layer.replace_contour(id, grid, std::move(lines), oa, ia, conv);
  else
    layer.add_contour(id, grid, std::move(lines), oa, ia, conv);
}

bool contour_grid(mGraphicLayerContour& layer, int element, const tavrix_data4& grid,
                  const obj_analysis_param& oa, const isoline_analysis_param& ia, CoordinateConverter* conv,
                  bool lon_lat) {
  bool ok = false;
  for (int id : contour_elements(layer, element)) {
    // Fresh for each id, since store_contour moves the lines away.
    tag_isoline_layer lines;
    ok = do_isoline_analysis(grid, lines, ia, lon_lat);
    if (ok) store_contour(layer, element, id, grid, std::move(lines), oa, ia, conv);
  }
  return ok;
}

void fill_unset_isoline_param(isoline_analysis_param& ia, double x1, double x2, double y1, double y2,
                              double dx, double dy, double start, double interval, double end) {
  // Makes a second call harmless: the flag is raised at the end, so the first values stay.
  if (ia.is_set) return;
  ia.lon_start = x1, ia.lon_end = x2;
  ia.lat_start = y1, ia.lat_end = y2;
  ia.lon_interval = dx, ia.lat_interval = dy;
  ia.use_triplet = true;
  ia.value_start = start, ia.value_interval = interval, ia.value_end = end;
  ia.values.clear();
  ia.is_set = true;
}

void take_grid_levels_when_all_miss(isoline_analysis_param& ia, double start, double interval, double end) {
  if (!ia.use_triplet) return;
  const double hi = std::max(ia.value_start, ia.value_end), lo = std::min(ia.value_start, ia.value_end);
  // The grid's own levels may run downwards (a negative interval).
  const double top = std::max(start, end), bottom = std::min(start, end);
  // Ranges that merely touch count as meeting. Levels 0 to 10 on a grid of 10 to 20 stay, as 10 >
  // 10 fails; levels 500 to 560 on a grid of 100 to 140 are replaced, as 500 > 140.
  if (bottom > hi || lo > top) {
    ia.value_start = start;
    ia.value_interval = interval;
    ia.value_end = end;
  }
}

void draw_shown_contours(mGraphicLayerContour& layer, bool always_on) {
  for (int i = 0; i < layer.contour_count && i < static_cast<int>(layer.contours.size()); ++i) {
    mContourData& e = layer.contours[i];
    // An entry may have no contour: hand_over_contours keeps such entries when nothing could be
    // traced.
    if (!e.contour || !e.shown) continue;
    if (always_on)
      e.contour->DrawAlwaysOn();
    else
      e.contour->Draw();
  }
}

int hand_over_contours(mGraphicLayerContour& to, mGraphicLayerContour* from) {
  if (!from) return 0;
  from->contour_count = static_cast<int>(from->contours.size());
  // The size is read again at every step, as the contour base does.
  for (std::size_t i = 0; i < from->contours.size(); ++i) {
    // A copy, because with `to` and `from` the same layer ComputeIsoline may alter the entry being
    // read.
    const mContourData source = from->contours[i];
    const bool ok = to.ComputeIsoline(source.element, source.oa, source.ia);
    if (&to == from) continue;
    if (!ok && !to.get_contour_param(source.element)) {
      // A grid with nothing to contour, a field flat over the whole grid:
      // the entry is kept without a contour, its colour moving with it, so
      // that the next grid stepped to is contoured as this one would have
      // been.
      mContourData kept = source;
      kept.contour = nullptr;
      to.contours.push_back(kept);
      to.contour_count = static_cast<int>(to.contours.size());
      from->contours[i].param.color_index = -1;
      continue;
    }
    if (to.contour_count <= 0 || (!ok && to.contour_count == 0)) continue;
    tagGraphicContourParam& mine = to.contours[to.contour_count - 1].param;
    // Saved before being overwritten, so that the colours can be swapped: if the new entry got
    // colour index 5 and the source had 2, `to` ends with 2 and `from` with 5.
    const tagGraphicContourParam first = mine;
    mine = source.param;
    from->contours[i].param.color_index = first.color_index;
    from->contours[i].param.color = first.color;
    if (mGraphicContour* c = to.contours[to.contour_count - 1].contour) {
      c->set_contour_graph_param(mine);
      if (mine.shade != first.shade) c->GenBatchList();
    }
  }
  return from->contour_count;
}
