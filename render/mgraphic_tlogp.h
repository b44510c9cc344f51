#pragma once
// The T-logP diagram of one sounding record: temperature on the abscissa,
// the natural logarithm of pressure on the ordinate. One diagram serves two
// views told apart by bit 0 of show_flag: the T-logP chart (adiabats,
// humidity lines, the current station's curves, parcel path, CAPE, winds and
// special levels) and the physics-analysis chart (derived quantities of the
// current station against log p).
//
// It draws in the pixels of the widget that shows it (origin at the top
// left, y downward): the widget calls setSize on every resize and sets up an
// orthographic projection over itself before Draw. The sounding layer owns
// the diagram; the sounding window and its panels share a pointer to it and
// read and write the public members directly, calling the operations below
// where a change must rescale or recompute. GUI thread only.
//
// Units: temperatures in degC, pressures in hPa, heights in the sounding's
// decametres, pixels of the widget; 9999 marks a missing value.
#include <iosfwd>
#include <string>
#include <vector>

#include "analysis/tlogp_physics.h"
#include "data/diamond_sounding.h"
#include "render/mgraphic_component.h"

// How one element of the diagram is drawn.
struct tlogpGraphicsElementProperties {
  bool show = false;
  unsigned int color = 0;  // 0xAARRGGBB; the alpha byte is ignored
  int line_width = 1;      // pixels
  int line_style = 1;      // 1 solid, any other value dashed
};

// The elements, by their index in tagGraphicTlogpParam.
enum {
  TLOGP_GRID = 0,        // isotherms and isobars
  TLOGP_DRY_ADIABAT,     // 1
  TLOGP_WET_ADIABAT,     // 2
  TLOGP_ISO_HUMIDITY,    // 3
  TLOGP_STATUS,          // 4: the lifted parcel
  TLOGP_STRAT_T,         // 5: observed temperature
  TLOGP_STRAT_TD,        // 6: observed dew point, drawn with element 5
  TLOGP_WIND,            // 7
  TLOGP_SPECIAL_HEIGHT,  // 8
  TLOGP_Q,               // 9: the physics-analysis curves, 9 to 21
  TLOGP_QS,              // 10
  TLOGP_E,               // 11
  TLOGP_ES,              // 12
  TLOGP_THETA,           // 13
  TLOGP_THETA_SE,        // 14
  TLOGP_THETA_SES,       // 15
  TLOGP_TD,              // 16: dry static temperature
  TLOGP_TSIGMA,          // 17
  TLOGP_TSIGMAS,         // 18
  TLOGP_RH,              // 19
  TLOGP_F,               // 20
  TLOGP_TW,              // 21
  TLOGP_ELEMENT_COUNT = 22
};

struct tagGraphicTlogpParam {
  tlogpGraphicsElementProperties element[TLOGP_ELEMENT_COUNT];
  tlogpGraphicsElementProperties& operator[](int i) { return element[i]; }
  const tlogpGraphicsElementProperties& operator[](int i) const { return element[i]; }
};

// What the text block of a diagram holds, as a plain record: the display
// state, the current station and the two class-wide widget sizes. The
// session file reads a block into it, with a diagram or without one.
struct tagTlogpTextBlock {
  tagGraphicTlogpParam param;
  unsigned int colorFigure = 0;
  unsigned int colorBackground = 0;
  bool skewAbscissa = false;
  bool foldOrdinate = false;
  float t_min = 0, t_max = 0, t_min_skew = 0;
  float p_min_upper = 0, p_max_upper = 0, p_min_lower = 0, p_max_lower = 0;
  int current_station = 0;
  int show_flag = 0;
  float gridspace_x = 0, gridspace_y = 0;
  int x_origin = 0, y_origin = 0, width = 0, height = 0;
  int widget_width = 0, widget_height = 0;
};

