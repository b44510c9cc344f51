#include "analysis/isoline_shade.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/contour_builder.h"
#include "contour_grid.h"

namespace {

using tvtest::M;
using tvtest::picture;
using tvtest::Picture;

struct Shaded {
  isolineContourBuilder builder;
  bool ok = false;
  ~Shaded() { builder.releaseContour(); }
  const tag_isoline_layer& layer() {
    static const tag_isoline_layer empty;
    return builder.getContour() ? *builder.getContour() : empty;
  }
};

// Shades with unit spacing and origin (0, 0), so world x = column, y = row
// from 0 (or from the top row down when dy < 0), without splining.
void shade(Shaded& s, const Picture& p, std::vector<double> levels, bool high2low, double dy = 1,
           std::vector<int> colours = {}) {
  if (colours.empty())
    for (size_t k = 0; k < levels.size(); ++k) colours.push_back(static_cast<int>(k));
  isoline_shade sh(&s.builder);
  sh.init();
  sh.set_spline(false);
  const double y0 = dy > 0 ? 0 : p.ny - 1;
  auto* v = const_cast<double*>(p.v.data());
  const int n = static_cast<int>(levels.size());
  s.ok = high2low ? sh.create_isoshade_high2low(v, p.nx, p.ny, 0, y0, 1, dy, levels.data(), colours.data(), n, M, 3)
                  : sh.create_isoshade(v, p.nx, p.ny, 0, y0, 1, dy, levels.data(), colours.data(), n, M, 3);
  sh.release();
}

// Samples every box just inside each of its corners: the painted colour must
// be the band of that corner's value; boxes with a missing corner stay bare.
// Values too close to a level for the sample offset are skipped.
void expect_painted_bands(const tag_isoline_layer& layer, const Picture& p, const std::vector<double>& levels,
                          bool high2low, double dy = 1) {
  const double e = 1e-3;
  int checked = 0;
  for (int j = 0; j + 1 < p.ny; ++j)
    for (int i = 0; i + 1 < p.nx; ++i) {
      const bool has_missing = p.at(i, j) == M || p.at(i + 1, j) == M || p.at(i, j + 1) == M ||
                               p.at(i + 1, j + 1) == M;
      for (int c = 0; c < 4; ++c) {
        const int ci = i + (c == 1 || c == 2), cj = j + (c >= 2);
        const double sx = ci + (ci == i ? e : -e), sj = cj + (cj == j ? e : -e);
        const double y = dy > 0 ? sj : (p.ny - 1) - sj;
        const int got = tvtest::painted_colour(layer, sx, y);
        if (has_missing) {
          EXPECT_EQ(got, -1) << "box " << i << "," << j;
          continue;
        }
        const double v = p.at(ci, cj);
        bool near_level = false;
        for (double l : levels) near_level |= std::fabs(v - l) < 0.05;
        if (near_level) continue;
        EXPECT_EQ(got, tvtest::band_of(v, levels, high2low)) << "at " << sx << "," << y << " value " << v;
        ++checked;
      }
    }
  EXPECT_GT(checked, 0);
}

TEST(IsolineShade, PaintedBandsMatchGridValues) {
  Picture holes = tvtest::weather_field(23, 17, 3);
  holes.v[8 * 23 + 11] = M;
  holes.v[2 * 23 + 0] = M;
  holes.v[16 * 23 + 20] = M;
  struct {
    const char* name;
    Picture p;
    bool high2low;
    double dy;
  } cases[] = {
      {"low_to_high", tvtest::weather_field(31, 22), false, 1},
      {"high_to_low", tvtest::weather_field(31, 22), true, 1},
      {"rows_southward", tvtest::weather_field(26, 19, 2), false, -1},
      {"missing_points", holes, false, 1},
      {"missing_high_to_low", holes, true, -1},
      {"thin_grid", tvtest::weather_field(300, 2), false, 1},
      {"tall_grid", tvtest::weather_field(2, 200), true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> levels;
    for (double l = 20; l <= 100; l += 7.5) levels.push_back(l);
    if (c.high2low) levels = std::vector<double>(levels.rbegin(), levels.rend());
    Shaded s;
    shade(s, c.p, levels, c.high2low, c.dy);
    ASSERT_TRUE(s.ok);
    ASSERT_GT(s.layer().nshades, 0);
    for (const auto& poly : s.layer().shades) {
      EXPECT_GE(poly.npoints, 3);
      EXPECT_EQ(poly.npoints, static_cast<int64_t>(poly.points.size()));
      for (const auto& n : poly.points) EXPECT_FALSE(n.flag);
    }
    expect_painted_bands(s.layer(), c.p, levels, c.high2low, c.dy);
  }
}

TEST(IsolineShade, ValuesThatAreNoNumberAreLeftBareAsMissing) {
  // A grid file may hold "nan": its boxes are painted as those of a missing
  // value, and no polygon gets a point that is no number.
  Picture with_missing = tvtest::weather_field(23, 17, 3);
  with_missing.v[8 * 23 + 11] = M;
  with_missing.v[2 * 23 + 0] = M;
  Picture with_nan = with_missing;
  for (double& v : with_nan.v)
    if (v == M) v = std::nan("");
  // The outer levels lie beyond the field, so that no hole of a first
  // level (painted with colour 0) comes into play.
  std::vector<double> levels{-50};
  for (double l = 20; l <= 100; l += 7.5) levels.push_back(l);
  levels.push_back(150);
  for (bool high2low : {false, true}) {
    SCOPED_TRACE(high2low);
    std::vector<double> order = levels;
    if (high2low) order = std::vector<double>(levels.rbegin(), levels.rend());
    Shaded s;
    shade(s, with_nan, order, high2low);
    ASSERT_TRUE(s.ok);
    for (const auto& poly : s.layer().shades)
      for (const auto& n : poly.points) ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y));
    expect_painted_bands(s.layer(), with_missing, order, high2low);
  }
}

