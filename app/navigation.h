#pragma once
// Stepping the selected layers of gl_man through time and level. Data files
// are kept one directory per level, one time-named file per time: a step
// finds the neighbouring file or directory and reloads the layer from it
// in place (process_tavrix_file with add false), so the layer keeps its
// position, visibility and display settings. A model layer that is not
// selected itself but has selected sub-layers steps them inside its own
// data instead.
//
// Both calls take the selection once, then visit the layers in list order;
// afterwards the current layer is the last selected layer visited. A layer
// without a neighbour, or whose reload fails, stays as it was, and the
// report says why. GUI thread only; the current directory is not changed.
#include <QString>
#include <QStringList>

// What one call did.
struct tagNavigationReport {
  // A layer, or a sub-layer of a model layer, was selected: there was
  // something to step.
  bool selected = false;
  // Layers reloaded from their neighbouring file, and model layers that
  // stepped their sub-layers.
  int stepped = 0;
  // One line for each selected layer that stayed as it was, naming its
  // file and why: at the first or last level, no file at the time or level
  // stepped to, no data file to step from, or the loader's reason for a
  // file it refused (of another kind, or for a chart with unsaved edits).
  QStringList unstepped;
  // What the loaders told of the files stepped to, one line each: an image
  // that switched the map to its own projection says which it is now.
  QStringList notices;
};

// One level up (the neighbouring directory of the next lower number: for
// pressure levels, the level above) or down.
tagNavigationReport navigate_in_level(bool up);
// One time step forward or back: with AnimationInterval h not 0, the file
// whose name carries the time h hours later or earlier (observation, grid
// and image kinds); otherwise, and for the multichannel and model kinds,
// the next or previous file of the directory in name order, wrapping round
// at either end (GrADS layers count their control files "*.ctl" only).
tagNavigationReport navigate_in_time(bool forward);
