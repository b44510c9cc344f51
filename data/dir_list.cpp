/*
 * Lists directories, picks files or directories by their place in a sorted listing, and takes
 * paths apart. Listings start in read_entries, which collects names with their status; the callers
 * then drop unwanted entries, order the rest with sort_entries, and pick or copy out names. The
 * mFileSystem object holds a working directory and a wildcard filter that getFileList and the
 * first and last file lookups use, while the neighbor lookups work from the path they are given.
 * Char pointer results lie either in the caller's MFS_PATH_SIZE-byte buffer or in malloc memory
 * that the caller must free.
 */
#include "data/dir_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string name;
  struct stat st;
  bool isDir;
};

enum class ListResult { ok, noDirectory, cannotOpen };

// Reads the entries of `dir` other than "." and ".." with their status
// (symbolic links followed; an entry whose status cannot be read counts as an
// empty file). A relative dir is taken from the current directory, which is
// left as it is.
ListResult read_entries(const std::string& dir, std::vector<Entry>& out) {
  std::error_code ec;
  // The error_code forms report a failure through ec instead of throwing. An unreadable status
  // therefore ends up here as noDirectory.
  if (dir.empty() || !fs::is_directory(dir, ec)) return ListResult::noDirectory;
  fs::directory_iterator it(dir, ec);
  if (ec) return ListResult::cannotOpen;
  const std::string prefix = dir.back() == '/' ? dir : dir + "/";
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return ListResult::cannotOpen;
    Entry e;
    e.name = it->path().filename().string();
    // Zeroed status has mode 0, so the entry is neither a directory nor a regular file. A dangling
    // link thus stays in the neighbor file list but is dropped by list_matching_files.
    if (::stat((prefix + e.name).c_str(), &e.st) != 0) std::memset(&e.st, 0, sizeof e.st);
    e.isDir = S_ISDIR(e.st.st_mode);
    out.push_back(std::move(e));
  }
  // A failed increment makes the iterator equal to the end, so the loop stops as if the listing
  // were complete. This test tells the two apart; out may then hold part of the listing, which the
  // callers discard.
  if (ec) return ListResult::cannotOpen;
  return ListResult::ok;
}

// read_entries with the listing's messages on standard error.
bool list_directory(const std::string& dir, std::vector<Entry>& out) {
  switch (read_entries(dir, out)) {
    case ListResult::noDirectory:
      std::fprintf(stderr, "mFileSystem: Fails to change directory (%s).\n", dir.c_str());
      return false;
    case ListResult::cannotOpen:
      std::fprintf(stderr, "mFileSystem: Fail to open directory : %s.\n", dir.c_str());
      return false;
    case ListResult::ok:
      break;
  }
  return true;
}

// The decimal value at the start of a name, as atol reads it, saturated.
long long name_value(const std::string& name) {
  const char* p = name.c_str();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long v = 0;
  // Once another digit could overflow, the value is pinned at LLONG_MAX / 10, which also leaves
  // room for the negation below. Reading stops at the first non-digit: "08abc" is 8, and a name
  // without leading digits is 0.
  for (; *p >= '0' && *p <= '9'; ++p) v = v < LLONG_MAX / 10 - 10 ? v * 10 + (*p - '0') : LLONG_MAX / 10;
  return negative ? -v : v;
}

// Strictly earlier, down to nanoseconds; equal times give false both ways round, which
// sort_entries uses to detect a tie.
bool mtime_before(const struct stat& a, const struct stat& b) {
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec < b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec < b.st_mtim.tv_nsec;
}

