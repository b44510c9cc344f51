#pragma once
// The settings file tvconfig.ini in the home directory: view position and
// scale, projection, base-map options, page layout, colour theme, display
// and animation preferences. Plain text, one "Label value" line per item, numbers in the
// "C" locale; the data-source directory alone on the last line.

class mGraphicMap;

// Where the settings that belong to objects of the view go. They point at
// private storage until the OpenGL view points them at its navigate view and
// drawing view; map is null until the base map exists, and the base-map
// block then lives in private storage too.
struct tagSettingsTargets {
  float* viewOffsetX;
  float* viewOffsetY;
  float* viewScale;
  int* drawIsolinePreview;
  mGraphicMap* map;
};

extern tagSettingsTargets gSettingsTargets;

// Points the targets back at the private storage (when the view goes).
void reset_settings_targets();

// Reads the file at path: with projection_only, only the toolkit id and the
// projection (into proj_param); otherwise everything. False when the file
// cannot be opened, and, with a line on standard error, when it is no
// regular file or far larger than settings are. Reading stops at the first
// item that is missing or does not parse (or is a word longer than any the
// file holds), leaving it and everything after it as it was. Values the
// program cannot run with (a view scale, animation period or interval out of
// range, a directory too long for its buffer, an unknown theme, view choice,
// legend style or region code) take their defaults or keep their current
// settings, each with one line on standard error; a page layout whose
// rectangles cannot be drawn is laid out afresh from the window. A file
// without the page-layout block (written before the layout was kept) reads
// on past its place.
bool load_app_data(const char* path, bool projection_only);

// True when the last full read restored the view's offsets and scale.
bool settings_view_restored();

// Writes every setting to path, replacing the old file only once the new one
// is complete. False, with a line on standard error, when it cannot be
// written or path names something other than a regular file.
bool save_app_data(const char* path);
