// The shapefile layer: outlines and tessellated polygons from its two
// display lists, which parameter changes rebuild which list, the clip
// meridian, the session line and files that cannot be read.
#include "layers/mgraphic_layer_esri_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/map_projection.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_kind;

tag_mapline line(std::vector<std::pair<float, float>> pts, bool closed) {
  tag_mapline l;
  l.closed = closed ? 1 : 0;
  for (auto [x, y] : pts) l.points.push_back({x, y, 0});
  l.npoints = static_cast<int>(l.points.size());
  return l;
}

tavrix_map map_of(std::vector<tag_mapline> lines) {
  tavrix_map m;
  m.description = "in memory";
  for (tag_mapline& l : lines) {
    m.max_points = std::max(m.max_points, l.points.size());
    m.geo_lines.push_back(std::move(l));
  }
  return m;
}

// Whether a point lies in one of the recorded filled rings (crossings; a
// lake joined into its land's ring is left out).
bool filled_at(const tvtest::recording_toolkit& rec, float lon, float lat) {
  tag_mpoint q{0, 0, 0};
  EXPECT_EQ(project_world2image(hMP, &q.x, &q.y, 1, lon, lat), 0);
  for (const auto* it : rec.of(rec_kind::polygon)) {
    const auto& r = it->points;
    bool in = false;
    for (size_t k = 0, j = r.size() - 1; k < r.size(); j = k++)
      if ((r[k].y > q.y) != (r[j].y > q.y) && q.x < (r[j].x - r[k].x) * (q.y - r[k].y) / (r[j].y - r[k].y) + r[k].x)
        in = !in;
    if (in) return true;
  }
  return false;
}

class ShapeLayer : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override { open_view(tvtest::world_view); }
};

TEST_F(ShapeLayer, PolygonFileIsFilledUnderItsOutlines) {
  mGraphicLayerEsriShape layer(tvtest::fixture("shapes/polygons.shp"));
  EXPECT_EQ(layer.kind, 3);
  EXPECT_EQ(layer.name(), "polygons.shp");
  EXPECT_NE(layer.outline_list, 0u);
  EXPECT_NE(layer.polygon_list, 0u);
  EXPECT_EQ(rec->live_lists(), 2u);
  layer.Draw();
  // Three rings (two of one shape, the open one closed by the reader); the
  // null shape has none.
  const auto polygons = rec->of(rec_kind::polygon);
  const auto outlines = strokes();
  ASSERT_EQ(polygons.size(), 3u);
  ASSERT_EQ(outlines.size(), 3u);
  EXPECT_LT(polygons.back(), outlines.front()) << "the fill lies under the outlines";
  EXPECT_EQ(tvtest::rgb(polygons[0]), 0xbe4444u);
  for (const auto* o : outlines) {
    // A ring is stroked round to its first point (a line strip: as a line
    // loop, the toolkit's list broke long rings with a chord).
    EXPECT_EQ(o->primitive, 3);
    ASSERT_GE(o->points.size(), 4u);
    EXPECT_EQ(o->points.front().x, o->points.back().x) << "closed rings end on their first point";
    EXPECT_EQ(o->points.front().y, o->points.back().y);
    EXPECT_EQ(tvtest::rgb(o), 0xffc000u);
    EXPECT_EQ(o->line_width, 1.0f);
    EXPECT_EQ(o->stipple_factor, 0);
    ASSERT_EQ(o->lists.size(), 1u);
    EXPECT_EQ(o->lists[0], layer.outline_list);
  }
  // The first ring's corner 0E 0N where the projection puts it.
  float x, y;
  ASSERT_EQ(project_world2image(hMP, &x, &y, 1, 0, 0), 0);
  bool corner = false;
  for (const tag_mpoint& p : polygons[0]->points)
    corner |= std::abs(p.x - x) < 0.01f && std::abs(p.y - y) < 0.01f;
  EXPECT_TRUE(corner);
}

// The layer is named after its file, shown as system text (GBK).
TEST_F(ShapeLayer, AChineseFileNameIsTheNameAsSystemText) {
  tvtest::TempDir dir;
  const std::string stem = dir.file("\xE9\x99\x86\xE5\x9C\xB0");  // "陆地"
  for (const char* ext : {".shp", ".shx"}) {
    std::ifstream in(tvtest::fixture(std::string("shapes/polygons") + ext), std::ios::binary);
    std::ofstream out(stem + ext, std::ios::binary);
    out << in.rdbuf();
  }
  mGraphicLayerEsriShape layer(stem + ".shp");
  EXPECT_EQ(layer.kind, 3);
  EXPECT_EQ(layer.name(), "\xC2\xBD\xB5\xD8.shp");
}

