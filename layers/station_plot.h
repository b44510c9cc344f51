#pragma once
// What the station-plot layers (surface, upper-air, station value, city
// forecast) share: the box of their stations, the thinning that keeps one
// station per cell of a few tens of window pixels so that plots never pile
// up, projecting a station to its plot point, the plot colour, and the
// objective analysis of their station values into contours. GUI thread only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "analysis/analysis_param.h"
#include "data/diamond_station.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/coordinate_converter.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"
#include "render/view_box.h"

// The longitude-latitude box of a layer's stations, as floats; with no
// station it keeps its start values. Stations whose coordinates are not
// finite are left out (they cannot be plotted).
struct tag_station_range {
  float lon_min = 360, lon_max = -360, lat_min = 90, lat_max = -90;

  template <typename Stations>
  void find(const Stations& stations) {
    *this = tag_station_range();
    for (const auto& s : stations) {
      const float lon = static_cast<float>(s.lon), lat = static_cast<float>(s.lat);
      if (!std::isfinite(lon) || !std::isfinite(lat)) continue;
      if (lon < lon_min) lon_min = lon;
      if (lon > lon_max) lon_max = lon;
      if (lat < lat_min) lat_min = lat;
      if (lat > lat_max) lat_max = lat;
    }
  }
};

// The station layers look for stations to plot within the view's box
// (view_geographic_box, render/view_box.h); stations outside the window are
// still left out by their projection (project_station).

// One station per cell of a grid anchored at the smallest longitude and
// latitude of the data: column (lon - lon_min) / cell and row
// (lat - lat_min) / cell, both truncated toward zero, inside the grid that
// covers the data range; a later station of a cell replaces an earlier one.
// Only the cells that hold a station are kept, so the memory follows the
// number of stations and not the square of the zoom, and the stations chosen
// are those a full grid of the data range would choose.
//
// Each layer owns one: the selection it holds was made for that layer's
// stations at the view scale of its last rebuilding.
class mStationThinning {
 public:
  // Rebuilds the selection. A cell size that is zero, negative or not
  // finite leaves the selection empty and unthinned (thinned() false).
  template <typename Stations>
  void generate(const Stations& stations, float lon_min, float lon_max, float lat_min, float lat_max,
                float cell) {
    begin(lon_min, lon_max, lat_min, lat_max, cell);
    if (!thinned_) return;
    int index = 0;
    // Each station as a float, as the data range takes it: a station on the
    // range's eastern or northern edge then never lies past it by the
    // rounding of its double and so outside the last column or row.
    for (const auto& s : stations) place(static_cast<float>(s.lon), static_cast<float>(s.lat), index++);
    finish();
  }

  // Plots the stations of a layer in the view being drawn: every station
  // inside the visible box when thinning is off (or the cell size is not
  // usable); otherwise the station of every occupied cell, in cell order
  // (rows from the south, west to east within a row). The selection is
  // rebuilt when the view scale or the description differs from those of
  // its last rebuilding or when there is none; the cell is the distance
  // `pixels` window pixels span at the centre of the data range clipped to
  // the visible box, or at the map's centre when none can be measured there.
  // Nothing is drawn for a layer without stations.
  template <typename Stations, typename Plot>
  void draw(const Stations& stations, const tag_station_range& range, int pixels, const char* desc,
            Plot plot) {
    if (stations.empty()) return;
    float west = 0, east = 0, south = 0, north = 0;
    view_geographic_box(&west, &east, &south, &north);
    if (mGraphicComponent::apply_dynamic_content) {
      if (stale(desc)) {
        const float w = std::max(range.lon_min, west), e = std::min(range.lon_max, east);
        const float s = std::max(range.lat_min, south), n = std::min(range.lat_max, north);
        // A network about 180 whose eastern stations are given west of it
        // has its middle across 180, not at 0 E.
        float middle = (w + e) / 2;
        if (range.lon_max - range.lon_min > 180) middle_across_180(stations, &middle);
        float cell = cell_at(middle, (s + n) / 2, pixels);
        // That middle may lie where nothing can be measured (the far side of
        // an orthographic globe): the cell is then measured at the map's
        // centre.
        if (!(std::isfinite(cell) && cell > 0))
          cell = cell_at(proj_param.ProjectionCenterLon, proj_param.ProjectionCenterLat, pixels);
        generate(stations, range.lon_min, range.lon_max, range.lat_min, range.lat_max, cell);
        remember(desc);
      }
      if (thinned_) {
        for (int i : selected_) plot(i);
        return;
      }
    }
    int index = 0;
    for (const auto& s : stations) {
      if (lon_in_view(s.lon, west, east) && s.lat >= south && s.lat <= north) plot(index);
      ++index;
    }
  }

