#include "analysis/isoline_analysis.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/contour_builder.h"
#include "contour_grid.h"

namespace {

using tvtest::M;
using tvtest::picture;
using tvtest::Picture;

struct Traced {
  isolineContourBuilder builder;
  bool ok = false;
  ~Traced() { builder.releaseContour(); }
  const tag_isoline_layer& layer() { return *builder.getContour(); }
};

// Traces with origin (0, 0) and unit spacing, so world x = column, y = row from 0.
void trace(Traced& t, const Picture& p, std::vector<double> levels, bool spline = false) {
  isoline_analysis_gx gx(&t.builder);
  gx.set_spline(spline);
  t.ok = gx.create_isoline(const_cast<double*>(p.v.data()), p.nx, p.ny, 0, 0, 1, 1, levels, M);
}

// The line's vertices as (x, y) pairs, in either direction, for order-free comparison.
std::vector<std::pair<double, double>> ends(const tag_isoline& l) {
  std::vector<std::pair<double, double>> e{{l.points.front().x, l.points.front().y},
                                           {l.points.back().x, l.points.back().y}};
  std::sort(e.begin(), e.end());
  return e;
}

TEST(IsolineTrace, SaddleTieTakesBottomRightPairing) {
  const Picture p = picture({{1, 0},
                             {0, 1}});
  Traced t;
  trace(t, p, {0.5});
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.layer().nlines, 2);
  std::vector<std::vector<std::pair<double, double>>> got;
  for (const auto& l : t.layer().lines) {
    EXPECT_EQ(l.npoints, 2);
    EXPECT_FALSE(l.closed);
    got.push_back(ends(l));
  }
  std::sort(got.begin(), got.end());
  // Bottom crossing (0.5, 0) with right (1, 0.5); left (0, 0.5) with top (0.5, 1).
  const std::vector<std::vector<std::pair<double, double>>> want{{{0, 0.5}, {0.5, 1}}, {{0.5, 0}, {1, 0.5}}};
  EXPECT_EQ(got, want);
}

TEST(IsolineTrace, SaddleTakesShorterPairing) {
  // Low corners south-west and north-east. Near the low value the short
  // pairing cuts off the low corners, near the high value the high corners.
  const Picture p = picture({{10, 0},
                             {0, 10}});
  using Ends = std::vector<std::vector<std::pair<double, double>>>;
  struct {
    double v;
    Ends want;
  } cases[] = {
      {1, {{{0, 0.1}, {0.1, 0}}, {{0.9, 1}, {1, 0.9}}}},
      {9, {{{0, 0.9}, {0.1, 1}}, {{0.9, 0}, {1, 0.1}}}},
  };
  for (const auto& c : cases) {
    Traced t;
    trace(t, p, {c.v});
    ASSERT_EQ(t.layer().nlines, 2) << c.v;
    Ends got;
    for (const auto& l : t.layer().lines) got.push_back(ends(l));
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
      for (size_t e = 0; e < 2; ++e) {
        EXPECT_NEAR(got[k][e].first, c.want[k][e].first, 1e-12) << c.v;
        EXPECT_NEAR(got[k][e].second, c.want[k][e].second, 1e-12) << c.v;
      }
  }
}

TEST(IsolineTrace, ValueEqualToGridValueCountsAsBelow) {
  // v = 1 equals the middle column: the side to the larger neighbour is
  // crossed (at its low end), the side to the smaller one is not.
  const Picture p = picture({{0, 1, 2},
                             {0, 1, 2}});
  Traced t;
  trace(t, p, {1});
  ASSERT_EQ(t.layer().nlines, 1);
  const auto& l = t.layer().lines[0];
  ASSERT_EQ(l.npoints, 2);
  for (const auto& n : l.points) EXPECT_EQ(n.x, 1);
  EXPECT_EQ(ends(l), (std::vector<std::pair<double, double>>{{1, 0}, {1, 1}}));
}

