#pragma once
// Geostationary satellite products in HDF5: a file-information record,
// calibration tables of four infrared channels and the visible channel, and
// five full-disk images of counts in the nominal projection.
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/smart_ptr.h"

// The "NomFileInfo" record (96 bytes in memory; the last 4 are not read).
struct HDF5_FILE_INFO {
  float NOMCenterLat = 0, NOMCenterLon = 0, NOMSatHeight = 0;
  // year, month, day, hour, minute, second
  unsigned short CalTabCreate[6] = {};
  unsigned short Start[6] = {};
  unsigned short End[6] = {};
  unsigned short Process[6] = {};
  double EA = 0, SamplingAngle = 0, SteppingAngle = 0, ObRecFlat = 0;
};

struct HDF5_DATA {
  static constexpr float undef = 9999.0f;
  static constexpr int kSide = 2288;  // every image is kSide x kSide pixels
  static constexpr int kPixels = kSide * kSide;
  static constexpr int kTableSize = 1024;
  static constexpr int kVisTableSize = 64;

  HDF5_FILE_INFO header;
  // Rows 0 to 3 the infrared tables, row 4 the visible one (64 entries used).
  float calibration[5][kTableSize] = {};
  std::vector<data_smartPtr<float>*> channels;  // IR1, IR2, IR3, IR4, VIS; kPixels values each
  std::vector<std::string> channel_names;       // their dataset names

  HDF5_DATA() = default;
  HDF5_DATA(const HDF5_DATA& other);
  HDF5_DATA& operator=(const HDF5_DATA& other);
  ~HDF5_DATA();

  float* get_channel_data(int i) const;  // null when there is no channel i
  void add_channel_data(float* values);  // adopts a malloc'd array
};

// Reads a product; 0 on success, -1 on failure with a line on stderr. The
// record keeps what was read before a failure (header, tables, channels).
int read_hdf5(const char* path, HDF5_DATA& data, tagReadStatus* status);
inline int read_hdf5(const char* path, HDF5_DATA& data) {
  return read_hdf5(path, data, nullptr);
}
