/*
 * Turns a layer kind or a file-name extension into the function that loads such a file. The
 * constant rows seed one shared table, which both lookups search: an extension first gives a kind,
 * and that kind then gives its row or loader.
 */
#include "app/loaders.h"

#include <strings.h>

#include "layers/layer_kinds.h"

namespace {

// The diamond types are told by their header alone; GRIB editions 1 and 2
// share one loader, which tries edition 1 first; "hdf" tries HDF5, then
// HDF4 (whose layers then list as 104).
constexpr tavrix_kind kKinds[] = {
    {LAYER_SURFACE, {}, process_tavrix_datatype1, false},
    {LAYER_UPPERAIR, {}, process_tavrix_datatype2, false},
    {LAYER_STATION, {}, process_tavrix_datatype3, false},
    {LAYER_GRID, {}, process_tavrix_datatype4, false},
    {LAYER_TLOGP, {}, process_tavrix_datatype5, false},
    {LAYER_TYPHOON, {}, process_tavrix_datatype7, false},
    {LAYER_CITYFORECAST, {}, process_tavrix_datatype8, false},
    {LAYER_STREAM, {}, process_tavrix_datatype11, false},
    {LAYER_NEPHOGRAM_DIAMOND, {}, process_tavrix_datatype13, false},
    {LAYER_SYNOPTIC_CHART, {}, process_tavrix_datatype14, false},
    {LAYER_STATIONINFO, {}, process_tavrix_datatype17, false},
    {LAYER_STAMP, {}, process_tavrix_datatype118, false},
    {LAYER_AWX, {"awx"}, process_awx_data, false},
    {LAYER_GPF, {"gpf"}, process_gpf_data, false},
    {LAYER_HDF5, {"hdf"}, process_hdf_data, false},
    {LAYER_NETCDF, {"nc"}, process_netcdf_data, false},
    {LAYER_GRIB1, {"grib"}, process_grib_data, false},
    {LAYER_GRIB2, {"grib2"}, process_grib_data, false},
    {LAYER_GRADS, {"ctl"}, process_grads_data, false},
    {LAYER_WIND_PROFILE, {}, process_windprofile_data, false},
    {LAYER_ESRI_SHAPE, {"shp"}, process_esri_shape, true},
};

}  // namespace

kind_table<tavrix_kind>& loader_kinds() {
  // Built on the first call, so it is ready even for callers that run during static
  // initialisation. The reference is not const: a change made through it shows in later lookups.
  static kind_table<tavrix_kind> table{kKinds};
  return table;
}

const tavrix_kind* find_kind(int kind) {
  return loader_kinds().find(kind);
}

int find_kind_by_extension(const char* extension) {
  // strcasecmp may not be given null, so a missing extension gets the same 0 as an unknown one.
  if (!extension) return 0;
  // The first match wins, and unfilled extension slots are null and skipped. The dot must already
  // be gone: with the rows above, "NC" gives LAYER_NETCDF but ".nc" gives 0.
  for (const tavrix_kind* k : loader_kinds().rows())
    for (const char* e : k->extensions)
      if (e && strcasecmp(extension, e) == 0) return k->kind;
  return 0;
}

tavrix_loader find_loader(int kind) {
  const tavrix_kind* k = find_kind(kind);
  // Test the result before calling it, since a kind without a row gives null.
  return k ? k->loader : nullptr;
}
