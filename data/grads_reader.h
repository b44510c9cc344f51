#pragma once
// GrADS reader: a text control file (".ctl") describing binary data files of
// 32-bit floats, entered field by field into a UniversalModel (model type
// 108). Index-only grids keep the number of their data file in `start`, the
// byte offset of their values in `interval` and their element id in `end`;
// read_grads_direct fills a copy of such a record.
//
// Data files are read as the control file lays them out: fields of nx x ny
// (or the PDEF native size) floats in the order member, time, variable,
// level; FILEHEADER bytes at the start of each file, THEADER (HEADERBYTES)
// before and TRAILERBYTES after each time block, XYHEADER before each field,
// Fortran record markers around each field with OPTIONS sequential. Byte
// order: big_endian / little_endian, else byteswapped against this machine.
// Options and data types this reader does not decode are refused.
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/grid_record.h"
#include "data/universal_model.h"

enum : int {
  GRADS_OPT_PASCALS = 0x1,
  GRADS_OPT_YREV = 0x2,
  GRADS_OPT_ZREV = 0x4,
  GRADS_OPT_TEMPLATE = 0x8,
  GRADS_OPT_SEQUENTIAL = 0x10,
  GRADS_OPT_365_DAY = 0x20,
  GRADS_OPT_BYTESWAPPED = 0x40,
  GRADS_OPT_BIG_ENDIAN = 0x80,
  GRADS_OPT_LITTLE_ENDIAN = 0x100,
  GRADS_OPT_CRAY_32BIT = 0x200,
};

struct tagGRADS_VAR {
  std::string name;
  int levels = 0;  // 0 for a surface variable
  float units = 0;
  std::string description;
};

struct tagGRADS_AXIS {
  int kind = 0;  // 1 linear, 2 levels
  int count = 0;
  float start = 0, step = 0;
  std::vector<float> levels;
};

struct tagGRADS_DESCRIPTOR {
  std::string ctlPath;
  std::string dataPath;            // DSET, "^" resolved
  std::vector<std::string> files;  // the data path, or the template's files
  int dataType = 1;                // 1 raw binary; the others are refused
  int nativeColumns = 0, nativeRows = 0;
  int nativeKind = 0;  // 0 none, 1 NPS/SPS, 2 LCC/LCCR
  float nativeParams[9] = {};
  std::string indexPath, stationMapPath;
  std::string title;
  float undef = 0;
  std::string undefAttribute;
  std::string unpack[2];
  long long fileHeader = 0, timeHeader = 0, trailerBytes = 0, xyHeader = 0;
  int cacheSize = 0;
  int options = 0;
  tagGRADS_AXIS x, y, z;
  int ntimes = 0;
  int year = 0, month = 0, day = 1, hour = 0, minute = 0;
  int step = 0;
  int stepUnit = 0;  // 2 minutes, 3 hours, 4 days, 5 months, 6 years
  int nmembers = 0;
  std::vector<std::string> members;
  std::vector<tagGRADS_VAR> vars;

  // Template data sets: per time step, the file index and the step's place
  // in its file; the steps whose files exist (the list stops at the first
  // missing one, whose name is kept).
  std::vector<int> stepFile, stepInFile, stepsOfFile;
  int templateSteps = 0;
  bool memberTemplate = false;  // %e: one file per member
  std::string missingFile;
  bool shortFile = false;  // the file stopping the list exists but is too short
  int missingError = 0;    // why it cannot be read (an errno value), when it is not short
  // The reader's status (data/data_file.h); kept by read_control_file,
  // which resets everything else. Not owned; may be null.
  tagReadStatus* status = nullptr;
};

// 0 parsed; 1 the control file cannot be opened; -1 a line that cannot be
// read as the format says, or an option, data type or mapping that is not
// supported (each with its message).
int read_control_file(const char* ctlPath, tagGRADS_DESCRIPTOR* d);
// One VARS line; 0, or -1 for a line without levels or description.
int parse_grads_variable(const char* line, tagGRADS_DESCRIPTOR* d);
// Builds the file list of a template data set from the names the template
// gives at each time (and member, with %e). 0, or -1 for a template code
// this reader does not know.
int parse_time_template(tagGRADS_DESCRIPTOR* d);

// 0 success; 1 a data file cannot be opened; 2 memory exhausted; 4 a data
// file is shorter than its fields.
int read_binary(tagGRADS_DESCRIPTOR* d, UniversalModel& model, bool indexOnly);
// -1 when the control file cannot be parsed, else the result of read_binary.
int read_grads(const char* ctlPath, UniversalModel& model, bool indexOnly, tagReadStatus* status);
inline int read_grads(const char* ctlPath, UniversalModel& model, bool indexOnly) {
  return read_grads(ctlPath, model, indexOnly, nullptr);
}
// Reads the field at byte `offset` of data file `fileIndex` into grid.
// 0 success; -1 control file; 1 data file; 2 memory; 4 positioning or a
// short read, or no field of the data set lies at that offset. The record is
// unchanged on failure.
int read_grads_direct(const char* ctlPath, long fileIndex, long long offset, int elementId,
                      tavrix_data4* grid, tagReadStatus* status);
inline int read_grads_direct(const char* ctlPath, long fileIndex, long long offset, int elementId,
                             tavrix_data4* grid) {
  return read_grads_direct(ctlPath, fileIndex, offset, elementId, grid, nullptr);
}

// Bilinear resampling of a native field (nativeRows x nativeColumns) onto
// rows x columns; a point that takes weight from an undef corner gets undef.
void gagrid_interpolation(double* out, const float* in, int rows, int columns, int nativeRows,
                          int nativeColumns, float undef);

// The missing test: |v - undef| <= |undef| * 1e-4, and every non-finite v.
bool grads_is_missing(double v, double undef);
