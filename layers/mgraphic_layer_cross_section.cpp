#include "layers/mgraphic_layer_cross_section.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "data/mcolor.h"
#include "layers/mgraphic_layer_general_grid.h"
#include "layers/mgraphic_layer_stream.h"
#include "render/mgral.h"

namespace {

// More sample intervals than any line on the globe needs at half a degree.
constexpr int kMaxSampleIntervals = 4096;

bool usable(double v) {
  return std::isfinite(v);
}

// The cell of a fractional grid position along one axis of n points and the
// fraction inside it: before the first point the first point itself, at or
// beyond the last point the last point itself. A line reaching out of the
// grid takes its edge values there on every side: a straight continuation
// of the edge cell would run on without bound (a humidity of 297 % ten
// degrees out).
void cell(double f, int n, int* index, double* fraction) {
  if (f < 0) {
    *index = 0;
    *fraction = 0;
    return;
  }
  const double c = std::min(std::floor(f), static_cast<double>(n - 1));
  *index = static_cast<int>(c);
  *fraction = f - c;
}

// The bilinear value at a fractional position of one grid plane; missing
// when a corner that carries weight is. A corner of no weight (the position
// lies on a grid point, or on the cell edge away from that corner) has no
// say, missing or not: a missing one is taken as 0, which its weight drops.
// `turn`: the columns of a whole turn of longitude when the grid's columns
// go round the earth (its first column again after its last, or its last
// column the first one again), else 0.
double sample(const double* v, int nx, int ny, double fx, double fy, int turn) {
  if (!usable(fx) || !usable(fy)) return TAVRIX_UNDEF;
  int col, row, col1;
  double tx, ty;
  if (turn > 0) {
    fx = std::fmod(fx, static_cast<double>(turn));
    if (fx < 0) fx += turn;
    col = std::min(static_cast<int>(std::floor(fx)), turn - 1);
    tx = fx - col;
    col1 = (col + 1) % nx;
  } else {
    cell(fx, nx, &col, &tx);
    col1 = std::min(col + 1, nx - 1);
  }
  cell(fy, ny, &row, &ty);
  const int row1 = std::min(row + 1, ny - 1);
  const std::size_t r0 = static_cast<std::size_t>(row) * nx, r1 = static_cast<std::size_t>(row1) * nx;
  double v00 = v[r0 + col], v01 = v[r0 + col1], v10 = v[r1 + col], v11 = v[r1 + col1];
  const auto weigh = [](double& value, double weight) {
    if (value == TAVRIX_UNDEF && weight == 0) value = 0;
    return value != TAVRIX_UNDEF;
  };
  if (!weigh(v00, (1 - tx) * (1 - ty)) || !weigh(v01, tx * (1 - ty)) || !weigh(v10, (1 - tx) * ty) ||
      !weigh(v11, tx * ty))
    return TAVRIX_UNDEF;
  const double lower = v00 + (v01 - v00) * tx;
  const double upper = v10 + (v11 - v10) * tx;
  return lower + (upper - lower) * ty;
}

// The two pens of the frame: black, width 2, solid for its edges; grey,
// width 1, dotted for its ticks and pressure lines.
void frame_pen(bool edge) {
  float r, g, b;
  mcolor_get_norm_component(edge ? 0xff000000 : 0xff808080, r, g, b);
  mgral::foregroundColor3f(r, g, b);
  mgral::setLineWidth(edge ? 2.0f : 1.0f);
  if (edge)
    mgral::setLineStyle(0, 0);
  else
    mgral::setLineStyle(1, 3);
}

}  // namespace

mGraphicLayerCrossSection::mGraphicLayerCrossSection(std::string p)
    : mGraphicLayerModelBase(std::move(p), UniversalModel()) {
  init();
}

mGraphicLayerCrossSection::mGraphicLayerCrossSection(std::string p, mGraphicLinesegment* l)
    : mGraphicLayerModelBase(std::move(p), UniversalModel()) {
  init();
  SetCrossLine(l);
}