TEST(IsolineShade, BandAboveHighestLevelIsOnePolygon) {
  // Two bands (rows 1-4 and 4-5); every value above the highest level.
  Picture p;
  p.nx = 6;
  p.ny = 5;
  p.v.assign(30, 50);
  Shaded s;
  shade(s, p, {10, 20, 30}, false, 1, {4, 5, 6});
  ASSERT_TRUE(s.ok);
  ASSERT_EQ(s.layer().nshades, 2);
  for (const auto& poly : s.layer().shades) {
    EXPECT_EQ(poly.color, 6);
    EXPECT_EQ(poly.value, 30);
    EXPECT_EQ(poly.kind, 0);
  }
  EXPECT_EQ(tvtest::painted_colour(s.layer(), 2.5, 1.5), 6);
  EXPECT_EQ(tvtest::painted_colour(s.layer(), 2.5, 3.5), 6);
}

TEST(IsolineShade, ClosedContourAroundHighIsEmittedAtOnce) {
  const Picture p = picture({{0, 0, 0, 0, 0},
                             {0, 0, 0, 0, 0},
                             {0, 0, 9, 0, 0},
                             {0, 0, 0, 0, 0},
                             {0, 0, 0, 0, 0}});
  // Shift the band edges off the high: the bands are rows 1-4 and 4-5 (from 1),
  // and the high sits at row 3, inside the first band.
  Shaded s;
  shade(s, p, {-5, 5}, false);
  ASSERT_TRUE(s.ok);
  int loops = 0;
  for (const auto& poly : s.layer().shades) {
    if (poly.value != 5) continue;
    ++loops;
    EXPECT_EQ(poly.kind, 0);
    EXPECT_EQ(poly.color, 1);
    EXPECT_EQ(poly.npoints, 4);
  }
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(tvtest::painted_colour(s.layer(), 2, 2), 1);
  EXPECT_EQ(tvtest::painted_colour(s.layer(), 1, 1), 0);
}

