// The cross-section layer: the sample axis, the section of an analytic
// field at its sample points and levels, the guards of the interpolation,
// the canvas and level range, the frame it draws and its session block.
#include "layers/mgraphic_layer_cross_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "data/grib2_reader.h"
#include "layers/mgraphic_layer_general_grid.h"
#include "layers/mgraphic_layer_stream.h"
#include "render/mgraphic_component.h"
#include "tests/layers/model_fixture.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class CrossSection : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(tvtest::lambert_view);
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
  }
  // A section ready to build: 102E 22N to 114E 30N (28 intervals), 300 to
  // 850 hPa, an 800 x 600 canvas.
  static std::unique_ptr<mGraphicLayerCrossSection> section(const UniversalModel& m) {
    auto s =
        std::make_unique<mGraphicLayerCrossSection>("", m, new mGraphicLinesegment(170, 102, 22, 114, 30));
    s->ready[0] = s->ready[1] = 0;
    s->SetCanvasSize(800, 600);
    s->SetLevelRange(300, 850);
    return s;
  }
  static bool build(mGraphicLayerCrossSection& s, int id, int t = 0) {
    return s.CreateGraphicsLayer(s.model.MakeCommonIndex(id, 100, t, 0), obj_analysis_param{},
                                 unset_isoline_param());
  }
  const UniversalModel model = tvtest::build_model(tvtest::default_elements());
};

TEST_F(CrossSection, LineLengthGivesTheSampleCount) {
  struct row {
    double length;
    int intervals;
  } rows[] = {{3, 24}, {10, 20}, {8, 16}, {7.9, 30}, {0.2, 16}, {0, 16}, {kNaN, 16}, {1e9, 4096}};
  for (const row& r : rows)
    EXPECT_EQ(mGraphicLayerCrossSection::sample_intervals(r.length), r.intervals) << r.length;
  mGraphicLayerCrossSection s("", new mGraphicLinesegment(170, 100, 30, 100.1, 30.1));
  EXPECT_EQ(s.x_min, 0);
  EXPECT_EQ(s.x_max, 16);
}

// Temperature is bilinear in longitude and latitude on each level, so the
// section holds its exact values at the sample points.
TEST_F(CrossSection, SectionOfAnAnalyticFieldAtItsSamplesAndLevels) {
  auto s = section(model);
  ASSERT_TRUE(build(*s, 2));
  ASSERT_EQ(s->sublayers.layers.size(), 1u);
  EXPECT_EQ(s->sublayers.layers[0].kind, 24);
  auto* grid = dynamic_cast<mGraphicLayerGeneralGrid*>(s->sublayers.layers[0].layer);
  ASSERT_NE(grid, nullptr);
  const tavrix_data24& r = grid->record();
  ASSERT_EQ(r.nx, 29);
  ASSERT_EQ(r.ny, 5);
  EXPECT_EQ(r.levels, (std::vector<double>{300, 400, 500, 700, 850}));
  EXPECT_EQ(grid->section_converter().ytable, (std::vector<float>{300, 400, 500, 700, 850}));
  EXPECT_EQ(grid->section_converter().refpressure, 300);
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < 29; i += 7) {
      const double lon = 102 + 12.0 * i / 28, lat = 22 + 8.0 * i / 28;
      EXPECT_NEAR(r.grid->array[k * 29 + i], tvtest::default_temperature(lon, lat, int(r.levels[k]), 0), 1e-3)
          << "sample " << i << " at " << r.levels[k];
    }
  // Contoured in sample and level indices.
  ASSERT_EQ(grid->contour_count, 1);
  const isoline_analysis_param& ia = grid->contours[0].ia;
  EXPECT_EQ(ia.lon_start, 0);
  EXPECT_EQ(ia.lon_end, 28);
  EXPECT_EQ(ia.lat_end, 4);
  EXPECT_EQ(ia.lon_interval, 1);

  // The wind: u and v along the line, a stream layer on the section canvas.
  ASSERT_TRUE(build(*s, 11));
  ASSERT_EQ(s->sublayers.layers.size(), 2u);
  EXPECT_EQ(s->sublayers.layers[1].kind, 11);
  auto* wind = dynamic_cast<mGraphicLayerStream*>(s->sublayers.layers[1].layer);
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(wind->active_converter()->kind, CONVERTER_TLOGP);
  EXPECT_EQ(wind->record().nx, 29);
  EXPECT_EQ(wind->record().ny, 5);
  // u depends on latitude alone, quadratically: the first and last samples
  // lie on grid rows and hold it exactly.
  EXPECT_NEAR(wind->record().gridU->array[0], tvtest::default_elements()[4].f(102, 22, 300, 0), 1e-6);
  EXPECT_NEAR(wind->record().gridU->array[28], tvtest::default_elements()[4].f(114, 30, 300, 0), 1e-4);

  // A derived field is computed level by level.
  ASSERT_TRUE(build(*s, 17));
  EXPECT_EQ(s->sublayers.layers.size(), 3u);
}