TEST_F(ShapeLayer, OnlyClosedRingsOfMoreThanTwoPointsAreFilled) {
  mGraphicLayerEsriShape layer(
      "mem.shp",
      map_of({line({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true), line({{20, 0}, {25, 5}}, true),
              line({{30, 0}, {35, 5}, {40, 0}}, false)}),
      3);
  layer.Draw();
  EXPECT_EQ(rec->count(rec_kind::polygon), 1u);
  const auto outlines = strokes();
  ASSERT_EQ(outlines.size(), 3u) << "every line is outlined";
  ASSERT_EQ(outlines[1]->points.size(), 3u) << "the closed ring of two points, round to its first";
  EXPECT_EQ(outlines[1]->points[2].x, outlines[1]->points[0].x);
  ASSERT_EQ(outlines[2]->points.size(), 3u) << "the open line, not closed";
  EXPECT_NE(outlines[2]->points[2].x, outlines[2]->points[0].x);

  // An arc file is outlined only, whatever the fill switch says.
  rec->items.clear();
  mGraphicLayerEsriShape arcs(tvtest::fixture("shapes/arcs.shp"));
  EXPECT_EQ(arcs.kind, 2);
  EXPECT_EQ(arcs.param.fill, 1);
  EXPECT_EQ(arcs.polygon_list, 0u);
  arcs.Draw();
  EXPECT_EQ(rec->count(rec_kind::polygon), 0u);
  EXPECT_GE(strokes().size(), 3u);
  for (const auto* o : strokes()) EXPECT_EQ(o->primitive, 3);
}

TEST_F(ShapeLayer, OnlyANewFillColourOfAPolygonFileRebuildsItsList) {
  mGraphicLayerEsriShape layer(tvtest::fixture("shapes/polygons.shp"));
  const unsigned outline = layer.outline_list, polygon = layer.polygon_list;
  tagGraphicEsriShapeParam p = layer.param;
  p.border_color = 0xff0000ff;
  p.border_width = 3;
  p.style = 2;
  layer.set_shape_param(p);
  EXPECT_EQ(layer.outline_list, outline);
  EXPECT_EQ(layer.polygon_list, polygon);
  layer.Draw();
  for (const auto* o : strokes()) {
    EXPECT_EQ(tvtest::rgb(o), 0x0000ffu);
    EXPECT_EQ(o->line_width, 3.0f);
    EXPECT_NE(o->stipple_factor, 0);
  }
  EXPECT_EQ(rec->getLineWidth(), 1.0f) << "the line width is given back";

  p.fill_color = 0x00102030;
  layer.set_shape_param(p);
  EXPECT_EQ(layer.outline_list, outline);
  EXPECT_NE(layer.polygon_list, polygon);
  EXPECT_EQ(rec->live_lists(), 2u) << "the old polygon list was deleted";
  rec->items.clear();
  layer.Draw();
  EXPECT_EQ(tvtest::rgb(rec->of(rec_kind::polygon)[0]), 0x102030u);

  // Filling off: the outlines only.
  p.fill = 0;
  layer.set_shape_param(p);
  rec->items.clear();
  layer.Draw();
  EXPECT_EQ(rec->count(rec_kind::polygon), 0u);
  EXPECT_EQ(strokes().size(), 3u);

  mGraphicLayerEsriShape arcs(tvtest::fixture("shapes/arcs.shp"));
  const unsigned arc_outline = arcs.outline_list;
  arcs.set_shape_param(p);
  EXPECT_EQ(arcs.outline_list, arc_outline);
  EXPECT_EQ(arcs.polygon_list, 0u);
  EXPECT_EQ(arcs.param.fill_color, 0x00102030u);
}

TEST_F(ShapeLayer, LinesAreCutAtTheMeridianOppositeTheCentre) {
  struct Row {
    float centre, from, to;
    size_t pieces;
  } rows[] = {
      {110, -80, -60, 2},                      // cut at 70W
      {110, 100, 130, 1}, {-60, 110, 130, 2},  // at 120E
      {0, 170, -170, 2},                       // at 180
      {0, -10, 10, 1},
  };
  for (const Row& r : rows) {
    proj_param.ProjectionCenterLon = r.centre;
    mGraphicLayerEsriShape layer("mem.shp", map_of({line({{r.from, 10}, {r.to, 10}}, false)}), 2);
    EXPECT_EQ(layer.map.draw_lines.size(), r.pieces) << r.centre << " " << r.from;
  }
  proj_param.ProjectionCenterLon = tvtest::world_view.param.ProjectionCenterLon;

  // A projection change cuts, projects and lists again.
  mGraphicLayerEsriShape layer("mem.shp", map_of({line({{100, 10}, {130, 10}}, false)}), 2);
  const float x = layer.map.draw_lines[0].points[0].x;
  proj_param.ProjectionCenterLon = -60;
  layer.OnProjChange();
  EXPECT_EQ(layer.map.draw_lines.size(), 2u);
  EXPECT_NE(layer.outline_list, 0u);
  EXPECT_EQ(rec->live_lists(), 1u);
  EXPECT_FLOAT_EQ(layer.map.draw_lines[0].points[0].x, x) << "the same projection handle";
  proj_param.ProjectionCenterLon = tvtest::world_view.param.ProjectionCenterLon;
}

// A polygon across the clip meridian is filled whole, and its outline
// drawn without the join the clipper makes along that meridian (on a polar
// map a straight line out of the pole).
TEST_F(ShapeLayer, OutlinesLeaveOutTheJoinAlongTheClipMeridian) {
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_POLAR_NORTH, 400, 300, 110.0f, 90.0f, 0.06f);
  const tavrixproj_param saved = proj_param;
  proj_param = {PROJ_POLAR_NORTH, 110.0f, 90.0f, 150};
  {
    mGraphicLayerEsriShape layer("mem.shp", map_of({line({{-80, 50}, {-60, 50}, {-60, 60}, {-80, 60}}, true)}), 3);
    layer.Draw();
    float x50, y50, x60, y60;
    ASSERT_EQ(project_world2image(hMP, &x50, &y50, 1, -70, 50), 0);
    ASSERT_EQ(project_world2image(hMP, &x60, &y60, 1, -70, 60), 0);
    auto at = [](const tag_mpoint& p, float x, float y) { return std::hypot(p.x - x, p.y - y) < 0.01; };
    size_t segments = 0;
    for (const auto* o : strokes()) {
      const size_t n = o->points.size();
      for (size_t k = 0; k + 1 < n + (o->primitive == 2 ? 1 : 0); ++k, ++segments) {
        const tag_mpoint &a = o->points[k], &b = o->points[(k + 1) % n];
        EXPECT_FALSE((at(a, x50, y50) && at(b, x60, y60)) || (at(a, x60, y60) && at(b, x50, y50)))
            << "a stroke along 70W";
      }
    }
    EXPECT_EQ(segments, 6u) << "the ring's own four sides, two of them cut in two";
    ASSERT_EQ(rec->of(rec_kind::polygon).size(), 2u) << "both halves filled";
  }
  proj_param = saved;
}

