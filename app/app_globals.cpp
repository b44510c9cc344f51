#include "app/app_globals.h"

#include <cstring>

#include "data/dir_list.h"
#include "data/mcolor.h"
#include "render/mgral.h"

namespace {

// Constructed before the layer list, so destroyed after it: the toolkit is
// shut down last.
struct toolkit_exit_hook {
  ~toolkit_exit_hook() { mgral::uninit(); }
} exit_hook;

}  // namespace

graphicsLayerManager gl_man;
// gMainWindowLayoutMan is defined with the page layout in render/.

tagAppPreferences gAppPreferences{kDefaultDrawLayerTitles, kDefaultAnimationPeriod, kDefaultAnimationInterval,
                                  "/mnt/nfs"};

std::string editFilename;
char textViewer[kAppPathSize] = "gedit";
char webBrowser[kAppPathSize] = "firefox";
char appWorkingDir[kAppPathSize];

int _surface_show_flag = 97;
int _upperair_show_flag = 15;
int _station_show_flag = 13;

obj_analysis_param _surface_oa_param;
obj_analysis_param _upperair_oa_param;
obj_analysis_param _station_oa_param;
isoline_analysis_param _surface_ia_param;
isoline_analysis_param _upperair_ia_param;
isoline_analysis_param _station_ia_param;

int render_toolkit = 0;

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
