#include "analysis/do_isoline_analysis.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/contour_builder.h"
#include "analysis/isoline_analysis.h"
#include "contour_grid.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::M;
using tvtest::Picture;

isoline_analysis_param matching(const tavrix_data4& g) {
  isoline_analysis_param p;
  p.is_set = true;
  p.lon_start = g.lon1;
  p.lon_end = g.lon2;
  p.lat_start = g.lat1;
  p.lat_end = g.lat2;
  p.lon_interval = g.dlon;
  p.lat_interval = g.dlat;
  p.use_triplet = true;
  p.value_start = 0;
  p.value_interval = 10;
  p.value_end = 100;
  p.spline_lines = false;
  p.spline_shades = false;
  return p;
}

// A layer that must stay as it was after a failed analysis.
tag_isoline_layer sentinel() {
  tag_isoline_layer l;
  l.lines.resize(1);
  l.lines[0].value = -42;
  l.nlines = 1;
  return l;
}

std::vector<double> line_values(const tag_isoline_layer& l) {
  std::vector<double> v;
  for (const auto& line : l.lines)
    if (v.empty() || v.back() != line.value) v.push_back(line.value);
  return v;
}

TEST(IsolineAnalysis, TripletLevels) {
  // A ramp from 0 to 30 along x: each level gives one line.
  Picture p;
  p.nx = 31;
  p.ny = 3;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 31; ++i) p.v.push_back(i + 0.5);
  const tavrix_data4 g = tvtest::record(p, 100, 30, 1, 1);
  struct {
    const char* name;
    double start, interval, end;
    std::vector<double> want;
  } cases[] = {
      {"truncated_end", 0, 5, 12, {0, 5, 10}},  // n = 2 (from 2.4)
      {"negative_interval", 20, -5, 8, {20, 15, 10}},
      {"single", 7, 5, 9, {7}},  // n = 0 from 0.4
  };
  for (const auto& c : cases) {
    isoline_analysis_param prm = matching(g);
    prm.value_start = c.start;
    prm.value_interval = c.interval;
    prm.value_end = c.end;
    tag_isoline_layer out;
    ASSERT_TRUE(do_isoline_analysis(g, out, prm)) << c.name;
    std::vector<double> want = c.want;
    want.erase(std::remove(want.begin(), want.end(), 0.0), want.end());  // 0 lies below the ramp
    EXPECT_EQ(line_values(out), want) << c.name;
    EXPECT_EQ(out.nlines, static_cast<int64_t>(out.lines.size()));
  }
  // An end that the interval reaches exactly keeps its level, although in
  // binary the quotient falls a rounding error short of the whole number.
  struct {
    double start, interval, end;
    size_t count;
  } decimal[] = {
      {1, 0.1, 1.7, 8},    // 6.999999999999999 steps
      {0.6, 0.2, 1.2, 4},  // 2.9999999999999996
      {5, 0.1, 5.3, 4},    // 2.9999999999999982
      {1, 0.05, 1.15, 4},  // 2.9999999999999982
      {2, 0.2, 2.6, 4},    // 3.0000000000000004
      {1, 0.1, 1.25, 3},   // 2.5: truncated as before
  };
  for (const auto& c : decimal) {
    isoline_analysis_param prm = matching(g);
    prm.value_start = c.start;
    prm.value_interval = c.interval;
    prm.value_end = c.end;
    tag_isoline_layer out;
    ASSERT_TRUE(do_isoline_analysis(g, out, prm)) << c.start << " to " << c.end << " by " << c.interval;
    const std::vector<double> got = line_values(out);
    ASSERT_EQ(got.size(), c.count) << c.start << " to " << c.end << " by " << c.interval;
    EXPECT_NEAR(got.front(), c.start, 1e-12);
    EXPECT_NEAR(got.back(), c.start + (c.count - 1) * c.interval, 1e-12);
  }
}

// Decimal intervals through zero: the level that the repeated addition
// brings to zero is 0 itself, not a rounding error either side of it (the
// zero line drawn dashed as a negative one, the colour bar reading 3e-17).
TEST(IsolineAnalysis, TripletLevelThroughZeroIsZero) {
  Picture p;
  p.nx = 21;
  p.ny = 3;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 21; ++i) p.v.push_back(-0.5 + 0.05 * i + 0.01);
  const tavrix_data4 g = tvtest::record(p, 100, 30, 1, 1);
  struct {
    double start, interval, end;
  } cases[] = {{-0.3, 0.1, 0.3}, {0.3, -0.1, -0.3}, {-0.4, 0.2, 0.4}, {1.2, -0.4, -0.4}};
  for (const auto& c : cases) {
    isoline_analysis_param prm = matching(g);
    prm.value_start = c.start;
    prm.value_interval = c.interval;
    prm.value_end = c.end;
    prm.shade = true;
    tag_isoline_layer out;
    ASSERT_TRUE(do_isoline_analysis(g, out, prm)) << c.start << " by " << c.interval;
    const std::vector<double> lines = line_values(out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), 0.0), lines.end()) << c.start << " by " << c.interval;
    for (double v : lines) EXPECT_FALSE(v != 0 && std::fabs(v) < 1e-9) << v;
    ASSERT_FALSE(out.shades.empty());
    for (const auto& s : out.shades) EXPECT_FALSE(s.value != 0 && std::fabs(s.value) < 1e-9) << s.value;
  }
}