TEST(IsolineShade, ClosedContourAroundLowIsAHolePaintedAfterItsBand) {
  const Picture p = picture({{9, 9, 9, 9, 9},
                             {9, 9, 9, 9, 9},
                             {9, 9, 0, 9, 9},
                             {9, 9, 9, 9, 9},
                             {9, 9, 9, 9, 9}});
  for (bool first_level : {true, false}) {
    SCOPED_TRACE(first_level);
    const std::vector<double> levels = first_level ? std::vector<double>{5, 20} : std::vector<double>{-3, 5, 20};
    Shaded s;
    shade(s, p, levels, false);
    ASSERT_TRUE(s.ok);
    const auto& shades = s.layer().shades;
    // The first band's polygons: the hole comes last, after the band's outline.
    size_t hole = shades.size();
    for (size_t k = 0; k < shades.size(); ++k)
      if (shades[k].kind == 1) {
        EXPECT_EQ(hole, shades.size()) << "one hole only";
        hole = k;
      }
    ASSERT_LT(hole, shades.size());
    EXPECT_EQ(shades[hole].value, 5);
    EXPECT_EQ(shades[hole].color, first_level ? 0 : 0);
    EXPECT_EQ(shades[hole].npoints, 4);
    for (size_t k = 0; k < hole; ++k) EXPECT_EQ(shades[k].kind, 0);
    // The hole is painted after the polygon of its band that covers it.
    EXPECT_EQ(tvtest::painted_colour(s.layer(), 2, 2), first_level ? 0 : 0);
    EXPECT_EQ(tvtest::painted_colour(s.layer(), 1, 1), first_level ? 0 : 1);
  }
}

TEST(IsolineShade, HoleColourCarriesThePreviousLevel) {
  // Colour indices 10, 20, 30 for levels 1, 5, 8; the low is a hole of
  // level 1 (painted with 0: no level before it), of level 5 (painted with
  // 10, the colour of level 1) and of level 8 (painted with 20).
  const Picture p = picture({{9, 9, 9, 9, 9, 9},
                             {9, 9, 9, 9, 9, 9},
                             {9, 9, 3, 0, 9, 9},
                             {9, 9, 9, 9, 9, 9},
                             {9, 9, 9, 9, 9, 9}});
  Shaded s;
  shade(s, p, {1, 5, 8}, false, 1, {10, 20, 30});
  ASSERT_TRUE(s.ok);
  std::vector<std::pair<double, int>> holes;
  for (const auto& poly : s.layer().shades)
    if (poly.kind == 1) holes.push_back({poly.value, poly.color});
  // Outer hole (level 8) first, innermost (level 1) last.
  ASSERT_EQ(holes.size(), 3u);
  EXPECT_EQ(holes[0], (std::pair<double, int>{8, 20}));
  EXPECT_EQ(holes[1], (std::pair<double, int>{5, 10}));
  EXPECT_EQ(holes[2], (std::pair<double, int>{1, 0}));
  EXPECT_EQ(tvtest::painted_colour(s.layer(), 1, 1), 30);
  EXPECT_EQ(tvtest::painted_colour(s.layer(), 2, 2), 10);  // value 3
  EXPECT_EQ(tvtest::painted_colour(s.layer(), 3, 2), 0);  // value 0
}

TEST(IsolineShade, MissingValueKeepsItsBoxesBare) {
  const Picture p = picture({{1, 1, 1, 1, 1},
                             {1, 1, 1, 1, 1},
                             {1, 1, M, 1, 1},
                             {1, 1, 1, 1, 1},
                             {1, 1, 1, 1, 1}});
  Shaded s;
  shade(s, p, {0}, false);
  ASSERT_TRUE(s.ok);
  for (double x : {1.2, 1.8, 2.2, 2.8})
    for (double y : {1.2, 1.8, 2.2, 2.8}) EXPECT_EQ(tvtest::painted_colour(s.layer(), x, y), -1) << x << "," << y;
  EXPECT_EQ(tvtest::painted_colour(s.layer(), 0.5, 0.5), 0);
  EXPECT_EQ(tvtest::painted_colour(s.layer(), 3.5, 2.5), 0);
}