// The guards of the interpolation, on a field lon^2 / 10 + 3 lat over 250E
// to 270E and 10N to 20N (bilinear, so exact, along the columns and at
// whole longitudes): missing corners, positions beyond the grid, a line
// given west of the grid's first longitude. The grid's longitudes are given
// from 250 and from -110 alike.
TEST_F(CrossSection, InterpolationGuards) {
  for (const double lon1 : {250.0, -110.0}) {
    SCOPED_TRACE(lon1);
    tavrix_data4 g;
    g.nx = 21, g.ny = 11, g.lon1 = lon1, g.lat1 = 10, g.dlon = g.dlat = 1, g.lon2 = lon1 + 20, g.lat2 = 20;
    auto* v = static_cast<double*>(std::malloc(sizeof(double) * 231));
    for (int j = 0; j < 11; ++j)
      for (int i = 0; i < 21; ++i) v[j * 21 + i] = (250 + i) * (250 + i) / 10.0 + 3 * (10 + j);
    v[5 * 21 + 5] = TAVRIX_UNDEF;  // 255E 15N
    g.set_gridPtr(v);
    const auto f = [](double lon, double lat) { return lon * lon / 10 + 3 * lat; };
    struct row {
      const char* name;
      float x1, y1, x2, y2;
      int sample;  // of 17
      double expect;
    } rows[] = {
        {"inside", 251, 11.5, 267, 19.5, 8, f(259, 15.5)},
        {"a missing corner makes the sample missing", 254.5, 14.5, 270.5, 22.5, 0, TAVRIX_UNDEF},
        {"its neighbour cell is whole", 256, 14.5, 272, 22.5, 0, f(256, 14.5)},
        // Corners of no weight do not count, missing or not.
        {"on the point west of the missing one", 254, 15, 270, 15, 0, f(254, 15)},
        {"on the point south of the missing one", 255, 14, 271, 14, 0, f(255, 14)},
        {"on the meridian of a point west of it", 254, 14.5, 270, 14.5, 0, f(254, 14.5)},
        {"on the missing point itself", 255, 15, 271, 15, 0, TAVRIX_UNDEF},
        {"beyond the last column: the edge value", 262, 12, 278, 16, 16, f(270, 16)},
        {"beyond the last row and column: the corner", 262, 12, 278, 28, 16, f(270, 20)},
        {"west of the grid by a turn", -101, 11, -93, 15, 0, f(259, 11)},
        // The grid does not go round the earth: a turn on would put the whole
        // line east of it.
        {"from just west of the grid into it", 248, 12, 264, 16, 8, f(256, 14)},
        {"the same line drawn the other way", 264, 16, 248, 12, 8, f(256, 14)},
        // Only the latitude lies outside: the longitude keeps its own cell.
        {"south of the first row: the edge row", 252, 8, 260, 8, 16, f(260, 10)},
        {"not a position", float(kNaN), 11, 260, 15, 3, TAVRIX_UNDEF},
    };
    for (const row& r : rows) {
      SCOPED_TRACE(r.name);
      double out[17];
      ASSERT_TRUE(
          mGraphicLayerCrossSection::interpolate_crosssection(g, r.x1, r.x2, r.y1, r.y2, out, 17, 1, 17));
      if (r.expect == TAVRIX_UNDEF)
        EXPECT_EQ(out[r.sample], TAVRIX_UNDEF);
      else
        EXPECT_NEAR(out[r.sample], r.expect, 1e-3);
    }
    tavrix_data4 flat = g;
    flat.dlon = 0;
    double out[17];
    EXPECT_FALSE(mGraphicLayerCrossSection::interpolate_crosssection(flat, 251, 260, 11, 15, out, 17, 1, 17));
  }
}