TEST(IsolineAnalysis, FailuresLeaveResultUntouched) {
  const Picture field = tvtest::weather_field(20, 15);
  const tavrix_data4 g = tvtest::record(field, 0, 0, 1, 1);
  Picture flat = field;
  for (double& v : flat.v) v = 42;
  Picture missing = field;
  for (double& v : missing.v) v = M;
  const tavrix_data4 flat_g = tvtest::record(flat, 0, 0, 1, 1);
  const tavrix_data4 missing_g = tvtest::record(missing, 0, 0, 1, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();

  struct {
    const char* name;
    const tavrix_data4* grid;
    double start, interval, end;
    size_t list;  // explicit values instead of the triplet when non-zero
    double lon_start;
  } cases[] = {
      {"end_below_start", &g, 50, 5, 20, 0, 0},
      {"zero_interval", &g, 0, 0, 100, 0, 0},
      {"nan_interval", &g, 0, nan, 100, 0, 0},
      {"infinite_end", &g, 0, 5, inf, 0, 0},
      {"too_many_levels", &g, 0, 1e-6, 100, 0, 0},
      {"list_too_long", &g, 0, 5, 100, 1001, 0},
      {"constant_grid", &flat_g, 0, 10, 100, 0, 0},
      {"all_missing", &missing_g, 0, 10, 100, 0, 0},
      {"area_outside_grid", &g, 0, 10, 100, 0, -30},
  };
  for (const auto& c : cases) {
    isoline_analysis_param prm = matching(*c.grid);
    prm.value_start = c.start;
    prm.value_interval = c.interval;
    prm.value_end = c.end;
    prm.lon_start = c.lon_start;
    if (c.list) {
      prm.use_triplet = false;
      for (size_t k = 0; k < c.list; ++k) prm.values.push_back(static_cast<double>(k) / 10);
    }
    tag_isoline_layer out = sentinel();
    tvtest::StderrCapture err;
    EXPECT_FALSE(do_isoline_analysis(*c.grid, out, prm)) << c.name;
    EXPECT_EQ(err.text(), "Isoline analysis fails.\n") << c.name;
    ASSERT_EQ(out.lines.size(), 1u) << c.name;
    EXPECT_EQ(out.lines[0].value, -42) << c.name;
  }
}

TEST(IsolineAnalysis, AreaMatchingWithinToleranceUsesGridCoordinates) {
  const Picture field = tvtest::weather_field(20, 15);
  const tavrix_data4 g = tvtest::record(field, 70, 55, 0.5, -0.5);
  isoline_analysis_param prm = matching(g);
  prm.lon_start += 0.0009;
  prm.lat_end -= 0.0009;
  prm.lat_interval += 0.0009;
  tag_isoline_layer out;
  ASSERT_TRUE(do_isoline_analysis(g, out, prm));

  isolineContourBuilder b;
  isoline_analysis_gx gx(&b);
  gx.set_spline(false);
  std::vector<double> levels;
  for (int k = 0; k <= 10; ++k) levels.push_back(10.0 * k);
  ASSERT_TRUE(gx.create_isoline(g.grid->array, 20, 15, 70, 55, 0.5, -0.5, levels, M));
  ASSERT_EQ(out.lines.size(), b.getContour()->lines.size());
  for (size_t k = 0; k < out.lines.size(); ++k) {
    ASSERT_EQ(out.lines[k].points.size(), b.getContour()->lines[k].points.size());
    EXPECT_EQ(out.lines[k].points.front().x, b.getContour()->lines[k].points.front().x);
    EXPECT_EQ(out.lines[k].points.back().y, b.getContour()->lines[k].points.back().y);
  }
  b.releaseContour();
}

TEST(IsolineAnalysis, SubGridTakesEverySecondSample) {
  const Picture field = tvtest::weather_field(21, 17);
  const tavrix_data4 g = tvtest::record(field, 100, 20, 0.25, 0.25);
  isoline_analysis_param prm = matching(g);
  // Offset 1.2 samples truncates to 1; spacing twice the grid's.
  prm.lon_start = 100.3;
  prm.lon_end = 100.3 + 8 * 0.5;
  prm.lat_start = 20.5;
  prm.lat_end = 20.5 + 6 * 0.5;
  prm.lon_interval = 0.5;
  prm.lat_interval = 0.5;
  tag_isoline_layer out;
  ASSERT_TRUE(do_isoline_analysis(g, out, prm));

  std::vector<double> sub;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 9; ++c) sub.push_back(field.at(1 + 2 * c, 2 + 2 * r));
  isolineContourBuilder b;
  isoline_analysis_gx gx(&b);
  gx.set_spline(false);
  std::vector<double> levels;
  for (int k = 0; k <= 10; ++k) levels.push_back(10.0 * k);
  // Traced from the first sample taken, column 1 at 100.25E.
  ASSERT_TRUE(gx.create_isoline(sub.data(), 9, 7, 100.25, 20.5, 0.5, 0.5, levels, M));
  ASSERT_EQ(out.lines.size(), b.getContour()->lines.size());
  for (size_t k = 0; k < out.lines.size(); ++k) {
    ASSERT_EQ(out.lines[k].points.size(), b.getContour()->lines[k].points.size());
    for (size_t n = 0; n < out.lines[k].points.size(); ++n) {
      EXPECT_EQ(out.lines[k].points[n].x, b.getContour()->lines[k].points[n].x);
      EXPECT_EQ(out.lines[k].points[n].y, b.getContour()->lines[k].points[n].y);
    }
  }
  b.releaseContour();
}

