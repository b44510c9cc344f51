// The drawable component tree: ids, ownership, the composite's forwarding
// and the class-wide drawing helpers (through the recording toolkit).
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_composite_component.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_kind;

// A leaf that logs what is asked of it.
struct Leaf : mGraphicComponent {
  explicit Leaf(std::vector<std::string>* log = nullptr, int* deleted = nullptr)
      : log(log), deleted(deleted) {}
  ~Leaf() override {
    if (deleted) ++*deleted;
  }
  mGraphicComponent* Clone() const override { return new Leaf(*this); }
  void Draw() override { note("draw"); }
  void OnProjChange() override { note("proj"); }
  bool PointOnObject(float x, float, float) const override { return x == hit_x; }
  void note(const char* what) {
    if (log) log->push_back(std::string(what) + std::to_string(id));
  }
  std::vector<std::string>* log;
  int* deleted;
  float hit_x = -1;
};

// Restores the class-wide view values a test changes.
struct ViewValues {
  ~ViewValues() {
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = 0;
    mGraphicComponent::offsety = 0;
  }
};

TEST(GraphicComponent, IdsAreTakenInOrderAndCopiesKeepThemUnhighlighted) {
  Leaf a, b;
  EXPECT_EQ(b.id, a.id + 1);
  a.set_highlight_status(true);
  Leaf copy(a);
  EXPECT_EQ(copy.id, a.id);
  EXPECT_FALSE(copy.highlighted);
  b.set_highlight_status(true);
  b = a;
  EXPECT_EQ(b.id, a.id);
  EXPECT_TRUE(b.highlighted) << "assignment leaves the flag as it was";
  EXPECT_EQ(a.name(), "none");
  EXPECT_EQ(mGraphicCompositeComponent().name(), "composite");
}

TEST(GraphicComponent, BaseMisuseIsReported) {
  Leaf a;
  tvtest::StderrCapture err;
  mGraphicComponent& base = a;
  base.OffsetPosition(1, 2, 0);
  EXPECT_FALSE(base.mGraphicComponent::PointOnObject(0, 0, 1));
  EXPECT_EQ(err.text(),
            "Error: do not call me (mGraphicComponent::OffsetPosition).\n"
            "Error: do not call me (mGraphicComponent::PointOnObject).\n");
}

TEST(GraphicComposite, ForwardsToChildrenInOrderAndPicksTheFirstHit) {
  std::vector<std::string> log;
  mGraphicCompositeComponent root;
  auto* a = new Leaf(&log);
  auto* b = new Leaf(&log);
  root.Add(a);
  root.Add(b);
  root.Draw();
  root.OnProjChange();
  EXPECT_EQ(log, (std::vector<std::string>{"draw" + std::to_string(a->id), "draw" + std::to_string(b->id),
                                           "proj" + std::to_string(a->id), "proj" + std::to_string(b->id)}));
  b->hit_x = 5;
  EXPECT_TRUE(root.PointOnObject(5, 0, 1));
  EXPECT_FALSE(root.PointOnObject(6, 0, 1));
  root.set_highlight_status(true);
  EXPECT_TRUE(a->highlighted);
  EXPECT_FALSE(root.highlighted);
}

TEST(GraphicComposite, RemoveByIdSearchesBelowAndAddByIdOnlyDirectChildren) {
  int deleted = 0;
  mGraphicCompositeComponent root;
  auto* mid = new mGraphicCompositeComponent();
  auto* deep = new Leaf(nullptr, &deleted);
  mid->Add(deep);
  root.Add(mid);
  const unsigned long deep_id = deep->id;

  // A label aimed at a grandchild is not taken.
  Leaf stray(nullptr, nullptr);
  root.Add(deep_id, &stray);
  EXPECT_EQ(mid->getChildren().size(), 1u);
  // Aimed at the direct child it is.
  auto* label = new Leaf(nullptr, &deleted);
  root.Add(mid->id, label);
  ASSERT_EQ(mid->getChildren().size(), 2u);

  EXPECT_EQ(root.Remove(987654321ul), 0u);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(root.Remove(deep_id), deep_id);
  EXPECT_EQ(deleted, 1);
  ASSERT_EQ(root.getChildren().size(), 1u) << "the intermediate child stays";
  EXPECT_EQ(mid->getChildren().size(), 1u);

  Leaf outsider;
  root.Remove(&outsider);  // not a child: nothing happens
  root.Remove(mid);
  EXPECT_TRUE(root.getChildren().empty());
  EXPECT_EQ(deleted, 2);
}

