// Line strips and their synoptic styles through the recording toolkit. Lines
// are laid out in view pixels (image coordinates at zoom 1) and turned into
// longitudes and latitudes through the base-map projection, so the patterns
// can be checked where they must fall on the screen.
#include "render/mgraphic_linestrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "render/map_projection.h"
#include "render/mgral.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/render/recording_toolkit.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;
using pts = std::vector<std::pair<float, float>>;

using tvtest::rgb;

class Lines : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override { open_view(tvtest::lambert_view); }
  // A line through image points.
  static mGraphicLinestrip line(int code, const pts& image) {
    std::vector<float> lon, lat;
    for (auto [x, y] : image) {
      float lo = 0, la = 0;
      EXPECT_EQ(project_image2world(hMP, &lo, &la, 1, x, y), 0);
      lon.push_back(lo);
      lat.push_back(la);
    }
    return mGraphicLinestrip(code, int(lon.size()), lon.data(), lat.data());
  }
  // A horizontal line drawn eastward from (100, 300), `length` pixels long.
  static mGraphicLinestrip east(int code, float length) {
    return line(code, {{100, 300}, {100 + length, 300}});
  }
  std::vector<const rec_item*> geometry(int primitive) const {
    std::vector<const rec_item*> out;
    for (const rec_item* it : rec->of(rec_kind::geometry))
      if (it->primitive == primitive) out.push_back(it);
    return out;
  }
  std::vector<const rec_item*> polygons() const { return geometry(9); }
  std::vector<const rec_item*> strips() const { return geometry(3); }
};

constexpr float kTol = 0.05f;

// The first point of each front symbol names the group it belongs to: the
// symbols are drawn from B (semicircle (B, A)) or A (triangle (A, B)).
TEST_F(Lines, FrontGroupsByLength) {
  struct Row {
    const char* name;
    float length;
    std::vector<float> first_points;  // x of each symbol's first point
  } rows[] = {
      {"50 px: line only", 50, {}},
      {"60 px: one group from 0", 60, {130, 160}},
      {"300 px: groups at 30 and 210", 300, {160, 190, 340, 370}},
      {"100 px: group at 40 - d0 = (100 - 0) / 2 = 50 too far, so L - 60", 100, {170, 200}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    rec->items.clear();
    east(142, r.length).Draw();
    ASSERT_EQ(strips().size(), 1u);
    const auto p = polygons();
    ASSERT_EQ(p.size(), r.first_points.size());
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_EQ(p[k]->points.size(), 21u);
      EXPECT_NEAR(p[k]->points[0].x, r.first_points[k], kTol);
      EXPECT_EQ(rgb(p[k]), 0xFF0000u);
    }
  }
}