// Sorts in place; 0 keeps directory order. Ties in size, time or numeric value
// are ordered by name so that a listing is the same on every machine.
void sort_entries(std::vector<Entry>& v, int order, bool numericNames) {
  // Compares bytes, not locale order, so upper-case ASCII letters come before lower-case ones.
  auto by_name = [](const Entry& a, const Entry& b) {
    return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
  };
  switch (order) {
    case SORT_BY_NONE:
      return;
    case SORT_BY_NAME:
      // With numericNames "9" comes before "10", where byte order would put "10" first. Names of
      // equal value, such as "7" and "07", fall back to byte order.
      if (numericNames)
        std::stable_sort(v.begin(), v.end(), [&](const Entry& a, const Entry& b) {
          long long va = name_value(a.name), vb = name_value(b.name);
          return va != vb ? va < vb : by_name(a, b);
        });
      else
        std::stable_sort(v.begin(), v.end(), by_name);
      return;
    case SORT_BY_SIZE:
      std::stable_sort(v.begin(), v.end(), [&](const Entry& a, const Entry& b) {
        return a.st.st_size != b.st.st_size ? a.st.st_size < b.st.st_size : by_name(a, b);
      });
      return;
    // Modification time, oldest first. An order value not named above also lands here.
    default:
      std::stable_sort(v.begin(), v.end(), [&](const Entry& a, const Entry& b) {
        // Both directions are asked before falling back to names; the comparison must stay a
        // strict weak ordering, or stable_sort has undefined behavior.
        if (mtime_before(a.st, b.st)) return true;
        if (mtime_before(b.st, a.st)) return false;
        return by_name(a, b);
      });
      return;
  }
}

// A path in a new MFS_PATH_SIZE-byte buffer, or null (with a line on standard
// error) when it does not fit.
char* new_path_buffer(const std::string& path) {
  if (path.size() >= static_cast<size_t>(MFS_PATH_SIZE)) {
    std::fprintf(stderr, "mFileSystem: Path too long (%s).\n", path.c_str());
    return nullptr;
  }
  // The buffer has the full fixed size whatever the length of the path. It comes from malloc, so
  // the caller releases it with free, not delete.
  char* out = static_cast<char*>(std::malloc(MFS_PATH_SIZE));
  if (!out) {
    std::fprintf(stderr, "mFileSystem: memory allocation error.\n");
    return nullptr;
  }
  std::memcpy(out, path.c_str(), path.size() + 1);
  return out;
}

// `text` into the caller's MFS_PATH_SIZE-byte buf, or into a new buffer of
// exactly its size when buf is null; null when it does not fit.
char* give_text(char* buf, const std::string& text) {
  // A buffer made here is exactly as long as the text plus its terminator, so the caller cannot
  // append to it. The MFS_PATH_SIZE limit applies only to a buffer passed in.
  if (!buf) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (!out) {
      std::fprintf(stderr, "mFileSystem: memory allocation error.\n");
      return nullptr;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    std::printf("Free memory for first argument to avoid memory leak.\n");
    return out;
  }
  if (text.size() >= static_cast<size_t>(MFS_PATH_SIZE)) {
    std::fprintf(stderr, "mFileSystem: Path too long (%s).\n", text.c_str());
    return nullptr;
  }
  std::memcpy(buf, text.c_str(), text.size() + 1);
  return buf;
}

void report_no_neighbor(int offset) {
  std::fprintf(stderr, "The neighbor %s to the given file does not exist, ",
               offset == 1 ? "next" : "previous");
  std::fprintf(stderr, "null string returned.\n");
}

// Index `offset` places from `at` in a list of `count`, or -1 outside it.
long long step_index(size_t at, int offset, size_t count) {
  // Signed arithmetic lets a step before the first entry go negative instead of wrapping. From
  // index 0 an offset of -1 gives -1; from index 4 of 5 an offset of 1 gives 5, which is outside
  // and also returns -1.
  long long i = static_cast<long long>(at) + offset;
  return i >= 0 && i < static_cast<long long>(count) ? i : -1;
}

// dest must hold MFS_PATH_SIZE bytes. Null or overlong text returns false before anything is
// written, so the previous setting stays in force.
bool copy_limited(char* dest, const char* text, const char* what) {
  if (!text) return false;
  size_t n = std::strlen(text);
  if (n >= static_cast<size_t>(MFS_PATH_SIZE)) {
    std::fprintf(stderr, "mFileSystem: %s too long (%s).\n", what, text);
    return false;
  }
  std::memcpy(dest, text, n + 1);
  return true;
}

}  // namespace

