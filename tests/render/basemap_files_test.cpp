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

// The first value grib_get prints for a field of the GFS run at a point.
double grib_value_at(const char* grib, const char* short_name, float lat, float lon) {
  char cmd[512];
  std::snprintf(cmd, sizeof cmd, "grib_get -w shortName=%s,typeOfLevel=surface -l %g,%g,1 %s", short_name, lat,
                lon < 0 ? lon + 360 : lon, grib);
  FILE* f = popen(cmd, "r");
  if (!f) return NAN;
  double v = NAN;
  if (std::fscanf(f, "%lf", &v) != 1) v = NAN;
  pclose(f);
  return v;
}

// The terrain grid against ecCodes' own reading of the GFS orography it was
// made from: the height at grid points, by latitude and longitude. Water
// (the run's land-sea mask) within 50 m of sea level is at 0 m, where the
// model's orography ripples round 0; higher lakes keep their height.
TEST(BaseMapFiles, TerrainMatchesTheGribTool) {
  const char* grib = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";
  if (std::system("command -v grib_get >/dev/null") != 0)
    GTEST_FAIL() << "grib_get (libeccodes-tools) is needed";
  tavrix_terrain_map t;
  ASSERT_EQ(read_terrain_bin(tvtest::rundir("terrain.dll").c_str(), t), 0);
  ASSERT_EQ(t.ncols, 145) << "not the GFS grid: was terrain.dll made as a placeholder?";
  auto height = [&t](float lat, float lon) {
    const int row = int(std::lround((t.yllcorner + t.cellsize * (t.nrows - 1) - lat) / t.cellsize));
    const int col = int(std::lround((lon - t.xllcorner) / t.cellsize));
    return t.data[row * t.ncols + col];
  };
  struct Point {
    float lat, lon;
    bool water;
  } points[] = {{30, 90, false},     {-10, -60, false},    {47.5f, 10, false},  {-80, 180, false},
                {72.5f, -40, false},   {0, 0, true},         {17.5f, -102.5f, true},  // ripple +10 m off Mexico
                {42.5f, 77.5f, true}};                                               // a lake at 1396 m
  for (const Point& p : points) {
    const double orog = grib_value_at(grib, "orog", p.lat, p.lon);
    const double lsm = grib_value_at(grib, "lsm", p.lat, p.lon);
    ASSERT_FALSE(std::isnan(orog) || std::isnan(lsm)) << p.lat << "," << p.lon;
    ASSERT_EQ(lsm < 0.5, p.water) << p.lat << "," << p.lon;
    const double want = p.water && std::fabs(orog) <= 50 ? 0.0 : orog;
    EXPECT_NEAR(height(p.lat, p.lon), want, 0.05) << p.lat << "," << p.lon;
  }
  // The open Pacific is one terrain class, not a checker of the ripple's two.
  for (float lat = -30; lat <= 15; lat += t.cellsize)
    for (float lon = -170; lon <= -120; lon += t.cellsize) EXPECT_EQ(height(lat, lon), 0.0f) << lat << "," << lon;
}

}  // namespace