// Drawn eastward, every symbol of a front lies to the north (smaller y) in
// its own colour whatever the line's colour, except the stationary front
// (144), whose triangles point to the other side of its semicircles.
TEST_F(Lines, FrontSymbolSidesAndColours) {
  struct Symbol {
    size_t points;
    unsigned colour;
    int side;  // -1 north, +1 south
  };
  struct Row {
    int code;
    Symbol first, second;
  } rows[] = {
      {142, {21, 0xFF0000, -1}, {21, 0xFF0000, -1}}, {143, {3, 0x0000FF, -1}, {21, 0xFF0000, -1}},
      {144, {21, 0xFF0000, -1}, {3, 0x0000FF, 1}},   {145, {3, 0x0000FF, -1}, {3, 0x0000FF, -1}},
      {207, {21, 0xFF0000, -1}, {21, 0xFF0000, -1}}, {208, {21, 0xFF0000, -1}, {3, 0x0000FF, 1}},
      {210, {21, 0xFFFF00, -1}, {21, 0xFFFF00, -1}}, {222, {3, 0xFFFF00, -1}, {3, 0xFFFF00, -1}},
      {219, {3, 0x0000FF, -1}, {21, 0xFF0000, -1}},  {220, {3, 0x0000FF, -1}, {3, 0x0000FF, -1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    rec->items.clear();
    mGraphicLinestrip l = east(r.code, 60);
    l.colour = 0xFF00FF00;
    l.Draw();
    const auto p = polygons();
    ASSERT_EQ(p.size(), 2u);
    const Symbol want[2] = {r.first, r.second};
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(p[k]->points.size(), want[k].points);
      EXPECT_EQ(rgb(p[k]), want[k].colour);
      float reach = 0;
      for (const tag_mpoint& q : p[k]->points) {
        EXPECT_GE((q.y - 300) * want[k].side, -kTol);
        reach = std::max(reach, std::fabs(q.y - 300));
      }
      EXPECT_NEAR(reach, 15, kTol);  // half of a 30-pixel symbol
    }
    EXPECT_EQ(rgb(strips()[0]), 0x00FF00u);
  }
  // Drawn westward the symbols turn to the south.
  rec->items.clear();
  line(143, {{300, 300}, {240, 300}}).Draw();
  ASSERT_EQ(polygons().size(), 2u);
  for (const rec_item* p : polygons())
    for (const tag_mpoint& q : p->points) EXPECT_GE(q.y, 300 - kTol);
}

TEST_F(Lines, PlainFilledAndUnknownStyles) {
  east(141, 100).Draw();
  EXPECT_EQ(strips().size(), 1u);
  EXPECT_EQ(rec->count(rec_kind::text), 0u);
  rec->items.clear();
  east(211, 100).Draw();
  EXPECT_TRUE(rec->items.empty());
  rec->items.clear();
  line(151, {{100, 100}, {200, 100}, {150, 200}}).Draw();
  ASSERT_EQ(polygons().size(), 1u);
  EXPECT_EQ(polygons()[0]->points.size(), 3u);
  EXPECT_TRUE(strips().empty());
  rec->items.clear();
  east(148, 100).Draw();
  EXPECT_EQ(strips().size(), 1u);
  const auto texts = rec->of(rec_kind::text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, L"35C");
  EXPECT_NEAR(texts[0]->points[0].x, 100, 20);
  EXPECT_NEAR(texts[0]->points[0].y, 300, 20);
}

TEST_F(Lines, MarkersEvery40Pixels) {
  struct Row {
    int code;
    size_t lines;
    int shape;
  } rows[] = {{216, 1, 1}, {241, 0, 0}, {242, 1, 0}, {243, 0, 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    rec->items.clear();
    east(r.code, 201).Draw();
    EXPECT_EQ(strips().size(), r.lines);
    const auto s = rec->of(rec_kind::shape);
    ASSERT_EQ(s.size(), 5u);  // d = 0, 40, ..., 160
    for (size_t k = 0; k < s.size(); ++k) {
      EXPECT_EQ(s[k]->code, r.shape);
      EXPECT_NEAR(s[k]->points[0].x, 100 + 40 * k, kTol);
      EXPECT_EQ(s[k]->line_width, 2);
      // Framed bars stand across the line: 90 minus the direction from the
      // segment's end to its start (180 degrees).
      EXPECT_NEAR(s[k]->angle, r.code == 243 ? -90 : 90, 1e-3);
    }
  }
  rec->items.clear();
  east(241, 39).Draw();
  EXPECT_EQ(rec->count(rec_kind::shape), 0u);
}

TEST_F(Lines, HumpsTailAndArrowhead) {
  east(205, 80).Draw();
  ASSERT_EQ(strips().size(), 1u);
  EXPECT_EQ(strips()[0]->points.size(), 2u);
  ASSERT_EQ(polygons().size(), 1u);

  rec->items.clear();
  east(205, 200).Draw();
  const auto s = strips();
  ASSERT_EQ(s.size(), 5u);  // humps at 0, 42, 84, 126 and the tail
  for (size_t k = 0; k < 4; ++k) {
    ASSERT_EQ(s[k]->points.size(), 37u);
    float top = 300;
    for (const tag_mpoint& q : s[k]->points) top = std::min(top, q.y);
    EXPECT_NEAR(top, 286, kTol);                               // 14 pixels high, to the north
    EXPECT_NEAR(s[k]->points[18].x, 100 + 42 * k + 21, kTol);  // crest mid-hump
  }
  ASSERT_EQ(s[4]->points.size(), 2u);
  EXPECT_NEAR(s[4]->points[0].x, 268, kTol);
  EXPECT_NEAR(s[4]->points[1].x, 300, kTol);
  const auto head = polygons();
  ASSERT_EQ(head.size(), 1u);
  EXPECT_NEAR(head[0]->points[1].x, 325, kTol);
  EXPECT_NEAR(std::fabs(head[0]->points[0].y - head[0]->points[2].y), 20, kTol);
}

TEST_F(Lines, ArrowsWithAndWithoutBand) {
  line(146, {{100, 300}, {200, 300}, {300, 300}}).Draw();
  auto p = polygons();
  ASSERT_EQ(p.size(), 3u);  // two band quads and the head
  EXPECT_TRUE(strips().empty());
  EXPECT_EQ(p[0]->points.size(), 4u);
  EXPECT_NEAR(p[0]->points[3].y, 292, kTol);  // the band lies 8 pixels north
  const rec_item* head = p[2];
  EXPECT_NEAR(head->points[0].y, 306, kTol);
  EXPECT_NEAR(head->points[1].x, 325, kTol);
  EXPECT_NEAR(head->points[1].y, 296, kTol);
  EXPECT_NEAR(head->points[2].y, 286, kTol);

  rec->items.clear();
  east(236, 100).Draw();
  EXPECT_EQ(strips().size(), 1u);
  p = polygons();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(p[0]->points[0].y, 310, kTol);
  EXPECT_NEAR(p[0]->points[1].x, 225, kTol);
  EXPECT_NEAR(p[0]->points[2].y, 290, kTol);
}

// A point given twice (a chart may repeat one) has no direction of its own:
// the patterns follow the line through it, as if it were given once.
TEST_F(Lines, RepeatedPointsDoNotTurnThePatterns) {
  // Northward arrow whose last point is repeated: its head points north.
  line(236, {{200, 300}, {200, 200}, {200, 200}}).Draw();
  auto p = polygons();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(p[0]->points[1].x, 200, kTol);
  EXPECT_NEAR(p[0]->points[1].y, 175, kTol);

  // Northward double line through a repeated middle point: its second line
  // keeps 8 pixels to the west all along.
  rec->items.clear();
  line(147, {{200, 300}, {200, 250}, {200, 250}, {200, 200}}).Draw();
  auto s = strips();
  ASSERT_EQ(s.size(), 2u);
  for (const tag_mpoint& q : s[1]->points) EXPECT_NEAR(q.x, 192, kTol);

  // Framed bars from a repeated first point lie along the line.
  rec->items.clear();
  line(243, {{100, 300}, {100, 300}, {200, 300}}).Draw();
  const auto bars = rec->of(rec_kind::shape);
  ASSERT_FALSE(bars.empty());
  EXPECT_NEAR(bars[0]->angle, -90, kTol);

  // A line of one point given twice draws its plain part only.
  for (int code : {146, 147, 205, 236, 243, 248}) {
    rec->items.clear();
    line(code, {{150, 300}, {150, 300}}).Draw();
    EXPECT_TRUE(polygons().empty()) << code;
    EXPECT_TRUE(rec->of(rec_kind::shape).empty()) << code;
  }
}

TEST_F(Lines, DoubleLinesTicksAndHooks) {
  east(147, 100).Draw();
  auto s = strips();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[1]->points[0].y, 292, kTol);
  EXPECT_NEAR(s[1]->points[1].y, 292, kTol);

  rec->items.clear();
  east(228, 100).Draw();
  auto ties = geometry(1);
  ASSERT_EQ(ties.size(), 4u);  // d = 0, 30, 60, 90
  EXPECT_NEAR(ties[3]->points[0].x, 190, kTol);
  EXPECT_NEAR(ties[3]->points[1].y, 292, kTol);

  rec->items.clear();
  east(217, 100).Draw();
  auto t = geometry(1);
  ASSERT_EQ(t.size(), 2u);                    // d = 40, 80
  EXPECT_NEAR(t[0]->points[1].y, 320, kTol);  // 20 pixels to the south

  rec->items.clear();
  east(149, 100).Draw();
  s = strips();
  ASSERT_EQ(s.size(), 3u);  // the line and two hooks
  EXPECT_NEAR(s[1]->points[2].x, 120, kTol);
  EXPECT_NEAR(s[1]->points[2].y, 315, kTol);
  EXPECT_NEAR(s[2]->points[2].x, 180, kTol);
  t = geometry(1);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[1]->points[1].y, 315, kTol);
  EXPECT_EQ(rgb(s[0]), 0xFF0000u);
}