// An open line of the file that runs along the clip meridian is drawn
// there: on a north polar map about 0 degrees, a date line along 180 from
// 60N to the pole runs straight up from the pole inside the map.
TEST_F(ShapeLayer, AnOpenLineAlongTheClipMeridianIsDrawn) {
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_POLAR_NORTH, 400, 300, 0.0f, 90.0f, 0.06f);
  const tavrixproj_param saved = proj_param;
  proj_param = {PROJ_POLAR_NORTH, 0.0f, 90.0f, 150};
  for (const float end : {180.0f, -180.0f}) {
    SCOPED_TRACE(end);
    rec->items.clear();
    mGraphicLayerEsriShape layer("mem.shp", map_of({line({{end, 60}, {end, 75}, {end, 90}}, false)}), 2);
    layer.Draw();
    float x60, y60, xp, yp;
    ASSERT_EQ(project_world2image(hMP, &x60, &y60, 1, 180, 60), 0);
    ASSERT_EQ(project_world2image(hMP, &xp, &yp, 1, 0, 90), 0);
    double stroked = 0;
    for (const auto* o : strokes())
      for (size_t k = 0; k + 1 < o->points.size(); ++k)
        stroked += std::hypot(o->points[k + 1].x - o->points[k].x, o->points[k + 1].y - o->points[k].y);
    EXPECT_NEAR(stroked, std::hypot(x60 - xp, y60 - yp), 0.5) << "the line from 60N to the pole";
  }
  proj_param = saved;
}

