#include "layers/mgraphic_layer_stream.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "analysis/do_isoline_analysis.h"
#include "analysis/grid_diag.h"
#include "analysis/thermo_func.h"
#include "data/mcolor.h"
#include "layers/owned_values.h"
#include "layers/station_plot.h"
#include "layers/sublayer_contours.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/tavrix_map.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPaletteSize = 18;  // MCOLOR_ISOLINE

unsigned int palette_color(int index) {
  return index >= 0 && index < kPaletteSize ? MCOLOR_ISOLINE[index] : 0;
}

const double* values_of(data_smartPtr<double>* node) {
  return node ? node->array : nullptr;
}

bool projects(float lon, float lat) {
  float x, y;
  return project_world2image(hMP, &x, &y, 1, lon, lat) == 0 && std::isfinite(x) && std::isfinite(y);
}

// The place on the map in the middle of the viewport; false when the middle
// lies off the map.
bool view_middle_on_map(float* lon, float* lat) {
  int v[4] = {0, 0, 0, 0};
  mgral::getViewport(v);
  float ix = 0, iy = 0;
  mGraphicComponent::convertCoordDev2Image(v[0] + v[2] / 2, v[1] + v[3] / 2, &ix, &iy);
  return project_image2world(hMP, lon, lat, 1, ix, iy) == 0;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const tagGraphicLayerStreamParam& p) {
  return os << p.color_index << ' ' << p.color << ' ' << p.line_width << ' ' << p.line_style << ' '
            << p.display_mode << ' ' << p.density << ' ' << p.grid_step << ' ' << p.speed_threshold << ' '
            << p.contour_mask;
}

std::istream& operator>>(std::istream& is, tagGraphicLayerStreamParam& p) {
  tagGraphicLayerStreamParam r;
  if (is >> r.color_index >> r.color >> r.line_width >> r.line_style >> r.display_mode >> r.density >>
      r.grid_step >> r.speed_threshold >> r.contour_mask) {
    r.grid_step = std::max(r.grid_step, 1);
    p = r;
  }
  return is;
}

mGraphicLayerStream::mGraphicLayerStream(std::string p, tavrix_data11 record,
                                         const CoordinateConverterTlogp* conv)
    : mGraphicLayerContour(std::move(p)), data(std::move(record)), map_converter(hMP) {
  param.color_index = assign_contour_color();
  param.color = palette_color(param.color_index);
  if (conv) {
    tlogp_converter = *conv;
    converter = &tlogp_converter;
  } else {
    converter = &map_converter;
  }
  if (compute_streamline()) create_streamline_list();
}

mGraphicLayerStream::~mGraphicLayerStream() {
  delete_streamline_list();
  if (param.color_index >= 0) release_contour_color(param.color_index);
}

bool mGraphicLayerStream::compute_streamline() {
  strmStreamlineBuilder builder(&lines);
  streamline_analysis_gx tracer(&builder);
  if (!tracer.create_streamline(values_of(data.gridU), values_of(data.gridV), data.nx, data.ny, data.lon1,
                                data.lat1, data.dlon, data.dlat, tavrix_data11::undef, param.density)) {
    std::fputs("streamline analysis fails.\n", stderr);
    return false;
  }
  return true;
}

bool mGraphicLayerStream::ComputeStreamline(int density) {
  param.density = density;
  if (!compute_streamline()) return false;
  delete_streamline_list();
  create_streamline_list();
  return true;
}

void mGraphicLayerStream::delete_streamline_list() {
  if (list) mgral::deleteBatchLists(list, 1);
  list = 0;
}

void mGraphicLayerStream::create_streamline_list() {
  list = mgral::newBatchList();
  if (!list) return;
  draw_streamline();
  mgral::endBatchList();
}