TEST_F(Lines, ConvergenceTroughAndOpenSemicircles) {
  east(240, 120).Draw();
  EXPECT_TRUE(strips().empty());
  auto shapes = rec->of(rec_kind::shape);
  ASSERT_EQ(shapes.size(), 4u);  // pairs at 0 and 60
  EXPECT_EQ(shapes[0]->code, 2);
  EXPECT_EQ(shapes[1]->code, 3);
  EXPECT_NEAR(shapes[0]->points[0].x, 115, kTol);
  EXPECT_NEAR(shapes[1]->points[0].x, 145, kTol);
  EXPECT_NEAR(shapes[2]->points[0].x, 175, kTol);
  rec->items.clear();
  east(240, 60).Draw();
  EXPECT_EQ(rec->count(rec_kind::shape), 2u);

  rec->items.clear();
  mGraphicLinestrip trough = east(244, 120);
  trough.colour = 0xFF123456;
  trough.Draw();
  EXPECT_TRUE(strips().empty());
  auto p = polygons();
  ASSERT_EQ(p.size(), 3u);  // d = 0, 45, 90
  EXPECT_NEAR(p[2]->points[0].x, 190, kTol);
  EXPECT_EQ(rgb(p[2]), 0x123456u);

  rec->items.clear();
  east(239, 91).Draw();
  auto s = strips();
  ASSERT_EQ(s.size(), 4u);  // the line and three open semicircles
  for (size_t k = 1; k < 4; ++k)
    for (const tag_mpoint& q : s[k]->points) EXPECT_LE(q.y, 300 + kTol);
}

