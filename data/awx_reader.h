#pragma once
// AWX satellite products: a level-1 header, a level-2 header by product
// category, an image's palette, calibration and navigation blocks, padding,
// a 128-byte extension block and the data: an image (category 1), a grid
// (category 3) or station records (category 4).
//
// The byte-order flag says how every 16-bit word after it is stored: 0 least
// significant byte first, anything else most significant byte first.
#include <cstdint>
#include <vector>

#include "data/data_file.h"
#include "data/smart_ptr.h"

// A cloud-motion wind (40 bytes in the file).
struct AWX_STATION_WIND {
  short lat = 0, lon = 0;  // hundredths of a degree
  short pressure = 0;      // hPa
  short direction = 0;     // degrees
  short speed = 0;
  short kept[2] = {};
  char text[24] = {};
  short quality = 0;  // the layer draws winds of quality above 64
};

// Sounding retrievals; no product read here fills them.
struct AWX_STATION_ATOVS {
  short lat = 0, lon = 0;
};

struct AWX_DATA {
  char filename[12] = {};
  short byteorder = 0;  // as read (low byte first)
  short head1_length = 0, head2_length = 0, padding_length = 0;
  short record_length = 0, head_records = 0, data_records = 0;
  short category = 0;     // 1 image, 3 grid, 4 station data; 2 and 5 carry no data
  short compression = 0;  // kept, not used
  char format[8] = {};
  short quality = 0;

  char satellite[8] = {};
  short head2[36] = {};  // level-2 words: 28 of an image, 36 of a grid, 16 of station data

  // Image blocks, each empty when the file has none.
  std::vector<unsigned char> palette;       // 768 bytes: 256 red, 256 green, 256 blue
  std::vector<unsigned short> calibration;  // 1024 entries, hundredths
  std::vector<short> navigation;            // 8 words, kept

  char extension[64] = {};
  char extension_fields[8][8] = {};  // the eighth: decimal length of the block skipped after it

  data_smartPtr<float>* values;  // width * height (image) or nx * ny (grid), rows in file order
  std::vector<AWX_STATION_WIND> winds;
  std::vector<AWX_STATION_ATOVS> atovs;

  AWX_DATA();
  AWX_DATA(const AWX_DATA& other);
  AWX_DATA& operator=(const AWX_DATA& other);
  ~AWX_DATA();

  float* get_data() const { return values->array; }
  // Releases the current values and adopts a malloc'd array.
  void set_data(float* array);

  // Level-2 words by name.
  int image_width() const { return head2[7]; }
  int image_height() const { return head2[8]; }
  int image_projection() const { return head2[6]; }
  int grid_bytes() const { return head2[1]; }
  int grid_base() const { return head2[2]; }
  int grid_scale() const { return head2[3]; }
  int grid_nx() const { return head2[22]; }
  int grid_ny() const { return head2[23]; }
  int station_element() const { return head2[0]; }
  int station_count() const { return head2[2]; }
};

// Reads a product; 0 on success, -1 on failure with the record filled as
// far as it was read (the values change only when the data were read).
int read_awx(const char* path, AWX_DATA& awx, tagReadStatus* status);
inline int read_awx(const char* path, AWX_DATA& awx) {
  return read_awx(path, awx, nullptr);
}
