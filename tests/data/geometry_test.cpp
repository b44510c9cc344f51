/*
 * Checks the plane and sphere helpers, the spline fitter, the grid smoother and the segment
 * clipper against small inputs whose answers can be worked out by hand. Table-driven tests attach
 * the row's name to each check, so a failure says which row broke. No state passes between tests:
 * functions that write into their arguments get local arrays, and successful spline results are
 * held by an owner that releases them with free.
 */
#include "data/geometry.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// x and y are compared only when expect is nonzero; the zeros in the other rows carry no meaning.
struct SegCase {
  const char* name;
  double x1, y1, x2, y2, x3, y3, x4, y4;
  int expect;
  double x, y;
};

TEST(Geometry, SegmentIntersection) {
  // In lines_cross_beyond_segments the lines y = x and x + y = 3 meet at (1.5, 1.5), past the
  // first segment's end at (1, 1), so the answer is 0. A zero-length segment also gives 0, even
  // with its point on the other segment.
  const SegCase cases[] = {
      {"cross", 0, 0, 2, 2, 0, 2, 2, 0, 1, 1, 1},
      {"touch_at_end", 0, 0, 1, 1, 1, 1, 2, 0, 1, 1, 1},
      {"t_junction", 0, 0, 2, 0, 1, 0, 1, 5, 1, 1, 0},
      {"parallel", 0, 0, 2, 0, 0, 1, 2, 1, 0, 0, 0},
      {"collinear_overlap", 0, 0, 2, 0, 1, 0, 3, 0, 0, 0, 0},
      {"zero_length_first", 1, 1, 1, 1, 0, 0, 2, 2, 0, 0, 0},
      {"lines_cross_beyond_segments", 0, 0, 1, 1, 3, 0, 2, 1, 0, 0, 0},
      {"horizontal_first_uses_x", 0, 0, 4, 0, 3, -1, 3, 1, 1, 3, 0},
  };
  for (const auto& c : cases) {
    // No row expects -99, so a hit that left an output unwritten would fail.
    double x = -99, y = -99;
    EXPECT_EQ(lineseg_intersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &x, &y), c.expect) << c.name;
    if (c.expect) {
      EXPECT_DOUBLE_EQ(x, c.x) << c.name;
      EXPECT_DOUBLE_EQ(y, c.y) << c.name;
    }
  }
}

TEST(Geometry, LineIntersectionOfInfiniteLines) {
  double x = 0, y = 0;
  // The lines meet at (2.5, 2.5) although the segments do not.
  EXPECT_EQ(line_intersect(0, 0, 1, 1, 5, 0, 4, 1, &x, &y), 1);
  EXPECT_DOUBLE_EQ(x, 2.5);
  EXPECT_DOUBLE_EQ(y, 2.5);
  EXPECT_EQ(line_intersect(0, 0, 1, 0, 0, 1, 1, 1, &x, &y), 0);
  EXPECT_EQ(line_intersect(0, 0, 1, 1, 2, 2, 3, 3, &x, &y), 0);
}

