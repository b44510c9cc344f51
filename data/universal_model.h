#pragma once
// The model grid container: every grid of one model file (GRIB1, GRIB2,
// NetCDF, GrADS), arranged element by level type, then time, then level,
// and the common index that names one grid of it.
//
// The loaders scan a file as an index only: the grid records then carry no
// values, and start/interval/end/bold say where the values lie in the file
// (see the model types below). A layer copies a record and hands the copy to
// the direct reader of the model type, which fills it.
#include <string>
#include <vector>

#include "data/grid_record.h"

// Model types, the same numbers as the universal-model layer kinds.
// Index members of an index-only grid record, per type:
//   105 NetCDF  start variable id (-(id + 1) without a record dimension), interval
//               time index, end level index, bold longitude-first flag
//   106 GRIB1   start message offset, interval message length, end 0
//   107 GRIB2   start message offset, interval field number (from 1), end
//               number of fields in the message
//   108 GrADS   start data-file index, interval byte offset, end element id
enum {
  UM_MODEL_NETCDF = 105,
  UM_MODEL_GRIB1 = 106,
  UM_MODEL_GRIB2 = 107,
  UM_MODEL_GRADS = 108,
};

// One element at one time.
struct tagUniversalModelTemporalData {
  int nlevels = 0;
  std::vector<int> levels;  // ascending
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  std::vector<tavrix_data4> grids;  // parallel to levels
};

// One element on one level type.
struct tagUniversalModelElement {
  int id = 0;  // element id; 40 and up for names a reader does not know
  char name[32] = {};
  char longname[128] = {};
  int extent = 0;   // 2 one grid, 3 several levels at one time, 4 several times
  int derived = 0;  // 1 for placeholders of AddDerivedGridField
  int levelType = 0;
  char levelTypeName[128] = {};
  char levelUnit[32] = {};
  int marker = 0;
  char unit[32] = {};
  int ntimes = 0;
  int firstYear = 0, firstMonth = 0, firstDay = 0, firstHour = 0, firstMinute = 0;
  int timeStep = 0;  // minutes
  std::vector<tagUniversalModelTemporalData> times;  // ascending in time
};

// A field a reader met and left out of the model because no grid record
// can hold it (a GRIB1 grid other than latitude-longitude, a packing that
// is not decoded): kept by name, so that the forecaster is told.
struct tagUniversalModelOmission {
  std::string name;           // the field's short name ("HGT")
  std::string levelTypeName;  // "Isobaric"
  std::string reason;         // "grid of representation type 5 (polar stereographic)"
};

// A level type with its name and unit.
struct tagLevelCodec {
  int code;
  const char* name;
  const char* unit;
};

// Level types of the GRIB1 reader and of the derived elements (16 rows).
extern const tagLevelCodec levelCodecTable[16];
// The row of `code`, or null.
const tagLevelCodec* find_level_codec(int code);

// A quantity that the model layers derive from elements of the file.
struct tagUMDerivedElement {
  int id;
  char name[32];
  char longname[128];
  int inputLevelType;
  int ninputs;
  int inputs[40];
  int outputLevelType;
  int noutputLevels;
  int outputLevels[40];
};

extern const tagUMDerivedElement umDerivedElements[21];

class UniversalModel {
public:
  char desc[128] = {};  // GBK text written by the reader on success
  char path[260] = {};
  int modelType = 0;
  std::vector<tagUniversalModelElement> elements;
  // Fields left out, each (name, level type, reason) once.
  std::vector<tagUniversalModelOmission> omitted;
  int dynamicLayout = 0;
  int elementBits = 9, levelTypeBits = 8, timeBits = 7, levelBits = 7;

  // Common index: (element id, level type, time index, level index) in one
  // non-negative int, in the layout chosen by FindCommonIndexBitCounts.
  int MakeCommonIndex(int id, int lt, int t, int k) const;
  void InterpretCommonIndex(int ci, int& id, int& lt, int& t, int& k) const;
  // The time of entry t and the level at position k of element (id, lt);
  // all six stay 0 when they do not exist.
  void InterpretCommonIndex(int ci, int& id, int& lt, int& year, int& month, int& day, int& hour, int& minute,
                            int& level) const;

  tagUniversalModelElement* FindModelElement(int id, int lt);
  const tagUniversalModelElement* FindModelElement(int id, int lt) const;
  tagUniversalModelElement* FindModelElement(int ci);

  tavrix_data4* FindGridField(int id, int lt, int t, int k);
  tavrix_data4* FindGridField(int ci);
  tavrix_data4* FindGridField(int id, int lt, int year, int month, int day, int hour, int minute, int level);

  // Time and level steps; -1 when the target does not exist.
  int FindNextTimeIndex(int id, int lt, int t, int k) const;
  int FindPreviousTimeIndex(int id, int lt, int t, int k) const;
  int FindTimeIndexAtRelativePosition(int id, int lt, int t, int k, int step) const;
  int FindTimeIndexAtRelativeInterval(int id, int lt, int t, int k, int hours) const;
  int FindNextLevelIndex(int id, int lt, int t, int k) const;
  int FindPreviousLevelIndex(int id, int lt, int t, int k) const;
  int FindNextLevel(int id, int lt, int year, int month, int day, int hour, int minute, int level) const;
  int FindPreviousLevel(int id, int lt, int year, int month, int day, int hour, int minute, int level) const;

  // Common indices of 500 hPa height, 500 hPa wind and 850 hPa humidity at
  // the first time, for those the file has.
  std::vector<int> FindElementsOfInterested() const;

  // Enters a copy of `grid` under element (id, name, levelType) at the time
  // and level, keeping times and levels ascending.
  void AddGridField(int id, const char* name, const char* longname, int level, int levelType,
                    const char* levelTypeName, const char* levelUnit, int marker, const char* unit, int year,
                    int month, int day, int hour, int minute, const tavrix_data4& grid);
  // Notes a field left out (once per name, level type and reason).
  void AddOmission(const char* name, const char* levelTypeName, const std::string& reason);
  // Adds a placeholder element (null values) for each derivable quantity.
  void AddDerivedGridField();
  // Chooses the common-index layout; 0 on success, 1 when none fits.
  int FindCommonIndexBitCounts();
  // Keeps only multi-level isobaric elements.
  void RemoveSurfaceElements();
  void clear();

private:
  const tagUniversalModelTemporalData* entry(int id, int lt, int t) const;
  int levelStep(int id, int lt, int t, int k, int dir) const;
  int neighbourLevel(int id, int lt, int year, int month, int day, int hour, int minute, int level, int dir) const;
};

// Shifts a time by `hours` (either sign) on the calendar; a time the
// calendar cannot shift (a month outside 1 to 12) stays as it is.
void um_shift_hours(int* year, int* month, int* day, int* hour, int* minute, long hours);

// Copies a C string into a fixed field, cut to the field's width - 1.
void um_copy_text(char* field, size_t width, const char* text);

// Appends a day, month, hour or minute as two digits ("07", "12").
void um_append_2d(std::string& text, int value);

// The model description the model list shows for a file, in GBK:
// "YYYY<year>MM<month>DD<day>HH<hour>MM<minute><centre><model data>".
void um_model_description(char* field, size_t width, int year, int month, int day, int hour, int minute,
                          const char* centre);