void mGraphicLayerStream::draw_streamline() {
  std::vector<tag_mpoint> points;
  // A point the converter cannot place breaks the line there rather than
  // joining its neighbours across the gap.
  auto draw_piece = [&](const std::vector<tag_mpoint>& geo) {
    points.clear();
    for (const tag_mpoint& g : geo) {
      float x, y;
      if (converter->convert(g.x, g.y, &x, &y) != 0) {
        if (points.size() > 1) mgral::drawGeometricObject(3, points.data(), static_cast<int>(points.size()));
        points.clear();
        continue;
      }
      points.push_back({x, y, 0});
    }
    if (points.size() > 1) mgral::drawGeometricObject(3, points.data(), static_cast<int>(points.size()));
  };
  // On a map whose edges are the meridian opposite its centre (all but the
  // polar and orthographic maps) a line across that meridian is cut there
  // and each piece drawn to the map's edge: joined, it would run the long
  // way across the whole map.
  const bool cut = converter == &map_converter;
  std::vector<tag_mpoint> geo;
  std::vector<std::vector<tag_mpoint>> pieces;
  for (const tagSTREAMLINE& line : lines.lines) {
    geo.clear();
    for (const tagSTREAMLINE_POINT& p : line.points)
      geo.push_back({static_cast<float>(p.x), static_cast<float>(p.y), 0});
    if (cut && split_at_map_edges(geo, false, pieces)) {
      for (const std::vector<tag_mpoint>& piece : pieces) draw_piece(piece);
      continue;
    }
    draw_piece(geo);
  }
  // An open arrow head: two strokes 10 units long, 150 degrees either side
  // of the flow, at the downstream end of each arrow segment.
  const double side = 150.0 * kPi / 180.0;
  for (const tagSTREAMLINE_ARROW& a : lines.arrows) {
    float x0, y0, x1, y1;
    if (converter->convert(static_cast<float>(a.x0), static_cast<float>(a.y0), &x0, &y0) != 0 ||
        converter->convert(static_cast<float>(a.x1), static_cast<float>(a.y1), &x1, &y1) != 0)
      continue;
    // An arrow across the map's edge: its ends stand at the two edges, and
    // the flow's direction at the head is that of the piece ending there.
    if (cut) {
      geo = {{static_cast<float>(a.x0), static_cast<float>(a.y0), 0},
             {static_cast<float>(a.x1), static_cast<float>(a.y1), 0}};
      float ex, ey;
      if (split_at_map_edges(geo, false, pieces) && pieces.size() > 1 && pieces.back().size() > 1) {
        const tag_mpoint& e = pieces.back()[pieces.back().size() - 2];
        if (converter->convert(e.x, e.y, &ex, &ey) == 0) x0 = ex, y0 = ey;
      }
    }
    const double angle = std::atan2(double(y1) - y0, double(x1) - x0);
    const tag_mpoint head[5] = {
        {x1, y1, 0},
        {static_cast<float>(x1 + 10 * std::cos(angle + side)),
         static_cast<float>(y1 + 10 * std::sin(angle + side)), 0},
        {x1, y1, 0},
        {static_cast<float>(x1 + 10 * std::cos(angle - side)),
         static_cast<float>(y1 + 10 * std::sin(angle - side)), 0},
        {x1, y1, 0},
    };
    mgral::drawGeometricObject(3, head, 5);
  }
}

int mGraphicLayerStream::grid_step_for_distance(int d) {
  if (d <= 0) return 60;
  if (d >= 3600) return 1;
  return static_cast<int>(60.0 / std::sqrt(double(d)) + 0.5);
}