TEST(Geometry, PointInPolygonEdgesAndDegenerates) {
  const double xs[] = {0, 1, 1, 0}, ys[] = {0, 0, 1, 1};
  // The square is half open: its left and bottom edges count as inside, its right and top edges as
  // outside.
  struct {
    const char* name;
    double x, y;
    int expect;
  } cases[] = {
      {"centre", 0.5, 0.5, 1},     {"outside_right", 1.5, 0.5, 0}, {"left_edge", 0, 0.5, 1},
      {"right_edge", 1, 0.5, 0},   {"bottom_edge", 0.5, 0, 1},     {"top_edge", 0.5, 1, 0},
      {"below", 0.5, -0.1, 0},     {"left_of", -0.5, 0.5, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(pnpoly(4, xs, ys, c.x, c.y), c.expect) << c.name;
  EXPECT_EQ(pnpoly(1, xs, ys, 0, 0), 0);
  EXPECT_EQ(pnpoly(0, xs, ys, 0.5, 0.5), 0);

  // A concave polygon: the notch is outside.
  const double cx[] = {0, 4, 4, 2, 0}, cy[] = {0, 0, 4, 1, 4};
  // At x = 2 the notch reaches down to y = 1, so (2, 3) is in it; at x = 1 its side is at y = 2.5,
  // so (1, 1) lies below it.
  EXPECT_EQ(pnpoly(5, cx, cy, 2, 3), 0);
  EXPECT_EQ(pnpoly(5, cx, cy, 1, 1), 1);
}

TEST(Geometry, PointNearSegment) {
  // The tolerance widens the segment sideways but does not lengthen it: (11, 0) is 1 past the end
  // and misses with tolerance 1. In the diagonal row the distance is 1 / sqrt(2), about 0.71. A
  // segment of zero length matches its exact point only, whatever the tolerance.
  struct {
    const char* name;
    double x1, y1, x2, y2, px, py, tol;
    int expect;
  } cases[] = {
      {"within_tolerance", 0, 0, 10, 0, 5, 0.5, 1, 1},
      {"beyond_end", 0, 0, 10, 0, 11, 0, 1, 0},
      {"too_far", 0, 0, 10, 0, 5, 1.5, 1, 0},
      {"at_end", 0, 0, 10, 0, 10, 0, 0, 1},
      {"diagonal", 0, 0, 10, 10, 5, 6, 1, 1},
      {"degenerate_hit", 2, 2, 2, 2, 2, 2, 5, 1},
      {"degenerate_miss_despite_tolerance", 2, 2, 2, 2, 2.1, 2, 5, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(p2l(c.x1, c.y1, c.x2, c.y2, c.px, c.py, c.tol), c.expect) << c.name;
}

TEST(Geometry, StrokeAndCurveOrientation) {
  // Equal x values do not break a rising or falling stroke, and two points with the same x count
  // as rising (-1). Where x turns back, the sign follows the turn: (0,0), (2,0), (1,1) has cross
  // product 2 * 1 - 0 * -1 = 2, counterclockwise, hence 2.
  struct {
    const char* name;
    std::vector<double> xs, ys;
    int stroke, curve;
  } cases[] = {
      {"rising_x", {0, 1, 2, 3}, {0, 0, 0, 0}, -1, 0},
      {"falling_x_with_equal", {3, 2, 2, 1}, {0, 1, 2, 3}, 1, -2},
      {"two_points_falling", {1, 0}, {0, 0}, 1, 0},
      {"two_points_equal_x", {1, 1}, {0, 5}, -1, 0},
      {"turn_back_ccw", {0, 2, 1}, {0, 0, 1}, 2, 2},
      {"turn_back_cw", {0, 2, 1}, {0, 0, -1}, -2, -2},
      {"collinear_back", {0, 2, 1}, {0, 0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.xs.size());
    EXPECT_EQ(stroke_orientation(c.xs.data(), c.ys.data(), n), c.stroke) << c.name;
    EXPECT_EQ(curve_orientation(c.xs.data(), c.ys.data(), n), c.curve) << c.name;
  }
  const double one[] = {0};
  EXPECT_EQ(stroke_orientation(one, one, 1), 0);
}

TEST(Geometry, DistancesAndDirections) {
  // Expected values: exact geometry of the unit sphere and the plane.
  EXPECT_NEAR(sphere_dist(0, 0, 90, 0), 90, 1e-9);
  EXPECT_NEAR(sphere_dist(0, 90, 0, -90), 180, 1e-9);
  EXPECT_NEAR(sphere_dist(10, 20, 10, 20), 0, 1e-9);
  EXPECT_NEAR(sphere_dist(0, 0, 180, 0), 180, 1e-9);
  EXPECT_DOUBLE_EQ(euclidist(0, 0, 3, 4), 5);
  EXPECT_NEAR(centre_angle(0, 0, 1, 0, 0, 2), M_PI / 2, 1e-12);
  EXPECT_NEAR(centre_angle(0, 0, 1, 0, -3, 0), M_PI, 1e-12);
  // An arm of zero length has no direction; the angle is then 0, not NaN.
  EXPECT_EQ(centre_angle(0, 0, 0, 0, 1, 1), 0);
  EXPECT_DOUBLE_EQ(vector_dir(0, 0, 1, 1), 45);
  EXPECT_DOUBLE_EQ(vector_dir(0, 0, -1, 0), 180);
  EXPECT_DOUBLE_EQ(vector_dir(0, 0, 0, -1), -90);
}

TEST(Geometry, NormalizeVector) {
  float v[] = {3, 4};
  EXPECT_EQ(normalize_vector(v, 2), 1);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[1], 0.8f);
  // A length of 1e-6 is already too short to divide by: the call returns 0 and leaves the vector
  // as it was.
  float z[] = {0, 1e-6f};
  EXPECT_EQ(normalize_vector(z, 2), 0);
  EXPECT_EQ(z[1], 1e-6f);
  EXPECT_EQ(normalize_vector(v, 0), 0);
}

// Lets unique_ptr release spline's buffer with free instead of delete. The pointer type is double,
// not double[], so elements are reached through get().
struct FreeDeleter {
  void operator()(double* p) const { std::free(p); }
};
using Points = std::unique_ptr<double, FreeDeleter>;

TEST(Geometry, SplineThroughThreePoints) {
  // The second point is repeated: it is dropped before fitting.
  double xs[] = {0, 1, 1, 2}, ys[] = {0, 1, 1, 0};
  int n = 0;
  Points p(spline(xs, ys, 4, 3, &n));
  ASSERT_TRUE(p);
  // Three distinct points make two spans of 7 steps plus the final point: 2 * 7 + 1 = 15. Output
  // is x, y pairs, so the middle point, number 7, is at q[14] and q[15].
  ASSERT_EQ(n, 15);
  EXPECT_EQ(xs[2], 2);  // caller's arrays compacted
  const double* q = p.get();
  EXPECT_EQ(q[0], 0);
  EXPECT_EQ(q[1], 0);
  EXPECT_EQ(q[14], 1);
  EXPECT_EQ(q[15], 1);
  EXPECT_EQ(q[28], 2);
  EXPECT_EQ(q[29], 0);
  // Symmetric input: the curve is mirrored about x = 1 (to the single
  // precision of the position weights).
  for (int k = 0; k < 15; ++k) {
    EXPECT_NEAR(q[2 * k] + q[2 * (14 - k)], 2, 1e-6) << k;
    EXPECT_NEAR(q[2 * k + 1], q[2 * (14 - k) + 1], 1e-6) << k;
  }
}

TEST(Geometry, SplinePositionWeightsAreSinglePrecision) {
  // End type 1 fixes both tangents at 0.5; along (0,0)-(1,0) the first inner
  // point is H01(1/7) + (H10 + H11)(1/7) * 0.5 with H01 rounded to float.
  double xs[] = {0, 1}, ys[] = {0, 0};
  int n = 0;
  Points p(spline(xs, ys, 2, 1, &n));
  ASSERT_TRUE(p);
  ASSERT_EQ(n, 8);
  const double u = 1.0 / 7;
  // h10 is 36/343 and h11 is -6/343, so half their sum is 15/343. A double H01, 19/343, would
  // differ from the float constant below by about 1e-8, far more than EXPECT_DOUBLE_EQ allows.
  const double h10 = u * u * u - 2 * u * u + u, h11 = u * u * u - u * u;
  EXPECT_DOUBLE_EQ(p.get()[2], 0.05539357662200928 + 0.5 * (h10 + h11));
  EXPECT_DOUBLE_EQ(p.get()[3], 0.5 * (h10 + h11));
}

TEST(Geometry, SplineRefusalsAndTwoPointLines) {
  double xs[] = {0, 1, 2}, ys[] = {0, 1, 0};
  // Starts nonzero so that the reset to 0 on refusal can be seen.
  int n = 7;
  EXPECT_EQ(spline(xs, ys, 3, 0, &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(spline(xs, ys, 3, 4, &n), nullptr);
  EXPECT_EQ(spline(xs, ys, 1, 3, &n), nullptr);
  // Repeated points are dropped first, which leaves one point, too few for a curve.
  double same_x[] = {5, 5, 5}, same_y[] = {1, 1, 1};
  EXPECT_EQ(spline(same_x, same_y, 3, 3, &n), nullptr);

  // Two distinct points: natural and parabolic ends give the straight chord.
  for (int end_type : {2, 3}) {
    double lx[] = {0, 3}, ly[] = {0, 4};
    Points p(spline(lx, ly, 2, end_type, &n));
    ASSERT_TRUE(p) << end_type;
    ASSERT_EQ(n, 8);
    for (int k = 0; k < n; ++k) {
      EXPECT_TRUE(std::isfinite(p.get()[2 * k])) << end_type;
      EXPECT_NEAR(p.get()[2 * k] * 4, p.get()[2 * k + 1] * 3, 1e-6) << end_type << " " << k;
    }
  }
}

TEST(Geometry, ConvolveFiveByFiveKeepsEdgeRows) {
  // v(r, c) = c^2 + 10 r: the row pass averages c^2 over three columns (the
  // inner neighbour counted twice at the row's ends); 10 r is linear and
  // survives both passes.
  std::vector<double> g(25);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) g[r * 5 + c] = c * c + 10.0 * r;
  const std::vector<double> before = g;
  // The kernel lists the centre weight and then one side, which is used on both sides: 1/3 + 2 *
  // 1/3 = 1.
  const double k[] = {1.0 / 3, 1.0 / 3};
  EXPECT_EQ(convolve(g.data(), k, 2, 5, 5, 0, 5, 0, 5), g.data());
  // Column 0 counts column 1 twice, (0 + 1 + 1) / 3; column 4 likewise gives (16 + 9 + 9) / 3.
  const double row_mean[] = {2.0 / 3, 5.0 / 3, 14.0 / 3, 29.0 / 3, 34.0 / 3};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) {
      if (r == 0 || r == 4)
        EXPECT_EQ(g[r * 5 + c], before[r * 5 + c]) << r << "," << c;
      else
        EXPECT_NEAR(g[r * 5 + c], row_mean[c] + 10.0 * r, 1e-12) << r << "," << c;
    }
}

TEST(Geometry, ConvolveRegionOnly) {
  // Region rows 1..5, columns 1..2 of a 7 x 4 grid: cells outside stay, the
  // row pass still reads the columns outside the region.
  std::vector<double> g(28);
  for (int k = 0; k < 28; ++k) g[k] = (k % 4) * (k % 4);
  const std::vector<double> before = g;
  const double k[] = {0.5, 0.25};
  convolve(g.data(), k, 2, 7, 4, 1, 6, 1, 3);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 4; ++c) {
      // The column pass needs a neighbour above and below within the region, so its first and last
      // rows, 1 and 5, keep their old values.
      const bool written = r >= 2 && r <= 4 && c >= 1 && c <= 2;
      if (!written) {
        EXPECT_EQ(g[r * 4 + c], before[r * 4 + c]) << r << "," << c;
      } else {
        // For c = 1 this is 0.5 * 1 + 0.25 * (0 + 4) = 1.5, with column 0 read from outside the
        // region.
        const double expect = 0.5 * c * c + 0.25 * ((c - 1) * (c - 1) + (c + 1) * (c + 1));
        EXPECT_NEAR(g[r * 4 + c], expect, 1e-12) << r << "," << c;
      }
    }
  // A kernel as tall as the region writes no row.
  std::vector<double> h = before;
  // Three weights reach two rows each way, which uses up all four region rows, 1 to 4.
  const double wide[] = {0.2, 0.2, 0.2};
  convolve(h.data(), wide, 3, 7, 4, 1, 5, 0, 4);
  EXPECT_EQ(h, before);
}

// The stretch of a segment inside the box [0, 10] x [0, 10].
TEST(Geometry, SegmentClippedToABox) {
  // t0 and t1 are fractions of the way from the first point to the second. In "across", x runs
  // from -10 to 20, entering at 10/30 and leaving at 20/30. "past a corner" overlaps the box in
  // both x and y ranges, yet its line x + y = -0.5 misses it.
  const struct {
    const char* what;
    double x1, y1, x2, y2;
    int in;
    double t0, t1;
  } cases[] = {
      {"wholly inside", 1, 1, 9, 9, 1, 0, 1},
      {"across", -10, 5, 20, 5, 1, 1 / 3.0, 2 / 3.0},
      {"in from a corner", -5, -5, 5, 5, 1, 0.5, 1},
      {"outside", 11, 0, 20, 10, 0, 0, 0},
      {"along an edge, outside", -5, -1, 15, -1, 0, 0, 0},
      {"past a corner", -1, 0.5, 0.5, -1, 0, 0, 0},
      {"a point inside", 3, 3, 3, 3, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double t0 = -1, t1 = -1;
    ASSERT_EQ(clip_segment(c.x1, c.y1, c.x2, c.y2, 0, 0, 10, 10, &t0, &t1), c.in);
    if (!c.in) continue;
    EXPECT_NEAR(t0, c.t0, 1e-12);
    EXPECT_NEAR(t1, c.t1, 1e-12);
  }
}

}  // namespace
