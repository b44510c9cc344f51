#include "render/map_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace {

// Every handle a test takes is released before it ends: the cache is process-wide.
struct Handles {
  std::vector<int> held;
  int get(int type, float lon0, float lat0, int x0 = 0, int y0 = 0, float scale = 1.0f) {
    int h = GetMP(type, x0, y0, lon0, lat0, scale);
    if (h >= 0) held.push_back(h);
    return h;
  }
  ~Handles() {
    for (int h : held) ReleaseMP(h);
  }
};

TEST(MapProjection, SameRequestSharesOneSlotUntilLastRelease) {
  int h1 = GetMP(PROJ_LAMBERT, 10, 20, 110.0f, 36.0f, 0.5f);
  ASSERT_GE(h1, 0);
  // Same type and centre but another scale and origin: the slot keeps its own.
  int h2 = GetMP(PROJ_LAMBERT, 99, 99, 110.0f, 36.0f, 7.0f);
  EXPECT_EQ(h1, h2);
  float x = 0, y = 0;
  ASSERT_EQ(project_world2image(h1, &x, &y, 1, 110.0f, 36.0f), 0);
  EXPECT_NEAR(x, 10.0f, 1e-3);
  EXPECT_NEAR(y, 20.0f, 1e-3);
  ReleaseMP(h1);
  EXPECT_EQ(project_world2image(h1, &x, &y, 0, 110.0f, 36.0f), 0) << "one reference left";
  ReleaseMP(h2);
  x = y = -1;
  EXPECT_EQ(project_world2image(h1, &x, &y, 0, 110.0f, 36.0f), 1) << "freed handle";
  EXPECT_EQ(project_image2world(h1, &x, &y, 0, 0, 0), 1);
  EXPECT_EQ(x, -1);
  ReleaseMP(-1);
  ReleaseMP(h1);  // already free: ignored
  for (int bad : {-1, 8, 1000}) EXPECT_EQ(project_world2image(bad, &x, &y, 0, 0, 0), 1);
}

TEST(MapProjection, EightSlotsThenRefusedThenFreedSlotReused) {
  Handles hs;
  for (int i = 0; i < 8; ++i) ASSERT_EQ(hs.get(PROJ_MERCATOR, float(i), 0.0f), i);
  EXPECT_EQ(GetMP(PROJ_MERCATOR, 0, 0, 50.0f, 0.0f, 1.0f), -1);
  ReleaseMP(3);
  hs.held.erase(hs.held.begin() + 3);
  EXPECT_EQ(hs.get(PROJ_ORTHOGRAPHIC, 50.0f, 10.0f), 3);
}

