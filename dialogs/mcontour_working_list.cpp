/*
 * Keeps an editable copy of a contour layer's element list plus one set of working records (oa,
 * ia, display) for the table row at current. Opening or refreshing copies the layer's entries and
 * loads a row, and select stores the working records before it loads another. write_back hands the
 * list, not the working records, to the layer, so edits of the current row count only after
 * store_current. The table needs at least one row, since current indexes it unchecked.
 */
#include "dialogs/mcontour_working_list.h"

#include <algorithm>
#include <utility>

#include "dialogs/option_dialog_util.h"

bool same_analysis(const obj_analysis_param& a, const obj_analysis_param& b) {
  return a.algorithm == b.algorithm && a.background_model == b.background_model &&
         a.smooth_field == b.smooth_field && a.lon_start == b.lon_start && a.lon_end == b.lon_end &&
         a.lat_start == b.lat_start && a.lat_end == b.lat_end && a.interval == b.interval;
}

bool same_isolines(const isoline_analysis_param& a, const isoline_analysis_param& b) {
  if (!(a.lon_start == b.lon_start && a.lon_end == b.lon_end && a.lat_start == b.lat_start &&
        a.lat_end == b.lat_end && a.lon_interval == b.lon_interval && a.lat_interval == b.lat_interval &&
        a.shade == b.shade && a.spline_lines == b.spline_lines && a.spline_shades == b.spline_shades &&
        a.smooth_method == b.smooth_method && a.use_triplet == b.use_triplet))
    return false;
  // The mode decides which levels count: with the triplet a differing values list is ignored,
  // without it the start, end and interval are.
  if (a.use_triplet)
    return a.value_interval == b.value_interval && a.value_start == b.value_start &&
           a.value_end == b.value_end;
  return a.values == b.values;
}

mContourWorkingList::mContourWorkingList(std::vector<tagContourElement> t, const obj_analysis_param& doa,
                                         const isoline_analysis_param& dia)
    : table(std::move(t)), default_oa(doa), default_ia(dia), default_display(default_contour_display()) {
  load_defaults();
}

void mContourWorkingList::copy_layer_list(const mGraphicLayerContour& layer) {
  // The count is held between zero and the vector's size: a count of 5 with 3 entries copies 3,
  // and -1 copies none.
  const std::size_t n = std::min(std::size_t(std::max(layer.contour_count, 0)), layer.contours.size());
  list.assign(layer.contours.begin(), layer.contours.begin() + static_cast<long>(n));
  // The built contours stay the layer's; the copies never touch them.
  for (mContourData& e : list) e.contour = nullptr;
}

mContourData* mContourWorkingList::entry_of(int id) {
  for (mContourData& e : list)
    if (e.element == id) return &e;
  return nullptr;
}

void mContourWorkingList::load_defaults() {
  oa = default_oa;
  ia = default_ia;
  display = default_display;
}

bool mContourWorkingList::load(int index, unsigned mask) {
  const mContourData* e = entry_of(table[index].id);
  if (!e) {
    // An element without an entry starts from the defaults and reads as unchecked, even if its
    // mask bit is set.
    load_defaults();
    return false;
  }
  oa = e->oa;
  ia = e->ia;
  display = e->param;
  return (mask & table[index].bit) != 0;
}

bool mContourWorkingList::open(const mGraphicLayerContour& layer, unsigned mask) {
  copy_layer_list(layer);
  current = 0;
  if (list.empty()) {
    load_defaults();
    return false;
  }
  const mContourData& first = list.front();
  // Opens on the layer's first contour, not the first row: if its element is the id of table[2],
  // current becomes 2.
  for (int i = 0; i < size(); ++i)
    if (table[i].id == first.element) current = i;
  oa = first.oa;
  ia = first.ia;
  display = first.param;
  return (mask & table[current].bit) != 0;
}

bool mContourWorkingList::open_element(const mGraphicLayerContour& layer, int index, unsigned mask) {
  copy_layer_list(layer);
  current = std::clamp(index, 0, size() - 1);
  return load(current, mask);
}

bool mContourWorkingList::select(int index, bool show_checked, unsigned mask) {
  // Reselecting the current row must not reload it, as that would overwrite unsaved working
  // records; an index of -1 also changes nothing.
  if (index == current || index < 0 || index >= size()) return show_checked;
  // Has to run before current moves, because it files the records under the current row's id.
  store_current(show_checked);
  current = index;
  return load(current, mask);
}

void mContourWorkingList::store_current(bool show_checked) {
  if (mContourData* e = entry_of(table[current].id)) {
    e->oa = oa;
    e->ia = ia;
    e->param = display;
    return;
  }
  // An unchecked element without an entry is dropped, so merely browsing rows adds nothing for
  // write_back to analyse. An existing entry was already updated above, checked or not.
  if (!show_checked) return;
  mContourData e;
  e.element = table[current].id;
  e.kind = CONVERTER_MAP;
  e.contour = nullptr;
  e.param = display;
  e.ia = ia;
  e.oa = oa;
  e.shown = 1;
  list.push_back(std::move(e));
}

// Stays on the same row but replaces list and working records with the layer's, so edits not yet
// written are lost.
bool mContourWorkingList::refresh(const mGraphicLayerContour& layer, unsigned mask) {
  copy_layer_list(layer);
  if (list.empty()) {
    current = 0;
    load_defaults();
    return false;
  }
  return load(current, mask);
}

bool mContourWorkingList::needs_analysis(const mContourData& e, mGraphicLayerContour& layer,
                                         bool compare_analysis) {
  const isoline_analysis_param* ia_now = layer.get_ia_param(e.element);
  const obj_analysis_param* oa_now = layer.get_oa_param(e.element);
  // The layer does not hold this element yet, so there is nothing to compare with.
  if (!ia_now || !oa_now) return true;
  // An entry without a built contour (one a restored session left hidden)
  // has nothing to hand its display to: it is analysed.
  if (!layer.get_contour(e.element)) return true;
  return !same_isolines(e.ia, *ia_now) || (compare_analysis && !same_analysis(e.oa, *oa_now));
}

std::vector<int> mContourWorkingList::write_back(mGraphicLayerContour& layer, bool compare_analysis) const {
  std::vector<int> failed;
  for (const mContourData& e : list) {
    const bool present = layer.get_contour_param(e.element) != nullptr;
    // Decided before this entry is written or computed, while the layer still holds the old
    // settings to compare with.
    const bool analyse = needs_analysis(e, layer, compare_analysis);
    if (present) layer.set_contour_param(e.element, e.param);
    if (!analyse) continue;
    // A failure is noted and the loop goes on, so one bad element does not hold back the rest.
    if (!layer.ComputeIsoline(e.element, e.oa, e.ia)) failed.push_back(e.element);
    // An element the layer lacked was skipped above, so its display can only be handed over after
    // the computation.
    layer.set_contour_param(e.element, e.param);
  }
  return failed;
}

QString mContourWorkingList::analysis_problem(mGraphicLayerContour& layer) const {
  for (const mContourData& e : list) {
    // Entries that would not be recomputed are skipped, so unchanged settings are not reported.
    if (!needs_analysis(e, layer, true)) continue;
    QString problem = analysis_grid_problem(e.oa);
    if (problem.isEmpty()) problem = isoline_levels_problem(e.ia);
    if (!problem.isEmpty()) return problem;
  }
  return {};
}

unsigned mContourWorkingList::with_current_bit(unsigned mask, bool on) const {
  const unsigned bit = table[current].bit;
  // With mask 5, switching bit 2 on gives 7 and switching bit 4 off gives 1.
  return on ? (mask | bit) : (mask & ~bit);
}
