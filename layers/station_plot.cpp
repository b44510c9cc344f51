/*
 * Chooses the stations to plot, finds where they land, tells when kept plots are out of date, and
 * turns station values into contours. A thinning run is begin, one place per station, then finish,
 * which leaves one index per occupied cell; stale and remember decide when the next run is due.
 * Points are kept in image coordinates, and the frame's scale and offset are applied only when
 * testing against the viewport, so begin_frame must come before plotted. Each new projection
 * raises a generation number that enters plot_key, so plots made from the old points no longer
 * match.
 */
#include "layers/station_plot.h"

#include <utility>

#include "analysis/objective_analysis.h"
#include "data/mcolor.h"
#include "render/map_projection.h"
#include "render/mgral.h"

namespace {

// Window pixels around the viewport within which a station is still
// plotted: its texts and symbols reach less far from it (a station name of
// 31 characters, centred, about 125 pixels).
constexpr float kCullMargin = 128.0f;

// Beyond this many cells from the anchor a cell index no longer fits the
// 64-bit keys (and no grid of that size could ever have been built).
constexpr double kMaxCellIndex = 0x1p62;

}  // namespace

void mStationThinning::begin(float lon_min, float lon_max, float lat_min, float lat_max, float cell) {
  cells_.clear();
  selected_.clear();
  thinned_ = std::isfinite(cell) && cell > 0;
  if (!thinned_) return;
  lon0_ = lon_min;
  lat0_ = lat_min;
  cell_ = cell;
  // The +1 gives the far edge a column: longitudes 100 to 110 with cell 3 make trunc(3.33) + 1 = 4
  // columns, and a station at 110 falls in column 3, the last.
  columns_ = std::trunc((static_cast<double>(lon_max) - lon_min) / cell_) + 1;
  rows_ = std::trunc((static_cast<double>(lat_max) - lat_min) / cell_) + 1;
}

void mStationThinning::place(double lon, double lat, int station) {
  const double col = std::trunc((lon - lon0_) / cell_), row = std::trunc((lat - lat0_) / cell_);
  // Written so that a NaN fails every test.
  if (!(col >= 0 && col < columns_ && row >= 0 && row < rows_)) return;
  if (!(col < kMaxCellIndex && row < kMaxCellIndex)) return;
  cells_.push_back({static_cast<int64_t>(row), static_cast<int64_t>(col), station});
}

// Sorting brings the entries of a cell together with the highest station index last: if stations 4
// and 9 share a cell, 9 is selected. Including the index in the order makes the result independent
// of how std::sort treats equal elements.
void mStationThinning::finish() {
  std::sort(cells_.begin(), cells_.end(), [](const cell_entry& a, const cell_entry& b) {
    if (a.row != b.row) return a.row < b.row;
    if (a.col != b.col) return a.col < b.col;
    return a.station < b.station;
  });
  // The last station of each cell is the one later in the list.
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const bool last =
        i + 1 == cells_.size() || cells_[i + 1].row != cells_[i].row || cells_[i + 1].col != cells_[i].col;
    if (last) selected_.push_back(cells_[i].station);
  }
}

float mStationThinning::cell_at(float lon, float lat, int pixels) {
  const float d = mGraphicComponent::computeWorldDistance(lon, lat, pixels);
  // A NaN also leaves here unchanged; draw tests the result and falls back to the map's centre.
  if (!(d > 180)) return d;
  const float west = mGraphicComponent::computeWorldDistance(lon, lat, -pixels);
  return std::isfinite(west) && west > 0 && west < d ? west : d;
}

// An empty selection counts as stale, so after an unusable cell size the cell is measured again at
// each thinned drawing.
bool mStationThinning::stale(const char* desc) const {
  return !built_ || selected_.empty() || mGraphicComponent::scale != last_scale_ || last_desc_ != desc;
}

void mStationThinning::remember(const char* desc) {
  built_ = true;
  last_scale_ = mGraphicComponent::scale;
  last_desc_ = desc;
}

bool mStationThinning::lon_in_view(double lon, float west, float east) {
  return longitude_in_box(lon, west, east);
}

bool project_station(double lon, double lat, float* x, float* y, bool cull) {
  if (hMP < 0 || !std::isfinite(lon) || !std::isfinite(lat)) return false;
  if (project_world2image(hMP, x, y, 1, static_cast<float>(lon), static_cast<float>(lat)) != 0) return false;
  if (!std::isfinite(*x) || !std::isfinite(*y)) return false;
  if (!cull) return true;
  int v[4] = {0, 0, 0, 0};
  mgral::getViewport(v);
  // With scale 2 and offset 100, image x -110 lands at window x -120 and is kept for a viewport
  // starting at 0, while -115 lands at -130 and is culled.
  const float vx = *x * mGraphicComponent::scale + mGraphicComponent::offsetx;
  const float vy = *y * mGraphicComponent::scale + mGraphicComponent::offsety;
  return vx >= v[0] - kCullMargin && vx <= v[0] + v[2] + kCullMargin && vy >= v[1] - kCullMargin &&
         vy <= v[1] + v[3] + kCullMargin;
}

