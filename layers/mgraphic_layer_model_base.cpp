#include "layers/mgraphic_layer_model_base.h"

#include <malloc.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "data/grads_reader.h"
#include "data/grib1_reader.h"
#include "data/grib2_reader.h"
#include "data/netcdf_reader.h"
#include "layers/mgraphic_layer_model_grid.h"
#include "layers/mgraphic_layer_preprojected_grid.h"
#include "layers/owned_values.h"

namespace {

// The integer part of a place the GrADS reader keeps in a double field;
// false when the field holds no such number.
bool whole(double v, long long* out) {
  if (!std::isfinite(v) || std::fabs(v) >= 9.0e18) return false;
  *out = static_cast<long long>(v);
  return true;
}

// Values of an nx x ny grid, or 0 when the size is not one of a grid.
std::size_t grid_size(const tavrix_data4& g) {
  if (g.nx <= 0 || g.ny <= 0) return 0;
  const std::size_t n = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny);
  return n <= (std::size_t{1} << 31) ? n : 0;
}

}  // namespace

int read_model_index(int kind, const char* path, UniversalModel& model, tagReadStatus* status) {
  switch (kind) {
    case UM_MODEL_NETCDF:
      return read_netcdf(path, model, true, status);
    case UM_MODEL_GRIB1:
      return read_grib1(path, model, true, status);
    case UM_MODEL_GRIB2:
      return read_grib2(path, model, true, status);
    case UM_MODEL_GRADS:
      return read_grads(path, model, true, status);
    default:
      return -1;
  }
}

bool prepare_model(UniversalModel& model, const char* path, tagReadStatus* status) {
  model.AddDerivedGridField();
  if (model.FindCommonIndexBitCounts() != 0) {
    // Two grids would share one common index: their sub-layers would be
    // taken for each other.
    read_reason(status, "it holds more elements, times or levels than can be told apart");
    std::fprintf(stderr, "%s holds more elements, times or levels than can be told apart.\n", path);
    return false;
  }
  return true;
}

isoline_analysis_param unset_isoline_param() {
  isoline_analysis_param ia{};
  ia.is_set = false;
  ia.values.clear();
  ia.shade = false;
  ia.spline_lines = true;
  ia.spline_shades = true;
  ia.smooth_method = SMOOTH_NONE;
  return ia;
}

mGraphicLayerModelBase::mGraphicLayerModelBase(std::string p, const UniversalModel& m)
    : mGraphicLayer(std::move(p)), model(m) {}

// The sub-layers go first (members in reverse order), then the model's
// records with their last references to the values.
mGraphicLayerModelBase::~mGraphicLayerModelBase() = default;

void mGraphicLayerModelBase::adopt_model(const UniversalModel& m) {
  // The records given values belong to the model that goes.
  loaded.clear();
  model = m;
}

void mGraphicLayerModelBase::OnProjChange() {
  sublayers.OnProjChange();
}

void mGraphicLayerModelBase::GenBatchList() {
  sublayers.OnRenderToolkitChanged();
}

std::string mGraphicLayerModelBase::name() {
  return std::string(model.desc, strnlen(model.desc, sizeof model.desc));
}

bool mGraphicLayerModelBase::fetch_grid_data(tavrix_data4* grid) {
  if (!grid) return false;
  if (grid->grid && grid->grid->array) return true;
  // The reader fills a copy: the record keeps its index form until it
  // succeeded.
  tavrix_data4 filled = *grid;
  tagReadStatus status;
  int r = -1;
  switch (model.modelType) {
    case UM_MODEL_NETCDF:
      r = read_netcdf_direct(model.path, &filled, &status);
      break;
    case UM_MODEL_GRIB1:
      r = read_grib1_direct(model.path, &filled, &status);
      break;
    case UM_MODEL_GRIB2:
      r = read_grib2_direct(model.path, &filled, &status);
      break;
    case UM_MODEL_GRADS: {
      // File index, byte offset (64 bits: data files pass 2 GB) and element id.
      long long file = 0, offset = 0, element = 0;
      if (!whole(grid->start, &file) || !whole(grid->interval, &offset) || !whole(grid->end, &element) ||
          file > 0x7fffffff || element < -0x7fffffff || element > 0x7fffffff) {
        std::fputs("read_grads_direct error: the grid record does not name a field\n", stderr);
        return false;
      }
      r = read_grads_direct(model.path, static_cast<long>(file), offset, static_cast<int>(element), &filled,
                            &status);
      break;
    }
    default:
      return false;
  }
  if (r != 0 || !filled.grid || !filled.grid->array) {
    // "read_grib2_direct: the field ..." reads "the field ...".
    std::string why = status.reason;
    const std::size_t colon = why.find(": ");
    if (why.rfind("read_", 0) == 0 && colon != std::string::npos && why.find(' ') > colon) why.erase(0, colon + 2);
    fetch_failure = why.empty() ? "its values cannot be read." : why;
    ++fetch_failures;
    return false;
  }
  const tavrix_data4 index_form = *grid;
  *grid = filled;
  note_values(grid, index_form, grid_size(filled));
  return true;
}