// A lake across the clip meridian is cut in two with its land: each half
// is left out of the fill of the land's half that holds it, also the half
// whose first point lies on the cut, on the land's own edge.
TEST_F(ShapeLayer, ALakeAcrossTheClipMeridianStaysOutOfBothHalvesOfItsLand) {
  // The map centred at 0 cuts the square across 180 degrees, centred at
  // 110E the one across 70W.
  for (const float centre : {0.0f, 110.0f}) {
    SCOPED_TRACE(centre);
    ReleaseMP(hMP);
    hMP = GetMP(PROJ_EQUIDISTANT, 500, 400, centre, 0.0f, 0.02f);
    proj_param.ProjectionCenterLon = centre;
    rec->items.clear();
    mGraphicLayerEsriShape layer(tvtest::fixture("shapes/across.shp"));
    layer.Draw();
    auto filled = [&](float lon, float lat) { return filled_at(*rec, lon, lat); };
    const float clip = clip_lon_for(centre);
    for (const float side : {-1.0f, 1.0f}) {
      // Two degrees either side of the clip meridian: in the lake; eight:
      // on the land round it.
      EXPECT_FALSE(filled(clip + 2 * side, 10)) << "the lake, " << side;
      EXPECT_TRUE(filled(clip + 8 * side, 10)) << "the land, " << side;
    }
  }
  proj_param.ProjectionCenterLon = tvtest::world_view.param.ProjectionCenterLon;
}

// A world ocean file's sea runs up a meridian to the north pole and back
// along it. On the Mercator map, which cannot reach the pole, the sea is
// filled up to the map's top on either side of the clip meridian, and the
// land round the south pole is not.
TEST_F(ShapeLayer, TheSeaRoundThePoleFillsTheMercatorMap) {
  for (const float centre : {110.0f, -60.0f, 0.0f}) {
    SCOPED_TRACE(centre);
    ReleaseMP(hMP);
    hMP = GetMP(PROJ_MERCATOR, 500, 400, centre, 0.0f, 0.02f);
    proj_param = {PROJ_MERCATOR, centre, 0.0f, 150};
    rec->items.clear();
    mGraphicLayerEsriShape layer(tvtest::fixture("shapes/sea_ring.shp"));
    layer.Draw();
    const float clip = clip_lon_for(centre);
    for (const float from_clip : {5.0f, 60.0f, 120.0f, 180.0f, 240.0f, 300.0f, 355.0f})
      for (const float lat : {-60.0f, 0.0f, 60.0f, 84.0f}) {
        EXPECT_TRUE(filled_at(*rec, clip + from_clip, lat)) << "the sea at " << clip + from_clip << ", " << lat;
      }
    for (const float from_clip : {5.0f, 180.0f, 355.0f})
      EXPECT_FALSE(filled_at(*rec, clip + from_clip, -84.0f)) << "the land at " << clip + from_clip;
  }
}

// On a globe that does not show the north pole the same sea runs round
// its far side: it is filled up to the globe's edge, and the land round
// the south pole, in sight, is not.
TEST_F(ShapeLayer, TheSeaRoundThePoleBeyondTheGlobeFillsTheGlobe) {
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_ORTHOGRAPHIC, 500, 400, 110.0f, -20.0f, 0.02f);
  proj_param = {PROJ_ORTHOGRAPHIC, 110.0f, -20.0f, 150};
  mGraphicLayerEsriShape layer(tvtest::fixture("shapes/sea_ring.shp"));
  layer.Draw();
  for (auto [lon, lat] : {std::pair{110.0f, -20.0f}, {60.0f, 0.0f}, {160.0f, 0.0f}, {110.0f, 50.0f}, {110.0f, -60.0f}})
    EXPECT_TRUE(filled_at(*rec, lon, lat)) << "the sea at " << lon << ", " << lat;
  EXPECT_FALSE(filled_at(*rec, 110.0f, -85.0f)) << "the land";
}

