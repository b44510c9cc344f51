#include "data/gpf_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/grid_record.h"
#include "data/owned_array.h"
#include "data/text_scanner.h"

namespace {

constexpr int64_t kMaxValues = int64_t{1} << 31;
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

int read_gpf(const char* path, GPF_DATA& gpf) {
  mTextScanner file;
  if (!file.load_file(path)) {
    std::fprintf(stderr, "Fail to open file %s.\n", path);
    return -1;
  }
  const std::string& bytes = file.bytes();
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < GPF_DATA::kHeaderSize + kTablesBytes) {
    std::fprintf(stderr, "Fail to read file %s.\n", path);
    return -1;
  }
  std::memcpy(gpf.header, data, GPF_DATA::kHeaderSize);
  const unsigned char* t = data + GPF_DATA::kHeaderSize;
  for (int i = 0; i < GPF_DATA::kTables; ++i)
    for (int k = 0; k < GPF_DATA::kTableSize; ++k, t += 4) gpf.calibration[i][k] = le32(t);

  // There are tables for eight channels only: a ninth would have none.
  const int nch = gpf.channel_count(), nx = gpf.nx(), ny = gpf.ny();
  if (nch < 0 || nch > GPF_DATA::kTables || (nch > 0 && (nx <= 0 || ny <= 0)) ||
      int64_t{nx} * ny > kMaxValues) {
    std::fputs("Invalid file header.\n", stderr);
    return -1;
  }
  const size_t count = nch > 0 ? size_t(nx) * size_t(ny) : 0;
  size_t at = GPF_DATA::kHeaderSize + kTablesBytes;
  for (int i = 0; i < nch; ++i) {
    const int id = gpf.channel_id(i);
    const bool wide = id >= 1 && id <= 4;
    const size_t need = count * (wide ? 2 : 1);
    // Checked before the channel's array is allocated.
    if (bytes.size() - at < need) {
      std::fprintf(stderr, "Fail to read file %s.\n", path);
      return -1;
    }
    owned_array<float> values = allocate_array<float>(int64_t(count));
    if (!values) {
      std::fputs("Memory allocation error.\n", stderr);
      return -1;
    }
    const uint32_t* table = gpf.calibration[i];
    // Counts beyond the 1024 entries of a table have no calibrated value.
    if (wide) {
      for (size_t k = 0; k < count; ++k) {
        const unsigned c = le16(data + at + 2 * k);
        values[k] = c < GPF_DATA::kTableSize ? float(table[c] * 0.001) : float(TAVRIX_UNDEF);
      }
    } else {
      for (size_t k = 0; k < count; ++k) values[k] = float(table[data[at + k]] * 0.00001);
    }
    at += need;
    gpf.add_channel_data(values.release());
  }
  return 0;
}
