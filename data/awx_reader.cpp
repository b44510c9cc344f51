/*
 * Reads an AWX satellite product from disk into an AWX_DATA record. read_awx walks the file front
 * to back through one AwxInput, whose byte order it sets from the first word before any other word
 * is read. The category picks the level-2 header reader and, after the padding and the extension
 * block, the data reader, which takes its sizes from the head2 words filled earlier. Helpers
 * report a Step, which read_awx turns into a message and -1.
 */
#include "data/awx_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/owned_array.h"

namespace {

// 64 bytes of extension and eight fields of 8 bytes: 64 + 8 * 8.
constexpr size_t kExtensionSize = 128;

// Bytes a file may hold beyond the data its headers announce (padding some
// writers add) before it is taken for something else.
constexpr uint64_t kSlackBytes = uint64_t{1} << 16;

// The file with a read position; 16-bit words in the file's order. Only the
// bytes asked for are read, so a file far longer than its headers say costs
// no more than they say; skipped blocks are sought over.
struct AwxInput {
  // The stream itself stands at base + buf.size(), the end of what is buffered. has() and skip()
  // must keep this so, because the next fread continues from there.
  std::FILE* f = nullptr;
  uint64_t size = 0;               // bytes in the file
  std::vector<unsigned char> buf;  // bytes from file offset `base`
  uint64_t base = 0;
  size_t at = 0;     // read position within buf
  bool big = false;  // words stored most significant byte first

  ~AwxInput() {
    if (f) std::fclose(f);
  }
  uint64_t position() const { return base + at; }
  uint64_t left() const { return size - position(); }
  // Makes the next n bytes readable; false when the file ends before them.
  bool has(size_t n) {
    if (buf.size() - at >= n) return true;
    if (left() < n) return false;
    buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(at));
    base += at;
    at = 0;
    const size_t held = buf.size();
    try {
      buf.resize(n);
    } catch (const std::bad_alloc&) {
      buf.resize(held);
      return false;
    }
    // Reads only what is missing: with 10 bytes held and 40 asked for, 30 go in behind the 10.
    const size_t got = std::fread(buf.data() + held, 1, n - held, f);
    buf.resize(held + got);
    return got == n - held;
  }
  const unsigned char* data() const { return buf.data() + at; }
  void skip(uint64_t n) {
    if (buf.size() - at >= n) {
      at += static_cast<size_t>(n);
      return;
    }
    // Folds at into base before it is reset, so position() grows by exactly n: base 0, at 40 and n
    // 1000 give base 1040, at 0.
    base += at + n;
    buf.clear();
    at = 0;
    std::fseek(f, static_cast<long>(base), SEEK_SET);
  }
  // Neither this nor bytes() checks bounds: a has() must have covered the read. Bytes 01 02 give
  // 258 when big is set and 513 when not.
  uint16_t u16() {
    const unsigned a = buf[at], b = buf[at + 1];
    at += 2;
    return static_cast<uint16_t>(big ? (a << 8 | b) : (b << 8 | a));
  }
  short word() { return static_cast<short>(u16()); }
  void bytes(void* out, size_t n) {
    std::memcpy(out, buf.data() + at, n);
    at += n;
  }
};

enum class Step { ok, short_file, bad_format, no_memory, unknown_element };

// Takes `words` of at most 36, the size of head2; entries past them keep their former values. An
// image header is 8 + 2 * 28 = 64 bytes.
Step read_header2(AWX_DATA& awx, AwxInput& in, int words) {
  if (!in.has(8 + 2 * size_t(words))) return Step::short_file;
  in.bytes(awx.satellite, 8);
  for (int i = 0; i < words; ++i) awx.head2[i] = in.word();
  return Step::ok;
}

