// Loaders of the model files (NetCDF, GRIB editions 1 and 2, GrADS), which
// become universal-model layers, and of type-11 wind grids.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/loaders.h"
#include "data/diamond_grid.h"
#include "data/universal_model.h"
#include "layers/mgraphic_layer_stream.h"
#include "layers/mgraphic_layer_universal_model.h"

namespace {

// Level steps under way (GUI thread only, as every load).
int level_steps = 0;

// The current layer a replacement goes into: a model layer. A layer of
// another kind would be handed settings it cannot take.
mGraphicLayerUniversalModel* current_model(const char* path, tagReadStatus* status) {
  auto* current = dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.get_current_graphics());
  if (!current || !IsUniversalModelLayer(gl_man.get_layer_type(gl_man.current_index))) {
    read_reason(status, "it is a model file and the current layer is not a model layer");
    std::fprintf(stderr, "%s is a model file; the current layer is not a model layer.\n", path);
    return nullptr;
  }
  return current;
}

// The fields of a placed model layer that cannot be drawn, named with the
// file for the status bar and the batch log.
// A layer left without sub-layers because its first field cannot be read, or
// has no isoline to draw, says so too, and so does a file of no field on a
// grid at all.
void note_undrawable(const char* path, const mGraphicLayerUniversalModel& layer, tagReadStatus* status) {
  if (!status) return;
  std::string notice = undrawable_fields_notice(layer.model);
  if (notice.empty()) notice = unread_first_field_notice(layer);
  if (notice.empty()) notice = uncontoured_first_field_notice(layer);
  if (!notice.empty())
    status->notice = std::string(path) + ": " + notice + ".";
  else if (layer.model.elements.empty())
    status->notice = std::string(path) + " holds no field on a grid, so nothing of it is shown.";
}

// The level at position k of time t of element (id, lt), or INT_MIN when
// there is none.
int level_value(const UniversalModel& model, int id, int lt, int t, int k) {
  const tagUniversalModelElement* e = model.FindModelElement(id, lt);
  if (!e || t < 0 || t >= static_cast<int>(e->times.size())) return INT_MIN;
  const std::vector<int>& levels = e->times[static_cast<size_t>(t)].levels;
  return k >= 0 && k < static_cast<int>(levels.size()) ? levels[static_cast<size_t>(k)] : INT_MIN;
}

// Where the level `value` stands among those of time t of element (id, lt);
// -1 when it is not there.
int level_position(const UniversalModel& model, int id, int lt, int t, int value) {
  const tagUniversalModelElement* e = model.FindModelElement(id, lt);
  if (value == INT_MIN || !e || t < 0 || t >= static_cast<int>(e->times.size())) return -1;
  const std::vector<int>& levels = e->times[static_cast<size_t>(t)].levels;
  const auto at = std::find(levels.begin(), levels.end(), value);
  return at == levels.end() ? -1 : static_cast<int>(at - levels.begin());
}