TEST(IsolineShade, EdgeCasesOfCallAndColours) {
  const Picture p = tvtest::weather_field(12, 9);
  {
    Shaded s;
    shade(s, p, {30, 60}, false, 0);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.builder.getContour(), nullptr);
  }
  {
    Shaded s;
    shade(s, p, {-100}, false, 1, {150});
    ASSERT_TRUE(s.ok);
    ASSERT_GT(s.layer().nshades, 0);
    for (const auto& poly : s.layer().shades) EXPECT_EQ(poly.color, 99);
  }
  {
    // A band between two missing rows: nothing to shade, nothing emitted.
    Picture m = p;
    for (double& v : m.v) v = M;
    Shaded s;
    shade(s, m, {30, 60}, true);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.builder.getContour(), nullptr);
  }
}

TEST(IsolineShade, SouthwardRowsAreShadedFromTheSouth) {
  // With dy < 0 the first band ends at the last (southern) row; its polygons
  // are emitted first.
  Picture p;
  p.nx = 3;
  p.ny = 7;
  p.v.assign(21, 50);
  Shaded s;
  shade(s, p, {10}, false, -1);
  ASSERT_TRUE(s.ok);
  ASSERT_EQ(s.layer().nshades, 2);
  double min_y = 1e9;
  for (const auto& n : s.layer().shades[0].points) min_y = std::min(min_y, n.y);
  EXPECT_EQ(min_y, 0);  // world y of row ny
}

TEST(IsolineShade, SplinedBoundariesStillPaintTheBands) {
  const Picture p = tvtest::weather_field(40, 30);
  // The first level lies below the whole field: a hole of the first level
  // would be painted with colour 0, not left bare.
  std::vector<double> levels{-50, 30, 45, 60, 75};
  isolineContourBuilder b;
  isoline_shade sh(&b);
  sh.init();
  ASSERT_TRUE(sh.create_isoshade(const_cast<double*>(p.v.data()), p.nx, p.ny, 0, 0, 1, 1, levels.data(),
                                 std::vector<int>{0, 1, 2, 3, 4}.data(), 5, M, 3));
  EXPECT_EQ(sh.spline_spacing(), 0.1);
  // Far from any level the spline does not change the painted band.
  int checked = 0;
  for (int j = 0; j < p.ny; ++j)
    for (int i = 0; i < p.nx; ++i) {
      const double v = p.at(i, j);
      bool near = false;
      for (double l : levels) near |= std::fabs(v - l) < 3;
      if (near || i == 0 || j == 0 || i + 1 == p.nx || j + 1 == p.ny) continue;
      EXPECT_EQ(tvtest::painted_colour(*b.getContour(), i, j + 1e-3), tvtest::band_of(v, levels, false))
          << i << "," << j;
      ++checked;
    }
  EXPECT_GT(checked, 100);
  b.releaseContour();
}