Step read_header2_smsi(AWX_DATA& awx, AwxInput& in) {
  if (Step s = read_header2(awx, in, 28); s != Step::ok) return s;
  // Cleared first, so a record used for a second file keeps no block of the first. read_data_smsi
  // takes an empty calibration to mean that the file has none.
  awx.palette.clear();
  awx.calibration.clear();
  awx.navigation.clear();
  // The length words only say whether a block is there; the sizes are fixed.
  if (awx.head2[24] > 0) {
    if (!in.has(768)) return Step::short_file;
    awx.palette.resize(768);
    in.bytes(awx.palette.data(), 768);
  }
  if (awx.head2[25] > 0) {
    if (!in.has(2048)) return Step::short_file;
    awx.calibration.resize(1024);
    for (auto& v : awx.calibration) v = in.u16();
  }
  if (awx.head2[26] > 0) {
    if (!in.has(16)) return Step::short_file;
    awx.navigation.resize(8);
    for (auto& v : awx.navigation) v = in.word();
  }
  return Step::ok;
}

Step read_header2_grid(AWX_DATA& awx, AwxInput& in) {
  return read_header2(awx, in, 36);
}

Step read_header2_station(AWX_DATA& awx, AwxInput& in) {
  return read_header2(awx, in, 16);
}

Step read_data_smsi(AWX_DATA& awx, AwxInput& in) {
  const int width = awx.image_width(), height = awx.image_height();
  if (width <= 0 || height <= 0) return Step::bad_format;
  const size_t count = size_t(width) * size_t(height);
  // Checked before allocating, so a header announcing a huge image in a small file fails without
  // asking for the memory.
  if (in.left() < count) return Step::short_file;
  owned_array<float> values = allocate_array<float>(int64_t(count));
  if (!values) return Step::no_memory;
  if (!in.has(count)) return Step::short_file;
  const unsigned char* px = in.data();
  if (awx.calibration.empty()) {
    for (size_t k = 0; k < count; ++k) values[k] = px[k];
  } else {
    // A pixel byte reaches only the first 256 of the 1024 entries, so the index needs no check. An
    // entry of 27315 becomes 273.15; without a table the raw 0 to 255 is the value.
    for (size_t k = 0; k < count; ++k) values[k] = float(awx.calibration[px[k]] * 0.01);
  }
  in.at += count;
  awx.set_data(values.release());
  return Step::ok;
}

Step read_data_grid(AWX_DATA& awx, AwxInput& in) {
  const int nx = awx.grid_nx(), ny = awx.grid_ny(), b = awx.grid_bytes();
  const int base = awx.grid_base(), scale = awx.grid_scale();
  // Values are unsigned integers of 1 to 4 bytes, divided by the scale factor.
  if (nx <= 0 || ny <= 0 || b < 1 || b > 4 || scale == 0) return Step::bad_format;
  const size_t count = size_t(nx) * size_t(ny);
  if (in.left() / size_t(b) < count) return Step::short_file;
  owned_array<float> values = allocate_array<float>(int64_t(count));
  if (!values) return Step::no_memory;
  if (!in.has(count * size_t(b))) return Step::short_file;
  for (size_t k = 0; k < count; ++k) {
    const unsigned char* v = in.data() + k * size_t(b);
    uint32_t n = 0;
    // Bytes 01 5E in a big file and 5E 01 in the other both give 350. The uint32_t cast lets a
    // fourth byte reach the top bit without signed overflow.
    for (int j = 0; j < b; ++j) n = in.big ? (n << 8 | v[j]) : (n | uint32_t(v[j]) << (8 * j));
    // Summed in double, which holds a 32-bit integer exactly where float keeps 24 bits. Base -100,
    // n 350 and scale 10 give 25.
    values[k] = float((double(base) + double(n)) / double(scale));
  }
  in.at += count * size_t(b);
  awx.set_data(values.release());
  return Step::ok;
}