TEST_F(Lines, JetCoreHatching) {
  mGraphicLinestrip jet = east(248, 63);
  jet.colour = 0xFF112233;
  mGraphicComponent::theme = 1;  // lines black, hatching in the line's own colour
  jet.Draw();
  const auto s = strips();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[1]->points[0].y, 290, kTol);
  EXPECT_EQ(rgb(s[0]), 0u);
  const auto h = geometry(1);
  ASSERT_EQ(h.size(), 11u);  // every 6 pixels, the last past the end
  for (const rec_item* it : h) {
    EXPECT_EQ(rgb(it), 0x112233u);
    EXPECT_EQ(it->line_width, 1);
  }
  EXPECT_NEAR(h[0]->points[0].x, 100, kTol);  // P0 to Q1, Q0 to P1
  EXPECT_NEAR(h[0]->points[3].x, 106, kTol);
  EXPECT_NEAR(h[10]->points[3].x, 163, kTol);  // the last step ends on the line's end
  EXPECT_NEAR(h[10]->points[1].x, 163, kTol);

  rec->items.clear();
  east(248, 5).Draw();
  EXPECT_EQ(strips().size(), 2u);
  EXPECT_TRUE(geometry(1).empty());
}

// Patterns are measured in view pixels: at zoom 2 a front of 300 window
// pixels has the groups of a 300-pixel front at zoom 1.
TEST_F(Lines, PatternsKeepTheirScreenSize) {
  mGraphicComponent::scale = 2;
  mGraphicComponent::offsetx = -100;
  mGraphicComponent::offsety = -300;
  rec->setupModelView(-100, -300, 2, 2);
  line(142, {{100, 300}, {250, 300}}).Draw();  // window x 100 to 400
  const auto p = polygons();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_NEAR(p[0]->points[0].x, 160, 0.2);
  EXPECT_NEAR(p[2]->points[0].x, 340, 0.2);
}

// Zoomed in 100 times, a line of 1000 image units runs 100 000 pixels: its
// patterns are sent to the toolkit only near the 800 x 600 viewport, where
// they keep their places along the whole line.
TEST_F(Lines, LongPatternedLinesDrawNearTheViewportOnly) {
  mGraphicComponent::scale = 100;
  mGraphicComponent::offsetx = 400 - 600 * 100;  // image (600, 300) at window (400, 300)
  mGraphicComponent::offsety = 300 - 300 * 100;
  rec->setupModelView(mGraphicComponent::offsetx, mGraphicComponent::offsety, 100, 100);
  const pts far = {{100, 300}, {1100, 300}};  // window x -49600 to 50400
  // Distance of a window x from the nearest step along the line.
  auto off_step = [](float x, float step) {
    const double r = std::fmod(double(x) + 49600, step);
    return std::min(r, step - r);
  };
  line(248, far).Draw();
  const auto s = strips();
  ASSERT_EQ(s.size(), 2u);
  const auto h = geometry(1);
  EXPECT_GT(h.size(), 140u);
  EXPECT_LT(h.size(), 170u);
  for (const rec_item* it : h) {
    EXPECT_GT(it->points[0].x, -80);
    EXPECT_LT(it->points[0].x, 880);
    // Hatches every 6 pixels from the line's start.
    EXPECT_LT(off_step(it->points[0].x, 6), 0.05) << it->points[0].x;
  }
  rec->items.clear();
  line(142, far).Draw();
  const auto p = polygons();
  EXPECT_GE(p.size(), 8u);
  EXPECT_LE(p.size(), 14u);
  rec->items.clear();
  line(241, far).Draw();
  const auto c = rec->of(rec_kind::shape);
  EXPECT_GE(c.size(), 20u);
  EXPECT_LE(c.size(), 26u);
  for (const rec_item* it : c) EXPECT_LT(off_step(it->points[0].x, 40), 0.05) << it->points[0].x;
}

// The patterned codes, one or more for each way of stepping along a line.
constexpr int kPatterned[] = {142, 145, 149, 205, 217, 228, 239, 240, 241, 244, 248};

