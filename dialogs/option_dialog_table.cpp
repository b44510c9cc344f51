#include "dialogs/option_dialog_table.h"

#include <cstddef>

#include "dialogs/cityforecast_option_dialog.h"
#include "dialogs/esri_shape_dialog.h"
#include "dialogs/layer_manager_services.h"
#include "dialogs/layer_option_dialogs.h"
#include "dialogs/nephogram_option_dialog.h"
#include "dialogs/option_dialog_link.h"
#include "dialogs/synoptic_chart_dialog.h"
#include "dialogs/typhoon_option_dialog.h"
#include "dialogs/universal_model_dialog.h"
#include "layers/graphics_layer_manager.h"

namespace {

// A plot dialog, given the analysis defaults of the layer's kind.
template <auto Exec>
int open_plot_dialog(QWidget* parent, layerManagerServices& services, const tagOptionTarget& target) {
  mGraphicLayer* layer = target.find();
  if (!layer) return -1;
  const tagAnalysisDefaults defaults = services.analysis_defaults(target.kind);
  return Exec(layer, defaults.oa, defaults.ia, parent, option_dialog_host(services));
}

int open_contour_dialog(QWidget* parent, layerManagerServices& services, const tagOptionTarget& target) {
  mGraphicLayer* layer = target.find();
  return layer ? exec_contour_dialog(layer, parent, option_dialog_host(services)) : -1;
}

// One row for each layer kind that has options, under a line that names the
// layers of those kinds; the openers of most dialogs live beside their
// dialogs. Soundings (5), station information (17), cross sections (18),
// general grids (24), wind profiles (110) and stamp charts (118) have no
// options and no row.
constexpr tagOptionDialogRow kOptionDialogs[] = {
    // surface observations
    {LAYER_SURFACE, open_plot_dialog<exec_surface_option_dialog>},
    // upper-air observations
    {LAYER_UPPERAIR, open_plot_dialog<exec_upperair_option_dialog>},
    // station values
    {LAYER_STATION, open_plot_dialog<exec_station_option_dialog>},
    // grids, also the grid sub-layers of model layers
    {LAYER_GRID, open_contour_dialog},
    // typhoon tracks
    {LAYER_TYPHOON, open_typhoon_option_dialog},
    // city forecasts
    {LAYER_CITYFORECAST, open_cityforecast_option_dialog},
    // wind grids, also the wind sub-layers of model layers
    {LAYER_STREAM, open_plot_dialog<exec_stream_option_dialog>},
    // single images
    {LAYER_NEPHOGRAM_DIAMOND, open_nephogram_option_dialog},
    {LAYER_RADAR, open_nephogram_option_dialog},
    {LAYER_AWX, open_nephogram_option_dialog},
    // multichannel images
    {LAYER_GPF, open_multichannel_nephogram_option_dialog},
    {LAYER_HDF5, open_multichannel_nephogram_option_dialog},
    {LAYER_HDF4, open_multichannel_nephogram_option_dialog},
    // synoptic charts
    {LAYER_SYNOPTIC_CHART, open_synoptic_chart_dialog},
    // model layers
    {LAYER_NETCDF, open_universal_model_dialog},
    {LAYER_GRIB1, open_universal_model_dialog},
    {LAYER_GRIB2, open_universal_model_dialog},
    {LAYER_GRADS, open_universal_model_dialog},
    // shapefiles
    {LAYER_ESRI_SHAPE, open_esri_shape_dialog},
};

}  // namespace

kind_table<tagOptionDialogRow>& option_dialog_kinds() {
  static kind_table<tagOptionDialogRow> table{kOptionDialogs};
  return table;
}

const tagOptionDialogRow* find_option_dialog(int kind) {
  return option_dialog_kinds().find(kind);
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
