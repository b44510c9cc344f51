#pragma once
// SIGTERM and SIGHUP (a logout, a service stop, kill) end the program
// without a question: what crash recovery needs is written, the event loop
// ends (QCoreApplication::exit, which no window can refuse, unlike quit),
// the window is destroyed and the settings file is written; the next start
// offers to restore the session. A batch run stops before its next image
// and says so. The signal handler itself only notes the request and writes
// a byte to a pipe, which the GUI thread watches.
//
// So that the end is prompt whatever the GUI thread is doing (a long load,
// a modal box), the handler also arms a deadline when it is on: 1.5 s after
// the request the process ends with status 0 by itself, leaving the session
// file and the chart journals as the last write left them (at most two
// seconds old, see the main window's journal).

// Installs the handlers; call once the QApplication exists. A request that
// arrives before the event loop runs ends it as soon as it starts.
void install_termination_handler();

// True once a SIGTERM or SIGHUP has arrived.
bool termination_requested();

// Run on the GUI thread when a request arrives, before the event loop ends
// (null: nothing). The main window keeps unsaved work for recovery there.
void set_termination_preparation(void (*prepare)());

// Arms (on) the deadline of later requests, or cancels (off) one already
// running: on for a window run, off for a batch run (which stops between
// images by itself) and once the run's own end is done.
void set_termination_deadline(bool on);

// The toolkit ends the process by exit() from inside the event loop when
// its display goes away (the X server crashed or was stopped, a remote
// session ended). While the guard is on, such an exit on the GUI thread
// does what a SIGTERM's preparation does and ends the process there with
// the toolkit's status, as a kill would: the session file and the charts'
// journals stay for the next start, and the layers and windows are not torn
// down under a toolkit that has lost its display (which crashed). On for
// the window's event loop, off once it has returned.
void set_exit_within_event_loop_guard(bool on);

class graphicsLayerManager;
class performanceManager;

// What a termination leaves of the user's work, since no one can be asked:
// every chart of the list with edits not saved by the user (or never saved)
// is written to its temporary file and keeps it, and when the list holds any
// layer the session is logged and kept, so that the next start offers to
// restore it. False when the list was empty (the run then ends as a window
// close does).
bool keep_unsaved_charts_for_recovery(graphicsLayerManager& list, performanceManager& log);
