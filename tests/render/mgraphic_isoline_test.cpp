// Isolines, line segments (the cross-section line and its text form) and the
// page canvas through the recording toolkit.
#include "render/mgraphic_isoline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_canvas.h"
#include "render/mgraphic_linesegment.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;
using tvtest::rec_stencil;

using tvtest::rgb;

class Elements : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override { open_view(tvtest::lambert_view); }
  std::vector<const rec_item*> geometry(int primitive) const {
    std::vector<const rec_item*> out;
    for (const rec_item* it : rec->of(rec_kind::geometry))
      if (it->primitive == primitive) out.push_back(it);
    return out;
  }
  static tag_mpoint project(float lon, float lat) {
    tag_mpoint p{0, 0, 0};
    EXPECT_EQ(project_world2image(hMP, &p.x, &p.y, 1, lon, lat), 0);
    return p;
  }
};

const float kLon[3] = {100, 110, 120}, kLat[3] = {30, 32, 30};

TEST_F(Elements, IsolineNamesColourAndIds) {
  struct Row {
    int code;
    const char* name;
    unsigned colour;
  } rows[] = {
      {156, "isoline", 0xffff00ff}, {150, "closed_isoline", 0xffff00ff}, {151, "isolinex", 0xff00ff00}};
  for (const Row& r : rows) {
    mGraphicIsoline iso(r.code, 3, kLon, kLat);
    EXPECT_EQ(iso.name(), r.name);
    EXPECT_EQ(iso.color(), r.colour);
    ASSERT_EQ(iso.getChildren().size(), 1u);
    EXPECT_EQ(iso.id, iso.getChildren()[0]->id + 1);
    EXPECT_EQ(mGraphicComponent::current_id, iso.id + 1);
  }
  mGraphicIsoline iso(156, 3, kLon, kLat, 0xff102030, 3, 1);
  EXPECT_EQ(iso.color(), 0xff102030u);
  // A label goes in after the line and draws in the line's colour.
  iso.Add(new mGraphicText(158, 110, 32, "5880", 0xffff0000, 16, GRAPHICS_TEXT_ALIGN_CENTER));
  std::unique_ptr<mGraphicComponent> copy(iso.Clone());
  EXPECT_EQ(copy->id, iso.id);
  EXPECT_EQ(copy->name(), "isoline");
  EXPECT_EQ(static_cast<mGraphicIsoline*>(copy.get())->getChildren().size(), 2u);
  copy->Draw();
  const auto strips = geometry(3);
  const auto texts = rec->of(rec_kind::text);
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(rgb(texts[0]), 0x102030u);
  EXPECT_EQ(rgb(strips[0]), 0x102030u);
}

TEST_F(Elements, CrossSectionLineShowsItsEnds) {
  mGraphicLinesegment cross(170, 100, 30, 120, 40);
  EXPECT_EQ(cross.colour, 0xffff0000u);
  EXPECT_EQ(cross.width, 4);
  EXPECT_NE(cross.list, 0u);
  cross.Draw();
  const auto strips = geometry(3);
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_EQ(strips[0]->lists.size(), 1u);  // replayed from its list
  EXPECT_EQ(strips[0]->line_width, 4);
  const auto texts = rec->of(rec_kind::text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, L"(100.0, 30.0)");
  EXPECT_EQ(texts[1]->text, L"(120.0, 40.0)");
  const tag_mpoint a = project(100, 30);
  EXPECT_NEAR(texts[0]->points[0].x, a.x, 20);
  EXPECT_NEAR(texts[0]->points[0].y, a.y, 20);

  rec->items.clear();
  mGraphicLinesegment other(171, 100, 30, 120, 40, 0xff00ff00, 2, 3);
  other.Draw();
  EXPECT_EQ(rec->count(rec_kind::text), 0u);
  ASSERT_EQ(geometry(3).size(), 1u);
  EXPECT_NE(geometry(3)[0]->stipple_factor, 0);
  EXPECT_EQ(other.name(), "linesegment");
}

TEST_F(Elements, LineSegmentTextForm) {
  mGraphicLinesegment cross(170, 100, 30, 120, 40);
  std::ostringstream os;
  os << cross;
  EXPECT_EQ(os.str(), "linesegment 170 100 30 120 40 4294901760 4 0\n");

  mGraphicLinesegment back(171, 0, 0, 1, 1, 0xff00ff00, 1, 2);
  const unsigned int list = back.list;
  std::istringstream is(os.str() + "linesegment 170 1.5 x\n");
  ASSERT_TRUE(is >> back);
  EXPECT_EQ(back.code, 170);
  EXPECT_FLOAT_EQ(back.x1, 100);
  EXPECT_FLOAT_EQ(back.y2, 40);
  EXPECT_EQ(back.colour, 0xffff0000u);
  EXPECT_EQ(back.width, 4);
  EXPECT_EQ(back.dash, 0);
  EXPECT_EQ(back.list, list);  // the owner records it again
  // A broken line fails the stream and changes nothing.
  EXPECT_FALSE(is >> back);
  EXPECT_FLOAT_EQ(back.x1, 100);
  EXPECT_EQ(back.code, 170);
}