Step read_data_station(AWX_DATA& awx, AwxInput& in) {
  const int element = awx.station_element();
  if (element == 1) return Step::ok;
  if (element != 101) return Step::unknown_element;
  const int count = awx.station_count();
  if (count < 0) return Step::bad_format;
  for (int i = 0; i < count; ++i) {
    // One record is seven words, 24 bytes of text and a last word: 14 + 24 + 2 = 40. The check is
    // made per record, so winds read before a cut stay in the list.
    if (!in.has(40)) return Step::short_file;
    AWX_STATION_WIND w;
    w.lat = in.word();
    w.lon = in.word();
    w.pressure = in.word();
    w.direction = in.word();
    w.speed = in.word();
    w.kept[0] = in.word();
    w.kept[1] = in.word();
    in.bytes(w.text, sizeof w.text);
    w.quality = in.word();
    awx.winds.push_back(w);
  }
  return Step::ok;
}

// The decimal number at the start of a text field of n bytes, as atoi reads it.
long field_number(const char* field, size_t n) {
  // k stays within n, so the field needs no terminating zero. A field of blanks gives 0, and "128"
  // followed by blanks gives 128.
  size_t k = 0;
  while (k < n && (field[k] == ' ' || field[k] == '\t')) ++k;
  bool negative = false;
  if (k < n && (field[k] == '+' || field[k] == '-')) negative = field[k++] == '-';
  long v = 0;
  for (; k < n && field[k] >= '0' && field[k] <= '9'; ++k) v = v * 10 + (field[k] - '0');
  return negative ? -v : v;
}

}  // namespace

// The holder must exist from the start, since get_data() reads through it without a null check.
AWX_DATA::AWX_DATA() : values(data_smartPtr<float>::create()) {}

AWX_DATA::AWX_DATA(const AWX_DATA& other) : values(data_smartPtr<float>::create()) {
  *this = other;
}

AWX_DATA& AWX_DATA::operator=(const AWX_DATA& other) {
  if (this == &other) return *this;
  // The value array goes through its holder; the other fields are copied one by one below, so a
  // new field has to be added to this list.
  data_smartPtr_share(values, other.values);
  std::memcpy(filename, other.filename, sizeof filename);
  byteorder = other.byteorder;
  head1_length = other.head1_length;
  head2_length = other.head2_length;
  padding_length = other.padding_length;
  record_length = other.record_length;
  head_records = other.head_records;
  data_records = other.data_records;
  category = other.category;
  compression = other.compression;
  std::memcpy(format, other.format, sizeof format);
  quality = other.quality;
  std::memcpy(satellite, other.satellite, sizeof satellite);
  std::memcpy(head2, other.head2, sizeof head2);
  palette = other.palette;
  calibration = other.calibration;
  navigation = other.navigation;
  std::memcpy(extension, other.extension, sizeof extension);
  std::memcpy(extension_fields, other.extension_fields, sizeof extension_fields);
  winds = other.winds;
  atovs = other.atovs;
  return *this;
}

AWX_DATA::~AWX_DATA() {
  data_smartPtr<float>::release(values);
}

void AWX_DATA::set_data(float* array) {
  data_smartPtr_adopt(values, array);
}