void mFileSystem::init() {
  std::strcpy(workingDir, ".");
  std::strcpy(filter, "*");
  separator = '/';
}

// The directory is stored as given, without testing that it exists; a wrong one shows up when a
// listing is asked for.
bool mFileSystem::setWorkingDir(const char* dir) {
  return copy_limited(workingDir, dir, "Directory name");
}

bool mFileSystem::setFileFilter(const char* pattern) {
  return copy_limited(filter, pattern, "File filter");
}

long mFileSystem::getFileList(std::list<std::string>& names, enum_sort_type order, bool show) {
  return getFileList(names, order, show, mSearchFilter{});
}

// Matches are appended to names, which is not cleared, and the result counts only those added by
// this call. Directories are listed along with files. A result of 0 stands for a failed listing as
// well as for no match.
long mFileSystem::getFileList(std::list<std::string>& names, enum_sort_type order, bool show,
                              const mSearchFilter& /*tests: none defined, every entry passes*/) {
  std::vector<Entry> entries;
  if (!list_directory(workingDir, entries)) return 0;
  std::erase_if(entries, [this](const Entry& e) { return !wildcardmatch(e.name.c_str(), filter); });
  sort_entries(entries, order, false);
  for (const Entry& e : entries) {
    if (show) {
      char when[64] = "";
      std::time_t t = e.st.st_mtime;
      if (!ctime_r(&t, when)) when[0] = '\0';
      // ctime_r ends its text with a newline after 24 characters; the precision cuts it off so
      // that the entry stays on one line.
      std::printf("%.24s\t", when);
      if (e.isDir)
        std::printf("<DIR>\t\t");
      else
        std::printf("\t%-ld\t", static_cast<long>(e.st.st_size));
      std::printf("%s\n", e.name.c_str());
    }
    names.push_back(e.name);
  }
  return static_cast<long>(entries.size());
}

char* mFileSystem::pickEnd(char* buf, enum_sort_type order, bool withDir, bool last) {
  std::list<std::string> names;
  if (getFileList(names, order, false) == 0 || names.empty()) return nullptr;
  // The directory and the name are joined as they stand, so with withDir the working directory has
  // to end in its separator: "data/" and "a.txt" give "data/a.txt".
  const std::string path =
      (withDir ? std::string(workingDir) : std::string()) + (last ? names.back() : names.front());
  // The length is tested before the allocation, so this early return has no buffer to release.
  if (path.size() >= static_cast<size_t>(MFS_PATH_SIZE)) {
    std::fprintf(stderr, "mFileSystem: Path too long (%s).\n", path.c_str());
    return nullptr;
  }
  if (!buf) {
    buf = static_cast<char*>(std::malloc(MFS_PATH_SIZE));
    if (!buf) {
      std::fprintf(stderr, "mFileSystem: memory allocation error.\n");
      return nullptr;
    }
    std::printf("Free memory for first argument to avoid memory leak.\n");
  }
  std::memcpy(buf, path.c_str(), path.size() + 1);
  return buf;
}

// What comes first depends on the order: the lowest name, the smallest size or the oldest time.
// The entry may be a directory, since getFileList keeps those.
char* mFileSystem::getFirstFile(char* buf, enum_sort_type order, bool withDir) {
  return pickEnd(buf, order, withDir, false);
}

// The other end of the same ascending list, so ordering by time gives the newest entry.
char* mFileSystem::getLastFile(char* buf, enum_sort_type order, bool withDir) {
  return pickEnd(buf, order, withDir, true);
}

