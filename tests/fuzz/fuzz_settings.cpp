// fuzz-seeds: app/settings diamond4
// The settings file and the file-kind detection on arbitrary bytes. The
// application library is not part of the fuzz build, so the few sources
// these need are compiled in here.
#include <climits>

#include "app/app_globals.cpp"
#include "app/file_kind.cpp"
#include "app/loader_chart.cpp"
#include "app/loader_combination.cpp"
#include "app/loader_grid.cpp"
#include "app/loader_image.cpp"
#include "app/loader_model.cpp"
#include "app/loader_sounding.cpp"
#include "app/loader_station.cpp"
#include "app/loaders.cpp"
#include "app/settings.cpp"
#include "app/update_settings.cpp"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size, "tvconfig.ini");
  find_data_type(path);
  load_app_data(path, true);
  load_app_data(path, false);
  // Whatever the file said, the program must be able to run with the result.
  if (gAppPreferences.AnimationPeriod <= 0 || gAppPreferences.AnimationPeriod > INT_MAX / 1000 ||
      gAppPreferences.AnimationInterval < 0)
    std::abort();
  if ((gMainWindowLayoutMan.LayoutView != 0 && gMainWindowLayoutMan.LayoutView != 1) ||
      gMainWindowLayoutMan.LegendStyle < 0 || gMainWindowLayoutMan.LegendStyle > 4)
    std::abort();
  if (!(*settings_targets().viewScale > 0.0f) || !std::isfinite(*settings_targets().viewOffsetX)) std::abort();
  if (mGraphicComponent::theme < 0 || mGraphicComponent::theme > 2) std::abort();
  if (proj_param.ProjectionType < 0 || proj_param.ProjectionType > 7 || proj_param.ScaleRuler <= 0)
    std::abort();
  if (std::strlen(gAppPreferences.dataSourceDirectory) >= sizeof gAppPreferences.dataSourceDirectory)
    std::abort();
  if (hMP != -1) {
    ReleaseMP(hMP);
    hMP = -1;
  }
  return 0;
}