// A land file's Antarctica runs along the coast and back along the south
// pole. On a map that cannot reach that pole (north polar, Lambert) its fill
// covered every sea when the pole's points were joined as they came; there
// the ring's points at the pole are placed far beyond the map, and the ring
// fills the land beyond its coast only. Where the pole's stand-ins keep it
// in place (Mercator), and on the south polar map, it holds the pole.
TEST_F(ShapeLayer, ARingRoundThePoleTheMapCannotReachFillsNoSea) {
  const tavrixproj_param saved = proj_param;
  struct Case {
    int type;
    float lat;
  } const cases[] = {
      {PROJ_POLAR_NORTH, 90}, {PROJ_LAMBERT, 30}, {PROJ_MERCATOR, 30}, {PROJ_POLAR_SOUTH, -90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReleaseMP(hMP);
    hMP = GetMP(c.type, 400, 300, 110.0f, c.lat, 0.06f);
    proj_param = {c.type, 110.0f, c.lat, 150};
    rec->items.clear();
    mGraphicLayerEsriShape layer(
        "mem.shp",
        map_of({line({{-180, -70}, {-90, -72}, {0, -69}, {90, -66}, {180, -70}, {180, -90}, {-180, -90}}, true),
                line({{100, 30}, {120, 30}, {120, 40}, {100, 40}}, true)}),
        3);
    layer.Draw();
    auto image = [](float lon, float lat) {
      tag_mpoint p{0, 0, 0};
      EXPECT_EQ(project_world2image(hMP, &p.x, &p.y, 1, lon, lat), 0);
      return p;
    };
    // The filled ring that holds a point of the coast, or of the box.
    auto ring_of = [&](float lon, float lat) -> const tvtest::rec_item* {
      const tag_mpoint q = image(lon, lat);
      for (const auto* it : rec->of(rec_kind::polygon))
        for (const tag_mpoint& p : it->points)
          if (std::abs(p.x - q.x) < 0.01f && std::abs(p.y - q.y) < 0.01f) return it;
      return nullptr;
    };
    // Whether a point lies inside a recorded ring (crossings).
    auto inside = [&](const tvtest::rec_item* it, float lon, float lat) {
      const tag_mpoint q = image(lon, lat);
      const auto& r = it->points;
      bool in = false;
      for (size_t k = 0, j = r.size() - 1; k < r.size(); j = k++)
        if ((r[k].y > q.y) != (r[j].y > q.y) &&
            q.x < (r[j].x - r[k].x) * (q.y - r[k].y) / (r[j].y - r[k].y) + r[k].x)
          in = !in;
      return in;
    };
    EXPECT_NE(ring_of(120, 40), nullptr) << "the box is filled";
    EXPECT_TRUE([&] {
      const tag_mpoint q = image(0, -69);
      for (const auto* it : rec->of(rec_kind::geometry))
        for (const tag_mpoint& p : it->points)
          if (std::abs(p.x - q.x) < 0.01f && std::abs(p.y - q.y) < 0.01f) return true;
      return false;
    }()) << "the coast is outlined";
    const tvtest::rec_item* antarctica = ring_of(0, -69);
    ASSERT_NE(antarctica, nullptr) << "the ring is filled";
    // Neither the sea nor the box lies in it; the land beyond the coast does
    // (Mercator keeps its pole's points on the coast's last ones).
    for (auto [lon, lat] : {std::pair{110.0f, 35.0f}, {60.0f, 0.0f}, {150.0f, -30.0f}, {0.0f, -40.0f}})
      EXPECT_FALSE(inside(antarctica, lon, lat)) << lon << ", " << lat;
    if (c.type != PROJ_MERCATOR) {
      EXPECT_TRUE(inside(antarctica, 0, -80));
    }
  }
  proj_param = saved;
}

// A points file draws its points where they are, a multipoint's points
// each on its own: not as line strips, which drew nothing for one point
// and joined a multipoint's points into a line. A multipoint of many
// points keeps them all: none is thinned away as a line's points are. One
// either side of the meridian opposite the map's centre is not cut there as
// a line is: the cut's points on the map's edges are in no file.
TEST_F(ShapeLayer, PointFilesDrawTheirPoints) {
  std::vector<std::pair<float, float>> rows;
  for (int i = 0; i < 60; ++i) rows.push_back({float(80 + i), float(20 + i % 2)});
  const struct {
    const char* file;
    std::vector<std::pair<float, float>> points;
  } cases[] = {{"shapes/points.shp", {{116.4f, 39.9f}, {-0.1f, 51.5f}}},
               {"shapes/multipoint.shp", {{100, 10}, {110, 20}, {120, 30}}},
               {"shapes/multipoint60.shp", rows},
               {"shapes/multipoint_edge.shp", {{-75, 0}, {-65, 5}, {-75, 10}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    rec->items.clear();
    mGraphicLayerEsriShape layer(tvtest::fixture(c.file));
    ASSERT_EQ(layer.kind, 1);
    layer.Draw();
    EXPECT_TRUE(strokes().empty());
    std::vector<tag_mpoint> drawn;
    for (const auto* it : rec->of(rec_kind::geometry))
      if (it->primitive == 0) drawn.insert(drawn.end(), it->points.begin(), it->points.end());
    ASSERT_EQ(drawn.size(), c.points.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
      float x, y;
      ASSERT_EQ(project_world2image(hMP, &x, &y, 1, c.points[i].first, c.points[i].second), 0);
      EXPECT_NEAR(drawn[i].x, x, 1e-3f);
      EXPECT_NEAR(drawn[i].y, y, 1e-3f);
    }
  }
}

TEST_F(ShapeLayer, SessionLineRoundTripsWithoutRebuilding) {
  mGraphicLayerEsriShape layer(tvtest::fixture("shapes/polygons.shp"));
  std::ostringstream out;
  out << layer;
  EXPECT_EQ(out.str(), "1 0 4294950912 12469316 1\n");

  const unsigned polygon = layer.polygon_list;
  std::istringstream in("3 2 4278190335 1193046 0\n");
  in >> layer;
  EXPECT_TRUE(in);
  EXPECT_EQ(layer.param.border_width, 3);
  EXPECT_EQ(layer.param.fill_color, 0x123456u);
  EXPECT_EQ(layer.polygon_list, polygon);
  std::ostringstream again;
  again << layer.param;
  EXPECT_EQ(again.str(), "3 2 4278190335 1193046 0\n");

  // The session reader's constructor reads the file with the parameters read.
  mGraphicLayerEsriShape restored(tvtest::fixture("shapes/polygons.shp"), layer.param);
  EXPECT_EQ(restored.kind, 3);
  EXPECT_EQ(restored.param.style, 2);

  std::istringstream short_line("1 2 3");
  tagGraphicEsriShapeParam p;
  short_line >> p;
  EXPECT_TRUE(short_line.fail());
  EXPECT_EQ(p.border_width, 1) << "a short line changes nothing";
}

TEST_F(ShapeLayer, UnreadableFilesAndMissingListsStillDrawSafely) {
  {
    tvtest::StderrCapture err;
    mGraphicLayerEsriShape missing(tvtest::fixture("shapes/none.shp"));
    mGraphicLayerEsriShape truncated(tvtest::fixture("shapes/truncated.shp"), tagGraphicEsriShapeParam{});
    EXPECT_NE(err.text(), "");
    for (mGraphicLayerEsriShape* l : {&missing, &truncated}) {
      EXPECT_EQ(l->kind, 0);
      EXPECT_EQ(l->outline_list, 0u);
      l->Draw();
    }
    EXPECT_EQ(missing.name(), "");
    EXPECT_TRUE(rec->items.empty());
  }
  // A toolkit that gives no list: the lines are drawn directly.
  rec->newBatchList();  // a list already open: the toolkit refuses another
  mGraphicLayerEsriShape layer(tvtest::fixture("shapes/polygons.shp"));
  rec->endBatchList();
  EXPECT_EQ(layer.outline_list, 0u);
  EXPECT_EQ(layer.polygon_list, 0u);
  rec->items.clear();
  layer.Draw();
  EXPECT_EQ(rec->count(rec_kind::polygon), 3u);
  EXPECT_EQ(strokes().size(), 3u);
}

// A shapefile may write its longitudes past 180 (0 to 360) or below -180:
// its shapes are drawn as the same shapes written from -180 to 180 are,
// cut at the same meridian, in every projection.
TEST_F(ShapeLayer, LongitudesPast180AreDrawnWhereTheyLieOnTheGlobe) {
  const struct {
    int type;
    float lon, lat;
  } views[] = {{PROJ_EQUIDISTANT, 110, 0},
               {PROJ_LAMBERT, 110, 36},
               {PROJ_POLAR_NORTH, 110, 90},
               {PROJ_MERCATOR, 0, 0},
               {PROJ_EQUIDISTANT, -60, 0}};
  const struct {
    std::vector<std::pair<float, float>> points;
    int kind;
  } shapes[] = {
      {{{280, 10}, {280, 20}, {300, 20}, {300, 10}}, 3},      // across 70W, written 0 to 360
      {{{170, 30}, {190, 30}, {190, 40}, {170, 40}}, 3},      // across 180 without a wrap
      {{{-190, 30}, {-170, 30}, {-170, 40}, {-190, 40}}, 3},  // the same, west of -180
      {{{-300, 50}, {-250, 55}, {-230, 60}}, 2},              // a line across 120E, below -180
      {{{250, 20}, {300, 25}, {330, 30}}, 2},                 // a line across 70W
  };
  const tavrixproj_param saved = proj_param;
  for (const auto& v : views) {
    ReleaseMP(hMP);
    hMP = GetMP(v.type, 400, 300, v.lon, v.lat, 0.05f);
    proj_param = {v.type, v.lon, v.lat, 150};
    for (const auto& shape : shapes) {
      auto drawn = [&](bool as_written) {
        rec->items.clear();
        std::vector<std::pair<float, float>> pts = shape.points;
        if (!as_written)
          for (auto& p : pts) p.first = std::remainder(p.first, 360.0f);
        mGraphicLayerEsriShape layer("mem.shp", map_of({line(pts, shape.kind == 3)}), shape.kind);
        layer.Draw();
        std::vector<std::vector<tag_mpoint>> items;
        for (const auto& it : rec->items)
          if (it.kind == rec_kind::geometry || it.kind == rec_kind::polygon) items.push_back(it.points);
        return items;
      };
      SCOPED_TRACE(testing::Message()
                   << "centre " << v.lon << ", projection " << v.type << ", from " << shape.points[0].first);
      const auto expected = drawn(false), got = drawn(true);
      ASSERT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), expected[i].size()) << "item " << i;
        for (size_t k = 0; k < got[i].size(); ++k) {
          EXPECT_NEAR(got[i][k].x, expected[i][k].x, 0.01f) << "item " << i << ", point " << k;
          EXPECT_NEAR(got[i][k].y, expected[i][k].y, 0.01f) << "item " << i << ", point " << k;
        }
      }
    }
  }
  proj_param = saved;
}

