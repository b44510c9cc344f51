#include "analysis/streamline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Field {
  int nx, ny;
  std::vector<double> u, v;
  Field(int nx_, int ny_, double u0, double v0) : nx(nx_), ny(ny_), u(nx_ * ny_, u0), v(nx_ * ny_, v0) {}
};

tagSTREAMLINE_LAYER trace(const Field& f, int density, double x0 = 0, double y0 = 0, double dx = 1,
                          double dy = 1, double missing = 9999) {
  tagSTREAMLINE_LAYER layer;
  strmStreamlineBuilder builder(&layer);
  streamline_analysis_gx tracer(&builder);
  EXPECT_TRUE(tracer.create_streamline(f.u.data(), f.v.data(), f.nx, f.ny, x0, y0, dx, dy, missing, density));
  EXPECT_EQ(layer.nlines, static_cast<int64_t>(layer.lines.size()));
  EXPECT_EQ(layer.narrows, static_cast<int64_t>(layer.arrows.size()));
  for (const tagSTREAMLINE& line : layer.lines) {
    EXPECT_EQ(line.npoints, static_cast<int64_t>(line.points.size()));
    EXPECT_GE(line.points.size(), 2u);  // a line that never left its seed is not emitted
  }
  return layer;
}

}  // namespace

// Uniform westerly on 5 x 5, density 1: the only seed that can move is the
// first; its forward half-line runs east by half a grid length per step up
// to column 4, its backward half-line takes one step west of the seed (the
// seed's cell is left free by the forward line) and ends off the grid.
// Seeds on the top row stop at once and emit nothing.
TEST(Streamline, UniformWesterlyWorldCoordinates) {
  const Field f(5, 5, 10, 0);
  const tagSTREAMLINE_LAYER layer = trace(f, 1, 100, 20, 2, 0.5);
  ASSERT_EQ(layer.nlines, 2);
  const tagSTREAMLINE& fwd = layer.lines[0];
  ASSERT_EQ(fwd.points.size(), 9u);
  for (size_t k = 0; k < fwd.points.size(); ++k) {
    EXPECT_DOUBLE_EQ(fwd.points[k].x, 100 + 2 * 0.5 * k);
    EXPECT_DOUBLE_EQ(fwd.points[k].y, 20);
  }
  const tagSTREAMLINE& back = layer.lines[1];
  ASSERT_EQ(back.points.size(), 2u);
  EXPECT_DOUBLE_EQ(back.points[0].x, 100);
  EXPECT_DOUBLE_EQ(back.points[1].x, 99);
  EXPECT_EQ(layer.narrows, 0);
}

// Calm air and a grid of missing values would otherwise make two one-point
// lines for every fine cell.
TEST(Streamline, CalmOrMissingFieldGivesNoLines) {
  const Field calm(6, 5, 0.05, 0.05), missing(6, 5, 9999, 9999);
  for (const Field* f : {&calm, &missing}) {
    const tagSTREAMLINE_LAYER layer = trace(*f, 2);
    EXPECT_EQ(layer.nlines, 0);
    EXPECT_EQ(layer.narrows, 0);
  }
}

TEST(Streamline, DensitySetsStepAndOutOfRangeCountsAsFour) {
  const Field f(5, 5, 10, 0);
  const tagSTREAMLINE_LAYER two = trace(f, 2);
  ASSERT_GE(two.nlines, 1);
  ASSERT_GE(two.lines[0].points.size(), 3u);
  EXPECT_DOUBLE_EQ(two.lines[0].points[1].x - two.lines[0].points[0].x, 0.25);

  const tagSTREAMLINE_LAYER four = trace(f, 4), seven = trace(f, 7), zero = trace(f, 0);
  ASSERT_EQ(seven.nlines, four.nlines);
  ASSERT_EQ(zero.nlines, four.nlines);
  for (size_t k = 0; k < four.lines.size(); ++k) {
    ASSERT_EQ(seven.lines[k].points.size(), four.lines[k].points.size());
    EXPECT_DOUBLE_EQ(seven.lines[k].points.back().x, four.lines[k].points.back().x);
  }
  EXPECT_DOUBLE_EQ(four.lines[0].points[1].x - four.lines[0].points[0].x, 0.125);
}

