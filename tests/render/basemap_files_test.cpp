// The base-map files that tools/make_basemap writes into the run directory
// from Natural Earth and the Digital Chart of the World, read back through
// the map-line and terrain readers.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "render/tavrix_map.h"
#include "tests/support/test_env.h"

namespace {

bool inside(const std::vector<const tag_mapline*>& rings, float x, float y) {
  bool in = false;
  for (const tag_mapline* l : rings) {
    const auto& r = l->points;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
      if ((r[i].y > y) != (r[j].y > y) && x < (r[j].x - r[i].x) * (y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
        in = !in;
  }
  return in;
}

TEST(BaseMapFiles, MainMapAndWorldBorders) {
  tavrix_map main_map;
  ASSERT_EQ(read_map_bin(tvtest::rundir("map1.dll").c_str(), main_map), 0);
  EXPECT_GT(main_map.geo_lines.size(), 100u);
  bool antarctica = false;
  // Land outlines are closed rings, filled as land; lakes and inland seas
  // (the holes of the land polygons) are open lines that end where they
  // start, outlined but left as water.
  std::vector<const tag_mapline*> land, lakes;
  for (const tag_mapline& l : main_map.geo_lines) {
    EXPECT_EQ(l.kind, 1);
    if (l.country == 7) antarctica = true;
    if (l.closed) {
      land.push_back(&l);
      continue;
    }
    ASSERT_GE(l.points.size(), 4u);
    EXPECT_EQ(l.points.front().x, l.points.back().x);
    EXPECT_EQ(l.points.front().y, l.points.back().y);
    lakes.push_back(&l);
  }
  EXPECT_TRUE(antarctica);
  struct Water {
    const char* name;
    float lon, lat;
  } waters[] = {
      {"Caspian Sea", 50.5f, 42.0f}, {"Lake Michigan", -87.0f, 44.0f}, {"Lake Victoria", 33.0f, -1.0f}};
  for (const Water& w : waters) {
    EXPECT_TRUE(inside(land, w.lon, w.lat)) << w.name << " lies in a land outline";
    EXPECT_TRUE(inside(lakes, w.lon, w.lat)) << w.name << " is a lake of it";
  }

  tavrix_map borders;
  ASSERT_EQ(read_map_bin(tvtest::rundir("worldborder.dll").c_str(), borders), 0);
  std::set<int> codes;
  for (const tag_mapline& l : borders.geo_lines) {
    EXPECT_EQ(l.kind, 3);
    codes.insert(l.country);
  }
  EXPECT_GT(codes.size(), 200u);
  for (int c : {10, 36, 156, 250, 643, 840, 887}) EXPECT_TRUE(codes.count(c)) << c;
}

// Regions follow the capital-city table: each capital lies in its own region.
TEST(BaseMapFiles, ChinaProvincesNumberedLikeTheCityTable) {
  tavrix_map cn;
  ASSERT_EQ(read_map_bin(tvtest::rundir("map3_156.dll").c_str(), cn), 0);
  std::vector<const tag_mapline*> regions[35];
  bool outline = false, rivers = false;
  for (const tag_mapline& l : cn.geo_lines) {
    EXPECT_EQ(l.country, 156);
    if (l.kind == 3 && l.region == 0) outline = true;
    if (l.kind == 2) rivers = true;
    if (l.kind == 4) {
      ASSERT_GE(l.region, 1);
      ASSERT_LE(l.region, 34);
      regions[l.region].push_back(&l);
    }
  }
  EXPECT_TRUE(outline);
  EXPECT_TRUE(rivers);
  for (int k = 1; k <= 34; ++k) EXPECT_FALSE(regions[k].empty()) << k;
  struct Capital {
    int region;
    float lon, lat;
  } capitals[] = {{1, 116.38094f, 39.923615f},  {2, 126.64334f, 45.741493f}, {9, 108.94903f, 34.261684f},
                  {13, 104.08176f, 30.661057f}, {16, 91.13205f, 29.657589f}, {18, 87.60612f, 43.79094f},
                  {25, 120.15925f, 30.265995f}, {30, 113.26143f, 23.118912f}};
  for (const Capital& c : capitals) {
    EXPECT_TRUE(inside(regions[c.region], c.lon, c.lat)) << "region " << c.region;
    EXPECT_FALSE(inside(regions[c.region == 1 ? 2 : 1], c.lon, c.lat)) << "region " << c.region;
  }
}

TEST(BaseMapFiles, ProvinceFilesAndTerrain) {
  for (const char* name : {"map3_032.dll", "map3_036.dll", "map3_840.dll"}) {
    tavrix_map m;
    EXPECT_EQ(read_map_bin(tvtest::rundir(name).c_str(), m), 0) << name;
    EXPECT_FALSE(m.geo_lines.empty()) << name;
  }
  tavrix_terrain_map t;
  ASSERT_EQ(read_terrain_bin(tvtest::rundir("terrain.dll").c_str(), t), 0);
  EXPECT_FLOAT_EQ(t.xllcorner, -180.0f);
  EXPECT_FLOAT_EQ(t.yllcorner, -90.0f);
  EXPECT_GT(t.cellsize, 0.0f);
  EXPECT_EQ(t.xllcorner + t.cellsize * (t.ncols - 1), 180.0f);
}

// The terrain grid against ecCodes' own reading of the GFS orography it was
// made from: the height at grid points, by latitude and longitude.
TEST(BaseMapFiles, TerrainMatchesTheGribTool) {
  const char* grib = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";
  if (std::system("command -v grib_get >/dev/null") != 0)
    GTEST_FAIL() << "grib_get (libeccodes-tools) is needed";
  tavrix_terrain_map t;
  ASSERT_EQ(read_terrain_bin(tvtest::rundir("terrain.dll").c_str(), t), 0);
  ASSERT_EQ(t.ncols, 145) << "not the GFS grid: was terrain.dll made as a placeholder?";
  struct Point {
    float lat, lon;
  } points[] = {{30, 90}, {-10, -60}, {47.5f, 10}, {0, 0}, {-80, 180}, {65, -40}};
  for (const Point& p : points) {
    char cmd[512];
    std::snprintf(cmd, sizeof cmd, "grib_get -w shortName=orog -l %g,%g,1 %s", p.lat,
                  p.lon < 0 ? p.lon + 360 : p.lon, grib);
    FILE* f = popen(cmd, "r");
    ASSERT_NE(f, nullptr);
    double want = 0;
    const int got = std::fscanf(f, "%lf", &want);
    pclose(f);
    ASSERT_EQ(got, 1) << cmd;
    const int row = int(std::lround((t.yllcorner + t.cellsize * (t.nrows - 1) - p.lat) / t.cellsize));
    const int col = int(std::lround((p.lon - t.xllcorner) / t.cellsize));
    EXPECT_NEAR(t.data[row * t.ncols + col], want, 0.05) << p.lat << "," << p.lon;
  }
}

}  // namespace
