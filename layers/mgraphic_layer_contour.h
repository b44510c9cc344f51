#pragma once
// The base of the layers that show their data as contours: one entry per
// contoured element with the analysis settings that made it and the display
// settings that draw it; element masks choose which entries a pass draws and
// which a replacing layer takes over; palette colours are handed out to new
// contours from one process-wide set.
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "analysis/analysis_param.h"
#include "data/grid_record.h"
#include "data/isoline_record.h"
#include "layers/mgraphic_layer.h"
#include "render/coordinate_converter.h"
#include "render/mgraphic_contour.h"

struct mContourData {
  int element = 0;                     // element of the layer's data; grid layers use 1
  int kind = CONVERTER_MAP;            // converter kind the contour was built with
  mGraphicContour* contour = nullptr;  // owned; null until built
  tagGraphicContourParam param;
  isoline_analysis_param ia{};
  obj_analysis_param oa{};
  int shown = 1;
};

class mGraphicLayerContour : public mGraphicLayer {
 public:
  explicit mGraphicLayerContour(std::string path = std::string());
  ~mGraphicLayerContour() override;
  mGraphicLayerContour(const mGraphicLayerContour&) = delete;
  mGraphicLayerContour& operator=(const mGraphicLayerContour&) = delete;

  void OnProjChange() override;
  void GenBatchList() override;
  unsigned int color() override;
  void SetLayout(layoutManager* l) override;

  // Makes or remakes the contour of one element (-1: of every element in
  // the list). The base makes nothing.
  virtual bool ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia);
  virtual void set_contour_param(int element, const tagGraphicContourParam& p);
  // Recomputes, on this layer, the contours of the source's elements that the
  // mask selects, with the source's analysis settings and display settings.
  // Returns the source's contour count.
  virtual int update_graph_param(mGraphicLayerContour* source, int mask);
  // The analysis settings update_graph_param makes the mask's elements with
  // when the source holds no contour at all; `ia` comes unset, its levels to
  // be taken from the layer's own data.
  virtual void unset_analysis_params(obj_analysis_param& oa, isoline_analysis_param& ia) const;
  // unset_analysis_params for a kind whose new contours start from `kind_oa`
  // and the value interval of `kind_ia` (the base's settings where null).
  void unset_analysis_params_of_kind(const obj_analysis_param* kind_oa, const isoline_analysis_param* kind_ia,
                                     obj_analysis_param& oa, isoline_analysis_param& ia) const;

  // The contour takes the lines (pass them moved: they are not copied
  // then); with `ia` it knows how they were traced from `grid`.
  void add_contour(int element, const tavrix_data4& grid, tag_isoline_layer lines, const obj_analysis_param& oa,
                   const isoline_analysis_param& ia, CoordinateConverter* conv);
  void replace_contour(int element, const tavrix_data4& grid, tag_isoline_layer lines,
                       const obj_analysis_param& oa, const isoline_analysis_param& ia,
                       CoordinateConverter* conv);
  int RemoveIsoline(int element);
  int ShowIsoline(int element);
  int HideIsoline(int element);

  tagGraphicContourParam* get_contour_param(int element);
  isoline_analysis_param* get_ia_param(int element);
  obj_analysis_param* get_oa_param(int element);
  mGraphicContour* get_contour(int element);
  void set_oa_param(int element, const obj_analysis_param& oa);
  void set_ia_param(int element, const isoline_analysis_param& ia);

  void IncreContourShadeCount();
  void DecreContourShadeCount();
  void DrawContour(int mask, bool always_on);

  static int assign_contour_color();
  // The index assign_contour_color would hand out next, not recorded: the
  // colour the option dialogs offer a new contour.
  static int next_contour_color();
  static void release_contour_color(int index);
  // A colour index read back from a session file is recorded as in use,
  // as assign_contour_color records what it hands out (indices 0 to 15).
  static void claim_contour_color(int index);
  // A layer made afresh and then given its restored display parameters:
  // the index it was handed goes back, the restored one is held.
  static void retake_contour_color(int handed, int restored);
  // Whether the mask selects an element for drawing / for taking over.
  static bool draw_mask_selects(int element, int mask);
  static bool update_mask_selects(int element, int mask);

  // Reads a whole contour block into fresh entries without contours; false
  // (list unchanged) when the block is malformed or announces more than
  // kMaxBlockContours entries.
  bool read_contour_block(std::istream& is);
  static constexpr long kMaxBlockContours = 1024;

  std::vector<mContourData> contours;
  int contour_count = 0;

  static int _contour_color_index;
  static uint16_t _contour_color_in_use;  // one bit for each index 0..15

 protected:
  mGraphicContour* make_contour(int kind, const tavrix_data4& grid, tag_isoline_layer lines,
                                const tagGraphicContourParam& p, CoordinateConverter* conv,
                                const isoline_analysis_param& ia);
};

// The contour block: "ContourCount n", then four lines per entry.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerContour& layer);
