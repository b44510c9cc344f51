// Loaders of the station and point formats: surface observations (type 1),
// upper air (2), station values (3), typhoon tracks (7), city forecasts (8),
// station information (17) and wind-profiler products.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "app/app_globals.h"
#include "app/loaders.h"
#include "data/diamond_station.h"
#include "data/wind_profiler.h"
#include "layers/mgraphic_layer_cityforecast.h"
#include "layers/mgraphic_layer_station.h"
#include "layers/mgraphic_layer_stationinfo.h"
#include "layers/mgraphic_layer_surface.h"
#include "layers/mgraphic_layer_typhoon.h"
#include "layers/mgraphic_layer_upperair.h"
#include "layers/mgraphic_layer_windprofile.h"
#include "render/view_box.h"

namespace {

// A replacement goes into the current entry, which must hold a layer of the
// file's kind: any other layer would be handed settings it cannot take.
bool replacement_refused(int kind, bool add, const char* path, const char* what, tagReadStatus* status) {
  if (add || gl_man.get_layer_type(gl_man.current_index) == kind) return false;
  read_reason(status, "it is a %s file and the current layer is not a %s layer", what, what);
  std::fprintf(stderr, "%s is a %s file; the current layer is not a %s layer.\n", path, what, what);
  return true;
}

// Some readers fail on a short or broken list without a word: the line
// names the file that made no layer.
bool read_failed(const char* path, const char* what, tagReadStatus* status) {
  read_reason(status, "it does not read as a %s file", what);
  std::fprintf(stderr, "Cannot read %s as a %s file.\n", path, what);
  return false;
}

bool place(int kind, mGraphicLayer* layer, bool add, bool page_layout) {
  if (page_layout) layer->SetLayout(&gMainWindowLayoutMan);
  if (add)
    gl_man.add_graphic_layer(kind, layer);
  else
    gl_man.replace_graphic_layer(layer);
  return true;
}

// Whether a station lies in the analysis area, its longitude taken a turn
// either way as the analysis takes it (true for the kinds no analysis runs
// on).
template <typename Record>
bool a_station_in(const Record& record, const obj_analysis_param& oa) {
  if constexpr (requires { record.stations[0].lon + record.stations[0].lat; }) {
    for (const auto& st : record.stations)
      if (st.lat >= oa.lat_start && st.lat <= oa.lat_end &&
          longitude_in_box(st.lon, oa.lon_start, oa.lon_end))
        return true;
    return false;
  }
  return true;
}

// Reads the file, builds the layer around the record, runs `analyse` on a
// layer that is added, and places it. `analyse` gives the area of a default
// analysis that drew nothing, or null.
template <typename Layer, typename Record, typename Analyse>
bool load(int kind, const char* path, bool add, tagReadStatus* status, const char* what,
          int (*read)(const char*, Record&, tagReadStatus*), bool page_layout, Analyse analyse) {
  if (replacement_refused(kind, add, path, what, status)) return false;
  Record record;
  if (read(path, record, status) != 0) return read_failed(path, what, status);
  auto* layer = new Layer(path, record);
  const obj_analysis_param* undrawn = add ? analyse(*layer) : nullptr;
  // A list of no stations opens as a layer that shows nothing, and the
  // forecaster is told; so is a default analysis whose area holds none of
  // the file's stations (the layer shows its stations without isolines).
  if (status && record.stations.empty()) {
    status->notice =
        std::string(path) + " is a " + what + " file with nothing in it, so nothing of it is shown.";
  } else if (status && undrawn && !a_station_in(record, *undrawn)) {
    char area[160];
    std::snprintf(area, sizeof area, "longitudes %g to %g, latitudes %g to %g", undrawn->lon_start,
                  undrawn->lon_end, undrawn->lat_start, undrawn->lat_end);
    status->notice = std::string(path) + ": none of its stations lies in the analysis area (" + area +
                     "), so no isoline is drawn.";
  }
  return place(kind, layer, add, page_layout);
}

template <typename Layer, typename Record>
bool load(int kind, const char* path, bool add, tagReadStatus* status, const char* what,
          int (*read)(const char*, Record&, tagReadStatus*)) {
  return load<Layer>(kind, path, add, status, what, read, false,
                     [](Layer&) -> const obj_analysis_param* { return nullptr; });
}

// The default analysis of a new layer is drawn: its element joins the
// layer's contour mask once the analysis succeeded. False when it drew
// nothing.
template <typename Layer>
bool analyse_shown(Layer& layer, int element, uint32_t draw_bit, const obj_analysis_param& oa,
                   const isoline_analysis_param& ia) {
  if (!layer.ComputeIsoline(element, oa, ia)) return false;
  layer.param.contour_mask |= draw_bit;
  return true;
}

}  // namespace