// Areas whose offsets, spacings and extents are whole numbers of the
// grid's tenth-degree steps, but whose quotients in binary fall a rounding
// error short of them (0.3 / 0.1 is 2.9999999999999996).
TEST(IsolineAnalysis, SubGridOfWholeStepsKeepsItsPlace) {
  Picture field;
  field.nx = field.ny = 61;  // 0 to 6 degrees by 0.1
  for (int j = 0; j < 61; ++j)
    for (int i = 0; i < 61; ++i) field.v.push_back(10 * (i * 0.1) + 3 * (j * 0.1));
  const tavrix_data4 g = tvtest::record(field, 0, 0, 0.1, 0.1);
  struct {
    const char* name;
    double lon_start, lon_end, lat_start, lat_end, interval;
  } cases[] = {
      {"spacing of three steps", 0, 5.7, 0, 5.7, 0.3},
      {"start seven steps in", 0.7, 5.5, 0.7, 5.5, 0.1},
      {"both", 0.7, 4.9, 1.2, 5.7, 0.3},
      {"five rows of three steps", 0.3, 1.5, 0.3, 1.5, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    isoline_analysis_param prm = matching(g);
    prm.lon_start = c.lon_start, prm.lon_end = c.lon_end;
    prm.lat_start = c.lat_start, prm.lat_end = c.lat_end;
    prm.lon_interval = prm.lat_interval = c.interval;
    prm.value_start = 0, prm.value_interval = 1, prm.value_end = 80;
    tag_isoline_layer out;
    ASSERT_TRUE(do_isoline_analysis(g, out, prm));
    // The field is linear: every isoline point lies where the field has
    // the line's value, and the lines reach the area's corners.
    double west = 1e9, east = -1e9, south = 1e9, north = -1e9;
    int misplaced = 0;
    for (const auto& line : out.lines)
      for (const auto& n : line.points) {
        misplaced += std::fabs(10 * n.x + 3 * n.y - line.value) > 1e-6;
        west = std::min(west, n.x), east = std::max(east, n.x);
        south = std::min(south, n.y), north = std::max(north, n.y);
      }
    EXPECT_EQ(misplaced, 0);
    EXPECT_NEAR(west, c.lon_start, 1e-6);
    EXPECT_NEAR(east, c.lon_end, 1e-6);
    EXPECT_NEAR(south, c.lat_start, 1e-6);
    EXPECT_NEAR(north, c.lat_end, 1e-6);
  }
}

// A spacing that is not a whole number of the grid's steps (1 degree on a
// 0.4-degree grid, as a grid layer stepped onto a finer file keeps it) is
// sampled at the truncated stride: the lines and bands lie where those
// samples are, and reach as far as the last of them.
TEST(IsolineAnalysis, SubGridOfASpacingBetweenStridesLiesWhereItsSamplesAre) {
  Picture field;
  field.nx = field.ny = 51;  // 0 to 20 degrees by 0.4
  for (int j = 0; j < 51; ++j)
    for (int i = 0; i < 51; ++i) field.v.push_back(10 * (i * 0.4) + 3 * (j * 0.4));
  const tavrix_data4 g = tvtest::record(field, 0, 0, 0.4, 0.4);
  struct {
    const char* name;
    double lon_interval, lat_interval;
    double east, north;  // the last samples: 16 columns and 12 rows from 0
  } cases[] = {
      {"one degree both ways, samples 0.8 apart", 1, 1, 12.8, 9.6},
      {"half a degree east, samples 0.4 apart", 0.5, 1, 12.8, 9.6},
      {"whole strides", 0.8, 1.2, 16, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    isoline_analysis_param prm = matching(g);
    prm.lon_start = 0, prm.lon_end = 16, prm.lat_start = 0, prm.lat_end = 12;
    prm.lon_interval = c.lon_interval, prm.lat_interval = c.lat_interval;
    prm.value_start = 0, prm.value_interval = 10, prm.value_end = 200;
    prm.shade = true;
    tag_isoline_layer out;
    ASSERT_TRUE(do_isoline_analysis(g, out, prm));
    ASSERT_FALSE(out.lines.empty());
    ASSERT_FALSE(out.shades.empty());
    int misplaced = 0;
    double east = -1e9, north = -1e9;
    for (const auto& line : out.lines)
      for (const auto& n : line.points) {
        misplaced += std::fabs(10 * n.x + 3 * n.y - line.value) > 1e-6;
        east = std::max(east, n.x), north = std::max(north, n.y);
      }
    EXPECT_EQ(misplaced, 0);
    EXPECT_NEAR(east, c.east, 1e-6);
    EXPECT_NEAR(north, c.north, 1e-6);
    east = north = -1e9;
    for (const auto& band : out.shades)
      for (const auto& n : band.points) east = std::max(east, n.x), north = std::max(north, n.y);
    EXPECT_NEAR(east, c.east, 1e-6);
    EXPECT_NEAR(north, c.north, 1e-6);
  }
}

// A start that is not a whole number of the grid's steps from its first
// point (a layer stepped from a grid beginning at 100E onto one beginning
// at 99.5E, or a start typed between samples) is sampled at the truncated
// offset: the lines, the bands and the cells shaded on the map lie where
// those samples are, on a field that rises with longitude and latitude.
TEST(IsolineAnalysis, SubGridOfAStartBetweenSamplesLiesWhereItsSamplesAre) {
  struct {
    const char* name;
    double lon1, lat1, step_lon, step_lat;  // the grid
    double lon_start, lon_end, lat_start, lat_end, lon_interval, lat_interval;
    double west, south;  // its first sample
  } cases[] = {
      {"stepped onto a grid half a degree west", 99.5, 20, 1, 1, 100, 115, 20, 32, 1, 1, 99.5, 20},
      {"rows north to south, a start between rows", 100, 40, 1, -1, 101, 115, 39.5, 28, 1, -1, 101, 40},
      {"typed between samples, every second one", 100, 20, 0.25, 0.25, 100.3, 104.3, 20.6, 23.6, 0.5, 0.5, 100.25,
       20.5},
  };
  auto f = [](double lon, double lat) { return 10 * lon + 3 * lat; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture field;
    field.nx = field.ny = 21;
    for (int j = 0; j < 21; ++j)
      for (int i = 0; i < 21; ++i) field.v.push_back(f(c.lon1 + i * c.step_lon, c.lat1 + j * c.step_lat));
    const tavrix_data4 g = tvtest::record(field, c.lon1, c.lat1, c.step_lon, c.step_lat);
    isoline_analysis_param prm = matching(g);
    prm.lon_start = c.lon_start, prm.lon_end = c.lon_end, prm.lat_start = c.lat_start, prm.lat_end = c.lat_end;
    prm.lon_interval = c.lon_interval, prm.lat_interval = c.lat_interval;
    prm.value_start = 1000, prm.value_interval = 10, prm.value_end = 1400;
    prm.shade = true;
    tag_isoline_layer out;
    ASSERT_TRUE(do_isoline_analysis(g, out, prm));
    ASSERT_FALSE(out.lines.empty());
    int misplaced = 0;
    double west = 1e9, south = 1e9, north = -1e9;
    for (const auto& line : out.lines)
      for (const auto& n : line.points) {
        misplaced += std::fabs(f(n.x, n.y) - line.value) > 1e-6;
        west = std::min(west, n.x), south = std::min(south, n.y), north = std::max(north, n.y);
      }
    EXPECT_EQ(misplaced, 0);
    EXPECT_NEAR(west, c.west, 1e-6);
    EXPECT_NEAR(c.lat_interval > 0 ? south : north, c.south, 1e-6);

    // Bands: painted with the band of the field a little inside each cell corner.
    std::vector<double> levels;
    for (int k = 0; k <= 40; ++k) levels.push_back(1000 + 10.0 * k);
    isoline_shade_source src;
    ASSERT_TRUE(isoline_shade_source_of(g, prm, src));
    int wrong_band = 0, checked = 0;
    for (int r = 0; r + 1 < src.ny; ++r)
      for (int k = 0; k + 1 < src.nx; ++k) {
        const double x = src.x0 + (k + 0.5) * src.dx, y = src.y0 + (r + 0.5) * src.dy;
        bool near_level = false;
        for (double l : levels) near_level |= std::fabs(f(x, y) - l) < 0.5;
        if (near_level) continue;
        wrong_band += tvtest::painted_colour(out, x, y) != tvtest::band_of(f(x, y), levels, false);
        ++checked;
      }
    EXPECT_EQ(wrong_band, 0);
    EXPECT_GT(checked, 20);
    // Cells: each value the map's shading fills stands where it was taken.
    int moved = 0;
    for (int r = 0; r < src.ny; ++r)
      for (int k = 0; k < src.nx; ++k)
        moved += std::fabs(src.values[r * src.nx + k] - f(src.x0 + k * src.dx, src.y0 + r * src.dy)) > 1e-6;
    EXPECT_EQ(moved, 0);
  }
}

// A part of a grid chosen by moving one edge inwards keeps the other edges
// as the contour dialog shows them, to a millionth of a degree: where the
// grid's own edge is a rounding error inside that figure (an end reckoned
// as first + (n - 1) step, coordinates held in single precision), the area
// is still the grid's part, not an area beyond the grid.
TEST(IsolineAnalysis, SubGridSharingTheGridsEdgesAsShownIsContoured) {
  struct {
    const char* name;
    double lon1, lon2, lat1, lat2;  // the grid's corners as the reader holds them
    double lon_start, lon_end, lat_start, lat_end;
  } cases[] = {
      // 0 + 9 * 0.3 is 2.6999999999999997.
      {"ends reckoned from the step", 0, 9 * 0.3, 0, 9 * 0.3, 0.6, 2.7, 0, 2.7},
      {"single-precision coordinates", double(70.1f), double(71.0f), double(15.1f), double(16.0f), 70.3, 71,
       15.1, 16},
      {"single precision, rows north to south", double(70.1f), double(71.0f), double(16.0f), double(15.1f),
       70.1, 71, 15.9, 15.1},
  };
  auto f = [](double lon, double lat) { return 10 * lon + 3 * lat; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture field;
    field.nx = field.ny = 10;
    const double dlon = (c.lon2 - c.lon1) / 9, dlat = (c.lat2 - c.lat1) / 9;
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 10; ++i) field.v.push_back(f(c.lon1 + i * dlon, c.lat1 + j * dlat));
    tavrix_data4 g = tvtest::record(field, c.lon1, c.lat1, dlon, dlat);
    g.lon2 = c.lon2, g.lat2 = c.lat2;
    isoline_analysis_param prm = matching(g);
    prm.lon_start = c.lon_start, prm.lon_end = c.lon_end, prm.lat_start = c.lat_start,
    prm.lat_end = c.lat_end;
    const auto [low, high] = std::minmax_element(field.v.begin(), field.v.end());
    prm.value_start = std::floor(*low), prm.value_interval = 0.5, prm.value_end = std::ceil(*high);
    prm.shade = true;
    tag_isoline_layer out;
    tvtest::StderrCapture err;
    const bool ok = do_isoline_analysis(g, out, prm);
    EXPECT_TRUE(ok);
    EXPECT_EQ(err.text(), "");
    if (!ok) continue;
    int misplaced = 0;
    double west = 1e9, east = -1e9;
    for (const auto& line : out.lines)
      for (const auto& n : line.points) {
        misplaced += std::fabs(f(n.x, n.y) - line.value) > 1e-6;
        west = std::min(west, n.x), east = std::max(east, n.x);
      }
    EXPECT_EQ(misplaced, 0);
    EXPECT_NEAR(west, c.lon_start, 1e-5);
    EXPECT_NEAR(east, c.lon_end, 1e-5);
    EXPECT_FALSE(out.shades.empty());
  }
}

// On a grid finer than the edges' tolerance (0.001 degree, some 100 m) a
// start between samples is still taken at the sample before it, and every
// second sample up to the grid's last is contoured, not refused as reaching
// beyond the grid.
TEST(IsolineAnalysis, SubGridOfAFineGridStartsAtTheSampleBeforeItsStart) {
  auto f = [](double lon, double lat) { return 1e4 * (lon - 100) + 5e3 * (lat - 20); };
  Picture field;
  field.nx = field.ny = 21;
  for (int j = 0; j < 21; ++j)
    for (int i = 0; i < 21; ++i) field.v.push_back(f(100 + i * 0.001, 20 + j * 0.001));
  const tavrix_data4 g = tvtest::record(field, 100, 20, 0.001, 0.001);
  struct {
    double lon_start, lat_start, west, south;
  } cases[] = {{100.0006, 20, 100, 20}, {100.0005, 20.0005, 100, 20}, {100, 20.0016, 100, 20.001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon_start << " " << c.lat_start);
    isoline_analysis_param prm = matching(g);
    prm.lon_start = c.lon_start, prm.lat_start = c.lat_start;
    prm.lon_interval = prm.lat_interval = 0.002;
    prm.value_start = 0, prm.value_interval = 10, prm.value_end = 300;
    prm.shade = true;
    tag_isoline_layer out;
    tvtest::StderrCapture err;
    ASSERT_TRUE(do_isoline_analysis(g, out, prm));
    EXPECT_EQ(err.text(), "");
    int misplaced = 0;
    double west = 1e9, south = 1e9;
    for (const auto& line : out.lines)
      for (const auto& n : line.points) {
        misplaced += std::fabs(f(n.x, n.y) - line.value) > 1e-6;
        west = std::min(west, n.x), south = std::min(south, n.y);
      }
    EXPECT_EQ(misplaced, 0);
    EXPECT_NEAR(west, c.west, 1e-9);
    EXPECT_NEAR(south, c.south, 1e-9);
  }
}

TEST(IsolineAnalysis, SubGridOfAHeaderLargerThanItsValuesFails) {
  // The header claims 40 columns and rows, the values hold 10 x 10: the
  // sub-grid would read past them.
  Picture p = tvtest::weather_field(10, 10);
  tavrix_data4 g = tvtest::record(p, 0, 0, 1, 1);
  g.lon2 = 39;
  g.lat2 = 39;
  isoline_analysis_param prm = matching(g);
  prm.lon_start = 20;
  prm.lat_start = 20;
  prm.lon_end = 38;
  prm.lat_end = 38;
  prm.shade = true;
  tag_isoline_layer out = sentinel();
  tvtest::StderrCapture err;
  EXPECT_FALSE(do_isoline_analysis(g, out, prm));
  EXPECT_EQ(err.text(), "Isoline analysis fails.\n");
  EXPECT_EQ(out.lines[0].value, -42);
}

TEST(IsolineAnalysis, ShadingDirectionFollowsIntervalSign) {
  const Picture field = tvtest::weather_field(30, 24);
  const tavrix_data4 g = tvtest::record(field, 0, 0, 1, 1);
  for (double interval : {-1.0, 5.0}) {
    isoline_analysis_param prm = matching(g);
    prm.use_triplet = false;
    prm.values = {70, 50, 30};
    prm.value_interval = interval;
    prm.shade = true;
    tag_isoline_layer out;
    ASSERT_TRUE(do_isoline_analysis(g, out, prm));
    ASSERT_GT(out.nshades, 0);
    EXPECT_EQ(out.nshades, static_cast<int64_t>(out.shades.size()));
    // Find a grid point below 30 and one above 70, away from the edges.
    int low = -1, high = -1;
    for (int k = 0; k < 30 * 24; ++k) {
      const int i = k % 30, j = k / 30;
      if (i < 2 || j < 2 || i > 27 || j > 21) continue;
      if (field.v[k] < 25 && low < 0) low = k;
      if (field.v[k] > 75 && high < 0) high = k;
    }
    ASSERT_GE(low, 0);
    ASSERT_GE(high, 0);
    const int at_low = tvtest::painted_colour(out, low % 30 + 1e-3, low / 30 + 1e-3);
    const int at_high = tvtest::painted_colour(out, high % 30 + 1e-3, high / 30 + 1e-3);
    if (interval < 0) {
      EXPECT_EQ(at_low, 2);  // below 30, the third level of the descending list
      EXPECT_EQ(at_high, -1);
    } else {
      EXPECT_EQ(at_high, 2);  // the low-to-high tracer: the last level passed paints
      for (const auto& s : out.shades) EXPECT_TRUE(s.value == 70 || s.value == 50 || s.value == 30);
    }
  }
}

TEST(IsolineAnalysis, ShadedBandsOfAFieldWithValuesOnALevel) {
  // A warm bump over a cold trough on a 1-degree grid, kept to two decimals as
  // grid files store it: along its flat rim many values are exactly 0 or
  // within 0.01 of it. Each band strip must still be painted with the band of
  // its values (near every grid point off the levels by 0.5 or more), the
  // whole strip too, not only the part next to the grid's western edge.
  Picture field;
  field.nx = 21;
  field.ny = 17;
  for (int j = 0; j < field.ny; ++j)
    for (int i = 0; i < field.nx; ++i) {
      const double lon = 100 + i, lat = 20 + j;
      const double warm = 45 * std::exp(-((lon - 108) * (lon - 108) + (lat - 30) * (lat - 30)) / 18);
      const double cold = -25 * std::exp(-((lon - 115) * (lon - 115) + (lat - 25) * (lat - 25)) / 10);
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", warm + cold);
      field.v.push_back(std::strtod(text, nullptr));
    }
  const tavrix_data4 g = tvtest::record(field, 100, 20, 1, 1);
  isoline_analysis_param prm = matching(g);
  prm.value_start = -20;
  prm.value_end = 40;
  prm.shade = true;
  tag_isoline_layer out;
  ASSERT_TRUE(do_isoline_analysis(g, out, prm));
  const std::vector<double> levels{-20, -10, 0, 10, 20, 30, 40};
  const double e = 0.02;
  int checked = 0;
  for (int cj = 0; cj < field.ny; ++cj)
    for (int ci = 0; ci < field.nx; ++ci) {
      const double v = field.at(ci, cj);
      bool near_level = false;
      for (double l : levels) near_level |= std::fabs(v - l) < 0.5;
      if (near_level) continue;
      const int want = tvtest::band_of(v, levels, false);
      for (double sx : {-e, e})
        for (double sy : {-e, e}) {
          const double x = ci + sx, y = cj + sy;
          if (x < 0 || y < 0 || x > field.nx - 1 || y > field.ny - 1) continue;
          EXPECT_EQ(tvtest::painted_colour(out, 100 + x, 20 + y), want) << "near " << 100 + ci << "E " << 20 + cj
                                                                       << "N, value " << v;
          ++checked;
        }
    }
  EXPECT_GT(checked, 500);
}

bool same_nodes(const std::vector<tag_isoline_node>& a, const std::vector<tag_isoline_node>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k].x != b[k].x || a[k].y != b[k].y || a[k].flag != b[k].flag) return false;
  return true;
}

