#pragma once
// The crash-recovery log: the layer list written to the layer session file
// "tvperf.log" in the home directory after each file command, navigation
// step and layer-manager action and every two minutes, and read back after
// a run that did not end normally. The one instance (perf_man) lives for
// the whole run; GUI thread only.
//
// The file is rewritten whole and atomically (a temporary beside it,
// flushed, synced and renamed over it, mode 0600): a crash while logging,
// even inside a layer's writer, leaves the last good session.
//
// One running instance owns the file, through an advisory lock on the file
// "tvperf.log.lock" beside it, held from the first check or log until the
// end of the run. Another instance started meanwhile neither offers to
// restore the live session nor writes over it; it takes the file over only
// once the owner has ended normally (the file is gone), never a file left by
// a crash that it did not offer to restore.
#include <string>
#include <utility>

class graphicsLayerManager;

class performanceManager {
 public:
  // No manager yet; the file is the default one, found when a manager is
  // attached (the home directory of that moment).
  performanceManager() = default;
  // For another file (tests, benchmarks).
  explicit performanceManager(std::string path) : path_(std::move(path)) {}
  // Deletes the file when this instance owns it: the run ended normally.
  ~performanceManager();
  performanceManager(const performanceManager&) = delete;
  performanceManager& operator=(const performanceManager&) = delete;

  // Attaches the list that is logged and restored (gl_man, by the view's
  // first initialisation) and makes the default path when there is none:
  // "$HOME/tvperf.log", or the bare name in the working directory when HOME
  // is not set.
  void attach(graphicsLayerManager* list);

  // Writes the list to the file, unless no list is attached, the restore
  // question is pending or another instance owns the file. A file that
  // cannot be written keeps its last good content; nothing is said. Always 0.
  int LogSession();
  // Appends the layers of the file to the list (a view's GL context current:
  // some layers make GL objects), when a list is attached, this instance owns
  // the file and it can be read; otherwise nothing.
  void RestoreSession();
  // True when a file left over by a run that did not end normally can be
  // read: this instance owns it (no live instance does) and did not write it
  // itself. Only the owner of the file may offer to restore it.
  bool DetectLastSessionStatus();

  // While the restore question is pending, LogSession writes nothing: the
  // timer would otherwise put the still-empty list over the crash file.
  void set_restore_pending(bool pending) { restore_pending_ = pending; }
  bool restore_pending() const { return restore_pending_; }

  // The run ends without the user's answer to unsaved work (a SIGTERM): the
  // file written last is left for the next start to offer.
  void keep_file_at_exit() { keep_file_ = true; }

  graphicsLayerManager* manager() const { return manager_; }
  const std::string& path() const { return path_; }

 private:
  // Takes the lock beside the file; false when another instance holds it
  // (or it cannot be had).
  bool lock();
  // Whether this instance may write the file: it holds the lock, or takes it
  // now while no file another run left is waiting to be offered.
  bool owns();

  graphicsLayerManager* manager_ = nullptr;
  std::string path_;
  int lock_fd_ = -1;
  bool offered_ = false;  // DetectLastSessionStatus ran as the owner
  bool written_ = false;  // this instance wrote the file
  bool restore_pending_ = false;
  bool keep_file_ = false;
};