// One element line: show (1 or 0), colour, width, style.
std::ostream& operator<<(std::ostream& os, const tlogpGraphicsElementProperties& e);
// The 22 element lines in index order.
std::ostream& operator<<(std::ostream& os, const tagGraphicTlogpParam& p);
// The whole block: the 22 element lines and 21 keyed lines, 43 in all, in
// the "C" locale and the stream's default notation.
std::ostream& operator<<(std::ostream& os, const tagTlogpTextBlock& b);
// The readers assign field by field in the fixed order; a field whose
// number does not read keeps its value, and so does every later one, the
// stream staying failed. A show or flag field is set exactly when it reads
// 1. Each key is one word of any length, skipped unread.
std::istream& operator>>(std::istream& is, tlogpGraphicsElementProperties& e);
std::istream& operator>>(std::istream& is, tagGraphicTlogpParam& p);
std::istream& operator>>(std::istream& is, tagTlogpTextBlock& b);

class mGraphicTlogp : public mGraphicComponent {
 public:
  // Keeps its own copy of the record, sets the defaults (init) and computes
  // the physics of the first station.
  explicit mGraphicTlogp(tag_tavrix_data5 record);
  ~mGraphicTlogp() override;
  mGraphicTlogp(const mGraphicTlogp&) = delete;
  mGraphicTlogp& operator=(const mGraphicTlogp&) = delete;

  // Every default, the scales for the class-wide widget size, the isobar
  // lists, and the physics of the current station (every station when its
  // id is 0).
  void init();

  // The whole diagram; text and barb sizes in widget pixels whatever the
  // main view's zoom.
  void Draw() override;
  void OnProjChange() override {}
  std::string name() override { return "tlogp"; }

  // The scales for a widget of w x h pixels. The margins are a twentieth
  // of the widget, but never narrower than the frame's numbers need (26
  // pixels beside the plot, 14 above and below it), so that a small widget
  // still shows them whole.
  void setSize(int w, int h);
  // Whether the scales are those setSize gives for w x h.
  bool scaled_for(int w, int h) const;
  static int margin_x(int w) { return w / 20 > kMinMarginX ? w / 20 : kMinMarginX; }
  static int margin_y(int h) { return h / 20 > kMinMarginY ? h / 20 : kMinMarginY; }
  static constexpr int kMinMarginX = 26, kMinMarginY = 14;
  float t2x_skew(float t, float t_ref, float p, bool upper) const;
  float x2t(float x) const;
  float x2t_skew(float x, float y) const;
  float y2p(float y) const;
  void drawLine(float x1, float y1, float x2, float y2) const;

  // The range setters take a value only when the ranges stay sane (see
  // ranges_fault); otherwise they say so on standard error, change nothing,
  // keep the reason for refusal() and return false.
  bool setMaxTemp(float t);
  bool setMinTemp(float t);
  bool setUpperPressure(float p);
  bool setLowerPressure(float p);
  // Refused (false, the reason kept) when the skewed abscissa would have no
  // width: its left edge t_min_skew lies at or above t_max.
  bool toggleSkewAbscissa();
  // Why the last range change was refused, in words for the forecaster;
  // empty after one that was taken.
  const std::string& refusal() const { return refused; }
  void toggleBackgroundColor();
  void setShowFlag(int flag);
  // Only the abscissa range a flag of show_flag's layout selects.
  void setTRange(int flag);

  std::vector<int> getStationIDs() const;
  void setCurrentStationIndex(int index);
  int getCurrentStationIndex() const;
  void computeTlogpPhysics();

  // The text block of this diagram, and restoring one. Restoring assigns
  // what the block holds without rescaling or computing physics, except
  // that ranges that are not sane give way to the defaults of init (then
  // rescaled), scale members that could not draw are rescaled, and widget
  // sizes that are not positive (or above 32768) keep the current ones.
  tagTlogpTextBlock text_block() const;
  void set_text_block(const tagTlogpTextBlock& b);

  // What keeps a set of ranges from being drawn, empty when nothing does:
  // temperatures finite within 150 degC of 0 with t_min < t_max (and
  // t_min_skew < t_max when the abscissa shown is the skewed one), 0 <
  // p_min_lower < p_max_lower <= 1100 hPa, 0 < p_min_upper < p_max_upper.
  static std::string ranges_fault(float t_min, float t_max, float t_min_skew, float p_min_upper,
                                  float p_max_upper, float p_min_lower, float p_max_lower, bool skewed);
  static bool ranges_sane(float t_min, float t_max, float t_min_skew, float p_min_upper, float p_max_upper,
                          float p_min_lower, float p_max_lower, bool skewed) {
    return ranges_fault(t_min, t_max, t_min_skew, p_min_upper, p_max_upper, p_min_lower, p_max_lower, skewed)
        .empty();
  }

