// The rendering library's process-wide state: the projection, its cache
// and handle, the view transform, theme and element counter every component
// shares, the sounding diagram's widget size, the main view's page layout
// and the drawing toolkit (none selected, as at start-up).
#include <QCoreApplication>
#include <QEvent>

#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_tlogp.h"
#include "render/mgral.h"
#include "tests/support/fresh_state.h"

namespace {

void fresh_render() {
  using tvtest::restore_start_value;
  // Objects a test handed to deleteLater() go before the state they use.
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  restore_start_value(proj_param);
  // The projection cache as at start-up: every handle that a view or a test
  // still holds is given back (a new request of the same type and centre
  // would otherwise get the old one, with its old image size and scale).
  // A handle in use always inverts its projected origin.
  for (int h = 0; h < kMaxProjections; ++h) {
    float lon = 0, lat = 0;
    while (project_image2world(h, &lon, &lat, 0, 0.0f, 0.0f) == 0) ReleaseMP(h);
  }
  restore_start_value(hMP);
  restore_start_value(mGraphicComponent::scale);
  restore_start_value(mGraphicComponent::offsetx);
  restore_start_value(mGraphicComponent::offsety);
  restore_start_value(mGraphicComponent::theme);
  restore_start_value(mGraphicComponent::highlight_color);
  restore_start_value(mGraphicComponent::current_id);
  restore_start_value(mGraphicComponent::use_chinese_charset);
  restore_start_value(mGraphicComponent::apply_dynamic_content);
  restore_start_value(mGraphicTlogp::widget_width);
  restore_start_value(mGraphicTlogp::widget_height);
  tvtest::rebuild(gMainWindowLayoutMan);
  if (mgral::_instance) mgral::uninit();
  restore_start_value(mgral::_render_toolkit);
}

const tvtest::FreshStateStep step(tvtest::Level::render, fresh_render);

}  // namespace
