#pragma once
// Isoline tracing on a regular grid. Every isoline of every level is followed
// from grid box to grid box and emitted, with its labels, through a
// contourBuilder.
//
// Grid conventions: nx columns, ny rows stored row by row; inside the tracer
// grid points count from 1, point (i, j) being the value at (j-1)*nx + (i-1).
// World coordinates are x = (i-1)*dx + x0, y = (j-1)*dy + y0 (dy < 0 for grids
// whose rows run southward). A side is crossed by v when neither end is
// missing and v lies in [low end, high end): a value equal to v counts as
// below it. Saddle boxes are resolved by the shorter pairing of crossings.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/page_buffer.h"

class contourBuilder;

class isoline_analysis_base {
 public:
  explicit isoline_analysis_base(contourBuilder* builder) : builder_(builder) {}
  virtual ~isoline_analysis_base() = default;
  // True when the builder holds a result afterwards (at least one line begun).
  virtual bool create_isoline(double* grid, int nx, int ny, double x0, double y0, double dx, double dy,
                              const std::vector<double>& levels, double missing) = 0;
  virtual bool create_isoline(double* grid, int nx, int ny, double x0, double y0, double dx, double dy,
                              const double* levels, int count, double missing) = 0;

 protected:
  double* grid_ = nullptr;  // not owned
  int nx_ = 0, ny_ = 0;
  double x0_ = 0, y0_ = 0, dx_ = 0, dy_ = 0;
  std::vector<double> levels_;
  double missing_ = 0;
  contourBuilder* builder_;  // not owned
};

class isoline_analysis_gx : public isoline_analysis_base {
 public:
  static constexpr int max_labelcnt = 6;
  static constexpr double min_labeldist = 40.0;  // world units

  explicit isoline_analysis_gx(contourBuilder* builder) : isoline_analysis_base(builder) {}

  bool create_isoline(double* grid, int nx, int ny, double x0, double y0, double dx, double dy,
                      const std::vector<double>& levels, double missing) override;
  bool create_isoline(double* grid, int nx, int ny, double x0, double y0, double dx, double dy,
                      const double* levels, int count, double missing) override;

  void set_spline(bool on) { spline_ = on; }
  bool spline() const { return spline_; }
  // Spline spacing of the last create_isoline, in grid lengths.
  double spline_spacing() const { return spacing_; }

  // Traces every isoline of one value over columns i1..i2, rows j1..j2.
  void gxclev(double* grid, int nx, int ny, int i1, int i2, double value, double missing, int j1, int j2);

 private:
  double z(int i, int j) const { return grid_[static_cast<size_t>(j - 1) * nx_ + (i - 1)]; }
  size_t fidx(int i, int j) const { return static_cast<size_t>(j) * (nx_ + 2) + i; }
  uint8_t& hflag(int i, int j) { return flags_[fidx(i, j)]; }
  uint8_t& vflag(int i, int j) { return flags_[plane_ + fidx(i, j)]; }
  bool crossed(double a, double b, double v) const;
  // Follows one contour leaving box (i, j) through side `state`; returns
  // whether the walk came back to its start (a closed ring).
  bool gxcflw(int i, int j, int state, bool forwards, double v);
  // Emits the line through the flagged side (i, j) with its labels.
  void trace_from(int i, int j, bool horizontal, double v);
  void row_ranges();
  bool prepare_storage(int nx, int ny);
  bool trace_all_levels();
  void gxcoord();
  void gxcline(double v);
  void gxclab(double v);

  bool spline_ = true;
  double spacing_ = 0.25;
  // Plane 0 horizontal sides, plane 1 vertical; a side is crossed or not,
  // a byte each.
  page_buffer<uint8_t> flags_;
  size_t plane_ = 0;
  bool flags_dirty_ = true;
  int flags_nx_ = 0;
  // Smallest and largest present value of each row (from 1) of the grid
  // being traced; rows whose values do not straddle a level are skipped.
  std::vector<double> row_min_, row_max_;
  bool ranges_ready_ = false;
  page_buffer<double> line_;               // x, y pairs growing outwards from mid_
  size_t mid_ = 0, first_ = 0, last_ = 0;  // double indices of the line's ends
  std::vector<double> cur_, work_;         // the current line, start at 0
  std::vector<uint8_t> side_, side_up_;    // gxclev: each value's side of the level, two rows
  // trace_all_levels: per grid value the number of levels below it, and the
  // crossed sides of each level (starts_ into sides_: flag index * 2 + 1 for
  // a vertical side).
  page_buffer<uint16_t> below_;
  std::vector<uint32_t> sides_;
  std::vector<size_t> starts_, fill_;
  std::vector<double> seg_;  // gxclab: segment lengths of the current line
  char label_text_[32] = {};
  double label_value_ = 0;
  bool label_ready_ = false;
};

// Densifies a polyline of grid coordinates (x, y pairs) with a cubic Hermite
// curve sampled every `spacing` grid lengths; segments on the grid's outer
// edges (rows 1 and ny, columns 1 and nx) stay straight. A line whose first
// and last points are equal is treated as a ring.
void contour_spline(const double* pts, size_t npts, double spacing, int nx, int ny, std::vector<double>& out);
