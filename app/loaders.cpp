#include "app/loaders.h"

#include <strings.h>

#include <cstdio>

namespace {

// Kinds whose layers this version cannot build yet: the file is recognised,
// so say so plainly rather than let it look unreadable.
bool kind_not_available(int kind) {
  std::fprintf(stderr, "Files of data type %d cannot be shown as layers in this version.\n", kind);
  return false;
}

template <int Kind>
bool not_available(const char*, bool) {
  return kind_not_available(Kind);
}

// Rows are kept apart by their comments, one format each.
constexpr tavrix_kind kKinds[] = {
    // surface observations
    {1, {}, not_available<1>},
    // upper-air observations
    {2, {}, not_available<2>},
    // station values
    {3, {}, not_available<3>},
    // grids
    {4, {}, process_tavrix_datatype4},
    // soundings
    {5, {}, not_available<5>},
    // typhoon tracks
    {7, {}, not_available<7>},
    // city forecasts
    {8, {}, not_available<8>},
    // wind grids
    {11, {}, not_available<11>},
    // images
    {13, {}, process_tavrix_datatype13},
    // synoptic charts
    {14, {}, not_available<14>},
    // station information
    {17, {}, not_available<17>},
    // stamp charts
    {118, {}, process_tavrix_datatype118},
    // AWX satellite products
    {101, {"awx"}, process_awx_data},
    // GPF satellite data
    {102, {"gpf"}, process_gpf_data},
    // HDF satellite data: HDF5 first, then HDF4 (which then lists as 104)
    {103, {"hdf"}, process_hdf_data},
    // NetCDF
    {105, {"nc"}, not_available<105>},
    // GRIB: edition 1 first, then edition 2, one loader for both kinds
    {106, {"grib"}, not_available<106>},
    // GRIB edition 2 by its own extension, the same loader
    {107, {"grib2"}, not_available<106>},
    // GrADS control files
    {108, {"ctl"}, not_available<108>},
    // wind profiler (told by its header only)
    {110, {}, not_available<110>},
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

bool process_tavrix_datatype10(const char*) {
  return kind_not_available(10);
}

// The fallback chain only guesses at the file's kind, so a loader that is
// not there yet stays silent; the dispatcher reports the end of the chain.
bool process_lbandsoundings(const char*, bool) {
  return false;
}
bool process_grib_data(const char*, bool) {
  return false;
}
