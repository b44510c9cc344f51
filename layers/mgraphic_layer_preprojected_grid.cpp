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
    // such a grid in its last-longitude and last-latitude fields.
    converter.source_type = data.lat1 > 0 ? PROJ_POLAR_NORTH : PROJ_POLAR_SOUTH;
    converter.source_handle = GetMP(converter.source_type, 0, 0, static_cast<float>(data.lon2),
                                    static_cast<float>(data.lat2), 1.0f);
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
    std::fprintf(stderr, "%s: a grid of template %d has no projection to be drawn in.\n", name().c_str(),
                 data.smooth);
    return false;
  }
  if (!ia.is_set) {
    ia.lon_start = 0, ia.lon_end = data.nx - 1;
    ia.lat_start = 0, ia.lat_end = data.ny - 1;
    ia.lon_interval = 1, ia.lat_interval = 1;
    ia.use_triplet = true;
    ia.value_start = data.start, ia.value_interval = data.interval, ia.value_end = data.end;
    ia.values.clear();
    ia.is_set = true;
  }
  return contour_grid(*this, element, data, oa, ia, &converter);
}

int mGraphicLayerPreprojectedGrid::update_graph_param(mGraphicLayerContour* source, int) {
  return hand_over_contours(*this, source);
}
