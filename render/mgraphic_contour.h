#pragma once
// Drawing of one contoured grid: its isolines with their labels, its shaded
// polygons with a colour bar, and optionally the grid values. The contour
// keeps the analysed result as given and the lines as drawn (prepared for
// the frame by the subclass), records both into display lists and replays
// them each frame.
//
//   mGraphicContourMap        longitude-latitude grids on the base map; lines
//                             are split at the meridian opposite the
//                             projection centre, and the shaded bands are
//                             filled from the grid's cells (shade_cells.h)
//                             when the contour knows the grid they were
//                             traced on
//   mGraphicContourTlogp      grids in a distance / log-pressure frame; used
//                             as they are
//   mGraphicContourPreproject grids in kilometres of a projection of their
//                             own; split like the map's after a round trip
//                             through longitude and latitude
#include <cfloat>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "analysis/analysis_param.h"
#include "data/grid_record.h"
#include "data/isoline_record.h"
#include "render/coordinate_converter.h"
#include "render/mclip.h"
#include "render/mgraphic_component.h"
#include "render/shade_cells.h"

// How one contour is drawn.
struct tagGraphicContourParam {
  int color_index = 0;     // into MCOLOR_ISOLINE; -1: use `color`
  unsigned int color = 0;  // 0xAARRGGBB
  int line_width = 2;      // pixels; 0 or less draws neither lines nor labels
  int dash = 0;            // mgral::setLineStyle number, 0 solid
  int shade = 0;           // 0 none; 1 rainbow, 2 aqua, 3 white-green, 4 white-blue,
                           // 5 white-yellow-orange-red, other white-gray
  bool grid_value = false;
  bool color_bar = false;
};

// The seven values on one line separated by blanks, no line end.
std::ostream& operator<<(std::ostream& os, const tagGraphicContourParam& p);
// Reads the seven values; a flag is true exactly when its value is 1. On a
// failed read the stream is failed and the record keeps its former values.
std::istream& operator>>(std::istream& is, tagGraphicContourParam& p);

// Colour-bar layouts: horizontal with square or pointed ends, vertical with
// square or pointed ends, separate blocks with range labels.
typedef int LEGEND_STYLE;

struct tag_contour_legend {
  int index = -1;  // table index of the class; -1 unused
  double value = DBL_MAX;
};

// Isolines or shaded polygons as a contour keeps them: the points of all as
// pairs of floats in two arrays (a third of the record's size, and the
// precision they are drawn with), each line or polygon a span of them.
struct tag_contour_store {
  struct item {
    double value = 0;
    int color = 0;        // polygons: colour index
    int kind = 0;         // polygons: 0 found at its level, 1 a hole
    bool closed = false;  // lines
    uint32_t first = 0, count = 0;              // its points
    uint32_t first_label = 0, label_count = 0;  // lines: its labels
  };
  std::vector<item> items;
  std::vector<float> x, y;
  std::vector<tag_isoline_label> labels;

  std::size_t size() const { return items.size(); }
  void clear();
  void add(const tag_isoline& line);
  void add(const tag_shade_isoline& polygon);
  // Appends a line of `count` points from x, y, its labels those of item
  // `labels_of` of `from`.
  void add_line(double value, bool closed, const float* px, const float* py, uint32_t count,
                const tag_contour_store& from, std::size_t labels_of);
  void shrink();
  tag_isoline line(std::size_t k) const;
  tag_shade_isoline polygon(std::size_t k) const;
};

class mGraphicContour : public mGraphicComponent {
 public:
  static constexpr int kLegendSize = 20;

  ~mGraphicContour() override;
  mGraphicContour(const mGraphicContour&) = delete;
  mGraphicContour& operator=(const mGraphicContour&) = delete;

  void Draw() override;
  void DrawAlwaysOn() override;
  unsigned int color() override;
  std::string name() override;
  void OnProjChange() override = 0;
  void GenBatchList() override = 0;

  // Fills the clipped layer (and the split shaded polygons) from the analysed one.
  virtual void clip_contour() = 0;
  virtual void drawGridField();

  void set_contour_graph_param(const tagGraphicContourParam& p);
  const tagGraphicContourParam& get_contour_graph_param() const { return param; }
  // One more / one fewer shaded polygon filled, wrapping; the new count.
  unsigned int IncreShownShadeCount();
  unsigned int DecreShownShadeCount();
  unsigned int shown_shade_count() const { return shown_shades; }

  void create_isoline_list();
  void create_shade_isoline_list();
  void drawColorbar(LEGEND_STYLE style);

  // The contouring result as the contour keeps it, as a record again.
  tag_isoline_layer analysed_layer() const;
  // The lines as drawn, in order: the analysed lines the subclass's clipping
  // left as they are, and the pieces of those it cut.
  std::vector<tag_isoline> drawn_lines() const;
  // How many lines are drawn, and how many of them the clipping copied.
  std::size_t drawn_line_count() const { return drawn.size(); }
  std::size_t cut_line_count() const { return clipped.size(); }
  const tag_contour_legend* legend() const { return legend_entries; }
  unsigned int line_list() const { return line_list_id; }
  // The toolkit's strokes of the lines that are not negative and of the
  // negative ones (0 for none); the line list is made only where the
  // toolkit keeps no strokes.
  unsigned int line_strokes(bool negative) const { return line_strokes_id[negative ? 1 : 0]; }
  unsigned int shade_list() const { return shade_list_id; }
  // The toolkit's shades of the bands filled from the grid's cells, drawn
  // after the shade list; 0 when the bands are in the list.
  unsigned int shade_cells() const { return shade_cells_id; }
  CoordinateConverter* get_converter() const { return converter; }