bool same_lines(const tag_isoline_layer& a, const tag_isoline_layer& b) {
  if (a.nlines != b.nlines || a.lines.size() != b.lines.size()) return false;
  for (size_t k = 0; k < a.lines.size(); ++k) {
    const tag_isoline &p = a.lines[k], &q = b.lines[k];
    if (p.value != q.value || p.closed != q.closed || !same_nodes(p.points, q.points) ||
        p.labels.size() != q.labels.size())
      return false;
    for (size_t m = 0; m < p.labels.size(); ++m)
      if (p.labels[m].x != q.labels[m].x || p.labels[m].y != q.labels[m].y ||
          std::strcmp(p.labels[m].text, q.labels[m].text) != 0)
        return false;
  }
  return true;
}

bool same_shades(const tag_isoline_layer& a, const tag_isoline_layer& b) {
  if (a.nshades != b.nshades || a.shades.size() != b.shades.size()) return false;
  for (size_t k = 0; k < a.shades.size(); ++k) {
    const tag_shade_isoline &p = a.shades[k], &q = b.shades[k];
    if (p.color != q.color || p.value != q.value || p.kind != q.kind || !same_nodes(p.points, q.points))
      return false;
  }
  return true;
}

// The shaded polygons are traced on a thread beside the isolines where one
// can be had and after them where none can: both give the lines of the
// unshaded analysis and the same polygons, in the same order.
TEST(IsolineAnalysis, ShadingBesideTheIsolinesOrAfterThemGivesTheSameLayer) {
  Picture field = tvtest::weather_field(181, 121);
  std::mt19937 rng(41);
  std::normal_distribution<double> noise(0, 2);
  for (double& v : field.v) v += noise(rng);
  const tavrix_data4 g = tvtest::record(field, 70, 10, 0.5, 0.5);
  isoline_analysis_param prm = matching(g);
  prm.spline_lines = prm.spline_shades = true;
  prm.shade = true;
  tag_isoline_layer shaded, unshaded;
  ASSERT_TRUE(do_isoline_analysis(g, shaded, prm));
  ASSERT_GT(shaded.shades.size(), 50u);
  prm.shade = false;
  ASSERT_TRUE(do_isoline_analysis(g, unshaded, prm));
  EXPECT_TRUE(same_lines(shaded, unshaded));
  EXPECT_TRUE(unshaded.shades.empty());
  prm.shade = true;

  // A child that may start no thread (as an unprivileged user whose
  // process limit is reached) contours again.
  fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(2);
    try {
      std::thread([] {}).join();
      _exit(2);  // threads could not be denied
    } catch (const std::system_error&) {
    }
    tag_isoline_layer alone;
    if (!do_isoline_analysis(g, alone, prm)) _exit(3);
    _exit(same_lines(alone, shaded) && same_shades(alone, shaded) ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "threads cannot be denied to a child here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the analysis failed, 4: it gave another layer";
}

// A level list typed out of order, or with a level twice, shades as the
// same levels in order: each band in the colour of its own level, below or
// above, as the interval's sign says.
TEST(IsolineAnalysis, ALevelListShadesInTheOrderOfItsLevels) {
  const Picture field = tvtest::weather_field(30, 24);
  const tavrix_data4 g = tvtest::record(field, 0, 0, 1, 1);
  struct Case {
    std::vector<double> typed, ordered;
    double interval;
  };
  const Case cases[] = {
      {{50, 10, 70, 30}, {10, 30, 50, 70}, 5},
      {{70, 50, 30, 10}, {10, 30, 50, 70}, 5},
      {{10, 30, 30, 50, 70}, {10, 30, 50, 70}, 5},
      {{30, 70, 10, 50}, {70, 50, 30, 10}, -1},
      {{10, 30, 50, 70, 50}, {70, 50, 30, 10}, -1},
  };
  for (const Case& c : cases) {
    isoline_analysis_param prm = matching(g);
    prm.use_triplet = false;
    prm.value_interval = c.interval;
    prm.shade = true;
    prm.values = c.ordered;
    tag_isoline_layer want, got;
    ASSERT_TRUE(do_isoline_analysis(g, want, prm));
    isoline_shade_source ordered;
    ASSERT_TRUE(isoline_shade_source_of(g, prm, ordered));
    prm.values = c.typed;
    ASSERT_TRUE(do_isoline_analysis(g, got, prm));
    EXPECT_TRUE(same_shades(got, want)) << ::testing::PrintToString(c.typed);
    isoline_shade_source typed;
    ASSERT_TRUE(isoline_shade_source_of(g, prm, typed));
    EXPECT_EQ(typed.levels, ordered.levels) << ::testing::PrintToString(c.typed);
    EXPECT_EQ(typed.colours, ordered.colours) << ::testing::PrintToString(c.typed);
  }
}

TEST(IsolineAnalysis, ProjectedGridUsesParameterCoordinates) {
  const Picture field = tvtest::weather_field(16, 12);
  tavrix_data4 g = tvtest::record(field, 100, 20, 0.25, 0.25);
  g.smooth = 30;  // a grid template number: stored in a projection
  isoline_analysis_param prm = matching(g);
  prm.lon_start = 0;
  prm.lat_start = 0;
  prm.lon_interval = 1;
  prm.lat_interval = 1;
  tag_isoline_layer out;
  ASSERT_TRUE(do_isoline_analysis(g, out, prm));
  for (const auto& l : out.lines)
    for (const auto& n : l.points) {
      EXPECT_TRUE(n.x >= 0 && n.x <= 15 && n.y >= 0 && n.y <= 11) << n.x << "," << n.y;
    }
}

// A global grid without its 360th degree (a model's 0 to 357.5 at 2.5
// degrees): the isolines and the shading go on across the seam, as if the
// first column came again after the last; a grid that already repeats it, or
// is not global, is traced as it is.
TEST(IsolineAnalysis, GlobalGridsAreTracedAcrossTheSeam) {
  struct Case {
    int nx;
    double dlon;
    int traced_nx;
  } const cases[] = {{144, 2.5, 145}, {1440, 0.25, 1441}, {360, 1, 361},
                     {361, 1, 361}, {359, 1, 359}, {73, 5, 73}};
  for (const Case& c : cases) {
    // A high on the seam: its isolines cross from the last column to the first.
    Picture field;
    field.nx = c.nx;
    field.ny = 13;
    for (int j = 0; j < field.ny; ++j)
      for (int i = 0; i < c.nx; ++i) {
        const double lon = i * c.dlon * M_PI / 180, lat = (-60 + 10 * j) * M_PI / 180;
        field.v.push_back(100 * std::exp(-2 * (1 - std::cos(lat) * std::cos(lon))));
      }
    const tavrix_data4 g = tvtest::record(field, 0, -60, c.dlon, 10);
    isoline_analysis_param prm = matching(g);
    prm.shade = true;
    tag_isoline_layer out;
    ASSERT_TRUE(do_isoline_analysis(g, out, prm)) << c.nx;
    double east = -1e30;
    for (const auto& l : out.lines)
      for (const auto& n : l.points) east = std::max(east, double(n.x));
    if (c.traced_nx > c.nx)
      EXPECT_GT(east, g.lon2 + 0.01 * c.dlon) << c.nx;
    else
      EXPECT_LE(east, g.lon2) << c.nx;

    isoline_shade_source src;
    ASSERT_TRUE(isoline_shade_source_of(g, prm, src)) << c.nx;
    ASSERT_EQ(src.nx, c.traced_nx) << c.nx;
    EXPECT_EQ(src.ny, field.ny);
    EXPECT_EQ(src.x0, 0);
    EXPECT_EQ(src.dx, c.dlon);
    for (int j = 0; j < src.ny; ++j) {
      for (int i = 0; i < c.nx; ++i) ASSERT_EQ(src.values[j * src.nx + i], field.at(i, j)) << c.nx;
      if (src.nx > c.nx) {
        ASSERT_EQ(src.values[j * src.nx + c.nx], field.at(0, j)) << c.nx;
      }
    }
  }
}

TEST(IsolineAnalysis, SmoothingWorksOnACopy) {
  const Picture field = tvtest::weather_field(25, 20);
  const tavrix_data4 g = tvtest::record(field, 0, 0, 1, 1);
  for (int method : {1, 2, 3, 7}) {
    isoline_analysis_param prm = matching(g);
    prm.smooth_method = method;
    tag_isoline_layer out;
    tvtest::StderrCapture err;
    ASSERT_TRUE(do_isoline_analysis(g, out, prm)) << method;
    EXPECT_EQ(err.text(), "") << method;
    for (int k = 0; k < 25 * 20; ++k) ASSERT_EQ(g.grid->array[k], field.v[k]) << method;

    std::vector<double> v = field.v;
    do_smoothing(v.data(), 25, 20, static_cast<ENUM_SMOOTH_METHOD>(method));
    isolineContourBuilder b;
    isoline_analysis_gx gx(&b);
    gx.set_spline(false);
    std::vector<double> levels;
    for (int k = 0; k <= 10; ++k) levels.push_back(10.0 * k);
    ASSERT_TRUE(gx.create_isoline(v.data(), 25, 20, 0, 0, 1, 1, levels, M));
    ASSERT_EQ(out.lines.size(), b.getContour()->lines.size()) << method;
    EXPECT_EQ(out.lines[0].points[0].x, b.getContour()->lines[0].points[0].x) << method;
    b.releaseContour();
  }
}

TEST(GridSmoothing, RunningMeansAndGaussianKernel) {
  // A row ramp v = c^2: the three-point mean of an interior column is c^2 + 2/3.
  std::vector<double> v(7 * 6);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 7; ++c) v[r * 7 + c] = c * c;
  std::vector<double> m3 = v;
  do_smoothing(m3.data(), 7, 6, SMOOTH_MEAN3);
  EXPECT_NEAR(m3[2 * 7 + 3], 9 + 2.0 / 3, 1e-12);
  EXPECT_EQ(m3[0 * 7 + 3], 9);  // first and last row keep their values
  EXPECT_EQ(m3[5 * 7 + 3], 9);
  std::vector<double> m5 = v;
  do_smoothing(m5.data(), 7, 6, SMOOTH_MEAN5);
  // Five-point mean of (c-2)^2..(c+2)^2 is c^2 + 2.
  EXPECT_NEAR(m5[2 * 7 + 3], 11, 1e-12);
  EXPECT_EQ(m5[1 * 7 + 3], 9);
  std::vector<double> none = v;
  do_smoothing(none.data(), 7, 6, static_cast<ENUM_SMOOTH_METHOD>(9));
  EXPECT_EQ(none, v);

  double w[32];
  nr_gaussian_1d<double> k{32, 0, w};
  {
    tvtest::StderrCapture err;
    nr_create_gaussian_1d(1.4, &k);
    EXPECT_EQ(err.text(), "");
  }
  ASSERT_EQ(k.size, 5);
  // exp(-k^2 / 3.92) / (1.4 sqrt(2 pi)), unnormalised (evaluated with Python math).
  const double want[] = {0.284959, 0.220797, 0.102713, 0.028686, 0.004810};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(w[i], want[i], 1e-6) << i;
  {
    tvtest::StderrCapture err;
    nr_create_gaussian_1d(20, &k);
    EXPECT_EQ(err.text(), "Warning: mask size (61) is greater than capacity (32)\n");
  }
  EXPECT_EQ(k.size, 32);
  EXPECT_NEAR(w[31], std::exp(-961 / 800.0) / (20 * 2.5066282746310002), 1e-15);
}