TEST(GraphicComposite, CopiesAndAssignmentCloneTheChildren) {
  int deleted = 0;
  mGraphicCompositeComponent src;
  src.Add(new Leaf(nullptr, &deleted));
  src.Add(new Leaf(nullptr, &deleted));
  mGraphicCompositeComponent copy(src);
  ASSERT_EQ(copy.getChildren().size(), 2u);
  EXPECT_NE(copy.getChildren()[0], src.getChildren()[0]);
  EXPECT_EQ(copy.getChildren()[0]->id, src.getChildren()[0]->id);

  mGraphicCompositeComponent other;
  other.Add(new Leaf(nullptr, &deleted));
  other = src;
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(other.getChildren().size(), 2u);
  other = other;  // self-assignment keeps the children
  EXPECT_EQ(other.getChildren().size(), 2u);
  EXPECT_EQ(deleted, 1);
  std::unique_ptr<mGraphicComponent> clone(src.Clone());
  EXPECT_EQ(clone->id, src.id);
}

TEST(GraphicComponentHelpers, VectorArrowPointsDownwind) {
  tvtest::RecordingScope rec;
  ViewValues restore;
  mgral::setupProjectionViewport(400, 300);
  struct {
    const char* wind;
    float direction;
    float ex, ey;  // expected shaft end in window pixels from (100, 100)
  } rows[] = {
      {"westerly", 270, 120, 100},  // blows toward the east
      {"northerly", 0, 100, 120},   // blows toward the south: down the screen
      {"easterly", 90, 80, 100},
      {"southerly", 180, 100, 80},
  };
  for (float zoom : {1.0f, 2.0f}) {
    mGraphicComponent::scale = zoom;
    mgral::setupModelView(0, 0, zoom, zoom);
    for (const auto& r : rows) {
      rec->items.clear();
      mGraphicComponent::drawVectorArrow(20, r.direction, 100 / zoom, 100 / zoom);
      ASSERT_EQ(rec->count(rec_kind::geometry), 1u);
      const auto& g = *rec->of(rec_kind::geometry)[0];
      EXPECT_EQ(g.primitive, 1);
      ASSERT_EQ(g.points.size(), 6u);
      EXPECT_NEAR(g.points[1].x, r.ex, 1e-3) << r.wind << " zoom " << zoom;
      EXPECT_NEAR(g.points[1].y, r.ey, 1e-3) << r.wind << " zoom " << zoom;
      // The head strokes lie behind the tip, 4 pixels away.
      for (int k : {2, 4}) {
        const float hx = g.points[k].x - g.points[1].x, hy = g.points[k].y - g.points[1].y;
        EXPECT_NEAR(std::hypot(hx, hy), 4, 1e-3);
        EXPECT_LT(hx * (r.ex - 100) + hy * (r.ey - 100), 0) << r.wind;
      }
    }
  }
}

