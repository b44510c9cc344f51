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
  H5Pclose(dcpl);
  if (!shaped || filters < 0) return false;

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
      if (filters == 0 && stored != chunk_bytes) return false;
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
