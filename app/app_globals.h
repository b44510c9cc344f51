#pragma once
// Application-wide objects and defaults shared by the loaders, the settings
// file, the main window and its commands, all defined in app_globals.cpp
// with their owner and lifetime. Static objects living for the whole run;
// GUI thread only.
#include <string>

#include "analysis/analysis_param.h"
#include "layers/graphics_layer_manager.h"
#include "layers/performance_manager.h"
#include "render/layout_manager.h"

class commandManager;
class mguiNavigateView;
class mguiRubberbandView;

constexpr int kAppPathSize = 260;

// The data layers of the main view, and its page layout.
extern graphicsLayerManager gl_man;
extern layoutManager gMainWindowLayoutMan;
// The crash-recovery log of gl_man (attached by the view's first
// initialisation).
extern performanceManager perf_man;
// The one undo and redo history of the chart edits, shared by all charts.
extern commandManager cmnd_man;
// The two interaction views of the map: the drawing view gets every mouse
// event first, the pan and zoom view what it declines. The navigate view's
// scale and offsets are the view transform (a map image point p is drawn at
// p * scale + offset, in window pixels).
extern mguiNavigateView viewer;
extern mguiRubberbandView rubberband;

struct tagAppPreferences {
  bool DrawLayerTitles;
  int AnimationPeriod;    // seconds between two animation steps
  int AnimationInterval;  // hours per time step; 0 the neighbouring file
  char dataSourceDirectory[kAppPathSize];
};

extern tagAppPreferences gAppPreferences;

// Defaults, also used where the settings file holds a value that would hang
// or break the program.
constexpr bool kDefaultDrawLayerTitles = false;
constexpr int kDefaultAnimationPeriod = 2;
constexpr int kDefaultAnimationInterval = 0;
constexpr const char* kDefaultDataSourceDirectory = "/mnt/nfs";

// The file of the chart being edited ("" asks on Save). No length cap: a
// cut path would send the automatic save to another file.
extern std::string editFilename;
extern char textViewer[kAppPathSize];
extern char webBrowser[kAppPathSize];
extern char appWorkingDir[kAppPathSize];  // restored after every load

extern int _surface_show_flag;
extern int _upperair_show_flag;
extern int _station_show_flag;

extern obj_analysis_param _surface_oa_param;
extern obj_analysis_param _upperair_oa_param;
extern obj_analysis_param _station_oa_param;
extern isoline_analysis_param _surface_ia_param;
extern isoline_analysis_param _upperair_ia_param;
extern isoline_analysis_param _station_ia_param;

// The drawing toolkit choice written to the settings file (1 OpenGL); 0
// until the view is first initialised.
extern int render_toolkit;

// Sets every default above and loads the palettes; the main window calls it
// once while it is constructed.
void init_global_vars();
