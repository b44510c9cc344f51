// The sounding library's process-wide state: the status label the shown
// sounding window lends to its panels.
#include "sounding/soundings_display_widget.h"
#include "tests/support/fresh_state.h"

namespace {

void fresh_sounding() { tvtest::restore_start_value(soundingsStatusbar); }

const tvtest::FreshStateStep step(tvtest::Level::sounding, fresh_sounding);

}  // namespace
