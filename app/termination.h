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