TEST(IsolineShade, SplinedBoundaryKeepsToTheRowBetweenBands) {
  // Rows 0 to 3 and 3 to 6 are two bands. Columns 3 to 12 lie above 5; the
  // contour crosses at x 2.5 and at 12.04, a hair east of column 12 (closer
  // than the spline spacing), in every row. Away from both crossings the
  // polygons of either band run straight along row 3: a boundary that sags
  // off it leaves a sliver of one band painted over the other.
  std::vector<double> row;
  for (int i = 0; i < 16; ++i) row.push_back(i < 3 ? 4 : i <= 12 ? 6 : -19);
  Picture p;
  p.nx = 16;
  p.ny = 7;
  for (int j = 0; j < p.ny; ++j) p.v.insert(p.v.end(), row.begin(), row.end());
  std::vector<double> levels{5};
  std::vector<int> colours{0};
  isolineContourBuilder b;
  isoline_shade sh(&b);
  sh.init();
  ASSERT_TRUE(sh.create_isoshade(p.v.data(), p.nx, p.ny, 0, 0, 1, 1, levels.data(), colours.data(), 1, M, 3));
  ASSERT_NE(b.getContour(), nullptr);
  ASSERT_EQ(b.getContour()->nshades, 2);
  for (const auto& poly : b.getContour()->shades)
    for (const auto& n : poly.points)
      if (n.x >= 3.5 && n.x <= 11 && std::fabs(n.y - 3) < 0.5) EXPECT_EQ(n.y, 3) << "at x " << n.x;
  b.releaseContour();
}

}  // namespace

namespace {

TEST(IsolineShade, ValuesEqualToALevelAreNotBeyondIt) {
  // A plateau exactly at level 5 beside a ridge of 9: the plateau boxes get
  // the colour of level 1, not of level 5, in both directions.
  const Picture p = picture({{5, 5, 5, 9, 9},
                             {5, 5, 5, 9, 9},
                             {5, 5, 5, 9, 9},
                             {5, 5, 5, 9, 9}});
  struct {
    const char* name;
    std::vector<double> levels;
    bool high2low;
    int plateau, ridge;
  } cases[] = {
      {"low_to_high", {1, 5}, false, 0, 1},
      {"high_to_low", {9, 5}, true, 0, -1},
  };
  for (const auto& c : cases) {
    Shaded s;
    shade(s, p, c.levels, c.high2low);
    ASSERT_TRUE(s.ok) << c.name;
    EXPECT_EQ(tvtest::painted_colour(s.layer(), 0.5, 1.5), c.plateau) << c.name;
    EXPECT_EQ(tvtest::painted_colour(s.layer(), 1.5, 2.5), c.plateau) << c.name;
    EXPECT_EQ(tvtest::painted_colour(s.layer(), 3.5, 1.5), c.ridge) << c.name;
  }
}

}  // namespace

namespace {

TEST(IsolineShade, RandomSmallGridsPaintTheirBands) {
  // Small grids of one-digit values with missing points scattered through
  // them: saddles, diagonal missing boxes, thin strips and grid corners in
  // every combination. Levels lie between the digits, so no value ties.
  unsigned state = 12345;
  for (int round = 0; round < 300; ++round) {
    const Picture p = tvtest::random_picture(state, round, 10);
    const bool high2low = round % 2 == 1;
    const double dy = round % 4 < 2 ? 1 : -1;
    std::vector<double> levels{1.5, 3.5, 5.5, 7.5};
    if (high2low) levels = std::vector<double>(levels.rbegin(), levels.rend());
    Shaded s;
    shade(s, p, levels, high2low, dy);
    ASSERT_TRUE(s.ok) << round;
    SCOPED_TRACE(round);
    // A hole of the first level is painted with colour 0: leave such grids'
    // lowest band out of the comparison by checking it only where painted.
    const double e = 1e-3;
    for (int j = 0; j + 1 < p.ny; ++j)
      for (int i = 0; i + 1 < p.nx; ++i) {
        const bool has_missing = p.at(i, j) == M || p.at(i + 1, j) == M || p.at(i, j + 1) == M ||
                                 p.at(i + 1, j + 1) == M;
        for (int c = 0; c < 4; ++c) {
          const int ci = i + (c == 1 || c == 2), cj = j + (c >= 2);
          const double sx = ci + (ci == i ? e : -e), sj = cj + (cj == j ? e : -e);
          const double y = dy > 0 ? sj : (p.ny - 1) - sj;
          const int got = tvtest::painted_colour(s.layer(), sx, y);
          if (has_missing) {
            ASSERT_EQ(got, -1) << "box " << i << "," << j;
            continue;
          }
          const int want = tvtest::band_of(p.at(ci, cj), levels, high2low);
          if (want == -1 && got == 0) continue;
          ASSERT_EQ(got, want) << "box " << i << "," << j << " corner " << c << " value " << p.at(ci, cj) << " size " << p.nx << "x" << p.ny;
        }
      }
  }
}

}  // namespace

