#include "data/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The process umask, read without changing it (umask() would, for a moment,
// for every thread). Linux gives it in /proc/self/status; 022 otherwise.
mode_t current_umask() {
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8)) & 0777;
        break;
      }
    }
    std::fclose(f);
  }
  return mask;
}

// The random part mkstemp puts in place of "XXXXXX".
bool random_suffix(const char* s) {
  for (int i = 0; i < 6; ++i) {
    const char c = s[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return s[6] == '\0';
}

// Removes the temporaries that earlier saves of this target left behind
// when their process was killed: names of our own pattern (`prefix` and
// six random characters), regular files of this user, untouched for over a
// minute (a save in progress writes all the time). Best effort.
void remove_stale_temporaries(const std::string& dir, const std::string& prefix) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0 ||
        !random_suffix(e->d_name + prefix.size()))
      continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_mtime < now - 60)
      ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

// Syncs a directory so that a rename in it survives a crash; best effort.
void sync_directory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string mAtomicFile::link_target(const std::string& path) {
  std::string at = path;
  // As the kernel does, at most 40 links in a row.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string next(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), next.data(), next.size());
    if (n <= 0 || static_cast<size_t>(n) >= next.size()) return at;
    next.resize(static_cast<size_t>(n));
    if (next[0] != '/') {
      const size_t slash = at.rfind('/');
      if (slash != std::string::npos) next = at.substr(0, slash + 1) + next;
    }
    at = next;
  }
  return at;
}

mAtomicFile::~mAtomicFile() {
  discard();
}

bool mAtomicFile::open(const char* path) {
  discard();
  if (!path || !*path) {
    errno = ENOENT;
    return false;
  }
  target_ = path;
  const size_t slash = target_.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  if (base.empty()) {
    errno = EISDIR;
    return false;
  }
  // A file the user made read-only stays as it is, as it would for fopen.
  if (::access(path, F_OK) == 0 && ::access(path, W_OK) != 0) return false;

  // A hidden name that still says whose temporary it is; kept short of the
  // 255-byte name limit whatever the target's name. The mark before the
  // random part tells it from the user's own hidden files beside the target
  // (".chart.txt.backup" has the shape of ".chart.txt." and six letters),
  // which the removal of stale temporaries must never take.
  if (base.size() > 200) base.resize(200);
  const std::string prefix = "." + base + kTemporaryMark;
  remove_stale_temporaries(dir, prefix);
  temp_ = (slash == std::string::npos ? std::string() : dir) + prefix + "XXXXXX";

  // mkstemp: O_CREAT | O_EXCL, mode 0600, random suffix.
  const int fd = mkostemp(temp_.data(), O_CLOEXEC);
  if (fd < 0) {
    temp_.clear();
    return false;
  }
  file_ = fdopen(fd, "w");
  if (!file_) {
    const int saved = errno;
    ::close(fd);
    ::unlink(temp_.c_str());
    temp_.clear();
    errno = saved;
    return false;
  }
  return true;
}

bool mAtomicFile::commit() {
  if (!file_) return false;
  FILE* f = file_;
  file_ = nullptr;
  bool ok = std::fflush(f) == 0 && !std::ferror(f);

  if (ok) {
    struct stat st {};
    mode_t mode;
    if (mode_ >= 0)
      mode = static_cast<mode_t>(mode_);
    else if (::stat(target_.c_str(), &st) == 0)
      mode = st.st_mode & 07777;
    else
      mode = 0666 & ~current_umask();
    ok = ::fchmod(fileno(f), mode) == 0;
  }
  ok = ok && ::fsync(fileno(f)) == 0;
  // fclose reports what the last write-back found (a full disk on NFS, say).
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(temp_.c_str(), target_.c_str()) == 0;

  if (!ok) {
    const int saved = errno;
    ::unlink(temp_.c_str());
    errno = saved;
  } else {
    const size_t slash = target_.rfind('/');
    sync_directory(slash == std::string::npos ? std::string(".") : target_.substr(0, slash + 1));
  }
  temp_.clear();
  target_.clear();
  return ok;
}

void mAtomicFile::discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  target_.clear();
}