// A line reaching out of a regional grid takes the grid's edge values
// outside it on every side: before its first row or column as beyond its
// last. A humidity field of 0 to 100 % never shows more or less there, as a
// straight continuation of its edge cell would (297 % ten degrees north of
// a real 2.5 degree grid's edge). Rows from north to south, as GRIB writes
// them, and from south to north.
TEST_F(CrossSection, ALineOutOfARegionalGridTakesItsEdgeValuesOnEverySide) {
  // 70E to 90E, 20N to 40N at one degree; humidity rising steeply to the
  // north and west edges: 0 % at 80E 30N, 100 % on the north-west corner.
  const auto f = [](double lon, double lat) {
    return std::fmin(100, std::fmax(0, 5 * (lat - 30) + 5 * (80 - lon)));
  };
  for (const double dlat : {-1.0, 1.0}) {
    SCOPED_TRACE(dlat);
    tavrix_data4 g;
    g.nx = 21, g.ny = 21, g.lon1 = 70, g.dlon = 1, g.lon2 = 90;
    g.lat1 = dlat < 0 ? 40 : 20, g.dlat = dlat, g.lat2 = dlat < 0 ? 20 : 40;
    auto* v = static_cast<double*>(std::malloc(sizeof(double) * 21 * 21));
    for (int j = 0; j < 21; ++j)
      for (int i = 0; i < 21; ++i) v[j * 21 + i] = f(70 + i, g.lat1 + dlat * j);
    g.set_gridPtr(v);
    const struct {
      const char* name;
      float x1, y1, x2, y2;  // sample 0 of 17 lies at the first end
      double expect;         // the value at sample 0
    } rows[] = {
        {"west of the grid", 60, 38, 76, 38, f(70, 38)},
        {"north of the grid", 72, 50, 72, 34, f(72, 40)},
        {"south of the grid", 86, 10, 86, 26, f(86, 20)},
        {"east of the grid", 100, 22, 84, 22, f(90, 22)},
        {"north-west of the grid", 60, 50, 76, 34, f(70, 40)},
        {"south-east of the grid", 100, 10, 84, 26, f(90, 20)},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(r.name);
      double out[17];
      ASSERT_TRUE(
          mGraphicLayerCrossSection::interpolate_crosssection(g, r.x1, r.x2, r.y1, r.y2, out, 17, 1, 17));
      EXPECT_NEAR(out[0], r.expect, 1e-3);
      for (int i = 0; i < 17; ++i) {
        EXPECT_GE(out[i], 0) << "sample " << i;
        EXPECT_LE(out[i], 100) << "sample " << i;
      }
    }
  }
}

// A global grid from 0 to 357.5 degrees goes on round the earth: a line
// across the Greenwich meridian is sampled east of it from the grid's first
// columns, and between its last column and 360 degrees from both.
TEST_F(CrossSection, AGlobalGridIsSampledRoundTheEarth) {
  tavrix_data4 g;
  g.nx = 144, g.ny = 5, g.lon1 = 0, g.lat1 = 60, g.dlon = 2.5, g.dlat = -2.5, g.lon2 = 357.5, g.lat2 = 50;
  auto* v = static_cast<double*>(std::malloc(sizeof(double) * 144 * 5));
  const auto f = [](double lon, double lat) { return 100 * std::cos(lon * M_PI / 180) + lat; };
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 144; ++i) v[j * 144 + i] = f(2.5 * i, 60 - 2.5 * j);
  g.set_gridPtr(v);
  double out[17];
  // 10 W to 10 E along 55 N: samples every 1.25 degrees.
  ASSERT_TRUE(mGraphicLayerCrossSection::interpolate_crosssection(g, -10, 10, 55, 55, out, 17, 1, 17));
  for (int i = 0; i < 17; ++i) EXPECT_NEAR(out[i], f(-10 + 1.25 * i, 55), 0.05) << "sample " << i;
  // From 20 E westward across the meridian to 20 W.
  ASSERT_TRUE(mGraphicLayerCrossSection::interpolate_crosssection(g, 20, -20, 52, 52, out, 17, 1, 17));
  for (int i = 0; i < 17; ++i) EXPECT_NEAR(out[i], f(20 - 2.5 * i, 52), 0.05) << "sample " << i;
}

