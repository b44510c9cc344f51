// The stamp layer: one contour per member, one member shown at a time and
// stepped through, the thumbnail view, and what is drawn of an opened file.
#include "layers/mgraphic_layer_stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "render/map_projection.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_kind;

// Member k: one closed isoline around 10E*k..10E*k+5, 20N..25N and its
// shaded square.
tag_tavrix_data118 stamps(int members, int declared) {
  tag_tavrix_data118 r;
  std::snprintf(r.desc, sizeof r.desc, "%s", "ENS_500HGT");
  r.year = 2024;
  r.nmembers = declared;
  for (int k = 0; k < members; ++k) {
    tag_stamp_member m;
    tag_isoline iso;
    iso.value = 5880 - 40 * k;
    iso.closed = true;
    const double x = 10.0 * k;
    for (auto [lon, lat] : {std::pair{x, 20.0}, {x + 5, 20.0}, {x + 5, 25.0}, {x, 25.0}, {x, 20.0}})
      iso.points.push_back({lon, lat, false});
    iso.npoints = int64_t(iso.points.size());
    m.lines.push_back(iso);
    m.nlines = 1;
    tag_shade_isoline shade;
    shade.color = 3;
    shade.value = iso.value;
    shade.points.assign(iso.points.begin(), iso.points.end() - 1);
    shade.npoints = int64_t(shade.points.size());
    m.shades.push_back(shade);
    m.nshades = 1;
    r.members.push_back(m);
  }
  return r;
}

class StampLayer : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(tvtest::world_view);
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
  }
  // The isolines drawn (from the contour's kept strokes; the colour bar is
  // drawn in window pixels beside them).
  std::vector<const tvtest::rec_item*> isolines() const {
    std::vector<const tvtest::rec_item*> out;
    for (const auto* s : strokes())
      if (s->strokes) out.push_back(s);
    return out;
  }
  // The longitude at the west edge of the isolines drawn.
  float drawn_west() {
    float west = 1e9f;
    for (const auto* s : isolines())
      for (const tag_mpoint& p : s->points) west = std::min(west, p.x);
    float lon = 0, lat = 0;
    EXPECT_EQ(project_image2world(hMP, &lon, &lat, 1, west, 300), 0);
    return lon;
  }
};

TEST_F(StampLayer, EveryMemberIsAContourAndTheFirstIsShown) {
  mGraphicLayerStamp layer("s.txt", stamps(3, 3));
  EXPECT_EQ(layer.name(), "ENS_500HGT");
  ASSERT_EQ(layer.contour_count, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(layer.contours[size_t(k)].element, 1);
    EXPECT_EQ(layer.contours[size_t(k)].shown, k == 0 ? 1 : 0) << k;
    EXPECT_TRUE(layer.contours[size_t(k)].ia.shade);
    EXPECT_FALSE(layer.contours[size_t(k)].ia.is_set);
    EXPECT_NE(layer.contours[size_t(k)].contour, nullptr);
  }
  EXPECT_TRUE(layer.thumbnail_view);
  EXPECT_FALSE(layer.show_thumbnail_names);
  // Without thumbnails the shown member is drawn, shaded with its isoline.
  layer.Draw();
  EXPECT_NEAR(drawn_west(), 0.0f, 0.1f);
  EXPECT_GT(rec->count(rec_kind::polygon), 0u);
  rec->items.clear();
  layer.DrawAlwaysOn();
  EXPECT_FALSE(rec->items.empty()) << "the colour bar of the shaded member";

  // A header that counts more members than were read builds those read; one
  // that counts fewer builds as many as it counts.
  mGraphicLayerStamp more("s.txt", stamps(2, 5));
  EXPECT_EQ(more.contour_count, 2);
  mGraphicLayerStamp fewer("s.txt", stamps(3, 1));
  EXPECT_EQ(fewer.contour_count, 1);
}

TEST_F(StampLayer, EnumeratingStepsThroughTheMembersAndStartsAgain) {
  mGraphicLayerStamp layer("s.txt", stamps(3, 3));
  int i = 0;
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(layer.EnumerateMember(&i)) << k;
    EXPECT_EQ(i, k + 1);
    EXPECT_EQ(layer.current_member, k);
    for (int m = 0; m < 3; ++m) EXPECT_EQ(layer.contours[size_t(m)].shown, m == k ? 1 : 0) << k << m;
    EXPECT_FALSE(layer.contours[size_t(k)].param.color_bar) << "no colour bar while stepping";
    rec->items.clear();
    layer.Draw();
    EXPECT_NEAR(drawn_west(), 10.0f * k, 0.1f) << k;
  }
  EXPECT_FALSE(layer.EnumerateMember(&i));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(layer.current_member, 0);
  EXPECT_EQ(layer.contours[0].shown, 1);
  EXPECT_EQ(layer.contours[2].shown, 0);
  EXPECT_TRUE(layer.contours[0].param.color_bar);
  EXPECT_TRUE(layer.contours[2].param.color_bar);
  int out_of_range = -4;
  EXPECT_FALSE(layer.EnumerateMember(&out_of_range));
  EXPECT_EQ(out_of_range, 0);
  EXPECT_FALSE(layer.EnumerateMember(nullptr));
}

