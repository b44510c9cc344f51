#pragma once
#include <functional>

class MainWindow;

// Start-up of the program: the GL defaults, the application, the main
// window, the command line; then the event loop. Returns the exit status.
// `started`, when given, runs with the shown window just before the event
// loop starts (tests drive the real program through it).
int tvue_main(int argc, char** argv, const std::function<void(MainWindow&)>& started = {});

// What the program needs of the GL and of the process before a
// QApplication exists: the compatibility-profile context format, shared
// between the windows' contexts. A batch run (`batch`) shows no window: its
// one view needs no context to share with.
void prepare_application(bool batch = false);

// What it needs right after: numbers read and written in the "C" form
// whatever the user's locale says.
void after_application_created();
