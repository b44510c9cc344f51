#pragma once
// What the NetCDF reader's files share: the helpers of data/netcdf_reader.cpp
// that the model mapping (data/netcdf_model.cpp) and the time units
// (data/netcdf_time.cpp) use. For those files only.
#include <cstddef>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/grid_record.h"
#include "data/netcdf_reader.h"

namespace netcdf_internal {

// Times x levels of one element beyond what a model's common index holds.
inline constexpr long double kMaxGridsPerElement = 262144.0L;

size_t type_size(int type);
void report(const char* what, int status);
bool contains(const std::string& s, const char* part);
bool iequals(const char* a, const char* b);
bool is_time_name(const std::string& name);
bool has_lon_part(const std::string& n);
bool has_lat_part(const std::string& n);
bool is_units_of(const char* units, const char* axis);
// The text of an attribute written as characters or as one string; null
// for any other attribute.
const char* attribute_text(const nc_attribute& a);
// Whether an attribute holds one number (types 1 and 3 to 11).
bool attribute_number(const nc_attribute& a);
const char* text_attribute(const nc_variable& v, const char* name);
int record_dimension(int unlimdim, const std::vector<nc_variable>& vars);
int read_variable_header(int ncid, int id, nc_variable& v);
int close_file(int ncid);
int open_file(const char* path, int* ncid, int* nvars, int* unlimdim, std::vector<nc_dimension>* dims,
              int* natts, tagReadStatus* status);
int read_slice(int ncid, int id, const nc_variable& v, const std::vector<size_t>& lengths, int recordDim,
               size_t t, size_t k, bool lonFirst, int element, tavrix_data4& grid);

}  // namespace netcdf_internal
