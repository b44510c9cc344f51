#include "layers/performance_manager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <fstream>
#include <locale>
#include <sstream>

#include "data/atomic_file.h"
#include "data/diamond_chart.h"
#include "data/dir_list.h"
#include "data/private_file.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_session.h"
#include "layers/mgraphic_synoptic_chart.h"

namespace {

// The reason of a failed call, for the forecaster.
std::string reason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// The names a session file holds, read without following a link; empty
// when it is no regular file of the user's.
std::vector<std::string> names_in(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st {};
  const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  ::close(fd);
  if (!usable) return {};
  std::ifstream in(path);
  in.imbue(std::locale::classic());
  return chart_tmp_files_named(in);
}

// Whether the session file announces any layer: one that does not leaves
// nothing to restore.
bool announces_layers(const std::string& path) {
  std::ifstream in(path);
  in.imbue(std::locale::classic());
  std::string word;
  long count = 0;
  return static_cast<bool>(in >> word >> count) && count > 0;
}

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Where a session file stops reading: the offset at which its header or its
// first entry that does not read begins, or of what follows the entries it
// announces; -1 when it reads whole. `entries` is set to the entries that
// read before it. A blank file reads whole (it announces nothing).
std::streamoff damaged_from(std::istream& in, long& entries) {
  entries = 0;
  in.imbue(std::locale::classic());
  std::streamoff start = 0;
  try {
    long count = 0;
    if (!read_layer_session_header(in, count)) {
      in.clear();
      in.seekg(0);
      std::string word;
      return in >> word ? 0 : -1;
    }
    for (long i = 0; i < count; ++i) {
      start = in.tellg();
      tagLayerSessionEntry e;
      if (!read_layer_session_entry(in, e)) return start;
      ++entries;
    }
  } catch (const std::bad_alloc&) {
    return start;
  }
  const std::streamoff end = in.tellg();
  std::string word;
  return end >= 0 && in >> word ? end : -1;
}

// The line, counted from 1, of the first character at or after `offset` of
// the file open as `fd` that is not blank (its last line when none is).
long line_at(int fd, std::streamoff offset) {
  long line = 1;
  std::streamoff at = 0;
  char buf[65536];
  for (ssize_t n; (n = ::pread(fd, buf, sizeof buf, at)) > 0; at += n)
    for (ssize_t i = 0; i < n; ++i) {
      if (at + i >= offset && !blank(buf[i])) return line;
      if (buf[i] == '\n') ++line;
    }
  return line;
}

bool held_by_a_chart(const graphicsLayerManager* list, const std::string& tmp) {
  if (!list) return false;
  for (const tag_graphics_layer& e : list->layers)
    if (const auto* c = dynamic_cast<const mGraphicSynopticChart*>(e.layer); c && c->tmp_filename == tmp)
      return true;
  return false;
}

// Whether `n` is `prefix` followed by the mark of an atomic save's
// temporary and its six random characters, or (as earlier saves named them)
// by the six characters alone. Only for names of our own files: the
// shorter form is also that of a user's ".<name>.backup".
bool temporary_of(const std::string& n, const std::string& prefix) {
  if (n.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string mark = std::string(mAtomicFile::kTemporaryMark).substr(1);
  const std::size_t rest = n.size() - prefix.size();
  return rest == 6 || (rest == mark.size() + 6 && n.compare(prefix.size(), mark.size(), mark) == 0);
}

// A chart temporary file's name, or the name of the temporary an atomic
// save of one writes first: the files a sweep may remove.
bool chart_file_of_ours(const char* name) {
  const std::string n = name;
  if (chart_tmp_file_name(n)) return true;
  return n.size() > 37 && n[0] == '.' && n[36] == '.' && chart_tmp_file_name(n.substr(1, 35)) &&
         temporary_of(n, n.substr(0, 37));
}

// Removes, from the private directory open as `dir_fd`, the chart files
// that no name in `keep` holds: this user's regular files of our patterns.
// A link or another user's file of that name is left alone, with a line.
void sweep(int dir_fd, const std::string& dir, const std::vector<std::string>& keep) {
  const int fd = ::dup(dir_fd);
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return;
  }
  ::rewinddir(d);
  while (const dirent* e = ::readdir(d)) {
    if (!chart_file_of_ours(e->d_name)) continue;
    const std::string path = dir + e->d_name;
    if (std::find(keep.begin(), keep.end(), path) != keep.end()) continue;
    struct stat st {};
    if (::fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      std::fprintf(stderr, "%s is not a chart temporary file of this user's: it is left alone.\n",
                   path.c_str());
      continue;
    }
    ::unlinkat(dir_fd, e->d_name, 0);
  }
  ::closedir(d);
}

// Removes the temporaries a killed writer of the session file left beside
// it (this user's regular files): only the owner of the lock writes there,
// so none of them is being written.
void remove_killed_writes(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string prefix = "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (!temporary_of(n, prefix)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
      ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace

performanceManager::~performanceManager() {
  if (lock_fd_ < 0) return;
  // A restore question never answered (a hidden window in batch mode) leaves
  // the file for the next start.
  if (!restore_pending_ && !keep_file_ && refused_file().empty()) mDeleteFile(path_.c_str());
  // The lock goes too, removed while it is held: an instance that opened it
  // meanwhile finds its file gone once it has the lock, and makes another.
  ::unlink((path_ + ".lock").c_str());
  ::close(lock_fd_);
}

void performanceManager::attach(graphicsLayerManager* list) {
  manager_ = list;
  if (!path_.empty()) return;
  const char* home = std::getenv("HOME");
  if (home && *home) {
    path_ = home;
    if (path_.back() != '/') path_ += '/';
  }
  path_ += "tvperf.log";
}

bool performanceManager::lock(std::string* failure) {
  if (lock_fd_ >= 0) return true;
  if (path_.empty()) return false;
  const std::string name = path_ + ".lock";
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    // On a home that has gone read-only nobody can write the session over:
    // the lock a killed run left is taken for reading, so that its session
    // is still offered and restored (a live instance still keeps it).
    if (fd < 0 && errno == EROFS) {
      fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0 && errno == ENOENT) errno = EROFS;
    }
    if (fd < 0) {
      if (failure)
        *failure = errno == ELOOP ? name + " is a symbolic link: it is left alone" : reason(name, errno);
      return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      ::close(fd);
      if (failure) *failure = name + " is not a regular file of this user's: it is left alone";
      return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      if (failure) *failure = "another running instance of the program keeps the session file " + path_;
      return false;
    }
    // The owner that ended removed the lock file after this one opened it:
    // the lock is taken again on the file now there.
    struct stat now {};
    if (::lstat(name.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev) {
      lock_fd_ = fd;
      return true;
    }
    ::close(fd);
  }
  return false;
}

std::string performanceManager::refused_file() const {
  struct stat st {};
  if (path_.empty() || ::lstat(path_.c_str(), &st) != 0) return std::string();
  if (S_ISLNK(st.st_mode)) return path_ + " is a symbolic link: it is left alone";
  if (!S_ISREG(st.st_mode)) return path_ + " is not a regular file: it is left alone";
  if (st.st_uid != ::geteuid()) return path_ + " belongs to another user: it is left alone";
  return std::string();
}

bool performanceManager::owns(std::string* failure) {
  if (lock_fd_ >= 0) return true;
  if (!lock(failure)) return false;
  // A file another run left behind, never offered here, is kept for the next
  // start to offer.
  if (!offered_ && refused_file().empty() && ::access(path_.c_str(), F_OK) == 0) {
    ::unlink((path_ + ".lock").c_str());
    ::close(lock_fd_);
    lock_fd_ = -1;
    if (failure) *failure = "a session left by an earlier run waits to be offered at the next start";
    return false;
  }
  return true;
}

void performanceManager::set_health(const std::string& failure) {
  if (failure == failure_) return;
  const bool changed = failure.empty() != failure_.empty();
  failure_ = failure;
  if (changed && listener_) listener_();
}

int performanceManager::LogSession() {
  if (!manager_ || restore_pending_) return 0;
  std::string failure;
  if (!owns(&failure)) {
    set_health(failure);
    return 0;
  }
  failure = refused_file();
  if (!failure.empty()) {
    set_health(failure);
    return 0;
  }
  // A damaged left-over file is kept aside before it is written over.
  if (damaged_line_ > 0 && !damage_kept_)
    std::fprintf(stderr, "The session file %s is damaged from line %ld; %s.\n", path_.c_str(), damaged_line_,
                 keep_damaged_file().c_str());
  try {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << *manager_;
    const std::string text = os.str();
    mAtomicFile file;
    file.set_mode(0600);
    errno = 0;
    bool ok = file.open(path_.c_str());
    ok = ok && std::fwrite(text.data(), 1, text.size(), file.file()) == text.size();
    ok = ok && file.commit();
    if (ok) written_ = true;
    set_health(ok ? std::string() : reason("the session file " + path_ + " cannot be written", errno ? errno : EIO));
  } catch (const std::exception&) {
    // Out of memory while writing: the last good session stays.
    set_health("the session file " + path_ + " cannot be written: out of memory");
  }
  return 0;
}

std::vector<std::string> performanceManager::RestoreSession() {
  std::vector<std::string> notes;
  if (!manager_ || !lock()) return notes;
  offered_ = true;
  const std::string refused = refused_file();
  if (!refused.empty()) {
    std::fprintf(stderr, "%s.\n", refused.c_str());
    notes.push_back(refused + ".");
    return notes;
  }
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return notes;
  ::close(fd);
  std::ifstream in(path_);
  if (!in) return notes;
  in.imbue(std::locale::classic());
  const size_t before = manager_->layers.size();
  restore_layer_session(in, *manager_, &notes);
  if (damaged_line_ > 0) {
    const std::string note = damage_note(static_cast<long>(manager_->layers.size() - before));
    std::fprintf(stderr, "%s\n", note.c_str());
    notes.insert(notes.begin(), note);
  }
  return notes;
}

void performanceManager::examine() {
  damaged_line_ = damaged_entries_ = 0;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    std::ifstream in(path_);
    const std::streamoff at = damaged_from(in, damaged_entries_);
    if (at >= 0) damaged_line_ = line_at(fd, at);
  }
  ::close(fd);
}