// At the deepest zoom a line that runs out of the view and back through it
// is drawn in view as it is without culling (the same line with no viewport
// to cull by), and only the symbols near the view are sent to the toolkit.
TEST_F(Lines, PatternsAtTheDeepestZoomDrawInViewAsUnculled) {
  constexpr float kScale = 51200;
  mGraphicComponent::scale = kScale;
  mGraphicComponent::offsetx = 400 - 600 * kScale;  // image (600, 300) at window (400, 300)
  mGraphicComponent::offsety = 300 - 300 * kScale;
  rec->setupModelView(mGraphicComponent::offsetx, mGraphicComponent::offsety, kScale, kScale);
  // Through the view eastward, out of it for some 200 000 pixels and back
  // on a slant, either through the view to end 25 000 pixels past it or
  // ending in it: half a million pixels. Then a coil of 13 turns left of the
  // view, unwinding into a line eastward through it: there the offset line
  // of a double line or jet core runs hundreds of pixels ahead of the line
  // itself, so that its rungs and hatches cross the view from outside it.
  pts coil;
  for (int i = 0; i <= 4000; ++i) {
    const double t = i * 0.02, r = 0.0005 + 0.0000007 * i;
    coil.push_back({float(599.98 + r * std::cos(t)), float(300 + r * std::sin(t))});
  }
  coil.push_back({603, 300});
  const pts zigzags[] = {{{599, 300}, {603, 300}, {603, 300.5f}, {597, 299.5f}, {597.5f, 299.4f}},
                         {{599, 300}, {603, 300}, {603, 300.5f}, {600.001f, 300}},
                         coil};
  // Recorded items whose bounding box meets the 800 x 600 viewport.
  auto in_view = [&] {
    std::vector<rec_item> out;
    for (const rec_item& it : rec->items) {
      if (it.points.empty()) continue;
      float x0 = it.points[0].x, x1 = x0, y0 = it.points[0].y, y1 = y0;
      for (const tag_mpoint& q : it.points) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
      }
      if (x1 >= 0 && x0 <= 800 && y1 >= 0 && y0 <= 600) out.push_back(it);
    }
    return out;
  };
  for (const pts& zigzag : zigzags)
    for (int code : kPatterned) {
      SCOPED_TRACE(testing::Message() << "line " << &zigzag - zigzags << ", code " << code);
      const mGraphicLinestrip l = line(code, zigzag);
      rec->items.clear();
      rec->setupProjectionViewport(0, 0);
      mGraphicLinestrip(l).Draw();
      const std::vector<rec_item> want = in_view();
      const size_t unculled = rec->items.size();
      rec->items.clear();
      rec->setupProjectionViewport(800, 600);
      mGraphicLinestrip(l).Draw();
      const std::vector<rec_item> got = in_view();
      EXPECT_GT(unculled, 1000u);
      EXPECT_GE(want.size(), 3u);
      // The view and its margin hold a few symbols more than the view itself.
      EXPECT_LE(rec->items.size(), want.size() + want.size() / 2 + 8);
      ASSERT_EQ(got.size(), want.size());
      for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].kind, want[k].kind);
        EXPECT_EQ(got[k].primitive, want[k].primitive);
        EXPECT_EQ(got[k].code, want[k].code);
        ASSERT_EQ(got[k].points.size(), want[k].points.size()) << k;
        for (size_t j = 0; j < got[k].points.size(); ++j) {
          EXPECT_NEAR(got[k].points[j].x, want[k].points[j].x, 0.01) << k << " " << j;
          EXPECT_NEAR(got[k].points[j].y, want[k].points[j].y, 0.01) << k << " " << j;
        }
      }
    }
}

// A south polar map centred on 110E: the north pole, where the projection
// cannot reach, lies some 1e20 pixels from the view.
class LinesToTheOppositePole : public Lines {
 protected:
  void SetUp() override { open_view({{PROJ_POLAR_SOUTH, 110.0f, -90.0f, 150}, 400, 300, 0.1f, 800, 600}); }
};

// A patterned line from the view to the opposite pole is drawn, and only its
// plain line or symbols near the view are sent to the toolkit: stepped along
// the line, its pattern used to run on for ever once the distances passed the
// pixel precision of a double.
TEST_F(LinesToTheOppositePole, PatternedLineEndsAndDrawsNearTheViewOnly) {
  const float lon[2] = {110, 110}, lat[2] = {-85, 90};
  tag_mpoint far{0, 0, 0};
  ASSERT_EQ(project_world2image(hMP, &far.x, &far.y, 1, lon[1], lat[1]), 0);
  ASSERT_GT(std::hypot(far.x - 400, far.y - 300), 1e18);
  for (int code : kPatterned) {
    SCOPED_TRACE(code);
    rec->items.clear();
    mGraphicLinestrip(code, 2, lon, lat).Draw();
    const auto drawn = rec->items;
    EXPECT_LT(drawn.size(), 100u);
    for (const rec_item& it : drawn) {
      if (it.kind == rec_kind::geometry && it.primitive == 3) continue;  // the line itself
      for (const tag_mpoint& q : it.points) {
        EXPECT_GT(q.x, -200);
        EXPECT_LT(q.x, 1000);
        EXPECT_GT(q.y, -200);
        EXPECT_LT(q.y, 800);
      }
    }
  }
}

