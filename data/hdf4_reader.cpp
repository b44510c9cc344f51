#include "data/hdf4_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/child_read.h"
#include "data/data_file.h"
#include "data/owned_array.h"

// Included last and alone: the library's header defines MIN, MAX and FAIL and
// shares its include guard with netCDF's.
#include <mfhdf.h>

namespace {

constexpr int64_t kMaxValues = int64_t{1} << 31;
// Deflate, the strongest compression the library applies, packs at most
// about 1032 bytes into one; no data set holds more than this many bytes per
// byte of its file.
constexpr int64_t kMaxExpansion = 1100;
// Bytes a file may hold beyond what its descriptors name (padding some
// writers add) before it is taken for something else.
constexpr uint64_t kSlackBytes = uint64_t{1} << 16;

template <size_t N>
void store_name(char (&field)[N], const char* name) {
  std::memset(field, 0, N);
  std::memcpy(field, name, std::min(std::strlen(name), N - 1));
}

template <typename T>
T take(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The number type a value is decoded by. A type stored little-endian
// (DFNT_LITEND with the code) is handed over by the library in that order,
// the native one here, so it decodes as its code.
int value_type(int type) {
  const int code = type & ~DFNT_LITEND;
  return code >= 3 && code <= 25 ? code : type;
}

// Element i of an array of a number type as a float; false for a type that
// has no numeric value.
bool element_as_float(const void* array, int type, int64_t i, float& out) {
  const auto* b = static_cast<const unsigned char*>(array);
  switch (value_type(type)) {
    case 3:
    case 21:
      out = float(b[i]);
      return true;
    case 4:
    case 20:
      out = float(static_cast<signed char>(b[i]));
      return true;
    case 5:
      out = take<float>(b + 4 * i);
      return true;
    case 6:
      out = float(take<double>(b + 8 * i));
      return true;
    case 22:
      out = float(take<int16_t>(b + 2 * i));
      return true;
    case 23:
      out = float(take<uint16_t>(b + 2 * i));
      return true;
    case 24:
      out = float(take<int32_t>(b + 4 * i));
      return true;
    case 25:
      out = float(take<uint32_t>(b + 4 * i));
      return true;
    default:
      return false;
  }
}

bool equal_no_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// Reads attribute `index` of an SD or SDS handle. False when the library
// fails; `skipped` when its buffer could not be had.
bool read_attribute(int32 id, int32 index, int64_t file_size, HDF_ATTRIBUTE& attr, bool& skipped) {
  char name[H4_MAX_NC_NAME + 1] = {};
  int32 type = 0, count = 0;
  skipped = false;
  if (SDattrinfo(id, index, name, &type, &count) == FAIL) return false;
  const int size = DFKNTsize(type | DFNT_NATIVE);
  // Attribute values are stored as they are: never more than the file holds.
  if (size <= 0 || count < 0 || int64_t{count} * size > file_size) {
    skipped = true;
    return true;
  }
  owned_block buf = allocate_block((size_t(count) + 1) * size_t(size), true);
  if (!buf) {
    skipped = true;
    return true;
  }
  const bool ok = SDreadattr(id, index, buf.get()) != FAIL;
  if (ok) {
    store_name(attr.name, name);
    get_hdf_attribute_value(&attr, type, count, buf.get());
    attr.type = type;
    attr.count = count;
  }
  return ok;
}

// The library trusts the descriptors and the vgroup and vdata headers of a
// file and reads past its buffers when they lie. Before the file is handed
// to it, the layout is checked: every descriptor's element lies inside the
// file, every vgroup (tag 1965) and vdata header (tag 1962) is as long as
// its own counts say, and every data set's vgroup (class "Var0.0") names a
// number type (tag 106) the file holds: without one the library takes
// another data set's type for the values, reads them past its buffers and
// reports success. All numbers are big-endian.
class Hdf4Layout {
 public:
  // Reads from `fd`, a file of `size` bytes, only the parts it checks: the
  // descriptor blocks and the vgroup and vdata headers.
  Hdf4Layout(int fd, uint64_t size) : fd_(fd), size_(size) {}

  bool ok() {
    static const unsigned char magic[4] = {0x0e, 0x03, 0x13, 0x01};
    if (!load(0, 4) || std::memcmp(p_.data(), magic, 4) != 0) {
      why_ = "it does not begin with the HDF4 mark";
      return false;
    }
    recognised_ = true;
    why_ = "its descriptors do not fit the file (a damaged or cut HDF4 file)";
    uint64_t block = 4;
    extent_ = 4;
    // Blocks chain by offset; a chain longer than the file could hold loops.
    for (uint64_t guard = 0; block != 0; ++guard) {
      if (guard > size_ / 6 || block > size_ || size_ - block < 6 || !load(block, 6)) return false;
      const size_t ndds = u16(0);
      const uint64_t next = u32(2);
      if ((size_ - block - 6) / 12 < ndds || !load(block + 6, 12 * ndds)) return false;
      extent_ = std::max(extent_, block + 6 + 12 * ndds);
      const std::vector<unsigned char> dds = p_;
      for (size_t k = 0; k < ndds; ++k) {
        p_.assign(dds.begin() + std::ptrdiff_t(12 * k), dds.begin() + std::ptrdiff_t(12 * k + 12));
        const unsigned tag = u16(0);
        if (tag == 1) continue;  // an unused descriptor
        descriptors_.insert(uint32_t(tag) << 16 | u16(2));
        const uint32_t offset = u32(4), length = u32(8);
        if (offset == kNoData && length == kNoData) continue;  // an element without data
        if (offset > size_ || length > size_ - offset) return false;
        extent_ = std::max(extent_, uint64_t{offset} + length);
        if (tag == 1965 && !(load(offset, length) && vgroup_ok(0, length))) return false;
        if (tag == 1962 && !(load(offset, length) && vdata_ok(0, length))) return false;
      }
      block = next;
    }
    for (const uint32_t nt : number_types_) {
      if (descriptors_.count(nt) == 0) {
        why_ = kNoNumberType;
        return false;
      }
    }
    why_.clear();
    return true;
  }
  // True once the file began with the HDF4 mark.
  bool recognised() const { return recognised_; }
  // Why ok() was false, for the reader's reason.
  const std::string& why() const { return why_; }
  // The end of the last byte a descriptor or block names.
  uint64_t extent() const { return extent_; }

 private:
  static constexpr uint32_t kNoData = 0xffffffffu;
  static constexpr const char* kNoNumberType =
      "a data set names no number type the file holds (a damaged HDF4 file)";
  // Largest vgroup or vdata header read for the check: real ones are a few
  // kilobytes.
  static constexpr uint32_t kMaxHeader = uint32_t{1} << 24;

  // The `length` bytes at `offset` into p_; false when they cannot be read.
  bool load(uint64_t offset, uint64_t length) {
    if (length > kMaxHeader || offset > size_ || length > size_ - offset) return false;
    try {
      p_.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
      return false;
    }
    size_t got = 0;
    while (got < p_.size()) {
      const ssize_t n = pread(fd_, p_.data() + got, p_.size() - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += size_t(n);
    }
    return true;
  }

  unsigned u16(size_t at) const { return unsigned(p_[at]) << 8 | p_[at + 1]; }
  uint32_t u32(size_t at) const {
    return uint32_t(p_[at]) << 24 | uint32_t(p_[at + 1]) << 16 | uint32_t(p_[at + 2]) << 8 | p_[at + 3];
  }

  // Reads a 16-bit count at `at` within [at, end); false past the end.
  bool count(size_t& at, size_t end, size_t& n) const {
    if (end - at < 2) return false;
    n = u16(at);
    at += 2;
    return true;
  }
  bool skip(size_t& at, size_t end, size_t n) const {
    if (end - at < n) return false;
    at += n;
    return true;
  }
  // A text of a 16-bit length and its characters.
  bool text(size_t& at, size_t end) const {
    size_t n;
    return count(at, end, n) && skip(at, end, n);
  }

  bool vgroup_ok(size_t at, size_t length) {
    const size_t end = at + length;
    size_t n;
    // elements' tags and refs, name, class, extension tag and ref
    if (length < 5 || !count(at, end, n)) return false;
    const size_t elements = at;
    if (!skip(at, end, 4 * n) || !text(at, end)) return false;
    const size_t class_at = at;
    if (!text(at, end) || !skip(at, end, 4) || !trailer_ok(at, end, 4)) return false;
    static const char kVariable[] = "Var0.0";
    const size_t class_len = u16(class_at);
    if (class_len != sizeof kVariable - 1 || std::memcmp(&p_[class_at + 2], kVariable, class_len) != 0)
      return true;
    for (size_t k = 0; k < n; ++k) {
      if (u16(elements + 2 * k) == 106) {
        number_types_.push_back(uint32_t{106} << 16 | u16(elements + 2 * (n + k)));
        return true;
      }
    }
    why_ = kNoNumberType;
    return false;
  }

  bool vdata_ok(size_t at, size_t length) const {
    const size_t end = at + length;
    size_t fields;
    // interlace, records, record size, then the field count
    if (length < 5 || !skip(at, end, 8) || !count(at, end, fields)) return false;
    if (fields > 0x7fff || !skip(at, end, 8 * fields)) return false;  // types, sizes, offsets, orders
    for (size_t k = 0; k < fields; ++k)
      if (!text(at, end)) return false;
    // name, class, extension tag and ref
    return text(at, end) && text(at, end) && skip(at, end, 4) && trailer_ok(at, end, 8);
  }

  // The end of a vgroup or vdata header: the version sits 5 bytes before the
  // end; version 4 headers carry flags and, with their lowest bit set, a
  // count of attribute entries of `entry` bytes each.
  bool trailer_ok(size_t at, size_t end, size_t entry) const {
    if (u16(end - 5) != 4) return true;
    if (end - at < 4) return false;
    const uint32_t flags = u32(at);
    at += 4;
    if (!(flags & 1)) return true;
    if (end - at < 4) return false;
    const uint32_t n = u32(at);
    at += 4;
    return n <= 0x7fffffffu && (end - at) / entry >= n;
  }

  int fd_;
  uint64_t size_;
  std::vector<unsigned char> p_;
  // Every descriptor's tag and ref (tag << 16 | ref), and the number types
  // the data sets' vgroups name.
  std::unordered_set<uint32_t> descriptors_;
  std::vector<uint32_t> number_types_;
  uint64_t extent_ = 0;
  bool recognised_ = false;
  std::string why_;
};

}  // namespace

float HDF_ATTRIBUTE::get_attr_value_as_float() const {
  float v = 0;
  if (value_type(type) == 4 || !element_as_float(value, type, 0, v)) return 0;
  return v;
}

int get_hdf_attribute_value(HDF_ATTRIBUTE* attr, int type, int count, const void* raw) {
  if (!attr || !raw) return -1;
  attr->type = type;
  attr->count = count;
  attr->text.clear();
  std::memset(attr->value, 0, sizeof attr->value);
  const auto* b = static_cast<const char*>(raw);
  switch (value_type(type)) {
    case 4:
      attr->text.assign(b, size_t(count > 0 ? count : 0));
      return 0;
    case 3:
    case 20:
    case 21:
      std::memcpy(attr->value, b, 1);
      return 0;
    case 22:
    case 23:
      std::memcpy(attr->value, b, 2);
      return 0;
    case 5:
    case 24:
    case 25:
      std::memcpy(attr->value, b, 4);
      return 0;
    case 6:
      std::memcpy(attr->value, b, 8);
      return 0;
    default:
      return -1;
  }
}

HDF_DATASET::HDF_DATASET() : values(data_smartPtr<void>::create()) {}

HDF_DATASET::HDF_DATASET(const HDF_DATASET& other) : values(data_smartPtr<void>::create()) {
  *this = other;
}

HDF_DATASET& HDF_DATASET::operator=(const HDF_DATASET& other) {
  if (this == &other) return *this;
  data_smartPtr_share(values, other.values);
  std::memcpy(name, other.name, sizeof name);
  type = other.type;
  rank = other.rank;
  std::memcpy(dims, other.dims, sizeof dims);
  attribute_count = other.attribute_count;
  attributes = other.attributes;
  missing = other.missing;
  scale = other.scale;
  offset = other.offset;
  return *this;
}

HDF_DATASET::~HDF_DATASET() {
  data_smartPtr<void>::release(values);
}

int64_t HDF_DATASET::element_count() const {
  if (rank <= 0) return 0;
  int64_t n = 1;
  for (int k = 0; k < rank && k < kMaxRank; ++k) {
    if (dims[k] <= 0) return 0;
    if (n > std::numeric_limits<int64_t>::max() / dims[k]) return 0;
    n *= dims[k];
  }
  return n;
}

float HDF_DATASET::get_data_element_as_float(int64_t i) const {
  float v = missing;
  if (!values->array || i < 0 || i >= element_count()) return missing;
  return element_as_float(values->array, type, i, v) ? v : missing;
}

void HDF_DATASET::set_data_array(void* array) {
  data_smartPtr_adopt(values, array);
}

void HDF_DATASET::delete_data_array() {
  data_smartPtr_adopt(values, static_cast<void*>(nullptr));
}

HDF4_DATA::HDF4_DATA()
    : longitude(data_smartPtr<float>::create()), latitude(data_smartPtr<float>::create()) {}

HDF4_DATA::HDF4_DATA(const HDF4_DATA& other)
    : longitude(data_smartPtr<float>::create()), latitude(data_smartPtr<float>::create()) {
  *this = other;
}

HDF4_DATA& HDF4_DATA::operator=(const HDF4_DATA& other) {
  if (this == &other) return *this;
  data_smartPtr_share(longitude, other.longitude);
  data_smartPtr_share(latitude, other.latitude);
  nx = other.nx;
  ny = other.ny;
  dataset_count = other.dataset_count;
  attribute_count = other.attribute_count;
  attributes = other.attributes;
  datasets = other.datasets;
  return *this;
}

HDF4_DATA::~HDF4_DATA() {
  data_smartPtr<float>::release(longitude);
  data_smartPtr<float>::release(latitude);
}

void HDF4_DATA::set_longitude_array(float* array) {
  data_smartPtr_adopt(longitude, array);
}
void HDF4_DATA::set_latitude_array(float* array) {
  data_smartPtr_adopt(latitude, array);
}
void HDF4_DATA::delete_longitude_array() {
  data_smartPtr_adopt(longitude, static_cast<float*>(nullptr));
}
void HDF4_DATA::delete_latitude_array() {
  data_smartPtr_adopt(latitude, static_cast<float*>(nullptr));
}

namespace {

// The read itself, through the library, into an empty record; the file's
// layout has been checked.
int read_hdf4_here(const char* path, int64_t file_size, HDF4_DATA& data, tagReadStatus* status) {
  const int32 sd = SDstart(path, DFACC_READ);
  if (sd == FAIL) {
    read_reason(status, "the HDF4 library cannot open it");
    read_failure(status, "SDstart fails: could not open file: %s\n", path);
    return -1;
  }
  int32 sds = FAIL;
  auto fail = [&] {
    read_reason(status, "the HDF4 library cannot read its data sets");
    if (sds != FAIL) SDendaccess(sds);
    SDend(sd);
    return -1;
  };

  int32 ndatasets = 0, nattrs = 0;
  if (SDfileinfo(sd, &ndatasets, &nattrs) == FAIL) return fail();
  data.dataset_count = ndatasets;
  data.attribute_count = nattrs;

  for (int32 i = 0; i < nattrs; ++i) {
    HDF_ATTRIBUTE attr;
    bool skipped = false;
    if (!read_attribute(sd, i, file_size, attr, skipped)) return fail();
    if (!skipped) data.attributes.push_back(attr);
  }

  // The shape of the coordinate arrays read so far (rows, columns).
  int coord_rows = 0, coord_cols = 0;
  for (int32 i = 0; i < ndatasets; ++i) {
    sds = SDselect(sd, i);
    if (sds == FAIL) return fail();
    uint16 name_len = 0;
    if (SDgetnamelen(sds, &name_len) == FAIL) return fail();
    std::vector<char> name(size_t(name_len) + 1, '\0');
    int32 rank = 0, type = 0, natts = 0;
    int32 dims[H4_MAX_VAR_DIMS] = {};
    if (SDgetinfo(sds, name.data(), &rank, dims, &type, &natts) == FAIL) return fail();
    if (rank < 0 || rank > H4_MAX_VAR_DIMS) return fail();

    HDF_DATASET set;
    store_name(set.name, name.data());
    set.type = type;
    set.rank = rank;
    for (int k = 0; k < rank; ++k) set.dims[k] = dims[k];
    set.attribute_count = natts;
    const bool coordinate = SDiscoordvar(sds) != 0;
    for (int k = 0; k < rank; ++k)
      if (SDgetdimid(sds, k) == FAIL) return fail();

    for (int32 j = 0; j < natts; ++j) {
      HDF_ATTRIBUTE attr;
      bool skipped = false;
      if (!read_attribute(sds, j, file_size, attr, skipped)) return fail();
      if (skipped) continue;
      if (std::strcmp(attr.name, "missing_value") == 0 || std::strcmp(attr.name, "_FillValue") == 0)
        set.missing = attr.get_attr_value_as_float();
      else if (std::strcmp(attr.name, "scale_factor") == 0)
        set.scale = attr.get_attr_value_as_float();
      else if (std::strcmp(attr.name, "add_offset") == 0)
        set.offset = attr.get_attr_value_as_float();
      set.attributes.push_back(attr);
    }

    if (rank > 0 && !(coordinate && type == 0)) {
      int32 empty = 0;
      if (SDcheckempty(sds, &empty) == FAIL) return fail();
      if (empty) {
        SDendaccess(sds);
        sds = FAIL;
        continue;
      }
      const int size = DFKNTsize(type | DFNT_NATIVE);
      const int64_t count = set.element_count();
      // The dims come from the file: checked before the buffer is allocated.
      if (size <= 0 || count <= 0 || count > kMaxValues || count * size > file_size * kMaxExpansion) {
        read_reason(status, "data set %s announces %lld values, more than the file can hold", set.name,
                    static_cast<long long>(count));
        read_failure(status, "Invalid file header.\n");
        return fail();
      }
      owned_block buf = allocate_block(size_t(count) * size_t(size));
      if (!buf) return fail();
      int32 start[H4_MAX_VAR_DIMS] = {};
      // The library could not read the values the header describes.
      if (SDreaddata(sds, start, nullptr, dims, buf.get()) == FAIL) {
        read_reason(status, "the values of data set %s cannot be read", set.name);
        read_failure(status, "Fail to read file %s.\n", path);
        return fail();
      }
      set.set_data_array(buf.release());

      const bool lon = equal_no_case(set.name, "longitude");
      if (rank == 2 && (lon || equal_no_case(set.name, "latitude"))) {
        owned_array<float> coords = allocate_array<float>(count);
        if (!coords) return fail();
        for (int64_t k = 0; k < count; ++k)
          coords[k] = set.get_data_element_as_float(k) * set.scale + set.offset;
        // Both arrays are nx * ny: one of another shape is let go.
        if (coord_rows != 0 && (coord_rows != dims[0] || coord_cols != dims[1])) {
          if (lon)
            data.delete_latitude_array();
          else
            data.delete_longitude_array();
        }
        if (lon)
          data.set_longitude_array(coords.release());
        else
          data.set_latitude_array(coords.release());
        coord_rows = dims[0];
        coord_cols = dims[1];
        data.nx = dims[1];
        data.ny = dims[0];
      }
    }
    data.datasets.push_back(set);
    SDendaccess(sds);
    sds = FAIL;
  }
  SDend(sd);
  return 0;
}

// The record as bytes, for the way back from the reading process.
class RecordWriter {
 public:
  void i32(int32_t v) { bytes(&v, sizeof v); }
  void f32(float v) { bytes(&v, sizeof v); }
  void bytes(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
  void blob(const void* p, size_t n) {
    i32(int32_t(n > size_t(INT32_MAX) ? -1 : int64_t(n)));
    if (n <= size_t(INT32_MAX)) bytes(p, n);
  }
  void attribute(const HDF_ATTRIBUTE& a) {
    bytes(a.name, sizeof a.name);
    i32(a.type);
    i32(a.count);
    blob(a.text.data(), a.text.size());
    bytes(a.value, sizeof a.value);
  }
  std::string out;
};

class RecordReader {
 public:
  explicit RecordReader(const std::string& in) : in_(in) {}
  bool bytes(void* p, size_t n) {
    if (in_.size() - at_ < n) return false;
    std::memcpy(p, in_.data() + at_, n);
    at_ += n;
    return true;
  }
  bool i32(int32_t& v) { return bytes(&v, sizeof v); }
  bool f32(float& v) { return bytes(&v, sizeof v); }
  // A length and that many bytes, handed over as a malloc'd copy.
  bool blob(owned_block& p, size_t& n) {
    int32_t len;
    if (!i32(len) || len < 0 || in_.size() - at_ < size_t(len)) return false;
    n = size_t(len);
    p = allocate_block(n);
    if (!p) return false;
    return bytes(p.get(), n);
  }
  bool attribute(HDF_ATTRIBUTE& a) {
    owned_block text;
    size_t n = 0;
    const bool ok = bytes(a.name, sizeof a.name) && i32(a.type) && i32(a.count) && blob(text, n) &&
                    bytes(a.value, sizeof a.value);
    if (text) a.text.assign(static_cast<const char*>(text.get()), n);
    a.name[sizeof a.name - 1] = '\0';
    return ok;
  }
  bool done() const { return at_ == in_.size(); }

 private:
  const std::string& in_;
  size_t at_ = 0;
};

void write_record(int rc, const std::string& reason, const HDF4_DATA& d, RecordWriter& w) {
  w.i32(rc);
  w.blob(reason.data(), reason.size());
  w.i32(d.nx);
  w.i32(d.ny);
  w.i32(d.dataset_count);
  w.i32(d.attribute_count);
  w.i32(int32_t(d.attributes.size()));
  for (const auto& a : d.attributes) w.attribute(a);
  w.i32(int32_t(d.datasets.size()));
  for (const auto& s : d.datasets) {
    w.bytes(s.name, sizeof s.name);
    w.i32(s.type);
    w.i32(s.rank);
    w.bytes(s.dims, sizeof s.dims);
    w.i32(s.attribute_count);
    w.f32(s.missing);
    w.f32(s.scale);
    w.f32(s.offset);
    w.i32(int32_t(s.attributes.size()));
    for (const auto& a : s.attributes) w.attribute(a);
    const int size = DFKNTsize(s.type | DFNT_NATIVE);
    const size_t n = s.values->array && size > 0 ? size_t(s.element_count()) * size_t(size) : 0;
    w.i32(s.values->array ? 1 : 0);
    if (s.values->array) w.blob(s.values->array, n);
  }
  const size_t coords = size_t(d.nx) * size_t(d.ny) * sizeof(float);
  for (const float* a : {d.get_longitude_array(), d.get_latitude_array()}) {
    w.i32(a ? 1 : 0);
    if (a) w.blob(a, coords);
  }
}

bool read_record(const std::string& in, int& rc, std::string& reason, HDF4_DATA& d) {
  RecordReader r(in);
  int32_t n = 0;
  owned_block text;
  size_t length = 0;
  if (!r.i32(rc) || !r.blob(text, length)) return false;
  if (text) reason.assign(static_cast<const char*>(text.get()), length);
  if (!r.i32(d.nx) || !r.i32(d.ny) || !r.i32(d.dataset_count) || !r.i32(d.attribute_count) || !r.i32(n) ||
      n < 0)
    return false;
  for (int32_t k = 0; k < n; ++k) {
    HDF_ATTRIBUTE a;
    if (!r.attribute(a)) return false;
    d.attributes.push_back(a);
  }
  if (!r.i32(n) || n < 0) return false;
  for (int32_t k = 0; k < n; ++k) {
    HDF_DATASET s;
    int32_t nattrs = 0, has = 0;
    if (!r.bytes(s.name, sizeof s.name) || !r.i32(s.type) || !r.i32(s.rank) ||
        !r.bytes(s.dims, sizeof s.dims) || !r.i32(s.attribute_count) || !r.f32(s.missing) ||
        !r.f32(s.scale) || !r.f32(s.offset) || !r.i32(nattrs) || nattrs < 0 || s.rank < 0 ||
        s.rank > HDF_DATASET::kMaxRank)
      return false;
    s.name[sizeof s.name - 1] = '\0';
    for (int32_t j = 0; j < nattrs; ++j) {
      HDF_ATTRIBUTE a;
      if (!r.attribute(a)) return false;
      s.attributes.push_back(a);
    }
    if (!r.i32(has)) return false;
    if (has) {
      owned_block values;
      size_t bytes = 0;
      if (!r.blob(values, bytes)) return false;
      s.set_data_array(values.release());
    }
    d.datasets.push_back(s);
  }
  for (int c = 0; c < 2; ++c) {
    int32_t has = 0;
    if (!r.i32(has)) return false;
    if (!has) continue;
    owned_block a;
    size_t bytes = 0;
    if (!r.blob(a, bytes) || bytes != size_t(d.nx) * size_t(d.ny) * sizeof(float)) return false;
    if (c == 0)
      d.set_longitude_array(static_cast<float*>(a.release()));
    else
      d.set_latitude_array(static_cast<float*>(a.release()));
  }
  return r.done();
}

}  // namespace

// The library crashes and frees twice on some damaged files (seen with
// 4.2.15), so it runs in a child process of its own: the record comes back
// through a pipe, and a child that dies costs the read, not the program.
int read_hdf4(const char* path, HDF4_DATA& data, tagReadStatus* status) {
  data.datasets.clear();
  data.attributes.clear();
  data.nx = data.ny = 0;
  // Coordinates of an earlier file would not fit this one.
  data.delete_longitude_array();
  data.delete_latitude_array();

  // The file's own layout is checked first, here: a file the library
  // would refuse or crash on costs no child process.
  int64_t file_size = 0;
  {
    FILE* f = open_data_file(path, "rb");
    if (!f) {
      read_open_failure(status, errno, "SDstart fails: could not open file: %s\n", path);
      return -1;
    }
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && st.st_size > 0) file_size = int64_t(st.st_size);
    Hdf4Layout layout(fileno(f), uint64_t(file_size));
    const bool ok = layout.ok();
    std::fclose(f);
    if (layout.recognised()) read_recognised(status);
    if (!ok) {
      read_reason(status, "%s", layout.why().c_str());
      read_failure(status, "SDstart fails: could not open file: %s\n", path);
      return -1;
    }
    // Everything the descriptors name is all a valid file holds: one far
    // longer is not what its descriptors say.
    if (uint64_t(file_size) - layout.extent() > layout.extent() + kSlackBytes) {
      read_failure(status, "File %s holds %lld bytes, far more than the %llu its descriptors name.\n", path,
                   static_cast<long long>(file_size), static_cast<unsigned long long>(layout.extent()));
      return -1;
    }
  }

  int fds[2];
  if (pipe(fds) != 0) {
    read_reason(status, "no pipe for the reading process: %s", std::strerror(errno));
    read_failure(status, "SDstart fails: could not open file: %s\n", path);
    return -1;
  }
  std::fflush(stderr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    read_reason(status, "no reading process could be started: %s", std::strerror(errno));
    close(fds[0]);
    close(fds[1]);
    read_failure(status, "SDstart fails: could not open file: %s\n", path);
    return -1;
  }
  if (pid == 0) {
    end_with_parent(parent);
    close(fds[0]);
    signal(SIGPIPE, SIG_IGN);
    HDF4_DATA got;
    tagReadStatus child;
    const int rc = read_hdf4_here(path, file_size, got, &child);
    RecordWriter w;
    write_record(rc, child.reason, got, w);
    std::fflush(stderr);
    _exit(write_all(fds[1], w.out) ? 0 : 1);
  }
  close(fds[1]);
  // The library also loops for ever on some damaged files: a child that has
  // not finished in a time generous for the file's size is stopped.
  const ChildOutput out = collect_child(pid, fds[0], 8.0 + double(file_size) / 5e6);
  int rc = -1;
  HDF4_DATA got;
  std::string reason;
  if (!out.exited_ok || !read_record(out.bytes, rc, reason, got)) {
    read_reason(status,
                out.stopped ? "the HDF4 library did not finish reading it" : "the HDF4 library failed on it");
    read_failure(status, "Fail to read file %s.\n", path);
    return -1;
  }
  if (rc != 0 && !reason.empty()) read_reason(status, "%s", reason.c_str());
  data = got;
  return rc;
}
