#include "layers/mgraphic_synoptic_chart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "data/dir_list.h"
#include "data/mcolor.h"
#include "data/private_file.h"
#include "data/time_util.h"
#include "render/map_projection.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"

namespace {

constexpr int kPaletteSize = 18;  // MCOLOR_ISOLINE

// The chart file's line codes and the line styles (tool codes) they draw;
// -1 for a code that is no line.
int line_style_of(int record_code) {
  struct row {
    int record, style;
  };
  static constexpr row kLines[] = {
      {0, 141},    {2, 145},    {6, 145},    {3, 142},    {7, 142},    {4, 144},    {8, 144},    {5, 143},
      {9, 143},    {18, 222},   {19, 210},   {38, 149},   {39, 148},   {1101, 151}, {1102, 147}, {1110, 146},
      {1114, 236}, {1115, 237}, {1124, 248}, {1212, 241}, {1215, 242}, {1216, 216}, {1217, 240}, {1219, 205},
      {1220, 228}, {1221, 243}, {1222, 244}, {1224, 217}, {1225, 235}, {1226, 239},
  };
  for (const row& r : kLines)
    if (r.record == record_code) return r.style;
  return -1;
}

// Styles drawn as isolines (with labels) rather than bare line strips.
bool style_has_labels(int style) {
  return style == 147 || style == 205 || (style >= 216 && style <= 218) || style == 228 ||
         (style >= 235 && style <= 248);
}

enum symbol_kind { SYMBOL_NONE, SYMBOL_WEATHER, SYMBOL_WIND, SYMBOL_TEXT };

// The chart file's point-symbol codes and the tool codes they make.
symbol_kind symbol_of(int record_code, int& tool) {
  struct row {
    int record, tool;
  };
  static constexpr row kWeather[] = {
      {21, 124}, {22, 123}, {23, 122}, {24, 121},  {25, 118},  {26, 112},  {27, 119},  {28, 120},
      {29, 134}, {30, 135}, {31, 137}, {32, 136},  {37, 140},  {43, 101},  {44, 138},  {45, 128},
      {46, 129}, {47, 113}, {50, 131}, {51, 132},  {52, 133},  {55, 114},  {64, 115},  {65, 126},
      {66, 125}, {68, 138}, {71, 224}, {201, 127}, {211, 130}, {221, 116}, {231, 117},
  };
  static constexpr row kWind[] = {
      {33, 105}, {34, 107},  {35, 108},  {36, 104},  {39, 102},  {40, 103},  {41, 106},
      {42, 139}, {101, 109}, {102, 110}, {103, 111}, {104, 234}, {105, 211},
  };
  static constexpr row kText[] = {{48, 152}, {60, 161}, {61, 162}, {62, 163}, {63, 164}};
  for (const row& r : kWeather)
    if (r.record == record_code) return tool = r.tool, SYMBOL_WEATHER;
  for (const row& r : kWind)
    if (r.record == record_code) return tool = r.tool, SYMBOL_WIND;
  for (const row& r : kText)
    if (r.record == record_code) return tool = r.tool, SYMBOL_TEXT;
  return SYMBOL_NONE;
}

// Note codes that make no element of their own (their symbols do).
bool note_is_ignored(int code) {
  auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
  return in(21, 37) || in(39, 47) || in(50, 52) || code == 55 || in(60, 66) || code == 68 || code == 71 ||
         in(101, 105) || code == 201 || code == 211 || code == 221 || code == 231;
}

// A wind direction in degrees from the file's text: the angle in radians
// from the east, counter-clockwise. A number that is not finite counts as 0.
float wind_direction_from_text(const char* text) {
  double v = std::strtod(text, nullptr);
  if (!std::isfinite(v)) v = 0;
  double d = 270.0 - v * 57.29577951308232;
  // Far-off values are brought near first, so that the steps below end.
  if (std::fabs(d) > 3600.0) d = std::fmod(d, 360.0);
  while (d > 360.0) d -= 360.0;
  while (d < 0.0) d += 360.0;
  return static_cast<float>(d);
}

// The points of a record line as the primitives take them.
template <typename Node>
void to_floats(const std::vector<Node>& points, std::vector<float>& lon, std::vector<float>& lat) {
  lon.resize(points.size());
  lat.resize(points.size());
  for (size_t k = 0; k < points.size(); ++k) {
    lon[k] = static_cast<float>(points[k].x);
    lat[k] = static_cast<float>(points[k].y);
  }
}

std::string label_text(const tag_isoline_label& l) {
  return std::string(l.text, strnlen(l.text, sizeof l.text));
}

// Whether the plain line is the same line as a coloured one (the writer puts
// a plain line in both lists): as many points, and a summed squared distance
// below 0.1 taken in single precision.
bool same_line(const tag_linesymbol& s, const tag_linesymbolex& e) {
  if (s.points.size() != e.points.size()) return false;
  float sum = 0;
  for (size_t k = 0; k < s.points.size(); ++k) {
    const float dx = static_cast<float>(s.points[k].x - e.points[k].x);
    const float dy = static_cast<float>(s.points[k].y - e.points[k].y);
    sum += dx * dx + dy * dy;
  }
  return sum < 0.1f;
}

// Hands a new element to its parent; it is freed should the parent run out
// of memory taking it.
template <typename T>
T* adopt(mGraphicComponent& parent, std::unique_ptr<T> element) {
  parent.Add(element.get());
  return element.release();
}

// Colours of the isoline palette and of the colour dialogs carry a zero
// alpha byte and mean an opaque colour; the primitives honour alpha, and
// would draw them not at all.
unsigned opaque(unsigned colour) {
  return (colour >> 24) == 0 ? colour | 0xff000000u : colour;
}

// The colour of the plain isolines: that of the first contour entry, drawn
// as contours of it are.
unsigned isoline_colour(const tagGraphicContourParam& p, int theme) {
  return opaque(mcolor_isoline_drawn(p.color_index, p.color, theme));
}

template <typename T>
T* child_as(mGraphicComponent* c, const char* name) {
  return c && c->name() == name ? dynamic_cast<T*>(c) : nullptr;
}

// The line of a plain isoline child (codes 156 and 150): the first
// linestrip of an "isoline" or "closed_isoline"; null for other children.
mGraphicLinestrip* plain_isoline_line(mGraphicComponent* c) {
  if (!c || (c->name() != "isoline" && c->name() != "closed_isoline")) return nullptr;
  auto* iso = dynamic_cast<mGraphicIsoline*>(c);
  if (!iso) return nullptr;
  for (mGraphicComponent* part : iso->getChildren())
    if (auto* line = child_as<mGraphicLinestrip>(part, "linestrip")) return line;
  return nullptr;
}

}  // namespace

