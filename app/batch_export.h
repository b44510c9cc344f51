#pragma once
// Unattended export of the objective-analysis charts of one analysis time:
// each "zht-" file of the analysis directory is opened as a layer of the
// hidden main window, the view is saved as a PNG named by the analysis time
// in one subdirectory per element and level, and the view is cleared again.
// Settings come from a small key=value configuration file; progress goes to
// a log file opened for appending.
#include <cstdio>
#include <functional>
#include <string>

#include "data/data_file.h"

class MainWindow;

inline constexpr int kBatchPathSize = 260;

// Batch settings, filled by read_config (defined in app_globals.cpp).
extern char oa_combine_dir[kBatchPathSize];    // directory of the analysis files
extern char oa_image_out_dir[kBatchPathSize];  // root directory of the images
extern char log_filename[kBatchPathSize];
extern int verbose;     // non-zero: the two information lines per image
extern FILE* fp_log;    // the open log file during a run

// Clears the settings above (the state of a fresh program start).
void reset_batch_settings();

// Applies line `number` of the configuration (its line end included or
// not): "#" in the first column is a comment, a blank line is skipped,
// otherwise the key is the text before the first "=", compared exactly, and
// the value the text after it without trailing tabs, line feeds, blanks and
// carriage returns. A line without "=", with an unknown key (a known one
// with blanks around it among them) or a verbose that is no whole number
// is passed over with a line naming its number on standard error. False,
// with a line naming the key, when the value is too long for its field
// (which then keeps what it had).
bool apply_config_line(const char* line, int number);

// Reads the configuration file; 0, or -1 when it cannot be opened (or is
// no regular file), is larger than a configuration can be, has a line
// longer than the longest one it can need, or a value in it was refused.
int read_config(const char* path);

// The analysis hour of a local hour (0 to 23).
int analysis_hour(int local_hour);

// The analysis time of a local date and hour: one day back, two when the
// local hour is 3 or less, at the analysis hour of the local hour.
void analysis_time(int year, int month, int day, int hour, int* ayear, int* amonth, int* aday, int* ahour);

// Input and output file of one image (`size` bytes each, at least
// kBatchPathSize); false when a name does not fit.
bool batch_input_name(char* buf, size_t size, int level, int element);
bool batch_output_name(char* buf, size_t size, const char* time, int level, int element);

// What a run does with each image; the main window's file commands in the
// program, a recorder in the tests.
struct tagBatchTarget {
  // Loads as a new layer; the status gets the reader's reason of a failure,
  // or what of the file the layer cannot show.
  std::function<bool(const char* path, tagReadStatus* status)> open;
  std::function<bool(const char* path)> export_image;  // save the view
  std::function<void()> clear;                         // remove every layer
  std::function<bool()> stop_requested;                // asked before each image; may be empty
  // Saves the view in two steps, so that encoding and writing one image
  // overlaps the loading and drawing of the next: the view is taken now
  // and a wait is handed back that ends when the file is written (true) or
  // could not be (false); an empty wait when the view could not be taken.
  // May be empty; then every image is saved by export_image at once.
  std::function<std::function<bool()>(const char* path)> export_image_later;
  // Why no chart can be drawn at all (the files every chart is drawn with
  // are missing), asked once before the first image; empty when they can
  // be. May be empty.
  std::function<std::string()> cannot_draw;
};

// The local clock; tests put a fixed one in its place.
using batch_clock = std::function<void(int& year, int& month, int& day, int& hour, int& minute, int& second)>;
batch_clock system_batch_clock();

// One image; true when it was written. An input that is missing, cannot be
// read or is no regular file is not loaded, and one that loads no layer is
// named too: "tvued: fail to open file <path>: <reason>." (the reader's
// reason) goes to the log and standard error, and the map is exported
// without the layer. A layer that cannot show all of its file is named
// with what it cannot show.
bool export_one_element(const tagBatchTarget& target, const char* time, int level, int element);
// Every image of the analysis time; true when all were written.
bool oa_graphics_export(const tagBatchTarget& target, const batch_clock& clock);
// 0 when every image was written; 1 on a configuration error (the analysis
// or image folder not set, missing or no folder among them, or an analysis
// folder the run may not search), a log file
// that cannot be opened or written (every line is flushed as it goes), or
// when no chart can be drawn (the target's cannot_draw) or the time zone TZ
// names is not known, so that the local time cannot be told; 2 when an image
// could not be written.
int tvue_daemon(const tagBatchTarget& target, const char* config, const batch_clock& clock);

// The run on the main window: its file commands and its layer list.
// The window is laid out at its size and its view initialised (the
// settings read, the map made) without the window ever being shown: the
// view draws into its own framebuffer, and no frame is drawn before the
// first chart. False when the view has no GL context.
bool prepare_batch_view(MainWindow* window);
bool export_one_element(MainWindow* window, const char* time, int level, int element);
bool oa_graphics_export(MainWindow* window);
// The program's clock unless told otherwise.
int tvue_daemon(MainWindow* window, const char* config, const batch_clock& clock = system_batch_clock());
