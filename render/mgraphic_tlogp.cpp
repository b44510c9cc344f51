/*
 * Keeps the ranges, scales and element styles of a sounding diagram with a logarithmic pressure
 * axis, draws it, and writes and reads its settings as text. Ranges come first: setSize derives
 * origin, plot size and spacings from them, and the conversions between values and pixels rest on
 * those results. The range setters test a value before keeping it and then rescale, while a block
 * read from text is checked as a whole and falls back to defaults. Draw shows either the sounding
 * chart or the curves of the derived quantities, depending on bit 0 of show_flag.
 */
#include "render/mgraphic_tlogp.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <istream>
#include <locale>
#include <ostream>
#include <utility>

#include "data/mcolor.h"
#include "render/mgral.h"

// Shared by all diagrams, so a setSize on one changes the widget size the others see.
int mGraphicTlogp::widget_width = 540;
int mGraphicTlogp::widget_height = 450;

namespace {

struct element_default {
  bool show;
  unsigned int color;
  int width;
  int style;
};

// Rows are in element index order, since init copies row i to param[i]. A row left out would be
// filled with zeros without any compiler error, and a row inserted in the middle would shift the
// styles after it.
constexpr element_default kElements[TLOGP_ELEMENT_COUNT] = {
    {false, 0x808080, 0, 1},   {true, 0xff7c80, 1, 1},    {true, 0x9cc69c, 2, 2},   {true, 0x6699ff, 1, 2},
    {true, 0xff984807, 2, 1},  {true, 0xff0000ff, 2, 1},  {true, 0xff00b050, 2, 1}, {false, 0xff0000ff, 1, 1},
    {true, 0xff7030a0, 3, 1},  {false, 0x6699ff, 2, 1},   {false, 0xff9900, 2, 1},  {false, 0x00b050, 2, 1},
    {false, 0x006666, 2, 1},   {false, 0xff7c80, 2, 1},   {false, 0xcc9900, 2, 1},  {false, 0x9cc69c, 2, 1},
    {false, 0xcc9900, 2, 1},   {false, 0x996633, 2, 1},   {false, 0x953735, 2, 1},  {false, 0xff00b050, 2, 1},
    {false, 0xffff0000, 2, 1}, {false, 0xff00b050, 2, 1},
};

// The seven ranges init sets: t_min, t_max, t_min_skew, p_min_upper,
// p_max_upper, p_min_lower, p_max_lower.
constexpr float kDefaultRanges[7] = {-80, 40, -20, 40, 220, 200, 1060};

// The show-flag bit of each physics-analysis element 9 to 21.
constexpr int kCurveBits[13] = {4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 17, 18};

// Upper bound for the sizes and origins accepted from a text block.
constexpr int kMaxWidgetSize = 32768;

// Numbers of the block in the "C" locale and the default notation (six
// significant digits), whatever the caller set on the stream.
class stream_format_scope {
 public:
  // imbue returns the locale it replaces, so one call both saves the old one and sets the new one.
  explicit stream_format_scope(std::ios& s)
      : s_(s), flags_(s.flags()), precision_(s.precision()), locale_(s.imbue(std::locale::classic())) {
    s.flags(std::ios::dec | std::ios::skipws);
    s.precision(6);
  }
  // Runs on every way out of the scope, failed reads included. The stream is held by reference and
  // must outlive this object.
  ~stream_format_scope() {
    s_.flags(flags_);
    s_.precision(precision_);
    s_.imbue(locale_);
  }
  // A copy would put the old format back a second time, perhaps in the middle of another block.
  stream_format_scope(const stream_format_scope&) = delete;
  stream_format_scope& operator=(const stream_format_scope&) = delete;