// A grid whose last column repeats its first (-180 to 180 degrees, or 0 to
// 360) goes round the earth as well: a line across its last meridian goes on
// in its first columns.
TEST_F(CrossSection, AGridThatRepeatsItsFirstColumnIsSampledRoundTheEarth) {
  const auto f = [](double lon, double lat) {
    return 100 * std::cos(lon * M_PI / 180) + 50 * std::sin(lon * M_PI / 90) + lat;
  };
  const struct {
    const char* name;
    double lon1;
    float x1, x2;  // the line along 55N
  } rows[] = {
      {"-180 to 180, across 180 degrees", -180, 170, 190},
      {"-180 to 180, westward across 180 degrees", -180, 190, 170},
      {"0 to 360, across the first meridian", 0, -10, 10},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    tavrix_data4 g;
    g.nx = 145, g.ny = 5, g.lon1 = r.lon1, g.lat1 = 60, g.dlon = 2.5, g.dlat = -2.5;
    g.lon2 = r.lon1 + 360, g.lat2 = 50;
    auto* v = static_cast<double*>(std::malloc(sizeof(double) * 145 * 5));
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 145; ++i) v[j * 145 + i] = f(r.lon1 + 2.5 * i, 60 - 2.5 * j);
    g.set_gridPtr(v);
    double out[17];
    ASSERT_TRUE(mGraphicLayerCrossSection::interpolate_crosssection(g, r.x1, r.x2, 55, 55, out, 17, 1, 17));
    for (int i = 0; i < 17; ++i)
      EXPECT_NEAR(out[i], f(r.x1 + (r.x2 - r.x1) / 16.0 * i, 55), 0.2) << "sample " << i;
  }
}

// A grid whose columns run westward (its first longitude is its eastern
// edge, its step negative) is sampled where the line crosses it, as the same
// grid written eastward: a regional grid from 270E to 250E (also given from
// -90), and a grid round the earth from 357.5 to 0 degrees across its first
// meridian.
TEST_F(CrossSection, AGridWhoseColumnsRunWestwardIsSampledWhereTheLineCrossesIt) {
  const auto regional = [](double lon, double lat) { return lon * lon / 10 + 3 * lat; };
  const auto global = [](double lon, double lat) { return 100 * std::cos(lon * M_PI / 180) + lat; };
  const struct {
    const char* name;
    double lon1, dlon;
    int nx;
    double lat1;  // of 11 rows a degree apart
    std::function<double(double, double)> f;
    float x1, y1, x2, y2;
  } rows[] = {
      {"270E to 250E", 270, -1, 21, 10, regional, 252, 11, 268, 19},
      {"the same from -90", -90, -1, 21, 10, regional, 252, 11, 268, 19},
      {"from just west of it into it", 270, -1, 21, 10, regional, 248, 12, 264, 16},
      {"357.5 to 0 degrees, across the first meridian", 357.5, -2.5, 144, 50, global, -10, 55, 10, 55},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    tavrix_data4 g;
    g.nx = r.nx, g.ny = 11, g.lon1 = r.lon1, g.dlon = r.dlon, g.lon2 = r.lon1 + r.dlon * (r.nx - 1);
    g.lat1 = r.lat1, g.dlat = 1, g.lat2 = r.lat1 + 10;
    auto* v = static_cast<double*>(std::malloc(sizeof(double) * r.nx * 11));
    for (int j = 0; j < 11; ++j)
      for (int i = 0; i < r.nx; ++i)
        v[j * r.nx + i] = r.f(std::fmod(g.lon1 + r.dlon * i + 360, 360), g.lat1 + j);
    g.set_gridPtr(v);
    double out[17];
    ASSERT_TRUE(
        mGraphicLayerCrossSection::interpolate_crosssection(g, r.x1, r.x2, r.y1, r.y2, out, 17, 1, 17));
    for (int i = 0; i < 17; ++i) {
      const double lon = r.x1 + (r.x2 - r.x1) / 16.0 * i, lat = r.y1 + (r.y2 - r.y1) / 16.0 * i;
      // West of the regional grid the samples take its edge column.
      if (r.nx == 21 && lon < 250) continue;
      EXPECT_NEAR(out[i], r.f(std::fmod(lon + 360, 360), lat), 0.05) << "sample " << i;
    }
  }

  // A model file written by ecCodes whose levels run in every scanning
  // order, each holding lat + lon / 200: the section is the same at every
  // level.
  const std::string path = tvtest::fixture("grib2/scanning_modes.grib2");
  UniversalModel m;
  ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
  ASSERT_TRUE(prepare_model(m, path.c_str()));
  auto s =
      std::make_unique<mGraphicLayerCrossSection>(path, m, new mGraphicLinesegment(170, 80, 35, 120, 55));
  s->ready[0] = s->ready[1] = 0;
  s->SetCanvasSize(800, 600);
  s->SetLevelRange(300, 1000);
  ASSERT_TRUE(build(*s, 14));
  const tavrix_data24& r = dynamic_cast<mGraphicLayerGeneralGrid*>(s->sublayers.layers.at(0).layer)->record();
  ASSERT_EQ(r.ny, 8);
  for (int k = 0; k < r.ny; ++k)
    for (int i = 0; i < r.nx; ++i) {
      const double lon = 80 + 40.0 * i / (r.nx - 1), lat = 35 + 20.0 * i / (r.nx - 1);
      ASSERT_NEAR(r.grid->array[k * r.nx + i], lat + lon / 200, 1e-3)
          << "sample " << i << " at " << r.levels[k];
    }
}