  // Station indices of the occupied cells, in cell order.
  const std::vector<int>& selection() const { return selected_; }
  bool thinned() const { return thinned_; }
  // Capacity kept for the cells (the memory a rebuilding holds on to).
  std::size_t cell_capacity() const { return cells_.capacity() + selected_.capacity(); }
  // Forgets the selection: the next drawing rebuilds it (after a change of
  // projection, whose distances the cells were measured in).
  void invalidate() { built_ = false; }

  // Whether a longitude lies in [west, east], also when one side counts
  // longitudes past 180 and the other does not (a world view centred on
  // 110E spans -70 to 290).
  static bool lon_in_view(double lon, float west, float east);

 private:
  struct cell_entry {
    int64_t row, col;
    int station;
  };
  // The middle of the stations' longitudes across 180, when every station
  // lies within 90 degrees of 180; false, with `lon` left alone, otherwise.
  template <typename Stations>
  static bool middle_across_180(const Stations& stations, float* lon) {
    double lo = 360, hi = 0;
    for (const auto& st : stations) {
      const double l = st.lon;
      if (!std::isfinite(l) || !std::isfinite(double(st.lat))) continue;
      if (!(std::fabs(std::remainder(l - 180, 360.0)) < 90)) return false;
      const double east = l < 0 ? l + 360 : l;
      lo = std::min(lo, east);
      hi = std::max(hi, east);
    }
    if (!(lo <= hi)) return false;
    *lon = static_cast<float>(std::remainder((lo + hi) / 2, 360.0));
    return true;
  }
  // The distance `pixels` window pixels span at (lon, lat)
  // (computeWorldDistance); a step across 180, which that distance counts
  // as nearly a turn of the globe, is measured westward instead.
  static float cell_at(float lon, float lat, int pixels);
  void begin(float lon_min, float lon_max, float lat_min, float lat_max, float cell);
  void place(double lon, double lat, int station);
  void finish();
  bool stale(const char* desc) const;
  void remember(const char* desc);

  double lon0_ = 0, lat0_ = 0, cell_ = 0, columns_ = 0, rows_ = 0;
  std::vector<cell_entry> cells_;
  std::vector<int> selected_;
  bool thinned_ = false;
  bool built_ = false;
  float last_scale_ = 0;
  std::string last_desc_;
};

// The scaled image point of a station (project_world2image on hMP). False
// when the station cannot be plotted: its coordinates do not project or,
// with `cull`, the point lies so far outside the viewport that nothing of
// its plot would show.
bool project_station(double lon, double lat, float* x, float* y, bool cull = true);

// The image points of a list of stations under the base map's projection,
// kept while it stays (they change with the projection only, not with pan
// or zoom), and whether a point lies near enough to the viewport for its
// plot to show, as project_station tells: so a frame tests every station
// with a few multiplications instead of projecting it.
class mStationPoints {
 public:
  // Projects the stations again when the projection is not the one they
  // were projected for (another handle, another parameter block, or a
  // station that no longer lands where it did); takes the viewport and
  // view transform of the frame being drawn.
  template <typename Stations>
  void update(const Stations& stations) {
    begin_frame();
    if (current(stations.size())) return;
    lon_.clear();
    lat_.clear();
    for (const auto& s : stations) {
      lon_.push_back(static_cast<float>(s.lon));
      lat_.push_back(static_cast<float>(s.lat));
    }
    project();
  }
  // The image point of station i when it can be plotted in this frame.
  bool plotted(int i, float* x, float* y) const;
  // The image point of station i when it projects, wherever the view is.
  bool point(int i, float* x, float* y) const;
  // Changes with each projection the points were made for.
  unsigned generation() const { return generation_; }
  // Forgets the points (a projection change).
  void invalidate() { handle_ = -2; }

 private:
  void begin_frame();
  bool current(std::size_t n) const;
  void project();

  std::vector<float> lon_, lat_, x_, y_;
  std::vector<unsigned char> ok_;
  int handle_ = -2;
  unsigned generation_ = 0;
  tavrixproj_param param_{};
  float vx0_ = 0, vy0_ = 0, vx1_ = 0, vy1_ = 0;  // viewport with the cull margin
  float scale_ = 1, offx_ = 0, offy_ = 0;
};

// A value a station report gives: not the missing mark (9999) and a number
// that can be written.
inline bool plot_value_given(double v) {
  return v != TAVRIX_UNDEF && std::isfinite(v);
}

// A plot text at offset (dx, dy) from the image point (x, y), in the
// toolkit's offset units, at the normal size and in its colour (black in the
// Publish theme).
void plot_text(const char* text, float x, float y, float dx, float dy, unsigned int colour);

// Sets the drawing colour of a plot element (0xAARRGGBB; alpha unused); in
// the Publish theme (1) the plots of the observation layers are black.
void set_plot_color(unsigned int colour, bool black_in_publish = true);

