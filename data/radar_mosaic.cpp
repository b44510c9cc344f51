#include "data/radar_mosaic.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/owned_array.h"

namespace {

constexpr int kHeaderSize = 256;
constexpr int kDataLabel = 19532;  // "LL"
// Largest number of cells a header may announce.
constexpr int64_t kMaxCells = int64_t{1} << 31;
// Bytes a file may hold beyond what its header allows (padding some writers
// add) before it is taken for something else.
constexpr uint64_t kSlackBytes = uint64_t{1} << 16;

int16_t le16(const unsigned char* p) {
  return static_cast<int16_t>(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}
int32_t le32(const unsigned char* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}
float lefloat(const unsigned char* p) {
  const uint32_t bits = static_cast<uint32_t>(le32(p));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// (v - 1) / divisor, truncated toward zero, kept as 16 bits.
short radar_value(int16_t v, int divisor) {
  return static_cast<short>((int{v} - 1) / divisor);
}

// The fill value as the integer every run-length cell starts with; a value
// that no 16-bit cell can hold is clamped (NaN becomes 0).
short fill_cell(float fill) {
  if (std::isnan(fill)) return 0;
  const double t = std::trunc(double{fill});
  if (t < -32768.0) return -32768;
  if (t > 32767.0) return 32767;
  return static_cast<short>(t);
}

}  // namespace

RADAR_MOSAIC::RADAR_MOSAIC(short* array) : values(data_smartPtr<short>::create(array)) {}

RADAR_MOSAIC::RADAR_MOSAIC(const RADAR_MOSAIC& other) : values(data_smartPtr<short>::retain(other.values)) {
  std::memcpy(header, other.header, sizeof header);
}

RADAR_MOSAIC& RADAR_MOSAIC::operator=(const RADAR_MOSAIC& other) {
  if (this == &other) return *this;
  data_smartPtr_share(values, other.values);
  std::memcpy(header, other.header, sizeof header);
  return *this;
}

RADAR_MOSAIC::~RADAR_MOSAIC() {
  data_smartPtr<short>::release(values);
}

void RADAR_MOSAIC::SetDataPtr(short* array) {
  data_smartPtr_adopt(values, array);
}

const char* RADAR_MOSAIC::product_name(char (&out)[177]) const {
  std::memcpy(out, header, 176);
  out[176] = '\0';
  return out;
}

int RADAR_MOSAIC::data_label() const {
  return le16(header + 176);
}
float RADAR_MOSAIC::lat1() const {
  return lefloat(header + 180);
}
float RADAR_MOSAIC::lon1() const {
  return lefloat(header + 184);
}
float RADAR_MOSAIC::lat2() const {
  return lefloat(header + 188);
}
float RADAR_MOSAIC::lon2() const {
  return lefloat(header + 192);
}
int RADAR_MOSAIC::nrows() const {
  return le32(header + 204);
}
int RADAR_MOSAIC::ncols() const {
  return le32(header + 208);
}
float RADAR_MOSAIC::fill_value() const {
  return lefloat(header + 220);
}
short RADAR_MOSAIC::fill_cell_value() const {
  return fill_cell(fill_value());
}
int RADAR_MOSAIC::data_length() const {
  return le32(header + 224);
}
int RADAR_MOSAIC::divisor() const {
  return le16(header + 230);
}
int RADAR_MOSAIC::form() const {
  return le16(header + 232);
}
int RADAR_MOSAIC::scale_low() const {
  return le16(header + 240);
}
int RADAR_MOSAIC::scale_high() const {
  return le16(header + 242);
}

int read_radarmosaic(const char* path, RADAR_MOSAIC& mosaic, tagReadStatus* status) {
  FILE* f = open_data_file(path, "rb");
  if (!f) {
    read_open_failure(status, errno, "Fail to open file %s.\n", path);
    return -1;
  }
  struct closer {
    FILE* f;
    ~closer() { std::fclose(f); }
  } close_on_return{f};
  struct stat st {};
  const uint64_t size = fstat(fileno(f), &st) == 0 && st.st_size > 0 ? uint64_t(st.st_size) : 0;
  unsigned char data[kHeaderSize];
  // The data label in the header's first bytes tells a mosaic: anything else
  // is refused before more of the file is read.
  if (size < uint64_t{kHeaderSize} || std::fread(data, 1, kHeaderSize, f) != size_t{kHeaderSize} ||
      le16(data + 176) != kDataLabel) {
    read_reason(status, "it has no radar mosaic header");
    read_failure(status, "DataLabel is inconsistent in read_radarmosaic().\n");
    return -1;
  }
  read_recognised(status);
  // Fields decoded from the file's header; the record takes it on success.
  const int nrows = le32(data + 204), ncols = le32(data + 208), divisor = le16(data + 230);
  const int form = le16(data + 232);
  // The value rule divides by the divisor: a zero one belongs to no valid file.
  if (nrows <= 0 || ncols <= 0 || int64_t{nrows} * ncols > kMaxCells || divisor == 0) {
    read_reason(status, "the header announces %d rows of %d cells with the divisor %d", nrows, ncols,
                divisor);
    read_failure(status, "Invalid file header.\n");
    return -1;
  }
  const size_t cells = size_t(nrows) * size_t(ncols);
  const uint64_t left = size - kHeaderSize;
  // A raw block is 2 bytes a cell; runs that write each cell once take at
  // most 8 bytes a cell (row, column, count and one value), plus the ending
  // run.
  const uint64_t most = form == 0 ? 2 * uint64_t(cells) : 8 * uint64_t(cells) + 2;

  if (form == 0) {
    // A raw block must cover the whole grid: a short one would leave cells
    // that no value was read for.
    if ((le32(data + 224) >> 1) != int64_t(cells)) std::fputs("Data length is inconsistent.\n", stderr);
    if (left / 2 < cells) {
      read_reason(status, "the file ends at byte %llu, before the %zu cells its header announces",
                  static_cast<unsigned long long>(size), cells);
      read_failure(status, "Fail to read file %s.\n", path);
      return -1;
    }
  }
  if (left > 2 * most + kSlackBytes) {
    read_failure(status, "File %s holds %llu bytes, far more than the %llu its header allows.\n", path,
                 static_cast<unsigned long long>(size), static_cast<unsigned long long>(kHeaderSize + most));
    return -1;
  }
  // The raw block, or every run in the file: runs may write cells again, so
  // the bound above says how far to look, not where the runs end.
  std::vector<unsigned char> block;
  try {
    block.resize(static_cast<size_t>(form == 0 ? std::min<uint64_t>(left, most) : left));
  } catch (const std::bad_alloc&) {
    read_failure(status, "Memory allocation error in read_radarmosaic().\n");
    return -1;
  }
  if (std::fread(block.data(), 1, block.size(), f) != block.size()) {
    read_reason(status, "the file cannot be read past byte %d", kHeaderSize);
    read_failure(status, "Fail to read file %s.\n", path);
    return -1;
  }
  const unsigned char* p = block.data();
  const size_t left_bytes = block.size();

  owned_array<short> grid = allocate_array<short>(int64_t(cells));
  if (!grid) {
    read_failure(status, "Memory allocation error in read_radarmosaic().\n");
    return -1;
  }
  if (form == 0) {
    for (size_t k = 0; k < cells; ++k) grid[k] = radar_value(le16(p + 2 * k), divisor);
  } else {
    const short fill = fill_cell(lefloat(data + 220));
    for (size_t k = 0; k < cells; ++k) grid[k] = fill;
    size_t at = 0;
    bool truncated = false;
    // Runs until an ending run or the end of the file; a run cut short by the
    // end of the file is a truncated file (a cut header whose row already
    // ends the data is not).
    while (at < left_bytes) {
      if (left_bytes - at < 6) {
        truncated = !(left_bytes - at >= 2 && le16(p + at) < 0);
        break;
      }
      const int row = le16(p + at), col = le16(p + at + 2), count = le16(p + at + 4);
      at += 6;
      if (row < 0 || col < 0 || count < 1) break;
      if ((left_bytes - at) / 2 < size_t(count)) {
        truncated = true;
        break;
      }
      const int64_t first = int64_t{row} * ncols + col;
      for (int k = 0; k < count; ++k) {
        const int64_t cell = first + k;
        if (cell < int64_t(cells)) grid[cell] = radar_value(le16(p + at + 2 * size_t(k)), divisor);
      }
      at += 2 * size_t(count);
    }
    if (truncated) {
      read_reason(status, "the file ends at byte %llu inside a run of cells",
                  static_cast<unsigned long long>(size));
      read_failure(status, "Fail to read file %s.\n", path);
      return -1;
    }
  }
  std::memcpy(mosaic.header, data, kHeaderSize);
  mosaic.SetDataPtr(grid.release());
  return 0;
}