// A line across the meridian opposite the map's centre (a Pacific front
// across 180 degrees on a map centred on 0) is drawn to the map's edge on
// both sides, in pieces: joined, its segment ran the long way across the
// whole map. On the polar map the meridian is no edge, and the line is
// drawn whole.
TEST_F(Lines, AcrossTheClipMeridianAreDrawnToTheMapEdgeOnBothSides) {
  struct Case {
    int type;
    float centre_lat;
    size_t pieces;
  } const cases[] = {{PROJ_MERCATOR, 20, 2}, {PROJ_LAMBERT, 40, 2}, {PROJ_EQUIDISTANT, 0, 2},
                     {PROJ_EQUAL_AREA, 0, 2}, {PROJ_POLAR_NORTH, 90, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReleaseMP(hMP);
    hMP = GetMP(c.type, 400, 300, 0.0f, c.centre_lat, 0.02f);
    proj_param = {c.type, 0.0f, c.centre_lat, 150};
    const float lon[] = {150, 170, -170, -150}, lat[] = {60, 62, 63, 60};
    for (int code : {142, 156}) {
      SCOPED_TRACE(code);
      rec->items.clear();
      mGraphicLinestrip(code, 4, lon, lat).Draw();
      // The plain line's pieces, and no stroke longer than the line's own
      // 20-degree steps.
      float step = 0;
      {
        float x0, y0, x1, y1;
        ASSERT_EQ(project_world2image(hMP, &x0, &y0, 1, 150, 60), 0);
        ASSERT_EQ(project_world2image(hMP, &x1, &y1, 1, 170, 62), 0);
        step = std::hypot(x1 - x0, y1 - y0);
      }
      size_t pieces = 0;
      for (const rec_item* it : strips()) {
        ++pieces;
        for (size_t k = 1; k < it->points.size(); ++k)
          EXPECT_LT(std::hypot(it->points[k].x - it->points[k - 1].x, it->points[k].y - it->points[k - 1].y),
                    2 * step);
      }
      EXPECT_EQ(pieces, c.pieces);
    }
  }
}

// A line drawn in pieces (cut at the meridian opposite the map's centre, or
// broken where it runs behind the orthographic globe) keeps the marks of
// its ends at its own ends only: the head of an arrow or a humped line at
// its last point, the hooks of a frost line at its first and last points;
// none where a piece meets the map's edge or the globe's limb.
TEST_F(Lines, PiecesKeepTheMarksOfTheLineEndsAtItsEndsOnly) {
  struct Row {
    const char* name;
    int type;
    float centre_lat;
    std::vector<float> lon, lat;
    bool ends_shown;
  } const rows[] = {
      {"across 180 on a map centred on 0", PROJ_EQUIDISTANT, 0, {150, 170, -170, -150}, {60, 62, 63, 60}, true},
      {"behind the globe at both ends", PROJ_ORTHOGRAPHIC, 45, {120, 100, 80, 40, 0, -40, -80, -100, -120},
       {20, 20, 20, 20, 20, 20, 20, 20, 20}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ReleaseMP(hMP);
    hMP = GetMP(r.type, 400, 300, 0.0f, r.centre_lat, 0.02f);
    proj_param = {r.type, 0.0f, r.centre_lat, 150};
    const int n = int(r.lon.size());
    tag_mpoint first{0, 0, 0}, last{0, 0, 0};
    ASSERT_EQ(project_world2image(hMP, &first.x, &first.y, 1, r.lon[0], r.lat[0]) == 0, r.ends_shown);
    ASSERT_EQ(project_world2image(hMP, &last.x, &last.y, 1, r.lon[n - 1], r.lat[n - 1]) == 0, r.ends_shown);
    const size_t ends = r.ends_shown ? 1 : 0;
    for (int code : {146, 205, 236}) {
      SCOPED_TRACE(code);
      rec->items.clear();
      mGraphicLinestrip(code, n, r.lon.data(), r.lat.data()).Draw();
      ASSERT_FALSE(strips().empty() && polygons().empty());  // the line shows
      std::vector<const rec_item*> heads;
      for (const rec_item* p : polygons())
        if (p->points.size() == 3) heads.push_back(p);
      ASSERT_EQ(heads.size(), ends);
      if (ends) {
        // The head's tip lies 25 pixels beyond the line's last point.
        const tag_mpoint& tip = heads[0]->points[1];
        EXPECT_NEAR(std::hypot(tip.x - last.x, tip.y - last.y), 25, 1);
      }
    }
    rec->items.clear();
    mGraphicLinestrip(149, n, r.lon.data(), r.lat.data()).Draw();
    std::vector<const rec_item*> hooks;
    for (const rec_item* s : strips())
      if (s->points.size() == 4) hooks.push_back(s);
    ASSERT_EQ(hooks.size(), 2 * ends);
    if (ends) {
      EXPECT_NEAR(hooks[0]->points[0].x, first.x, kTol);
      EXPECT_NEAR(hooks[0]->points[0].y, first.y, kTol);
      EXPECT_NEAR(hooks[1]->points[0].x, last.x, kTol);
      EXPECT_NEAR(hooks[1]->points[0].y, last.y, kTol);
    }
  }
}

// Every piece of a line drawn in pieces has the line's colour: the symbols
// of a piece (a front's red, blue or yellow, a jet core's own colour)
// do not carry over to the plain line of the next piece, whatever colour the
// line is drawn in (its own, highlighted, or black on the Publish theme).
TEST_F(Lines, PiecesAfterSymbolsKeepTheLineColour) {
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_EQUIDISTANT, 400, 300, 0.0f, 0.0f, 0.02f);
  proj_param = {PROJ_EQUIDISTANT, 0.0f, 0.0f, 150};
  const float lon[] = {140, 160, 179, -179, -160, -140}, lat[] = {50, 52, 53, 53, 52, 50};
  struct Drawn {
    const char* name;
    bool highlighted;
    int theme;
    unsigned colour;  // the line's colour as drawn
  } const drawn[] = {{"own colour", false, 0, 0x00FF00u},
                     {"highlighted", true, 0, mGraphicComponent::highlight_color & 0xFFFFFFu},
                     {"Publish theme", false, 1, 0x000000u}};
  const int saved_theme = mGraphicComponent::theme;
  for (const Drawn& d : drawn) {
    SCOPED_TRACE(d.name);
    mGraphicComponent::theme = d.theme;
    for (int code : {142, 143, 144, 145, 210, 222, 248}) {
      SCOPED_TRACE(code);
      rec->items.clear();
      mGraphicLinestrip l(code, 6, lon, lat, 0xFF00FF00, 2, 0);
      l.highlighted = d.highlighted;
      l.Draw();
      ASSERT_GE(strips().size(), 2u);
      ASSERT_FALSE(polygons().empty() && geometry(1).empty());  // symbols were drawn
      for (const rec_item* s : strips()) EXPECT_EQ(rgb(s), d.colour);
    }
  }
  mGraphicComponent::theme = saved_theme;
}

// A line that runs behind the globe of the orthographic map (a Pacific
// front along 20N seen from above Europe) is drawn where it shows, in one
// piece at each limb; the points it cannot show break it: joined across the
// gap, a stroke ran straight across the face of the globe.
TEST_F(Lines, BehindTheGlobeBreakTheLine) {
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_ORTHOGRAPHIC, 400, 300, 0.0f, 45.0f, 0.02f);
  proj_param = {PROJ_ORTHOGRAPHIC, 0.0f, 45.0f, 150};
  std::vector<float> lon, lat;
  for (int k = 0; k <= 16; ++k) lon.push_back(std::remainder(100.0f + 10.0f * float(k), 360.0f)), lat.push_back(20);
  // The longest step between two points the map shows one after the other.
  float step = 0;
  for (size_t k = 0; k + 1 < lon.size(); ++k) {
    float x0, y0, x1, y1;
    if (project_world2image(hMP, &x0, &y0, 1, lon[k], lat[k]) == 0 &&
        project_world2image(hMP, &x1, &y1, 1, lon[k + 1], lat[k + 1]) == 0)
      step = std::max(step, std::hypot(x1 - x0, y1 - y0));
  }
  ASSERT_GT(step, 0);
  for (int code : {142, 156}) {
    SCOPED_TRACE(code);
    rec->items.clear();
    mGraphicLinestrip(code, int(lon.size()), lon.data(), lat.data()).Draw();
    const auto s = strips();
    EXPECT_EQ(s.size(), 2u);
    for (const rec_item* it : s)
      for (size_t k = 1; k < it->points.size(); ++k)
        EXPECT_LE(std::hypot(it->points[k].x - it->points[k - 1].x, it->points[k].y - it->points[k - 1].y),
                  step * 1.01f);
  }
}