// Smoothing moves no level: a field that is even (constant, or a plane)
// keeps its values under every method, so a constant 500 hPa height of 588
// dagpm gets no isoline at 587 beside the rows the column pass leaves alone.
TEST(GridSmoothing, AnEvenFieldKeepsItsValues) {
  const int nx = 16, ny = 14;
  std::vector<double> flat(nx * ny, 588), plane(nx * ny);
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) plane[r * nx + c] = 500 + 2 * c - 3 * r;
  Picture p;
  p.nx = nx, p.ny = ny, p.v = flat;
  const tavrix_data4 g = tvtest::record(p, 100, 30, 1, 1);
  for (ENUM_SMOOTH_METHOD method : {SMOOTH_MEAN3, SMOOTH_MEAN5, SMOOTH_GAUSSIAN}) {
    SCOPED_TRACE(method);
    std::vector<double> f = flat, q = plane;
    do_smoothing(f.data(), nx, ny, method);
    do_smoothing(q.data(), nx, ny, method);
    for (int k = 0; k < nx * ny; ++k) {
      ASSERT_NEAR(f[k], 588, 1e-9) << "point " << k;
      // Interior columns: at the row ends the inner neighbour stands for both.
      if (k % nx >= 4 && k % nx < nx - 4) ASSERT_NEAR(q[k], plane[k], 1e-9) << "point " << k;
    }
    isoline_analysis_param prm = matching(g);
    prm.value_start = 584, prm.value_interval = 1, prm.value_end = 592;
    prm.smooth_method = method;
    tag_isoline_layer out;
    tvtest::StderrCapture err;
    EXPECT_FALSE(do_isoline_analysis(g, out, prm));
    EXPECT_TRUE(out.lines.empty());
  }
}