// A section of exactly 360 samples is no grid round the earth: its
// isolines end at its last sample, none runs on from there to the first.
TEST_F(CrossSection, ASectionOf360SamplesIsContouredAlongItsLineOnly) {
  for (const int samples : {359, 360, 361}) {
    SCOPED_TRACE(samples);
    tavrix_data24 r;
    r.dx = 1, r.dy = 1, r.x1 = 0, r.x2 = samples - 1, r.y1 = 0, r.y2 = 2;
    r.nx = samples, r.ny = 3;
    r.levels = {500, 700, 850};
    r.start = 40, r.interval = 40, r.end = 320;
    auto* v = static_cast<double*>(std::malloc(sizeof(double) * samples * 3));
    // Rising along the line: the last sample and the first differ by every level.
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < samples; ++i) v[k * samples + i] = i;
    r.set_gridPtr(v);
    CoordinateConverterTlogp conv;
    mGraphicLayerGeneralGrid grid("", r, &conv);
    ASSERT_TRUE(grid.ComputeIsoline(1, obj_analysis_param{}, unset_isoline_param()));
    ASSERT_EQ(grid.contour_count, 1);
    const tag_isoline_layer lines = grid.contours[0].contour->analysed_layer();
    EXPECT_EQ(lines.lines.size(), 8u);
    for (const tag_isoline& l : lines.lines)
      for (const auto& p : l.points) ASSERT_LE(p.x, samples - 1) << "isoline " << l.value;
  }
}

TEST_F(CrossSection, IsolineValuesOfTheSectionRange) {
  struct row {
    double min, max;
    double start, interval, end;
  } rows[] = {
      {3.2, 47.9, 4, 4, 44},
      {5, 5, 0, 1, 0},
      {0, 0.37, 0.04, 0.04, 0.36},
      {-120, 470, -60, 60, 420},
      {kNaN, 3, 0, 1, 0},
      {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 1, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.min);
    double start, interval, end;
    mGraphicLayerCrossSection::find_isoline_values(r.min, r.max, &start, &interval, &end);
    EXPECT_NEAR(start, r.start, 1e-9);
    EXPECT_NEAR(interval, r.interval, 1e-9);
    EXPECT_NEAR(end, r.end, 1e-9);
  }
  // Missing samples stay out of the extremes.
  UniversalModel holed = model;
  for (tagUniversalModelTemporalData& t : holed.FindModelElement(2, 100)->times)
    for (tavrix_data4& g : t.grids) g.grid->array[3 * 9 + 4] = TAVRIX_UNDEF;
  auto s = section(holed);
  ASSERT_TRUE(build(*s, 2));
  const tavrix_data24& r = dynamic_cast<mGraphicLayerGeneralGrid*>(s->sublayers.layers[0].layer)->record();
  EXPECT_LT(r.end, 100);
  int missing = 0;
  for (int k = 0; k < r.nx * r.ny; ++k) missing += r.grid->array[k] == TAVRIX_UNDEF;
  EXPECT_GT(missing, 0);
}

