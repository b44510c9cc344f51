#pragma once
// Directory listings over a working directory with a wildcard file filter:
// the next or previous file of a directory, the same file in the neighbouring
// numbered directory, the first or last matching file; path parts and the
// standard directories.
//
// Listings read directories by path and never change the process's current
// directory. Paths handed out in 260-byte buffers never overflow them: a
// result that would not fit is refused with a line on standard error.
#include <list>
#include <string>
#include <vector>

// Size of every path buffer of the lister, terminating NUL included.
inline constexpr int MFS_PATH_SIZE = 260;

// Listing order. Any value other than 0 to 2 sorts by modification time.
enum enum_sort_type : int {
  SORT_BY_NONE = 0,  // directory order
  SORT_BY_NAME = 1,  // strcmp ascending; getNeighborDir: numeric value of the name
  SORT_BY_SIZE = 2,  // ascending
  SORT_BY_TIME = 3,  // modification time ascending
};

// Extra tests on listing entries. The program uses none: an empty filter
// accepts every entry.
struct mSearchFilter {};

class mFileSystem {
 public:
  mFileSystem() { init(); }

  // Working directory ".", filter "*", separator "/".
  void init();
  // The setters copy the text; one of MFS_PATH_SIZE bytes or more (or null) is
  // refused with a line on standard error and the previous value kept.
  bool setWorkingDir(const char* dir);
  bool setFileFilter(const char* pattern);
  const char* getWorkingDir() const { return workingDir; }

  // Appends the names in the working directory that match the filter (files
  // and directories alike), in `order`, to `names`; returns how many. With
  // `show`, prints one line per entry on standard output. 0 with a line on
  // standard error when the directory cannot be listed.
  long getFileList(std::list<std::string>& names, enum_sort_type order, bool show);
  long getFileList(std::list<std::string>& names, enum_sort_type order, bool show,
                   const mSearchFilter& tests);

  // First or last name of that listing, after workingDir when withDir is set;
  // null when the listing is empty. A null buf gets a new MFS_PATH_SIZE-byte
  // buffer that the caller frees.
  char* getFirstFile(char* buf, enum_sort_type order, bool withDir);
  char* getLastFile(char* buf, enum_sort_type order, bool withDir);

  // Path of the file `offset` places from path's file among the files of its
  // directory; a new MFS_PATH_SIZE-byte buffer the caller frees, or null.
  char* getNeighborFile(const char* path, int offset, enum_sort_type order);
  // For parent/dir/file: parent/dir2/file, dir2 the directory `offset` places
  // from dir among the subdirectories of parent (not checked to hold the file);
  // a new MFS_PATH_SIZE-byte buffer the caller frees, or null.
  char* getNeighborDir(const char* path, int offset, enum_sort_type order);

  // The part after the last separator (the whole path without one, empty when
  // it ends with one), and the part up to and including it (null without one).
  // Into buf (MFS_PATH_SIZE bytes), or, when buf is null, a new buffer of
  // exactly the size needed that the caller frees.
  char* getFileName(char* buf, const char* path) const;
  char* getFilePath(char* buf, const char* path) const;

  // 1 when name matches pattern: "?" any one character, "*" one or more
  // characters (also none at the end of the name); case counts.
  int wildcardmatch(const char* name, const char* pattern) const;

  char workingDir[MFS_PATH_SIZE];  // listed directory; callers end it with "/"
  char filter[MFS_PATH_SIZE];      // wildcard pattern of the names listed
  char separator;

 private:
  char* pickEnd(char* buf, enum_sort_type order, bool withDir, bool last);
};

// The regular files of `dir` (symbolic links followed; directories left out)
// whose names match the wildcard `pattern` as mFileSystem::wildcardmatch
// takes it, sorted by name (strcmp), into `names`. Neither is held in a
// fixed buffer, so neither has a length cap. False, with the lister's line
// on standard error, when the directory cannot be listed.
bool list_matching_files(const std::string& dir, const std::string& pattern, std::vector<std::string>& names);

// What mFileSystem::getNeighborDir finds for parent/dir/file, with its lines
// on standard error, as a string of any length; empty when there is none.
std::string neighbor_dir_path(const std::string& path, int offset, enum_sort_type order,
                              char separator = '/');

// chdir; 0 on success.
int setCurrentDirectory(const char* dir);
// getcwd into buf of `size` bytes; buf, or null on failure.
char* getCurrentDirectory(char* buf, int size);
// HOME with a "/" appended when it does not end with one, into buf
// (MFS_PATH_SIZE bytes); null, buf untouched, when buf is null, HOME is unset,
// empty or too long.
char* getAppDataDirectory(char* buf);
// "/var/tmp/" into buf; null when buf is null.
char* getUserDirectory(char* buf);
// 1 when the file was removed, else 0.
int mDeleteFile(const char* path);