// A polygon of the whole world, its four corners at the poles on the 180
// degree meridians (as masks and sea files write it), or of a band of
// latitudes round the world written so, with lakes north and south: all of
// it but the lakes is filled, in every projection.
TEST_F(ShapeLayer, TheWholeWorldWrittenByItsCornersIsFilledAroundItsHoles) {
  const struct {
    int type;
    float lon, lat;
  } views[] = {{PROJ_POLAR_NORTH, 110, 90}, {PROJ_LAMBERT, 110, 36},  {PROJ_POLAR_SOUTH, 110, -90},
               {PROJ_MERCATOR, 110, 0},     {PROJ_EQUIDISTANT, 0, 0}, {PROJ_EQUIDISTANT, -60, 0},
               {PROJ_ORTHOGRAPHIC, 110, 30}};
  tag_mapline north = line({{100, 20}, {120, 20}, {120, 40}, {100, 40}, {100, 20}}, true);
  tag_mapline south = line({{100, -40}, {120, -40}, {120, -20}, {100, -20}, {100, -40}}, true);
  north.region = south.region = 1;
  const tavrixproj_param saved = proj_param;
  for (const float edge : {90.0f, 60.0f}) {
    tag_mapline world = line({{-180, -edge}, {-180, edge}, {180, edge}, {180, -edge}, {-180, -edge}}, true);
    world.region = 1;
    for (const auto& v : views) {
      SCOPED_TRACE(testing::Message() << "up to " << edge << ", projection " << v.type << " about " << v.lon);
      ReleaseMP(hMP);
      hMP = GetMP(v.type, 400, 300, v.lon, v.lat, 0.05f);
      proj_param = {v.type, v.lon, v.lat, 150};
      rec->items.clear();
      mGraphicLayerEsriShape layer("mem.shp", map_of({world, north, south}), 3);
      layer.Draw();
      const float side = v.type == PROJ_POLAR_SOUTH ? -1.0f : 1.0f;
      EXPECT_FALSE(filled_at(*rec, 110, 30 * side)) << "the lake";
      for (float lon : {v.lon - 30, v.lon + 40, v.lon + 70})
        EXPECT_TRUE(filled_at(*rec, lon, 50 * side)) << lon;
      EXPECT_TRUE(filled_at(*rec, 95, 30 * side)) << "beside the lake";
      if (edge < 90) EXPECT_FALSE(filled_at(*rec, v.lon + 10, 75 * side)) << "beyond the band";
    }
  }
  proj_param = saved;
}

