#include "data/gpf_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/grid_record.h"
#include "data/owned_array.h"
#include "data/data_file.h"

namespace {

constexpr int64_t kMaxValues = int64_t{1} << 31;
// Bytes a file may hold beyond what its header announces (padding some
// writers add) before it is taken for something else.
constexpr uint64_t kSlackBytes = uint64_t{1} << 16;
constexpr size_t kTablesBytes = size_t{GPF_DATA::kTables} * GPF_DATA::kTableSize * 4;

uint16_t le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

GPF_DATA::GPF_DATA(const GPF_DATA& other) {
  *this = other;
}

GPF_DATA& GPF_DATA::operator=(const GPF_DATA& other) {
  if (this == &other) return *this;
  for (auto* node : other.channels) data_smartPtr<float>::retain(node);
  for (auto* node : channels) data_smartPtr<float>::release(node);
  channels = other.channels;
  std::memcpy(header, other.header, sizeof header);
  std::memcpy(calibration, other.calibration, sizeof calibration);
  return *this;
}

GPF_DATA::~GPF_DATA() {
  for (auto* node : channels) data_smartPtr<float>::release(node);
  channels.clear();
}

float* GPF_DATA::get_channel_data(int i) const {
  if (i < 0 || size_t(i) >= channels.size()) return nullptr;
  return channels[size_t(i)]->array;
}

void GPF_DATA::add_channel_data(float* values) {
  channels.push_back(data_smartPtr<float>::create(values));
}

int GPF_DATA::header_word(int i) const {
  return static_cast<int16_t>(le16(header + 2 * i));
}
uint32_t GPF_DATA::header_value(int i) const {
  return le32(header + 24 + 4 * i);
}
float GPF_DATA::header_float(int i) const {
  const uint32_t bits = header_value(i);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
int GPF_DATA::channel_id(int i) const {
  return header[104 + i];
}

int read_gpf(const char* path, GPF_DATA& gpf, tagReadStatus* status) {
  // The header and tables first; then each channel's counts are read a
  // piece at a time and calibrated into place, with no copy of the file.
  FILE* f = path ? open_data_file(path, "rb") : nullptr;
  if (!f) {
    read_open_failure(status, path ? errno : ENOENT, "Fail to open file %s.\n", path ? path : "");
    return -1;
  }
  struct closer {
    FILE* f;
    ~closer() { std::fclose(f); }
  } close_on_return{f};
  struct stat st {};
  const uint64_t size = fstat(fileno(f), &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  std::vector<unsigned char> head(GPF_DATA::kHeaderSize + kTablesBytes);
  if (size < head.size() || std::fread(head.data(), 1, head.size(), f) != head.size()) {
    read_reason(status, "the file ends at byte %llu, inside its header and calibration tables",
                static_cast<unsigned long long>(size));
    read_failure(status, "Fail to read file %s.\n", path);
    return -1;
  }
  const unsigned char* data = head.data();
  std::memcpy(gpf.header, data, GPF_DATA::kHeaderSize);
  const unsigned char* t = data + GPF_DATA::kHeaderSize;
  for (int i = 0; i < GPF_DATA::kTables; ++i)
    for (int k = 0; k < GPF_DATA::kTableSize; ++k, t += 4) gpf.calibration[i][k] = le32(t);

  // There are tables for eight channels only: a ninth would have none.
  const int nch = gpf.channel_count(), nx = gpf.nx(), ny = gpf.ny();
  if (nch < 0 || nch > GPF_DATA::kTables || (nch > 0 && (nx <= 0 || ny <= 0)) ||
      int64_t{nx} * ny > kMaxValues) {
    read_reason(status, "the header announces %d channels of %d by %d counts", nch, nx, ny);
    read_failure(status, "Invalid file header.\n");
    return -1;
  }
  const size_t count = nch > 0 ? size_t(nx) * size_t(ny) : 0;
  uint64_t at = GPF_DATA::kHeaderSize + kTablesBytes;
  // The channels are all a valid file holds after its tables: one far longer
  // is not what its header says (a file of zeros announces no channel).
  uint64_t announced = at;
  for (int i = 0; i < nch; ++i) {
    const int id = gpf.channel_id(i);
    announced += count * (id >= 1 && id <= 4 ? 2 : 1);
  }
  if (size > announced && size - announced > announced + kSlackBytes) {
    read_failure(status, "File %s holds %llu bytes, far more than the %llu its header announces.\n", path,
                 static_cast<unsigned long long>(size), static_cast<unsigned long long>(announced));
    return -1;
  }
  // Calibrated values of every count a channel can hold: 16-bit counts
  // beyond the 1024 entries of a table have no calibrated value.
  std::vector<float> lut(65536);
  std::vector<unsigned char> piece(size_t{1} << 17);
  for (int i = 0; i < nch; ++i) {
    const int id = gpf.channel_id(i);
    const bool wide = id >= 1 && id <= 4;
    const size_t need = count * (wide ? 2 : 1);
    // Checked before the channel's array is allocated.
    if (size - at < need) {
      read_reason(status, "the file ends at byte %llu, inside channel %d of %d",
                  static_cast<unsigned long long>(size), i + 1, nch);
      read_failure(status, "Fail to read file %s.\n", path);
      return -1;
    }
    owned_array<float> values = allocate_array<float>(int64_t(count));
    if (!values) {
      read_failure(status, "Memory allocation error.\n");
      return -1;
    }
    const uint32_t* table = gpf.calibration[i];
    if (wide) {
      for (size_t c = 0; c < lut.size(); ++c)
        lut[c] = c < GPF_DATA::kTableSize ? float(table[c] * 0.001) : float(TAVRIX_UNDEF);
    } else {
      for (size_t c = 0; c < 256; ++c) lut[c] = float(table[c] * 0.00001);
    }
    const size_t width = wide ? 2 : 1;
    for (size_t k = 0; k < count;) {
      const size_t m = std::min(count - k, piece.size() / width);
      if (std::fread(piece.data(), width, m, f) != m) {
        read_reason(status, "channel %d cannot be read", i + 1);
        read_failure(status, "Fail to read file %s.\n", path);
        return -1;
      }
      const unsigned char* p = piece.data();
      float* out = values.get() + k;
      if (wide)
        for (size_t j = 0; j < m; ++j) out[j] = lut[le16(p + 2 * j)];
      else
        for (size_t j = 0; j < m; ++j) out[j] = lut[p[j]];
      k += m;
    }
    at += need;
    gpf.add_channel_data(values.release());
  }
  return 0;
}
