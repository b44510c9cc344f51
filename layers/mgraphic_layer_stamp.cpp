#include "layers/mgraphic_layer_stamp.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "data/mcolor.h"
#include "render/map_projection.h"
#include "render/mgral.h"

namespace {
// A member's closed contours are shaded the way their outlines are drawn:
// each point taken the short way round from the one before it, so that a
// contour written 165, -175, -175, 165 is filled over the 20 degrees across
// 180 between them and not round the rest of the globe. An edge of a whole
// turn or more, or of exactly half of one, stays as written (a cap round a
// pole written from -180 to 180 keeps its turn).
tag_isoline_layer shaded_as_drawn(tag_isoline_layer member) {
  for (tag_shade_isoline& s : member.shades) {
    if (s.points.empty()) continue;
    double shift = 0, before = s.points[0].x;
    for (size_t i = 1; i < s.points.size(); ++i) {
      const double x = s.points[i].x, d = x - before;
      if (d > 180.0 && d < 360.0) shift -= 360.0;
      if (d < -180.0 && d > -360.0) shift += 360.0;
      before = x;
      s.points[i].x = x + shift;
    }
  }
  return member;
}
}  // namespace

mGraphicLayerStamp::mGraphicLayerStamp(std::string p, tag_tavrix_data118 r)
    : mGraphicLayerContour(std::move(p)), data(std::move(r)), converter(hMP) {
  // The record's thumbnail slot belongs to whoever filled it, not to a copy.
  data.thumbnails = nullptr;
  CreateContours();
}

mGraphicLayerStamp::~mGraphicLayerStamp() = default;

void mGraphicLayerStamp::CreateContours() {
  // The grid only names the contours; the members are drawn as they were
  // traced, without values.
  tavrix_data4 grid;
  std::memcpy(grid.desc, data.desc, sizeof grid.desc);
  grid.desc[sizeof grid.desc - 1] = '\0';
  grid.year = data.year;

  isoline_analysis_param ia{};
  ia.is_set = false;
  ia.values.clear();
  ia.shade = true;
  ia.spline_lines = true;
  ia.spline_shades = true;
  ia.smooth_method = SMOOTH_NONE;
  const obj_analysis_param oa{};

  const size_t members = std::min(data.members.size(), size_t(std::max(0, data.nmembers)));
  for (size_t m = 0; m < members; ++m)
    add_contour(1, grid, shaded_as_drawn(data.members[m]), oa, ia, &converter);
  for (size_t k = 0; k < contours.size(); ++k) contours[k].shown = int(k) == current_member ? 1 : 0;
}

void mGraphicLayerStamp::Draw() {
  if (thumbnail_view && !thumbnails.empty()) {
    float r, g, b;
    mcolor_get_norm_component(mGraphicComponent::theme == 1 ? 0xff202020u : 0xffffffffu, r, g, b);
    mgral::backgroundColor(r, g, b, 0);
    mgral::updateBackgroundColor();
    for (const std::unique_ptr<mGraphicThumbnail>& t : thumbnails) {
      t->show_name = show_thumbnail_names;
      t->Draw();
    }
    return;
  }
  // Without thumbnails the thumbnail view has nothing of its own to show:
  // the shown member is drawn, so that an opened stamp file is seen.
  DrawContour(2, false);
}

void mGraphicLayerStamp::DrawAlwaysOn() {
  DrawContour(2, true);
}

void mGraphicLayerStamp::OnProjChange() {
  converter.projection = hMP;
  mGraphicLayerContour::OnProjChange();
}

std::string mGraphicLayerStamp::name() {
  return std::string(data.desc, strnlen(data.desc, sizeof data.desc));
}

void mGraphicLayerStamp::AddStamp(mGraphicThumbnail* t) {
  if (t) thumbnails.emplace_back(t);
}

bool mGraphicLayerStamp::EnumerateMember(int* i) {
  if (!i) return false;
  const int count = contour_count;
  auto show = [this](int k, bool colour_bar) {
    if (k < 0 || k >= static_cast<int>(contours.size())) return;
    mContourData& e = contours[size_t(k)];
    e.shown = 1;
    e.param.color_bar = colour_bar;
    if (e.contour) e.contour->set_contour_graph_param(e.param);
  };
  if (current_member >= 0 && current_member < static_cast<int>(contours.size())) {
    mContourData& e = contours[size_t(current_member)];
    e.shown = 0;
    e.param.color_bar = true;
    if (e.contour) e.contour->set_contour_graph_param(e.param);
  }
  if (*i < 0 || *i >= count) {
    *i = 0;
    current_member = 0;
    show(0, true);
    return false;
  }
  current_member = *i;
  show(*i, false);
  ++*i;
  return true;
}
