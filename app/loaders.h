#pragma once
// The loaders that turn a data file into a layer of gl_man. Each reads the
// file with its format's reader, builds the layer around a copy of the
// record, runs the kind's default analysis when adding, and appends the
// layer or puts it in place of the current one. A loader returns false, with
// the layer list untouched, when the file could not be made into a layer;
// the reader has said why on standard error.

using tavrix_loader = bool (*)(const char* path, bool add);

// The loader of a kind that process_tavrix_file dispatches directly (the
// diamond types, 101 to 108 and 110), or null for any other kind.
tavrix_loader find_loader(int kind);

bool process_tavrix_datatype4(const char* path, bool add);

// Combination lists take no add flag: their entries are always appended.
bool process_tavrix_datatype10(const char* path);

// The shapefile loader and the fallback chain tried for unrecognised files.
bool process_esri_shapefile(const char* path, bool add);
bool process_lbandsoundings(const char* path, bool add);
bool process_radarmosaic(const char* path, bool add);
bool process_grib_data(const char* path, bool add);
