#pragma once
// Start-up of the program: the GL defaults, the application, the main
// window, the command line; then the event loop. Returns the exit status.
int tvue_main(int argc, char** argv);

// What the program needs of the GL and of the process before a
// QApplication exists: the shared compatibility-profile context format.
void prepare_application();

// What it needs right after: numbers read and written in the "C" form
// whatever the user's locale says.
void after_application_created();
