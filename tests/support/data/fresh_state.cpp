// The data library's process-wide state: the palettes and shading maps the
// main window loads at start-up, and the image palette chosen since.
#include "data/mcolor.h"
#include "tests/support/fresh_state.h"

namespace {

void fresh_palettes() {
  using tvtest::restore_start_value;
  restore_start_value(palette_infrored);
  restore_start_value(palette_radar);
  restore_start_value(palette_visibility);
  restore_start_value(palette_watervapour);
  restore_start_value(nephogram_palette);
  restore_start_value(MCOLOR_ColorMap_WhiteGreen);
  restore_start_value(MCOLOR_ColorMap_WhiteBlue);
  restore_start_value(MCOLOR_ColorMap_WhiteYellowOrangeRed);
  restore_start_value(MCOLOR_ColorMap_WhiteGray);
}

const tvtest::FreshStateStep step(tvtest::Level::data, fresh_palettes);

}  // namespace