TEST_F(StampLayer, ThumbnailsTakeTheViewOnceThereAreAny) {
  mGraphicLayerStamp layer("s.txt", stamps(2, 2));
  layer.AddStamp(nullptr);
  EXPECT_TRUE(layer.thumbnails.empty());
  const unsigned char px[4] = {10, 20, 30, 255};
  layer.AddStamp(new mGraphicThumbnail("member 1", px, 1, 1, 0, 0, 50, 50));
  ASSERT_EQ(layer.thumbnails.size(), 1u);
  mGraphicComponent::theme = 1;
  layer.Draw();
  const auto clears = rec->of(rec_kind::clear);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(tvtest::rgb(clears[0]), 0x202020u);
  EXPECT_EQ(rec->count(rec_kind::texture), 1u);
  EXPECT_EQ(rec->count(rec_kind::text), 0u) << "names off";
  EXPECT_TRUE(isolines().empty()) << "no member in the thumbnail view";

  layer.thumbnail_view = false;
  rec->items.clear();
  layer.Draw();
  EXPECT_EQ(rec->count(rec_kind::clear), 0u);
  EXPECT_FALSE(isolines().empty());
}

// A member's closed contour is shaded the way its outline is drawn, the
// short way between its points: one written in -180..180 across 180 (165
// to -175, as a file with the longitudes of the others shifted by 165
// holds it) fills the same 20 degrees as the one written past 180, on maps
// centred on either side of 180; it was filled round the rest of the globe,
// its own square left empty. A cap round a pole along the seam (0 to 360 in
// small steps) or along a whole turn in one edge keeps its whole turn.
TEST_F(StampLayer, ClosedContoursAreShadedTheShortWayBetweenTheirPoints) {
  struct tagCase {
    const char* name;
    std::vector<std::pair<double, double>> points;
    double west, east, area;  // what its pieces cover: longitudes brought into 0..360, square degrees
  };
  std::vector<std::pair<double, double>> seam_cap;  // 60N to the pole, 10 degrees a step
  for (int lon = 0; lon <= 360; lon += 10) seam_cap.push_back({double(lon), 60});
  seam_cap.push_back({360, 90});
  seam_cap.push_back({0, 90});
  const tagCase cases[] = {
      {"written across 180", {{165, 10}, {-175, 10}, {-175, 30}, {165, 30}}, 165, 185, 400},
      {"written past 180", {{165, 10}, {185, 10}, {185, 30}, {165, 30}}, 165, 185, 400},
      {"written from -175", {{-175, 30}, {165, 30}, {165, 10}, {-175, 10}}, 165, 185, 400},
      {"cap along the seam", seam_cap, 0, 360, 360 * 30},
      {"cap along a whole turn", {{-180, 60}, {180, 60}, {180, 90}, {-180, 90}}, 0, 360, 360 * 30},
  };
  tag_tavrix_data118 r = stamps(0, std::size(cases));
  for (const tagCase& t : cases) {
    tag_stamp_member m;
    tag_isoline iso;
    iso.value = 5880;
    iso.closed = true;
    tag_shade_isoline shade;
    shade.color = 3;
    shade.value = 5880;
    for (auto [x, y] : t.points) iso.points.push_back({x, y, false}), shade.points.push_back({x, y, false});
    iso.points.push_back(iso.points.front());
    iso.npoints = int64_t(iso.points.size());
    shade.npoints = int64_t(shade.points.size());
    m.lines.push_back(iso), m.shades.push_back(shade);
    m.nlines = m.nshades = 1;
    r.members.push_back(m);
  }
  for (const float lon0 : {180.0f, 110.0f, -170.0f, 0.0f}) {
    tavrixproj_param view = tvtest::world_view.param;
    view.ProjectionCenterLon = lon0;
    TearDown();
    open_view({view, 500, 400, 0.02f, 1000, 800});
    mGraphicLayerStamp layer("s.txt", r);
    ASSERT_EQ(layer.contour_count, int(std::size(cases)));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      const tagCase& t = cases[k];
      SCOPED_TRACE(testing::Message() << t.name << ", centre " << lon0);
      double area = 0, covered = 0;
      for (const mGraphicContour::shade_piece& p : layer.contours[k].contour->shade_pieces()) {
        double a = 0, lo = 1e9, hi = -1e9;
        for (std::size_t i = 0; i < p.points.size(); ++i) {
          const tag_mpoint& u = p.points[i];
          const tag_mpoint& v = p.points[(i + 1) % p.points.size()];
          a += double(u.x) * v.y - double(v.x) * u.y;
          lo = std::min(lo, double(u.x)), hi = std::max(hi, double(u.x));
        }
        area += std::fabs(a) / 2;
        const double turns = std::floor(lo / 360.0);
        lo -= 360 * turns, hi -= 360 * turns;
        covered += hi - lo;
        if (t.east - t.west < 360) {
          EXPECT_TRUE(lo >= t.west - 1e-3 && hi <= t.east + 1e-3) << lo << " to " << hi;
        }
      }
      EXPECT_NEAR(area, t.area, t.area * 1e-3);
      EXPECT_NEAR(covered, t.east - t.west, 1e-2) << "the polygon's longitudes, in one piece or two";
    }
    // The record keeps the longitudes as the file wrote them.
    EXPECT_EQ(layer.record().members[0].shades[0].points[1].x, -175);
  }
}

TEST_F(StampLayer, FollowsAProjectionChange) {
  mGraphicLayerStamp layer("s.txt", stamps(1, 1));
  layer.Draw();
  ASSERT_FALSE(isolines().empty());
  const float before = isolines()[0]->points[0].x;
  // A second handle of another centre takes the base map's place.
  const int old_handle = hMP;
  hMP = GetMP(PROJ_EQUIDISTANT, 500, 400, 100.0f, 0.0f, 0.02f);
  ASSERT_GE(hMP, 0);
  layer.OnProjChange();
  rec->items.clear();
  layer.Draw();
  ASSERT_FALSE(isolines().empty());
  EXPECT_GT(std::abs(isolines()[0]->points[0].x - before), 1.0f);
  ReleaseMP(hMP);
  hMP = old_handle;
}

}  // namespace
