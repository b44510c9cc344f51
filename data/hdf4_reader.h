#pragma once
// Multichannel satellite products in HDF4, read through the library's
// scientific-data (SD) interface: every global attribute, every data set
// with its attributes and values, and the per-pixel coordinates of the
// two-dimensional data sets named "longitude" and "latitude".
//
// Number types are the library's codes: 3 unsigned 8-bit character, 4 8-bit
// text, 5 32-bit float, 6 64-bit float, 20 signed 8-bit, 21 unsigned 8-bit,
// 22 signed 16-bit, 23 unsigned 16-bit, 24 signed 32-bit, 25 unsigned 32-bit.
// This header does not include the library's: its macros clash with netCDF.
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/smart_ptr.h"

struct HDF_ATTRIBUTE {
  char name[100] = {};  // cut to 99 characters
  int type = 0;
  int count = 0;
  std::string text;             // type 4: all count characters
  unsigned char value[8] = {};  // other types: the first value, native layout

  float get_attr_value_as_float() const;
};

// Stores an attribute's type, count and value from the raw (native) bytes:
// the text for type 4, the first value for the numeric types. 0, or -1 for
// a null argument or a type that keeps no value.
int get_hdf_attribute_value(HDF_ATTRIBUTE* attr, int type, int count, const void* raw);

struct HDF_DATASET {
  static constexpr int kMaxRank = 100;

  char name[100] = {};  // cut to 99 characters
  int type = 0;
  int rank = 0;
  int dims[kMaxRank] = {};
  int attribute_count = 0;
  std::vector<HDF_ATTRIBUTE> attributes;
  float missing = 0;            // "missing_value" or "_FillValue"
  float scale = 1;              // "scale_factor"
  float offset = 0;             // "add_offset"
  data_smartPtr<void>* values;  // product of dims, native layout of type; copies share it

  HDF_DATASET();
  HDF_DATASET(const HDF_DATASET& other);
  HDF_DATASET& operator=(const HDF_DATASET& other);
  ~HDF_DATASET();

  int64_t element_count() const;  // product of the dims
  // Element i as a float; the missing value when there is no element i.
  float get_data_element_as_float(int64_t i) const;
  void set_data_array(void* array);  // adopts a malloc'd array
  void delete_data_array();          // lets go of the values (freed with the last reference)
};

struct HDF4_DATA {
  int nx = 0, ny = 0;     // size of the coordinate arrays; 0 when none were read
  int dataset_count = 0;  // as the file reports them (empty data sets too)
  int attribute_count = 0;
  std::vector<HDF_ATTRIBUTE> attributes;  // global attributes
  std::vector<HDF_DATASET> datasets;      // in file order, empty ones left out
  data_smartPtr<float>* longitude;        // nx * ny degrees, or a null array
  data_smartPtr<float>* latitude;

  HDF4_DATA();
  HDF4_DATA(const HDF4_DATA& other);
  HDF4_DATA& operator=(const HDF4_DATA& other);
  ~HDF4_DATA();

  float* get_longitude_array() const { return longitude->array; }
  float* get_latitude_array() const { return latitude->array; }
  void set_longitude_array(float* array);
  void set_latitude_array(float* array);
  void delete_longitude_array();
  void delete_latitude_array();
};

// Reads a file; 0 on success, -1 on failure with the record holding the
// attributes and data sets read so far.
int read_hdf4(const char* path, HDF4_DATA& data, tagReadStatus* status);
inline int read_hdf4(const char* path, HDF4_DATA& data) {
  return read_hdf4(path, data, nullptr);
}