mGraphicLayerCrossSection::mGraphicLayerCrossSection(std::string p, const UniversalModel& m,
                                                     mGraphicLinesegment* l)
    : mGraphicLayerModelBase(std::move(p), m) {
  init();
  SetCrossLine(l);
}

mGraphicLayerCrossSection::~mGraphicLayerCrossSection() = default;

void mGraphicLayerCrossSection::init() {
  level_a = level_b = 0;
  ready[0] = ready[1] = -1;
  axis_levels.insert(axis_levels.end(),
                     {20, 40, 50, 75, 100, 150, 200, 250, 300, 400, 500, 600, 700, 850, 925, 1000});
  x_min = 0, x_max = 4;
  p_min = axis_levels.front();
  p_max = axis_levels.back();
}

int mGraphicLayerCrossSection::sample_intervals(double length) {
  if (!usable(length) || length * 2 >= kMaxSampleIntervals) return usable(length) ? kMaxSampleIntervals : 16;
  int n = static_cast<int>(2 * length);
  // A line shorter than half a degree would never double up to 16.
  if (n < 1) return 16;
  while (n <= 15) n *= 2;
  return n;
}

void mGraphicLayerCrossSection::set_pressure_scale() {
  // A range without extent or reaching 0 hPa has no logarithmic axis.
  if (p_min > 0 && p_max > p_min)
    y_scale = static_cast<float>(plot_height / (std::log(p_max) - std::log(p_min)));
}

void mGraphicLayerCrossSection::rebuild() {
  InvalidateIAParameters();
  CreateGraphicsLayer(-1, obj_analysis_param{}, unset_isoline_param());
}

void mGraphicLayerCrossSection::SetCrossLine(mGraphicLinesegment* l) {
  if (!l || l == line.get()) return;
  line.reset(l);
  line_changed();
}

void mGraphicLayerCrossSection::line_changed() {
  const int n = sample_intervals(std::hypot(double(line->x1) - line->x2, double(line->y1) - line->y2));
  x_min = 0;
  x_max = static_cast<float>(n);
  x_scale = static_cast<float>(plot_width) / n;
  rebuild();
}

int mGraphicLayerCrossSection::SetCrossLinePosition(float x1, float y1, float x2, float y2) {
  if (line) {
    line->x1 = x1, line->y1 = y1, line->x2 = x2, line->y2 = y2;
    line->GenBatchList();
  } else {
    line = std::make_unique<mGraphicLinesegment>(mGraphicLinesegment::kCrossSectionCode, x1, y1, x2, y2);
  }
  // The same line goes through SetCrossLine's steps from the sample axis on.
  line_changed();
  return 0;
}

int mGraphicLayerCrossSection::GetCrossLinePosition(float* x1, float* y1, float* x2, float* y2) const {
  if (!line) return -1;
  *x1 = line->x1, *y1 = line->y1, *x2 = line->x2, *y2 = line->y2;
  return 0;
}

void mGraphicLayerCrossSection::SetLevelRange(float a, float b) {
  if (a == level_a && b == level_b) return;
  level_a = a, level_b = b;
  p_min = std::min(a, b), p_max = std::max(a, b);
  set_pressure_scale();
  rebuild();
}

void mGraphicLayerCrossSection::HintLevelRange(float a, float b) {
  if (a == level_a && b == level_b) return;
  if (level_a == level_b) SetLevelRange(a, b);
}

void mGraphicLayerCrossSection::GetLevelRange(float* a, float* b) const {
  *a = level_a, *b = level_b;
}

void mGraphicLayerCrossSection::SetCanvasSize(int width, int height) {
  canvas_width = std::max(width, 0), canvas_height = std::max(height, 0);
  x0 = canvas_width / 16, y0 = canvas_height / 16;
  plot_width = canvas_width - 2 * x0, plot_height = canvas_height - 2 * y0;
  x_scale = static_cast<float>(plot_width / (double(x_max) - x_min));
  set_pressure_scale();
  rebuild();
}

