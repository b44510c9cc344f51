#include "data/private_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

constexpr const char* kProgramDir = "tvue";

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The directory, opened without following a link in its last component,
// when it is a directory of the user's; -1 (errno set) otherwise. With
// `close_to_others` a directory of the user's that others may enter is made
// private; without it such a directory is refused.
int open_own_directory(const std::string& dir, bool close_to_others) {
  const std::string path = without_trailing_slashes(dir);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    error = EPERM;
  else if ((st.st_mode & 077) != 0 && (!close_to_others || ::fchmod(fd, 0700) != 0))
    error = EACCES;
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Makes every missing directory of the path with mode 0700.
bool make_directories(const std::string& path) {
  for (size_t k = 1; k <= path.size(); ++k) {
    if (k < path.size() && path[k] != '/') continue;
    const std::string part = path.substr(0, k);
    if (::mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
    // Some systems refuse to make what exists where the user may not write.
    struct stat st {};
    if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

// <base>/tvue/ made private, or the empty text with errno set.
std::string program_directory(const std::string& base) {
  const std::string dir = without_trailing_slashes(base) + "/" + kProgramDir;
  if (!make_directories(dir)) return std::string();
  const int fd = open_own_directory(dir, true);
  if (fd < 0) return std::string();
  ::close(fd);
  return dir + "/";
}

// The XDG variable when it holds an absolute path, else HOME + fallback;
// empty when neither is set.
std::string xdg_base(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  if (v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::string();
  return without_trailing_slashes(home) + fallback;
}

bool random_bytes(unsigned char* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::getrandom(buf + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<size_t>(r);
  }
  if (got == n) return true;
  // Kernels without getrandom still have the device.
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, buf + got, n - got);
    if (r <= 0) {
      if (r < 0 && errno == EINTR) continue;
      break;
    }
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  return got == n;
}

}  // namespace

std::string private_state_directory() {
  std::string reason;
  for (const std::string& base :
       {xdg_base("XDG_STATE_HOME", "/.local/state"), xdg_base("XDG_CACHE_HOME", "/.cache")}) {
    if (base.empty()) {
      reason = "HOME is not set";
      continue;
    }
    std::string dir = program_directory(base);
    if (!dir.empty()) return dir;
    reason = base + "/" + kProgramDir + ": " + std::strerror(errno);
  }
  std::fprintf(stderr, "No private directory for the program's own files (%s).\n", reason.c_str());
  return std::string();
}

bool create_private_file(const std::string& dir, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) {
    errno = EINVAL;
    return false;
  }
  const int dfd = open_own_directory(dir, false);
  if (dfd < 0) return false;
  const int fd = ::openat(dfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const int error = errno;
  ::close(dfd);
  if (fd < 0) {
    errno = error;
    return false;
  }
  ::close(fd);
  return true;
}

std::string create_unique_private_file(const std::string& dir, const std::string& prefix,
                                       const std::string& suffix) {
  const std::string base = without_trailing_slashes(dir) + "/";
  // 64 random bits: a name taken already is all but impossible, but one
  // that is gets another draw.
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned char bits[8];
    if (!random_bytes(bits, sizeof bits)) {
      std::fprintf(stderr, "Fail to create a file in %s (no random source).\n", base.c_str());
      return std::string();
    }
    char hex[2 * sizeof bits + 1];
    for (size_t k = 0; k < sizeof bits; ++k) std::snprintf(hex + 2 * k, 3, "%02x", bits[k]);
    const std::string name = prefix + hex + suffix;
    if (create_private_file(base, name)) return base + name;
    if (errno != EEXIST) break;
  }
  std::fprintf(stderr, "Fail to create a file in %s (%s).\n", base.c_str(), std::strerror(errno));
  return std::string();
}

bool hold_private_directory(const std::string& dir, const std::function<void(int dir_fd)>& when_alone) {
  // One descriptor per directory for the whole run (tests move HOME).
  static std::map<std::string, int> held;
  const std::string key = without_trailing_slashes(dir);
  int fd = -1;
  if (auto it = held.find(key); it != held.end()) {
    // A directory removed and made again since is another directory.
    struct stat then {}, now {};
    if (::fstat(it->second, &then) == 0 && ::stat(key.c_str(), &now) == 0 && then.st_ino == now.st_ino &&
        then.st_dev == now.st_dev)
      fd = it->second;
    else
      ::close(it->second);
    if (fd < 0) held.erase(it);
  }
  if (fd < 0) {
    fd = open_own_directory(key, false);
    if (fd < 0) return false;
    held[key] = fd;
  }
  if (when_alone) {
    // A lock of this descriptor is converted; a conversion refused leaves
    // none, so the shared one is taken again below.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) when_alone(fd);
  }
  while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
  }
  return true;
}