  // The passes of Draw, each setting its own colour, width and style.
  void drawCoordinate();
  void drawGrid();
  void drawDryAdiabat();
  void drawWetAdiabat();
  void drawIsoHumidity();
  void drawTitle();
  void drawStatus();
  void drawStrat();
  void drawCAPE();
  void drawWind();
  void drawSpecialHeight();
  void drawQ();
  void drawQs();
  void drawE();
  void drawEs();
  void drawTheta();
  void drawThetaSe();
  void drawThetaSes();
  void drawTd();
  void drawTsigma();
  void drawTsigmas();
  void drawRH();
  void drawF();
  void drawTw();

  tagGraphicTlogpParam param;
  unsigned int colorFigure = 0;      // frame, labels and title
  unsigned int colorBackground = 0;  // clear colour
  bool skewAbscissa = false;         // isotherms at 45 degrees (T-logP chart only)
  bool foldOrdinate = false;         // the folded upper pressure scale is shown
  float t_min = 0;                   // left edge of the unskewed abscissa
  float t_max = 0;                   // right edge
  float t_min_skew = 0;              // left edge of the skewed abscissa at p_max_lower
  float p_min_upper = 0;             // top of the folded upper scale
  float p_max_upper = 0;             // its bottom
  float p_min_lower = 0;             // top of the main scale
  float p_max_lower = 0;             // its bottom
  tag_tavrix_data5 data;             // own copy of the record
  // One entry per station of data, in the same order; the level arrays of
  // computed entries are owned here.
  std::vector<tag_physics_station> physics;
  int current_station = -1;  // station id, not an index; -1 without stations
  int show_flag = 1;
  float gridspace_x = 0;  // pixels per degC
  float gridspace_y = 0;  // pixels per unit of ln p
  int x_origin = 0, y_origin = 0;
  int width = 0, height = 0;           // plot size in pixels
  std::vector<float> isobars_upper;    // labelled on the folded upper scale
  std::vector<float> isobars_lower;    // drawn and labelled on the main scale
  unsigned int colorPositiveArea = 0;  // CAPE hatching where the parcel is warmer
  unsigned int colorNegativeArea = 0;  // where it is colder or equal
  // The pixels of the stratum temperature and parcel curves of the last
  // draw, read by drawCAPE in the same draw.
  std::vector<float> strat_x, strat_y;
  std::vector<float> status_x, status_y;

  // The most steps (levels, isotherms, parcel steps, hatching rows) one
  // pass takes, so that no range or widget size can keep a paint from
  // returning.
  static constexpr int kMaxSteps = 4000;

  // The size last given to setSize, shared by every diagram.
  static int widget_width;
  static int widget_height;

 private:
  // The seven ranges in member order, t_min to p_max_lower.
  void set_ranges(const float r[7]);
  // Sets one range member to value when the ranges stay sane and rescales;
  // otherwise says so and keeps it.
  bool take_range(float& member, float value, const char* setter, const char* unit);
  std::string refused;  // reason of the last refused range change
  // The station whose id is current_station and its physics entry; null
  // when there is none.
  const tag_tlogp_station* current() const;
  const tag_physics_station* current_physics() const;
  // Pixel positions on the main and the folded upper scale, unskewed
  // abscissa, and the diagram abscissa (skewed when skewAbscissa is set).
  float x_of(float t) const { return x_origin + (t - t_min) * gridspace_x; }
  float y_of(float p) const;
  float y_upper_of(float p) const;
  float diagram_x(float t, float p, bool upper) const;
  bool skewed_view() const { return skewAbscissa && (show_flag & 1); }
  // The folded upper scale belongs to the T-logP tab: the physics curves
  // are drawn on the main scale alone.
  bool folded_view() const { return foldOrdinate && (show_flag & 1); }
  // How many values from, from + step, ... lie at or below `to` (below it
  // when not inclusive), at most kMaxSteps.
  static int step_count(double from, double to, double step, bool inclusive = true);
  // The temperature at p on the moist adiabat of theta_se into t; false
  // where the adiabat is colder than -100 degC, below the range that
  // t_wet_adiabat searches (it would give the bottom of that range).
  static bool moist_adiabat_at(double p, double theta_se, double* t);
  // The isotherm t of the skewed chart, cut at the plot's sides.
  void skewed_isotherm(float t, float* bx, float* by, float* tx, float* ty) const;
  void apply_element(int index) const;