// The wind of a station as the auxiliary value of a pressure or height
// analysis carries it: speed * 10000 + direction. The analysis reads the
// speed back as the whole part of aux / 10000, so only the speed's whole
// part is put in: a fraction would be taken for part of the direction (6.5
// m/s from 200 degrees read as 6 m/s from 5200) and a missing direction
// (9999) would no longer read as missing.
inline double station_wind_aux(double speed, double direction) {
  return 10000 * std::trunc(speed) + direction;
}

// One element of analyse_station_elements: analyses `set` and stores the
// contour. True when the analysis succeeded.
bool store_station_analysis(mGraphicLayerContour& layer, int element, bool replace, const tavrix_data3& set,
                            int level, const obj_analysis_param& oa, isoline_analysis_param ia,
                            CoordinateConverter* conv);

// The objective analysis of station values shared by the station layers:
// for `element`, or for every element of the contour list when it is -1
// (false at once when the list is empty), `build` (element, set) fills the
// station-value set to analyse and returns false for an element the layer
// does not analyse, which ends the call with false. Each set is analysed at
// `level` with its own copy of `ia`, the layer's data file naming the
// background model; on success the contour is replaced
// (element -1, or an element already in the list) or added, drawn through
// `conv`; a failed analysis leaves the element's contour as it was. Returns
// the result of the last analysis.
template <typename Build>
bool analyse_station_elements(mGraphicLayerContour& layer, int element, int level,
                              const obj_analysis_param& oa, const isoline_analysis_param& ia,
                              CoordinateConverter* conv, Build build) {
  std::vector<int> elements;
  if (element == -1) {
    if (layer.contour_count == 0) return false;
    for (const mContourData& e : layer.contours) elements.push_back(e.element);
  } else {
    elements.push_back(element);
  }
  bool ok = false;
  for (int id : elements) {
    tavrix_data3 set;
    if (!build(id, set)) return false;
    set.count = static_cast<int>(set.stations.size());
    ok = store_station_analysis(layer, id, element == -1, set, level, oa, ia, conv);
  }
  return ok;
}

// A station layer's plots kept for the zoom they were made at (by the
// toolkit: mgral::beginPlots), so that a frame at that zoom draws them in a
// few draws however many stations there are, and only the parts of the map
// in view: the thinned stations are put in square tiles of the window at
// that zoom, and a tile's plots are made when it first comes into view.
// Everything is made again when the zoom or anything a plot shows changes
// (the key). Stations of a tile the toolkit cannot keep are drawn directly.
class mStationPlotCache {
 public:
  static constexpr float kTile = 512;  // window pixels

  mStationPlotCache() = default;
  mStationPlotCache(const mStationPlotCache&) = delete;
  mStationPlotCache& operator=(const mStationPlotCache&) = delete;
  ~mStationPlotCache() { clear(); }

  // Frees every tile's plots and the stations chosen.
  void clear();

  struct tile {
    std::vector<int> stations;  // in the thinning's order
    unsigned int plots = 0;     // 0: drawn directly
    bool made = false;
  };
  uint64_t key = 0;
  bool filled = false;  // the tiles hold the stations for `key`
  bool kept = false;    // the stations chosen do not move with the view (thinned)
  std::map<std::pair<int64_t, int64_t>, tile> tiles;  // by (row, column)
};

// A 64-bit hash of values (numbers, or records without padding, whose
// bytes are their values), for the key of kept plots.
template <typename... T>
uint64_t plot_signature(const T&... values) {
  static_assert(((std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>) && ...),
                "values whose bytes tell them apart");
  uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&h](const auto& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    for (std::size_t i = 0; i < sizeof v; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  };
  (add(values), ...);
  return h;
}

// The key of kept plots of a layer with description `desc`, parameters of
// signature `params` and stations projected in `points` generation: the
// zoom and every global a plot reads.
uint64_t plot_key(const char* desc, uint64_t params, unsigned points);

// What the station-plot layers share: a copy of their record (a description
// and a list of stations with longitude and latitude), the box of its
// stations, their thinning, and the map converter, bound to the hMP current
// at construction, that their contours are drawn through. Base is
// mGraphicLayerContour for the layers with analysed contours, mGraphicLayer
// for the others.
template <typename Base, typename Record>
class mStationPlotLayer : public Base {
 public:
  mStationPlotLayer(std::string path, Record record)
      : Base(std::move(path)), data(std::move(record)), converter(hMP) {
    range.find(data.stations);
  }