// A line along a whole parallel, written by its two ends at -180 and 180,
// is drawn round the world on that parallel, cut at the clip meridian.
TEST_F(ShapeLayer, ALineAlongAWholeParallelIsDrawnRoundTheWorld) {
  const tavrixproj_param saved = proj_param;
  for (const auto& v : {tvtest::world_view, tvtest::lambert_view}) {
    SCOPED_TRACE(v.param.ProjectionType);
    ReleaseMP(hMP);
    hMP = GetMP(v.param.ProjectionType, v.x0, v.y0, v.param.ProjectionCenterLon, v.param.ProjectionCenterLat,
                v.scale);
    proj_param = v.param;
    rec->items.clear();
    mGraphicLayerEsriShape layer("mem.shp", map_of({line({{-180, 60}, {180, 60}}, false)}), 2);
    layer.Draw();
    // Each degree of the parallel lies on the strokes: within half a degree
    // of one of their points.
    float step = 0;
    {
      float x0, y0, x1, y1;
      ASSERT_EQ(project_world2image(hMP, &x0, &y0, 1, 110, 60), 0);
      ASSERT_EQ(project_world2image(hMP, &x1, &y1, 1, 111, 60), 0);
      step = std::hypot(x1 - x0, y1 - y0);
    }
    ASSERT_EQ(strokes().size(), 2u) << "cut at 70W";
    for (float lon = -69.5f; lon < 290; lon += 7) {
      float x, y;
      ASSERT_EQ(project_world2image(hMP, &x, &y, 1, lon, 60), 0);
      double nearest = INFINITY;
      for (const auto* o : strokes())
        for (const tag_mpoint& p : o->points)
          nearest = std::min(nearest, std::hypot(double(p.x) - x, double(p.y) - y));
      EXPECT_LT(nearest, step * 0.6) << lon;
    }
  }
  proj_param = saved;
}