  // The segment from (x1, y1) to (x2, y2) cut to the plot; false when none
  // of it lies inside.
  bool clip_to_plot(float* x1, float* y1, float* x2, float* y2) const;
  // Separate two-point segments between consecutive points, each cut to the
  // plot (every line of the T-logP chart stays inside its frame).
  void draw_clipped(const std::vector<float>& xs, const std::vector<float>& ys) const;
  // The same curve cut to the plot as line strips, one for each stretch
  // inside it, so that a dash pattern runs on along the curve instead of
  // starting again at every point.
  void draw_clipped_strips(const std::vector<float>& xs, const std::vector<float>& ys) const;
  void draw_clipped_line(float x1, float y1, float x2, float y2) const;

  // Texts placed in one draw, so that no text is drawn over another: boxes
  // in widget pixels after the toolkit's text model (8-pixel cells across,
  // 10 pixels up and 3 down from the baseline, doubled for the 24-point
  // raster fonts). Draw starts with none; a pass called on its own starts
  // afresh.
  struct text_box {
    float x0, y0, x1, y1;
  };
  std::vector<text_box> placed;
  bool drawing = false;  // inside Draw
  void begin_pass_labels();
  text_box box_of(size_t columns, float x, float y, float dx, float dy, float size) const;
  bool clear_of_placed(const text_box& b) const;
  // Draws the text when it keeps clear of every text placed so far (and
  // places it); false, drawing nothing, otherwise.
  bool draw_label(const char* text, float x, float y, float dx, float dy, float angle, float size);
  bool draw_label(const wchar_t* text, float x, float y, float dx, float dy, float angle, float size);

  // Labels the curve where it first crosses the label line, or where along
  // the curve from there the label keeps clear of the other texts, and
  // draws it in the style of its element; a curve that never crosses is
  // not drawn.
  void label_and_draw(int element, const std::vector<float>& xs, const std::vector<float>& ys, float lx1,
                      float ly1, float lx2, float ly2, const char* text, bool segment_angle,
                      float extra_angle);
  // The title box in the top right quarter of the plot and where its three
  // texts go, lowered by `drop` pixels; placing it lowers it off the texts
  // placed before it (the special levels' labels keep their places).
  struct title_layout {
    float left, top, right, bottom;
    float text_x, row_y[3];
    float size[3];
    std::string text[3];
  };
  title_layout layout_title(float drop) const;
  void place_title();
  float title_drop = 0;  // of the title placed in this draw
  bool title_ready = false;

  // The marks of the special levels and heights, their labels moved up or
  // down off the texts already placed (the ticks stay at their pressure); a
  // label with no free place near its tick is left out.
  struct special_mark {
    std::wstring label;
    float label_x, label_y;  // where the label is drawn; label_y is NaN when left out
    float tick0, tick1, y;
  };
  std::vector<special_mark> layout_special_heights();
  std::vector<special_mark> special_marks;  // laid out by Draw before the other labels
  bool special_marks_ready = false;

  // The curves of the sounding, computed apart from their drawing so that
  // Draw can lay the CAPE area under every line. The lower parcel and
  // temperature lists are status_x/y and strat_x/y.
  void compute_status();
  void compute_strat();
  void paint_status() const;
  void paint_strat() const;
  std::vector<float> status_up_x, status_up_y;
  std::vector<float> strat_td_x, strat_td_y, strat_up_x, strat_up_y, strat_up_td_x, strat_up_td_y;

  // One physics-analysis curve: the value of a level, false when missing.
  void draw_physics_curve(int element, bool (*value)(const tag_physics_layer&, double*)) const;
};

// The text block of a diagram (see tagTlogpTextBlock).
std::ostream& operator<<(std::ostream& os, const mGraphicTlogp& d);
std::istream& operator>>(std::istream& is, mGraphicTlogp& d);