// Runs in every update, even when the points are still current, because panning changes the
// offsets without changing the projection.
void mStationPoints::begin_frame() {
  int v[4] = {0, 0, 0, 0};
  mgral::getViewport(v);
  vx0_ = v[0] - kCullMargin;
  vy0_ = v[1] - kCullMargin;
  vx1_ = v[0] + v[2] + kCullMargin;
  vy1_ = v[1] + v[3] + kCullMargin;
  scale_ = mGraphicComponent::scale;
  offx_ = mGraphicComponent::offsetx;
  offy_ = mGraphicComponent::offsety;
}

// Of the station list only the length is compared, so coordinates changed in place need
// invalidate() first. The exact float comparison works because project() used the same one-point
// conversion on the same values.
bool mStationPoints::current(std::size_t n) const {
  if (handle_ != hMP || !(param_ == proj_param) || x_.size() != n) return false;
  // A handle taken again for another projection keeps its number: one
  // station tells.
  for (std::size_t i = 0; i < n; ++i) {
    if (!ok_[i]) continue;
    float x = 0, y = 0;
    return project_world2image(hMP, &x, &y, 1, lon_[i], lat_[i]) == 0 && x == x_[i] && y == y_[i];
  }
  // No station projected last time, so with handle and parameters unchanged there is nothing to
  // compare and nothing to redo.
  return true;
}

void mStationPoints::project() {
  const std::size_t n = lon_.size();
  x_.assign(n, 0.0f);
  y_.assign(n, 0.0f);
  ok_.assign(n, 0);
  handle_ = hMP;
  param_ = proj_param;
  ++generation_;
  // All flags are already 0, so point and plotted refuse every station until there is a
  // projection.
  if (hMP < 0) return;
  // The one-point conversion where the arrays are given none (it gives the
  // same points), so that a kept point is what project_station gives.
  for (std::size_t i = 0; i < n; ++i)
    ok_[i] = std::isfinite(lon_[i]) && std::isfinite(lat_[i]) &&
             project_world2image(hMP, &x_[i], &y_[i], 1, lon_[i], lat_[i]) == 0 && std::isfinite(x_[i]) &&
             std::isfinite(y_[i]);
}

bool mStationPoints::point(int i, float* x, float* y) const {
  if (i < 0 || static_cast<std::size_t>(i) >= ok_.size() || !ok_[static_cast<std::size_t>(i)]) return false;
  *x = x_[static_cast<std::size_t>(i)];
  *y = y_[static_cast<std::size_t>(i)];
  return true;
}

void mStationPlotCache::clear() {
  for (auto& [at, t] : tiles)
    if (t.plots) mgral::deletePlots(t.plots);
  tiles.clear();
  filled = false;
}

// The pan offsets are left out on purpose of reuse: moving the map at one zoom keeps the key,
// while any change in the bits of the scale gives new input to the hash.
uint64_t plot_key(const char* desc, uint64_t params, unsigned points) {
  uint64_t h = params ^ 0x9e3779b97f4a7c15ull;
  auto mix = [&h](uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  };
  uint32_t scale_bits = 0;
  std::memcpy(&scale_bits, &mGraphicComponent::scale, sizeof scale_bits);
  mix(scale_bits);
  mix(static_cast<uint64_t>(mGraphicComponent::theme));
  mix(mGraphicComponent::use_chinese_charset ? 1 : 0);
  mix(mGraphicComponent::highlight_color);
  mix(points);
  // The record's description is a field of 128 characters.
  for (std::size_t i = 0; desc && i < 128 && desc[i]; ++i) mix(static_cast<unsigned char>(desc[i]));
  return h;
}

// Uses the view taken by the last begin_frame. A station outside the margin still has x and y
// written, whereas one that did not project leaves them untouched.
bool mStationPoints::plotted(int i, float* x, float* y) const {
  if (i < 0 || static_cast<std::size_t>(i) >= ok_.size() || !ok_[static_cast<std::size_t>(i)]) return false;
  *x = x_[static_cast<std::size_t>(i)];
  *y = y_[static_cast<std::size_t>(i)];
  const float vx = *x * scale_ + offx_, vy = *y * scale_ + offy_;
  return vx >= vx0_ && vx <= vx1_ && vy >= vy0_ && vy <= vy1_;
}

void set_plot_color(unsigned int colour, bool black_in_publish) {
  if (black_in_publish && mGraphicComponent::theme == 1) colour = 0xFF000000u;
  float r = 0, g = 0, b = 0;
  mcolor_get_norm_component(colour, r, g, b);
  mgral::foregroundColor3f(r, g, b);
}

void plot_text(const char* text, float x, float y, float dx, float dy, unsigned int colour) {
  set_plot_color(colour);
  mGraphicComponent::drawString(text, x, y, dx, dy, 0, 1);
}

bool store_station_analysis(mGraphicLayerContour& layer, int element, bool replace, const tavrix_data3& set,
                            int level, const obj_analysis_param& oa, isoline_analysis_param ia,
                            CoordinateConverter* conv) {
  tavrix_data4 grid;
  tag_isoline_layer lines;
  // The results go into locals first, so a failed analysis returns before the layer is touched.
  if (!do_objective_analysis(layer.path.c_str(), set, level, element, oa, ia, grid, lines)) return false;
  if (replace || layer.get_contour_param(element))
    layer.replace_contour(element, grid, std::move(lines), oa, ia, conv);
  else
    layer.add_contour(element, grid, std::move(lines), oa, ia, conv);
  return true;
}