// A missing value at grid point (4, 4) closes the four boxes around it: no
// line goes on from a point inside them (only a line's last point may lie
// there). A wind that is no number (NaN or infinite, in either component)
// ends lines in the same way, and no such number reaches a point or arrow.
TEST(Streamline, MissingPointStopsLinesInItsFourBoxes) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  for (double bad : {9999.0, nan, inf, -inf})
    for (bool in_u : {true, false})
      for (double angle : {0.0, 30.0, 90.0, 200.0}) {
        Field f(9, 9, 10 * std::cos(angle * M_PI / 180), 10 * std::sin(angle * M_PI / 180));
        (in_u ? f.u : f.v)[4 * 9 + 4] = bad;
        const tagSTREAMLINE_LAYER layer = trace(f, 4);
        EXPECT_GT(layer.nlines, 0);
        for (const tagSTREAMLINE& line : layer.lines)
          for (size_t k = 0; k < line.points.size(); ++k) {
            const tagSTREAMLINE_POINT& p = line.points[k];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << bad << " angle " << angle;
            if (k + 1 < line.points.size())
              EXPECT_FALSE(p.x >= 3 && p.x < 5 && p.y >= 3 && p.y < 5)
                  << bad << (in_u ? " in u" : " in v") << " angle " << angle << " at " << p.x << "," << p.y;
          }
        for (const tagSTREAMLINE_ARROW& a : layer.arrows)
          ASSERT_TRUE(std::isfinite(a.x0) && std::isfinite(a.y0) && std::isfinite(a.x1) &&
                      std::isfinite(a.y1));
      }
}

// Arrows every 21 points, the forward line's first from its 20th to its 21st
// point after the seed, the backward line's first from its 2nd to its 1st;
// both point along the flow. Grid units: point n lies n/2 from the seed.
TEST(Streamline, ArrowSpacingAndDirection) {
  struct Case {
    const char* name;
    double u;
    std::vector<tagSTREAMLINE_ARROW> arrows;
  };
  const Case cases[] = {
      {"westerly, forward line", 10, {{10.0, 0, 10.5, 0}, {20.5, 0, 21.0, 0}}},
      {"easterly, backward line", -10, {{1.0, 0, 0.5, 0}, {11.5, 0, 11.0, 0}, {22.0, 0, 21.5, 0}}},
  };
  for (const Case& c : cases) {
    const Field f(30, 3, c.u, 0);
    const tagSTREAMLINE_LAYER layer = trace(f, 1);
    ASSERT_EQ(layer.arrows.size(), c.arrows.size()) << c.name;
    for (size_t k = 0; k < c.arrows.size(); ++k) {
      EXPECT_DOUBLE_EQ(layer.arrows[k].x0, c.arrows[k].x0) << c.name << " arrow " << k;
      EXPECT_DOUBLE_EQ(layer.arrows[k].x1, c.arrows[k].x1) << c.name << " arrow " << k;
    }
  }
}

// The wind blows in world coordinates whatever the order in which the rows
// (or columns) are stored: a grid whose rows run from north to south (dy < 0)
// gives lines and arrows along the flow, as one stored northward does.
TEST(Streamline, LinesFollowTheWindWhateverTheGridOrder) {
  struct Case {
    const char* name;
    double dx, dy, u, v;
  };
  const Case cases[] = {
      {"rows northward, southerly", 1, 1, 0, 10},
      {"rows southward, southerly", 1, -1, 0, 10},
      {"rows southward, northerly", 1, -1, 0, -10},
      {"rows southward, south-westerly", 1, -1, 7, 7},
      {"columns westward, westerly", -1, 1, 10, 0},
  };
  for (const Case& c : cases) {
    const Field f(12, 12, c.u, c.v);
    const tagSTREAMLINE_LAYER layer = trace(f, 2, 100, 50, c.dx, c.dy);
    ASSERT_GE(layer.nlines, 2) << c.name;
    ASSERT_GT(layer.narrows, 0) << c.name;
    size_t steps = 0;
    for (size_t l = 0; l < layer.lines.size(); l += 2) {  // forward half-lines
      const tagSTREAMLINE& line = layer.lines[l];
      for (size_t k = 0; k + 1 < line.points.size(); ++k, ++steps) {
        const double along = (line.points[k + 1].x - line.points[k].x) * c.u +
                             (line.points[k + 1].y - line.points[k].y) * c.v;
        ASSERT_GT(along, 0) << c.name << ", line " << l << ", step " << k;
      }
    }
    EXPECT_GT(steps, 0u) << c.name;
    for (const tagSTREAMLINE_ARROW& a : layer.arrows)
      EXPECT_GT((a.x1 - a.x0) * c.u + (a.y1 - a.y0) * c.v, 0) << c.name;
  }
}

