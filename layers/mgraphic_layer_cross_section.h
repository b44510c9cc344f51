#pragma once
// A vertical cross section of model fields along a straight line drawn on
// the map (kind 18, an editable layer like a chart). On the map it draws only
// its line; the section itself, each field interpolated at evenly spaced
// points of the line on the isobaric levels of a pressure range, is drawn by
// DrawCrossSectionGraphics on a canvas of its own with a logarithmic
// pressure axis: scalar fields as contoured general grids (kind 24), the
// wind as a stream layer (kind 11). The host of the canvas sets its size,
// the level range and the two readiness values. GUI thread only.
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "layers/mgraphic_layer_model_base.h"
#include "render/coordinate_converter.h"
#include "render/mgraphic_linesegment.h"

// The cross-section block of a session file, as read.
struct tagCrossSectionBlock {
  bool has_line = false;
  int code = mGraphicLinesegment::kCrossSectionCode;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float a = 0, b = 0;  // level range
  int ready[2] = {-1, -1};
  int source_kind = 0;
  std::vector<tagModelSubLayerBlock> sublayers;
};

// False, with the stream failed, when the block cannot be read; what was
// read before stays in `out`.
bool read_crosssection_block(std::istream& is, tagCrossSectionBlock& out);

class mGraphicLayerCrossSection : public mGraphicLayerModelBase {
 public:
  explicit mGraphicLayerCrossSection(std::string path);
  // Takes the line over.
  mGraphicLayerCrossSection(std::string path, mGraphicLinesegment* line);
  mGraphicLayerCrossSection(std::string path, const UniversalModel& model, mGraphicLinesegment* line);
  ~mGraphicLayerCrossSection() override;

  void init();
  // Takes a new line over (null or the current one changes nothing), then
  // rebuilds every section on it.
  void SetCrossLine(mGraphicLinesegment* line);
  int SetCrossLinePosition(float x1, float y1, float x2, float y2);
  // The line's ends and 0; -1 without a line.
  int GetCrossLinePosition(float* x1, float* y1, float* x2, float* y2) const;
  void SetLevelRange(float a, float b);
  // Sets the range only while none is set.
  void HintLevelRange(float a, float b);
  void GetLevelRange(float* a, float* b) const;
  void SetCanvasSize(int width, int height);
  // The next contouring of each section takes its levels from its new grid.
  void InvalidateIAParameters();
  // Builds the section of one common index (-1: rebuilds every section the
  // nested list holds, in place).
  bool CreateGraphicsLayer(int common_index, obj_analysis_param oa, isoline_analysis_param ia) override;
  void DrawCrossSectionGraphics();
  void DrawCoordinate();
  void drawLine(float x1, float y1, float x2, float y2);

  std::string name() override;
  void Draw() override;
  void GenBatchList() override;

  // Takes a session block: the line, the level range with the readiness
  // values, the model read again from the layer's path (unless the path is
  // "0") with the block's source kind, and the sections rebuilt. False when
  // there was no model to read again (the layer keeps its line and an empty
  // model).
  bool restore(const tagCrossSectionBlock& block);

  // Sample intervals of a line `length` degrees long: twice the length,
  // doubled while 15 or fewer; at least 16 for a line shorter than half a
  // degree, and never absurdly many.
  static int sample_intervals(double length);
  // Start, interval and end of contours over the range of the values.
  static void find_isoline_values(double min, double max, double* start, double* interval, double* end);
  // Interpolates the grid at `samples` evenly spaced points from (x1, y1) to
  // (x2, y2) into out[i] (and, for two components, out[plane + i] from the
  // grid's second plane). False when the grid has no usable steps.
  static bool interpolate_crosssection(const tavrix_data4& grid, float x1, float x2, float y1, float y2,
                                       double* out, int samples, int components, std::size_t plane);

  const mGraphicLinesegment* cross_line() const { return line.get(); }
  const CoordinateConverterTlogp& section_converter() const { return converter; }

  float level_a = 0, level_b = 0;  // the section keeps the levels from a up to b
  int ready[2] = {-1, -1};         // the section is built only when both are 0 or more
  float x_scale = 0, y_scale = 0;  // canvas pixels per sample; per unit of ln(pressure)
  int x0 = 0, y0 = 0;              // margins of the plot area
  int plot_width = 0, plot_height = 0;
  int canvas_width = 0, canvas_height = 0;
  float x_min = 0, x_max = 4;      // sample axis
  float p_min = 20, p_max = 1000;  // pressure axis, hPa
  std::vector<float> axis_levels;  // pressures with a grid line and a label

 private:
  void set_pressure_scale();
  // The sample axis of the line now held, and the section built again.
  void line_changed();
  void rebuild();
  bool build(int common_index, bool single, const obj_analysis_param& oa, const isoline_analysis_param& ia,
             bool* contoured);

  std::unique_ptr<mGraphicLinesegment> line;
  CoordinateConverterTlogp converter;
};

// The cross-section block: the line, the level range with the readiness
// values, the model's source kind and the nested list.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerCrossSection& layer);
// Reads the block and restores it (as restore does).
std::istream& operator>>(std::istream& is, mGraphicLayerCrossSection& layer);