mGraphicSynopticChart::mGraphicSynopticChart() : mGraphicLayerContour(std::string()), converter(hMP) {
  init();
}

mGraphicSynopticChart::mGraphicSynopticChart(const char* p, tavrix_data14 record)
    : mGraphicLayerContour(p ? std::string(p) : std::string()), converter(hMP), data(std::move(record)) {
  init();
}

void (*mGraphicSynopticChart::edit_listener)() = nullptr;

mGraphicSynopticChart::~mGraphicSynopticChart() {
  drop_tmp_file();
}

void mGraphicSynopticChart::drop_tmp_file() {
  if (!tmp_filename.empty() && !keep_tmp_file) mDeleteFile(tmp_filename.c_str());
  tmp_filename.clear();
}

void mGraphicSynopticChart::mark_modified() {
  modified = modified_since_autosave = true;
  if (edit_listener) edit_listener();
}

bool mGraphicSynopticChart::reserve_tmp_file() {
  const std::string dir = private_state_directory();
  // A live instance's files are not swept away by another's start.
  if (dir.empty() || !hold_private_directory(dir)) return false;
  char now[TIME_METEOR_SIZE] = {};
  mGetCurrentMeteorTime(now, 1);
  tmp_filename = create_unique_private_file(dir, std::string("m14_") + now + "_", ".tmp");
  return !tmp_filename.empty();
}

void mGraphicSynopticChart::init() {
  param = tagSynopticChartParam();
  isoline_theme = theme;
  converter.projection = hMP;

  // The one contour entry carries the colour, width and dash of the plain
  // isolines; it never holds a computed contour.
  mContourData e;
  e.element = 1;
  e.kind = CONVERTER_MAP;
  e.contour = nullptr;
  const int index = assign_contour_color();
  e.param.color_index = index;
  e.param.color = index >= 0 && index < kPaletteSize ? MCOLOR_ISOLINE[index] : 0;
  e.param.line_width = 2;
  e.param.dash = 0;
  e.param.shade = 0;
  e.param.grid_value = false;
  e.param.color_bar = true;
  e.ia = isoline_analysis_param{};
  e.ia.is_set = false;
  // No explicit levels: the (zero) triplet, which the session block reads
  // back as it was written.
  e.ia.use_triplet = true;
  e.ia.values.clear();
  e.ia.shade = false;
  e.ia.spline_lines = true;
  e.ia.spline_shades = true;
  e.ia.smooth_method = SMOOTH_NONE;
  e.oa = obj_analysis_param{};
  e.shown = 1;
  contours.push_back(std::move(e));
  contour_count = 1;

  modified = modified_since_autosave = true;
  if (path.empty()) return;
  try {
    build_children();
  } catch (const std::bad_alloc&) {
    // What was built stays; the chart counts as not saved.
    std::fputs("Memory allocation error.\n", stderr);
    return;
  }
  update_isoline_attributes();
  modified = modified_since_autosave = false;
}