  // The record's description.
  std::string name() override { return std::string(data.desc, strnlen(data.desc, sizeof data.desc)); }
  // Keeps the converter on the base map's projection; the cells, measured in
  // its distances, are chosen again at the next drawing.
  void OnProjChange() override {
    converter.projection = hMP;
    thinning.invalidate();
    points.invalidate();
    kept_plots.clear();
    Base::OnProjChange();
  }
  // The kept plots are the toolkit's: made again in a new one.
  void GenBatchList() override {
    kept_plots.clear();
    Base::GenBatchList();
  }
  void find_data_range() { range.find(data.stations); }
  void generate_station_histogram(float lon_min, float lon_max, float lat_min, float lat_max, float cell) {
    thinning.generate(data.stations, lon_min, lon_max, lat_min, lat_max, cell);
  }

  const Record& record() const { return data; }
  const tag_station_range& data_range() const { return range; }
  const mStationThinning& histogram() const { return thinning; }

 protected:
  // The stations of the view, thinned to one per cell of `pixels` window
  // pixels, each handed to `plot` by its index.
  // Only the stations whose plots can show are handed on: the others are
  // passed over on their kept image points, never projected.
  // With thinning on, the plots are kept for the zoom (mStationPlotCache);
  // `params` is the signature of everything of the layer a plot shows.
  template <typename Plot>
  void draw_stations(int pixels, Plot plot, uint64_t params = 0) {
    points.update(data.stations);
    drawing_ = true;
    float x, y;
    auto direct = [&](int i) {
      if (points.plotted(i, &x, &y)) plot(i);
    };
    if (!mGraphicComponent::apply_dynamic_content) {
      thinning.draw(data.stations, range, pixels, data.desc, direct);
      drawing_ = false;
      return;
    }
    mStationPlotCache& c = kept_plots;
    const uint64_t key = plot_key(data.desc, params, points.generation());
    if (!c.filled || c.key != key) {
      c.clear();
      c.key = key;
      std::vector<int> order;
      thinning.draw(data.stations, range, pixels, data.desc, [&](int i) { order.push_back(i); });
      c.kept = thinning.thinned();
      const float s = mGraphicComponent::scale;
      for (int i : order) {
        if (!points.point(i, &x, &y)) continue;
        const auto row = static_cast<int64_t>(std::floor(y * s / mStationPlotCache::kTile));
        const auto col = static_cast<int64_t>(std::floor(x * s / mStationPlotCache::kTile));
        c.tiles[{row, col}].stations.push_back(i);
      }
      c.filled = true;
    }
    if (!c.kept) {
      // Unthinned the stations follow the view's box: chosen anew each frame.
      c.filled = false;
      thinning.draw(data.stations, range, pixels, data.desc, direct);
      drawing_ = false;
      return;
    }
    // The tiles that reach into the view with the cull margin of a plot.
    int v[4] = {0, 0, 0, 0};
    mgral::getViewport(v);
    const float margin = 128, t = mStationPlotCache::kTile;
    const auto row0 = static_cast<int64_t>(std::floor((v[1] - margin - mGraphicComponent::offsety) / t));
    const auto row1 = static_cast<int64_t>(std::floor((v[1] + v[3] + margin - mGraphicComponent::offsety) / t));
    const auto col0 = static_cast<int64_t>(std::floor((v[0] - margin - mGraphicComponent::offsetx) / t));
    const auto col1 = static_cast<int64_t>(std::floor((v[0] + v[2] + margin - mGraphicComponent::offsetx) / t));
    for (auto it = c.tiles.lower_bound({row0, std::numeric_limits<int64_t>::min()});
         it != c.tiles.end() && it->first.first <= row1; ++it) {
      if (it->first.second < col0 || it->first.second > col1) continue;
      mStationPlotCache::tile& tl = it->second;
      if (!tl.made) {
        tl.made = true;
        tl.plots = mgral::beginPlots();
        if (tl.plots) {
          keeping_ = true;
          for (int i : tl.stations) plot(i);
          keeping_ = false;
          if (!mgral::endPlots()) tl.plots = 0;
        }
      }
      if (tl.plots)
        mgral::drawPlots(tl.plots);
      else
        for (int i : tl.stations) direct(i);
    }
    drawing_ = false;
  }
  // The station of an index with its plot point; null when the index lies
  // outside the list or the station cannot be plotted (project_station).
  auto plotted(int index, float* x, float* y) -> const typename decltype(Record::stations)::value_type* {
    if (index < 0 || index >= static_cast<int>(data.stations.size())) return nullptr;
    if (!drawing_) points.update(data.stations);
    // Kept plots hold every station of their tile, in view or not.
    const bool at = keeping_ ? points.point(index, x, y) : points.plotted(index, x, y);
    return at ? &data.stations[static_cast<std::size_t>(index)] : nullptr;
  }

  Record data;
  tag_station_range range;
  mStationThinning thinning;
  CoordinateConverterMap converter;
  mStationPoints points;
  mStationPlotCache kept_plots;

 private:
  bool drawing_ = false;  // inside draw_stations, whose frame the points were taken for
  bool keeping_ = false;  // making a tile's kept plots
};
