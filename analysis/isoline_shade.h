#pragma once
// Filled contour polygons for a painter's-algorithm display. For each level
// the polygons enclosing the part of the grid beyond it (above it low to
// high, below it high to low) are emitted with the level's colour index, so
// drawing every polygon in emission order leaves each point painted with the
// colour of the last level it passes.
//
// The grid is processed in horizontal bands of a few boxes, from the southern
// edge northwards, which keeps every polygon simple and small. Within a band a
// polygon's boundary runs along contours through the boxes and along the
// band's and the grid's edges and the edges of missing-value areas (boxes with
// a missing corner are never shaded). A closed contour loop that encloses a
// region not beyond its level is a hole: it is held back and painted, with the
// colour of the level before, after all polygons of its band, inner holes
// last. Grid conventions are those of isoline_analysis.h.
#include <cstddef>
#include <cstdint>
#include <vector>

class contourBuilder;

class isoline_shade {
 public:
  explicit isoline_shade(contourBuilder* builder, bool spline = true) : builder_(builder), spline_(spline) {}
  isoline_shade(const isoline_shade&) = delete;
  isoline_shade& operator=(const isoline_shade&) = delete;
  ~isoline_shade() { release(); }

  void init();
  // Levels ascending; colours[i] is the colour index of the region above
  // levels[i]; `band` the band height in boxes. False when work storage
  // cannot be had (polygons already emitted stay in the builder).
  bool create_isoshade(double* grid, int nx, int ny, double x0, double y0, double dx, double dy,
                       double* levels, int* colours, int count, double missing, int band);
  // Levels descending; polygons enclose the regions below each level.
  bool create_isoshade_high2low(double* grid, int nx, int ny, double x0, double y0, double dx, double dy,
                                double* levels, int* colours, int count, double missing, int band);
  // Frees all work storage and pending holes; safe to call repeatedly.
  void release();

  void set_spline(bool on) { spline_ = on; }
  bool spline() const { return spline_; }
  double spline_spacing() const { return spacing_; }

 private:
  struct Segment {
    int32_t from, to;
    int32_t next;  // next segment leaving the same point
    bool edge;     // along a band, grid or missing-area edge (not a contour)
  };
  struct Pending {
    int colour;
    double value;
    std::vector<double> points;  // world coordinates
  };

  bool shade(bool high2low, double* grid, int nx, int ny, double x0, double y0, double dx, double dy,
             const double* levels, const int* colours, int count, double missing, int band);
  void shade_band(bool high2low, int h, int l, const double* levels, const int* colours, int count);
  void count_levels(bool high2low);
  bool list_boxes(int h, int l);
  void trace_level(bool high2low, int h, int l, double t, int previous, int colour);
  void point_of(int32_t key, double t, double& x, double& y) const;
  void add_segment(int32_t from, int32_t to, bool edge);
  void drop_straight_runs();
  void close_polygon(bool touched, double t, int previous, int colour);
  void add_line(const std::vector<double>& pts, double value, int colour, int kind);
  double z(int i, int j) const { return grid_[static_cast<size_t>(j - 1) * nx_ + (i - 1)]; }

  contourBuilder* builder_;  // not owned
  bool spline_;
  double spacing_ = 0.1;
  double x0_ = 0, y0_ = 0, dx_ = 0, dy_ = 0, missing_ = 0;
  double* grid_ = nullptr;  // not owned
  int nx_ = 0, ny_ = 0;
  int h_ = 0;          // first row of the current band
  int32_t kbase_ = 0;  // point keys: grid points, then horizontal, then vertical side crossings

  std::vector<uint8_t> valid_;   // boxes of the band without a missing corner
  std::vector<uint8_t> beyond_;  // grid points of the band beyond the level
  std::vector<Segment> segs_;
  std::vector<int32_t> head_;    // first segment leaving each point key
  std::vector<uint32_t> stamp_;  // head_ entries are valid when stamp_ == generation_
  uint32_t generation_ = 0;
  std::vector<uint8_t> used_;
  std::vector<double> ring_, work_;
  std::vector<uint8_t> straight_;
  std::vector<int> run_points_;
  std::vector<Pending> pending_;
  // The levels sorted, and per band the boxes each can add segments at
  // (list_boxes): box_list_[box_starts_[u] .. box_starts_[u + 1]) for sorted
  // level u, counted from the low end low to high and from the high end
  // high to low.
  std::vector<double> sorted_;
  std::vector<uint16_t> counts_;  // per grid value, when counted_ (count_levels)
  std::vector<uint32_t> box_range_, box_list_;
  std::vector<size_t> box_starts_, box_fill_;
  std::vector<uint16_t> run_limit_;  // per box of the band's bottom row, then of its top row
  bool counted_ = false, listed_ = false;
};
