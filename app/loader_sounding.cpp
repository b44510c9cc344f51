// The sounding loaders: a type-5 file, or an L-band file converted to the
// same record, becomes a sounding layer of gl_man (kind 5 for both).
#include <cstdio>
#include <string>

#include "app/app_globals.h"
#include "app/loaders.h"
#include "data/diamond_sounding.h"
#include "data/lband_sounding.h"
#include "layers/mgraphic_layer_tlogp.h"

namespace {

// A replacement goes into the current entry, which must be a sounding layer:
// any other layer would be handed settings it cannot take.
bool current_is_sounding(const char* path, const char* what, tagReadStatus* status) {
  if (gl_man.get_layer_type(gl_man.current_index) == LAYER_TLOGP) return true;
  read_reason(status, "it is %s and the current layer is not a sounding layer", what);
  std::fprintf(stderr, "%s is %s; the current layer is not a sounding layer.\n", path, what);
  return false;
}

void place_sounding_layer(const char* path, const tag_tavrix_data5& record, bool add) {
  auto* layer = new mGraphicLayerTlogp(path, record);
  if (add)
    gl_man.add_graphic_layer(LAYER_TLOGP, layer);
  else
    gl_man.replace_graphic_layer(layer);
}

}  // namespace

bool process_tavrix_datatype5(const char* path, bool add, tagReadStatus* status) {
  if (!add && !current_is_sounding(path, "a sounding file", status)) return false;
  tag_tavrix_data5 record;
  if (read_datatype5(path, record, status) != 0) return false;
  place_sounding_layer(path, record, add);
  // A file of no soundings opens as a layer that shows nothing, and the
  // forecaster is told; stations without levels are still marked.
  if (status && record.stations.empty())
    status->notice = std::string(path) + " is a sounding file with no soundings in it, so nothing of it is shown.";
  return true;
}

// Also the first guess of the fallback chain for files of no known kind, so
// it says nothing of its own before the file has read as L-band soundings.
bool process_lbandsoundings(const char* path, bool add, tagReadStatus* status) {
  LBandSoundings soundings;
  if (read_lbandsoundings(path, soundings, status) != 0) return false;
  tag_tavrix_data5 record;
  if (convert_lbandsoundings2data5(soundings, record) != 0) {
    read_reason(status, "it holds no L-band sounding");
    return false;
  }
  if (!add && !current_is_sounding(path, "an L-band sounding file", status)) return false;
  // The layer keeps the L-band file's own path.
  place_sounding_layer(path, record, add);
  // The type-5 copy beside the file (its path with ".txt" appended); a copy
  // that cannot be written is reported by the writer and leaves the layer.
  write_lbandsoundings_copy(path, record);
  return true;
}