bool process_tavrix_datatype1(const char* path, bool add, tagReadStatus* status) {
  return load<mGraphicLayerSurface>(
      1, path, add, status, "surface observation", read_datatype1, true,
      [](mGraphicLayerSurface& layer) -> const obj_analysis_param* {
        if ((_surface_show_flag & 0x30000) &&
            !analyse_shown(layer, mGraphicLayerSurface::PRESSURE, 0x01, _surface_oa_param, _surface_ia_param))
          return &_surface_oa_param;
        return nullptr;
      });
}

bool process_tavrix_datatype2(const char* path, bool add, tagReadStatus* status) {
  return load<mGraphicLayerUpperair>(2, path, add, status, "upper-air observation", read_datatype2, true,
                                     [](mGraphicLayerUpperair& layer) -> const obj_analysis_param* {
                                       bool drawn = true;
                                       if (_upperair_show_flag & 0x40)
                                         drawn &= analyse_shown(layer, mGraphicLayerUpperair::HEIGHT, 0x02,
                                                                _upperair_oa_param, _upperair_ia_param);
                                       if (_upperair_show_flag & 0x80)
                                         drawn &= analyse_shown(layer, mGraphicLayerUpperair::TEMPERATURE,
                                                                0x04, _upperair_oa_param, _upperair_ia_param);
                                       return drawn ? nullptr : &_upperair_oa_param;
                                     });
}

bool process_tavrix_datatype3(const char* path, bool add, tagReadStatus* status) {
  return load<mGraphicLayerStation>(
      3, path, add, status, "station value", read_datatype3, true,
      [](mGraphicLayerStation& layer) -> const obj_analysis_param* {
        if (layer.record().ncontours > 0 && !layer.ComputeIsoline(1, _station_oa_param, _station_ia_param))
          return &_station_oa_param;
        return nullptr;
      });
}

bool process_tavrix_datatype7(const char* path, bool add, tagReadStatus* status) {
  return load<mGraphicLayerTyphoon>(7, path, add, status, "typhoon track", read_datatype7);
}

bool process_tavrix_datatype8(const char* path, bool add, tagReadStatus* status) {
  return load<mGraphicLayerCityforecast>(8, path, add, status, "city forecast", read_datatype8);
}

bool process_tavrix_datatype17(const char* path, bool add, tagReadStatus* status) {
  return load<mGraphicLayerStationInfo>(17, path, add, status, "station information", read_datatype17);
}

bool process_windprofile_data(const char* path, bool add, tagReadStatus* status) {
  if (replacement_refused(110, add, path, "wind profiler", status)) return false;
  WindProfileRadar product;
  // Header fields that do not read keep what they held: a position still
  // unknown afterwards is one the file does not give.
  product.lon = product.lat = std::numeric_limits<float>::quiet_NaN();
  if (read_windprofileradar(path, product, status) != 0) return read_failed(path, "wind profiler", status);
  if (!std::isfinite(product.lon) || !std::isfinite(product.lat)) {
    read_reason(status, "its station position does not read");
    std::fprintf(stderr, "Cannot read %s as a wind profiler file: its station position does not read.\n",
                 path);
    return false;
  }
  return place(110, new mGraphicLayerWindProfile(path, product), add, false);
}
