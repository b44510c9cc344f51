#include <cstdio>
#include <string>

#include "app/app_globals.h"
#include "app/loaders.h"
#include "data/diamond_grid.h"
#include "layers/mgraphic_layer_grid.h"

bool process_tavrix_datatype4(const char* path, bool add, tagReadStatus* status) {
  // A replacement goes into the current entry, which must be a grid: any
  // other layer would be handed settings it cannot take.
  if (!add && gl_man.get_layer_type(gl_man.current_index) != LAYER_GRID) {
    read_reason(status, "it is a grid file and the current layer is not a grid layer");
    std::fprintf(stderr, "%s is a grid file; the current layer is not a grid layer.\n", path);
    return false;
  }
  tavrix_data4 grid;
  if (read_datatype4(path, grid, status) != 0) return false;
  auto* layer = new mGraphicLayerGrid(path, grid);
  // Added layers are contoured with the upper-air defaults; a replacement
  // takes the contours of the layer it replaces.
  // A grid with no isoline to draw (one value, or levels that all miss its
  // values) opens as a layer that shows nothing, and the forecaster is told.
  if (add && !layer->ComputeIsoline(1, _upperair_oa_param, _upperair_ia_param) && status)
    status->notice = std::string(path) + " has no isoline to draw, so nothing of it is shown.";
  layer->SetLayout(&gMainWindowLayoutMan);
  if (add)
    gl_man.add_graphic_layer(LAYER_GRID, layer);
  else
    gl_man.replace_graphic_layer(layer);
  return true;
}
