// Loaders of the model files (NetCDF, GRIB editions 1 and 2, GrADS), which
// become universal-model layers, and of type-11 wind grids.
#include <cstdio>

#include "app/app_globals.h"
#include "app/loaders.h"
#include "data/diamond_grid.h"
#include "data/universal_model.h"
#include "layers/mgraphic_layer_stream.h"
#include "layers/mgraphic_layer_universal_model.h"

namespace {

// The current layer a replacement goes into: a model layer. A layer of
// another kind would be handed settings it cannot take.
mGraphicLayerUniversalModel* current_model(const char* path) {
  auto* current = dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.get_current_graphics());
  if (!current || !IsUniversalModelLayer(gl_man.get_layer_type(gl_man.current_index))) {
    std::fprintf(stderr, "%s is a model file; the current layer is not a model layer.\n", path);
    return nullptr;
  }
  return current;
}

// Builds the model layer of a model read as an index and its first
// sub-layers, then appends it or puts it in place of `current`.
bool place_model(const char* path, bool add, UniversalModel& read, mGraphicLayerUniversalModel* current) {
  const int kind = read.modelType;
  if (!add && gl_man.get_layer_type(gl_man.current_index) != kind) {
    // The session file would read the entry again with the reader of its kind.
    std::fprintf(stderr, "%s is a model file of another format than the current layer's.\n", path);
    return false;
  }
  if (!prepare_model(read, path)) return false;
  auto* layer = new mGraphicLayerUniversalModel(path, read);
  layer->SetLayout(&gMainWindowLayoutMan);
  const UniversalModel& model = layer->model;

  // Every grid sub-layer takes its area and levels from its own grid.
  const obj_analysis_param oa = _upperair_oa_param;
  const isoline_analysis_param ia = unset_isoline_param();
  const auto first = [&] {
    if (model.elements.empty()) return;
    const tagUniversalModelElement& e = model.elements.front();
    layer->CreateGraphicsLayer(model.MakeCommonIndex(e.id, e.levelType, 0, 0), oa, ia);
  };

  if (add) {
    const std::vector<int> interesting =
        kind == UM_MODEL_GRADS ? model.FindElementsOfInterested() : std::vector<int>();
    if (interesting.empty()) first();
    for (int index : interesting) layer->CreateGraphicsLayer(index, oa, ia);
    gl_man.add_graphic_layer(kind, layer);
    return true;
  }
  // The same elements, levels and times where the new file has them.
  bool made = false;
  for (const tag_graphics_layer& e : current->sublayers.layers)
    if (e.layer && layer->CreateGraphicsLayer(static_cast<int>(e.layer->id), oa, ia)) made = true;
  if (kind == UM_MODEL_GRADS && !made) first();
  gl_man.replace_graphic_layer(layer);
  return true;
}

// Reads with `read` into a fresh model, then places it.
template <typename Reader>
bool load_model(const char* path, bool add, Reader read) {
  mGraphicLayerUniversalModel* current = nullptr;
  if (!add && !(current = current_model(path))) return false;
  UniversalModel model;
  if (!read(model)) return false;
  return place_model(path, add, model, current);
}

}  // namespace

bool process_netcdf_data(const char* path, bool add) {
  return load_model(path, add,
                    [path](UniversalModel& m) { return read_model_index(UM_MODEL_NETCDF, path, m) == 0; });
}

bool process_grib_data(const char* path, bool add) {
  return load_model(path, add, [path](UniversalModel& m) {
    // Edition 2 is read into the model edition 1 refused.
    return read_model_index(UM_MODEL_GRIB1, path, m) == 0 || read_model_index(UM_MODEL_GRIB2, path, m) == 0;
  });
}

bool process_grads_data(const char* path, bool add) {
  return load_model(path, add,
                    [path](UniversalModel& m) { return read_model_index(UM_MODEL_GRADS, path, m) == 0; });
}

bool process_tavrix_datatype11(const char* path, bool add) {
  if (!add && (gl_man.get_layer_type(gl_man.current_index) != LAYER_STREAM ||
               !dynamic_cast<mGraphicLayerStream*>(gl_man.get_current_graphics()))) {
    std::fprintf(stderr, "%s is a wind grid file; the current layer is not a wind layer.\n", path);
    return false;
  }
  tavrix_data11 wind;
  if (read_datatype11(path, wind) != 0) return false;
  auto* layer = new mGraphicLayerStream(path, wind, nullptr);
  layer->SetLayout(&gMainWindowLayoutMan);
  if (add)
    gl_man.add_graphic_layer(LAYER_STREAM, layer);
  else
    gl_man.replace_graphic_layer(layer);
  return true;
}