std::string performanceManager::keep_damaged_file() {
  if (damage_kept_) return damage_kept_as_;
  damage_kept_ = true;
  // A hard link keeps the very file, whatever its size, once the next log
  // has put a new one in its place; a name already there is never taken.
  for (int n = 1; n <= 99; ++n) {
    const std::string aside = path_ + ".damaged" + (n > 1 ? "-" + std::to_string(n) : std::string());
    if (::link(path_.c_str(), aside.c_str()) == 0) {
      const int fd = ::open(aside.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
      }
      return damage_kept_as_ = "the file is kept as " + aside;
    }
    if (errno == EEXIST) continue;
    // No links on this file system: a copy.
    const int to = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (to < 0 && errno == EEXIST) continue;
    int error = errno;
    bool ok = to >= 0;
    const int from = ok ? ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK) : -1;
    if (ok && from < 0) ok = false, error = errno;
    char buf[65536];
    for (ssize_t got; ok && (got = ::read(from, buf, sizeof buf)) != 0;) {
      if (got < 0) {
        ok = false, error = errno;
        break;
      }
      for (ssize_t done = 0; ok && done < got;) {
        const ssize_t w = ::write(to, buf + done, static_cast<size_t>(got - done));
        if (w <= 0) ok = false, error = w < 0 ? errno : EIO;
        else done += w;
      }
    }
    if (ok && ::fsync(to) != 0) ok = false, error = errno;
    if (from >= 0) ::close(from);
    if (to >= 0) ::close(to);
    if (ok) return damage_kept_as_ = "the file is kept as " + aside;
    if (to >= 0) ::unlink(aside.c_str());
    return damage_kept_as_ = "it cannot be kept aside (" + reason(aside, error) + ")";
  }
  return damage_kept_as_ = "it cannot be kept aside: too many damaged session files are kept beside it";
}