// The working directory and filter play no part; the siblings come from the directory named in
// path. With a.dat, b.dat and c.dat in obs/, the path obs/b.dat and offset 1 give obs/c.dat in a
// new buffer.
char* mFileSystem::getNeighborFile(const char* path, int offset, enum_sort_type order) {
  if (!path) return nullptr;
  const char* sep = std::strrchr(path, separator);
  if (!sep) {
    // Without a directory part there is nothing to open.
    std::fprintf(stderr, "mFileSystem: Fail to open directory: %s.\n", "");
    return nullptr;
  }
  // dir keeps its final separator, so the neighbor's name can be appended directly below.
  const std::string dir(path, sep + 1);
  const std::string name(sep + 1);
  std::vector<Entry> entries;
  switch (read_entries(dir, entries)) {
    case ListResult::noDirectory:
      std::fprintf(stderr, "Fails to change the directory to %s\n", dir.c_str());
      return nullptr;
    case ListResult::cannotOpen:
      std::fprintf(stderr, "mFileSystem: Fail to open directory: %s.\n", dir.c_str());
      return nullptr;
    case ListResult::ok:
      break;
  }
  std::erase_if(entries, [](const Entry& e) { return e.isDir; });
  sort_entries(entries, order, false);
  // Looked up by name, so that every order finds the file.
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
  // A file that is not in the listing and a step past either end both become -1, and so share one
  // message.
  const long long i = it == entries.end() ? -1 : step_index(it - entries.begin(), offset, entries.size());
  if (i < 0) {
    report_no_neighbor(offset);
    return nullptr;
  }
  return new_path_buffer(dir + entries[i].name);
}

char* mFileSystem::getNeighborDir(const char* path, int offset, enum_sort_type order) {
  if (!path) return nullptr;
  const std::string neighbor = neighbor_dir_path(path, offset, order, separator);
  // An empty string means that neighbor_dir_path has already reported the failure.
  if (neighbor.empty()) return nullptr;
  char* out = new_path_buffer(neighbor);
  if (out) std::printf("Free memory for return value to avoid memory leak.\n");
  return out;
}

std::string neighbor_dir_path(const std::string& path, int offset, enum_sort_type order, char separator) {
  const size_t fileSep = path.rfind(separator);
  // With the only separator at position 0, fileSep - 1 would wrap round and rfind would search the
  // whole string again, so that case is excluded first.
  const size_t dirSep = fileSep == std::string::npos || fileSep == 0 ? std::string::npos
                                                                      : path.rfind(separator, fileSep - 1);
  if (dirSep == std::string::npos) {
    std::fprintf(stderr, "mFileSystem: No parent directory in %s.\n", path.c_str());
    return {};
  }
  // For data/10/x.dat the separators are at 4 and 7, giving the parent data/, the directory 10 and
  // the file x.dat.
  const std::string parent = path.substr(0, dirSep + 1);
  const std::string dirName = path.substr(dirSep + 1, fileSep - dirSep - 1);
  const std::string fileName = path.substr(fileSep + 1);
  std::vector<Entry> entries;
  switch (read_entries(parent, entries)) {
    case ListResult::noDirectory:
      std::fprintf(stderr, "Fails to change the directory to %s\n", parent.c_str());
      return {};
    case ListResult::cannotOpen:
      std::fprintf(stderr, "mFileSystem: Fail to open directory: %s.\n", parent.c_str());
      return {};
    case ListResult::ok:
      break;
  }
  std::erase_if(entries, [](const Entry& e) { return !e.isDir; });
  // Directory names are ordered by value: among 9, 10 and 11 the one before 10 is 9, which byte
  // order would place last.
  sort_entries(entries, order, true);
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == dirName; });
  const long long i = it == entries.end() ? -1 : step_index(it - entries.begin(), offset, entries.size());
  if (i < 0) {
    report_no_neighbor(offset);
    return {};
  }
  // The file name is carried over unchanged, and whether such a file exists in the neighbor
  // directory is not tested here.
  return parent + entries[i].name + "/" + fileName;
}

char* mFileSystem::getFileName(char* buf, const char* path) const {
  if (!path) return nullptr;
  const char* sep = std::strrchr(path, separator);
  // A path without a separator is returned whole, and one that ends in a separator gives an empty
  // string.
  return give_text(buf, sep ? sep + 1 : path);
}

char* mFileSystem::getFilePath(char* buf, const char* path) const {
  if (!path) return nullptr;
  const char* sep = std::strrchr(path, separator);
  if (!sep) return nullptr;
  // The separator stays on the result, so a/b.txt gives a/ and a file name can be appended to it.
  return give_text(buf, std::string(path, sep + 1));
}

