#pragma once
// The command line of tvue, the window's size on the screen and the region
// code of the system locale.
#include <QLocale>
#include <QRect>

#include "app/app_globals.h"

struct tagCommandLine {
  bool batch = false;              // -d: run the batch export once
  char config[kAppPathSize] = {};  // -f path: batch configuration file
  bool batch_asked = false;        // a -d anywhere on the line, valid or not
};

// Reads the arguments after the program name from left to right. On the
// first invalid one it prints the usage text, clears the batch flag, stops
// reading and returns false. The program then starts in GUI mode, unless a
// -d was given anywhere on the line (batch_asked): an unattended run must
// fail, not wait for ever behind a window nobody sees.
bool parse_command_line(int argc, char** argv, tagCommandLine& line);

// Whether the line as given, before the toolkit has taken its own options
// from it, is a batch run's and holds nothing else: read as
// parse_command_line reads it, it is valid and asks for the batch. A line
// that also holds toolkit options is not.
bool plain_batch_line(int argc, char** argv);

// Whether a -d stands anywhere on the line, valid or not, as
// parse_command_line sets batch_asked.
bool batch_asked_on_line(int argc, char** argv);

// The usage text on standard error.
void usage();

// The window's rectangle for a screen: the screen's top-left corner and 90 %
// of its size; a screen more than twice as wide as high (two screens side by
// side) counts with half its width.
QRect main_window_geometry(const QRect& screen);

// ISO 3166-1 numeric code of a country the program has a base map and a
// default projection for, or 0.
int region_of_territory(QLocale::Territory territory);

// The region of the system locale's country.
int FindGeographicRegion();
