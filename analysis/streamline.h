#pragma once
// Streamlines of a regular u/v grid: seeds over a fine occupancy grid, each
// traced forwards and backwards with a fixed step, with arrow segments at
// regular intervals along every line. The tracer emits through an abstract
// sink so that callers choose where the lines go.
#include <cstdint>
#include <vector>

struct tagSTREAMLINE_POINT {
  double x, y;  // world coordinates (longitude, latitude for map grids)
};

struct tagSTREAMLINE {
  int64_t npoints = 0;                      // equal to points.size()
  std::vector<tagSTREAMLINE_POINT> points;  // in the order traced
};

// A short piece of a line pointing along the flow; the drawing side puts the
// arrow head at (x1, y1).
struct tagSTREAMLINE_ARROW {
  double x0, y0, x1, y1;
};

struct tagSTREAMLINE_LAYER {
  int64_t nlines = 0;  // equal to lines.size()
  std::vector<tagSTREAMLINE> lines;
  int64_t narrows = 0;  // equal to arrows.size()
  std::vector<tagSTREAMLINE_ARROW> arrows;
};

class streamlineBuilder {
 public:
  virtual void newLine() {}
  virtual void addLine() {}
  virtual void addPoint(double, double) {}
  virtual void addArrow(double, double, double, double) {}
  virtual tagSTREAMLINE_LAYER* getStreamline() { return nullptr; }
  virtual ~streamlineBuilder() = default;
};

// Collects into a tagSTREAMLINE_LAYER, which it empties when bound. The
// record stays with its owner; a builder given none makes and owns its own.
class strmStreamlineBuilder : public streamlineBuilder {
 public:
  explicit strmStreamlineBuilder(tagSTREAMLINE_LAYER* layer);
  strmStreamlineBuilder(const strmStreamlineBuilder&) = delete;
  strmStreamlineBuilder& operator=(const strmStreamlineBuilder&) = delete;
  ~strmStreamlineBuilder() override;

  void newLine() override;
  // Appends a copy of the current line; it stays current until newLine().
  void addLine() override;
  void addPoint(double x, double y) override;
  void addArrow(double x0, double y0, double x1, double y1) override;
  tagSTREAMLINE_LAYER* getStreamline() override { return layer_; }

 private:
  tagSTREAMLINE_LAYER* layer_;
  bool owns_layer_ = false;
  tagSTREAMLINE* current_ = nullptr;
};

class streamline_analysis_base {
 public:
  virtual ~streamline_analysis_base() = default;
  // u, v: nx x ny values row by row (column i of row j at j*nx + i); world
  // position of grid point (i, j) is (x0 + i*dx, y0 + j*dy). A value equal to
  // `missing` is missing. density 1..4 (others count as 4) sets the seed
  // spacing and the step (0.5/density grid lengths).
  virtual bool create_streamline(const double* u, const double* v, int nx, int ny, double x0, double y0,
                                 double dx, double dy, double missing, int density) = 0;
};

class streamline_analysis_gx : public streamline_analysis_base {
 public:
  // The builder is not owned and must outlive the tracer.
  explicit streamline_analysis_gx(streamlineBuilder* builder) : builder_(builder) {}

  // True when the builder holds a record afterwards. False, with a message on
  // standard error, when the grid is unusable (null arrays, fewer than one
  // row or column) or the occupancy grid cannot be allocated.
  bool create_streamline(const double* u, const double* v, int nx, int ny, double x0, double y0, double dx,
                         double dy, double missing, int density) override;

 private:
  void trace(int direction, double seed_x, double seed_y, std::vector<unsigned char>& occupied, int f);

  const double* u_ = nullptr;
  const double* v_ = nullptr;
  int nx_ = 0, ny_ = 0;
  double x0_ = 0, y0_ = 0, dx_ = 0, dy_ = 0;
  double missing_ = 0;
  streamlineBuilder* builder_;
  std::vector<tagSTREAMLINE_POINT> points_;  // the half-line being traced
};
