// Combination lists (type 10): each entry names a data directory and a file
// suffix, and the newest matching file of every directory is opened as a
// layer of its own, appended to gl_man. Directories written for other
// systems with the drive "Z:" are taken under the data-source directory.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "data/data_file.h"
#include "data/diamond_station.h"
#include "data/dir_list.h"
#include "data/owned_array.h"
#include "data/text_fields.h"

namespace {

// A list whose newest file is a list opens that one too; a chain of lists
// deeper than this is cut.
constexpr int kMaxListDepth = 8;
// The files one list brings in, those named by the lists inside it
// counted: far more than a chart set, few enough to open in bounded time
// and memory.
constexpr int kMaxListFiles = 64;
// Lists being opened, the outermost counted; GUI thread only, as every load.
int list_depth = 0;

// What the list the user opened has brought in so far, lists inside it
// included. Each list is expanded once: one that names itself, or is
// reached again through another, would otherwise be read once for every
// path through the lists.
struct list_walk {
  std::string outermost;
  std::set<std::string> expanded, skipped;  // lists by their real path
  int files = 0;                            // entries taken, each naming one file
  bool capped = false;
};
list_walk* walk = nullptr;  // of the outermost list being opened

struct depth_guard {
  depth_guard() { ++list_depth; }
  ~depth_guard() { --list_depth; }
  depth_guard(const depth_guard&) = delete;
  depth_guard& operator=(const depth_guard&) = delete;
};

std::string real_path(const char* path) {
  const owned_array<char> real(realpath(path, nullptr));
  return real ? std::string(real.get()) : std::string(path);
}

// The entry's directory, with "Z:" (any case, anywhere in it) standing for
// the data-source directory: that directory without its last separator,
// then the text after the first "Z:" with backslashes turned into "/". The
// result ends in "/", so a file name can be appended; it has no length cap.
std::string entry_directory(const char* listed) {
  std::string dir = listed;
  size_t drive = std::string::npos;
  for (size_t k = 0; k + 1 < dir.size(); ++k)
    if ((dir[k] == 'Z' || dir[k] == 'z') && dir[k + 1] == ':') {
      drive = k;
      break;
    }
  if (drive != std::string::npos) {
    std::string root = gAppPreferences.dataSourceDirectory;
    if (!root.empty() && (root.back() == '/' || path_backslash_at(root, root.size() - 1))) root.pop_back();
    std::string rest = dir.substr(drive + 2);
    // Not the second byte of a GBK character.
    for (size_t k = 0; k < rest.size(); ++k)
      if (path_backslash_at(rest, k)) rest[k] = '/';
    dir = root + rest;
    std::fprintf(stderr, "workingDir = %s\n", dir.c_str());
  }
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// The file filter an entry's suffix gives: a pattern as it stands, else
// "*" and the suffix.
std::string suffix_filter(const char* suffix) {
  if (std::strpbrk(suffix, "*?")) return suffix;
  return std::string("*") + suffix;
}

}  // namespace

bool process_tavrix_datatype10(const char* path, tagReadStatus* status) {
  if (!path) return false;
  if (list_depth >= kMaxListDepth) {
    std::fprintf(stderr, "Combination list %s skipped: nested too deep.\n", path);
    if (status) status->reason = "it is a combination list nested too deep to be opened";
    return false;
  }
  list_walk own;
  list_walk* const outer = walk;
  if (!walk) {
    own.outermost = path;
    walk = &own;
  }
  struct walk_guard {
    list_walk* outer;
    ~walk_guard() { walk = outer; }
  } restore{outer};
  const std::string real = real_path(path);
  if (walk->expanded.count(real)) {
    if (walk->skipped.insert(real).second)
      std::fprintf(stderr, "Combination list %s skipped: opened once already.\n", path);
    if (status) status->reason = "it is a combination list opened once already";
    return false;
  }
  walk->expanded.insert(real);
  tag_tavrix_data10 list;
  // One entry more than the list may still take tells that it names more.
  const int room = kMaxListFiles - walk->files;
  if (read_datatype10(path, list, static_cast<size_t>(room) + 1) != 0) return false;
  // A line that is no entry ends the list; the entries before it still open.
  std::string unread_said;
  if (!list.unread.empty()) {
    unread_said = std::string(path) + ": " + list.unread + "; the entries after it are not opened.";
    std::fprintf(stderr, "%s\n", unread_said.c_str());
  }
  const depth_guard nested;
  // "NoSuffix" sets no filter of its own: the previous entry's stays.
  std::string filter = "*";
  // The entries that brought no layer, and what the loaders told of the
  // files that were opened.
  std::vector<std::string> unopened, told;
  // Said once, by the list whose entry met the cap.
  std::string cap_said;
  for (const tavrixData10Record& entry : list.entries) {
    if (walk->files >= kMaxListFiles) {
      if (!walk->capped) {
        cap_said = "Combination list " + walk->outermost + " names more than " +
                   std::to_string(kMaxListFiles) + " files; the rest are not opened.";
        std::fprintf(stderr, "%s\n", cap_said.c_str());
      }
      walk->capped = true;
      break;
    }
    ++walk->files;
    const std::string dir = entry_directory(entry.path);
    if (std::strcmp(entry.name, "NoSuffix") != 0) filter = suffix_filter(entry.name);
    std::vector<std::string> names;
    // The file names of these directories carry their time: the last in
    // name order is the newest.
    if (!list_matching_files(dir, filter, names)) {
      struct stat st;
      const bool there = ::stat(dir.c_str(), &st) == 0;
      unopened.push_back(dir + ": " + (there ? "the folder cannot be listed" : data_file_error(errno)));
      continue;
    }
    if (names.empty()) {
      unopened.push_back(dir + " holds no file matching " + filter);
      continue;
    }
    const std::string file = dir + names.back();
    tagReadStatus loaded;
    if (!process_tavrix_file(file.c_str(), true, &loaded))
      unopened.push_back(file + ": " +
                         (loaded.reason.empty() ? "it could not be made into a layer" : loaded.reason));
    else if (!loaded.notice.empty())
      told.push_back(loaded.notice);
  }
  if (status) {
    std::string notice = unread_said;
    if (!unopened.empty()) {
      if (!notice.empty()) notice += " ";
      notice += std::to_string(unopened.size()) + " of the " + std::to_string(list.entries.size()) +
               " entries of " + path + " opened nothing:";
      for (size_t i = 0; i < unopened.size(); ++i) notice += (i ? "; " : " ") + unopened[i];
      notice += ".";
    }
    for (const std::string& t : told) notice += (notice.empty() ? "" : " ") + t;
    if (!cap_said.empty()) notice += (notice.empty() ? "" : " ") + cap_said;
    status->notice = notice;
  }
  return true;
}