void mGraphicLayerCrossSection::InvalidateIAParameters() {
  for (const tag_graphics_layer& e : sublayers.layers) {
    auto* grid = e.kind == LAYER_GENERAL_GRID ? dynamic_cast<mGraphicLayerContour*>(e.layer) : nullptr;
    if (grid && !grid->contours.empty()) grid->contours.front().ia.is_set = false;
  }
}

void mGraphicLayerCrossSection::find_isoline_values(double min, double max, double* start, double* interval,
                                                    double* end) {
  double d = max - min;
  if (!usable(d) || d < 1e-16) {
    *start = 0, *interval = 1, *end = 0;
    return;
  }
  double e = 1;
  while (d >= 10) d /= 10, e *= 10;
  while (d < 1) d *= 10, e /= 10;
  *interval = static_cast<int>(d + 0.5) * 0.1 * e;
  *start = std::floor((min + *interval) / *interval) * *interval;
  *end = std::floor(max / *interval) * *interval;
}

bool mGraphicLayerCrossSection::interpolate_crosssection(const tavrix_data4& grid, float x1, float x2,
                                                         float y1, float y2, double* out, int samples,
                                                         int components, std::size_t plane) {
  if (!grid.grid || !grid.grid->array || grid.nx <= 0 || grid.ny <= 0 || samples < 2) return false;
  if (!usable(grid.lon1) || !usable(grid.lat1) || !usable(grid.dlon) || !usable(grid.dlat) ||
      grid.dlon == 0 || grid.dlat == 0)
    return false;
  // The grid's western and eastern edges, whichever way its columns run (a
  // grid written westward starts at its eastern edge, its step negative).
  const double last = grid.lon1 + double(grid.nx - 1) * grid.dlon;
  const double west = std::min(grid.lon1, last), east = std::max(grid.lon1, last);
  const double step = std::fabs(grid.dlon);
  // The line is moved by whole turns onto the grid's longitudes.
  double start = x1;
  if (west > start) start += 360.0 * std::ceil((west - start) / 360.0);
  const float dx = (x2 - x1) / static_cast<float>(samples - 1),
              dy = (y2 - y1) / static_cast<float>(samples - 1);
  const std::size_t points = static_cast<std::size_t>(grid.nx) * grid.ny;
  // A longitude-latitude grid round the whole earth (0 to 357.5 degrees at
  // 2.5, say, or -180 to 180 with its last column the first again): a line
  // across its first meridian goes on in its first columns.
  int turn = 0;
  if (grid.smooth == 0 && grid.nx >= 2 && double(grid.nx) * step > 359.5) {
    if (double(grid.nx - 1) * step < 360 - step / 2)
      turn = grid.nx;
    else if (grid.nx >= 3 && std::fabs(double(grid.nx - 1) * step - 360) < step / 2)
      turn = grid.nx - 1;
  }
  // A grid short of a whole turn: a line that would pass east of it there,
  // every sample taking its edge column, while a turn west it crosses the
  // grid (it starts a little west of the grid, or is given in longitudes a
  // turn on from the grid's, 250E for -110), is taken where it crosses it.
  if (turn == 0) {
    const auto reaches = [&](double from) {
      const double to = from + (double(x2) - x1);
      return std::max(from, to) >= west && std::min(from, to) <= east;
    };
    if (!reaches(start) && reaches(start - 360.0)) start -= 360.0;
  }
  float lon = static_cast<float>(start), lat = y1;
  for (int i = 0; i < samples; ++i, lon += dx, lat += dy) {
    const double fx = (lon - grid.lon1) / grid.dlon, fy = (lat - grid.lat1) / grid.dlat;
    for (int c = 0; c < components; ++c)
      out[c * plane + i] = sample(grid.grid->array + c * points, grid.nx, grid.ny, fx, fy, turn);
  }
  return true;
}

