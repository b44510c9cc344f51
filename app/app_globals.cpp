#include "app/app_globals.h"

#include <cstring>

#include "app/batch_export.h"
#include "data/dir_list.h"
#include "data/mcolor.h"
#include "layers/mgraphic_layer_station.h"
#include "layers/mgraphic_layer_surface.h"
#include "layers/mgraphic_layer_upperair.h"
#include "mgui2/command_manager.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "render/mgral.h"

namespace {

// Constructed before the layer list, so destroyed after it: the toolkit is
// shut down last.
struct toolkit_exit_hook {
  ~toolkit_exit_hook() { mgral::uninit(); }
} exit_hook;

}  // namespace

// Every application-wide object of the program is defined here, in the
// order they are made; they are destroyed in the reverse order at exit.
// The page layout gMainWindowLayoutMan is defined with its class in render/,
// the projection handle hMP and parameters proj_param in render/
// map_projection.cpp, the base map map_graph in render/mgraphic_map.cpp.

// The data layers of the main view. Filled by the loaders and the session
// restore, emptied by the GL view before its context goes (its layers hold
// display lists); lives for the whole run.
graphicsLayerManager gl_man;
// The crash-recovery log of gl_man: attached by the view's first
// initialisation, written by the main window's logging timer; its file is
// removed at a normal end, when it is destroyed.
performanceManager perf_man;
// The undo and redo history of the chart edits, filled by the drawing
// view's client and the main window's commands; cleared when a chart is
// opened anew. Destroyed after the views that push into it.
commandManager cmnd_man;
// The pan and zoom view and the drawing view of the map. The GL view gives
// them their adaptor and client when it is first initialised and takes
// them back in its destructor, so they hold nothing of it after it goes.
mguiNavigateView viewer(1, nullptr, nullptr);
mguiRubberbandView rubberband(1, nullptr, nullptr, nullptr);

// The preferences, set to their defaults by init_global_vars and then read
// from the settings file and edited in the preference dialog.
tagAppPreferences gAppPreferences{kDefaultDrawLayerTitles, kDefaultAnimationPeriod, kDefaultAnimationInterval,
                                  "/mnt/nfs"};

// Set by the file commands and the session restore; the automatic save
// writes to it.
std::string editFilename;
// Read from the settings file; the main window starts them on files.
char textViewer[kAppPathSize] = "gedit";
char webBrowser[kAppPathSize] = "firefox";
// The start directory, taken by init_global_vars; the loaders go back to it.
char appWorkingDir[kAppPathSize];

// The display and analysis defaults of the station kinds: set by
// init_global_vars, changed by the option dialogs, used by the loaders for
// new layers.
int _surface_show_flag = 97;
int _upperair_show_flag = 15;
int _station_show_flag = 13;

obj_analysis_param _surface_oa_param;
obj_analysis_param _upperair_oa_param;
obj_analysis_param _station_oa_param;
isoline_analysis_param _surface_ia_param;
isoline_analysis_param _upperair_ia_param;
isoline_analysis_param _station_ia_param;

// Set by the GL view when it sets up the toolkit; written to the settings
// file.
int render_toolkit = 0;

// The batch export's settings, filled by its configuration file and
// cleared by reset_batch_settings; fp_log is open only while a run lasts.
char oa_combine_dir[kBatchPathSize];
char oa_image_out_dir[kBatchPathSize];
char log_filename[kBatchPathSize];
int verbose = 0;
FILE* fp_log = nullptr;

namespace {

obj_analysis_param oa(double lon0, double lon1, double lat0, double lat1, double step, int scheme, int model,
                      bool flag) {
  obj_analysis_param p;
  p.lon_start = lon0;
  p.lon_end = lon1;
  p.lat_start = lat0;
  p.lat_end = lat1;
  p.interval = step;
  p.algorithm = scheme;
  p.background_model = model;
  p.smooth_field = flag;
  return p;
}

void ia(isoline_analysis_param& p, double interval) {
  p = isoline_analysis_param{};
  p.is_set = false;
  p.lon_start = p.lon_end = p.lat_start = p.lat_end = 0.0;
  p.lon_interval = p.lat_interval = 0.0;
  p.use_triplet = true;
  p.value_start = 0.0;
  p.value_interval = interval;
  p.value_end = 0.0;
  p.shade = false;
  p.spline_lines = true;
  p.spline_shades = true;
  p.smooth_method = SMOOTH_NONE;
}

}  // namespace

void init_global_vars() {
  ia(_surface_ia_param, 5.0);
  ia(_upperair_ia_param, 4.0);
  ia(_station_ia_param, 10.0);
  // Scheme 3 is the customised Cressman scheme, 5 the surface fit.
  _surface_oa_param = oa(0, 160, 0, 80, 1.0, 3, 1, true);
  _upperair_oa_param = oa(0, 160, 0, 80, 1.0, 3, 1, true);
  _station_oa_param = oa(70, 140, 15, 55, 0.5, 5, 0, false);
  // A layer that steps to a file its handed-over analysis fails on keeps
  // the element in its contour mask; the next step makes it from these.
  mGraphicLayerSurface::analysis_defaults = &_surface_oa_param;
  mGraphicLayerSurface::isoline_defaults = &_surface_ia_param;
  mGraphicLayerUpperair::analysis_defaults = &_upperair_oa_param;
  mGraphicLayerUpperair::isoline_defaults = &_upperair_ia_param;
  mGraphicLayerStation::analysis_defaults = &_station_oa_param;
  mGraphicLayerStation::isoline_defaults = &_station_ia_param;
  _surface_show_flag = 97;
  _upperair_show_flag = 15;
  _station_show_flag = 13;
  editFilename.clear();
  if (!getCurrentDirectory(appWorkingDir, kAppPathSize)) appWorkingDir[0] = '\0';
  std::strcpy(textViewer, "gedit");
  std::strcpy(webBrowser, "firefox");
  gAppPreferences.DrawLayerTitles = kDefaultDrawLayerTitles;
  gAppPreferences.AnimationPeriod = kDefaultAnimationPeriod;
  gAppPreferences.AnimationInterval = kDefaultAnimationInterval;
  std::strcpy(gAppPreferences.dataSourceDirectory, kDefaultDataSourceDirectory);
  mcolor_read_palette();
}