void mGraphicLayerModelBase::note_values(tavrix_data4* grid, const tavrix_data4& index_form,
                                         std::size_t count) {
  auto it = loaded.find(grid);
  if (it == loaded.end())
    loaded.emplace(grid, loaded_grid{index_form, count});
  else
    it->second.count = count;  // the first index form stays
}

void mGraphicLayerModelBase::release_unused_values() {
  for (auto it = loaded.begin(); it != loaded.end();) {
    auto* grid = const_cast<tavrix_data4*>(it->first);
    if (grid->grid && grid->grid->useCount > 1) {
      ++it;
      continue;
    }
    *grid = it->second.index_form;
    it = loaded.erase(it);
  }
#ifdef __GLIBC__
  // Decoding and contouring a field leave free room in the heap that the
  // allocator keeps, and does not always reuse, for the next field: it goes
  // back to the system.
  malloc_trim(0);
#endif
}

std::size_t mGraphicLayerModelBase::held_values() const {
  std::size_t n = 0;
  for (const auto& [grid, values] : loaded) n += values.count;
  return n;
}

std::size_t mGraphicLayerModelBase::value_count(const tavrix_data4* grid) const {
  const auto it = loaded.find(grid);
  return it != loaded.end() ? it->second.count : grid_size(*grid);
}

mGraphicLayer* mGraphicLayerModelBase::find_sublayer(long long common_index) {
  for (const tag_graphics_layer& e : sublayers.layers)
    if (e.layer &&
        (e.layer->id & 0xffffffffUL) == (static_cast<unsigned long long>(common_index) & 0xffffffffULL))
      return e.layer;
  return nullptr;
}

mGraphicLayer* mGraphicLayerModelBase::make_sublayer(int element, tavrix_data4* grid, int* kind,
                                                     bool* out_of_memory) {
  *out_of_memory = false;
  mGraphicLayer* layer = nullptr;
  try {
    if (element == 11) {
      // The wind grid holds the u components followed by the v components.
      const std::size_t n = grid_size(*grid);
      if (n == 0 || value_count(grid) < 2 * n) {
        std::fprintf(stderr, "%.128s: the wind grid does not hold both wind components.\n", grid->desc);
        return nullptr;
      }
      owned_values u = allocate_values(n), v = allocate_values(n);
      if (!u || !v) {
        *out_of_memory = true;
        return nullptr;
      }
      std::memcpy(u.get(), grid->grid->array, n * sizeof(double));
      std::memcpy(v.get(), grid->grid->array + n, n * sizeof(double));
      tavrix_data11 wind;
      std::memcpy(wind.desc, grid->desc, sizeof wind.desc);
      wind.year = grid->year, wind.month = grid->month, wind.day = grid->day, wind.hour = grid->hour;
      wind.aging = grid->aging, wind.level = grid->level;
      wind.dlon = grid->dlon, wind.dlat = grid->dlat, wind.lon1 = grid->lon1, wind.lon2 = grid->lon2;
      wind.lat1 = grid->lat1, wind.lat2 = grid->lat2, wind.nx = grid->nx, wind.ny = grid->ny;
      wind.set_gridPtrU(u.release());
      wind.set_gridPtrV(v.release());
      layer = new mGraphicLayerStream(std::string(), wind, nullptr);
      *kind = LAYER_STREAM;
    } else if (grid->smooth != 0) {
      layer = new mGraphicLayerPreprojectedGrid(std::string(), *grid);
      *kind = LAYER_GRID;
    } else {
      layer = new mGraphicLayerModelGrid(std::string(), *grid);
      *kind = LAYER_GRID;
    }
  } catch (const std::bad_alloc&) {
    *out_of_memory = true;
    return nullptr;
  }
  layer->SetLayout(layout);
  return layer;
}

