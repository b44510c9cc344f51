#pragma once
// The per-element contour settings of a plot option dialog: a value copy of
// the layer's contour list, the working analysis, isoline and display
// settings of the current element, the defaults a newly contoured element
// starts from, and the write-back that brings the layer's contours in line
// with the list.
//
// The element table gives, in the order of the dialog's element selector,
// the element id the layer understands and the element's bit in the layer's
// contour-show mask. The dialog reads its page into the working records
// before it stores the current element or switches to another, and fills
// the page again after a switch or a refresh. Nothing reaches the layer but
// through write_back. GUI thread only.
#include <QString>
#include <vector>

#include "analysis/analysis_param.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/mgraphic_contour.h"

struct tagContourElement {
  int id;        // element id of the layer's ComputeIsoline
  unsigned bit;  // bit of the contour-show mask
};

// Equal analysis: scheme, background model, smoothing, area and grid
// interval, compared exactly.
bool same_analysis(const obj_analysis_param& a, const obj_analysis_param& b);
// Equal isolines: area and spacings, shading, both spline flags, smoothing,
// the uniform flag and then the triplet or the level list, compared
// exactly; the set flag takes no part.
bool same_isolines(const isoline_analysis_param& a, const isoline_analysis_param& b);

class mContourWorkingList {
 public:
  mContourWorkingList(std::vector<tagContourElement> table, const obj_analysis_param& default_oa,
                      const isoline_analysis_param& default_ia);

  // Takes the layer's list; the current element is the one of its first
  // entry (the table's first when the list is empty or the first entry's
  // element is not in the table) and the working records are that entry's
  // (the defaults for an empty list). Returns whether "Show Contour" is
  // checked: the current element's bit in `mask`, false for an empty list.
  bool open(const mGraphicLayerContour& layer, unsigned mask);
  // Takes the layer's list and loads the element of table entry `index`
  // (its entry's records, or the defaults when it has none). Returns
  // whether it has an entry and its bit is set in `mask`.
  bool open_element(const mGraphicLayerContour& layer, int index, unsigned mask);
  // Stores the current element, then makes `index` current and loads it
  // from its entry or the defaults. Returns the new "Show Contour" state;
  // an index that is already current (or out of the table) changes nothing
  // and returns `show_checked`.
  bool select(int index, bool show_checked, unsigned mask);
  // The working records into the current element's entry; without an entry
  // a new one is appended when `show_checked`, else nothing is stored.
  void store_current(bool show_checked);
  // A fresh copy of the layer's list after a write-back; the current
  // element stays unless the list is empty (then the first). Returns the
  // "Show Contour" state as open_element does.
  bool refresh(const mGraphicLayerContour& layer, unsigned mask);
  // Each entry, in list order, against the layer's entry of its element:
  // none, analysed and then given its display settings; equal analysis
  // (isolines only unless compare_analysis), display settings only;
  // different, display settings, analysed, display settings again. Returns
  // the elements whose analysis drew nothing (the layer keeps what it had
  // of them).
  std::vector<int> write_back(mGraphicLayerContour& layer, bool compare_analysis) const;
  // Why the write-back would hand the analysis settings it cannot run on
  // (analysis_grid_problem, isoline_levels_problem) for an entry it would
  // analyse; empty when it would not.
  QString analysis_problem(mGraphicLayerContour& layer) const;

  // The mask with the current element's bit set or cleared.
  unsigned with_current_bit(unsigned mask, bool on) const;
  const tagContourElement& current_element() const { return table[current]; }
  const tagContourElement& element(int index) const { return table[index]; }
  int size() const { return static_cast<int>(table.size()); }

  int current = 0;
  obj_analysis_param oa;
  isoline_analysis_param ia;
  tagGraphicContourParam display;
  std::vector<mContourData> list;

 private:
  mContourData* entry_of(int id);
  // Whether the write-back analyses the entry.
  static bool needs_analysis(const mContourData& e, mGraphicLayerContour& layer, bool compare_analysis);
  void load_defaults();
  bool load(int index, unsigned mask);
  void copy_layer_list(const mGraphicLayerContour& layer);

  std::vector<tagContourElement> table;
  obj_analysis_param default_oa;
  isoline_analysis_param default_ia;
  tagGraphicContourParam default_display;
};