bool mGraphicLayerCrossSection::build(int common_index, bool single, const obj_analysis_param& oa,
                                      const isoline_analysis_param& ia, bool* contoured) {
  int id = 0, lt = 0, t = 0, k = 0;
  model.InterpretCommonIndex(common_index, id, lt, t, k);
  const tagUniversalModelElement* element = model.FindModelElement(id, lt);
  if (!element || t < 0 || t >= static_cast<int>(element->times.size())) {
    *contoured = false;
    return true;
  }
  const tagUniversalModelTemporalData& entry = element->times[static_cast<std::size_t>(t)];
  const int components = id == 11 ? 2 : 1;

  // The section's own levels: those of the range, ascending.
  std::vector<int> taken;
  std::vector<double> levels;
  converter.ytable.clear();
  for (std::size_t i = 0; i < entry.levels.size(); ++i) {
    const int v = entry.levels[i];
    if (v < level_a) continue;
    if (v > level_b) break;
    taken.push_back(static_cast<int>(i));
    levels.push_back(v);
    converter.ytable.push_back(static_cast<float>(v));
  }
  const int nlevels = static_cast<int>(taken.size());
  if (nlevels == 0) {
    std::fprintf(stderr, "%s: no level of %s lies between %g and %g hPa.\n", name().c_str(), element->name,
                 double(level_a), double(level_b));
    *contoured = false;
    return true;
  }

  const int samples = static_cast<int>(x_max - x_min + 1);
  const std::size_t plane = static_cast<std::size_t>(nlevels) * samples;
  owned_values values = allocate_values(plane * components);
  if (!values) {
    std::fputs("Memory allocation error in mGraphicLayerCrossSection::CreateGraphicsLayer().\n", stderr);
    return false;
  }
  tavrix_data4 last;
  for (int p = 0; p < nlevels; ++p) {
    const int level = taken[static_cast<std::size_t>(p)];
    if (element->derived && !ComputeGridField(id, lt, t, level)) return false;
    tavrix_data4* grid = model.FindGridField(id, lt, t, level);
    if (!grid || !fetch_grid_data(grid)) return false;
    if (grid->smooth != 0) {
      // Its steps are metres of its own projection, not degrees.
      std::fprintf(stderr, "%.128s: a grid in a projection of its own cannot be cut along a line.\n",
                   grid->desc);
      return false;
    }
    if (grid->nx <= 0 || grid->ny <= 0 ||
        value_count(grid) < static_cast<std::size_t>(grid->nx) * grid->ny * components) {
      std::fprintf(stderr, "%.128s: the grid holds fewer values than the section needs.\n", grid->desc);
      return false;
    }
    if (!interpolate_crosssection(*grid, line->x1, line->x2, line->y1, line->y2,
                                  values.get() + static_cast<std::size_t>(p) * samples, samples, components,
                                  plane))
      return false;
    last = *grid;
  }

  mGraphicLayer* layer = nullptr;
  int kind;
  if (components == 2) {
    owned_values u = allocate_values(plane), v = allocate_values(plane);
    if (!u || !v) {
      std::fputs("Memory allocation error in mGraphicLayerCrossSection::CreateGraphicsLayer().\n", stderr);
      return false;
    }
    std::memcpy(u.get(), values.get(), plane * sizeof(double));
    std::memcpy(v.get(), values.get() + plane, plane * sizeof(double));
    tavrix_data11 wind;
    std::memcpy(wind.desc, last.desc, sizeof wind.desc);
    wind.year = last.year, wind.month = last.month, wind.day = last.day, wind.hour = last.hour;
    wind.aging = last.aging, wind.level = last.level;
    wind.dlon = 1, wind.dlat = 1, wind.lon1 = 0, wind.lon2 = samples - 1, wind.lat1 = 0,
    wind.lat2 = nlevels - 1;
    wind.nx = samples, wind.ny = nlevels;
    wind.set_gridPtrU(u.release());
    wind.set_gridPtrV(v.release());
    layer = new mGraphicLayerStream(std::string(), wind, &converter);
    kind = LAYER_STREAM;
  } else {
    tavrix_data24 section;
    std::memcpy(section.desc, last.desc, sizeof section.desc);
    section.year = last.year, section.month = last.month, section.day = last.day, section.hour = last.hour;
    section.aging = last.aging;
    section.dx = 1, section.dy = 1, section.x1 = 0, section.x2 = samples - 1, section.y1 = 0,
    section.y2 = nlevels - 1;
    section.nx = samples, section.ny = nlevels;
    section.levels = levels;
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (std::size_t i = 0; i < plane; ++i) {
      const double x = values.get()[i];
      if (x == TAVRIX_UNDEF) continue;  // missing samples count in neither extreme
      lo = std::min(lo, x), hi = std::max(hi, x);
    }
    if (lo > hi) lo = hi = 0;
    find_isoline_values(lo, hi, &section.start, &section.interval, &section.end);
    section.smooth = last.smooth, section.bold = last.bold;
    section.set_gridPtr(values.release());
    auto* grid = new mGraphicLayerGeneralGrid(std::string(), section, &converter);
    if (single) {
      *contoured = grid->ComputeIsoline(common_index, oa, ia);
      if (!*contoured) {
        delete grid;
        return true;
      }
    }
    layer = grid;
    kind = LAYER_GENERAL_GRID;
  }
  place_sublayer(kind, layer, common_index);
  return true;
}

