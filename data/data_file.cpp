#include "data/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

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

namespace {

// The text of a printf format, without the blanks and line ends around it.
std::string formatted(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string text;
  if (n < 0) return text;
  if (static_cast<size_t>(n) < sizeof small) {
    text.assign(small, static_cast<size_t>(n));
  } else {
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
  }
  return text;
}

std::string trimmed(std::string text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// The reason goes into a sentence of the caller's ("Cannot open <file>:
// <reason>."): a full stop that ends the reader's line is left out.
void keep(tagReadStatus* status, std::string text) {
  if (!status || !status->reason.empty()) return;
  status->reason = trimmed(std::move(text));
  if (status->reason.size() > 1 && status->reason.back() == '.' &&
      status->reason[status->reason.size() - 2] != '.')
    status->reason.pop_back();
}

}  // namespace

void read_failure(tagReadStatus* status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  std::fputs(text.c_str(), stderr);
  keep(status, text);
}

void read_reason(tagReadStatus* status, const char* format, ...) {
  if (!status || !status->reason.empty()) return;
  va_list args;
  va_start(args, format);
  keep(status, formatted(format, args));
  va_end(args);
}

void read_open_failure(tagReadStatus* status, int err, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  std::fputs(text.c_str(), stderr);
  keep(status, data_file_error(err));
}
