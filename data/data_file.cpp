#include "data/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// An open descriptor of a regular file, back in blocking mode; -1 with
// errno set otherwise. Opening a device can act on it (a tape rewinds, a
// modem line hangs up), so a name that is plainly no regular file is
// refused before it is opened.
int open_regular(const char* path) {
  if (!path || !*path) {
    errno = ENOENT;
    return -1;
  }
  struct stat st {};
  if (::stat(path, &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = err;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

FILE* open_data_file(const char* path, const char* mode) {
  const int fd = open_regular(path);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, mode && *mode ? mode : "rb");
  if (!f) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  return f;
}

bool data_file_readable(const char* path) {
  const int fd = open_regular(path);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

const char* data_file_error(int err) {
  return err == EINVAL ? "not a regular file" : std::strerror(err);
}