TEST(IsolineTrace, ClosedRingRepeatsItsFirstPoint) {
  const Picture p = picture({{0, 0, 0, 0},
                             {0, 8, 8, 0},
                             {0, 8, 8, 0},
                             {0, 0, 0, 0}});
  Traced t;
  trace(t, p, {4});
  ASSERT_EQ(t.layer().nlines, 1);
  const auto& l = t.layer().lines[0];
  EXPECT_TRUE(l.closed);
  ASSERT_EQ(l.npoints, 9);  // eight crossings and the repeat
  EXPECT_EQ(l.points.front().x, l.points.back().x);
  EXPECT_EQ(l.points.front().y, l.points.back().y);
  EXPECT_TRUE(l.points.front().flag);
  EXPECT_TRUE(l.points.back().flag);
  for (size_t k = 1; k + 1 < l.points.size(); ++k) EXPECT_FALSE(l.points[k].flag);
  // Every crossing lies half way along its side.
  for (const auto& n : l.points) {
    const bool on_half = n.x == 0.5 || n.x == 2.5 || n.y == 0.5 || n.y == 2.5;
    EXPECT_TRUE(on_half) << n.x << "," << n.y;
  }
}

TEST(IsolineTrace, MissingValueStopsTheLine) {
  // The 5 contour runs up the western column; the missing point (1, 2) takes
  // away the side (0, 2)-(1, 2), so the line stops at row 1, the last side
  // whose two ends are present. The crossing on the top row has no
  // neighbouring crossing and makes no line of its own.
  const Picture p = picture({{0, 10, 10},
                             {0, M, 10},
                             {0, 10, 10},
                             {0, 10, 10}});
  Traced t;
  trace(t, p, {5});
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.layer().nlines, 1);
  EXPECT_EQ(ends(t.layer().lines[0]), (std::vector<std::pair<double, double>>{{0.5, 0}, {0.5, 1}}));
}

TEST(IsolineTrace, SplineEndsOnAGridWithAnInfiniteValue) {
  // A grid file may hold "inf": a line through that point has a crossing
  // that is no number, and the spline must still come to an end.
  for (double odd : {HUGE_VAL, -HUGE_VAL}) {
    SCOPED_TRACE(odd);
    Picture p = tvtest::weather_field(12, 10);
    p.v[4 * 12 + 5] = odd;
    std::vector<double> levels;
    for (double l = 20; l <= 100; l += 10) levels.push_back(l);
    Traced t;
    trace(t, p, levels, true);
    ASSERT_TRUE(t.ok);
    for (const auto& l : t.layer().lines) EXPECT_LT(l.npoints, 10000);
  }
}

TEST(IsolineTrace, CornerLineOnLastRowAndColumnIsKept) {
  // The north-east corner is cut off by a line joining the top side of the
  // last box row to the right side of the last column: neither side is
  // scanned as an ordinary start side, and the line must not be lost.
  const Picture p = picture({{5, 5, 0},
                             {5, 5, 5},
                             {5, 5, 5}});
  Traced t;
  trace(t, p, {2});
  ASSERT_EQ(t.layer().nlines, 1);
  EXPECT_EQ(ends(t.layer().lines[0]), (std::vector<std::pair<double, double>>{{1.6, 2}, {2, 1.6}}));
}

TEST(IsolineTrace, ConstantOrMissingGridGivesNoLine) {
  for (double value : {7.0, M}) {
    const Picture p = picture({{value, value}, {value, value}});
    Traced t;
    trace(t, p, {7, 5});
    EXPECT_FALSE(t.ok) << value;
    EXPECT_EQ(t.builder.getContour(), nullptr);
  }
}

TEST(IsolineTrace, SplineSpacingFollowsGridStep) {
  isolineContourBuilder b;
  isoline_analysis_gx gx(&b);
  const Picture p = picture({{0, 1}, {0, 1}});
  double* v = const_cast<double*>(p.v.data());
  gx.create_isoline(v, 2, 2, 0, 0, 0.5, -0.5, {0.5}, M);
  EXPECT_EQ(gx.spline_spacing(), 0.25);
  gx.create_isoline(v, 2, 2, 0, 0, 0.05, 1, {0.5}, M);
  EXPECT_EQ(gx.spline_spacing(), 0.1);
  b.releaseContour();
}

TEST(IsolineTrace, SplineKeepsGridEdgeSegmentsStraight) {
  // Grid coordinates on a 5 x 4 grid: the first two segments lie on row 1.
  const double pts[] = {1, 1, 2, 1, 3, 1, 3.5, 1.6, 3.8, 2.5};
  std::vector<double> out;
  contour_spline(pts, 5, 0.25, 5, 4, out);
  ASSERT_GT(out.size(), 10u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[out.size() - 2], 3.8);
  EXPECT_EQ(out.back(), 2.5);
  size_t on_row1 = 0;
  for (size_t k = 0; k < out.size(); k += 2) {
    if (out[k] <= 3) {
      EXPECT_EQ(out[k + 1], 1) << out[k];
      ++on_row1;
    }
  }
  EXPECT_EQ(on_row1, 3u);  // the three vertices only, nothing sampled between
  // The curved part is densified at about the spacing.
  EXPECT_GT(out.size() / 2, 5u);
}

