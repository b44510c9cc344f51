#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "render/dp_simplify.h"
#include "render/tavrix_map.h"
#include "tests/support/test_env.h"

namespace {

std::string shape(const char* name) {
  return tvtest::fixture(std::string("shapes/") + name);
}

// The parts of a shapefile as shapelib's own dump tool lists them: each
// vertex line is "(x,y, z)" and a part after the first starts with "+".
std::vector<std::vector<std::pair<double, double>>> shpdump_parts(const std::string& path) {
  std::vector<std::vector<std::pair<double, double>>> parts;
  const std::string cmd = "shpdump -precision 9 '" + path + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return parts;
  char buf[512];
  bool in_shape = false;
  while (std::fgets(buf, sizeof buf, p)) {
    std::string line = buf;
    if (line.rfind("Shape:", 0) == 0) {
      in_shape = line.find("NullShape") == std::string::npos;
      if (in_shape) parts.emplace_back();
      continue;
    }
    const size_t open = line.find('(');
    if (!in_shape || open == std::string::npos || line.find("Bounds") != std::string::npos ||
        line.find(" to ") != std::string::npos)
      continue;
    if (line.find('+') != std::string::npos && line.find('+') < open && !parts.back().empty())
      parts.emplace_back();
    double x, y;
    if (std::sscanf(line.c_str() + open, "(%lf,%lf", &x, &y) == 2) parts.back().push_back({x, y});
  }
  pclose(p);
  return parts;
}

struct ShapeCase {
  const char* name;
  int kind;
  size_t lines;
  bool closed;
  std::vector<int> regions;  // of the lines: a polygon's rings carry its shape's number
};

class ShapeFiles : public ::testing::TestWithParam<ShapeCase> {};

// Files made by tests/fixtures/shapes/make_fixtures.sh with shpcreate/shpadd;
// the vertices are compared with what shpdump lists.
TEST_P(ShapeFiles, MatchShpdump) {
  if (std::system("command -v shpdump >/dev/null") != 0) GTEST_FAIL() << "shpdump (shapelib) is needed";
  const ShapeCase& k = GetParam();
  const std::string path = shape(k.name) + ".shp";
  tavrix_map map;
  int kind = -1;
  ASSERT_EQ(read_shape(path.c_str(), map, kind), 0);
  EXPECT_EQ(kind, k.kind);
  EXPECT_EQ(map.description, std::string(k.name) + ".shp");
  ASSERT_EQ(map.geo_lines.size(), k.lines);
  const auto want = shpdump_parts(path);
  ASSERT_EQ(want.size(), k.lines);
  size_t largest = 0;
  for (size_t i = 0; i < k.lines; ++i) {
    const tag_mapline& l = map.geo_lines[i];
    EXPECT_EQ(l.closed, k.closed ? 1 : 0);
    EXPECT_EQ(l.kind, 1);
    EXPECT_EQ(l.colour, 0x808080u);
    EXPECT_EQ(l.region, k.regions.at(i)) << k.name << " line " << i;
    EXPECT_EQ(size_t(l.npoints), l.points.size());
    for (size_t j = 0; j < want[i].size(); ++j) {
      EXPECT_FLOAT_EQ(l.points[j].x, float(want[i][j].first)) << k.name << " line " << i;
      EXPECT_FLOAT_EQ(l.points[j].y, float(want[i][j].second)) << k.name << " line " << i;
    }
    // A polygon ring left open in the file comes back closed.
    const bool was_closed = want[i].front() == want[i].back();
    EXPECT_EQ(l.points.size(), want[i].size() + (k.closed && !was_closed ? 1 : 0));
    if (k.closed) {
      EXPECT_EQ(l.points.front().x, l.points.back().x);
      EXPECT_EQ(l.points.front().y, l.points.back().y);
    }
    largest = std::max(largest, l.points.size());
  }
  EXPECT_EQ(map.max_points, k.closed ? largest : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Shape, ShapeFiles,
    ::testing::Values(ShapeCase{"polygons", 3, 3, true, {1, 1, 3}},  // two rings, null shape, open ring
                      ShapeCase{"holes", 3, 8, true, {1, 1, 2, 3, 3, 3, 4, 4}},
                      ShapeCase{"arcs", 2, 3, false, {0, 0, 0}}, ShapeCase{"points", 1, 2, false, {0, 0}},
                      ShapeCase{"mask", 3, 2, true, {1, 1}},    // the world by its corners, a hole
                      ShapeCase{"square360", 3, 1, true, {1}},  // longitudes past 180 as written
                      // With heights or measures: read as their plain kind.
                      ShapeCase{"polygonz", 3, 3, true, {1, 1, 3}}, ShapeCase{"arcm", 2, 2, false, {0, 0}},
                      ShapeCase{"multipointz", 1, 1, false, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shape, LongRingIsThinned) {
  tavrix_map map;
  int kind = 0;
  ASSERT_EQ(read_shape(shape("ring120.shp").c_str(), map, kind), 0);
  ASSERT_EQ(map.geo_lines.size(), 1u);
  const auto& pts = map.geo_lines[0].points;
  const auto want = shpdump_parts(shape("ring120.shp"));
  ASSERT_EQ(want.size(), 1u);
  ASSERT_EQ(want[0].size(), 120u);
  // First vertex, at most 120/4 interior points, last vertex, then closed again.
  EXPECT_LE(pts.size(), 1u + 30u + 1u + 1u);
  EXPECT_GE(pts.size(), 20u);
  EXPECT_FLOAT_EQ(pts[0].x, float(want[0][0].first));
  EXPECT_FLOAT_EQ(pts[pts.size() - 2].x, float(want[0][119].first));
  EXPECT_EQ(pts.back().x, pts.front().x);
  // Every kept point is an input vertex, in input order.
  size_t at = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    while (at < want[0].size() &&
           (float(want[0][at].first) != pts[i].x || float(want[0][at].second) != pts[i].y))
      ++at;
    ASSERT_LT(at, want[0].size()) << "point " << i << " not in input order";
  }
}

// Thinned as any long ring, a ring round the pole keeps its points on the
// cuts of its file (the 180 degree meridian, the pole): its edges along them
// are not coast. A file whose pole is written a little short of it (a
// thousandth of a degree) has its points there read at the pole.
TEST(Shape, ThinnedRingKeepsItsCuts) {
  struct Row {
    const char* name;
    size_t vertices, cuts;  // in the file; its vertices on a cut
  } const rows[] = {{"pole_ring.shp", 116, 7}, {"pole_ring_short.shp", 179, 70}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tavrix_map map;
    int kind = 0;
    ASSERT_EQ(read_shape(shape(r.name).c_str(), map, kind), 0);
    ASSERT_EQ(map.geo_lines.size(), 1u);
    const auto& pts = map.geo_lines[0].points;
    const auto want = shpdump_parts(shape(r.name));
    ASSERT_EQ(want.size(), 1u);
    ASSERT_EQ(want[0].size(), r.vertices);
    EXPECT_LE(pts.size(), 1u + r.vertices / 4 + r.cuts + 1u) << "thinned, with its cut points more";
    std::vector<std::pair<float, float>> cuts, kept;
    for (auto [x, y] : want[0]) {
      if (std::fabs(std::fabs(y) - 90) < 0.01) y = y > 0 ? 90 : -90;
      if (std::fabs(x) == 180 || std::fabs(y) == 90) cuts.emplace_back(float(x), float(y));
    }
    for (const tag_mappoint& p : pts)
      if (std::fabs(p.x) == 180 || std::fabs(p.y) == 90) kept.emplace_back(p.x, p.y);
    EXPECT_EQ(cuts.size(), r.cuts);
    EXPECT_EQ(kept, cuts);
  }
}

TEST(Shape, DamagedFilesFailCleanly) {
  struct Row {
    const char* name;
    const char* err;
  } rows[] = {
      {"truncated.shp", "SHPReadObject failed\n"},
      {"bad_length.shp", nullptr},
      {"bad_parts.shp", "SHPReadObject failed\n"},
      {"missing.shp", nullptr},
  };
  for (const Row& r : rows) {
    tavrix_map map;
    int kind = 0;
    const std::string path = shape(r.name);
    tvtest::StderrCapture err;
    EXPECT_EQ(read_shape(path.c_str(), map, kind), -1) << r.name;
    const std::string text = err.text();
    if (r.err)
      EXPECT_EQ(text, r.err) << r.name;
    else
      EXPECT_EQ(text, "SHPOpen fails to open " + path + "\n");
  }
}

// A shapefile is opened by the name given, whatever the case of its
// extension, with its index beside it in the same case or in one case.
TEST(Shape, ExtensionsInAnyCaseOpen) {
  struct Row {
    const char* shp;
    const char* shx;
  } rows[] = {
      {"a.shp", "a.shx"}, {"b.SHP", "b.SHX"}, {"c.SHP", "c.shx"}, {"d.Shp", "d.Shx"},
      {"e.Shp", "e.shx"}, {"f.sHP", "f.SHX"}, {"g.shp", "g.SHX"},
  };
  tvtest::TempDir dir;
  for (const Row& r : rows) {
    ASSERT_TRUE(tvtest::write_file(dir.file(r.shp), tvtest::read_file(shape("polygons.shp"))));
    ASSERT_TRUE(tvtest::write_file(dir.file(r.shx), tvtest::read_file(shape("polygons.shx"))));
    tavrix_map map;
    int kind = 0;
    EXPECT_EQ(read_shape(dir.file(r.shp).c_str(), map, kind), 0) << r.shp;
    EXPECT_EQ(kind, 3) << r.shp;
    EXPECT_EQ(map.geo_lines.size(), 3u) << r.shp;
    EXPECT_EQ(map.description, r.shp);
  }
}

TEST(Shape, SimplifyKeepsEndsAndBudget) {
  std::vector<float> xy;
  for (int i = 0; i < 100; ++i) xy.insert(xy.end(), {float(i), float((i * 37) % 11)});
  for (size_t budget : {2u, 5u, 50u, 100u, 200u}) {
    std::vector<float> out;
    simplify_douglas_peucker_n(xy.data(), 100, budget, out);
    ASSERT_EQ(out.size() % 2, 0u);
    EXPECT_LE(out.size() / 2, std::max<size_t>(budget, 2));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[out.size() - 2], 99.0f);
    for (size_t i = 2; i < out.size(); i += 2) EXPECT_LT(out[i - 2], out[i]);
  }
  // A straight line keeps the farthest points first: with budget 3 the
  // spike is the one point added.
  std::vector<float> spike = {0, 0, 1, 0, 2, 5, 3, 0, 4, 0};
  std::vector<float> out;
  simplify_douglas_peucker_n(spike.data(), 5, 3, out);
  EXPECT_EQ(out, (std::vector<float>{0, 0, 2, 5, 4, 0}));
}

}  // namespace
