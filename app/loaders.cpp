#include "app/loaders.h"

#include <strings.h>

namespace {

// Rows are kept apart by their comments, one format each.
constexpr tavrix_kind kKinds[] = {
    // surface observations
    {1, {}, process_tavrix_datatype1},
    // upper-air observations
    {2, {}, process_tavrix_datatype2},
    // station values
    {3, {}, process_tavrix_datatype3},
    // grids
    {4, {}, process_tavrix_datatype4},
    // soundings
    {5, {}, process_tavrix_datatype5},
    // typhoon tracks
    {7, {}, process_tavrix_datatype7},
    // city forecasts
    {8, {}, process_tavrix_datatype8},
    // wind grids
    {11, {}, process_tavrix_datatype11},
    // images
    {13, {}, process_tavrix_datatype13},
    // synoptic charts
    {14, {}, process_tavrix_datatype14},
    // station information
    {17, {}, process_tavrix_datatype17},
    // stamp charts
    {118, {}, process_tavrix_datatype118},
    // AWX satellite products
    {101, {"awx"}, process_awx_data},
    // GPF satellite data
    {102, {"gpf"}, process_gpf_data},
    // HDF satellite data: HDF5 first, then HDF4 (which then lists as 104)
    {103, {"hdf"}, process_hdf_data},
    // NetCDF
    {105, {"nc"}, process_netcdf_data},
    // GRIB: edition 1 first, then edition 2, one loader for both kinds
    {106, {"grib"}, process_grib_data},
    // GRIB edition 2 by its own extension, the same loader
    {107, {"grib2"}, process_grib_data},
    // GrADS control files
    {108, {"ctl"}, process_grads_data},
    // wind profiler (told by its header only)
    {110, {}, process_windprofile_data},
    // shapefiles: loaded outside the direct dispatch, so that a failed one
    // falls back to the chain of guesses
    {111, {"shp"}, nullptr},
};

}  // namespace

const tavrix_kind* find_kind(int kind) {
  for (const tavrix_kind& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

int find_kind_by_extension(const char* extension) {
  if (!extension) return 0;
  for (const tavrix_kind& k : kKinds)
    for (const char* e : k.extensions)
      if (e && strcasecmp(extension, e) == 0) return k.kind;
  return 0;
}

tavrix_loader find_loader(int kind) {
  const tavrix_kind* k = find_kind(kind);
  return k ? k->loader : nullptr;
}