  // One piece of a shaded polygon as filled when the bands are filled from
  // the polygons: the polygon's position in the analysed layer and its
  // boundary in the analysed coordinates.
  struct shade_piece {
    int source;
    std::vector<tag_mpoint> points;
  };
  // The pieces the polygons are filled as (made for each filling, kept by
  // nobody).
  virtual std::vector<shade_piece> shade_pieces() const;
  // Whether the last shading pass filled the bands from the grid's cells
  // rather than from the polygons.
  bool shaded_from_cells() const { return from_cells; }

 protected:
  // `traced` (may be null) are the isoline settings the lines were made
  // with from `grid`: with them a map contour fills its bands from the
  // cells of the grid they were traced on.
  mGraphicContour(tavrix_data4 grid, tag_isoline_layer lines, const tagGraphicContourParam& p,
                  CoordinateConverter* conv, const isoline_analysis_param* traced);
  void init();
  void rebuild_lists();
  // Records the line list and the shade list.
  void record_lists();
  // Works out, on any thread, what fill_from_cells draws next (nothing
  // here), and drops what it worked out.
  virtual void prepare_cells() {}
  virtual void drop_cells() {}
  void drawIsoline();
  void drawLabels();
  void drawShadedIsoline();
  // Fills the bands from the grid's cells with the colour of each level; false
  // (nothing drawn) when this contour cannot.
  virtual bool fill_from_cells(const std::vector<unsigned int>& /*level_colors*/) { return false; }
  void set_line_color(float factor);
  unsigned int line_color() const;

  // Splits the lines at the clip meridian; to_world/from_world carry the
  // points between the contour's coordinates and longitude-latitude (null:
  // the coordinates are longitude-latitude already).
  using point_map = bool (*)(const mGraphicContour*, float, float, float*, float*);
  void split_at_meridian(point_map to_world, point_map from_world);
  // The polygons cut into the turn of longitudes around the projection
  // centre, their edges divided so that no edge spans more than a degree;
  // with `own_step` above 0, their edges are first divided in the contour's
  // own coordinates into parts no longer than it.
  std::vector<shade_piece> split_shades(point_map to_world, point_map from_world, double own_step = 0) const;

  // The contouring result as given: its lines and its shaded polygons, the
  // source of the shading and of every re-clip.
  tag_contour_store isolines, polygons;
  // Pieces of the lines the clipping cut; `drawn` orders the lines as drawn:
  // k >= 0 isoline k as it is, ~k clipped line k.
  tag_contour_store clipped;
  std::vector<int32_t> drawn;
  // The store and item of drawn line k.
  const tag_contour_store& drawn_store(std::size_t k, std::size_t* item) const {
    const int32_t d = drawn[k];
    *item = static_cast<std::size_t>(d >= 0 ? d : ~d);
    return d >= 0 ? isolines : clipped;
  }
  bool has_traced = false;
  isoline_analysis_param traced_param{};
  bool from_cells = false;
  unsigned int line_list_id = 0;
  unsigned int shade_list_id = 0;
  unsigned int shade_cells_id = 0;
  void drop_shade_cells();
  unsigned int line_strokes_id[2] = {0, 0};
  void drop_line_strokes();
  tavrix_data4 grid;
  tagGraphicContourParam param;
  CoordinateConverter* converter;  // not owned
  tag_contour_legend legend_entries[kLegendSize];
  unsigned int shown_shades = 0;
};

class mGraphicContourMap : public mGraphicContour {
 public:
  mGraphicContourMap(tavrix_data4 grid, tag_isoline_layer lines, const tagGraphicContourParam& p,
                     CoordinateConverter* conv, const isoline_analysis_param* traced = nullptr);
  void clip_contour() override;
  void OnProjChange() override;
  void GenBatchList() override;
  std::vector<shade_piece> shade_pieces() const override;

  // Strips of cells filled from the grid keep a node at least this often.
  static constexpr double kBreakpointDegrees = 2.0;

 protected:
  void prepare_cells() override;
  void drop_cells() override;
  bool fill_from_cells(const std::vector<unsigned int>& level_colors) override;

 private:
  // The bands' triangles worked out for the next shade list.
  struct tag_prepared_cells {
    bool ready = false;
    tag_shade_triangles triangles;
    std::vector<int> colours;
  };
  tag_prepared_cells cells;
};

class mGraphicContourTlogp : public mGraphicContour {
 public:
  mGraphicContourTlogp(tavrix_data4 grid, tag_isoline_layer lines, const tagGraphicContourParam& p,
                       CoordinateConverter* conv, const isoline_analysis_param* traced = nullptr);
  void clip_contour() override;
  void OnProjChange() override {}
  void GenBatchList() override;
  std::vector<shade_piece> shade_pieces() const override;
};

class mGraphicContourPreproject : public mGraphicContour {
 public:
  // conv must be a CoordinateConverterPreproject.
  mGraphicContourPreproject(tavrix_data4 grid, tag_isoline_layer lines, const tagGraphicContourParam& p,
                            CoordinateConverter* conv, const isoline_analysis_param* traced = nullptr);
  void clip_contour() override;
  void drawGridField() override;
  void OnProjChange() override;
  void GenBatchList() override;
  std::vector<shade_piece> shade_pieces() const override;

 private:
  void cs2cs_transform();
  // Grid origin in source kilometres and steps in kilometres; false when
  // the origin cannot be projected.
  bool grid_frame(float* x0, float* y0, float* sx, float* sy) const;
  static bool km_to_world(const mGraphicContour* c, float x, float y, float* lon, float* lat);
  static bool world_to_km(const mGraphicContour* c, float lon, float lat, float* x, float* y);
};
