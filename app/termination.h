#pragma once
// SIGTERM ends the program the way closing its window does: the event loop
// ends, the window is destroyed and the settings file is written; a batch
// run stops before its next image and says so. The signal handler itself
// only notes the request and writes a byte to a pipe, which the GUI thread
// watches.

// Installs the handler; call once the QApplication exists. A request that
// arrives before the event loop runs ends it as soon as it starts.
void install_termination_handler();

// True once a SIGTERM has arrived.
bool termination_requested();

// Run on the GUI thread when a SIGTERM arrives, before the event loop ends
// (null: nothing). The main window keeps unsaved charts for recovery there.
void set_termination_preparation(void (*prepare)());

class graphicsLayerManager;
class performanceManager;

// What a SIGTERM leaves of work the user has not saved, since no one can be
// asked: every chart of the list with edits not saved by the user (or never
// saved) is written to its temporary file and keeps it, and the session is
// logged and kept, so that the next start offers to restore it. False when
// there was no such chart (the run then ends as a window close does).
bool keep_unsaved_charts_for_recovery(graphicsLayerManager& list, performanceManager& log);
