/*
 * Opens a map projection for a drawing test and puts the shared globals back afterwards. What the
 * test draws in between lands in the recorder, where strokes() picks out the lines.
 */
#include "tests/support/render/projected_view.h"

#include <cmath>

#include "render/mgraphic_component.h"

namespace tvtest {

// Rounds each channel to the nearest step: 1, 0.5, 0 gives 0xFF8000.
unsigned int rgb(const rec_item& it) {
  return unsigned(std::lround(it.color.r * 255)) << 16 | unsigned(std::lround(it.color.g * 255)) << 8 |
         unsigned(std::lround(it.color.b * 255));
}

namespace {
void default_drawing_state() {
  mGraphicComponent::scale = 1;
  mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
  mGraphicComponent::theme = 0;
}
}  // namespace

void ProjectedViewTest::open_view(const MapView& view) {
  saved_ = proj_param;
  // Set before the assertion below can return early, so TearDown still restores proj_param.
  opened_ = true;
  proj_param = view.param;
  hMP = GetMP(view.param.ProjectionType, view.x0, view.y0, view.param.ProjectionCenterLon,
              view.param.ProjectionCenterLat, view.scale);
  ASSERT_GE(hMP, 0);
  rec->setupProjectionViewport(view.width, view.height);
  default_drawing_state();
}

void ProjectedViewTest::TearDown() {
  if (!opened_) return;
  ReleaseMP(hMP);
  hMP = -1;
  proj_param = saved_;
  opened_ = false;
  default_drawing_state();
}

std::vector<const rec_item*> ProjectedViewTest::strokes() const {
  std::vector<const rec_item*> out;
  for (const rec_item* it : rec->of(rec_kind::geometry))
    if (it->primitive == 2 || it->primitive == 3) out.push_back(it);
  return out;
}

}  // namespace tvtest
