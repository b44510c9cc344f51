#include "data/hdf5_chunks.h"

#include <vector>

namespace {

// A block of chunks this large is no file's: refused rather than walked.
constexpr hsize_t kMaxChunks = hsize_t(1) << 20;

}  // namespace

bool hdf5_chunks_sound(hid_t ds, const hsize_t* start, const hsize_t* count) {
  const hid_t dcpl = H5Dget_create_plist(ds);
  if (dcpl < 0) return false;
  const H5D_layout_t layout = H5Pget_layout(dcpl);
  if (layout != H5D_CHUNKED) {
    H5Pclose(dcpl);
    return layout >= 0;
  }
  const hid_t space = H5Dget_space(ds);
  const int rank = space < 0 ? -1 : H5Sget_simple_extent_ndims(space);
  if (space >= 0) H5Sclose(space);
  if (rank <= 0 || rank > H5S_MAX_RANK) {
    H5Pclose(dcpl);
    return false;
  }
  std::vector<hsize_t> chunk(static_cast<size_t>(rank));
  const bool shaped = H5Pget_chunk(dcpl, rank, chunk.data()) == rank;
  const int filters = H5Pget_nfilters(dcpl);
  // The filters that can change a chunk's size (all but the byte shuffle),
  // one bit each at its place in the pipeline, as a chunk's filter mask
  // marks the filters skipped for it.
  unsigned resizing = 0;
  bool listed = filters >= 0 && filters <= H5Z_MAX_NFILTERS;
  for (int i = 0; listed && i < filters; ++i) {
    unsigned flags = 0;
    size_t values = 0;
    const H5Z_filter_t id = H5Pget_filter2(dcpl, unsigned(i), &flags, &values, nullptr, 0, nullptr, nullptr);
    if (id < 0)
      listed = false;
    else if (id != H5Z_FILTER_SHUFFLE)
      resizing |= 1u << i;
  }
  H5Pclose(dcpl);
  if (!shaped || !listed) return false;

  const hid_t type = H5Dget_type(ds);
  const size_t size = type < 0 ? 0 : H5Tget_size(type);
  if (type >= 0) H5Tclose(type);
  if (size == 0) return false;
  hsize_t chunk_bytes = size, chunks = 1;
  std::vector<hsize_t> first(static_cast<size_t>(rank)), last(static_cast<size_t>(rank));
  for (int i = 0; i < rank; ++i) {
    if (chunk[i] == 0) return false;
    if (count[i] == 0) return true;
    if (chunk_bytes > HSIZE_UNDEF / chunk[i]) return false;
    chunk_bytes *= chunk[i];
    first[i] = start[i] / chunk[i];
    last[i] = (start[i] + count[i] - 1) / chunk[i];
    chunks *= last[i] - first[i] + 1;
    if (chunks > kMaxChunks) return false;
  }

  const hid_t file = H5Iget_file_id(ds);
  hsize_t file_size = 0;
  const bool sized = file >= 0 && H5Fget_filesize(file, &file_size) >= 0;
  if (file >= 0) H5Fclose(file);
  if (!sized) return false;

  std::vector<hsize_t> at(first), offset(static_cast<size_t>(rank));
  for (hsize_t n = 0; n < chunks; ++n) {
    for (int i = 0; i < rank; ++i) offset[i] = at[i] * chunk[i];
    unsigned mask = 0;
    haddr_t addr = HADDR_UNDEF;
    hsize_t stored = 0;
    if (H5Dget_chunk_info_by_coord(ds, offset.data(), &mask, &addr, &stored) < 0) return false;
    if (addr != HADDR_UNDEF) {
      if (addr > file_size || stored > file_size - addr) return false;
      // A chunk stored with every resizing filter skipped (none on the data
      // set, or a mask that says so) is read as it lies.
      if ((resizing & ~mask) == 0 && stored != chunk_bytes) return false;
    }
    // The next chunk of the block, the last dimension fastest.
    for (int i = rank - 1; i >= 0; --i) {
      if (++at[i] <= last[i]) break;
      at[i] = first[i];
    }
  }
  return true;
}

bool hdf5_chunks_sound(hid_t ds) {
  const hid_t space = H5Dget_space(ds);
  if (space < 0) return false;
  const int rank = H5Sget_simple_extent_ndims(space);
  if (rank < 0 || rank > H5S_MAX_RANK) {
    H5Sclose(space);
    return false;
  }
  std::vector<hsize_t> dims(static_cast<size_t>(rank) + 1), start(static_cast<size_t>(rank) + 1, 0);
  const bool ok = H5Sget_simple_extent_dims(space, dims.data(), nullptr) == rank;
  H5Sclose(space);
  return ok && (rank == 0 || hdf5_chunks_sound(ds, start.data(), dims.data()));
}
