#include "dialogs/option_dialog_table.h"

#include <cstddef>

#include "dialogs/layer_manager_services.h"
#include "dialogs/layer_option_dialogs.h"
#include "layers/graphics_layer_manager.h"

namespace {

// The main window as the option dialogs see it.
tagOptionDialogHost host_of(layerManagerServices& services) {
  return {[&services] { services.repaint(); }, [&services] { services.make_view_current(); },
          [&services] { services.done_view_current(); }};
}

// A plot dialog, given the analysis defaults of the layer's kind.
template <auto Exec>
int open_plot_dialog(QWidget* parent, layerManagerServices& services, const tagOptionTarget& target) {
  mGraphicLayer* layer = target.find();
  if (!layer) return -1;
  const tagAnalysisDefaults defaults = services.analysis_defaults(target.kind);
  return Exec(layer, defaults.oa, defaults.ia, parent, host_of(services));
}

int open_contour_dialog(QWidget* parent, layerManagerServices& services, const tagOptionTarget& target) {
  mGraphicLayer* layer = target.find();
  return layer ? exec_contour_dialog(layer, parent, host_of(services)) : -1;
}

// Rows are kept apart by their comments, one dialog each; a dialog puts its
// opener into its own rows. Soundings (5), station information (17), cross
// sections (18), general grids (24), wind profiles (110) and stamp charts
// (118) have no options and no row.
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
    {LAYER_TYPHOON, nullptr},
    // city forecasts
    {LAYER_CITYFORECAST, nullptr},
    // wind grids, also the wind sub-layers of model layers
    {LAYER_STREAM, open_plot_dialog<exec_stream_option_dialog>},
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
    {LAYER_NETCDF, nullptr},
    {LAYER_GRIB1, nullptr},
    {LAYER_GRIB2, nullptr},
    {LAYER_GRADS, nullptr},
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
