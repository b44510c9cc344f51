// The layers library's process-wide state: the isoline colours handed out
// to new contours.
#include "layers/mgraphic_layer_contour.h"
#include "tests/support/fresh_state.h"

namespace {

void fresh_layers() {
  tvtest::restore_start_value(mGraphicLayerContour::_contour_color_index);
  tvtest::restore_start_value(mGraphicLayerContour::_contour_color_in_use);
}

const tvtest::FreshStateStep step(tvtest::Level::layers, fresh_layers);

}  // namespace