std::string performanceManager::damage_note(long restored) {
  const long before = damaged_entries_;
  const std::string where = "The session file " + path_ + " is damaged from line " + std::to_string(damaged_line_);
  if (restored < 0) return where + "; " + keep_damaged_file() + ".";
  std::string what;
  if (restored == 0)
    what = "no layer is restored";
  else if (restored == before)
    what = restored == 1 ? "the 1 layer before it is restored"
                         : "the " + std::to_string(before) + " layers before it are restored";
  else
    what = std::to_string(restored) + " of the " + std::to_string(before) + " layers before it " +
           (restored == 1 ? "is" : "are") + " restored";
  return where + ": " + what + ", nothing after it is read; " + keep_damaged_file() + ".";
}

bool performanceManager::DetectLastSessionStatus() {
  if (!lock()) return false;
  offered_ = true;
  const std::string refused = refused_file();
  const bool readable = !written_ && refused.empty() && ::access(path_.c_str(), R_OK) == 0;
  if (readable && !swept_) examine();
  const bool left = readable && (announces_layers(path_) || damaged_line_ > 0);
  if (!refused.empty() && !swept_) std::fprintf(stderr, "%s.\n", refused.c_str());
  if (!swept_) {
    swept_ = true;
    remove_killed_writes(path_);
    // What a damaged file names past its damage is not known: its chart
    // temporary files wait for a later start.
    if (left && damaged_line_ > 0) return left;
    // Another live instance holds the private directory: its files, and
    // any it cannot yet tell from a crash's, are left for a later start.
    const std::string dir = private_state_directory();
    if (!dir.empty()) {
      const std::vector<std::string> keep = left ? names_in(path_) : std::vector<std::string>();
      hold_private_directory(dir, [&](int fd) { sweep(fd, dir, keep); });
    }
  }
  return left;
}

std::vector<std::string> performanceManager::RemoveDeclinedChartFiles() {
  std::vector<std::string> notes;
  if (lock_fd_ < 0 || written_) return notes;
  if (damaged_line_ > 0) {
    notes.push_back(damage_note(-1));
    std::fprintf(stderr, "%s\n", notes.back().c_str());
  }
  for (const std::string& tmp : names_in(path_)) {
    if (held_by_a_chart(manager_, tmp)) continue;
    std::string why;
    tavrix_data14 chart;
    if (!chart_tmp_file_usable(tmp, &why)) {
      if (why != "is gone")
        std::fprintf(stderr, "The chart temporary file %s %s: it is left alone.\n", tmp.c_str(), why.c_str());
    } else if (read_datatype14(tmp.c_str(), chart) != 0) {
      std::fprintf(stderr, "The chart temporary file %s does not read: it is left alone.\n", tmp.c_str());
    } else {
      mDeleteFile(tmp.c_str());
    }
  }
  return notes;
}
