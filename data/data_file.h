#pragma once
// Opening the files the readers are given. Only a regular file is read: a
// FIFO would block the reader for ever, a device such as /dev/zero would
// grow memory without bound, and a directory holds no data. The descriptor
// is opened without blocking and checked itself, so a name swapped for a
// FIFO after a look at it cannot block the read either.
#include <cstdio>

// Opens path for reading ("r" or "rb"); null, with errno set, when it cannot
// be opened or is no regular file (EISDIR for a directory, EINVAL for a
// FIFO, a device or a socket).
FILE* open_data_file(const char* path, const char* mode = "rb");

// For the libraries that open a file by its name themselves (netCDF, HDF4,
// HDF5, shapelib): true when path is a regular file that can be opened for
// reading; false with errno set as above otherwise. A device is refused
// from its name alone, without opening it.
bool data_file_readable(const char* path);

// The reason for errno after a failed call above, for messages: the
// system's text, or "not a regular file".
const char* data_file_error(int err);
