#include "layers/mgraphic_layer_preprojected_grid.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "layers/sublayer_contours.h"
#include "render/map_projection.h"

namespace {

// GRIB2 grid definition template of a polar stereographic grid.
constexpr int kPolarStereographicTemplate = 20;

}  // namespace

mGraphicLayerPreprojectedGrid::mGraphicLayerPreprojectedGrid(std::string p, tavrix_data4 g)
    : mGraphicLayerContour(std::move(p)), data(std::move(g)), converter(0, hMP, -1) {
  if (data.smooth == kPolarStereographicTemplate) {
    // The reader keeps the orientation longitude and the true latitude of
    // such a grid in its last-longitude and last-latitude fields. The true
    // latitude lies on its pole's side of the equator; the first point need
    // not (a hemispheric grid's corner lies beyond the equator), so it
    // decides only when no true latitude is given.
    const double side = data.lat2 != 0 ? data.lat2 : data.lat1;
    converter.source_type = side > 0 ? PROJ_POLAR_NORTH : PROJ_POLAR_SOUTH;
    // The grid converts through its projection in kilometres only, but the
    // handle is shared: a map switched later to this very projection takes
    // it with the scale and origin it was made with, so it is made with the
    // map's own.
    int x0 = 0, y0 = 0;
    float scale = 1.0f;
    if (const tag_proj_handle* map = proj_handle_info(hMP)) x0 = map->x0, y0 = map->y0, scale = map->scale;
    converter.source_handle = GetMP(converter.source_type, x0, y0, static_cast<float>(data.lon2),
                                    static_cast<float>(data.lat2), scale);
  }
}

mGraphicLayerPreprojectedGrid::~mGraphicLayerPreprojectedGrid() {
  ReleaseMP(converter.source_handle);
}

void mGraphicLayerPreprojectedGrid::Draw() {
  if (has_projection()) draw_shown_contours(*this, false);
}

void mGraphicLayerPreprojectedGrid::DrawAlwaysOn() {
  if (has_projection()) draw_shown_contours(*this, true);
}

std::string mGraphicLayerPreprojectedGrid::name() {
  return std::string(data.desc, strnlen(data.desc, sizeof data.desc));
}

void mGraphicLayerPreprojectedGrid::OnProjChange() {
  converter.display_handle = hMP;
  mGraphicLayerContour::OnProjChange();
}

bool mGraphicLayerPreprojectedGrid::ComputeIsoline(int element, obj_analysis_param oa,
                                                   isoline_analysis_param ia) {
  if (!has_projection()) {
    // The projection services take no handle -1: without a source projection
    // nothing can be placed on the map.
    if (data.smooth == kPolarStereographicTemplate)
      std::fprintf(stderr, "%s: no polar stereographic projection can be had for the grid.\n", name().c_str());
    else
      std::fprintf(stderr, "%s: a grid of template %d has no projection to be drawn in.\n", name().c_str(),
                   data.smooth);
    return false;
  }
  // Index coordinates: the analysis takes the grid as it is stored.
  fill_unset_isoline_param(ia, 0, data.nx - 1, 0, data.ny - 1, 1, 1, data.start, data.interval, data.end);
  take_grid_levels_when_all_miss(ia, data.start, data.interval, data.end);
  return contour_grid(*this, element, data, oa, ia, &converter);
}

int mGraphicLayerPreprojectedGrid::update_graph_param(mGraphicLayerContour* source, int) {
  return hand_over_contours(*this, source);
}
