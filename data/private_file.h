#pragma once
// Files the program keeps for itself between runs (the automatic saves of
// the synoptic charts, which a crash-recovery restore reads back): one
// directory of the user's own, mode 0700, and new files in it created
// exclusively, mode 0600, under names nobody can guess. Neither a second
// instance of the program nor another local user can take a name first or
// make the program write through a link planted in its way.
#include <functional>
#include <string>

// The program's directory under the user's state directory:
// "$XDG_STATE_HOME/tvue/", else "$HOME/.local/state/tvue/"; when that one
// will not do, the same under the cache directory ("$XDG_CACHE_HOME/tvue/",
// else "$HOME/.cache/tvue/"). A relative XDG value is ignored. Missing
// directories are made with mode 0700; the last one must be a directory (not
// a link to one) owned by the user, and is closed to others (mode 0700) when
// it was open. The path ends with "/"; the empty text, after a message on
// standard error, when no directory will do.
std::string private_state_directory();

// Creates the new, empty file dir + name with O_CREAT | O_EXCL | O_NOFOLLOW
// and mode 0600 inside dir opened without following a link; dir must be a
// directory of the user's closed to others. False, with errno set, when
// anything (a link included) already has that name or dir is not private.
bool create_private_file(const std::string& dir, const std::string& name);

// Creates a new, empty file named prefix + 16 random hexadecimal digits (from
// the kernel's random source) + suffix in dir as create_private_file does, and
// returns its path; the empty text, after a message on standard error, when
// none can be made.
std::string create_unique_private_file(const std::string& dir, const std::string& prefix,
                                       const std::string& suffix);

// Marks this process, for the rest of its run, as a live user of the private
// directory `dir` (as private_state_directory gives it): a shared advisory
// lock (flock) on the directory itself, taken before the process makes a
// file there and held until it ends; the kernel drops it when the process
// dies, a kill -9 included. That lock is how a live instance shows it owns
// its files there. With `when_alone`, that runs first, with the directory's
// descriptor, while this process holds the directory exclusively: only when
// no other live process holds it. False when the directory cannot be opened
// as a private directory of the user's.
bool hold_private_directory(const std::string& dir, const std::function<void(int dir_fd)>& when_alone = {});