// Solid-body rotation about the centre: lines turn counter-clockwise. The
// field is linear, so the interpolated wind is exact and each step is
// perpendicular to the radius: r^2 grows by s^2 (u^2 + v^2) / max(|u|,|v|)^2,
// between s^2 and 2 s^2 with s = 0.125 at density 4.
TEST(Streamline, VortexTurnsCounterClockwise) {
  const int n = 21;
  const double c = 10;
  Field f(n, n, 0, 0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      f.u[j * n + i] = -(j - c);
      f.v[j * n + i] = i - c;
    }
  const tagSTREAMLINE_LAYER layer = trace(f, 4);
  ASSERT_GT(layer.nlines, 4);
  size_t forward_checked = 0;
  for (size_t l = 0; l < layer.lines.size(); l += 2) {  // forward half-lines come first of each pair
    const tagSTREAMLINE& line = layer.lines[l];
    const double r0 = std::hypot(line.points[0].x - c, line.points[0].y - c);
    if (r0 < 3 || line.points.size() < 10) continue;
    ++forward_checked;
    for (size_t k = 0; k + 1 < line.points.size(); ++k) {
      const double px = line.points[k].x - c, py = line.points[k].y - c;
      const double qx = line.points[k + 1].x - line.points[k].x, qy = line.points[k + 1].y - line.points[k].y;
      EXPECT_GT(px * qy - py * qx, 0);
      const double r2 = (line.points[k + 1].x - c) * (line.points[k + 1].x - c) +
                        (line.points[k + 1].y - c) * (line.points[k + 1].y - c);
      const double growth = r2 - (px * px + py * py);
      EXPECT_GE(growth, 0.125 * 0.125 * (1 - 1e-9));
      EXPECT_LE(growth, 2 * 0.125 * 0.125 * (1 + 1e-9));
    }
  }
  EXPECT_GT(forward_checked, 0u);
}

TEST(Streamline, BuilderEmptiesItsRecordAndBadGridFails) {
  tagSTREAMLINE_LAYER layer;
  layer.lines.resize(3);
  layer.nlines = 3;
  layer.arrows.resize(2);
  layer.narrows = 2;
  strmStreamlineBuilder builder(&layer);
  EXPECT_EQ(layer.nlines, 0);
  EXPECT_TRUE(layer.lines.empty());
  EXPECT_EQ(layer.narrows, 0);
  EXPECT_TRUE(layer.arrows.empty());
  builder.newLine();
  builder.addPoint(1, 2);
  builder.addLine();
  builder.addPoint(3, 4);  // the current line stays until the next newLine
  builder.addLine();
  ASSERT_EQ(layer.nlines, 2);
  EXPECT_EQ(layer.lines[0].npoints, 1);
  EXPECT_EQ(layer.lines[1].npoints, 2);

  streamline_analysis_gx tracer(&builder);
  EXPECT_FALSE(tracer.create_streamline(nullptr, nullptr, 5, 5, 0, 0, 1, 1, 9999, 1));
  const double one = 1;
  EXPECT_FALSE(tracer.create_streamline(&one, &one, 0, 5, 0, 0, 1, 1, 9999, 1));
}
