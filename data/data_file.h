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

#include <string>

// What a reader tells its caller beyond its return code, for a window or a
// log that has no terminal. The caller owns one per read and passes it down
// (or null when it wants none); readers keep nothing of their own, so reads
// may run side by side. Every reader also keeps its form without a status,
// which passes null.
struct tagReadStatus {
  // Why the read failed, in the reader's own words and without a line end:
  // the first failure the reader met, which is the cause; what a reader says
  // after it only follows from it. Empty while none was given.
  std::string reason;
  // Set by a reader that found its format's mark at the start of the file,
  // so that a caller trying several formats on a file keeps the reason of
  // the one the file belongs to.
  bool recognised = false;
  // After a successful load: what of the file cannot be shown (set by the
  // loaders; a reader that passes over a part it cannot read says so here).
  std::string notice;
};

// Prints the reader's line (a printf format, line end included) on standard
// error and keeps it, trimmed of blanks, line ends and a closing full
// stop, as status->reason when a status is given and holds no reason yet.
void read_failure(tagReadStatus* status, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Keeps a reason without printing anything: for the failures a reader's
// documented messages leave silent, and for a cause more precise than the
// line the reader prints.
void read_reason(tagReadStatus* status, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A file that could not be opened: prints the reader's line and keeps the
// system's reason for `err` (data_file_error), such as "Permission denied".
void read_open_failure(tagReadStatus* status, int err, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Marks the file as one of the reader's format.
inline void read_recognised(tagReadStatus* status) {
  if (status) status->recognised = true;
}
