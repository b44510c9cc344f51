#pragma once
// Radar mosaic files: a 256-byte little-endian header and a grid of 16-bit
// radar values, stored raw or as runs of cells.
#include <cstdint>

#include "data/data_file.h"
#include "data/smart_ptr.h"

// Header bytes are kept exactly as read; the accessors decode the fields the
// system uses (little-endian, at their fixed offsets).
struct RADAR_MOSAIC {
  unsigned char header[256] = {};
  data_smartPtr<short>* values;  // nrows * ncols, cell (row, col) at row * ncols + col

  explicit RADAR_MOSAIC(short* array = nullptr);  // adopts a malloc'd array (may be null)
  RADAR_MOSAIC(const RADAR_MOSAIC& other);
  RADAR_MOSAIC& operator=(const RADAR_MOSAIC& other);
  ~RADAR_MOSAIC();

  // Releases the current array and adopts a malloc'd one (count 1).
  void SetDataPtr(short* array);
  short* GetDataPtr() const { return values->array; }

  // The product name, cut at its NUL (or at the 176th byte).
  const char* product_name(char (&out)[177]) const;
  int data_label() const;  // 19532 ("LL") in every valid file
  float lat1() const;      // first corner, degrees
  float lon1() const;
  float lat2() const;  // opposite corner
  float lon2() const;
  int nrows() const;
  int ncols() const;
  float fill_value() const;
  // The fill value as the cells without data hold it (truncated, held to 16
  // bits; NaN as 0).
  short fill_cell_value() const;
  int data_length() const;  // bytes of the raw form
  int divisor() const;
  int form() const;        // 0 raw, otherwise run-length
  int scale_low() const;   // lowest and highest stored value of the colour
  int scale_high() const;  // scale (divide by divisor() for display)
};

// Reads a mosaic; 0 on success, -1 on failure with a line on stderr. On
// failure the record keeps its old values.
int read_radarmosaic(const char* path, RADAR_MOSAIC& mosaic, tagReadStatus* status);
inline int read_radarmosaic(const char* path, RADAR_MOSAIC& mosaic) {
  return read_radarmosaic(path, mosaic, nullptr);
}
