#pragma once
// The gridded diamond text formats: type 4 (scalar longitude-latitude grid,
// read and written), type 11 and its variant 111 (U and V wind grid, read
// and written as 11) and type 13 (one byte per pixel behind a text line).
//
// Readers return 0 on success and -1 on failure with the line they document
// on standard error; they change the caller's record only on success.
// Writers return 0 or -1 and never leave a half-written file: they write a
// temporary beside the target and rename it over the target at the end.
// Numbers are read and written in the "C" form whatever the locale.
#include "data/data_file.h"
#include "data/grid_record.h"
#include "data/smart_ptr.h"

// Wind grid. After reading, dlat >= 0 and row 0 is the southern row.
struct tavrix_data11 {
  static constexpr double undef = TAVRIX_UNDEF;

  char desc[128] = {};
  int year = 0, month = 0, day = 0, hour = 0, aging = 0, level = 0;
  double dlon = 0, dlat = 0, lon1 = 0, lon2 = 0, lat1 = 0, lat2 = 0;
  int nx = 0, ny = 0;
  data_smartPtr<double>* gridU;  // nx * ny values each, laid out as in tavrix_data4
  data_smartPtr<double>* gridV;

  tavrix_data11();
  tavrix_data11(const tavrix_data11& other);
  tavrix_data11& operator=(const tavrix_data11& other);
  ~tavrix_data11();

  // Adopt a malloc'd array (may be null) for one component.
  void set_gridPtrU(double* values);
  void set_gridPtrV(double* values);
};

// Image of one byte per pixel. It spans from the corner point to the point
// mirrored at the centre.
struct tavrix_data13 {
  char desc[128] = {};
  int year = 0, month = 0, day = 0, hour = 0;
  int width = 0, height = 0;  // pixels per row, rows
  float cornerLon = 0, cornerLat = 0;
  int value1 = 0;
  float value2 = 0;
  int kind = 0;  // 2: centre fixed at 105E 36N, drawn with the radar palettes
  char text[260] = {};
  float centreLon = 0, centreLat = 0;
  data_smartPtr<unsigned char>* pixels;  // width * height bytes, first row at the corner

  tavrix_data13();
  tavrix_data13(const tavrix_data13& other);
  tavrix_data13& operator=(const tavrix_data13& other);
  ~tavrix_data13();

  void set_dataPtr(unsigned char* bytes);
};

int read_datatype4(const char* path, tavrix_data4& grid, tagReadStatus* status);
inline int read_datatype4(const char* path, tavrix_data4& grid) {
  return read_datatype4(path, grid, nullptr);
}
// Reads types 11 and 111.
int read_datatype11(const char* path, tavrix_data11& wind, tagReadStatus* status);
inline int read_datatype11(const char* path, tavrix_data11& wind) {
  return read_datatype11(path, wind, nullptr);
}
// Reads only the header line and the pixels it announces; a file far larger
// than that is refused.
int read_datatype13(const char* path, tavrix_data13& image, tagReadStatus* status);
inline int read_datatype13(const char* path, tavrix_data13& image) {
  return read_datatype13(path, image, nullptr);
}

int write_datatype4(const char* path, const tavrix_data4& grid);
int write_datatype11(const char* path, const tavrix_data11& wind);