TEST_F(Elements, LineSegmentFollowsItsEnds) {
  mGraphicLinesegment seg(171, 100, 30, 120, 40);
  seg.OffsetPosition(2, 1, 0);
  EXPECT_FLOAT_EQ(seg.x1, 102);
  EXPECT_FLOAT_EQ(seg.x2, 122);
  EXPECT_FLOAT_EQ(seg.y1, 31);
  EXPECT_FLOAT_EQ(seg.y2, 41);
  seg.Draw();
  const auto strips = geometry(3);
  ASSERT_EQ(strips.size(), 1u);
  const tag_mpoint a = project(102, 31), b = project(122, 41);
  EXPECT_NEAR(strips[0]->points[0].x, a.x, 1e-3);
  EXPECT_NEAR(strips[0]->points[1].y, b.y, 1e-3);
  EXPECT_TRUE(seg.PointOnObject(112, 36, 0.1f));
  EXPECT_FALSE(seg.PointOnObject(112, 38, 0.1f));

  // Copies record lists of their own; every list is freed with its owner.
  const size_t before = rec->live_lists();
  {
    mGraphicLinesegment copy(seg);
    EXPECT_EQ(copy.id, seg.id);
    EXPECT_NE(copy.list, seg.list);
    std::unique_ptr<mGraphicComponent> clone(seg.Clone());
    mGraphicLinesegment assigned(170, 0, 0, 1, 1);
    assigned = seg;
    EXPECT_EQ(assigned.id, seg.id);
    EXPECT_FLOAT_EQ(assigned.x2, 122);
    EXPECT_EQ(rec->live_lists(), before + 3);
  }
  EXPECT_EQ(rec->live_lists(), before);
  EXPECT_EQ(rec->list_errors, 0);
}

// After a switch of projection the line runs between its ends on the new
// map, where its end texts go, whether or not its owner passes the change
// on; its list is recorded again on the change.
TEST_F(Elements, LineSegmentFollowsAProjectionChange) {
  mGraphicLinesegment cross(170, 100, 30, 120, 40);
  mGraphicLinesegment told(171, 100, 30, 120, 40);
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_POLAR_NORTH, 400, 300, 110.0f, 90.0f, 0.1f);
  told.OnProjChange();
  const tag_mpoint a = project(100, 30), b = project(120, 40);
  for (mGraphicLinesegment* s : {&cross, &told}) {
    rec->items.clear();
    s->Draw();
    const auto strips = geometry(3);
    ASSERT_EQ(strips.size(), 1u) << s->code;
    ASSERT_EQ(strips[0]->points.size(), 2u) << s->code;
    EXPECT_NEAR(strips[0]->points[0].x, a.x, 1e-3) << s->code;
    EXPECT_NEAR(strips[0]->points[0].y, a.y, 1e-3) << s->code;
    EXPECT_NEAR(strips[0]->points[1].x, b.x, 1e-3) << s->code;
    EXPECT_NEAR(strips[0]->points[1].y, b.y, 1e-3) << s->code;
  }
  rec->items.clear();
  cross.Draw();
  ASSERT_EQ(rec->of(rec_kind::text).size(), 2u);
  EXPECT_NEAR(rec->of(rec_kind::text)[0]->points[0].x, a.x, 1e-3);
  ASSERT_NE(told.list, 0u);
  rec->items.clear();
  told.Draw();
  ASSERT_EQ(geometry(3).size(), 1u);
  ASSERT_EQ(geometry(3)[0]->lists.size(), 1u) << "the list recorded on the change is replayed";
  EXPECT_EQ(geometry(3)[0]->lists[0], told.list);
  EXPECT_EQ(rec->list_errors, 0);
}