TEST(IsolineTrace, SplinedRingStaysClosed) {
  const Picture p = tvtest::weather_field(30, 20);
  Traced t;
  trace(t, p, {70, 30}, true);
  ASSERT_TRUE(t.ok);
  int rings = 0;
  for (const auto& l : t.layer().lines) {
    ASSERT_GE(l.npoints, 2);
    EXPECT_EQ(l.closed, l.points.front().x == l.points.back().x && l.points.front().y == l.points.back().y);
    rings += l.closed;
    for (const auto& n : l.points) {
      EXPECT_TRUE(n.x >= -1e-9 && n.x <= 29 + 1e-9 && n.y >= -1e-9 && n.y <= 19 + 1e-9) << n.x << "," << n.y;
    }
  }
  EXPECT_GE(rings, 2);  // around the high and around the low
}

TEST(IsolineTrace, LabelsAtStartAndEveryFortyUnits) {
  // A straight contour from x = 0 to x = 100 with a vertex every 10 units.
  Picture p;
  p.nx = 11;
  p.ny = 2;
  struct {
    double value;
    const char* text;
  } cases[] = {{12, "12"}, {12.5, "12.5"}, {-3.25, "-3.2"},
               // whole numbers beyond the range of an int
               {3e9, "3000000000"}, {-5e12, "-5000000000000"}};
  for (const auto& c : cases) {
    // The rows lie 22 below and 13 above the value, as -10 and 25 around 12.
    p.v.assign(22, c.value - 22);
    for (int i = 0; i < 11; ++i) p.v[11 + i] = c.value + 13;
    isolineContourBuilder b;
    isoline_analysis_gx gx(&b);
    gx.set_spline(false);
    ASSERT_TRUE(gx.create_isoline(p.v.data(), 11, 2, 0, 0, 10, 1, {c.value}, M));
    const auto& line = b.getContour()->lines.at(0);
    ASSERT_EQ(line.npoints, 11);
    ASSERT_EQ(line.nlabels, 2);
    EXPECT_STREQ(line.labels[0].text, c.text);
    EXPECT_EQ(line.labels[0].x, line.points[0].x);
    EXPECT_EQ(line.labels[0].angle, 0);
    // Beyond 40 units from the first label: the vertex at 50 units, along the line.
    EXPECT_EQ(line.labels[1].x, 50);
    const double along = line.points[0].x < line.points[10].x ? 0 : 180;
    EXPECT_DOUBLE_EQ(line.labels[1].angle, along);
    b.releaseContour();
  }
  // A line of 0.05 world units gets no label.
  isolineContourBuilder b;
  isoline_analysis_gx gx(&b);
  gx.set_spline(false);
  const Picture small = picture({{1, 1}, {0, 0}});
  ASSERT_TRUE(gx.create_isoline(const_cast<double*>(small.v.data()), 2, 2, 0, 0, 0.05, 0.05, {0.5}, M));
  EXPECT_EQ(b.getContour()->lines.at(0).nlabels, 0);
  b.releaseContour();
}

TEST(IsolineTrace, LinesComeInLevelOrderAndWorldCoordinates) {
  const Picture p = picture({{0, 10, 20},
                             {0, 10, 20}});
  isolineContourBuilder b;
  isoline_analysis_gx gx(&b);
  gx.set_spline(false);
  const double levels[] = {15, 5};
  ASSERT_TRUE(gx.create_isoline(const_cast<double*>(p.v.data()), 3, 2, 100, 40, 2.5, -1.5, levels, 2, M));
  const auto& lines = b.getContour()->lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].value, 15);
  EXPECT_EQ(lines[1].value, 5);
  // 15 lies half way between columns 2 and 3: x = 100 + 1.5 * 2.5.
  for (const auto& n : lines[0].points) EXPECT_DOUBLE_EQ(n.x, 103.75);
  EXPECT_EQ(ends(lines[0]), (std::vector<std::pair<double, double>>{{103.75, 38.5}, {103.75, 40}}));
  b.releaseContour();
}

}  // namespace