int read_awx(const char* path, AWX_DATA& awx, tagReadStatus* status) {
  AwxInput in;
  in.f = open_data_file(path, "rb");
  if (!in.f) {
    read_open_failure(status, errno, "Fail to open file %s.\n", path);
    return -1;
  }
  struct stat st {};
  // If fstat fails or the file is empty, size stays 0 and the first has() reports a short file.
  if (fstat(fileno(in.f), &st) == 0 && st.st_size > 0) in.size = static_cast<uint64_t>(st.st_size);
  auto fail = [path, status, &in](Step s) {
    switch (s) {
      case Step::short_file:
        read_reason(status, "the file ends at byte %llu, before the end of what its headers announce",
                    static_cast<unsigned long long>(in.size));
        read_failure(status, "Fail to read file %s.\n", path);
        break;
      case Step::bad_format:
        read_failure(status, "Invalid AWX file format\n");
        break;
      case Step::no_memory:
        read_failure(status, "Error: memory allocation error\n");
        break;
      case Step::unknown_element:
        read_failure(status, "Unknown AWX station element\n");
        break;
      case Step::ok:
        break;
    }
    return -1;
  };

  // The level-1 header: 12 bytes of name, nine words, 8 bytes of format and one word, 12 + 18 + 8
  // + 2.
  if (!in.has(40)) return fail(Step::short_file);
  in.bytes(awx.filename, 12);
  awx.byteorder = in.word();  // read low byte first: any nonzero value flags the other order
  // Must be set before the next word, as u16() goes by it. A flag of 1 stored high byte first was
  // read as 256, which still counts as set.
  in.big = awx.byteorder != 0;
  awx.head1_length = in.word();
  awx.head2_length = in.word();
  awx.padding_length = in.word();
  awx.record_length = in.word();
  awx.head_records = in.word();
  awx.data_records = in.word();
  awx.category = in.word();
  awx.compression = in.word();
  in.bytes(awx.format, 8);
  awx.quality = in.word();

  Step s = Step::ok;
  switch (awx.category) {
    case 1:
      s = read_header2_smsi(awx, in);
      break;
    case 3:
      s = read_header2_grid(awx, in);
      break;
    case 4:
      s = read_header2_station(awx, in);
      break;
    case 2:
    case 5:
      break;
    default:
      return fail(Step::bad_format);
  }
  if (s != Step::ok) return fail(s);

  // A negative length skips nothing.
  if (awx.padding_length > 0) {
    if (in.left() < uint64_t(awx.padding_length)) return fail(Step::short_file);
    in.skip(uint64_t(awx.padding_length));
  }

  if (!in.has(kExtensionSize)) return fail(Step::short_file);
  in.bytes(awx.extension, sizeof awx.extension);
  for (auto& field : awx.extension_fields) in.bytes(field, sizeof field);
  long n = field_number(awx.extension_fields[7], sizeof awx.extension_fields[7]);
  const long declared = long{awx.record_length} * awx.head_records;
  const long lengths = long{awx.head1_length} + awx.head2_length + awx.padding_length;
  // The header records should hold exactly the three lengths, the extension and the block of n
  // bytes. If they don't, the record count wins over the text field: 2 records of 1000 bytes with
  // lengths of 104 in all give n = 2000 - 104 - 128 = 1768.
  if (lengths + n + long(kExtensionSize) != declared) {
    std::fputs("Warning: inconsistent head information\n", stderr);
    n = declared - lengths - long(kExtensionSize);
  }
  if (n > 0) {
    if (in.left() < uint64_t(n)) return fail(Step::short_file);
    in.skip(uint64_t(n));
  }

  switch (awx.category) {
    case 1:
      s = read_data_smsi(awx, in);
      break;
    case 3:
      s = read_data_grid(awx, in);
      break;
    case 4:
      s = read_data_station(awx, in);
      break;
    default:
      break;
  }
  if (s != Step::ok) return fail(s);
  // What the headers announce is all a valid file holds: one far longer is
  // not what its headers say. Products read without their data (categories
  // 2 and 5, station element 1) still announce it by their data records.
  uint64_t used = in.position();
  if (awx.category == 2 || awx.category == 5 || (awx.category == 4 && awx.station_element() == 1)) {
    // With records of 1000 bytes, 2 of header and 500 of data announce 502000 bytes.
    const int64_t records = int64_t{awx.head_records} + awx.data_records;
    if (awx.record_length > 0 && records > 0)
      used = std::max(used, uint64_t(awx.record_length) * uint64_t(records));
  }
  // A file may be up to twice `used` plus 65536 bytes long: with 100000 used, 265536 passes and
  // 265537 fails. The first test keeps the unsigned subtraction from wrapping when the announced
  // records run past the end.
  if (in.size > used && in.size - used > used + kSlackBytes) {
    read_failure(status, "File %s holds %llu bytes, far more than the %llu its headers announce.\n", path,
                 static_cast<unsigned long long>(in.size), static_cast<unsigned long long>(used));
    return -1;
  }
  return 0;
}
