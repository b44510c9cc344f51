#pragma once
// NetCDF reader (classic and netCDF-4 files through the NetCDF C library):
// longitude-latitude model output as the grids of a UniversalModel (model
// type 105). A generic reader copies the file's structure into an
// nc_dataset; the model reader finds the time axis and the coordinates and
// enters one grid record per variable, time step and level. Index-only grids
// name their slice (see read_netcdf_direct); read_netcdf_direct fills a copy
// of such a record with one read of nx x ny values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/grid_record.h"
#include "data/smart_ptr.h"
#include "data/universal_model.h"

// Type codes are the library's: 1 byte, 2 char, 3 short, 4 int, 5 float,
// 6 double, 7 ubyte, 8 ushort, 9 uint, 10 int64, 11 uint64, 12 string.
inline constexpr int NC_MAX_DIMS_TVUE = 1024;

struct nc_dimension {
  std::string name;
  size_t length = 0;
};

struct nc_attribute {
  std::string name;
  int type = 0;
  size_t length = 0;  // values, or characters for text
  // Text (type 2) is kept in `text`; one number of types 1, 3 to 11 in
  // `number` (its first bytes, in the type's own representation). Attributes
  // of other types and numeric ones of more than one value keep no value.
  std::string text;
  union {
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    float f32;
    double f64;
    int64_t i64;
    uint64_t u64;
  } number{};
  bool hasValue = false;

  // The text for type 2, the stored number for types 1 and 3 to 11, null
  // when no value is kept.
  const void* get_attribute_value() const;
  // The stored number (or 0) as a double.
  double as_double() const;
};

struct nc_variable {
  std::string name;
  int type = 0;
  int ndims = 0;
  int dimids[NC_MAX_DIMS_TVUE] = {};
  int natts = 0;
  std::vector<nc_attribute> atts;
  // The whole variable in the library's order (last dimension fastest);
  // copies of the variable share it. Null when not read.
  data_smartPtr<void>* values = nullptr;

  nc_variable() = default;
  nc_variable(const nc_variable& other);
  nc_variable& operator=(const nc_variable& other);
  ~nc_variable();

  // Adopts a malloc'd array (may be null) for types 1 to 11.
  void set_var_values(void* array);
  void delete_var_values();
  const void* get_var_address() const;
  double get_var_value_as_double(size_t i) const;
  const nc_attribute* find_attribute(const char* name) const;
};

struct nc_dataset {
  int recordDim = -1;  // the unlimited dimension, -1 when none or no time variable
  long long classicBytes = -1;  // size of a classic-format file, -1 for netCDF-4
  int ndims = 0, natts = 0, nvars = 0;
  std::vector<nc_dimension> dims;
  std::vector<nc_attribute> atts;
  std::vector<nc_variable> vars;  // position = variable id
  void clear();
};

struct tagGRID_COORDINATE_INFO {
  char name[32] = {};
  double first = 0, step = 0, last = 0;
};

// Element i of an array of NetCDF type `type` as a double; 0 for other types.
double get_value_as_double(int type, const void* data, size_t i);

// Reads the value of attribute `name` of variable `varid` (type and length
// already set in `att`). The library status, or 1 for an unknown type.
int read_nc_att_value(int ncid, int varid, const char* name, nc_attribute& att);

// 0 success, -1 failure (message on standard error).
int read_netcdf(const char* path, nc_dataset& dataset, bool indexOnly, tagReadStatus* status);
inline int read_netcdf(const char* path, nc_dataset& dataset, bool indexOnly) {
  return read_netcdf(path, dataset, indexOnly, nullptr);
}
int read_netcdf(const char* path, UniversalModel& model, bool indexOnly, tagReadStatus* status);
inline int read_netcdf(const char* path, UniversalModel& model, bool indexOnly) {
  return read_netcdf(path, model, indexOnly, nullptr);
}

// Index slots of a NetCDF grid record: start = variable id when the file
// has a record dimension, else -(id + 1) (so variable 0 stays apart);
// interval = time index, end = level index, bold = 1 when the variable lists
// longitude before latitude. Fills `grid` with that slice; 0 or -1.
int read_netcdf_direct(const char* path, tavrix_data4* grid, tagReadStatus* status);
inline int read_netcdf_direct(const char* path, tavrix_data4* grid) {
  return read_netcdf_direct(path, grid, nullptr);
}

// Units of a numeric time variable, "<unit> since <date>" (unit seconds,
// minutes, hours or days; date Y-M-D with an optional clock after a blank
// or "T", an optional "Z" and an optional time zone such as "+08:00"):
// seconds per unit and the reference time in UTC.
// 1 success, 0 no "-" in the text, -1 unit or date unreadable.
int parse_netcdf_time_units(const char* units, long long* seconds, int t[6]);
// Moves a time by a signed number of seconds; 0, or 1 when it cannot.
int netcdf_time_add_seconds(int t[6], long long seconds);
// A reference time of the standard (mixed Julian and Gregorian) calendar
// before 1582-10-15 is a Julian date: moved to the same day in the
// Gregorian reckoning of the time steps ("hours since 1-1-1" is two days
// earlier than the Gregorian 1-1-1). Later times are left. 0, or 1 when it
// cannot.
int netcdf_julian_to_gregorian(int t[6]);