// A box and a track across the 180 degree meridian, written from -180 to
// 180 with their points on that meridian on both sides of it (as a tool
// that wraps longitudes writes them), stay where they cross it: the steps
// from 180 to -180 and back are no whole turn round the world.
TEST_F(ShapeLayer, ShapesCutAt180WithPointsOnBothSidesStayAcrossIt) {
  const struct {
    int type;
    float lon, lat;
  } views[] = {{PROJ_LAMBERT, 110, 36},
               {PROJ_POLAR_NORTH, 110, 90},
               {PROJ_MERCATOR, 0, 0},
               {PROJ_EQUIDISTANT, -60, 0},
               {PROJ_EQUIDISTANT, 180, 0}};
  const tag_mapline box = line(
      {{170, 60}, {180, 60}, {-180, 60}, {-170, 60}, {-170, 70}, {-180, 70}, {180, 70}, {170, 70}, {170, 60}}, true);
  const tag_mapline track = line({{165, 50}, {180, 55}, {-180, 55}, {-165, 58}}, false);
  const tavrixproj_param saved = proj_param;
  for (const auto& v : views) {
    SCOPED_TRACE(testing::Message() << "projection " << v.type << " about " << v.lon);
    ReleaseMP(hMP);
    hMP = GetMP(v.type, 400, 300, v.lon, v.lat, 0.05f);
    proj_param = {v.type, v.lon, v.lat, 150};
    rec->items.clear();
    mGraphicLayerEsriShape boxes("mem.shp", map_of({box}), 3);
    boxes.Draw();
    for (float lon : {175.0f, -175.0f}) EXPECT_TRUE(filled_at(*rec, lon, 65)) << lon;
    for (float lon : {110.0f, 0.0f, -100.0f}) EXPECT_FALSE(filled_at(*rec, lon, 65)) << lon;
    rec->items.clear();
    mGraphicLayerEsriShape tracks("mem.shp", map_of({track}), 2);
    tracks.Draw();
    // No point of the track's strokes lies off its longitudes.
    for (const auto* o : strokes())
      for (const tag_mpoint& p : o->points) {
        float lon = 0, lat = 0;
        ASSERT_EQ(project_image2world(hMP, &lon, &lat, 1, p.x, p.y), 0);
        EXPECT_GE(std::fabs(lon), 164.9f) << lon << ", " << lat;
      }
  }
  proj_param = saved;
}

}  // namespace
