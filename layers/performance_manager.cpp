#include "layers/performance_manager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <locale>
#include <sstream>

#include "data/atomic_file.h"
#include "data/dir_list.h"
#include "layers/graphics_layer_manager.h"

namespace {

// Only a regular file is read as a session: a FIFO or a device would block.
bool regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

performanceManager::~performanceManager() {
  if (lock_fd_ < 0) return;
  // A restore question never answered (a hidden window in batch mode) leaves
  // the file for the next start.
  if (!restore_pending_ && !keep_file_) mDeleteFile(path_.c_str());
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

bool performanceManager::lock() {
  if (lock_fd_ >= 0) return true;
  if (path_.empty()) return false;
  const std::string name = path_ + ".lock";
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lock_fd_ = fd;
  return true;
}

bool performanceManager::owns() {
  if (lock_fd_ >= 0) return true;
  if (!lock()) return false;
  // A file another run left behind, never offered here, is kept for the next
  // start to offer.
  if (!offered_ && regular_file(path_)) {
    ::close(lock_fd_);
    lock_fd_ = -1;
    return false;
  }
  return true;
}

int performanceManager::LogSession() {
  if (!manager_ || restore_pending_ || !owns()) return 0;
  try {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << *manager_;
    const std::string text = os.str();
    mAtomicFile file;
    file.set_mode(0600);
    if (!file.open(path_.c_str())) return 0;
    if (std::fwrite(text.data(), 1, text.size(), file.file()) != text.size()) return 0;
    if (file.commit()) written_ = true;
  } catch (const std::exception&) {
    // Out of memory while writing: the last good session stays.
  }
  return 0;
}

void performanceManager::RestoreSession() {
  if (!manager_ || !lock() || !regular_file(path_)) return;
  offered_ = true;
  std::ifstream in(path_);
  if (!in) return;
  in.imbue(std::locale::classic());
  in >> *manager_;
}

bool performanceManager::DetectLastSessionStatus() {
  if (!lock()) return false;
  offered_ = true;
  return !written_ && regular_file(path_) && ::access(path_.c_str(), R_OK) == 0;
}