void mGraphicLayerStream::draw_points() {
  const double* u = values_of(data.gridU);
  const double* v = values_of(data.gridV);
  if (!u || !v || data.nx <= 0 || data.ny <= 0) return;
  if (mGraphicComponent::apply_dynamic_content) {
    const std::string desc(data.desc, strnlen(data.desc, sizeof data.desc));
    if (mGraphicComponent::scale != step_scale || desc != step_desc) {
      float west, east, south, north;
      mGraphicComponent::getGeographicRange(&west, &east, &south, &north);
      // With a corner of the view off the map (an orthographic globe inside
      // the window) the box has no south-west corner to measure at: the
      // step is measured at the grid's own south-west point.
      if (!view_corners_on_map()) {
        west = static_cast<float>(data.lon1), south = static_cast<float>(data.lat1);
        // A grid point behind the globe (the south pole of a world grid
        // seen from the north) has no place to measure at: the step is then
        // measured at the place in the middle of the view.
        if (!projects(west, south) ||
            !projects(static_cast<float>(west + data.dlon), static_cast<float>(south + data.dlat))) {
          float lon, lat;
          if (view_middle_on_map(&lon, &lat)) west = lon, south = lat;
        }
      }
      // A grid stored from the north steps south of the corner; within a
      // step of the south pole that step passes the pole and has no place:
      // it is then taken northward, into the view.
      float lat2 = static_cast<float>(south + data.dlat);
      if (!projects(static_cast<float>(west + data.dlon), lat2)) lat2 = static_cast<float>(south - data.dlat);
      const int d = mGraphicComponent::computeDeviceDistanceSqr(west, south,
                                                                static_cast<float>(west + data.dlon), lat2);
      param.grid_step = grid_step_for_distance(d);
      step_scale = mGraphicComponent::scale;
      step_desc = desc;
    }
  }
  const int step = std::max(param.grid_step, 1);
  // Map north turns the barbs only on the map; the section canvas has none.
  const bool on_map = converter == &map_converter;
  for (int row = 0; row < data.ny; row += step) {
    const double lat = data.lat1 + row * data.dlat;
    for (int col = 0; col < data.nx; col += step) {
      const double lon = data.lon1 + col * data.dlon;
      const std::size_t k = static_cast<std::size_t>(row) * data.nx + col;
      // A component that is no number ("nan", "inf" in the file) is as
      // unknown as a missing one.
      if (u[k] == tavrix_data11::undef || v[k] == tavrix_data11::undef || !std::isfinite(u[k]) ||
          !std::isfinite(v[k]))
        continue;
      double speed, dir;
      uv2magdir(&speed, &dir, u[k], v[k]);
      if (speed < param.speed_threshold) continue;
      float x, y;
      if (converter->convert(static_cast<float>(lon), static_cast<float>(lat), &x, &y) != 0) continue;
      if (on_map)
        dir += mGraphicComponent::compute_wind_delta(static_cast<float>(lon), static_cast<float>(lat));
      if (param.display_mode == 1)
        mGraphicComponent::drawWind(static_cast<float>(speed), static_cast<float>(dir), x, y);
      else
        mGraphicComponent::drawVectorArrow(static_cast<float>(speed), static_cast<float>(dir), x, y);
    }
  }
}

void mGraphicLayerStream::Draw() {
  DrawContour(static_cast<int>(param.contour_mask), false);

  unsigned int c;
  if (mGraphicComponent::theme == 1)
    c = 0xff000000u;
  else if (param.color_index == -1)
    c = param.color;
  else {
    c = palette_color(param.color_index);
    // The table's first entry has no colour: white on black, black otherwise.
    if (c == 0) c = mGraphicComponent::theme == 0 ? 0xffffffffu : 0xff000000u;
  }
  float r, g, b;
  mcolor_get_norm_component(c, r, g, b);
  mgral::foregroundColor3f(r, g, b);

  const float width = mgral::getLineWidth();
  mgral::setLineWidth(static_cast<float>(param.line_width));
  if (param.line_style != 0) mgral::setLineStyle(1, static_cast<unsigned short>(param.line_style));
  if (param.display_mode == 0) {
    if (list)
      mgral::executeBatchList(list);
    else
      draw_streamline();
  } else {
    draw_points();
  }
  mgral::setLineWidth(width);
  mgral::setLineStyle(0, 0);
}

void mGraphicLayerStream::DrawAlwaysOn() {
  DrawContour(static_cast<int>(param.contour_mask), true);
}

void mGraphicLayerStream::OnProjChange() {
  map_converter.projection = hMP;
  // The grid step was measured in the distances of the old projection.
  step_scale = -1;
  mGraphicLayerContour::OnProjChange();
  delete_streamline_list();
  create_streamline_list();
}

void mGraphicLayerStream::GenBatchList() {
  mGraphicLayerContour::GenBatchList();
  delete_streamline_list();
  create_streamline_list();
}

unsigned int mGraphicLayerStream::color() {
  return param.color_index == -1 ? param.color : palette_color(param.color_index);
}

std::string mGraphicLayerStream::name() {
  return std::string(data.desc, strnlen(data.desc, sizeof data.desc));
}