namespace {

TEST(IsolineTrace, LevelsEqualToGridValues) {
  // A level through a plateau of equal values: the plateau counts as below,
  // so the line runs along its edge towards the larger values; at the
  // plateau's own value without larger neighbours there is no line at all.
  const Picture ridge = picture({{5, 5, 9},
                                 {5, 5, 9},
                                 {5, 5, 9}});
  Traced t;
  trace(t, ridge, {5});
  ASSERT_EQ(t.layer().nlines, 1);
  for (const auto& n : t.layer().lines[0].points) EXPECT_EQ(n.x, 1);
  EXPECT_EQ(t.layer().lines[0].npoints, 3);

  const Picture flat = picture({{5, 5}, {5, 5}});
  Traced none;
  trace(none, flat, {5});
  EXPECT_FALSE(none.ok);
}

}  // namespace

namespace {

TEST(IsolineTrace, RandomGridsVisitEachCrossedSideOnce) {
  // Every vertex lies on a crossed side at its interpolated place, and no
  // side is passed twice (a ring repeats only its first point), on small
  // grids full of saddles and missing points.
  unsigned state = 777;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const Picture p = tvtest::random_picture(state, round, 10);
    Traced t;
    trace(t, p, {2.5, 4.5, 6.5});
    if (!t.ok) continue;
    std::vector<std::tuple<double, double, double>> seen;
    for (const auto& l : t.layer().lines) {
      ASSERT_GE(l.npoints, 2);
      const size_t n = l.closed ? l.points.size() - 1 : l.points.size();
      for (size_t k = 0; k < n; ++k) {
        const double x = l.points[k].x, y = l.points[k].y;
        seen.emplace_back(l.value, x, y);
        // On a horizontal side (integer y) or a vertical one (integer x).
        const bool horizontal = y == std::floor(y);
        const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
        const double a = p.at(i, j);
        const double b = horizontal ? p.at(std::min(i + 1, p.nx - 1), j) : p.at(i, std::min(j + 1, p.ny - 1));
        ASSERT_NE(a, M);
        ASSERT_NE(b, M);
        const double f = horizontal ? x - i : y - j;
        ASSERT_NEAR(a + f * (b - a), l.value, 1e-9);
      }
    }
    std::sort(seen.begin(), seen.end());
    ASSERT_TRUE(std::adjacent_find(seen.begin(), seen.end()) == seen.end()) << "a side passed twice";
  }
}

}  // namespace

