#pragma once
// Recognising a data file and handing it to the loader of its kind.
//
// Kind ids are the layer kinds (1..118 for the diamond types, 100 radar
// mosaic, 101 AWX, 102 GPF, 103 HDF5, 104 HDF4, 105 NetCDF, 106 GRIB1,
// 107 GRIB2, 108 GrADS, 110 wind profiler, 111 ESRI shapefile), plus 10 for a
// combination list and 0 for a file not recognised. A number read from a
// diamond header is used as the kind as it stands.
#include "data/data_file.h"

// The kind of a combination list (diamond type 10), which makes no layer of
// its own: its entries are opened as layers.
inline constexpr int FILE_KIND_COMBINATION_LIST = 10;

// Kind of the file at `path`: from its extension when it has a listed one
// (the file is not opened then), else from its header; 0 when neither tells.
// This is the only look at a file's header before its reader: the window
// and the batch log take the reason from the status, never from a look of
// their own. A file that cannot be opened gives the system's reason.
int find_data_type(const char* path, tagReadStatus* status);
int find_data_type(const char* path);

// Loads the file as a layer: add appends it to gl_man, otherwise it takes
// the current layer's place. True when a layer was made and placed. The
// status (when given) gets the reason of a failure, in the words of the
// reader that the file belongs to ("it is not a data file of a kind this
// version reads" when none recognised it), or after a success a notice of
// what of the file cannot be shown.
bool process_tavrix_file(const char* path, bool add, tagReadStatus* status = nullptr);

// Rebuilds the projection handle hMP from proj_param for the current
// viewport. When no handle can be made for proj_param, says so on standard
// error, puts back the projection the current handle was made for and keeps
// that handle; returns false then.
bool get_proj_handle(float scale);

// Projection switch of the image kinds that carry a projection: to `type`
// unless it is 5 or already current. False when the switch was refused.
// Either way the status (when given) gets the notice for the status bar,
// naming the projection.
bool switch_projection_type(int type, tagReadStatus* status = nullptr);

// A projection type's name as the window gives it ("polar stereographic
// north"); "" for a type outside 1..7.
const char* projection_type_name(int type);
