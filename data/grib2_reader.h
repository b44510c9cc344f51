#pragma once
// GRIB edition 2 reader: every field of a file as one grid of a
// UniversalModel (model type 107), keyed by element, level type, valid time
// and level. Index-only grids keep the message offset in `start`, the field
// number within the message (from 1) in `interval` and the number of fields
// in `end`; read_grib2_direct fills a copy of such a record with its values.
#include <cstdio>
#include <vector>

#include "data/data_file.h"
#include "data/grib2_scanner.h"
#include "data/grid_record.h"
#include "data/universal_model.h"

struct tagGB2ImportRow {
  int id;
  const char* name;
  const char* description;
};
extern const tagGB2ImportRow GB2NcepImportTable[13];

// Fixed-surface types with their names and units (24 rows; empty unit text
// where a type has no unit).
extern const tagLevelCodec GB2_levelCodecTable[24];

// Scan state of one reading pass (one per call, never shared).
struct grib2_scan_state {
  grib2_scanner kit;
  grib2_scanner::sections sec = {};
  const unsigned char* msg = nullptr;
  long msgCount = 0;   // messages read, from 1
  int fieldNum = 0;    // current field within its message, from 1
  int nfields = 0;     // fields in the current message
  long offset = 0;     // current message's file offset
  long length = 0;
  bool lastMessage = false;
  bool skipped = false;  // the last field read was skipped (packing we cannot decode)
  std::vector<unsigned char> gds;  // grid section of the last field, to count grid changes
  int gridChanges = 0;
  int nx = -1, ny = -1, res = 0, scan = 0;
  unsigned npoints = 0;
  std::vector<float> values;
  tagReadStatus* status = nullptr;      // the reader's status; may be null
  UniversalModel* omissions = nullptr;  // where fields left out are named; may be null
};

// 0 success; 1 the file cannot be opened or a grid cannot be described;
// 2 memory exhausted; 4 a message or field cannot be parsed or decoded;
// -1 the file holds no message.
// Fields whose packing is not decoded are left out and named in
// model.omitted.
int read_grib2(const char* path, UniversalModel& model, bool indexOnly, tagReadStatus* status);
inline int read_grib2(const char* path, UniversalModel& model, bool indexOnly) {
  return read_grib2(path, model, indexOnly, nullptr);
}

// Mode 0 resets the scan state; mode 1 reads the next field into `grid`
// and sets *tableRow to its GB2NcepImportTable row (-1 when none).
int read_grib2_common(int mode, FILE* file, grib2_scan_state& state, int* tableRow, tavrix_data4& grid,
                      bool indexOnly);

// Decodes field `interval` of the message at file offset `start` into
// `grid`. 0 success, 1 the file cannot be opened, 2 memory exhausted, 4 no
// message there or a parse or decode failure (the record is then unchanged).
int read_grib2_direct(const char* path, tavrix_data4* grid, tagReadStatus* status);
inline int read_grib2_direct(const char* path, tavrix_data4* grid) {
  return read_grib2_direct(path, grid, nullptr);
}

// The name of a grid definition template (WMO GRIB edition 2, code table
// 3.1), such as "Lambert conformal" for 30.
const char* grib2_grid_template_name(int gdt);

// The steps of read_grib2_direct after the unpacking (grib2_scanner::
// unpk_grib), for callers that keep their buffers from one field to the next.
// Puts the values of a field in the record's order, rows of nx points one
// after the other: turns back every second row where the scanning mode
// says rows alternate (flag 0x10), and turns columns into rows where points
// run along the columns (flag 0x20, every second column turned back with
// 0x10). False when there is no memory for that.
bool grib2_straighten_rows(std::vector<float>& values, int nx, int ny, int scan);
// Unpacked values of element `id` (GB2NcepImportTable) in display units
// into `out` (values.size() doubles), 9999 where missing.
void grib2_display_values(const std::vector<float>& values, int id, double* out);
// The contour defaults (start, interval, end) of `grid` from the range of
// the field's values in display units.
void grib2_contour_levels(const std::vector<float>& values, int row, int id, int level, tavrix_data4& grid);
