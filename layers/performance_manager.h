#pragma once
// The crash-recovery log: the layer list written to the layer session file
// "tvperf.log" in the home directory after each file command, navigation
// step and layer-manager action, with every journal write of a chart and
// every two minutes, and read back after a run that did not end normally.
// The one instance (perf_man) lives for the whole run; GUI thread only.
//
// The file is rewritten whole and atomically (a temporary beside it,
// flushed, synced and renamed over it, mode 0600): a crash while logging,
// even inside a layer's writer, leaves the last good session.
//
// One running instance owns the file, through an advisory lock on the file
// "tvperf.log.lock" beside it, held from the first check or log until the
// end of the run and removed then. Another instance started meanwhile
// neither offers to restore the live session nor writes over it; it takes
// the file over only once the owner has ended normally (the file is gone),
// never a file left by a crash that it did not offer to restore. On a home
// that has gone read-only the lock a killed run left is taken for reading:
// its session is still offered and restored, and logging says why it stops.
//
// A session file or lock that is a symbolic link, or not this user's
// regular file, is never followed, read, replaced or deleted: logging stops
// and says why (health()).
//
// A left-over file that does not read to its end (damaged) is offered all
// the same: what comes before the first entry that does not read is
// restored, and before anything is written over it the file is kept aside
// under a name of its own beside it ("tvperf.log.damaged", then
// "tvperf.log.damaged-2" ...; mode 0600), which no log writes. The answer
// to the restore question says once where it does not read, what came back
// and where it is kept. Chart temporary files are not swept at such a start:
// the part that does not read may name some.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class graphicsLayerManager;

class performanceManager {
 public:
  // No manager yet; the file is the default one, found when a manager is
  // attached (the home directory of that moment).
  performanceManager() = default;
  // For another file (tests, benchmarks).
  explicit performanceManager(std::string path) : path_(std::move(path)) {}
  // Deletes the file and the lock when this instance owns them: the run
  // ended normally.
  ~performanceManager();
  performanceManager(const performanceManager&) = delete;
  performanceManager& operator=(const performanceManager&) = delete;

  // Attaches the list that is logged and restored (gl_man, by the view's
  // first initialisation) and makes the default path when there is none:
  // "$HOME/tvperf.log", or the bare name in the working directory when HOME
  // is not set.
  void attach(graphicsLayerManager* list);

  // Writes the list to the file, unless no list is attached, the restore
  // question is pending or the file cannot be owned. A file that cannot be
  // written keeps its last good content, and health() says why. Always 0.
  int LogSession();
  // Appends the layers of the file to the list (a view's GL context current:
  // some layers make GL objects), when a list is attached, this instance owns
  // the file and it can be read; otherwise nothing. What the restore left
  // alone is returned, a line each (also said on standard error).
  std::vector<std::string> RestoreSession();
  // True when a file left over by a run that did not end normally can be
  // read and names at least one layer: this instance owns it (no live
  // instance does) and did not write it itself. Only the owner of the file
  // may offer to restore it.
  //
  // The first call is the start of the run: when no other instance is
  // running, the chart temporary files in the private directory that no
  // session names (the left-over file, when it is offered) are removed.
  bool DetectLastSessionStatus();

  // After the forecaster declined to restore the left-over file: the chart
  // temporary files it names are removed (only this user's regular files of
  // the pattern that read as charts, and none a chart of the attached list
  // holds; a link, another user's file or a damaged one is left alone with a
  // line on standard error). A damaged session file is kept aside: the line
  // saying so is returned (and said on standard error).
  std::vector<std::string> RemoveDeclinedChartFiles();

  // While the restore question is pending, LogSession writes nothing: the
  // timer would otherwise put the still-empty list over the crash file.
  void set_restore_pending(bool pending) { restore_pending_ = pending; }
  bool restore_pending() const { return restore_pending_; }

  // The run ends without the user's answer to unsaved work (a SIGTERM): the
  // file written last is left for the next start to offer.
  void keep_file_at_exit() { keep_file_ = true; }

  // Empty while the last attempt to log worked (or none was made); else the
  // reason logging does not work, in words for the forecaster.
  const std::string& health() const { return failure_; }
  // Called when health() changes (null: nobody is told).
  void set_health_listener(std::function<void()> listener) { listener_ = std::move(listener); }

  graphicsLayerManager* manager() const { return manager_; }
  const std::string& path() const { return path_; }

 private:
  // Takes the lock beside the file; false when another instance holds it
  // (or it cannot be had: then `failure` says why).
  bool lock(std::string* failure = nullptr);
  // Whether this instance may write the file: it holds the lock, or takes it
  // now while no file another run left is waiting to be offered.
  bool owns(std::string* failure);
  // Empty when the session file is absent or this user's regular file; else
  // why it is left alone.
  std::string refused_file() const;
  void set_health(const std::string& failure);
  // Reads the left-over file through and notes the line of its first entry
  // that does not read (damaged_line_).
  void examine();
  // Keeps the damaged file aside (once); the words saying where, or why it
  // could not be kept.
  std::string keep_damaged_file();
  // The line telling of the damage, with what was restored (`restored` of
  // the `before` entries before it; `restored` < 0 when nothing was).
  std::string damage_note(long restored);

  graphicsLayerManager* manager_ = nullptr;
  std::string path_;
  int lock_fd_ = -1;
  bool offered_ = false;  // DetectLastSessionStatus ran as the owner
  bool written_ = false;  // this instance wrote the file
  bool restore_pending_ = false;
  bool keep_file_ = false;
  bool swept_ = false;
  long damaged_line_ = 0;      // the left-over file does not read from this line on
  long damaged_entries_ = 0;   // the entries before it
  bool damage_kept_ = false;   // keep_damaged_file ran
  std::string damage_kept_as_; // what it said
  std::string failure_;
  std::function<void()> listener_;
};
