#pragma once
// The loaders that turn a data file into a layer of gl_man. Each reads the
// file with its format's reader, builds the layer around a copy of the
// record, runs the kind's default analysis when adding, and appends the
// layer or puts it in place of the current one. A loader returns false, with
// the layer list untouched, when the file could not be made into a layer;
// the reader has said why on standard error, and the status (when given)
// holds that reason, or the loader's own when it refused the file. After a
// success the status's notice says what of the file cannot be shown.
#include <string>

#include "data/data_file.h"
#include "layers/kind_table.h"

class mGraphicSynopticChart;

using tavrix_loader = bool (*)(const char* path, bool add, tagReadStatus* status);

// The loaders' row of a layer kind that process_tavrix_file hands files to:
// the file-name extensions that give the kind without opening the file
// (compared without regard to case; none for kinds told by their header),
// its loader, and whether a file the loader refuses goes on to the guesses
// of the fallback chain (the shapefiles: a failed one may be of another
// format) rather than failing there.
struct tavrix_kind {
  int kind;
  const char* extensions[2];
  tavrix_loader loader;
  bool falls_back;
};

// The loaders' rows.
kind_table<tavrix_kind>& loader_kinds();
// The row of a kind, or null for a kind without one.
const tavrix_kind* find_kind(int kind);
// The kind a file-name extension gives, or 0 when it gives none.
int find_kind_by_extension(const char* extension);
// The loader of a kind, or null for a kind without a row.
tavrix_loader find_loader(int kind);

// Grids (type 4).
bool process_tavrix_datatype4(const char* path, bool add, tagReadStatus* status = nullptr);

// Station and point formats (types 1, 2, 3, 7, 8, 17) and the wind profiler.
bool process_tavrix_datatype1(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_tavrix_datatype2(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_tavrix_datatype3(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_tavrix_datatype7(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_tavrix_datatype8(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_tavrix_datatype17(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_windprofile_data(const char* path, bool add, tagReadStatus* status = nullptr);

// Synoptic charts (type 14). A replacement goes only into a chart entry
// whose chart has no unsaved edits.
bool process_tavrix_datatype14(const char* path, bool add, tagReadStatus* status = nullptr);
// Writes the chart being edited to path, which it then belongs to; false
// when there is none or the write failed. `unwritten` (when given) receives
// the number of elements the chart file has no code for, which were left out;
// a line on standard error says so once.
bool save_as_tavrix_file(const char* path, int* unwritten = nullptr);
// Writes every chart with edits since its last automatic save to its
// temporary file; true when there was at least one chart to consider.
// `failure` (when given) receives, in words for the forecaster, why the
// first chart that could not be written was not; it is left empty when
// every write worked.
bool autosave_synopticchart(std::string* failure = nullptr);
// Why the chart could not be written to its temporary file (`error` an
// errno value), in words for the forecaster.
std::string chart_journal_failure(mGraphicSynopticChart& chart, int error);

// Wind grids (type 11), images (type 13, AWX, GPF, HDF), stamps (type 118)
// and radar mosaics.
bool process_tavrix_datatype13(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_tavrix_datatype118(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_awx_data(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_gpf_data(const char* path, bool add, tagReadStatus* status = nullptr);
// HDF5 first (kind 103), then HDF4 (kind 104).
bool process_hdf_data(const char* path, bool add, tagReadStatus* status = nullptr);

// Model files (NetCDF, GRIB, GrADS) as universal-model layers with their
// first sub-layers; GRIB tries edition 1, then edition 2 (its loader is also
// the last guess of the fallback chain). The wind grid loader (type 11)
// builds the stream layer the model layers share.
bool process_netcdf_data(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_grads_data(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_tavrix_datatype11(const char* path, bool add, tagReadStatus* status = nullptr);
// A model layer put in place of another brings back the fields the old one
// showed, at the same times (by their places in the file) and at the same
// levels, found by their values, as the next file of a run may list other
// levels; while a level_step_scope lives (a level step reloading layers
// from the neighbouring level folders, whose files hold the next levels)
// at the same places in the new file's level lists instead.
class level_step_scope {
 public:
  level_step_scope();
  ~level_step_scope();
  level_step_scope(const level_step_scope&) = delete;
  level_step_scope& operator=(const level_step_scope&) = delete;
};

// Soundings (type 5 and L-band files). The L-band loader, also the first
// of the fallback chain, is declared with the chain below.
bool process_tavrix_datatype5(const char* path, bool add, tagReadStatus* status = nullptr);

// Combination lists take no add flag: their entries are always appended.
// With `status`, the entries that brought no layer (no matching file, a
// folder that cannot be listed, a newest file that does not read) and what
// the loaders told of the others are its notice.
bool process_tavrix_datatype10(const char* path, tagReadStatus* status = nullptr);

// The shapefile loader and the fallback chain tried for unrecognised files.
bool process_esri_shape(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_lbandsoundings(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_radarmosaic(const char* path, bool add, tagReadStatus* status = nullptr);
bool process_grib_data(const char* path, bool add, tagReadStatus* status = nullptr);