 private:
  std::ios& s_;
  std::ios::fmtflags flags_;
  std::streamsize precision_;
  std::locale locale_;
};

// A key word of any length, consumed without being stored.
void skip_word(std::istream& is) {
  if (!(is >> std::ws)) return;
  if (is.peek() == std::char_traits<char>::eof()) {
    // Skipping white space up to the end sets only eofbit, so the missing word is marked as a
    // failure here.
    is.setstate(std::ios::failbit);
    return;
  }
  while (true) {
    const int c = is.peek();
    // The white space after the word stays in the stream; the value read that follows skips it.
    if (c == std::char_traits<char>::eof() || std::isspace(static_cast<unsigned char>(c))) break;
    is.get();
  }
}

// A value into v only when it reads; v keeps what it had otherwise.
template <class T>
bool read_value(std::istream& is, T& v) {
  // A failed numeric extraction writes zero into its target, so the read goes to a local first.
  T x{};
  if (!(is >> x)) return false;
  v = x;
  return true;
}

bool read_flag(std::istream& is, bool& v) {
  int x = 0;
  if (!(is >> x)) return false;
  // Only 1 counts as true; 0, 2 or -1 all read as false, and the read still succeeds.
  v = x == 1;
  return true;
}

// The key's spelling is not compared. Position alone ties a value to its field, so the writer and
// the reader must list the fields in the same order.
template <class T>
bool read_keyed(std::istream& is, T& v) {
  skip_word(is);
  return read_value(is, v);
}

bool read_keyed_flag(std::istream& is, bool& v) {
  skip_word(is);
  return read_flag(is, v);
}

bool finite_positive(float v, float cap) {
  // The cap itself is accepted; NaN and infinity are not.
  return std::isfinite(v) && v > 0 && v <= cap;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const tlogpGraphicsElementProperties& e) {
  stream_format_scope f(os);
  // The colour goes out in decimal: the default second element becomes "1 16743552 1 1".
  os << (e.show ? 1 : 0) << ' ' << e.color << ' ' << e.line_width << ' ' << e.line_style << std::endl;
  return os;
}

std::ostream& operator<<(std::ostream& os, const tagGraphicTlogpParam& p) {
  // Elements carry neither key nor count, so a change in their number or order shifts everything
  // read after them.
  for (const tlogpGraphicsElementProperties& e : p.element) os << e;
  return os;
}

std::ostream& operator<<(std::ostream& os, const tagTlogpTextBlock& b) {
  os << b.param;
  // Six significant digits are kept, so 1013.257 is written as 1013.26 and a reread block may
  // differ slightly from the live values.
  stream_format_scope f(os);
  os << "colorFigure " << b.colorFigure << std::endl;
  os << "colorBackground " << b.colorBackground << std::endl;
  os << "skewAbscissa " << (b.skewAbscissa ? 1 : 0) << std::endl;
  os << "foldOrdinate " << (b.foldOrdinate ? 1 : 0) << std::endl;
  os << "t_min " << b.t_min << std::endl;
  os << "t_max " << b.t_max << std::endl;
  os << "t_min_skew " << b.t_min_skew << std::endl;
  os << "p_min_upper " << b.p_min_upper << std::endl;
  os << "p_max_upper " << b.p_max_upper << std::endl;
  os << "p_min_lower " << b.p_min_lower << std::endl;
  os << "p_max_lower " << b.p_max_lower << std::endl;
  os << "current_station " << b.current_station << std::endl;
  os << "show_flag " << b.show_flag << std::endl;
  os << "gridspace_x " << b.gridspace_x << std::endl;
  os << "gridspace_y " << b.gridspace_y << std::endl;
  os << "x_origin " << b.x_origin << std::endl;
  os << "y_origin " << b.y_origin << std::endl;
  os << "width " << b.width << std::endl;
  os << "height " << b.height << std::endl;
  os << "widget_width " << b.widget_width << std::endl;
  os << "widget_height " << b.widget_height << std::endl;
  return os;
}

std::istream& operator>>(std::istream& is, tlogpGraphicsElementProperties& e) {
  stream_format_scope f(is);
  // The && chain stops at the first failure, leaving this element's later properties as they were.
  read_flag(is, e.show) && read_value(is, e.color) && read_value(is, e.line_width) &&
      read_value(is, e.line_style);
  return is;
}

std::istream& operator>>(std::istream& is, tagGraphicTlogpParam& p) {
  for (tlogpGraphicsElementProperties& e : p.element) is >> e;
  return is;
}

std::istream& operator>>(std::istream& is, tagTlogpTextBlock& b) {
  is >> b.param;
  stream_format_scope f(is);
  // Each read stops the chain at its first failure, as a failed stream
  // would anyway; the fields after it keep their values.
  read_keyed(is, b.colorFigure) && read_keyed(is, b.colorBackground) && read_keyed_flag(is, b.skewAbscissa) &&
      read_keyed_flag(is, b.foldOrdinate) && read_keyed(is, b.t_min) && read_keyed(is, b.t_max) &&
      read_keyed(is, b.t_min_skew) && read_keyed(is, b.p_min_upper) && read_keyed(is, b.p_max_upper) &&
      read_keyed(is, b.p_min_lower) && read_keyed(is, b.p_max_lower) && read_keyed(is, b.current_station) &&
      read_keyed(is, b.show_flag) && read_keyed(is, b.gridspace_x) && read_keyed(is, b.gridspace_y) &&
      read_keyed(is, b.x_origin) && read_keyed(is, b.y_origin) && read_keyed(is, b.width) &&
      read_keyed(is, b.height) && read_keyed(is, b.widget_width) && read_keyed(is, b.widget_height);
  return is;
}

std::ostream& operator<<(std::ostream& os, const mGraphicTlogp& d) {
  return os << d.text_block();
}

std::istream& operator>>(std::istream& is, mGraphicTlogp& d) {
  // Reading starts from the present settings, so fields that a short or broken block does not
  // reach keep their current values. set_text_block runs even when the stream has failed.
  tagTlogpTextBlock b = d.text_block();
  is >> b;
  d.set_text_block(b);
  return is;
}

mGraphicTlogp::mGraphicTlogp(tag_tavrix_data5 record) : mGraphicComponent(no_id), data(std::move(record)) {
  init();
}

mGraphicTlogp::~mGraphicTlogp() {
  // The levels inside each entry are not released by the vector, so they are freed one by one.
  for (tag_physics_station& s : physics) free_physics_station(s);
}

void mGraphicTlogp::init() {
  // Holds a station id, not an index; -1 stands for a record without stations.
  current_station = data.stations.empty() ? -1 : data.stations.front().id;
  colorFigure = 0x404040;
  colorBackground = 0xffffffff;
  colorPositiveArea = 0xff2100;
  colorNegativeArea = 0x8eb4e3;
  for (int i = 0; i < TLOGP_ELEMENT_COUNT; ++i) {
    param[i].show = kElements[i].show;
    param[i].color = kElements[i].color;
    param[i].line_width = kElements[i].width;
    param[i].line_style = kElements[i].style;
  }
  show_flag = 1;
  // Ranges and view flags must be in place before setSize, which divides the plot by the span they
  // give.
  set_ranges(kDefaultRanges);
  skewAbscissa = false;
  foldOrdinate = false;
  setSize(widget_width, widget_height);
  isobars_upper = {8, 10, 20, 40, 50, 60, 80, 100, 120, 140, 170, 185, 200};
  isobars_lower = {40, 50, 100, 200, 250, 300, 400, 500, 600, 700, 850, 925, 1000};
  // create_tlogp_physics drops the entries it replaces; their levels are ours.
  for (tag_physics_station& s : physics) free_physics_station(s);
  create_tlogp_physics(data, physics, current_station);
}

// Takes the values in the order of kDefaultRanges and checks nothing; callers pass defaults or
// ranges already tested.
void mGraphicTlogp::set_ranges(const float r[7]) {
  t_min = r[0];
  t_max = r[1];
  t_min_skew = r[2];
  p_min_upper = r[3];
  p_max_upper = r[4];
  p_min_lower = r[5];
  p_max_lower = r[6];
}

// Needs a left bound below t_max and 0 < p_min_lower < p_max_lower, or the spacings are useless.
// With the default ranges, a plot 480 pixels wide gives 480 / 120 = 4 pixels per degree, or 480 /
// 60 = 8 when skewed. A height of 400 gives 400 / ln(1060 / 200), about 240 pixels per unit of ln
// p.
void mGraphicTlogp::setSize(int w, int h) {
  widget_width = w;
  widget_height = h;
  x_origin = margin_x(w);
  y_origin = margin_y(h);
  width = w - 2 * x_origin;
  height = h - 2 * y_origin;
  const double span = skewed_view() ? double(t_max) - t_min_skew : double(t_max) - t_min;
  gridspace_x = static_cast<float>(width / span);
  gridspace_y = static_cast<float>(height / (std::log(double(p_max_lower)) - std::log(double(p_min_lower))));
}

// The shared widget size can be changed by another diagram while this one's origin and plot size
// stay behind, so those are compared too. Ranges and spacings are not looked at.
bool mGraphicTlogp::scaled_for(int w, int h) const {
  return widget_width == w && widget_height == h && x_origin == margin_x(w) && y_origin == margin_y(h) &&
         width == w - 2 * margin_x(w) && height == h - 2 * margin_y(h);
}

// Pressure grows downwards: p_min_lower lies at y_origin and p_max_lower at the bottom of the
// plot. At 240 pixels per unit, 500 hPa under a 200 hPa top lies about 220 pixels down. p must be
// above 0.
float mGraphicTlogp::y_of(float p) const {
  return y_origin + gridspace_y * (std::log(p) - std::log(p_min_lower));
}

float mGraphicTlogp::y_upper_of(float p) const {
  // Uses the main scale's spacing, so doubling the pressure covers the same height on both scales.
  return y_origin + gridspace_y * (std::log(p) - std::log(p_min_upper));
}

// Shifts a point right by as many pixels as it lies above the bottom of its scale, which tilts
// isotherms by 45 degrees. With 8 pixels per degree and t_ref -20, 0 degC starts at x_origin +
// 160; 100 pixels higher it lies at x_origin + 260.
float mGraphicTlogp::t2x_skew(float t, float t_ref, float p, bool upper) const {
  const float x0 = x_origin + (t - t_ref) * gridspace_x;
  const float bottom = upper ? p_max_upper : p_max_lower;
  const float top = upper ? p_min_upper : p_min_lower;
  if (p == bottom) return x0;
  const float yb = upper ? y_upper_of(bottom) : y_of(bottom);
  const float yt = upper ? y_upper_of(top) : y_of(top);
  // A plot of no height has nothing to skew. Written as a negation, the test also catches NaN.
  if (!(std::fabs(yb - yt) > 1e-6f)) return x0;
  const float y = upper ? y_upper_of(p) : y_of(p);
  return x0 + (yb - y);
}

float mGraphicTlogp::diagram_x(float t, float p, bool upper) const {
  return skewAbscissa ? t2x_skew(t, t_min_skew, p, upper) : x_of(t);
}

float mGraphicTlogp::x2t(float x) const {
  // Inverse for the upright abscissa only; a skewed plot starts at t_min_skew and needs x2t_skew.
  return (x - x_origin) / gridspace_x + t_min;
}

float mGraphicTlogp::x2t_skew(float x, float y) const {
  const float p = y2p(y);
  // Takes back the shift of t2x_skew on the main scale: 100 pixels above the bottom, x_origin +
  // 260 becomes x_origin + 160, which at 8 pixels per degree is 0 degC again.
  if (p != p_max_lower) x = x + y - (y_origin + height);
  return (x - x_origin) / gridspace_x + t_min_skew;
}

// Inverse of y_of, so it holds for the main scale and not for the folded upper one.
float mGraphicTlogp::y2p(float y) const {
  return static_cast<float>(std::exp(std::log(double(p_min_lower)) + (y - y_origin) / double(gridspace_y)));
}

void mGraphicTlogp::drawLine(float x1, float y1, float x2, float y2) const {
  const tag_mpoint pts[2] = {{x1, y1, 0}, {x2, y2, 0}};
  mgral::drawGeometricObject(1, pts, 2);
}

// Returns the first fault as a message, or an empty string when the ranges can be used. Finiteness
// is tested before the order of the bounds, so the later comparisons meet no NaN. The limits
// themselves pass: 150 degC and 1100 hPa are accepted.
std::string mGraphicTlogp::ranges_fault(float tmin, float tmax, float tskew, float pmin_up, float pmax_up,
                                        float pmin_lo, float pmax_lo, bool skewed) {
  char text[160];
  for (float t : {tmin, tmax, tskew})
    if (!std::isfinite(t) || std::fabs(t) > 150) return "temperatures must lie between -150 and 150 degC";
  if (!(tmin < tmax)) {
    std::snprintf(text, sizeof text, "the abscissa minimum (%g degC) must lie below its maximum (%g degC)",
                  double(tmin), double(tmax));
    return text;
  }
  // The skewed start matters only when the skewed abscissa is in use, so an upright plot may have
  // t_max below it.
  if (skewed && !(tskew < tmax)) {
    std::snprintf(text, sizeof text,
                  "the skewed abscissa starts at %g degC: its maximum (%g degC) must lie above that",
                  double(tskew), double(tmax));
    return text;
  }
  if (!std::isfinite(pmin_lo) || !std::isfinite(pmax_lo) || !(pmin_lo > 0) || !(pmax_lo > 0))
    return "pressures must lie above 0 hPa";
  if (!(pmax_lo <= 1100)) {
    std::snprintf(text, sizeof text, "the ordinate maximum (%g hPa) may be at most 1100 hPa",
                  double(pmax_lo));
    return text;
  }
  if (!(pmin_lo < pmax_lo)) {
    std::snprintf(text, sizeof text,
                  "the top of the ordinate (%g hPa) must be a lower pressure than its bottom (%g hPa)",
                  double(pmin_lo), double(pmax_lo));
    return text;
  }
  if (!(std::isfinite(pmin_up) && std::isfinite(pmax_up) && pmin_up > 0 && pmin_up < pmax_up))
    return "the folded upper scale would have no height";
  return {};
}

// Writes the candidate into the member first, so that ranges_fault judges it together with the
// other six bounds, and puts the old value back on a fault. member must therefore be one of this
// object's own ranges. With t_max at 40, a minimum of 50 is refused and the old minimum stays.
bool mGraphicTlogp::take_range(float& member, float value, const char* setter, const char* unit) {
  const float kept = member;
  member = value;
  std::string fault = ranges_fault(t_min, t_max, t_min_skew, p_min_upper, p_max_upper, p_min_lower,
                                   p_max_lower, skewed_view());
  if (!fault.empty()) {
    member = kept;
    std::fprintf(stderr, "mGraphicTlogp::%s(): %g %s refused, the range is kept: %s.\n", setter,
                 double(value), unit, fault.c_str());
    // Moved only after the message is printed, since printing still reads fault.
    refused = std::move(fault);
    return false;
  }
  // refused describes the latest attempt, so a success empties it.
  refused.clear();
  setSize(widget_width, widget_height);
  return true;
}

bool mGraphicTlogp::setMaxTemp(float t) {
  return take_range(t_max, t, "setMaxTemp", "degC");
}

bool mGraphicTlogp::setMinTemp(float t) {
  return take_range(t_min, t, "setMinTemp", "degC");
}

bool mGraphicTlogp::setUpperPressure(float p) {
  if (!take_range(p_min_lower, p, "setUpperPressure", "hPa")) return false;
  // The upper scale keeps its bottom and spans the main scale's ln-p height
  // (height / gridspace_y), taken from the main scale's bounds: a plot of no
  // height, in a widget squashed to its margins, would make it 0 / 0.
  p_min_upper = static_cast<float>(double(p_max_upper) * p_min_lower / p_max_lower);
  std::fprintf(stderr, "p_min_upper = %.1f\n", double(p_min_upper));
  return true;
}

bool mGraphicTlogp::setLowerPressure(float p) {
  if (!take_range(p_max_lower, p, "setLowerPressure", "hPa")) return false;
  // The upper scale keeps its top.
  p_max_upper = static_cast<float>(double(p_min_upper) * p_max_lower / p_min_lower);
  std::fprintf(stderr, "p_max_upper = %.1f\n", double(p_max_upper));
  return true;
}

bool mGraphicTlogp::toggleSkewAbscissa() {
  // The ranges are tested for the view after the switch: a t_max of -30 is fine upright but is
  // refused when skewing from -20.
  const bool skewed_after = !skewAbscissa && (show_flag & 1);
  std::string fault = ranges_fault(t_min, t_max, t_min_skew, p_min_upper, p_max_upper, p_min_lower,
                                   p_max_lower, skewed_after);
  if (!fault.empty()) {
    std::fprintf(stderr, "mGraphicTlogp::toggleSkewAbscissa(): refused, the abscissa is kept: %s.\n",
                 fault.c_str());
    refused = std::move(fault);
    return false;
  }
  refused.clear();
  skewAbscissa = !skewAbscissa;
  // The abscissa now spans from the other minimum, so the horizontal spacing has to be made again.
  setSize(widget_width, widget_height);
  return true;
}

void mGraphicTlogp::toggleBackgroundColor() {
  // A background other than opaque black turns black first. Both colours are replaced, so a custom
  // pair is lost on the first toggle.
  if (colorBackground == 0xff000000) {
    colorBackground = 0xffffffff;
    colorFigure = 0x404040;
  } else {
    colorBackground = 0xff000000;
    colorFigure = 0xc0c0c0;
  }
}

// The first matching group wins: 0x120 has bits 5 and 8, and bit 5 selects 0 to 30. Only the first
// group sets t_min_skew, and a flag that matches no group keeps the ranges. Spacings are not
// updated here, so the caller must run setSize afterwards.
void mGraphicTlogp::setTRange(int flag) {
  if (flag & 1) {
    t_min = -80;
    t_max = 40;
    t_min_skew = -20;
  } else if (flag & 0xf0) {
    t_min = 0;
    t_max = 30;
  } else if (flag & 0x17700) {
    t_min = 0;
    t_max = 100;
  } else if (flag & 0x20000) {
    t_min = 0;
    t_max = 10;
  } else if (flag & 0x40000) {
    t_min = -20;
    t_max = 40;
  }
}

void mGraphicTlogp::setShowFlag(int flag) {
  show_flag = flag;
  setTRange(flag);
  setSize(widget_width, widget_height);
  // Overwrites the visibility of all thirteen curves: 0x30 shows the first two and hides the rest,
  // and 1 hides them all. Elements before TLOGP_Q keep theirs.
  for (int k = 0; k < 13; ++k) param[TLOGP_Q + k].show = (flag >> kCurveBits[k]) & 1;
}

std::vector<int> mGraphicTlogp::getStationIDs() const {
  std::vector<int> ids;
  for (const tag_tlogp_station& s : data.stations) ids.push_back(s.id);
  return ids;
}

void mGraphicTlogp::setCurrentStationIndex(int index) {
  // An index out of range is ignored. This only selects the station; its derived quantities are
  // not computed here.
  if (index >= 0 && index < static_cast<int>(data.stations.size())) current_station = data.stations[index].id;
}

int mGraphicTlogp::getCurrentStationIndex() const {
  for (size_t i = 0; i < data.stations.size(); ++i)
    if (data.stations[i].id == current_station) return static_cast<int>(i);
  // Also the answer when no station matches or there are none, so check that the record has
  // stations before using it as an index.
  return 0;
}

// physics runs parallel to data.stations by index, and the loop ends with the shorter of the two.
// An unknown current station leaves everything unchanged.
void mGraphicTlogp::computeTlogpPhysics() {
  for (size_t i = 0; i < data.stations.size() && i < physics.size(); ++i) {
    if (data.stations[i].id != current_station) continue;
    compute_tlogp_physics(data.stations[i], physics[i]);
    return;
  }
}

// The pointer leads into data.stations and holds only until that vector changes; null means that
// no station has the current id.
const tag_tlogp_station* mGraphicTlogp::current() const {
  for (const tag_tlogp_station& s : data.stations)
    if (s.id == current_station) return &s;
  return nullptr;
}

// Null also when the station is there but physics has no entry at its index.
const tag_physics_station* mGraphicTlogp::current_physics() const {
  for (size_t i = 0; i < data.stations.size() && i < physics.size(); ++i)
    if (data.stations[i].id == current_station) return &physics[i];
  return nullptr;
}

// Derived scales are stored beside the ranges, so that a reread diagram can keep its layout
// without a resize.
tagTlogpTextBlock mGraphicTlogp::text_block() const {
  tagTlogpTextBlock b;
  b.param = param;
  b.colorFigure = colorFigure;
  b.colorBackground = colorBackground;
  b.skewAbscissa = skewAbscissa;
  b.foldOrdinate = foldOrdinate;
  b.t_min = t_min;
  b.t_max = t_max;
  b.t_min_skew = t_min_skew;
  b.p_min_upper = p_min_upper;
  b.p_max_upper = p_max_upper;
  b.p_min_lower = p_min_lower;
  b.p_max_lower = p_max_lower;
  b.current_station = current_station;
  b.show_flag = show_flag;
  b.gridspace_x = gridspace_x;
  b.gridspace_y = gridspace_y;
  b.x_origin = x_origin;
  b.y_origin = y_origin;
  b.width = width;
  b.height = height;
  b.widget_width = widget_width;
  b.widget_height = widget_height;
  return b;
}

void mGraphicTlogp::set_text_block(const tagTlogpTextBlock& b) {
  param = b.param;
  colorFigure = b.colorFigure;
  colorBackground = b.colorBackground;
  skewAbscissa = b.skewAbscissa;
  foldOrdinate = b.foldOrdinate;
  current_station = b.current_station;
  show_flag = b.show_flag;
  // Width and height are taken as a pair: 800 by 0 changes neither. An accepted size applies to
  // every diagram, as the members are shared.
  if (b.widget_width > 0 && b.widget_width <= kMaxWidgetSize && b.widget_height > 0 &&
      b.widget_height <= kMaxWidgetSize) {
    widget_width = b.widget_width;
    widget_height = b.widget_height;
  }
  // The skew test uses the block's own flags, because its ranges were stored for that view.
  const bool sane = ranges_sane(b.t_min, b.t_max, b.t_min_skew, b.p_min_upper, b.p_max_upper, b.p_min_lower,
                                b.p_max_lower, b.skewAbscissa && (b.show_flag & 1));
  const float stored[7] = {b.t_min,       b.t_max,       b.t_min_skew, b.p_min_upper,
                           b.p_max_upper, b.p_min_lower, b.p_max_lower};
  // One bad bound discards all seven, as the bounds make sense only together.
  set_ranges(sane ? stored : kDefaultRanges);
  gridspace_x = b.gridspace_x;
  gridspace_y = b.gridspace_y;
  x_origin = b.x_origin;
  y_origin = b.y_origin;
  width = b.width;
  height = b.height;
  // Scales the diagram could not draw with (a zero spacing, say) are made
  // again from the ranges, as the next resize would.
  const bool drawable = finite_positive(gridspace_x, 1e6f) && finite_positive(gridspace_y, 1e6f) &&
                        width > 0 && width <= kMaxWidgetSize && height > 0 && height <= kMaxWidgetSize &&
                        x_origin >= 0 && x_origin <= kMaxWidgetSize && y_origin >= 0 &&
                        y_origin <= kMaxWidgetSize;
  // Scales read with rejected ranges belong to those ranges, so the fallback to defaults needs new
  // ones even if the stored numbers could be drawn.
  if (!sane || !drawable) setSize(widget_width, widget_height);
}

int mGraphicTlogp::step_count(double from, double to, double step, bool inclusive) {
  if (!std::isfinite(from) || !std::isfinite(to) || !(step > 0)) return 0;
  const double span = (to - from) / step;
  double n = 0;
  if (inclusive)
    n = span >= -1e-9 ? std::floor(span + 1e-9) + 1 : 0;
  else
    n = span > 1e-9 ? std::ceil(span - 1e-9) : 0;
  // The cap is applied while n is still a double, since converting a value too large for int is
  // undefined.
  return n > kMaxSteps ? kMaxSteps : static_cast<int>(n);
}

// Sets the shared pen, which stays in force until something else changes it. index is not checked
// and must be below TLOGP_ELEMENT_COUNT.
void mGraphicTlogp::apply_element(int index) const {
  const tlogpGraphicsElementProperties& e = param[index];
  float r = 0, g = 0, b = 0;
  mcolor_get_norm_component(e.color, r, g, b);
  mgral::foregroundColor3f(r, g, b);
  mgral::setLineWidth(static_cast<float>(e.line_width));
  if (e.line_style == 1)
    mgral::setLineStyle(0, 0);
  else
    mgral::setLineStyle(1, 3);
}

void mGraphicTlogp::Draw() {
  // Texts and barbs are sized by the class-wide view scale, which belongs to
  // the main map; the diagram draws in widget pixels.
  const float saved_scale = scale, saved_x = offsetx, saved_y = offsety;
  scale = 1;
  offsetx = 0;
  offsety = 0;
  drawing = true;
  // Places taken in the previous draw would otherwise push this draw's texts aside.
  placed.clear();

  float r = 0, g = 0, b = 0;
  mcolor_get_norm_component(colorBackground, r, g, b);
  mgral::backgroundColor(r, g, b, 0);
  mgral::updateBackgroundColor();
  // Without stations neither branch below runs, and only the background and the frame appear.
  const bool tlogp_chart = (show_flag & 1) && !data.stations.empty();
  // The CAPE area lies under every line of the chart, so it is hatched
  // first, from the parcel and temperature curves computed for this draw.
  const bool cape = tlogp_chart && param[TLOGP_STATUS].show && param[TLOGP_STRAT_T].show;
  if (cape) {
    compute_status();
    compute_strat();
    drawCAPE();
  }
  // Texts are placed in the order of their worth: the frame's numbers, the
  // special levels' labels, the title, then the numbers of the curves,
  // each giving way to those placed before it.
  drawCoordinate();
  // Laid out now but drawn after the curves, so these labels claim their places before the curves'
  // numbers do.
  if (tlogp_chart && param[TLOGP_SPECIAL_HEIGHT].show) {
    special_marks = layout_special_heights();
    special_marks_ready = true;
  }
  // The title likewise claims its place here and is drawn last.
  if (tlogp_chart) place_title();
  if (tlogp_chart) {
    if (param[TLOGP_GRID].show) drawGrid();
    if (param[TLOGP_DRY_ADIABAT].show) drawDryAdiabat();
    if (param[TLOGP_WET_ADIABAT].show) drawWetAdiabat();
    if (param[TLOGP_ISO_HUMIDITY].show) drawIsoHumidity();
    // Both curves were computed for the hatching above, so they are only painted here.
    if (cape) {
      paint_status();
      paint_strat();
    } else {
      if (param[TLOGP_STATUS].show) drawStatus();
      if (param[TLOGP_STRAT_T].show) drawStrat();
    }
    if (param[TLOGP_WIND].show) drawWind();
    if (param[TLOGP_SPECIAL_HEIGHT].show) drawSpecialHeight();
    drawTitle();
  } else if (!data.stations.empty()) {
    // The curve view draws its grid whatever TLOGP_GRID says; that switch counts for the sounding
    // chart only.
    drawGrid();
    if (param[TLOGP_Q].show) drawQ();
    if (param[TLOGP_QS].show) drawQs();
    if (param[TLOGP_E].show) drawE();
    if (param[TLOGP_ES].show) drawEs();
    if (param[TLOGP_THETA].show) drawTheta();
    if (param[TLOGP_THETA_SE].show) drawThetaSe();
    if (param[TLOGP_THETA_SES].show) drawThetaSes();
    if (param[TLOGP_TD].show) drawTd();
    if (param[TLOGP_TSIGMA].show) drawTsigma();
    if (param[TLOGP_TSIGMAS].show) drawTsigmas();
    if (param[TLOGP_RH].show) drawRH();
    if (param[TLOGP_F].show) drawF();
    if (param[TLOGP_TW].show) drawTw();
  }

  // The prepared layouts are valid for this draw alone, so their flags are dropped before the next
  // one.
  drawing = false;
  special_marks_ready = false;
  title_ready = false;
  // The main map relies on these values, so a return added above must restore them as well.
  scale = saved_scale;
  offsetx = saved_x;
  offsety = saved_y;
}