bool mGraphicLayerCrossSection::CreateGraphicsLayer(int common_index, obj_analysis_param oa,
                                                    isoline_analysis_param ia) {
  if (!line || ready[0] < 0 || ready[1] < 0 || level_a == level_b) return false;
  std::vector<int> indices;
  if (common_index == -1) {
    for (const tag_graphics_layer& e : sublayers.layers)
      if (e.layer) indices.push_back(static_cast<int>(e.layer->id));
    if (indices.empty()) return false;
  } else {
    indices.push_back(common_index);
  }
  converter.xorigin = x_min;
  converter.refpressure = p_min;
  converter.xscale = x_scale;
  converter.yscale = y_scale;
  converter.xoffset = x0;
  converter.yoffset = y0;
  converter.xtable.clear();

  bool result = true;
  bool whole = true;
  for (int index : indices) {
    bool contoured = true;
    if (!build(index, common_index != -1, oa, ia, &contoured)) {
      whole = false;
      break;
    }
    result = contoured;
  }
  release_unused_values();
  return whole && result;
}

void mGraphicLayerCrossSection::drawLine(float x1, float y1, float x2, float y2) {
  const tag_mpoint p[2] = {{x1, y1, 0}, {x2, y2, 0}};
  mgral::drawGeometricObject(1, p, 2);
}

void mGraphicLayerCrossSection::DrawCrossSectionGraphics() {
  float r, g, b;
  mcolor_get_norm_component(0xffffff, r, g, b);
  // Opaque: the canvas is a picture of its own, also when it is exported.
  mgral::backgroundColor(r, g, b, 1);
  mgral::updateBackgroundColor();
  const bool thinning = mGraphicComponent::apply_dynamic_content;
  mGraphicComponent::apply_dynamic_content = false;
  sublayers.draw_graphics(false);
  mGraphicComponent::apply_dynamic_content = thinning;
  DrawCoordinate();
}

void mGraphicLayerCrossSection::DrawCoordinate() {
  if (!line) return;
  const float width = mgral::getLineWidth();
  const float right = static_cast<float>(x0 + plot_width), bottom = static_cast<float>(y0 + plot_height);
  const float left = static_cast<float>(x0), top = static_cast<float>(y0);

  frame_pen(true);
  drawLine(left, top, left, bottom);
  drawLine(right, top, right, bottom);

  frame_pen(false);
  const float span = x_max - x_min;
  char text[64];
  for (int t = static_cast<int>(x_min); t <= x_max;) {
    const float x = x0 + (t - x_min) * x_scale;
    drawLine(x, bottom, x, top);
    const float f = span > 0 ? (t - x_min) / span : 0;
    std::snprintf(text, sizeof text, "(%5.1f, %5.1f)", line->x1 + (line->x2 - line->x1) * f,
                  line->y1 + (line->y2 - line->y1) * f);
    mGraphicComponent::drawString(text, x, top, -0.2f, -0.5f, 0, 0.75f);
    mGraphicComponent::drawString(text, x, bottom, -0.2f, 1.0f, 0, 0.75f);
    // Every tick moves on, however short the axis.
    t = std::max(t + 1, static_cast<int>(t + span * 0.25f));
  }

  frame_pen(true);
  drawLine(left, bottom, right, bottom);
  drawLine(left, top, right, top);

  frame_pen(false);
  for (float v : axis_levels) {
    if (v < p_min || v > p_max || !(v > 0) || !(p_min > 0)) continue;
    const float y = y0 + y_scale * (std::log(v) - std::log(p_min));
    drawLine(left, y, right, y);
    std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
    mGraphicComponent::drawString(text, left, y, -0.7f, 0.5f, 0, 0.75f);
    mGraphicComponent::drawString(text, right, y, 0, 0.5f, 0, 0.75f);
  }
  mgral::setLineWidth(width);
  mgral::setLineStyle(0, 0);
}

