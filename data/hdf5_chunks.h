#pragma once
// A check of an HDF5 data set's stored chunks before the library reads
// them. The library trusts its chunk index: a damaged one makes it copy a
// chunk's bytes past a shorter buffer, or allocate gigabytes for a chunk
// of a small file.
#include <hdf5.h>

// Whether the stored chunks that a read of the block (start, count) of the
// data set touches are sound: each lies within the file and, when no filter
// that changes its size applies to it (none on the data set, or its filter
// mask skips them), holds exactly one chunk's bytes. True for a data set
// that is not chunked and for an empty block.
bool hdf5_chunks_sound(hid_t ds, const hsize_t* start, const hsize_t* count);
// The same for a read of the whole data set.
bool hdf5_chunks_sound(hid_t ds);