int mGraphicLayerStream::derived_field(int id, double* out, double* lo, double* hi) const {
  const double* u = values_of(data.gridU);
  const double* v = values_of(data.gridV);
  const double scale = 1.0 / tavrix_physics_unit[id];
  if (id == 8) return compute_field_isotachs(out, lo, hi, u, v, scale, data.nx, data.ny);
  if (id != 16 && id != 17) return 1;
  const auto form = id == 16 ? compute_field_div : compute_field_vor;
  // Only a map layer's grid is one of longitudes: a cross section's columns
  // are its samples.
  const int turn = grid_turn_round_the_earth(data.dlon, data.nx);
  if (!u || !v || converter != &map_converter || turn == 0)
    return form(out, lo, hi, u, v, data.lat1, data.dlat, data.lon1, data.dlon, scale, data.nx, data.ny);
  // A grid round the earth: formed on the grid widened by a column either
  // side, so that its first and last columns take centred differences
  // across the first meridian, then cut back.
  constexpr int kWrap = 1;
  const int wide = data.nx + 2 * kWrap;
  std::vector<double> wu, wv, field;
  if (!grid_widened_round_the_earth(u, data.nx, data.ny, kWrap, wu, turn) ||
      !grid_widened_round_the_earth(v, data.nx, data.ny, kWrap, wv, turn)) {
    std::fputs("Memory allocation error in mGraphicLayerStream::ComputeIsoline().\n", stderr);
    return 1;
  }
  try {
    field.resize(wu.size());
  } catch (const std::bad_alloc&) {
    std::fputs("Memory allocation error in mGraphicLayerStream::ComputeIsoline().\n", stderr);
    return 1;
  }
  if (form(field.data(), lo, hi, wu.data(), wv.data(), data.lat1, data.dlat, data.lon1 - kWrap * data.dlon,
           data.dlon, scale, wide, data.ny) != 0)
    return 1;
  *lo = DBL_MAX, *hi = -DBL_MAX;
  for (int j = 0; j < data.ny; ++j)
    for (int i = 0; i < data.nx; ++i) {
      const double x = field[static_cast<std::size_t>(j) * wide + i + kWrap];
      out[static_cast<std::size_t>(j) * data.nx + i] = x;
      if (x == tavrix_data4::undef) continue;
      *lo = std::min(*lo, x), *hi = std::max(*hi, x);
    }
  return 0;
}

bool mGraphicLayerStream::ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) {
  const std::vector<int> elements = contour_elements(*this, element);
  if (elements.empty()) return false;
  const std::size_t n =
      static_cast<std::size_t>(std::max(data.nx, 0)) * static_cast<std::size_t>(std::max(data.ny, 0));

  bool ok = false;
  for (int id : elements) {
    if (id != 8 && id != 16 && id != 17) return false;
    tavrix_data4 grid;
    grid.year = data.year, grid.month = data.month, grid.day = data.day, grid.hour = data.hour;
    grid.aging = data.aging, grid.level = data.level;
    grid.dlon = data.dlon, grid.dlat = data.dlat, grid.lon1 = data.lon1, grid.lon2 = data.lon2;
    grid.lat1 = data.lat1, grid.lat2 = data.lat2, grid.nx = data.nx, grid.ny = data.ny;
    owned_values out = allocate_values(n);
    if (!out) {
      std::fputs("Memory allocation error in mGraphicLayerStream::ComputeIsoline().\n", stderr);
      return false;
    }
    double lo = 0, hi = 0;
    const int failed = derived_field(id, out.get(), &lo, &hi);
    // A field without a single value has no levels to draw.
    if (failed || !(lo <= hi)) {
      ok = false;
      continue;
    }
    grid.set_gridPtr(out.release());

    // Levels on multiples of the interval inside the field's range; an unset
    // interval takes the element's default levels instead.
    double start, interval = ia.value_interval, end;
    if (std::isfinite(interval) && interval > 0) {
      start = std::floor((lo + interval) / interval) * interval;
      end = std::floor(hi / interval) * interval;
    } else {
      calccontourvalues(id, data.level, lo, hi, &start, &interval, &end);
    }
    grid.interval = interval, grid.start = start, grid.end = end;
    fill_unset_isoline_param(ia, data.lon1, data.lon2, data.lat1, data.lat2, data.dlon, data.dlat, start,
                             interval, end);

    tag_isoline_layer result;
    ok = do_isoline_analysis(grid, result, ia);
    if (ok) store_contour(*this, element, id, grid, std::move(result), oa, ia, converter);
  }
  return ok;
}

int mGraphicLayerStream::update_graph_param(mGraphicLayerContour* source, int mask) {
  auto* from = dynamic_cast<mGraphicLayerStream*>(source);
  if (from && from != this) {
    // The colours change hands as the contours' do: deleting the source then
    // gives back the index this layer was first handed, not the one it uses.
    const int own_index = param.color_index;
    const unsigned int own_color = param.color;
    const int traced = param.density;
    param = from->param;
    from->param.color_index = own_index;
    from->param.color = own_color;
    // The streamlines shown are those of the density taken over.
    if (param.density != traced) ComputeStreamline(param.density);
  }
  return mGraphicLayerContour::update_graph_param(source, mask);
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerStream& layer) {
  os << static_cast<const mGraphicLayerContour&>(layer);
  return os << layer.param << '\n';
}