int mFileSystem::wildcardmatch(const char* name, const char* pattern) const {
  if (!name || !pattern) return 0;
  // match[i]: name from i matches the pattern from j, column by column from
  // the end of the pattern; O(name x pattern), no backtracking blow-up.
  const size_t n = std::strlen(name), m = std::strlen(pattern);
  std::vector<char> next(n + 1, 0), cur(n + 1, 0);
  // Starting point: an exhausted pattern matches only at the end of the name.
  next[n] = 1;
  for (size_t j = m; j-- > 0;) {
    const char p = pattern[j];
    if (p == '*') {
      // One or more characters, or none at the end of the name.
      cur[n] = next[n];
      char some = 0;
      for (size_t i = n; i-- > 0;) {
        // some becomes true once a later position matches the rest of the pattern, so the star has
        // to take at least one character. Thus "*b" matches "ab" but not "b", while "a*" matches
        // "a" through the end-of-name case above.
        some = some || next[i + 1];
        cur[i] = some;
      }
    } else {
      // The two arrays are swapped and reused, so this slot holds an old value and must be reset:
      // a literal or "?" cannot match past the end of the name.
      cur[n] = 0;
      for (size_t i = 0; i < n; ++i) cur[i] = (p == '?' || name[i] == p) && next[i + 1];
    }
    std::swap(cur, next);
  }
  return next[0] ? 1 : 0;
}

bool list_matching_files(const std::string& dir, const std::string& pattern,
                         std::vector<std::string>& names) {
  std::vector<Entry> entries;
  if (!list_directory(dir, entries)) return false;
  const mFileSystem matcher;
  // Only regular files pass, or links that lead to one. wildcardmatch works from its arguments
  // alone, so a default object serves as matcher.
  std::erase_if(entries, [&](const Entry& e) {
    return !S_ISREG(e.st.st_mode) || !matcher.wildcardmatch(e.name.c_str(), pattern.c_str());
  });
  sort_entries(entries, SORT_BY_NAME, false);
  // Bare names without the directory are appended to whatever names already holds. Finding none
  // still returns true; false means that the directory could not be listed.
  for (Entry& e : entries) names.push_back(std::move(e.name));
  return true;
}

int setCurrentDirectory(const char* dir) {
  if (!dir) return -1;
  // The change holds for the whole process, so relative paths given to the listing functions are
  // resolved from the new directory afterwards.
  return ::chdir(dir) == 0 ? 0 : -1;
}

char* getCurrentDirectory(char* buf, int size) {
  if (!buf || size <= 0) return nullptr;
  // size must include the terminator: /tmp needs 5 bytes. getcwd returns null when the path does
  // not fit.
  return ::getcwd(buf, static_cast<size_t>(size));
}

char* getAppDataDirectory(char* buf) {
  const char* home = std::getenv("HOME");
  // An empty HOME names no directory, as an unset one: not the root.
  if (!buf || !home || !*home) return nullptr;
  std::string dir = home;
  // The result ends in a slash, so a file name can be appended directly: /home/u becomes /home/u/.
  if (dir.empty() || dir.back() != '/') dir += '/';
  if (dir.size() >= static_cast<size_t>(MFS_PATH_SIZE)) {
    std::fprintf(stderr, "getAppDataDirectory: HOME too long (%s).\n", home);
    return nullptr;
  }
  std::memcpy(buf, dir.c_str(), dir.size() + 1);
  return buf;
}

char* getUserDirectory(char* buf) {
  if (!buf) return nullptr;
  // A fixed path that needs 10 bytes with its terminator; the directory is neither created nor
  // tested.
  std::strcpy(buf, "/var/tmp/");
  return buf;
}

int mDeleteFile(const char* path) {
  // Success is 1 and failure 0, the reverse sense of setCurrentDirectory. A symbolic link is
  // removed itself, not the file it points to.
  return path && ::unlink(path) == 0 ? 1 : 0;
}