TEST(GraphicComponentHelpers, SymbolsTextsAndBarbsKeepTheirScreenSize) {
  tvtest::RecordingScope rec;
  ViewValues restore;
  mgral::setupProjectionViewport(400, 300);
  mGraphicComponent::scale = 4;
  mgral::setupModelView(10, 20, 4, 4);
  mGraphicComponent::drawWind(std::numeric_limits<float>::quiet_NaN(), 0, 5, 5);
  mGraphicComponent::drawWind(12.0f, 0, 5, 5);
  mGraphicComponent::drawWeatherSymbol(169, 5, 5, 0, 0, 60);
  mGraphicComponent::drawStation(5, 5, 0, 0);
  mgral::setFont(3);
  mGraphicComponent::drawString("ab", 5, 5, 0, 0, 0, 1.0f);
  mgral::setFont(7);  // a large-text slot past the table draws nothing
  mGraphicComponent::drawString("ab", 5, 5, 0, 0, 0, 1.0f);

  const auto winds = rec->of(rec_kind::wind);
  ASSERT_EQ(winds.size(), 2u);
  EXPECT_EQ(winds[0]->wind_list, 0) << "a speed that is not a number draws as calm";
  EXPECT_EQ(winds[1]->wind_list, 12);
  EXPECT_NEAR(winds[1]->points[0].x, 30, 1e-3);
  EXPECT_NEAR(winds[1]->points[0].y, 40, 1e-3);
  EXPECT_NEAR(winds[1]->pixel_scale, 0.2, 1e-5);
  // A northerly's shaft points north (up), 20 pixels.
  EXPECT_NEAR(winds[1]->points[1].y, 20, 1e-3);
  const auto sym = rec->of(rec_kind::weather);
  ASSERT_EQ(sym.size(), 1u);
  EXPECT_EQ(sym[0]->symbol.entry, 60);
  EXPECT_NEAR(sym[0]->pixel_scale, 0.15, 1e-5);
  EXPECT_NEAR(rec->of(rec_kind::station)[0]->pixel_scale, 0.2, 1e-5);
  const auto texts = rec->of(rec_kind::text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, L"ab");
  EXPECT_EQ(texts[0]->font, 3);
  EXPECT_NEAR(texts[0]->pixel_scale, 0.6, 1e-5);
}

TEST(GraphicComponentHelpers, TextOffsetsAreInCharacterCellsAtEveryZoom) {
  tvtest::RecordingScope rec;
  ViewValues restore;
  mgral::setupProjectionViewport(400, 300);
  mgral::setFont(4);
  for (float zoom : {1.0f, 3.0f}) {
    rec->items.clear();
    mgral::setupModelView(0, 0, zoom, zoom);
    mgral::drawString("abcdef", 100 / zoom, 50 / zoom, -0.5f, 1, 0, 1, zoom);
    const auto& t = *rec->of(rec_kind::text)[0];
    EXPECT_NEAR(t.points[0].x, 100 - 24, 1e-3) << "centred: 6 cells of 8 pixels";
    EXPECT_NEAR(t.points[0].y, 60, 1e-3);
  }
  mgral::setFont(6);  // the 24-point raster slots double their offsets
  rec->items.clear();
  mgral::setupModelView(0, 0, 1, 1);
  mgral::drawString("abcdef", 100, 50, 1, 0, 0, 1, 1);
  EXPECT_NEAR(rec->of(rec_kind::text)[0]->points[0].x, 116, 1e-3);
}

// A projection for the helpers that convert through hMP; released after use.
struct BaseProjection {
  BaseProjection(int type, float lon0, float lat0) {
    saved = proj_param;
    proj_param.ProjectionType = type;
    proj_param.ProjectionCenterLon = lon0;
    proj_param.ProjectionCenterLat = lat0;
    handle = GetMP(type, 0, 0, lon0, lat0, 0.01f);
    old = hMP;
    hMP = handle;
  }
  ~BaseProjection() {
    ReleaseMP(handle);
    hMP = old;
    proj_param = saved;
  }
  tavrixproj_param saved;
  int handle, old;
};

TEST(GraphicComponentHelpers, WindDeltaIsZeroWhereMeridiansAreVertical) {
  BaseProjection eqc(PROJ_EQUIDISTANT, 110, 30);
  ASSERT_GE(hMP, 0);
  EXPECT_NEAR(mGraphicComponent::compute_wind_delta(80, 45), 0, 1e-4);
  EXPECT_NEAR(mGraphicComponent::compute_wind_delta(150, -20), 0, 1e-4);
}

