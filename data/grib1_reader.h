#pragma once
// GRIB edition 1 reader: every message on a regular latitude-longitude grid
// as one grid of a UniversalModel (model type 106), keyed by element, level
// type, valid time (reference time plus forecast period) and level.
// Index-only grids keep the message offset in `start` and its length in
// `interval`; read_grib1_direct fills a copy of such a record.
#include "data/data_file.h"
#include "data/grid_record.h"
#include "data/universal_model.h"

struct tagNcepImportRow {
  int id;
  const char* abbrev;
};
extern const tagNcepImportRow NcepImportTable[26];

// 0 success; 1 the file cannot be opened or a message cannot be read to its
// end; 2 memory exhausted; 3 no GRIB1 message in the file, or the scan
// stopped before its end; 4 a message whose length or end section is wrong,
// or whose packing is not supported.
// Messages on other grids are left out and named in model.omitted.
int read_grib1(const char* path, UniversalModel& model, bool indexOnly, tagReadStatus* status);
inline int read_grib1(const char* path, UniversalModel& model, bool indexOnly) {
  return read_grib1(path, model, indexOnly, nullptr);
}

// Fills `grid` with the values of the message at file offset `start`
// (length `interval`). Same results; on failure the record is unchanged.
int read_grib1_direct(const char* path, tavrix_data4* grid, tagReadStatus* status);
inline int read_grib1_direct(const char* path, tavrix_data4* grid) {
  return read_grib1_direct(path, grid, nullptr);
}
