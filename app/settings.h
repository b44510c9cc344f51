#pragma once
// The settings file tvconfig.ini in the home directory: view position and
// scale, projection, base-map options, page layout, colour theme, display
// and animation preferences, and the web addresses. Plain text, one "Label
// value" line per item, numbers in the "C" locale; the data-source directory
// alone on its line, followed by the optional lines of the web addresses.
#include <string>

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

// Points the settings at the view's objects (the GL view, once it has them);
// every pointer but map must be valid until the targets are reset.
void set_settings_targets(const tagSettingsTargets& targets);
// The targets now in use.
const tagSettingsTargets& settings_targets();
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

// Reads only the optional lines of the web addresses (the update server's
// scheme, host and port, the downloads and home-page addresses) into
// gUpdateCheckSettings, so that the update check knows its server before
// the view reads everything else. False when the file cannot be opened.
// The full read takes these lines as well, wherever they stand in the file;
// an old file without them leaves the addresses as they are. A value that
// is too long, a scheme other than http or https, a port outside 1 to 65535
// or an address that is no absolute http or https address is refused with
// one line on standard error, and the setting kept; an empty value clears
// it (the scheme goes back to https, the port to the scheme's own).
bool load_web_settings(const char* path);

// The settings file's path: the home directory with a "/" appended when it
// has none, then "tvconfig.ini"; empty when HOME is not set or too long.
std::string settings_file_path();

// True when the last full read restored the view's offsets and scale.
bool settings_view_restored();

// Writes every setting to path, the web addresses as keyword lines after
// the data-source directory, replacing the old file only once the new one
// is complete. A symbolic link is written through: the file it names is
// replaced (atomically, from a temporary beside it) and the link stays. A
// new file gets mode 0600. False, with a line on standard error, when it
// cannot be written or path names something other than a regular file.
bool save_app_data(const char* path);