TEST(GraphicComponentHelpers, WindDeltaFollowsConvergingMeridians) {
  BaseProjection lcc(PROJ_LAMBERT, 110, 30);
  ASSERT_GE(hMP, 0);
  EXPECT_NEAR(mGraphicComponent::compute_wind_delta(110, 40), 0, 1e-3);
  // East of the centre meridian north leans back toward it (to the left on
  // the map, a counter-clockwise turn).
  const float east = mGraphicComponent::compute_wind_delta(130, 40);
  EXPECT_LT(east, -1);
  EXPECT_NEAR(mGraphicComponent::compute_wind_delta(90, 40), -east, 1e-2);
}

// Within a degree of the pole the point a degree north is past it: local
// north is found from the point a degree south, and on a polar map centred
// on 110E it is the direction from the point to the pole, as a degree
// further from the pole.
TEST(GraphicComponentHelpers, WindDeltaNearThePole) {
  for (const auto& [type, lat0] : {std::pair{PROJ_POLAR_NORTH, 90.0f}, std::pair{PROJ_POLAR_SOUTH, -90.0f}}) {
    BaseProjection polar(type, 110, lat0);
    ASSERT_GE(hMP, 0);
    const float sign = lat0 > 0 ? 1.0f : -1.0f;
    for (const float lon : {200.0f, 20.0f, 150.0f}) {
      SCOPED_TRACE(lon);
      const float further = mGraphicComponent::compute_wind_delta(lon, sign * 88.5f);
      EXPECT_GT(std::fabs(further), 1) << "the meridian leans on this map";
      EXPECT_NEAR(mGraphicComponent::compute_wind_delta(lon, sign * 89.5f), further, 0.01);
    }
  }
}

TEST(GraphicComponentHelpers, GeographicRangeRaisesTheRightEdgePastTheDateline) {
  tvtest::RecordingScope rec;
  ViewValues restore;
  BaseProjection eqc(PROJ_EQUIDISTANT, 110, 30);
  ASSERT_GE(hMP, 0);
  mgral::setupProjectionViewport(800, 600);
  // Put the image point of (-175, 50) at the top-right window corner and
  // (100, 0) at the bottom-left one.
  float rx = 0, ry = 0, lx = 0, ly = 0;
  ASSERT_EQ(project_world2image(hMP, &rx, &ry, 1, -175, 50), 0);
  ASSERT_EQ(project_world2image(hMP, &lx, &ly, 1, 100, 0), 0);
  mGraphicComponent::scale = 800 / (rx - lx);
  mGraphicComponent::offsetx = -lx * mGraphicComponent::scale;
  mGraphicComponent::offsety = 600 - ly * mGraphicComponent::scale;
  float lonmin, lonmax, latmin, latmax;
  mGraphicComponent::getGeographicRange(&lonmin, &lonmax, &latmin, &latmax);
  EXPECT_NEAR(lonmax, 185, 0.01);
  EXPECT_NEAR(lonmin, 100, 0.01);
  EXPECT_NEAR(latmin, 0, 0.01);
  EXPECT_GT(latmax, 49);

  // n pixels to the right cover n / scale image units.
  const float d = mGraphicComponent::computeWorldDistance(120, 20, 100);
  EXPECT_NEAR(d, 100 * 85.0 / 800, 0.2);
  const int d2 = mGraphicComponent::computeDeviceDistanceSqr(120, 20, 130, 20);
  EXPECT_NEAR(std::sqrt(static_cast<double>(d2)), 10 * 800 / 85.0, 2);
}

// The pole opposite a polar map's centre lies at the ends of the window's
// pixel range: the distance to it is the largest there is, not a sum that
// overflows.
TEST(GraphicComponentHelpers, DeviceDistanceToTheOppositePoleIsTheLargest) {
  tvtest::RecordingScope rec;
  ViewValues restore;
  BaseProjection south(PROJ_POLAR_SOUTH, 110, -90);
  ASSERT_GE(hMP, 0);
  mgral::setupProjectionViewport(800, 600);
  mGraphicComponent::scale = 1;
  mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
  EXPECT_EQ(mGraphicComponent::computeDeviceDistanceSqr(110, -90, 155, 90), INT_MAX);
  EXPECT_EQ(mGraphicComponent::computeDeviceDistanceSqr(155, 90, 110, -90), INT_MAX);
}

}  // namespace
