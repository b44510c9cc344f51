// Combination lists (type 10): each entry names a data directory and a file
// suffix, and the newest matching file of every directory is opened as a
// layer of its own, appended to gl_man. Directories written for other
// systems with the drive "Z:" are taken under the data-source directory.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "data/diamond_station.h"
#include "data/dir_list.h"

namespace {

// A list whose newest file is a list again opens that one too; a list that
// names itself, directly or through others, is cut here.
constexpr int kMaxListDepth = 8;
// Lists being opened, the outermost counted; GUI thread only, as every load.
int list_depth = 0;

struct depth_guard {
  depth_guard() { ++list_depth; }
  ~depth_guard() { --list_depth; }
  depth_guard(const depth_guard&) = delete;
  depth_guard& operator=(const depth_guard&) = delete;
};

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
    if (!root.empty() && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    std::string rest = dir.substr(drive + 2);
    for (char& c : rest)
      if (c == '\\') c = '/';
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

bool process_tavrix_datatype10(const char* path) {
  if (!path) return false;
  if (list_depth >= kMaxListDepth) {
    std::fprintf(stderr, "Combination list %s skipped: nested too deep.\n", path);
    return false;
  }
  tag_tavrix_data10 list;
  if (read_datatype10(path, list) != 0) return false;
  const depth_guard nested;
  // "NoSuffix" sets no filter of its own: the previous entry's stays.
  std::string filter = "*";
  for (const tavrixData10Record& entry : list.entries) {
    const std::string dir = entry_directory(entry.path);
    if (std::strcmp(entry.name, "NoSuffix") != 0) filter = suffix_filter(entry.name);
    std::vector<std::string> names;
    // The file names of these directories carry their time: the last in
    // name order is the newest.
    if (!list_matching_files(dir, filter, names) || names.empty()) continue;
    process_tavrix_file((dir + names.back()).c_str(), true);
  }
  return true;
}