TEST_F(Lines, FewerThanTwoPointsDrawOnlyThePlainPart) {
  for (int code : {142, 146, 205, 228, 240, 241, 242, 244, 248}) {
    SCOPED_TRACE(code);
    rec->items.clear();
    line(code, {{100, 300}}).Draw();
    EXPECT_TRUE(polygons().empty());
    EXPECT_EQ(rec->count(rec_kind::shape), 0u);
  }
  mGraphicLinestrip empty(142, 0, nullptr, nullptr);
  empty.Draw();
  EXPECT_EQ(empty.n, 0);
  EXPECT_FALSE(empty.PointOnObject(0, 0, 1));
}

// A line across 180 degrees runs the short way across it, as it is drawn: a
// point on its piece near 180 picks it, a point on the long way round the
// globe (where no piece of it is drawn) does not. The same holds for a line
// whose longitudes a move took beyond 180.
TEST_F(Lines, PickedAlongTheShortWayAcross180) {
  struct Row {
    const char* name;
    std::vector<float> lon;
    float x, y;
    bool hit;
  } rows[] = {
      {"at 180 between 179 and -179", {175, 179, -179, -175}, 180, 40, true},
      {"at -180", {175, 179, -179, -175}, -180, 40, true},
      {"at -179.5", {175, 179, -179, -175}, -179.5f, 40, true},
      {"at 179.5", {175, 179, -179, -175}, 179.5f, 40, true},
      {"at 0, the long way round", {175, 179, -179, -175}, 0, 40, false},
      {"at -90, the long way round", {175, 179, -179, -175}, -90, 40, false},
      {"off the line at 180", {175, 179, -179, -175}, 180, 41, false},
      {"moved beyond 180, at -178", {175, 179, 181, 185}, -178, 40, true},
      {"moved beyond 180, at 0", {175, 179, 181, 185}, 0, 40, false},
      {"from -179 across 180 to 179", {-179, 179}, 179.8f, 40, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<float> lat(r.lon.size(), 40.0f);
    const mGraphicLinestrip l(145, int(r.lon.size()), r.lon.data(), lat.data());
    EXPECT_EQ(l.PointOnObject(r.x, r.y, 0.1f), r.hit);
  }
}

TEST_F(Lines, FindPoint) {
  const tag_mpoint p[3] = {{0, 0, 0}, {30, 0, 0}, {30, 40, 0}};
  struct Row {
    float d;
    int index;
    float x, y;
  } rows[] = {{0, 0, 0, 0},    {10, 0, 10, 0},  {30, 0, 30, 0},
              {50, 1, 30, 20}, {70, 1, 30, 40}, {90, 2, 30, 40}};
  for (const Row& r : rows) {
    tag_mpoint q;
    EXPECT_EQ(mGraphicLinestrip::findPoint(p, 3, r.d, &q), r.index) << r.d;
    EXPECT_NEAR(q.x, r.x, 1e-4);
    EXPECT_NEAR(q.y, r.y, 1e-4);
  }
  mGraphicComponent::scale = 2;  // lengths in view pixels: 50 view pixels are 25 image units
  tag_mpoint q;
  EXPECT_EQ(mGraphicLinestrip::findPoint(p, 3, 50, &q), 0);
  EXPECT_NEAR(q.x, 25, 1e-4);
}

TEST_F(Lines, ConstructorsCopiesAndEditing) {
  const float lon[2] = {100, 110}, lat[2] = {30, 30};
  struct Row {
    int code;
    int width;
    unsigned colour;
  } rows[] = {{141, 4, 0xffa52a2a}, {225, 4, 0xffa52a2a}, {150, 2, 0xffff00ff}, {143, 2, 0xffff0000},
              {208, 2, 0xff0000ff}, {151, 2, 0xff00ff00}, {222, 2, 0xffffff00}, {211, 2, 0xff000000}};
  for (const Row& r : rows) {
    mGraphicLinestrip l(r.code, 2, lon, lat);
    EXPECT_EQ(l.width, r.width) << r.code;
    EXPECT_EQ(l.colour, r.colour) << r.code;
    EXPECT_EQ(l.dash, 0);
  }
  const unsigned long next = mGraphicComponent::current_id;
  mGraphicLinestrip l(156, 2, lon, lat, 0xff010203, 3, 2);
  EXPECT_EQ(l.id, next);
  EXPECT_EQ(mGraphicComponent::current_id, next + 1);
  std::unique_ptr<mGraphicComponent> copy(l.Clone());
  EXPECT_EQ(copy->id, l.id);
  EXPECT_EQ(copy->name(), "linestrip");
  EXPECT_EQ(copy->color(), 0xff010203u);

  l.OffsetPosition(1, -1, 5);
  EXPECT_FLOAT_EQ(l.lon[0], 101);
  EXPECT_FLOAT_EQ(l.lon[1], 111);
  EXPECT_FLOAT_EQ(l.lat[0], 29);
  EXPECT_TRUE(l.PointOnObject(105, 29.05f, 0.1f));
  EXPECT_FALSE(l.PointOnObject(105, 29.5f, 0.1f));

  // Dash and width while drawing, both restored afterwards.
  rec->setLineWidth(1.5f);
  l.Draw();
  const auto s = strips();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]->line_width, 3);
  EXPECT_NE(s[0]->stipple_factor, 0);
  EXPECT_FLOAT_EQ(rec->getLineWidth(), 1.5f);
  l.highlighted = true;
  mGraphicComponent::highlight_color = 0xFF7030A0;
  rec->items.clear();
  l.Draw();
  EXPECT_EQ(rgb(strips()[0]), 0x7030A0u);
  mGraphicComponent::highlight_color = 0xFFFFFFFF;
}

}  // namespace