// Builds the model layer of a model read as an index and its first
// sub-layers, then appends it or puts it in place of `current`.
bool place_model(const char* path, bool add, UniversalModel& read, mGraphicLayerUniversalModel* current,
                 tagReadStatus* status) {
  const int kind = read.modelType;
  if (!add && gl_man.get_layer_type(gl_man.current_index) != kind) {
    // The session file would read the entry again with the reader of its kind.
    read_reason(status, "it is a model file of another format than the current layer's");
    std::fprintf(stderr, "%s is a model file of another format than the current layer's.\n", path);
    return false;
  }
  if (!prepare_model(read, path, status)) return false;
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
    note_undrawable(path, *layer, status);
    return true;
  }
  // The same elements, levels and times where the new file has them. Each
  // index is taken apart in the old model's layout and made again in the
  // new one's: a file with more times, levels or elements can pack its
  // indexes otherwise. The time is kept by its place in the file (the next
  // file holds the next times); the level by its value, as the next file
  // may list other levels (a download of chosen levels, a file cut short),
  // but by its place in a level step, whose file holds the next levels.
  bool made = false;
  for (const tag_graphics_layer& e : current->sublayers.layers) {
    if (!e.layer) continue;
    int id = 0, lt = 0, t = 0, k = 0;
    current->model.InterpretCommonIndex(static_cast<int>(e.layer->id), id, lt, t, k);
    const int at = level_steps > 0
                       ? (layer->model.FindGridField(id, lt, t, k) ? k : -1)
                       : level_position(model, id, lt, t, level_value(current->model, id, lt, t, k));
    if (at >= 0 && layer->CreateGraphicsLayer(model.MakeCommonIndex(id, lt, t, at), oa, ia)) made = true;
  }
  if (kind == UM_MODEL_GRADS && !made) first();
  const bool showed = !current->sublayers.layers.empty();
  gl_man.replace_graphic_layer(layer);
  const auto& placed = *static_cast<mGraphicLayerUniversalModel*>(gl_man.get_current_graphics());
  note_undrawable(path, placed, status);
  // A step onto a file that lacks what the layer showed leaves the row
  // bare, which would otherwise look like a field with nothing to draw.
  if (status && status->notice.empty() && showed && placed.sublayers.layers.empty())
    status->notice = std::string(path) +
                     " holds none of the fields the layer showed at their times and levels, so nothing of it is shown.";
  return true;
}

// Reads with `read` into a fresh model, then places it.
template <typename Reader>
bool load_model(const char* path, bool add, tagReadStatus* status, Reader read) {
  mGraphicLayerUniversalModel* current = nullptr;
  if (!add && !(current = current_model(path, status))) return false;
  UniversalModel model;
  if (!read(model)) return false;
  return place_model(path, add, model, current, status);
}

}  // namespace

level_step_scope::level_step_scope() {
  ++level_steps;
}

level_step_scope::~level_step_scope() {
  --level_steps;
}

bool process_netcdf_data(const char* path, bool add, tagReadStatus* status) {
  return load_model(path, add, status, [path, status](UniversalModel& m) {
    return read_model_index(UM_MODEL_NETCDF, path, m, status) == 0;
  });
}

bool process_grib_data(const char* path, bool add, tagReadStatus* status) {
  return load_model(path, add, status, [path, status](UniversalModel& m) {
    // Edition 2 is read into the model edition 1 refused, emptied first: the
    // grids edition 1 found before it failed would be read later as edition
    // 2 fields. The reason told is that of the edition the file holds; a file
    // of neither is said so.
    tagReadStatus edition1, edition2;
    const int rc1 = read_model_index(UM_MODEL_GRIB1, path, m, &edition1);
    if (rc1 == 0) return true;
    m = UniversalModel();
    if (read_model_index(UM_MODEL_GRIB2, path, m, &edition2) == 0) return true;
    if (status) {
      // 1 without a message found: the file could not be opened.
      if (edition2.recognised)
        *status = edition2;
      else if (edition1.recognised || rc1 == 1)
        *status = edition1;
      else
        status->reason = "it holds no GRIB message";
    }
    return false;
  });
}

bool process_grads_data(const char* path, bool add, tagReadStatus* status) {
  return load_model(path, add, status, [path, status](UniversalModel& m) {
    return read_model_index(UM_MODEL_GRADS, path, m, status) == 0;
  });
}

bool process_tavrix_datatype11(const char* path, bool add, tagReadStatus* status) {
  if (!add && (gl_man.get_layer_type(gl_man.current_index) != LAYER_STREAM ||
               !dynamic_cast<mGraphicLayerStream*>(gl_man.get_current_graphics()))) {
    read_reason(status, "it is a wind grid file and the current layer is not a wind layer");
    std::fprintf(stderr, "%s is a wind grid file; the current layer is not a wind layer.\n", path);
    return false;
  }
  tavrix_data11 wind;
  if (read_datatype11(path, wind, status) != 0) return false;
  auto* layer = new mGraphicLayerStream(path, wind, nullptr);
  layer->SetLayout(&gMainWindowLayoutMan);
  if (add)
    gl_man.add_graphic_layer(LAYER_STREAM, layer);
  else
    gl_man.replace_graphic_layer(layer);
  return true;
}
