#include "dialogs/option_dialog_table.h"

#include <cstddef>

#include "dialogs/universal_model_dialog.h"
#include "layers/graphics_layer_manager.h"

namespace {

// Rows are kept apart by their comments, one dialog each; a dialog puts its
// opener into its own rows. Soundings (5), station information (17), cross
// sections (18), general grids (24), wind profiles (110) and stamp charts
// (118) have no options and no row.
constexpr tagOptionDialogRow kOptionDialogs[] = {
    // surface observations
    {LAYER_SURFACE, nullptr},
    // upper-air observations
    {LAYER_UPPERAIR, nullptr},
    // station values
    {LAYER_STATION, nullptr},
    // grids, also the grid sub-layers of model layers
    {LAYER_GRID, nullptr},
    // typhoon tracks
    {LAYER_TYPHOON, nullptr},
    // city forecasts
    {LAYER_CITYFORECAST, nullptr},
    // wind grids, also the wind sub-layers of model layers
    {LAYER_STREAM, nullptr},
    // single images
    {LAYER_NEPHOGRAM_DIAMOND, nullptr},
    {LAYER_RADAR, nullptr},
    {LAYER_AWX, nullptr},
    // multichannel images
    {LAYER_GPF, nullptr},
    {LAYER_HDF5, nullptr},
    {LAYER_HDF4, nullptr},
    // synoptic charts
    {LAYER_SYNOPTIC_CHART, nullptr},
    // model layers
    {LAYER_NETCDF, open_universal_model_dialog},
    {LAYER_GRIB1, open_universal_model_dialog},
    {LAYER_GRIB2, open_universal_model_dialog},
    {LAYER_GRADS, open_universal_model_dialog},
    // shapefiles
    {LAYER_ESRI_SHAPE, nullptr},
};

}  // namespace

const tagOptionDialogRow* find_option_dialog(int kind) {
  for (const tagOptionDialogRow& row : kOptionDialogs)
    if (row.kind == kind) return &row;
  return nullptr;
}

mGraphicLayer* tagOptionTarget::find() const {
  if (!list || layer < 0 || layer >= static_cast<int>(list->layers.size())) return nullptr;
  const tag_graphics_layer* entry = &list->layers[layer];
  if (sub > 0) {
    const graphicsLayerManager* own = IsUniversalModelLayer(entry->kind) ? list->nested(layer) : nullptr;
    if (!own || sub > static_cast<int>(own->layers.size())) return nullptr;
    entry = &own->layers[static_cast<std::size_t>(sub) - 1];
  }
  return entry->kind == kind ? entry->layer : nullptr;
}
