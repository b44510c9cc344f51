#pragma once
// GPF multichannel files: a 2048-byte little-endian header, eight
// calibration tables of 1024 unsigned 32-bit entries, then one image of
// counts per channel (16-bit for channel ids 1 to 4, 8-bit for the others).
#include <cstdint>
#include <vector>

#include "data/data_file.h"
#include "data/smart_ptr.h"

struct GPF_DATA {
  static constexpr int kHeaderSize = 2048;
  static constexpr int kTables = 8;
  static constexpr int kTableSize = 1024;

  unsigned char header[kHeaderSize] = {};          // as read
  uint32_t calibration[kTables][kTableSize] = {};  // as read
  std::vector<data_smartPtr<float>*> channels;     // nx * ny calibrated values each

  GPF_DATA() = default;
  GPF_DATA(const GPF_DATA& other);
  GPF_DATA& operator=(const GPF_DATA& other);
  ~GPF_DATA();

  // Channel i's values, or null when there is no channel i.
  float* get_channel_data(int i) const;
  // Appends a malloc'd array as the next channel.
  void add_channel_data(float* values);

  // Header fields, decoded little-endian from the bytes.
  int header_word(int i) const;     // 0..11: 3 year .. 7 minute, 8 channels, 9 projection, 10 nx, 11 ny
  float header_float(int i) const;  // 0..19: corners in 15/14 (lat/lon) and 11/12
  uint32_t header_value(int i) const;
  int channel_id(int i) const;  // 0..127
  int year() const { return header_word(3); }
  int month() const { return header_word(4); }
  int day() const { return header_word(5); }
  int hour() const { return header_word(6); }
  int minute() const { return header_word(7); }
  int channel_count() const { return header_word(8); }
  int projection() const { return header_word(9); }
  int nx() const { return header_word(10); }
  int ny() const { return header_word(11); }
};

// Reads a file; 0 on success, -1 on failure with a line on stderr. Channels
// are appended; a failure keeps the ones appended before it.
int read_gpf(const char* path, GPF_DATA& gpf, tagReadStatus* status);
inline int read_gpf(const char* path, GPF_DATA& gpf) {
  return read_gpf(path, gpf, nullptr);
}