void mGraphicSynopticChart::build_children() {
  std::vector<float> lon, lat;

  auto add_isolines = [&](const std::vector<tag_isolinex>& list, int code) {
    for (const tag_isolinex& l : list) {
      to_floats(l.points, lon, lat);
      auto* iso = adopt(*this, std::make_unique<mGraphicIsoline>(code, static_cast<int>(lon.size()),
                                                                 lon.data(), lat.data()));
      for (const tag_isoline_label& t : l.labels)
        adopt(*iso, std::make_unique<mGraphicText>(158, static_cast<float>(t.x), static_cast<float>(t.y),
                                                   label_text(t)));
    }
  };
  add_isolines(data.lines, 156);
  add_isolines(data.closedContours, 150);

  for (const tag_linesymbolex& s : data.lineSymbolsEx) {
    const int style = line_style_of(s.code);
    if (style < 0) {
      std::fprintf(stderr, "Unknown line symbol identifier (%d).\n", s.code);
      continue;
    }
    to_floats(s.points, lon, lat);
    const int n = static_cast<int>(lon.size());
    // A colour picked in a dialog reaches the file with its zero alpha byte.
    const unsigned colour = opaque(s.colour);
    if (s.code == 0 || style_has_labels(style)) {
      auto* iso = adopt(*this, std::make_unique<mGraphicIsoline>(style, n, lon.data(), lat.data(), colour,
                                                                 s.width, s.style));
      for (const tag_isoline_label& t : s.labels)
        adopt(*iso, std::make_unique<mGraphicText>(250, static_cast<float>(t.x), static_cast<float>(t.y),
                                                   label_text(t)));
    } else {
      adopt(*this, std::make_unique<mGraphicLinestrip>(style, n, lon.data(), lat.data(), colour, s.width,
                                                       s.style));
    }
  }

  for (const tag_linesymbol& s : data.lineSymbols) {
    const int style = line_style_of(s.code);
    if (style < 0) {
      std::fprintf(stderr, "Unknown line symbol identifier (%d).\n", s.code);
      continue;
    }
    if (s.code == 0 || s.code == 1225) {
      bool built = false;
      for (const tag_linesymbolex& e : data.lineSymbolsEx) built = built || same_line(s, e);
      if (built) continue;
    }
    to_floats(s.points, lon, lat);
    adopt(*this,
          std::make_unique<mGraphicLinestrip>(style, static_cast<int>(lon.size()), lon.data(), lat.data()));
  }

  for (const tag_textsymbol& t : data.textSymbols) {
    if (t.code == 48) {
      adopt(*this,
            std::make_unique<mGraphicText>(152, static_cast<float>(t.x), static_cast<float>(t.y),
                                           static_cast<const char*>(t.text), opaque(t.colour),
                                           static_cast<unsigned>(t.ival4), GRAPHICS_TEXT_ALIGN_CENTER));
    } else if (!note_is_ignored(t.code)) {
      std::fprintf(stderr, "Unknown symbol identifier (%d)\n", t.code);
    }
  }

  for (const tag_pointsymbol& s : data.pointSymbols) {
    int tool = 0;
    const float x = static_cast<float>(s.x), y = static_cast<float>(s.y);
    switch (symbol_of(s.code, tool)) {
      case SYMBOL_NONE:
        std::fprintf(stderr, "Unknown symbol identifier (%d)\n", s.code);
        break;
      case SYMBOL_WIND:
        adopt(*this, std::make_unique<mGraphicWind>(tool, x, y, wind_direction_from_text(s.text), s.value));
        break;
      case SYMBOL_WEATHER:
        adopt(*this, std::make_unique<mGraphicWhetherSymbol>(tool, x, y));
        break;
      case SYMBOL_TEXT:
        if (tool == 152) {
          // A text that is also a note was built from the note.
          bool noted = false;
          for (const tag_textsymbol& t : data.textSymbols)
            noted = noted || (std::strcmp(t.text, s.text) == 0 && t.x == s.x && t.y == s.y);
          if (!noted)
            adopt(*this, std::make_unique<mGraphicText>(152, x, y, static_cast<const char*>(s.text)));
        } else {
          static constexpr const char* kLetters[] = {"G", "D", "N", "L"};
          adopt(*this, std::make_unique<mGraphicText>(tool, x, y, kLetters[tool - 161]));
        }
        break;
    }
  }
}