TEST_F(CrossSection, NothingIsBuiltWithoutLineReadinessLevelsOrARange) {
  struct row {
    const char* name;
    std::function<void(mGraphicLayerCrossSection&)> spoil;
  } rows[] = {
      {"not ready", [](mGraphicLayerCrossSection& s) { s.ready[1] = -1; }},
      {"an empty range", [](mGraphicLayerCrossSection& s) { s.SetLevelRange(500, 500); }},
      {"no level in the range", [](mGraphicLayerCrossSection& s) { s.SetLevelRange(1100, 1200); }},
      {"the range upside down", [](mGraphicLayerCrossSection& s) { s.SetLevelRange(850, 300); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    auto s = section(model);
    r.spoil(*s);
    tvtest::StderrCapture quiet;
    EXPECT_FALSE(build(*s, 2));
    EXPECT_TRUE(s->sublayers.layers.empty());
  }
  mGraphicLayerCrossSection lineless("", model, nullptr);
  lineless.ready[0] = lineless.ready[1] = 0;
  lineless.SetLevelRange(300, 850);
  EXPECT_FALSE(build(lineless, 2));
  float x1, y1, x2, y2;
  EXPECT_EQ(lineless.GetCrossLinePosition(&x1, &y1, &x2, &y2), -1);
}

TEST_F(CrossSection, CanvasLevelRangeAndLineRebuildTheSectionsInPlace) {
  mGraphicLayerCrossSection fresh("");
  fresh.SetCanvasSize(800, 600);
  EXPECT_EQ(fresh.x0, 50);
  EXPECT_EQ(fresh.y0, 37);
  EXPECT_EQ(fresh.plot_width, 700);
  EXPECT_EQ(fresh.plot_height, 526);
  EXPECT_EQ(fresh.p_min, 20);
  EXPECT_EQ(fresh.p_max, 1000);
  fresh.HintLevelRange(100, 1000);  // no range yet: taken
  float a, b;
  fresh.GetLevelRange(&a, &b);
  EXPECT_EQ(a, 100);
  fresh.SetLevelRange(300, 850);
  fresh.HintLevelRange(100, 1000);  // a range is set: ignored
  fresh.GetLevelRange(&a, &b);
  EXPECT_EQ(a, 300);
  EXPECT_EQ(b, 850);
  EXPECT_NEAR(fresh.y_scale, 526 / std::log(850.0 / 300), 1e-3);

  auto s = section(model);
  ASSERT_TRUE(build(*s, 1));
  ASSERT_TRUE(build(*s, 2));
  const unsigned long first = s->sublayers.layers[0].layer->id;
  s->SetLevelRange(200, 1000);
  ASSERT_EQ(s->sublayers.layers.size(), 2u);
  EXPECT_EQ(s->sublayers.layers[0].layer->id, first);
  auto* grid = dynamic_cast<mGraphicLayerGeneralGrid*>(s->sublayers.layers[0].layer);
  EXPECT_EQ(grid->record().ny, 8);
  ASSERT_EQ(grid->contour_count, 1) << "the contour handed over and recomputed";
  EXPECT_EQ(grid->contours[0].ia.lat_end, 7) << "with the new grid's levels";

  EXPECT_EQ(s->SetCrossLinePosition(100, 20, 103, 20), 0);
  EXPECT_EQ(s->x_max, 24);
  EXPECT_EQ(dynamic_cast<mGraphicLayerGeneralGrid*>(s->sublayers.layers[1].layer)->record().nx, 25);
  float x1, y1, x2, y2;
  ASSERT_EQ(s->GetCrossLinePosition(&x1, &y1, &x2, &y2), 0);
  EXPECT_EQ(x2, 103);
}

TEST_F(CrossSection, FrameTicksAndPressureLinesOfTheCanvas) {
  auto s = section(model);
  ASSERT_TRUE(build(*s, 2));
  rec->items.clear();
  mGraphicComponent::apply_dynamic_content = true;
  s->DrawCrossSectionGraphics();
  EXPECT_TRUE(mGraphicComponent::apply_dynamic_content) << "thinning is off only while the section draws";
  mGraphicComponent::apply_dynamic_content = false;
  EXPECT_EQ(rec->count(rec_kind::clear), 1u);
  std::vector<const rec_item*> grey, black;
  for (const rec_item* it : rec->of(rec_kind::geometry)) {
    if (it->primitive != 1) continue;
    (tvtest::rgb(it) == 0x808080 ? grey : black).push_back(it);
  }
  EXPECT_EQ(black.size(), 4u);  // the frame
  // Ticks at 0, 7, 14, 21 and 28 samples, pressure lines at 300, 400, 500,
  // 600, 700 and 850 hPa, dotted.
  ASSERT_EQ(grey.size(), 11u);
  EXPECT_NEAR(grey[1]->points[0].x, 50 + 7 * 700.0 / 28, 1e-3);
  EXPECT_NEAR(grey[10]->points[0].y, 37 + 526, 1e-2);
  for (const rec_item* it : grey) EXPECT_NE(it->stipple_factor, 0);
  // Each tick is labelled with its point of the line, above and below.
  int first = 0;
  for (const rec_item* it : rec->of(rec_kind::text)) first += it->text == L"(102.0,  22.0)";
  EXPECT_EQ(first, 2);

  // A sample axis shorter than four steps still moves on at every tick.
  s->x_min = 0, s->x_max = 2;
  rec->items.clear();
  s->DrawCoordinate();
  int ticks = 0;
  for (const rec_item* it : rec->of(rec_kind::geometry))
    ticks += it->primitive == 1 && tvtest::rgb(it) == 0x808080 && it->points[0].x == it->points[1].x;
  EXPECT_EQ(ticks, 3);

  EXPECT_EQ(s->name(), "CrossSectionGraphics");
  mGraphicComponent::use_chinese_charset = true;
  EXPECT_EQ(s->name(), "\xD0\xC2\xBD\xA8\xC6\xCA\xC3\xE6\xCD\xBC\xB2\xE3");
  mGraphicComponent::use_chinese_charset = false;
}

// The block names the model's file: a restored section reads it again and
// rebuilds its sections.
TEST_F(CrossSection, SessionBlockRoundTrips) {
  const std::string path = tvtest::fixture("model_layer/model.grib2");
  UniversalModel m;
  ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
  m.RemoveSurfaceElements();
  ASSERT_TRUE(prepare_model(m, path.c_str()));
  auto s =
      std::make_unique<mGraphicLayerCrossSection>(path, m, new mGraphicLinesegment(170, 102, 22, 114, 30));
  s->ready[0] = s->ready[1] = 0;
  s->SetCanvasSize(800, 600);
  s->SetLevelRange(300, 850);
  ASSERT_TRUE(build(*s, 2));
  ASSERT_TRUE(build(*s, 11));
  auto* grid = dynamic_cast<mGraphicLayerContour*>(s->sublayers.layers[0].layer);
  tagGraphicContourParam look = grid->contours[0].param;
  look.dash = 2;
  grid->set_contour_param(grid->contours[0].element, look);
  std::ostringstream out;
  out << *s;
  EXPECT_EQ(out.str().rfind("CrossSectionGeometry 1 linesegment 170 102 22 114 30", 0), 0u);

  mGraphicLayerCrossSection back(path);
  std::istringstream in(out.str());
  in >> back;
  EXPECT_EQ(back.p_min, 300);
  EXPECT_EQ(back.p_max, 850);
  ASSERT_EQ(back.sublayers.layers.size(), 2u);
  back.SetCanvasSize(800, 600);
  std::ostringstream again;
  again << back;
  EXPECT_EQ(again.str(), out.str());

  mGraphicLayerCrossSection empty("0");
  std::ostringstream none;
  none << empty;
  EXPECT_EQ(none.str().rfind("CrossSectionGeometry 0\n0 0 -1 -1\n0\nGraphicsLayerCount 0\n", 0), 0u);
  mGraphicLayerCrossSection restored("0");
  std::istringstream in2(none.str());
  in2 >> restored;
  EXPECT_EQ(restored.cross_line(), nullptr);
  EXPECT_TRUE(restored.model.elements.empty());
}

}  // namespace