std::string mGraphicLayerCrossSection::name() {
  // "New cross section layer" in GBK.
  if (mGraphicComponent::use_chinese_charset) return "\xD0\xC2\xBD\xA8\xC6\xCA\xC3\xE6\xCD\xBC\xB2\xE3";
  return "CrossSectionGraphics";
}

void mGraphicLayerCrossSection::Draw() {
  if (line) line->Draw();
}

void mGraphicLayerCrossSection::GenBatchList() {
  sublayers.OnRenderToolkitChanged();
  if (line) line->GenBatchList();
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerCrossSection& layer) {
  if (const mGraphicLinesegment* line = layer.cross_line())
    os << "CrossSectionGeometry 1 " << *line;
  else
    os << "CrossSectionGeometry 0\n";
  os << layer.level_a << ' ' << layer.level_b << ' ' << layer.ready[0] << ' ' << layer.ready[1] << '\n';
  os << layer.model.modelType << '\n';
  os << layer.sublayers;
  return os;
}

bool read_crosssection_block(std::istream& is, tagCrossSectionBlock& out) {
  std::string word;
  int geometry = 0;
  if (!(is >> word >> geometry)) return false;
  if (geometry == 1) {
    unsigned int colour = 0;
    int width = 0, dash = 0;
    if (!(is >> word >> out.code >> out.x1 >> out.y1 >> out.x2 >> out.y2 >> colour >> width >> dash))
      return false;
    // The ends are kept in the turn of longitudes round the map's centre,
    // never a turn and a half from 0: a longitude beyond two turns is
    // damage, whose line would be drawn in pieces without number.
    if (!(std::fabs(out.x1) <= 720.0f) || !(std::fabs(out.x2) <= 720.0f)) return false;
    out.has_line = true;
  }
  if (!(is >> out.a >> out.b >> out.ready[0] >> out.ready[1] >> out.source_kind)) return false;
  return read_sublayer_list(is, out.sublayers);
}

std::istream& operator>>(std::istream& is, mGraphicLayerCrossSection& layer) {
  tagCrossSectionBlock block;
  read_crosssection_block(is, block);
  layer.restore(block);
  return is;
}

bool mGraphicLayerCrossSection::restore(const tagCrossSectionBlock& block) {
  if (block.has_line)
    SetCrossLine(new mGraphicLinesegment(block.code, block.x1, block.y1, block.x2, block.y2));
  level_a = block.a, level_b = block.b;
  // The pressure axis follows the range read, as SetLevelRange sets it.
  p_min = std::min(block.a, block.b), p_max = std::max(block.a, block.b);
  ready[0] = block.ready[0], ready[1] = block.ready[1];

  bool read = false;
  const std::string from = path;
  if (from != "0") {
    UniversalModel m;
    if (read_model_index(block.source_kind, from.c_str(), m) == 0) {
      m.RemoveSurfaceElements();
      if (prepare_model(m, from.c_str())) {
        m.modelType = block.source_kind;
        adopt_model(m);
        path = from;
        read = true;
      }
    }
  }

  restore_sublayers(block.sublayers);
  return read;
}
