#include "data/hdf5_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <hdf5.h>

#include "data/data_file.h"
#include "data/hdf5_chunks.h"
#include "data/owned_array.h"

namespace {

// Bytes a file may hold beyond the end its superblock names (padding some
// writers add) before it is taken for something else.
constexpr hsize_t kSlackBytes = hsize_t{1} << 16;

// HDF5's own error stack would print pages on stderr for every failed call:
// the reader prints its own line instead. The previous handler comes back
// when the read ends.
class QuietHdf5Errors {
 public:
  QuietHdf5Errors() {
    H5Eget_auto2(H5E_DEFAULT, &func_, &data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  }
  ~QuietHdf5Errors() { H5Eset_auto2(H5E_DEFAULT, func_, data_); }
  QuietHdf5Errors(const QuietHdf5Errors&) = delete;
  QuietHdf5Errors& operator=(const QuietHdf5Errors&) = delete;

 private:
  H5E_auto2_t func_ = nullptr;
  void* data_ = nullptr;
};

// Closes an HDF5 handle when it goes out of scope.
class Handle {
 public:
  Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
  ~Handle() {
    if (id_ >= 0) close_(id_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  hid_t get() const { return id_; }
  bool ok() const { return id_ >= 0; }

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

long long id_of(const Handle& h) {
  return static_cast<long long>(h.get());
}

constexpr size_t kInfoSize = 96;

// The memory layout of the file-information record.
hid_t file_info_type() {
  const hid_t t = H5Tcreate(H5T_COMPOUND, kInfoSize);
  if (t < 0) return t;
  H5Tinsert(t, "NOMCenterLat", 0, H5T_NATIVE_FLOAT);
  H5Tinsert(t, "NOMCenterLon", 4, H5T_NATIVE_FLOAT);
  H5Tinsert(t, "NOMSatHeight", 8, H5T_NATIVE_FLOAT);
  static const char* const groups[4] = {"CalTabCreate", "Start", "End", "Process"};
  static const char* const parts[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
  for (int g = 0; g < 4; ++g)
    for (int k = 0; k < 6; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "%s%s", groups[g], parts[k]);
      H5Tinsert(t, name, size_t(12 + 12 * g + 2 * k), H5T_NATIVE_USHORT);
    }
  H5Tinsert(t, "EA", 60, H5T_NATIVE_DOUBLE);
  H5Tinsert(t, "SamplingAngle", 68, H5T_NATIVE_DOUBLE);
  H5Tinsert(t, "SteppingAngle", 76, H5T_NATIVE_DOUBLE);
  H5Tinsert(t, "ObRecFlat", 84, H5T_NATIVE_DOUBLE);
  return t;
}

template <typename T>
T take(const unsigned char* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

void decode_file_info(const unsigned char* b, HDF5_FILE_INFO& h) {
  h.NOMCenterLat = take<float>(b);
  h.NOMCenterLon = take<float>(b + 4);
  h.NOMSatHeight = take<float>(b + 8);
  for (int k = 0; k < 6; ++k) {
    h.CalTabCreate[k] = take<unsigned short>(b + 12 + 2 * k);
    h.Start[k] = take<unsigned short>(b + 24 + 2 * k);
    h.End[k] = take<unsigned short>(b + 36 + 2 * k);
    h.Process[k] = take<unsigned short>(b + 48 + 2 * k);
  }
  h.EA = take<double>(b + 60);
  h.SamplingAngle = take<double>(b + 68);
  h.SteppingAngle = take<double>(b + 76);
  h.ObRecFlat = take<double>(b + 84);
}

bool open_dataset(hid_t file, const char* name, hid_t& out, tagReadStatus* status) {
  out = H5Dopen2(file, name, H5P_DEFAULT);
  if (out < 0) {
    read_reason(status, "it has no data set %s", name);
    read_failure(status, "H5Dopen2 fails: fail to open data set: %s\n", name);
  }
  return out >= 0;
}

// Every member of a stored compound type (and of the compounds within it)
// lies inside its element: the library's conversion copies each member from
// its stored offset, and a damaged offset sends it reading far beyond its
// buffer.
bool members_inside(hid_t type) {
  const H5T_class_t kind = H5Tget_class(type);
  if (kind == H5T_ARRAY) {
    Handle base(H5Tget_super(type), H5Tclose);
    return base.ok() && members_inside(base.get());
  }
  if (kind != H5T_COMPOUND) return true;
  const size_t size = H5Tget_size(type);
  const int n = H5Tget_nmembers(type);
  if (n < 0) return false;
  for (unsigned i = 0; i < unsigned(n); ++i) {
    Handle member(H5Tget_member_type(type, i), H5Tclose);
    if (!member.ok()) return false;
    const size_t offset = H5Tget_member_offset(type, i), bytes = H5Tget_size(member.get());
    if (bytes == 0 || offset > size || bytes > size - offset || !members_inside(member.get())) return false;
  }
  return true;
}

// The library sizes its conversion buffers by the stored element type: a
// damaged type larger than the whole file would have it ask for gigabytes.
bool element_type_fits(hid_t file, hid_t ds) {
  hsize_t file_size = 0;
  if (H5Fget_filesize(file, &file_size) < 0) return false;
  Handle type(H5Dget_type(ds), H5Tclose);
  if (!type.ok()) return false;
  const size_t size = H5Tget_size(type.get());
  return size > 0 && size <= file_size && members_inside(type.get());
}

// The library reads a chunked data set by the chunk size it stores: a chunk
// wider than its data set can ever be (a damaged size) has it copy from
// memory it has already freed.
bool chunks_fit(hid_t ds, hid_t space) {
  Handle dcpl(H5Dget_create_plist(ds), H5Pclose);
  if (!dcpl.ok()) return false;
  if (H5Pget_layout(dcpl.get()) != H5D_CHUNKED) return true;
  constexpr int kMaxRank = 32;
  const int rank = H5Sget_simple_extent_ndims(space);
  if (rank <= 0 || rank > kMaxRank) return false;
  hsize_t dims[kMaxRank], maxdims[kMaxRank], chunk[kMaxRank];
  if (H5Sget_simple_extent_dims(space, dims, maxdims) != rank || H5Pget_chunk(dcpl.get(), rank, chunk) != rank)
    return false;
  for (int i = 0; i < rank; ++i) {
    if (chunk[i] == 0) return false;
    if (maxdims[i] != H5S_UNLIMITED && chunk[i] > std::max(dims[i], maxdims[i])) return false;
  }
  return true;
}

// The library copies a compact data set's values straight from the bytes
// its layout message holds: a damaged message holding fewer bytes than the
// data set's values has it copy from memory it never allocated.
bool compact_fits(hid_t ds, hid_t space) {
  Handle dcpl(H5Dget_create_plist(ds), H5Pclose);
  if (!dcpl.ok()) return false;
  if (H5Pget_layout(dcpl.get()) != H5D_COMPACT) return true;
  Handle type(H5Dget_type(ds), H5Tclose);
  if (!type.ok()) return false;
  const hssize_t points = H5Sget_simple_extent_npoints(space);
  const size_t size = H5Tget_size(type.get());
  return points >= 0 && size > 0 && H5Dget_storage_size(ds) == hsize_t(points) * size;
}

// Reads `count` elements of a dataset as `type`; the dataset must hold
// exactly that many. `read_message` is printed with the dataset id when
// the read itself fails.
bool read_elements(hid_t file, const char* name, hid_t type, hsize_t count, void* out,
                   const char* read_message, tagReadStatus* status) {
  hid_t ds_id;
  if (!open_dataset(file, name, ds_id, status)) return false;
  Handle ds(ds_id, H5Dclose);
  Handle space(H5Dget_space(ds.get()), H5Sclose);
  if (!space.ok()) {
    read_reason(status, "the shape of data set %s cannot be read", name);
    read_failure(status, "H5Dget_space fails\n");
    return false;
  }
  // Read in the dataset's own shape: the same elements in the same order as
  // a one-dimensional memory space, without element-wise selection work.
  const hssize_t held = H5Sget_simple_extent_npoints(space.get());
  if (held != hssize_t(count)) {
    read_reason(status, "data set %s holds %lld values, not %llu", name, static_cast<long long>(held),
                static_cast<unsigned long long>(count));
  } else if (!element_type_fits(file, ds.get())) {
    read_reason(status, "the element type of data set %s is damaged", name);
  } else if (!chunks_fit(ds.get(), space.get()) || !hdf5_chunks_sound(ds.get())) {
    read_reason(status, "the chunks of data set %s are damaged", name);
  } else if (!compact_fits(ds.get(), space.get())) {
    read_reason(status, "the compact values of data set %s do not match its shape", name);
  } else if (H5Dread(ds.get(), type, H5S_ALL, H5S_ALL, H5P_DEFAULT, out) >= 0) {
    return true;
  } else {
    read_reason(status, "the values of data set %s cannot be read", name);
  }
  read_failure(status, read_message, id_of(ds));
  return false;
}

}  // namespace

HDF5_DATA::HDF5_DATA(const HDF5_DATA& other) {
  *this = other;
}

HDF5_DATA& HDF5_DATA::operator=(const HDF5_DATA& other) {
  if (this == &other) return *this;
  for (auto* node : other.channels) data_smartPtr<float>::retain(node);
  for (auto* node : channels) data_smartPtr<float>::release(node);
  channels = other.channels;
  channel_names = other.channel_names;
  header = other.header;
  std::memcpy(calibration, other.calibration, sizeof calibration);
  return *this;
}

HDF5_DATA::~HDF5_DATA() {
  for (auto* node : channels) data_smartPtr<float>::release(node);
}

float* HDF5_DATA::get_channel_data(int i) const {
  if (i < 0 || size_t(i) >= channels.size()) return nullptr;
  return channels[size_t(i)]->array;
}

void HDF5_DATA::add_channel_data(float* values) {
  channels.push_back(data_smartPtr<float>::create(values));
}

// The pixel loop is left out of a fuzzing build's coverage tracing: its
// five million alike steps teach the fuzzer nothing, and tracing them made
// each whole product take a second.
#if defined(__clang__)
#define TVUE_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define TVUE_NO_COVERAGE
#endif

namespace {

// Counts to calibrated values; a count beyond the table has none.
template <typename Count>
TVUE_NO_COVERAGE void calibrate(const Count* counts, const float* table, int size, float* values) {
  for (int i = 0; i < HDF5_DATA::kPixels; ++i) {
    const unsigned c = counts[i];
    values[i] = c < unsigned(size) ? table[c] : HDF5_DATA::undef;
  }
}

}  // namespace

int read_hdf5(const char* path, HDF5_DATA& data, tagReadStatus* status) {
  // The raw counts of one channel at a time.
  const owned_array<unsigned short> ir = allocate_array<unsigned short>(HDF5_DATA::kPixels);
  const owned_array<unsigned char> vis_counts = allocate_array<unsigned char>(HDF5_DATA::kPixels);
  if (!ir || !vis_counts) {
    read_failure(status, "Memory allocation error.\n");
    return -1;
  }
  // The library's version is not checked against a fixed one: a mismatch
  // aborts the whole program.
  QuietHdf5Errors quiet;
  if (!path || !data_file_readable(path)) {
    read_open_failure(status, errno, "H5Fopen fails: could not open file: %s\n", path ? path : "");
    return -1;
  }
  Handle file(H5Fopen(path, H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
  // The library finds its mark where it looks for it, at a few offsets from
  // the start, without reading the file through.
  if (file.ok() || H5Fis_hdf5(path) > 0) read_recognised(status);
  if (!file.ok()) {
    read_reason(status, status && status->recognised ? "the HDF5 library cannot open it"
                                                     : "it does not carry the HDF5 mark");
    read_failure(status, "H5Fopen fails: could not open file: %s\n", path);
    return -1;
  }
  // The end of the file's own address space is all a valid file holds: one
  // far longer is not what its superblock says.
  hsize_t size = 0;
  haddr_t eoa = 0;
  if (H5Fget_filesize(file.get(), &size) >= 0 && H5Fget_eoa(file.get(), &eoa) >= 0 && size > eoa &&
      size - eoa > eoa + kSlackBytes) {
    read_failure(status, "File %s holds %llu bytes, far more than the %llu its superblock names.\n", path,
                 static_cast<unsigned long long>(size), static_cast<unsigned long long>(eoa));
    return -1;
  }

  {
    hid_t ds_id;
    if (!open_dataset(file.get(), "NomFileInfo", ds_id, status)) return -1;
    Handle ds(ds_id, H5Dclose);
    Handle type(file_info_type(), H5Tclose);
    Handle space(H5Dget_space(ds.get()), H5Sclose);
    if (!space.ok()) {
      read_reason(status, "the shape of data set NomFileInfo cannot be read");
      read_failure(status, "H5Dget_space fails\n");
      return -1;
    }
    // The record is one element: a dataset of several would overrun it.
    unsigned char info[kInfoSize] = {};
    herr_t read = -1;
    if (type.ok() && H5Sget_simple_extent_npoints(space.get()) == 1 &&
        element_type_fits(file.get(), ds.get()) && compact_fits(ds.get(), space.get()) &&
        hdf5_chunks_sound(ds.get()))
      read = H5Dread(ds.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, info);
    if (read < 0) {
      read_reason(status, "data set NomFileInfo does not read as the file information of this product");
      read_failure(status, "H5Dread fails: fail to read data to data set %lld with status %d\n", id_of(ds),
                   int(read));
      return -1;
    }
    decode_file_info(info, data.header);
  }

  static const char* const tables[5] = {"CALChannelIR1", "CALChannelIR2", "CALChannelIR3", "CALChannelIR4",
                                        "CALChannelVIS"};
  for (int k = 0; k < 5; ++k) {
    const bool vis = k == 4;
    float table[HDF5_DATA::kTableSize];
    const hsize_t n = vis ? HDF5_DATA::kVisTableSize : HDF5_DATA::kTableSize;
    if (!read_elements(file.get(), tables[k], H5T_NATIVE_FLOAT, n, table,
                       vis ? "Fail to read data from dataset: %lld\n"
                           : "H5Dread fails: fail to read data from dataset: %lld\n",
                       status))
      return -1;
    std::memcpy(data.calibration[k], table, sizeof(float) * n);
  }

  static const char* const images[5] = {"NOMChannelIR1", "NOMChannelIR2", "NOMChannelIR3", "NOMChannelIR4",
                                        "NOMChannelVIS"};
  for (int k = 0; k < 5; ++k) {
    const bool vis = k == 4;
    owned_array<float> values = allocate_array<float>(HDF5_DATA::kPixels);
    if (!values) {
      read_failure(status, "Memory allocation error.\n");
      return -1;
    }
    if (!read_elements(file.get(), images[k], vis ? H5T_NATIVE_UCHAR : H5T_NATIVE_USHORT, HDF5_DATA::kPixels,
                       vis ? static_cast<void*>(vis_counts.get()) : static_cast<void*>(ir.get()),
                       "Fail to read data from dataset: %lld\n", status))
      return -1;
    if (vis)
      calibrate(vis_counts.get(), data.calibration[k], HDF5_DATA::kVisTableSize, values.get());
    else
      calibrate(ir.get(), data.calibration[k], HDF5_DATA::kTableSize, values.get());
    data.add_channel_data(values.release());
    data.channel_names.emplace_back(images[k]);
  }
  return 0;
}