// A cross-section line drawn on one map keeps its ends in that map's turn of
// longitudes (190 for 170W on a map about 110E). On a map whose edges are the
// meridian opposite another centre, a line across that meridian is drawn to
// the map's edges in pieces, along the longitudes its section samples, not
// joined the long way across the whole map.
TEST_F(Elements, LineSegmentAcrossTheMapEdgeIsDrawnToTheEdges) {
  struct Row {
    tavrixproj_param map;
    float x1, x2;  // the section runs from x1 east to x2
  } rows[] = {
      {{PROJ_MERCATOR, 0.0f, 0.0f, 120}, 170, 190},
      {{PROJ_LAMBERT, 0.0f, 36.0f, 120}, 170, 190},
      {{PROJ_EQUIDISTANT, -100.0f, 0.0f, 120}, 70, 100},
      {{PROJ_EQUAL_AREA, 0.0f, 0.0f, 120}, -60, 280},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.map.ProjectionType) + " about " + std::to_string(r.map.ProjectionCenterLon));
    ReleaseMP(hMP);
    proj_param = r.map;
    hMP = GetMP(r.map.ProjectionType, 400, 300, r.map.ProjectionCenterLon, r.map.ProjectionCenterLat, 0.02f);
    ASSERT_GE(hMP, 0);
    mGraphicLinesegment cross(170, r.x1, 30, r.x2, 40);
    rec->items.clear();
    cross.Draw();
    // Where the section's path meets the edge meridian, east of the centre.
    const float lon0 = r.map.ProjectionCenterLon;
    float cut = lon0 + 180.0f;
    while (cut > r.x2) cut -= 360.0f;
    while (cut < r.x1) cut += 360.0f;
    const float lat = 30.0f + 10.0f * (cut - r.x1) / (r.x2 - r.x1);
    const tag_mpoint ends[4] = {project(r.x1, 30), project(lon0 + 180.0f - 1e-3f, lat),
                                project(lon0 - 180.0f + 1e-3f, lat), project(r.x2, 40)};
    const auto strips = geometry(3);
    ASSERT_EQ(strips.size(), 2u) << "a piece on each side of the edge meridian";
    for (int k = 0; k < 2; ++k) {
      ASSERT_GE(strips[k]->points.size(), 2u);
      const tag_mpoint& a = strips[k]->points.front();
      const tag_mpoint& b = strips[k]->points.back();
      EXPECT_NEAR(a.x, ends[2 * k].x, 0.05f) << "piece " << k;
      EXPECT_NEAR(a.y, ends[2 * k].y, 0.05f) << "piece " << k;
      EXPECT_NEAR(b.x, ends[2 * k + 1].x, 0.05f) << "piece " << k;
      EXPECT_NEAR(b.y, ends[2 * k + 1].y, 0.05f) << "piece " << k;
    }
    const auto texts = rec->of(rec_kind::text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[0]->points[0].x, project(r.x1, 30).x, 1e-2);
    EXPECT_NEAR(texts[1]->points[0].x, project(r.x2, 40).x, 1e-2);
  }
}

TEST_F(Elements, CanvasOutlineAndMask) {
  mGraphicCanvas canvas;
  EXPECT_EQ(canvas.id, 0u);
  EXPECT_EQ(canvas.mask_list, 0u);
  EXPECT_EQ(canvas.name(), "canvas");
  canvas.SetCanvasSize(50, 60, 400, 300);
  EXPECT_NE(canvas.mask_list, 0u);
  // The outline is in window pixels whatever the zoom.
  mGraphicComponent::scale = 2;
  mGraphicComponent::offsetx = 30;
  rec->setupModelView(30, 0, 2, 2);
  rec->setLineWidth(3);
  canvas.Draw();
  const auto loops = geometry(2);
  ASSERT_EQ(loops.size(), 1u);
  const float want[4][2] = {{50, 60}, {450, 60}, {450, 360}, {50, 360}};
  ASSERT_EQ(loops[0]->points.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(loops[0]->points[k].x, want[k][0], 1e-3);
    EXPECT_NEAR(loops[0]->points[k].y, want[k][1], 1e-3);
  }
  EXPECT_EQ(loops[0]->line_width, 1);

  const std::vector<tag_mpoint> outline = loops[0]->points;
  rec->items.clear();
  canvas.ApplyMask(true);
  rec->drawGeometricObject(3, outline.data(), 2);
  canvas.ApplyMask(false);
  rec->drawGeometricObject(3, outline.data(), 2);
  const auto quads = geometry(7);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0]->stencil, rec_stencil::mask);
  EXPECT_NEAR(quads[0]->points[2].x, 450, 1e-3);
  EXPECT_FLOAT_EQ(quads[0]->color.a, 0);
  const auto after = geometry(3);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0]->stencil, rec_stencil::test);
  EXPECT_EQ(after[1]->stencil, rec_stencil::off);

  const size_t lists = rec->live_lists();
  {
    mGraphicCanvas copy(canvas);
    EXPECT_NE(copy.mask_list, canvas.mask_list);
    EXPECT_EQ(copy.width, 400);
  }
  EXPECT_EQ(rec->live_lists(), lists);
  mGraphicComponent::scale = 1;
  mGraphicComponent::offsetx = 0;
}

}  // namespace

namespace {

// A layout read from the settings file before the view exists sizes its
// canvas with no toolkit selected: nothing is recorded and nothing printed;
// the mask is recorded once it is switched on.
TEST(ElementsWithoutToolkit, ListsWaitForTheToolkit) {
  mgral::uninit();
  tvtest::StderrCapture err;
  {
    mGraphicCanvas canvas;
    canvas.SetCanvasSize(10, 10, 100, 100);
    EXPECT_EQ(canvas.mask_list, 0u);
    mGraphicLinesegment seg(170, 100, 30, 120, 40);
    EXPECT_EQ(seg.list, 0u);
    mGraphicLinesegment copy(seg);
    EXPECT_EQ(copy.list, 0u);
  }
  EXPECT_EQ(err.text(), "");
  tvtest::RecordingScope rec;
  mGraphicCanvas canvas;
  canvas.SetCanvasSize(10, 10, 100, 100);
  canvas.ApplyMask(true);
  EXPECT_NE(canvas.mask_list, 0u);
  EXPECT_EQ(rec->count(rec_kind::geometry), 1u);
}

}  // namespace