void mGraphicLayerModelBase::place_sublayer(int kind, mGraphicLayer* layer, long long common_index) {
  layer->id = static_cast<unsigned long>(common_index);
  for (std::size_t i = 0; i < sublayers.layers.size(); ++i) {
    const mGraphicLayer* old = sublayers.layers[i].layer;
    if (old && old != layer && (old->id & 0xffffffffUL) == (layer->id & 0xffffffffUL)) {
      sublayers.current_index = static_cast<int>(i);
      sublayers.replace_graphic_layer(layer);
      return;
    }
  }
  sublayers.add_graphic_layer(kind, layer);
}

namespace {

// The restored display parameters of a contour the sub-layer has just made:
// the colour it was handed goes back, the restored one is held.
void restore_contour_param(mGraphicLayerContour& layer, const mContourData& restored) {
  const tagGraphicContourParam* made = layer.get_contour_param(restored.element);
  const int handed = made ? made->color_index : -1;
  layer.set_contour_param(restored.element, restored.param);
  if (made) mGraphicLayerContour::retake_contour_color(handed, restored.param.color_index);
}

}  // namespace

void mGraphicLayerModelBase::restore_sublayers(const std::vector<tagModelSubLayerBlock>& blocks) {
  for (const tagModelSubLayerBlock& b : blocks) {
    if (b.common_index < 0 || b.common_index > INT_MAX) continue;
    const int index = static_cast<int>(b.common_index);
    if (b.kind == LAYER_STREAM) {
      // A wind sub-layer takes neither settings record.
      CreateGraphicsLayer(index, obj_analysis_param{}, unset_isoline_param());
      auto* wind = dynamic_cast<mGraphicLayerStream*>(find_sublayer(index));
      if (!wind) continue;
      for (const mContourData& c : b.contours) {
        wind->ComputeIsoline(c.element, c.oa, c.ia);
        restore_contour_param(*wind, c);
      }
      mGraphicLayerContour::retake_contour_color(wind->param.color_index, b.stream.color_index);
      // Streamlines traced at another density are traced again.
      const int traced = wind->param.density;
      wind->param = b.stream;
      if (wind->param.density != traced) wind->ComputeStreamline(wind->param.density);
    } else if (b.kind == LAYER_GRID || b.kind == LAYER_GENERAL_GRID) {
      for (const mContourData& c : b.contours) {
        CreateGraphicsLayer(index, c.oa, c.ia);
        if (auto* grid = dynamic_cast<mGraphicLayerContour*>(find_sublayer(index)))
          restore_contour_param(*grid, c);
      }
    }
  }
}

bool read_sublayer_list(std::istream& is, std::vector<tagModelSubLayerBlock>& out) {
  std::string word;
  long count = 0;
  if (!(is >> word >> count)) return false;
  if (count > kSessionMaxLayers) {
    is.setstate(std::ios::failbit);
    return false;
  }
  for (long i = 0; i < count; ++i) {
    tagModelSubLayerBlock b;
    int drawable = 0, visible = 0;
    if (!(is >> word >> b.kind >> drawable >> visible >> b.common_index)) return false;
    b.drawable = drawable == 1;
    b.visible = visible == 1;
    if (b.kind == LAYER_GRID || b.kind == LAYER_GENERAL_GRID || b.kind == LAYER_STREAM) {
      // Parsed by the contour base into a layer of its own that keeps no
      // contour and hands back no colour.
      mGraphicLayerContour parsed;
      if (!parsed.read_contour_block(is)) {
        is.setstate(std::ios::failbit);
        return false;
      }
      b.contours = std::move(parsed.contours);
      parsed.contours.clear();
      if (b.kind == LAYER_STREAM && !(is >> b.stream)) return false;
    }
    out.push_back(std::move(b));
  }
  return true;
}