namespace {

TEST(IsolineShade, CornerValuedAtTheLevelIsNotCutOff) {
  // One band; every value beyond level 0 but a grid corner valued exactly 0.
  // The boundary runs along two grid edges and turns at that corner, where
  // the two crossings fall on the grid point itself: the corner must stay,
  // not be cut by a diagonal across the box next to it.
  struct {
    const char* name;
    Picture p;
    double sx, sy;  // a sample well inside the box at that corner
  } corners[] = {
      {"south_east", picture({{5, 5, 5}, {5, 5, 5}, {5, 5, 0}}), 1.9, 0.1},
      {"north_east", picture({{5, 5, 0}, {5, 5, 5}, {5, 5, 5}}), 1.9, 1.9},
      {"north_west", picture({{0, 5, 5}, {5, 5, 5}, {5, 5, 5}}), 0.1, 1.9},
      {"south_west", picture({{5, 5, 5}, {5, 5, 5}, {0, 5, 5}}), 0.1, 0.1},
  };
  for (const auto& c : corners)
    for (bool high2low : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (high2low ? " high to low" : " low to high"));
      Picture p = c.p;
      if (high2low)
        for (double& v : p.v) v = -v;
      Shaded s;
      shade(s, p, {0}, high2low);
      ASSERT_TRUE(s.ok);
      EXPECT_EQ(tvtest::painted_colour(s.layer(), c.sx, c.sy), 0);
      EXPECT_EQ(tvtest::painted_colour(s.layer(), 1, 1), 0);
    }
}

TEST(IsolineShade, RandomSmallGridsWithValuesOnTheLevels) {
  // Even digits against the levels 2, 4 and 6: most values lie exactly on a
  // level, so crossings fall on grid points and several boundary points of a
  // polygon coincide. Samples close to a grid point are checked against the
  // band of its value wherever that value is off every level (by at least a
  // quarter of any side's rise, so no contour passes between).
  unsigned state = 999;
  for (int round = 0; round < 1000; ++round) {
    const Picture p = tvtest::random_picture(state, round, 5, 2);
    const bool high2low = round % 2 == 1;
    const double dy = round % 4 < 2 ? 1 : -1;
    std::vector<double> levels{2, 4, 6};
    if (high2low) levels = std::vector<double>(levels.rbegin(), levels.rend());
    Shaded s;
    shade(s, p, levels, high2low, dy);
    ASSERT_TRUE(s.ok) << round;
    SCOPED_TRACE(round);
    const double e = 0.02;
    for (int j = 0; j + 1 < p.ny; ++j)
      for (int i = 0; i + 1 < p.nx; ++i) {
        if (p.at(i, j) == M || p.at(i + 1, j) == M || p.at(i, j + 1) == M || p.at(i + 1, j + 1) == M) continue;
        for (int c = 0; c < 4; ++c) {
          const int ci = i + (c == 1 || c == 2), cj = j + (c >= 2);
          const double v = p.at(ci, cj);
          if (v == 2 || v == 4 || v == 6) continue;
          const double sx = ci + (ci == i ? e : -e), sj = cj + (cj == j ? e : -e);
          const int got = tvtest::painted_colour(s.layer(), sx, dy > 0 ? sj : (p.ny - 1) - sj);
          const int want = tvtest::band_of(v, levels, high2low);
          // Below the first level: bare, or a hole painted with colour 0.
          if (want == -1 && got == 0) continue;
          ASSERT_EQ(got, want) << "box " << i << "," << j << " corner " << c << " value " << v << " size " << p.nx
                               << "x" << p.ny;
        }
      }
  }
}

}  // namespace