TEST(GridSmoothing, MissingValuesStayMissingAndFeedNoNeighbour) {
  // A gentle ramp 10..30 with a missing point inside, one on the left edge
  // and one in the first row: every method keeps them missing, and no value
  // near them takes a share of the missing marker.
  const int nx = 15, ny = 13;
  std::vector<double> v(nx * ny);
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) v[r * nx + c] = 10 + c + 0.5 * r;
  const int gaps[] = {6 * nx + 7, 9 * nx + 0, 0 * nx + 11};
  for (int k : gaps) v[k] = M;
  for (ENUM_SMOOTH_METHOD method : {SMOOTH_MEAN3, SMOOTH_MEAN5, SMOOTH_GAUSSIAN}) {
    std::vector<double> s = v;
    do_smoothing(s.data(), nx, ny, method);
    for (int k = 0; k < nx * ny; ++k) {
      const bool gap = std::find(std::begin(gaps), std::end(gaps), k) != std::end(gaps);
      if (gap)
        EXPECT_EQ(s[k], M) << method << " at " << k;
      else
        EXPECT_LE(s[k], 45) << method << " at " << k;
    }
    // Beyond every gap's reach the values are smoothed as in a grid without
    // gaps (a curved ramp, so that smoothing changes them).
    std::vector<double> curved(nx * ny), whole(nx * ny);
    for (int r = 0; r < ny; ++r)
      for (int c = 0; c < nx; ++c) curved[r * nx + c] = whole[r * nx + c] = 0.1 * (c * c + r * r);
    for (int k : gaps) curved[k] = M;
    do_smoothing(curved.data(), nx, ny, method);
    do_smoothing(whole.data(), nx, ny, method);
    EXPECT_NE(whole[4 * nx + 1], 0.1 * (1 + 16)) << method;
    EXPECT_DOUBLE_EQ(curved[4 * nx + 1], whole[4 * nx + 1]) << method;
  }
}

TEST(GridSmoothing, AValueThatIsNoNumberFeedsNoNeighbour) {
  // A "nan" in a grid file is none, as a missing value: every method keeps
  // it, and no neighbour takes a share of it (one such value would otherwise
  // blank out up to nine by nine points around it).
  const int nx = 15, ny = 13;
  std::vector<double> v(nx * ny);
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) v[r * nx + c] = 0.1 * (c * c + r * r);
  std::vector<double> with_gap = v, with_missing = v;
  with_gap[6 * nx + 7] = NAN;
  with_missing[6 * nx + 7] = M;
  for (ENUM_SMOOTH_METHOD method : {SMOOTH_MEAN3, SMOOTH_MEAN5, SMOOTH_GAUSSIAN}) {
    std::vector<double> s = with_gap, m = with_missing;
    do_smoothing(s.data(), nx, ny, method);
    do_smoothing(m.data(), nx, ny, method);
    EXPECT_TRUE(std::isnan(s[6 * nx + 7])) << method;
    for (int k = 0; k < nx * ny; ++k)
      if (k != 6 * nx + 7) EXPECT_EQ(s[k], m[k]) << method << " at " << k;
  }
}

}  // namespace
