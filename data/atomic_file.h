#pragma once
// Saving a file so that a failed write never costs the old one.
//
// open() creates a temporary file beside the target (same directory, so the
// final rename stays on one file system), exclusively, mode 0600, with an
// unpredictable name. The caller writes through file() with the stdio calls
// it likes. commit() flushes, syncs and closes it, and only when every step
// succeeded (and no stdio error is pending) renames it over the target. On
// any failure, and when the object is dropped without commit(), the
// temporary is removed and the target is left as it was.
//
// The saved file gets the old target's permission bits, or the usual
// 0666 less umask for a new file, as a plain fopen would have given it.
//
// The temporary is named "." + the target's name + kTemporaryMark + six
// random characters. open() also removes the temporaries of earlier saves of
// the same target that a killed process left beside it (names of that
// pattern, this user's, untouched for over a minute).
#include <cstdio>
#include <string>

class mAtomicFile {
 public:
  // What stands between the target's name and the random part.
  static constexpr const char* kTemporaryMark = ".tvsave-";

  mAtomicFile() = default;
  ~mAtomicFile();
  mAtomicFile(const mAtomicFile&) = delete;
  mAtomicFile& operator=(const mAtomicFile&) = delete;

  // Starts saving to `path`; false (errno set) when no temporary can be made.
  bool open(const char* path);
  // The stream of the temporary; null when not open.
  FILE* file() const { return file_; }
  // Finishes the save; false when anything failed. The object is closed afterwards.
  bool commit();
  // Abandons the save: the temporary is removed, the target untouched.
  void discard();
  // The file a chain of symbolic links at `path` ends at (`path` itself when
  // it is no link; a dangling link's target, which a save then makes): a
  // save of a file the user opened through a link writes the file it names,
  // and the link stays.
  static std::string link_target(const std::string& path);
  // The permission bits the saved file gets in place of the old target's
  // (0600 for a file of the user's alone); kept for later saves.
  void set_mode(unsigned mode) { mode_ = static_cast<int>(mode & 07777); }

 private:
  FILE* file_ = nullptr;
  std::string target_;
  std::string temp_;
  int mode_ = -1;  // -1: the old target's, or 0666 less umask
};