std::string mGraphicSynopticChart::name() {
  const size_t n = strnlen(data.desc, sizeof data.desc);
  if (n > 0) return std::string(data.desc, n);
  // "New interactive layer", in GBK.
  return use_chinese_charset ? "\xD0\xC2\xBD\xA8\xBD\xBB\xBB\xA5\xCD\xBC\xB2\xE3" : "untitled";
}

void mGraphicSynopticChart::Add(mGraphicComponent* c) {
  mGraphicCompositeComponent::Add(c);
  mark_modified();
}

void mGraphicSynopticChart::Add(unsigned long id, mGraphicComponent* c) {
  mGraphicCompositeComponent::Add(id, c);
  mark_modified();
}

void mGraphicSynopticChart::Remove(mGraphicComponent* c) {
  mGraphicCompositeComponent::Remove(c);
  mark_modified();
}

unsigned long mGraphicSynopticChart::Remove(unsigned long id) {
  const unsigned long removed = mGraphicCompositeComponent::Remove(id);
  mark_modified();
  return removed;
}

namespace {

bool same_display(const tagGraphicContourParam& a, const tagGraphicContourParam& b) {
  return a.color_index == b.color_index && a.color == b.color && a.line_width == b.line_width &&
         a.dash == b.dash && a.shade == b.shade && a.grid_value == b.grid_value && a.color_bar == b.color_bar;
}

bool same_chart_param(const tagSynopticChartParam& a, const tagSynopticChartParam& b) {
  return a.barb_size == b.barb_size && a.symbol_size == b.symbol_size && a.large_text == b.large_text &&
         a.barb_colour == b.barb_colour && a.text_colour == b.text_colour;
}

}  // namespace

void mGraphicSynopticChart::set_contour_param(int element, const tagGraphicContourParam& p) {
  // Settings the chart already has are no edit (the options dialog closed
  // with OK as it opened).
  bool changed = false;
  for (int i = 0; i < contour_count && i < static_cast<int>(contours.size()); ++i)
    if ((element == -1 || contours[i].element == element) && !same_display(contours[i].param, p)) changed = true;
  mGraphicLayerContour::set_contour_param(element, p);
  update_isoline_attributes();
  if (changed) mark_modified();
}

int mGraphicSynopticChart::update_graph_param(mGraphicLayerContour* source, int mask) {
  const int count = mGraphicLayerContour::update_graph_param(source, mask);
  update_isoline_attributes();
  // Only another chart has display settings to hand over. A chart refreshed
  // by itself (a restore, which does not keep them) leaves its elements as
  // they are. Winds and symbols take the old chart's looks; the notes keep
  // the colours and sizes their file gives them, which a save writes back:
  // given the old chart's, a step or a reload turned every note the old
  // chart's text colour, and that went into the file at the next save.
  auto* chart = dynamic_cast<mGraphicSynopticChart*>(source);
  if (chart && chart != this) {
    param = chart->param;
    update_wind_attributes();
    update_symbol_attributes();
  }
  return count;
}

void mGraphicSynopticChart::set_chart_param(const tagSynopticChartParam& p, bool restyle_notes) {
  bool changed = !same_chart_param(param, p);
  // The notes of a chart file keep the colour and size the file gives them
  // (a reopened or restored chart has the options of a new one) until the
  // text settings are changed or chosen: a new barb size must not turn
  // every note red and small.
  const bool texts = restyle_notes || p.text_colour != param.text_colour || p.large_text != param.large_text;
  param = p;
  update_wind_attributes();
  update_symbol_attributes();
  if (texts) {
    const unsigned colour = opaque(param.text_colour);
    const unsigned size = param.large_text != 0 ? 32 : 16;
    for (mGraphicComponent* c : children)
      if (auto* t = child_as<mGraphicText>(c, "text");
          t && t->code == 152 && (t->colour != colour || t->size != size))
        changed = true;
    update_text_attributes();
  }
  if (changed) mark_modified();
}

void mGraphicSynopticChart::take_chart_param(mGraphicComponent* c, const tagSynopticChartParam& was) const {
  const bool texts = param.text_colour != was.text_colour || param.large_text != was.large_text;
  if (texts || !child_as<mGraphicText>(c, "text")) take_chart_param(c);
}

void mGraphicSynopticChart::update_isoline_attributes() {
  if (contours.empty()) return;
  isoline_theme = theme;
  for (mGraphicComponent* c : children) take_isoline_param(c);
}