TEST(MapProjection, InvalidTypeIsReported) {
  for (int type : {0, 8}) {
    tvtest::StderrCapture err;
    EXPECT_EQ(GetMP(type, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(err.text(), "Invalid projection type.\n");
  }
}

// A cylindrical map true at a pole has no width (Mercator, equidistant):
// refused, without a message, as PROJ refuses what it cannot make. True
// just short of the pole it is still made, and so are the maps whose
// second value is not a latitude of true scale, about a pole.
TEST(MapProjection, CylindricalMapTrueAtAPoleIsRefused) {
  Handles hs;
  tvtest::StderrCapture err;
  for (int type : {PROJ_MERCATOR, PROJ_EQUIDISTANT})
    for (float lat : {90.0f, -90.0f}) EXPECT_EQ(hs.get(type, 0.0f, lat), -1) << type << " " << lat;
  EXPECT_GE(hs.get(PROJ_EQUIDISTANT, 0.0f, 89.5f), 0);
  for (int type : {PROJ_LAMBERT, PROJ_EQUAL_AREA, PROJ_ORTHOGRAPHIC}) EXPECT_GE(hs.get(type, 0.0f, 90.0f), 0) << type;
  EXPECT_EQ(err.text(), "");
}

TEST(MapProjection, ScaledRoundTripAndUnreachablePoints) {
  Handles hs;
  for (int type = 1; type <= 7; ++type) {
    const float lat0 = type == 3 ? 70.0f : type == 4 ? -70.0f : 30.0f;
    const int h = hs.get(type, 110.0f, lat0, 640, 512, 0.25f);
    ASSERT_GE(h, 0) << type;
    const float lat = type == 4 ? -40.0f : 40.0f;
    float x, y, lon2, lat2;
    ASSERT_EQ(project_world2image(h, &x, &y, 1, 120.0f, lat), 0) << type;
    ASSERT_EQ(project_image2world(h, &lon2, &lat2, 1, x, y), 0) << type;
    EXPECT_NEAR(lon2, 120.0f, 2e-3) << type;
    EXPECT_NEAR(lat2, lat, 2e-3) << type;
  }
  const int ortho = hs.get(PROJ_ORTHOGRAPHIC, 110.0f, 30.0f);
  float x = 5, y = 6;
  EXPECT_EQ(project_world2image(ortho, &x, &y, 1, -70.0f, -30.0f), 1);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  const int merc = hs.get(PROJ_MERCATOR, 0.0f, 0.0f);
  EXPECT_EQ(project_world2image(merc, &x, &y, 1, 10.0f, 90.0f), 1);
  EXPECT_EQ(project_image2world(ortho, &x, &y, 0, 1e6f, 1e6f), 1);
}

// A point off the map has no place: above or below an equidistant map's
// poles the inverse formula gives latitudes beyond 90 degrees, and in the
// gap of the Lambert cone behind its pole a longitude more than 180 degrees
// from the centre that wraps onto a place drawn elsewhere. Points just on
// the map, at its poles and by its cut, still come back.
TEST(MapProjection, InverseRefusesPointsOffTheMap) {
  Handles hs;
  const int eqc = hs.get(PROJ_EQUIDISTANT, 110.0f, 30.0f);
  const int lcc = hs.get(PROJ_LAMBERT, 110.0f, 36.0f);
  ASSERT_GE(eqc, 0);
  ASSERT_GE(lcc, 0);
  float pole_x = 0, pole_y = 0, x = 0, y = 0;
  ASSERT_EQ(project_world2image(lcc, &pole_x, &pole_y, 0, 110.0f, 90.0f), 0);
  struct Off {
    int h;
    float x, y;
  } off[] = {{eqc, 0, 15000},          {eqc, 0, -20000},         {eqc, 5000, 10019.0f},
             {lcc, 0, pole_y + 3000},  {lcc, 1000, pole_y + 3000}, {lcc, -2000, pole_y + 2000}};
  for (const Off& k : off) {
    float lon = -1, lat = -1;
    EXPECT_EQ(project_image2world(k.h, &lon, &lat, 0, k.x, k.y), 1) << k.h << " at " << k.x << "," << k.y;
    EXPECT_EQ(lon, -1);
    EXPECT_EQ(lat, -1);
  }
  struct On {
    int h;
    float lon, lat;
  } on[] = {{eqc, 110, 90}, {eqc, -70, -90}, {eqc, 20, 89.9f}, {lcc, 110, 90}, {lcc, -70.1f, 0}, {lcc, -69.9f, 45}};
  for (const On& k : on) {
    float lon = 0, lat = 0;
    ASSERT_EQ(project_world2image(k.h, &x, &y, 0, k.lon, k.lat), 0);
    ASSERT_EQ(project_image2world(k.h, &lon, &lat, 0, x, y), 0) << k.h << " at " << k.lon << "," << k.lat;
    EXPECT_NEAR(lat, k.lat, 1e-3);
    if (std::fabs(k.lat) < 90) EXPECT_NEAR(std::remainder(lon - k.lon, 360.0f), 0.0f, 1e-3);
  }
}

// Points on the meridian opposite the centre keep the edge they were given
// for: the clipper shifts the eastern piece's points to centre + 180.
TEST(MapProjection, AntimeridianKeepsItsSide) {
  Handles hs;
  const int h = hs.get(PROJ_EQUIDISTANT, 110.0f, 0.0f);
  float west = 0, east = 0, y = 0;
  ASSERT_EQ(project_world2image(h, &west, &y, 0, -70.0f, 10.0f), 0);
  ASSERT_EQ(project_world2image(h, &east, &y, 0, 290.0f, 10.0f), 0);
  // Half the equator of the WGS84 ellipsoid: 20037.508 km.
  EXPECT_NEAR(west, -20037.508f, 0.01f);
  EXPECT_NEAR(east, 20037.508f, 0.01f);
  ASSERT_EQ(project_world2image(h, &east, &y, 0, -100.0f, 10.0f), 0) << "ordinary wrap: 210 degrees east";
  EXPECT_NEAR(east, 20037.508f * 150.0f / 180.0f, 0.01f);
  // A centre of 180 degrees, east or west: the pieces run from 0 to 360,
  // their first meridian the western edge and their last the eastern.
  for (float centre : {180.0f, -180.0f}) {
    const int c = hs.get(PROJ_EQUIDISTANT, centre, 0.0f);
    ASSERT_EQ(project_world2image(c, &west, &y, 0, 0.0f, 10.0f), 0);
    ASSERT_EQ(project_world2image(c, &east, &y, 0, 360.0f, 10.0f), 0);
    EXPECT_NEAR(west, -20037.508f, 0.01f) << centre;
    EXPECT_NEAR(east, 20037.508f, 0.01f) << centre;
  }
}

TEST(MapProjection, CountryDefaults) {
  const tavrixproj_param saved = proj_param;
  struct Row {
    int code;
    tavrixproj_param want;
  } rows[] = {
      {156, {1, 110.0f, 36.0f, 150}},
      {999, {2, 0.0f, 20.0f, 50}},
      {10, {4, 0.0f, -90.0f, 200}},
      {704, {1, 107.0f, 15.0f, 320}},
  };
  for (const Row& r : rows) {
    set_map_projection(r.code);
    EXPECT_EQ(proj_param, r.want) << r.code;
  }
  proj_param = saved;
  EXPECT_EQ(mMapCountries[0].code, 0);
  EXPECT_EQ(mMapCountries[kMapCountryCount - 1].code, 887);
  EXPECT_STREQ(mMapCountries[12].a3, "CHN");
  EXPECT_EQ(mMapCountries[12].provinces, 33);
}

TEST(MapProjection, SatelliteProjectionCodes) {
  struct Row {
    int code, kind, want;
    const char* err;
  } rows[] = {
      {0, 101, 0, ""},
      {1, 101, 1, ""},
      {4, 101, 5, ""},
      {5, 101, 6, ""},
      {1, 102, 5, ""},
      {3, 102, 1, ""},
      {4, 102, 3, ""},
      {7, 101, 7, "Invalid AWX projection type.\n"},
      {-1, 102, -1, "Invalid GPF projection type.\n"},
      {2, 105, 2, "Invalid data type.\n"},
  };
  for (const Row& r : rows) {
    tvtest::StderrCapture err;
    EXPECT_EQ(get_projection_type(r.code, r.kind), r.want) << r.code << "/" << r.kind;
    EXPECT_EQ(err.text(), r.err);
  }
}

struct CommaNumpunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(MapProjection, BlockRoundTripInAnyLocale) {
  tavrixproj_param d;
  d.init();
  std::ostringstream os;
  os.imbue(std::locale(std::locale::classic(), new CommaNumpunct));
  os << d;
  EXPECT_EQ(os.str(), "ProjectionType 0\nProjectionCenterLon 110\nProjectionCenterLat 30\nScaleRuler 120\n");

  const tavrixproj_param p = {7, -72.5f, 41.25f, 300};
  tvtest::TempDir dir;
  {
    std::ofstream f(dir.file("proj.txt"));
    f.imbue(std::locale(std::locale::classic(), new CommaNumpunct));
    f << p;
  }
  std::ifstream f(dir.file("proj.txt"));
  f.imbue(std::locale(std::locale::classic(), new CommaNumpunct));
  tavrixproj_param q;
  q.init();
  f >> q;
  EXPECT_FALSE(f.fail());
  EXPECT_FALSE(q != p);
}

TEST(MapProjection, BadBlockFallsBackToDefaults) {
  const char* blocks[] = {
      "ProjectionType 1\nProjectionCenterLon abc\nProjectionCenterLat 30\nScaleRuler 120\n",
      "ProjectionType 9\nProjectionCenterLon 10\nProjectionCenterLat 30\nScaleRuler 120\n",
      "ProjectionType 1\nProjectionCenterLon 10\nProjectionCenterLat 95\nScaleRuler 120\n",
      "ProjectionType 1\nProjectionCenterLon 10\nProjectionCenterLat 30\nScaleRuler 0\n",
      "ProjectionType 1\nProjectionCenterLon nan\nProjectionCenterLat 30\nScaleRuler 50\n",
      "ProjectionType 1\n",
  };
  tavrixproj_param d;
  d.init();
  for (const char* b : blocks) {
    std::istringstream is(b);
    tavrixproj_param p = {3, 1.0f, 2.0f, 3};
    is >> p;
    EXPECT_EQ(p, d) << b;
  }
}

// Forward and inverse projection against PROJ's own command-line tools on a
// lattice of points, for every projection type, in kilometres.
struct ToolPoint {
  bool ok;
  double a, b;
};

std::vector<ToolPoint> run_tool(const std::string& tool, const std::string& text,
                                const std::vector<std::pair<double, double>>& in, tvtest::TempDir& dir) {
  std::string input;
  char buf[128];
  for (auto [a, b] : in) {
    std::snprintf(buf, sizeof buf, "%.6f %.6f\n", a, b);
    input += buf;
  }
  const std::string path = dir.file(tool + ".in");
  EXPECT_TRUE(tvtest::write_file(path, input));
  const std::string cmd = tool + " -f %.6f " + text + " < " + path;
  std::vector<ToolPoint> out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  while (std::fgets(buf, sizeof buf, p)) {
    ToolPoint t{false, 0, 0};
    t.ok = std::sscanf(buf, "%lf %lf", &t.a, &t.b) == 2;
    out.push_back(t);
  }
  pclose(p);
  return out;
}

TEST(MapProjection, MatchesProjCommandLineTools) {
  if (std::system("command -v proj >/dev/null && command -v invproj >/dev/null") != 0)
    GTEST_FAIL() << "proj and invproj (proj-bin) are needed for this comparison";
  tvtest::TempDir dir;
  // The last rows put the centres at their limits.
  struct Case {
    int type;
    float lon0, lat0;
  } cases[] = {{1, 110, 36},      {2, 0, 20},     {3, 110, 70},     {4, 0, -70},      {5, 110, 30},
               {6, -95, 40},      {7, 110, 36},   {1, 180, 40},     {2, 180, 0},      {3, 180, 70},
               {4, -175.5f, -70}, {6, 179.5f, 0}, {7, 179.5f, -35}, {1, -179.5f, 60}, {3, 0, -60},
               {4, 30, 60},       {1, 0, -90},    {1, 0, 0},        {2, 0, 89.5f},    {5, 0, 89.75f},
               {6, 0, 90},        {7, 0, 90},     {7, 180, -90}};
  for (const Case& k : cases) {
    Handles hs;  // more cases than the cache has slots
    const int h = hs.get(k.type, k.lon0, k.lat0);
    ASSERT_GE(h, 0);
    std::vector<std::pair<double, double>> lattice;
    for (int lat = -80; lat <= 80; lat += 20)
      for (int lon = -180; lon <= 180; lon += 30) lattice.push_back({lon, lat});
    const std::string text = projection_text(k.type, k.lon0, k.lat0);
    const auto fwd = run_tool("proj", text, lattice, dir);
    ASSERT_EQ(fwd.size(), lattice.size()) << text;
    std::vector<std::pair<double, double>> xy;
    std::vector<size_t> xy_index;
    int projected = 0;
    for (size_t i = 0; i < lattice.size(); ++i) {
      float x = 0, y = 0;
      const int r = project_world2image(h, &x, &y, 0, float(lattice[i].first), float(lattice[i].second));
      if (!fwd[i].ok) {
        EXPECT_EQ(r, 1) << text << " at " << lattice[i].first << "," << lattice[i].second;
        continue;
      }
      ASSERT_EQ(r, 0) << text << " at " << lattice[i].first << "," << lattice[i].second;
      ++projected;
      // Single-precision outputs: about 7 significant digits.
      const double tol = 1e-3 + 2e-7 * std::max(std::fabs(fwd[i].a), std::fabs(fwd[i].b));
      EXPECT_NEAR(x, fwd[i].a, tol) << text;
      EXPECT_NEAR(y, fwd[i].b, tol) << text;
      xy.push_back({fwd[i].a, fwd[i].b});
      xy_index.push_back(i);
    }
    EXPECT_GT(projected, 20) << text;
    const auto inv = run_tool("invproj", text, xy, dir);
    ASSERT_EQ(inv.size(), xy.size());
    for (size_t j = 0; j < xy.size(); ++j) {
      float lon = 0, lat = 0;
      ASSERT_TRUE(inv[j].ok) << text << " point " << xy_index[j];
      if (k.type == PROJ_ORTHOGRAPHIC) {
        // A point on the globe's rim may fall just outside it in single
        // precision and be refused.
        const double r = 0.017453292519943295, p = lattice[xy_index[j]].second * r;
        const double cosc =
            std::sin(k.lat0 * r) * std::sin(p) +
            std::cos(k.lat0 * r) * std::cos(p) * std::cos((lattice[xy_index[j]].first - k.lon0) * r);
        if (std::fabs(cosc) < 1e-9) continue;
      }
      ASSERT_EQ(project_image2world(h, &lon, &lat, 0, float(xy[j].first), float(xy[j].second)), 0)
          << text << " point " << xy_index[j];
      // Longitudes at +-180 may come back on either side.
      EXPECT_NEAR(std::remainder(lon - inv[j].a, 360.0), 0.0, 1e-3) << text << " point " << xy_index[j];
      EXPECT_NEAR(lat, inv[j].b, 1e-3) << text;
    }
  }
}

}  // namespace

namespace {

// The array forms give what the one-point conversion gives, point for point,
// in every projection, for centres on both sides of the date line and for
// points on the meridian opposite the centre, at the poles and (in the
// orthographic) on the far side of the globe; the last rows put the centres
// at their limits, and give a polar map's true latitude with the other
// pole's sign, as polar grids may.
TEST(MapProjection, ArraysProjectAsOnePointAtATime) {
  struct Centre {
    int type;
    float lon0, lat0;
  } centres[] = {{PROJ_LAMBERT, 110, 30},     {PROJ_LAMBERT, -95, 40},       {PROJ_MERCATOR, 110, 20},
                 {PROJ_MERCATOR, 0, 0},       {PROJ_POLAR_NORTH, 110, 70},   {PROJ_POLAR_SOUTH, 0, -70},
                 {PROJ_POLAR_NORTH, -30, 90}, {PROJ_EQUIDISTANT, 110, 0},    {PROJ_EQUIDISTANT, 180, 45},
                 {PROJ_EQUAL_AREA, 110, 30},  {PROJ_ORTHOGRAPHIC, 110, 36},  {PROJ_ORTHOGRAPHIC, -60, -80},
                 {PROJ_POLAR_NORTH, 0, -60},  {PROJ_POLAR_SOUTH, 30, 60},    {PROJ_POLAR_NORTH, 0, -90},
                 {PROJ_POLAR_SOUTH, 0, 90},   {PROJ_POLAR_NORTH, 0, 0},      {PROJ_LAMBERT, 0, -90},
                 {PROJ_LAMBERT, 0, 90},       {PROJ_LAMBERT, 0, 0},          {PROJ_MERCATOR, 0, 89.5f},
                 {PROJ_MERCATOR, 0, -89.5f},  {PROJ_EQUIDISTANT, 0, 89.75f}, {PROJ_EQUAL_AREA, 0, 90},
                 {PROJ_ORTHOGRAPHIC, 0, 90},  {PROJ_ORTHOGRAPHIC, 180, -90}, {PROJ_ORTHOGRAPHIC, 0, 0}};
  std::vector<float> lons, lats;
  for (float lon = -540; lon <= 540; lon += 7.25f) lons.push_back(lon);
  for (float lon : {-70.0f, 290.0f, 180.0f, -180.0f, 0.0f, 110.0f}) lons.push_back(lon);
  for (float lat = -90; lat <= 90; lat += 4.5f) lats.push_back(lat);
  for (float lat : {-89.999f, 89.999f, 91.0f}) lats.push_back(lat);
  const size_t n = lons.size() * lats.size();
  for (const Centre& c : centres) {
    for (int scaled : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.lon0) + " " + std::to_string(c.lat0) +
                   (scaled ? " scaled" : ""));
      Handles hs;
      const int h = hs.get(c.type, c.lon0, c.lat0, 640, 480, 0.25f);
      ASSERT_GE(h, 0);
      std::vector<float> lx(n, -1), ly(n, -1), px(n, -1), py(n, -1), plon(n), plat(n);
      std::vector<unsigned char> lok(n), pok(n);
      for (size_t j = 0; j < lats.size(); ++j)
        for (size_t i = 0; i < lons.size(); ++i) plon[j * lons.size() + i] = lons[i], plat[j * lons.size() + i] = lats[j];
      const size_t by_lattice =
          project_world2image_lattice(h, lx.data(), ly.data(), lok.data(), scaled, lons.data(), lons.size(),
                                      lats.data(), lats.size());
      const size_t by_points = project_world2image_n(h, px.data(), py.data(), pok.data(), scaled, plon.data(),
                                                     plat.data(), n);
      EXPECT_EQ(by_lattice, by_points);
      size_t agreed = 0;
      for (size_t k = 0; k < n; ++k) {
        float x = -1, y = -1;
        bool one = project_world2image(h, &x, &y, scaled, plon[k], plat[k]) == 0;
        // The pole opposite a polar stereographic map's lies at infinity: the
        // library gives a number near 1e20 there, the arrays refuse it.
        if ((c.type == PROJ_POLAR_NORTH && plat[k] == -90) || (c.type == PROJ_POLAR_SOUTH && plat[k] == 90)) {
          EXPECT_FALSE(lok[k]);
          EXPECT_FALSE(pok[k]);
          continue;
        }
        ASSERT_EQ(bool(lok[k]), one) << plon[k] << "," << plat[k];
        ASSERT_EQ(bool(pok[k]), one) << plon[k] << "," << plat[k];
        if (!one) {
          EXPECT_EQ(lx[k], -1) << "left unchanged";
          continue;
        }
        // A millionth of a kilometre, or the last bits of a float.
        const double tol = 1e-6 * (scaled ? 0.25 : 1.0) + 4e-7 * std::max(std::fabs(x), std::fabs(y));
        ASSERT_NEAR(lx[k], x, tol) << plon[k] << "," << plat[k];
        ASSERT_NEAR(ly[k], y, tol) << plon[k] << "," << plat[k];
        ASSERT_EQ(lx[k], px[k]);
        ASSERT_EQ(ly[k], py[k]);
        ++agreed;
      }
      EXPECT_GT(agreed, n / 3);
    }
  }
  // A handle not in use projects nothing.
  float x = 0, y = 0, lon = 0, lat = 0;
  unsigned char ok = 1;
  EXPECT_EQ(project_world2image_n(7, &x, &y, &ok, 1, &lon, &lat, 1), 0u);
  EXPECT_EQ(ok, 0);
}

}  // namespace