namespace {

// A ridge of 1 winding through a field of 0, along every `step`-th row and
// round the ends in turn: its 0.5 isoline is one ring far longer than a walk
// can store in the line buffer (several times longer with step 2).
Picture winding_ridge(int n, int step) {
  Picture p;
  p.nx = p.ny = n;
  p.v.assign(static_cast<size_t>(n) * n, 0);
  const int m = step / 2;  // the margin of 0 round the ridge
  for (int j = m; j < n - m; j += step)
    for (int i = m; i < n - m; ++i) p.v[j * n + i] = 1;
  for (int k = 0, j = m; j + step < n - m; j += step, ++k)
    for (int r = j; r <= j + step; ++r) p.v[r * n + (k % 2 == 0 ? n - 1 - m : m)] = 1;
  return p;
}

using Point = std::pair<double, double>;
using Segment = std::pair<Point, Point>;  // ends in order

Segment segment(Point a, Point b) {
  return a < b ? Segment{a, b} : Segment{b, a};
}

// The two segments by which the shorter pairing of the saddle box (i, j)
// joins its crossings at value v, in the world coordinates of trace().
std::vector<Segment> saddle_pairs(const Picture& p, int i, int j, double v) {
  const double sw = p.at(i, j), se = p.at(i + 1, j), ne = p.at(i + 1, j + 1), nw = p.at(i, j + 1);
  const double a = (v - sw) / (se - sw), b = (v - nw) / (ne - nw), c = (v - sw) / (nw - sw),
               d = (v - se) / (ne - se);
  const Point bottom{i + a, j}, top{i + b, j + 1}, left{i, j + c}, right{i + 1, j + d};
  if (std::hypot(1 - a, d) + std::hypot(1 - c, b) <= std::hypot(a, c) + std::hypot(1 - d, 1 - b))
    return {segment(bottom, right), segment(top, left)};
  return {segment(bottom, left), segment(top, right)};
}

TEST(IsolineTrace, ALineLongerThanTheLineBufferKeepsEveryCrossing) {
  // Nineteen levels cross too many sides for the lists of all levels at once:
  // they are traced level by level.
  std::vector<double> many;
  for (int k = 1; k < 20; ++k) many.push_back(k * 0.05);
  // Saddles beside the place where the first walk of the long ring is cut
  // short, which the walk back must not pair otherwise.
  Picture saddles = winding_ridge(60, 4);
  saddles.v[40 * 60 + 41] = saddles.v[41 * 60 + 40] = 0.9;
  // A saddle where the walk back from the start of a ring cut in three is
  // cut short too, met by two later walks.
  Picture twice = winding_ridge(64, 2);
  twice.v[35 * 64 + 48] = twice.v[36 * 64 + 49] = 0.3;
  twice.v[35 * 64 + 49] = twice.v[36 * 64 + 48] = 0.9;
  struct {
    const char* name;
    Picture p;
    bool whole;  // the other walk from the start has room for the rest of the ring
    std::vector<double> levels;
  } cases[] = {{"ridge every 4th row", winding_ridge(60, 4), true, {0.5}},
               {"ridge every 2nd row", winding_ridge(63, 2), false, {0.5}},
               {"level by level", winding_ridge(60, 4), true, many},
               {"saddles at the cut", saddles, true, {0.5}},
               {"a saddle at the second cut", twice, false, {0.5}}};
  for (const auto& c : cases) {
    const Picture& p = c.p;
    // Every crossed side, once: the ring passes each of them.
    size_t crossings = 0;
    for (int j = 0; j < p.ny; ++j)
      for (int i = 0; i < p.nx; ++i) {
        if (i + 1 < p.nx) crossings += (p.at(i, j) < 0.5) != (p.at(i + 1, j) < 0.5);
        if (j + 1 < p.ny) crossings += (p.at(i, j) < 0.5) != (p.at(i, j + 1) < 0.5);
      }
    ASSERT_GT(crossings, 1500u);
    for (bool spline : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (spline ? ", splined" : ""));
      Traced t;
      trace(t, p, c.levels, spline);
      ASSERT_TRUE(t.ok);
      for (double level : c.levels) {
        // Pieces of the ring, where the buffer cuts it, meet end to end: every
        // end of a piece is an end of another, and no box is left unjoined.
        std::vector<tag_isoline> lines;
        for (const auto& l : t.layer().lines)
          if (l.value == level) lines.push_back(l);
        size_t segments = 0;
        std::vector<Point> ends;
        for (const auto& l : lines) {
          segments += l.points.size() - 1;
          if (l.closed) continue;
          ends.emplace_back(l.points.front().x, l.points.front().y);
          ends.emplace_back(l.points.back().x, l.points.back().y);
        }
        std::sort(ends.begin(), ends.end());
        size_t loose = 0;
        for (size_t k = 0; k < ends.size();) {
          size_t e = k;
          while (e < ends.size() && ends[e] == ends[k]) ++e;
          if ((e - k) % 2) {
            ADD_FAILURE() << "a piece ends alone at " << ends[k].first << "," << ends[k].second << " ("
                          << lines.size() << " lines)";
            ++loose;
          }
          k = e;
        }
        EXPECT_EQ(loose, 0u) << "level " << level;
        if (spline) continue;
        // Unsplined, the pieces join the crossings by one segment each, in
        // saddle boxes by their shorter pairing.
        EXPECT_EQ(segments, crossings) << "level " << level;
        if (c.whole)
          for (const auto& l : lines) EXPECT_TRUE(l.closed) << "level " << level;
        for (const auto& l : lines)
          for (size_t k = 0; k + 1 < l.points.size(); ++k) {
            const double mx = (l.points[k].x + l.points[k + 1].x) / 2,
                         my = (l.points[k].y + l.points[k + 1].y) / 2;
            const int i = static_cast<int>(mx), j = static_cast<int>(my);
            const bool saddle = (p.at(i, j) > level) == (p.at(i + 1, j + 1) > level) &&
                                (p.at(i + 1, j) > level) == (p.at(i, j + 1) > level) &&
                                (p.at(i, j) > level) != (p.at(i + 1, j) > level);
            if (!saddle) continue;
            const Segment got =
                segment({l.points[k].x, l.points[k].y}, {l.points[k + 1].x, l.points[k + 1].y});
            const auto want = saddle_pairs(p, i, j, level);
            EXPECT_TRUE(got == want[0] || got == want[1])
                << "box " << i << "," << j << " joins " << got.first.first << "," << got.first.second
                << " with " << got.second.first << "," << got.second.second;
          }
      }
    }
  }
}

}  // namespace
