// The application's process-wide state: the layer list, the edit history,
// the navigate and drawing views, the crash-recovery log, the preferences
// and defaults the main window sets, the batch run's settings and the
// settings file's targets.
#include "app/app_globals.h"
#include "app/batch_export.h"
#include "app/gl_widget.h"
#include "app/main_window_session.h"
#include "app/settings.h"
#include "app/update_settings.h"
#include "mgui2/command_manager.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "tests/support/fresh_state.h"

namespace {

void fresh_app() {
  using tvtest::rebuild;
  using tvtest::restore_start_copy;
  using tvtest::restore_start_value;
  // As gl_widget.cpp and the session commands define them.
  rebuild(cmnd_man);
  rebuild(gl_man);
  rebuild(viewer, 1, nullptr, nullptr);
  rebuild(rubberband, 1, nullptr, nullptr, nullptr);
  rebuild(perf_man);
  reset_settings_targets();

  restore_start_value(gAppPreferences);
  restore_start_copy(editFilename);
  restore_start_value(textViewer);
  restore_start_value(webBrowser);
  restore_start_value(appWorkingDir);
  restore_start_value(_surface_show_flag);
  restore_start_value(_upperair_show_flag);
  restore_start_value(_station_show_flag);
  restore_start_copy(_surface_oa_param);
  restore_start_copy(_upperair_oa_param);
  restore_start_copy(_station_oa_param);
  restore_start_copy(_surface_ia_param);
  restore_start_copy(_upperair_ia_param);
  restore_start_copy(_station_ia_param);
  restore_start_value(render_toolkit);

  restore_start_value(oa_combine_dir);
  restore_start_value(oa_image_out_dir);
  restore_start_value(log_filename);
  restore_start_value(verbose);
  restore_start_value(fp_log);

  restore_start_copy(gUpdateCheckSettings);
}

const tvtest::FreshStateStep step(tvtest::Level::app, fresh_app);

}  // namespace
