#pragma once
// A wind field (u and v grids) shown as streamlines with arrow heads, as wind
// barbs or as wind arrows at grid points, with contours of three fields
// derived from the wind: wind speed (element 8), divergence (16) and
// vorticity (17). The type-11 loader and the model layers draw it on the map;
// a cross section hands it its diagram converter so that the same layer
// draws on the section canvas. GUI thread only.
#include <istream>
#include <ostream>
#include <string>

#include "analysis/streamline.h"
#include "data/diamond_grid.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/coordinate_converter.h"

struct tagGraphicLayerStreamParam {
  int color_index = 0;            // into MCOLOR_ISOLINE; -1: use `color`
  unsigned int color = 0;         // 0xAARRGGBB
  int line_width = 1;             // pixels
  int line_style = 0;             // 0 solid, 1..5 the stipple styles of mgral::setLineStyle
  int display_mode = 1;           // 0 streamlines, 1 wind barbs, other values wind arrows
  int density = 2;                // streamline density 1..4
  int grid_step = 1;              // every how many grid points a barb or arrow is drawn
  double speed_threshold = 0.0;   // barbs and arrows only where the speed is at least this
  unsigned int contour_mask = 0;  // 16 wind speed, 32 divergence, 64 vorticity
};

// The nine values separated by single blanks, no line end.
std::ostream& operator<<(std::ostream& os, const tagGraphicLayerStreamParam& p);
// Reads the nine values; on a failed read the stream is failed and the
// record keeps its former values. A grid step below 1 is read as 1.
std::istream& operator>>(std::istream& is, tagGraphicLayerStreamParam& p);

class mGraphicLayerStream : public mGraphicLayerContour {
 public:
  // Shares the record's values. With a converter its numbers and tables are
  // copied into the layer's own diagram converter, which then draws; without
  // one the layer draws on the map through the current hMP. Traces the
  // streamlines and records them.
  mGraphicLayerStream(std::string path, tavrix_data11 record, const CoordinateConverterTlogp* converter);
  ~mGraphicLayerStream() override;

  void Draw() override;
  void DrawAlwaysOn() override;
  void OnProjChange() override;
  void GenBatchList() override;
  unsigned int color() override;
  std::string name() override;
  bool ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) override;
  // Takes the source's parameters (the colours exchanged as the contours'
  // are; the streamlines traced again at another density), then its
  // contours.
  int update_graph_param(mGraphicLayerContour* source, int mask) override;

  bool compute_streamline();
  // Traces again with a new density; the display list is remade on success.
  bool ComputeStreamline(int density);
  void draw_streamline();
  void create_streamline_list();

  // The field of element 8 (wind speed), 16 (divergence) or 17 (vorticity)
  // in its display unit into `out` (nx x ny values), with its smallest and
  // largest value; non-zero when it cannot be formed.
  int derived_field(int element, double* out, double* lo, double* hi) const;

  // The grid step Draw takes for barbs and arrows, from the squared device
  // distance of one diagonal grid step.
  static int grid_step_for_distance(int distance_sqr);

  const tavrix_data11& record() const { return data; }
  const tagSTREAMLINE_LAYER& streamlines() const { return lines; }
  CoordinateConverter* active_converter() const { return converter; }

  tagGraphicLayerStreamParam param;

 private:
  void delete_streamline_list();
  void draw_points();

  tavrix_data11 data;
  tagSTREAMLINE_LAYER lines;
  unsigned int list = 0;           // display list of the streamlines, 0 none
  CoordinateConverter* converter;  // one of the two below
  CoordinateConverterMap map_converter;
  CoordinateConverterTlogp tlogp_converter;
  // The view scale and description of the last grid-step computation;
  // a projection change forgets them.
  float step_scale = -1;
  std::string step_desc;
};

// The session block: the contour block, then the parameter line.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerStream& layer);
