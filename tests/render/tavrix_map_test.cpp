#include "render/tavrix_map.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "render/map_projection.h"
#include "render/tessellation_cache.h"
#include "tests/support/test_env.h"

namespace {

std::string mapline(const char* name) {
  return tvtest::fixture(std::string("mapline/") + name);
}
std::string terrain(const char* name) {
  return tvtest::fixture(std::string("terrain/") + name);
}

struct MapFileCase {
  const char* name;
  int result;
  size_t lines;
  const char* err;
};

constexpr const char* kDamagedAt121 =
    "Map file %s is damaged at byte 121: only the lines before it are drawn.\n";

class MapFiles : public ::testing::TestWithParam<MapFileCase> {};

// Files made by tests/fixtures/mapline/make_fixtures.py.
TEST_P(MapFiles, Read) {
  const MapFileCase& k = GetParam();
  tavrix_map map;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_map_bin(mapline((std::string(k.name) + ".dll").c_str()).c_str(), map), k.result);
  // A file damaged past its header keeps the lines before the damage and
  // says where it stops; "%s" stands for the file's path.
  std::string said = k.err;
  if (const size_t at = said.find("%s"); at != std::string::npos)
    said.replace(at, 2, mapline((std::string(k.name) + ".dll").c_str()));
  EXPECT_EQ(err.text(), said);
  EXPECT_EQ(map.geo_lines.size(), k.lines);
  for (const tag_mapline& l : map.geo_lines) {
    EXPECT_GT(l.npoints, 0);
    EXPECT_EQ(size_t(l.npoints), l.points.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    MapLine, MapFiles,
    ::testing::Values(MapFileCase{"header_only", 0, 0, ""}, MapFileCase{"two_lines", 0, 2, ""},
                      MapFileCase{"bad_version", -1, 0, "Invalid map data.\n"},
                      MapFileCase{"bad_description", -1, 0, "Invalid map data.\n"},
                      MapFileCase{"bad_magic", -1, 0, "Invalid map data.\n"},
                      MapFileCase{"short_header", -1, 0, "Invalid map data.\n"},
                      MapFileCase{"truncated", 0, 1, kDamagedAt121},
                      MapFileCase{"bad_count", 0, 1, kDamagedAt121},
                      MapFileCase{"negative_count", 0, 1, kDamagedAt121}, MapFileCase{"zero_points", 0, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapLine, MissingFile) {
  tavrix_map map;
  tvtest::StderrCapture err;
  EXPECT_EQ(read_map_bin("/nonexistent/map1.dll", map), -1);
  EXPECT_EQ(err.text(), "Could not open file /nonexistent/map1.dll\n");
}

// A FIFO named as a map file would block the start-up for ever; it is
// refused as a file that cannot be opened.
TEST(MapLine, NonRegularFilesAreRefusedUnread) {
  tvtest::TempDir dir;
  const std::string fifo = dir.file("coast.shp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Row {
    const char* name;
    std::function<int(const char*)> read;
    const char* message;
  } rows[] = {
      {"map lines",
       [](const char* p) {
         tavrix_map m;
         return read_map_bin(p, m);
       },
       "Could not open file "},
      {"terrain",
       [](const char* p) {
         tavrix_terrain_map t;
         return read_terrain_bin(p, t);
       },
       "Could not open file "},
      {"shapefile",
       [](const char* p) {
         tavrix_map m;
         int kind = 0;
         return read_shape(p, m, kind);
       },
       "SHPOpen fails to open "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string err;
    const int status = tvtest::status_in_child(
        10, [&] { return r.read(fifo.c_str()) == -1 ? 0 : 1; }, &err);
    ASSERT_EQ(status, 0) << "-1: the reader blocked";
    EXPECT_NE(err.find(std::string(r.message) + fifo), std::string::npos);
  }
}

TEST(MapLine, RecordFieldsAndWrapping) {
  tavrix_map map;
  ASSERT_EQ(read_map_bin(mapline("two_lines.dll").c_str(), map), 0);
  ASSERT_EQ(map.geo_lines.size(), 2u);
  EXPECT_EQ(map.max_points, 4u);
  EXPECT_EQ(map.description, std::string(kMapDescription, 8));
  const tag_mapline& r = map.geo_lines[1];
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(r.closed, 0);
  EXPECT_EQ(r.colour, 0xFF0000FFu);
  EXPECT_EQ(r.width, 2);
  EXPECT_EQ(r.pattern, 0xF0F0u);
  EXPECT_EQ(r.country, 724);
  EXPECT_EQ(r.region, 3);
  EXPECT_FLOAT_EQ(r.points[0].x, -10.5f);
  EXPECT_FLOAT_EQ(r.points[0].y, 40.25f);

  tavrix_map w;
  ASSERT_EQ(read_map_bin(mapline("wrap.dll").c_str(), w), 0);
  ASSERT_EQ(w.geo_lines.size(), 1u);
  const auto& p = w.geo_lines[0].points;
  EXPECT_FLOAT_EQ(p[0].x, -170.0f);
  EXPECT_FLOAT_EQ(p[0].y, 90.0f);
  EXPECT_FLOAT_EQ(p[1].x, 170.0f);
  EXPECT_FLOAT_EQ(p[1].y, -90.0f);
  EXPECT_FLOAT_EQ(p[2].x, 180.0f);
}

TEST(MapLine, WriteReadBackUnchanged) {
  tavrix_map map;
  ASSERT_EQ(read_map_bin(mapline("two_lines.dll").c_str(), map), 0);
  tvtest::TempDir dir;
  const std::string out = dir.file("out.dll");
  ASSERT_EQ(write_map_bin(out.c_str(), map), 0);
  EXPECT_EQ(tvtest::read_file(out), tvtest::read_file(mapline("two_lines.dll")));
  tavrix_map back;
  ASSERT_EQ(read_map_bin(out.c_str(), back), 0);
  ASSERT_EQ(back.geo_lines.size(), 2u);

  // A set read from elsewhere carries another description; the file written
  // from it must still read.
  map.description = "coast.shp";
  ASSERT_EQ(write_map_bin(out.c_str(), map), 0);
  tavrix_map again;
  EXPECT_EQ(read_map_bin(out.c_str(), again), 0);
  EXPECT_EQ(again.geo_lines.size(), 2u);

  tvtest::StderrCapture err;
  EXPECT_EQ(write_map_bin("/nonexistent/dir/x.dll", map), -1);
  EXPECT_EQ(err.text(), "Could not open file /nonexistent/dir/x.dll\n");
}

struct TerrainCase {
  const char* name;
  bool ok;
};

class TerrainFiles : public ::testing::TestWithParam<TerrainCase> {};

// Files made by tests/fixtures/terrain/make_fixtures.py.
TEST_P(TerrainFiles, Read) {
  const TerrainCase& k = GetParam();
  tavrix_terrain_map grid;
  tvtest::StderrCapture err;
  const std::string path = terrain((std::string(k.name) + ".dll").c_str());
  const int r = read_terrain_bin(path.c_str(), grid);
  const std::string text = err.text();
  if (k.ok) {
    EXPECT_EQ(r, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(grid.ncols, 3);
    EXPECT_EQ(grid.nrows, 2);
    EXPECT_FLOAT_EQ(grid.xllcorner, 100.0f);
    EXPECT_FLOAT_EQ(grid.yllcorner, 20.0f);
    EXPECT_FLOAT_EQ(grid.cellsize, 0.5f);
    EXPECT_FLOAT_EQ(grid.NODATA_value, -9999.0f);
    const float want[] = {1000, 2000, -9999, 0, 15.5, 4500};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(grid.data[i], want[i]);
  } else {
    EXPECT_EQ(r, -1);
    EXPECT_EQ(text, "Invalid terrain data in " + path + "\n");
    EXPECT_EQ(grid.data, nullptr);
    EXPECT_EQ(grid.ncols, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Terrain, TerrainFiles,
                         ::testing::Values(TerrainCase{"small", true}, TerrainCase{"truncated", false},
                                           TerrainCase{"header_cut", false}, TerrainCase{"bad_size", false},
                                           TerrainCase{"negative_size", false},
                                           TerrainCase{"zero_cellsize", false},
                                           TerrainCase{"trailing_bytes", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Terrain, FailedReadKeepsPreviousGridAndWriteRoundTrips) {
  tavrix_terrain_map grid;
  ASSERT_EQ(read_terrain_bin(terrain("small.dll").c_str(), grid), 0);
  {
    tvtest::StderrCapture err;
    EXPECT_EQ(read_terrain_bin(terrain("truncated.dll").c_str(), grid), -1);
  }
  ASSERT_NE(grid.data, nullptr);
  EXPECT_FLOAT_EQ(grid.data[5], 4500.0f);
  tvtest::TempDir dir;
  ASSERT_EQ(write_terrain_bin(dir.file("t.dll").c_str(), grid), 0);
  EXPECT_EQ(tvtest::read_file(dir.file("t.dll")), tvtest::read_file(terrain("small.dll")));
  tvtest::StderrCapture err;
  EXPECT_EQ(read_terrain_bin("/nonexistent/terrain.dll", grid), -1);
  EXPECT_EQ(err.text(), "Could not open file /nonexistent/terrain.dll\n");
}

tag_mapline geo(std::initializer_list<std::pair<float, float>> xy, bool closed, int kind = 1) {
  tag_mapline l;
  l.kind = kind;
  l.closed = closed;
  l.country = 156;
  l.region = 4;
  for (auto [x, y] : xy) l.points.push_back({x, y, 0});
  l.npoints = int(l.points.size());
  return l;
}

TEST(MapLine, ClipKeepsAttributesAndSkipsEmptyLines) {
  tavrix_map map;
  map.geo_lines.push_back(geo({{-80, 10}, {-60, 20}, {-50, 20}}, false, 2));
  map.geo_lines.push_back(geo({{0, 0}, {10, 0}, {10, 10}}, true));
  map.geo_lines.push_back(tag_mapline{});
  clip_map(map, -70.0f);
  ASSERT_EQ(map.draw_lines.size(), 3u);
  EXPECT_EQ(map.draw_lines[0].npoints, 2);
  EXPECT_EQ(map.draw_lines[1].npoints, 3);
  EXPECT_FLOAT_EQ(map.draw_lines[0].points[0].x, 280.0f);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(map.draw_lines[i].kind, 2);
    EXPECT_EQ(map.draw_lines[i].country, 156);
    EXPECT_EQ(map.draw_lines[i].region, 4);
  }
  EXPECT_EQ(map.max_points, 3u);
  EXPECT_EQ(map.draw_lines[2].closed, 1);
}

// A ring round a pole, written as the map files write Antarctica (along the
// coast from -180 to 180, down the 180 meridian, along the pole back to
// -180), is cut at the clip meridian into two halves, each closed along the
// clip meridian down to the pole: no edge but a cut runs across the land.
TEST(MapLine, RingRoundAPoleIsCutDownToThePole) {
  for (float clip : {150.0f, -70.0f, 0.0f}) {
    tavrix_map map;
    map.geo_lines.push_back(
        geo({{-180, -70}, {-90, -75}, {0, -68}, {90, -75}, {180, -70}, {180, -90}, {-180, -90}}, true));
    clip_map(map, clip);
    ASSERT_EQ(map.draw_lines.size(), 2u) << clip;
    for (const tag_mapline& l : map.draw_lines) {
      bool reaches_pole = false;
      for (size_t i = 0; i < l.points.size(); ++i) {
        const tag_mappoint &a = l.points[i], &b = l.points[(i + 1) % l.points.size()];
        reaches_pole |= a.y == -90.0f && std::fabs(std::remainder(a.x - clip, 360.0f)) < 1e-3f;
        EXPECT_TRUE(map_points_on_one_cut(a, b) || std::fabs(a.x - b.x) <= 90.0f)
            << "clip " << clip << ": " << a.x << "," << a.y << " to " << b.x << "," << b.y;
      }
      EXPECT_TRUE(reaches_pole) << clip;
    }
  }
}

// The world borders close Antarctica where their chart's ring starts, a
// hair east of 0 degrees: from the coast down to the pole, along the pole
// and back up a hair west of it. Those two edges are the file's cut, not a
// border: filled, but not stroked, whatever the clip meridian (also one
// that passes between them); the coast itself is stroked all round. Their
// run along the pole steps across 180 degrees as the files wrap it (170 to
// -170): the short way, not back round the pole.
TEST(MapLine, RingClosedAlongAPoleAwayFrom180IsNotStrokedToThePole) {
  // Westward along the coast from a hair west of 0 round to a hair east of
  // it, then eastward along the pole.
  auto wrap = [](float lon) { return std::remainder(lon, 360.0f); };
  tag_mapline ring = geo({}, true);
  for (int k = 0; k < 36; ++k) ring.points.push_back({wrap(-0.005f - 10.0f * k), k % 2 ? -75.0f : -69.0f, 0});
  ring.points.push_back({0.017f, -68.93f, 0});
  for (int k = 0; k <= 36; ++k) ring.points.push_back({wrap(-0.005f + 10.0f * k), -90.0f, 0});
  ring.npoints = int(ring.points.size());
  for (float clip : {180.0f, 0.0f, -70.0f, 100.0f, 0.01f}) {
    tavrix_map map;
    map.geo_lines.push_back(ring);
    clip_map(map, clip);
    double coast = 0;
    std::vector<tag_mpoint> buf;
    for (const tag_mapline& l : map.draw_lines)
      map_line_pieces(l, buf, [&](bool closed, const std::vector<tag_mpoint>& pts) {
        for (size_t i = 0; i + 1 < pts.size() + (closed ? 1 : 0); ++i) {
          const tag_mpoint &a = pts[i], &b = pts[(i + 1) % pts.size()];
          EXPECT_TRUE(a.y > -80.0f && b.y > -80.0f)
              << "clip " << clip << ": stroked " << a.x << "," << a.y << " to " << b.x << "," << b.y;
          coast += std::fabs(std::remainder(double(b.x) - a.x, 360.0));
        }
      });
    EXPECT_NEAR(coast, 360.0, 0.5) << "clip " << clip << ": the coast all round";
    // And filled as the land it holds, down to the pole (about 360 x 18
    // square degrees), in pieces that do not overlap.
    double area = 0;
    for (const tag_mapline& l : map.draw_lines) {
      double a = 0;
      for (size_t i = 0, j = l.points.size() - 1; i < l.points.size(); j = i++)
        a += double(l.points[j].x) * l.points[i].y - double(l.points[i].x) * l.points[j].y;
      area += std::fabs(a) / 2;
    }
    EXPECT_NEAR(area, 360.0 * 18.0, 30.0) << "clip " << clip;
  }
}

// An open line (a river, a border, a shapefile's polyline) that runs along
// the 180 degree meridian or a pole draws there: only a polygon is cut
// there by the map files. The join the clipper makes along the clip
// meridian is still not stroked.
TEST(MapLine, OpenLineAlong180IsStrokedWhereItRuns) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> pts;
    float clip;
    double stroked;  // degrees of longitude and latitude stroked
  };
  const Case cases[] = {
      {"along 180, map about 110E",
       {{175, -20}, {180, -10}, {180, 10}, {175, 20}},
       -70.0f,
       15.0 + 20.0 + 15.0},
      {"along -180, map about 110E", {{-175, -20}, {-180, -10}, {-180, 10}}, -70.0f, 15.0 + 20.0},
      {"along 180, map about 80W", {{180, -10}, {180, 10}}, 100.0f, 20.0},
      {"across the clip meridian, map about 0", {{170, 0}, {-170, 0}}, 180.0f, 20.0},
      // 180 is the clip meridian here, inside a polar map: the line's own
      // points on it are no cut, the clipper's join between two of its
      // crossings is one.
      {"along 180, map about 0", {{175, -20}, {180, -10}, {180, 10}, {175, 20}}, 180.0f, 15.0 + 20.0 + 15.0},
      {"along -180 to the pole, map about 0", {{-175, 70}, {-180, 75}, {-180, 90}}, 180.0f, 10.0 + 15.0},
      {"across the clip meridian and back, map about 0",
       {{170, 0}, {-170, 0}, {-170, 10}, {170, 10}},
       180.0f,
       10.0 + 10.0 + 10.0 + 10.0 + 10.0},
  };
  for (const Case& k : cases) {
    tavrix_map map;
    tag_mapline line = geo({}, false);
    for (auto [x, y] : k.pts) line.points.push_back({x, y, 0});
    line.npoints = int(line.points.size());
    map.geo_lines.push_back(line);
    clip_map(map, k.clip);
    double stroked = 0;
    std::vector<tag_mpoint> buf;
    for (const tag_mapline& l : map.draw_lines)
      map_line_pieces(l, buf, [&](bool, const std::vector<tag_mpoint>& pts) {
        for (size_t i = 0; i + 1 < pts.size(); ++i)
          stroked += std::fabs(double(pts[i + 1].x) - pts[i].x) + std::fabs(double(pts[i + 1].y) - pts[i].y);
      });
    EXPECT_NEAR(stroked, k.stroked, 1e-3) << k.name;
  }
}

// 37 meridians from the clip meridian round to it and 17 parallels, each
// through points a degree apart (161 along a meridian from 80S to 80N, 361
// along a parallel), the net's crossings among them; parallels are open.
TEST(MapLine, LonLatNet) {
  tavrix_map map;
  create_lonlat_lines(map, -1, -70.0f, 10.0f, 10.0f);
  ASSERT_EQ(map.grid_lines.size(), 37u + 17u);
  EXPECT_EQ(map.grid_lines.front().value, -70.0f);
  EXPECT_EQ(map.grid_lines[36].value, 290.0f);
  EXPECT_EQ(map.grid_lines[0].kind, 11);
  EXPECT_EQ(map.grid_lines[0].npoints, 161);
  EXPECT_EQ(map.grid_lines[0].points[10].y, -70.0f);
  EXPECT_EQ(map.grid_lines[0].points.back().y, 80.0f);
  EXPECT_EQ(map.grid_lines[37].kind, 12);
  EXPECT_EQ(map.grid_lines[37].closed, 0);
  EXPECT_EQ(map.grid_lines[37].npoints, 361);
  EXPECT_EQ(map.grid_lines[37].points[10].x, -60.0f);
  EXPECT_EQ(map.grid_lines[37].points.back().x, 290.0f);
  EXPECT_EQ(map.grid_lines.back().value, 80.0f);
  // Steps under a degree take no points between the crossings.
  create_lonlat_lines(map, -1, -70.0f, 0.5f, 2.5f);
  EXPECT_EQ(map.grid_lines[0].npoints, 64 * 3 + 1) << "2.5 degrees in three";
  EXPECT_EQ(map.grid_lines[0].points[3].y, -77.5f);
  EXPECT_EQ(map.grid_lines.back().npoints, 721);

  create_lonlat_lines(map, -1, 110.0f, 30.0f, 20.0f);
  EXPECT_EQ(map.grid_lines.front().value, -250.0f);
  EXPECT_EQ(map.grid_lines.size(), 13u + 9u);

  for (float bad : {0.0f, -5.0f, std::nanf(""), INFINITY, 1e-9f}) {
    tvtest::StderrCapture err;
    create_lonlat_lines(map, -1, 0.0f, bad, 10.0f);
    EXPECT_EQ(err.text(), "Invalid grid interval.\n");
    EXPECT_EQ(map.grid_lines.size(), 22u) << "previous net kept";
  }
}

// A ring the globe does not show at all fills nothing of it, whether it
// lies behind to one side or round the point opposite the centre (which,
// joined along the edge, would fill the whole globe).
TEST(MapLine, RingBehindTheGlobeFillsNothing) {
  const int h = GetMP(PROJ_ORTHOGRAPHIC, 500, 400, 0.0f, 0.0f, 0.1f);
  ASSERT_GE(h, 0);
  tavrix_map map;
  map.geo_lines.push_back(geo({{120, 20}, {150, 20}, {150, 40}, {120, 40}, {120, 20}}, true));
  map.geo_lines.push_back(geo({{170, -10}, {-170, -10}, {-170, 10}, {170, 10}, {170, -10}}, true));
  clip_map(map, 180.0f);
  proj_map(map, h);
  ASSERT_EQ(map.draw_lines.size(), 3u) << "the ring round the opposite point cut in two";
  for (const tag_mapline& l : map.draw_lines)
    for (const tag_mappoint& q : l.points) {
      EXPECT_TRUE(map_point_unreached(q));
      EXPECT_EQ(q.x, l.points[0].x);
      EXPECT_EQ(q.y, l.points[0].y);
    }
  ReleaseMP(h);
}

TEST(MapLine, ProjectionUnreachablePointsStandIn) {
  const int h = GetMP(PROJ_ORTHOGRAPHIC, 500, 400, 0.0f, 0.0f, 0.1f);
  ASSERT_GE(h, 0);
  tavrix_map map;
  // The first and third points of the open line lie on the far side of
  // the globe: each takes the position of the last one shown before it
  // (the first, shown none, the line's first one shown). A ring's points
  // there stand in on the globe's edge instead, in their own directions
  // from the centre, and are joined along it: the ring is filled as far as
  // the globe shows it. The ring begins at its second point (the clipper
  // begins a ring so), on the far side.
  map.geo_lines.push_back(geo({{180, 0}, {0, 0}, {179, 1}, {10, 0}}, false));
  map.geo_lines.push_back(geo({{60, 10}, {120, 10}, {60, 20}, {70, 20}, {60, 10}}, true));
  clip_map(map, 180.0f);
  proj_map(map, h);
  ASSERT_EQ(map.draw_lines.size(), 2u);
  // The globe's edge: a radius of the equator, 6378.137 km, at 0.1 px/km.
  auto on_edge = [](const tag_mappoint& q) { return std::hypot(q.x - 500.0, q.y - 400.0) > 636.0; };
  const auto& ring = map.draw_lines[1].points;
  ASSERT_GT(ring.size(), 5u) << "the segments to and from the far side divided";
  EXPECT_TRUE(map_point_unreached(ring[0]));
  EXPECT_TRUE(on_edge(ring[0]));
  // (120, 10) lies east and a little north of the centre.
  EXPECT_NEAR(std::atan2(ring[0].x - 500.0, 400.0 - ring[0].y),
              std::atan2(std::cos(10 * M_PI / 180) * std::sin(120 * M_PI / 180), std::sin(10 * M_PI / 180)), 0.01);
  for (const tag_mappoint& q : ring) {
    EXPECT_LT(std::hypot(q.x - 500.0, q.y - 400.0), 638.0) << "nothing beyond the globe";
    if (map_point_unreached(q)) {
      EXPECT_TRUE(on_edge(q)) << q.x << ", " << q.y;
    }
  }
  const auto& p = map.draw_lines[0].points;
  ASSERT_EQ(p.size(), 4u);
  EXPECT_NEAR(p[1].x, 500.0f, 1e-3);
  EXPECT_NEAR(p[1].y, 400.0f, 1e-3);
  EXPECT_EQ(p[0].x, p[1].x);  // nothing projected before it: takes the first reachable
  EXPECT_EQ(p[2].x, p[1].x);
  EXPECT_GT(p[3].x, 500.0f);
  // The stand-ins are marked, so that outlines are not drawn through them.
  EXPECT_TRUE(map_point_unreached(p[0]));
  // An open line has no cut at 180 of its own, nor at its own point on the
  // clip meridian.
  EXPECT_EQ(p[0].z, kMapPointUnreached);
  EXPECT_EQ(p[1].z, 0.0f);
  EXPECT_EQ(p[2].z, kMapPointUnreached);
  EXPECT_EQ(p[3].z, 0.0f);
  // The net is cut where the globe ends: the far meridians are left out,
  // the parallels kept to their near halves, every point one the
  // projection reaches (none piled on the last one reached).
  create_lonlat_lines(map, h, 180.0f, 30.0f, 20.0f);
  int meridians = 0, parallels = 0;
  for (const tag_mapline& l : map.grid_lines) {
    (l.kind == 11 ? meridians : parallels) += 1;
    EXPECT_GE(l.points.size(), 2u);
    if (l.kind == 11) {
      EXPECT_LT(std::fabs(l.value), 91.0f) << "meridian " << l.value << " lies behind";
    }
    for (size_t k = 1; k < l.points.size(); ++k)
      EXPECT_FALSE(l.points[k].x == l.points[k - 1].x && l.points[k].y == l.points[k - 1].y) << l.value;
  }
  EXPECT_GE(meridians, 5);
  EXPECT_LE(meridians, 7);
  EXPECT_EQ(parallels, 9) << "each parallel's near half";
  ReleaseMP(h);
}

// Whether a fill of the closed draw lines covers an image point.
bool filled_at(const tavrix_map& map, float x, float y) {
  std::vector<std::vector<tag_mpoint>> polygons;
  for (const tag_mapline& l : map.draw_lines) {
    if (!l.closed) continue;
    polygons.emplace_back();
    for (const tag_mappoint& q : l.points) polygons.back().push_back({q.x, q.y, 0.0f});
  }
  tag_tessellation t;
  EXPECT_TRUE(tessellate_polygons(polygons, t));
  auto in_triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
    auto side = [&](uint32_t p, uint32_t q) {
      return (t.xy[2 * q] - t.xy[2 * p]) * (y - t.xy[2 * p + 1]) - (t.xy[2 * q + 1] - t.xy[2 * p + 1]) * (x - t.xy[2 * p]);
    };
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  };
  for (const tag_tessellation::piece& p : t.pieces)
    for (uint32_t k = 2; k < p.count; ++k) {
      const uint32_t v = p.first + k;
      if ((p.type == GL_TRIANGLES && k % 3 == 2 && in_triangle(v - 2, v - 1, v)) ||
          (p.type == GL_TRIANGLE_STRIP && in_triangle(v - 2, v - 1, v)) ||
          (p.type == GL_TRIANGLE_FAN && in_triangle(p.first, v - 1, v)))
        return true;
    }
  return false;
}

// A ring round the point opposite the centre is filled as far as the globe
// shows it, up to the edge, as any other ring: held to the last point shown,
// its halves closed with chords over what the globe shows of them (Africa
// on a globe about 30 W, 60 S, whose ring goes on round Asia).
TEST(MapLine, RingRoundTheOppositePointFilledToTheEdge) {
  const int h = GetMP(PROJ_ORTHOGRAPHIC, 500, 400, 0.0f, 0.0f, 0.1f);
  ASSERT_GE(h, 0);
  tavrix_map map;
  // A band from 60 E round to 60 W, cut at 180 as the map files cut it.
  map.geo_lines.push_back(geo({{60, -30}, {180, -30}, {180, 30}, {60, 30}, {60, -30}}, true));
  map.geo_lines.push_back(geo({{-180, -30}, {-60, -30}, {-60, 30}, {-180, 30}, {-180, -30}}, true));
  clip_map(map, 180.0f);
  proj_map(map, h);
  float x, y;
  struct At {
    float lon, lat;
    bool land;
  };
  for (const At& a : {At{75, 0, true}, At{-75, 0, true}, At{85, 25, true}, At{-65, -25, true}, At{0, 0, false},
                      At{45, 0, false}, At{-45, 10, false}, At{75, 40, false}, At{-75, -40, false}}) {
    ASSERT_EQ(project_world2image(h, &x, &y, 1, a.lon, a.lat), 0);
    EXPECT_EQ(filled_at(map, x, y), a.land) << a.lon << ", " << a.lat;
  }
  ReleaseMP(h);
}

// Where a ring's cut along the meridian behind the centre runs past the
// point opposite the centre, its direction from the centre turns half round
// within a hundredth of a degree. Its stand-ins are still joined along the
// globe's edge, never by chords across the globe (which filled wedges of
// land out over the seas beside Alaska on a globe about 105 E, 35 N).
TEST(MapLine, CutPastTheOppositePointFollowsTheEdge) {
  const int h = GetMP(PROJ_ORTHOGRAPHIC, 500, 400, 0.0f, 0.0f, 0.1f);
  ASSERT_GE(h, 0);
  tavrix_map map;
  // A thin band from the near side round to the cut at 180, with a spike
  // down the cut past the opposite point (180, 0) and back: the clipper
  // leaves such spikes where it joins a ring's crossings along its meridian.
  map.draw_lines.push_back(geo({{60, 40}, {180, 40}, {180, -40}, {180, 38}, {60, 38}}, true));
  for (tag_mappoint& q : map.draw_lines[0].points)
    if (q.x == 180) q.z = kMapPointOnClipMeridian;
  proj_map(map, h);
  const auto& ring = map.draw_lines[0].points;
  const size_t n = ring.size();
  int on_edge = 0;
  for (size_t i = 0; i < n; ++i) {
    const tag_mappoint &a = ring[i], &b = ring[(i + 1) % n];
    if (!map_point_unreached(a) || !map_point_unreached(b)) continue;
    ++on_edge;
    EXPECT_GT(std::hypot((a.x + b.x) / 2 - 500.0, (a.y + b.y) / 2 - 400.0), 635.0)
        << "chord from " << a.x << ", " << a.y << " to " << b.x << ", " << b.y;
  }
  EXPECT_GT(on_edge, 90) << "the half turn round the edge and back";
  ReleaseMP(h);
}

}  // namespace