void mGraphicSynopticChart::take_isoline_param(mGraphicComponent* c) const {
  if (contours.empty()) return;
  if (mGraphicLinestrip* line = plain_isoline_line(c)) {
    const tagGraphicContourParam& p = contours[0].param;
    line->colour = isoline_colour(p, theme);
    line->width = p.line_width;
    line->dash = p.dash;
  }
}

void mGraphicSynopticChart::Draw() {
  // The palette's first colour changes with the theme: the plain isolines
  // given it follow a change of theme, the others keep theirs.
  if (isoline_theme != theme && !contours.empty()) {
    const unsigned was = isoline_colour(contours[0].param, isoline_theme);
    const unsigned now = isoline_colour(contours[0].param, theme);
    isoline_theme = theme;
    if (was != now)
      for (mGraphicComponent* c : children)
        if (mGraphicLinestrip* line = plain_isoline_line(c); line && line->colour == was) line->colour = now;
  }
  mGraphicLayerContour::Draw();
}

void mGraphicSynopticChart::take_chart_param(mGraphicComponent* c) const {
  if (auto* w = child_as<mGraphicWind>(c, "wind")) {
    w->colour = opaque(param.barb_colour);
    w->size = param.barb_size * w->base_size;
  } else if (auto* s = child_as<mGraphicWhetherSymbol>(c, "symbol")) {
    s->size = param.symbol_size * s->base_size;
  } else if (auto* t = child_as<mGraphicText>(c, "text"); t && t->code == 152) {
    t->size = param.large_text != 0 ? 32 : 16;
    t->colour = opaque(param.text_colour);
  }
}

void mGraphicSynopticChart::update_wind_attributes() {
  for (mGraphicComponent* c : children)
    if (child_as<mGraphicWind>(c, "wind")) take_chart_param(c);
}

void mGraphicSynopticChart::update_symbol_attributes() {
  for (mGraphicComponent* c : children)
    if (child_as<mGraphicWhetherSymbol>(c, "symbol")) take_chart_param(c);
}

void mGraphicSynopticChart::update_text_attributes() {
  for (mGraphicComponent* c : children)
    if (child_as<mGraphicText>(c, "text")) take_chart_param(c);
}

std::ostream& operator<<(std::ostream& os, const mGraphicSynopticChart& chart) {
  return os << chart.tmp_filename << std::endl;
}

std::istream& operator>>(std::istream& is, mGraphicSynopticChart&) {
  return is;
}

void write_synoptic_chart_block(std::ostream& os, const mGraphicSynopticChart& chart) {
  os << static_cast<const mGraphicLayerContour&>(chart) << chart;
}

bool read_synoptic_chart_block(std::istream& is, mGraphicLayerContour& contours, std::string& tmp_filename) {
  // A whole line: the private directory may lie under a home with blanks in
  // its name, and a chart without a temporary file writes an empty line.
  std::string name;
  if (!contours.read_contour_block(is) || !read_session_line(is, name)) return false;
  tmp_filename = name;
  return true;
}

bool chart_tmp_file_name(const std::string& name) {
  // m14_YYYYMMDDHH_<16 hex>.tmp, as reserve_tmp_file names them.
  if (name.size() != 4 + 10 + 1 + 16 + 4 || name.compare(0, 4, "m14_") != 0 || name[14] != '_' ||
      name.compare(31, 4, ".tmp") != 0)
    return false;
  for (std::size_t k = 4; k < 14; ++k)
    if (name[k] < '0' || name[k] > '9') return false;
  for (std::size_t k = 15; k < 31; ++k)
    if (!std::isxdigit(static_cast<unsigned char>(name[k]))) return false;
  return true;
}

bool chart_tmp_file_usable(const std::string& path, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return refuse("is not a chart temporary file of this program");
  const std::string dir = private_state_directory();
  if (dir.empty() || path.compare(0, slash + 1, dir) != 0 || !chart_tmp_file_name(path.substr(slash + 1)))
    return refuse("is not a chart temporary file of this program");
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return refuse("is gone");
  if (S_ISLNK(st.st_mode)) return refuse("is a symbolic link");
  if (!S_ISREG(st.st_mode)) return refuse("is not a regular file");
  if (st.st_uid != ::geteuid()) return refuse("belongs to another user");
  return true;
}

bool mGraphicSynopticChart::adopt_tmp_file(const std::string& tmp) {
  if (tmp == tmp_filename) return true;
  if (!chart_tmp_file_usable(tmp)) return false;
  drop_tmp_file();
  tmp_filename = tmp;
  return true;
}
