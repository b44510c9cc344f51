#include "analysis/objective_analysis.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/diamond_grid.h"
#include "tests/support/test_env.h"

namespace {

std::string model_path(const char* station_file, int model, int element) {
  char* p = find_model_filename(station_file, model, element);
  if (!p) return "(null)";
  std::string s(p);
  std::free(p);
  return s;
}

}  // namespace

// The run that a station file's time belongs to: the forecast hour by
// observation hour and the run time stepped back across days, months, years
// and leap days.
TEST(ObjectiveAnalysis, BackgroundFileNames) {
  struct Row {
    const char* station;
    int model, element;
    const char* expected;
  };
  const Row rows[] = {
      {"/d/data/surface/12071508.000", 1, 0, "/d/data/t639/pressure/12071420.012"},
      {"/d/data/upper/500/12071520.000", 3, 2, "/d/data/japan/temper/500/12071508.012"},
      {"/d/data/upper/850/12071520.000", 2, 1, "/d/data/newecmwf/height/850/12071420.024"},
      {"/d/data/surface/12071502.000", 1, 0, "/d/data/t639/pressure/12071408.018"},
      {"/d/data/surface/12071505.000", 4, 0, "/d/data/NCEP_GFS/pressure/12071420.009"},
      {"/d/data/surface/12071517.000", 5, 0, "/d/data/wrf/pressure/12071508.009"},
      {"/d/data/surface/12071511.000", 1, 0, "/d/data/t639/pressure/12071420.015"},
      {"/d/data/surface/12071514.000", 1, 0, "/d/data/t639/pressure/12071420.018"},
      {"/d/data/surface/12071523.000", 1, 0, "/d/data/t639/pressure/12071508.012"},
      {"/d/data/surface/12080102.000", 1, 0, "/d/data/t639/pressure/12073108.018"},
      {"/d/data/surface/12030102.000", 1, 0, "/d/data/t639/pressure/12022908.018"},
      {"/d/data/surface/13030102.000", 1, 0, "/d/data/t639/pressure/13022808.018"},
      {"/d/data/surface/13010108.000", 1, 0, "/d/data/t639/pressure/12123120.012"},
      {"/d/data/surface/00010108.000", 1, 0, "/d/data/t639/pressure/99123120.012"},
      {"12071508.000", 1, 0, "(null)"},
      {"/d/obs/surface/12071508.000", 1, 0, "(null)"},
      {"/d/data/surface/latest.000", 1, 0, "(null)"},
      {"/d/data/surface/12071508.000", 6, 0, "(null)"},
      {"/d/data/surface/12071508.000", 1, 3, "(null)"},
  };
  for (const Row& r : rows) EXPECT_EQ(model_path(r.station, r.model, r.element), r.expected) << r.station;
  const std::string long_path = "/d/data/" + std::string(5000, 'x') + "/12071508.000";
  EXPECT_EQ(model_path(long_path.c_str(), 1, 0), "(null)");
}

TEST(ObjectiveAnalysis, ModelCellAndBilinearValue) {
  int row = -1, col = -1;
  double fx = -1, fy = -1;
  ASSERT_TRUE(find_grid_position_in_model(70, 140, 2.5, 60, 10, -2.5, 73.75, 58.75, row, col, fx, fy));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 0);
  EXPECT_DOUBLE_EQ(fx, 0.5);
  EXPECT_DOUBLE_EQ(fy, 0.5);
  ASSERT_TRUE(find_grid_position_in_model(70, 140, 2.5, 60, 10, -2.5, 70, 60, row, col, fx, fy));
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  EXPECT_DOUBLE_EQ(fx, 0);
  EXPECT_DOUBLE_EQ(fy, 0);
  ASSERT_TRUE(find_grid_position_in_model(70, 140, 2.5, 60, 10, -2.5, 75, 55, row, col, fx, fy));
  EXPECT_EQ(col, 1);  // lon1 + i dlon < lon <= lon1 + (i+1) dlon
  EXPECT_DOUBLE_EQ(fx, 1);
  EXPECT_FALSE(find_grid_position_in_model(70, 140, 2.5, 60, 10, -2.5, 69.9, 30, row, col, fx, fy));
  EXPECT_FALSE(find_grid_position_in_model(70, 140, 2.5, 60, 10, -2.5, 100, 61, row, col, fx, fy));
  // Corners counter-clockwise from the lower left: 1, 2, 4, 3.
  EXPECT_DOUBLE_EQ(grid_lin_interpolate(1, 2, 4, 3, 0.5, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(grid_lin_interpolate(1, 2, 4, 3, 1, 0), 2);
  EXPECT_DOUBLE_EQ(grid_lin_interpolate(1, 2, 4, 3, 0, 1), 3);
}

namespace {

tavrix_data3 stations_of(const std::vector<std::vector<double>>& rows) {
  tavrix_data3 s;
  for (const auto& r : rows) {
    tavrixData3Record rec;
    rec.id = static_cast<int>(r[0]);
    rec.lon = r[1];
    rec.lat = r[2];
    rec.value = r[3];
    rec.aux = r.size() > 4 ? r[4] : 0;
    s.stations.push_back(rec);
  }
  s.count = static_cast<int>(s.stations.size());
  return s;
}

obj_analysis_param area(double lon0, double lon1, double lat0, double lat1, double interval, int algorithm) {
  obj_analysis_param oa;
  oa.lon_start = lon0;
  oa.lon_end = lon1;
  oa.lat_start = lat0;
  oa.lat_end = lat1;
  oa.interval = interval;
  oa.algorithm = algorithm;
  return oa;
}

// Writes a background model grid of temperatures valued value(lon, lat) at
// `level` hPa under root, in the folders the path rule looks in, and gives
// the upper-air file whose analysis finds it as its first guess.
template <typename Value>
std::string write_background_model(const std::string& root, const std::string& level, double lon1,
                                   double lon2, double dlon, double lat1, double lat2, double dlat,
                                   Value value) {
  for (const std::string& d : std::vector<std::string>{"", "/upper", "/upper/" + level, "/t639",
                                                       "/t639/temper", "/t639/temper/" + level})
    ::mkdir((root + d).c_str(), 0700);
  tavrix_data4 model;
  model.lon1 = lon1;
  model.lon2 = lon2;
  model.dlon = dlon;
  model.lat1 = lat1;
  model.lat2 = lat2;
  model.dlat = dlat;
  model.nx = static_cast<int>(std::lround((lon2 - lon1) / dlon)) + 1;
  model.ny = static_cast<int>(std::lround((lat2 - lat1) / dlat)) + 1;
  double* v = static_cast<double*>(std::malloc(sizeof(double) * model.nx * model.ny));
  for (int j = 0; j < model.ny; ++j)
    for (int i = 0; i < model.nx; ++i) v[j * model.nx + i] = value(lon1 + dlon * i, lat1 + dlat * j);
  model.set_gridPtr(v);
  EXPECT_EQ(write_datatype4((root + "/t639/temper/" + level + "/12071508.012").c_str(), model), 0);
  return root + "/upper/" + level + "/12071520.000";
}

struct Result {
  bool ok;
  isoline_analysis_param ia;
  tavrix_data4 grid;
  tag_isoline_layer layer;
  std::string out, err;
};

Result analyse(const tavrix_data3& s, const obj_analysis_param& oa, double value_interval, int element = 3,
               const char* file = "/none/12071508.000") {
  Result r;
  r.ia.value_interval = value_interval;
  tvtest::StderrCapture err;
  testing::internal::CaptureStdout();
  r.ok = do_objective_analysis(file, s, 500, element, oa, r.ia, r.grid, r.layer);
  r.out = testing::internal::GetCapturedStdout();
  r.err = err.text();
  return r;
}

}  // namespace

// The isoline levels come from the true station range: sea-level pressure
// above 999 starts at the multiple of the interval below its minimum (not at
// 995), and an interval below one unit is used as it is.
TEST(ObjectiveAnalysis, IsolineLevelsFromStationRange) {
  struct Case {
    const char* name;
    double low, high, interval;
    std::vector<double> levels;
  };
  const Case cases[] = {
      {"temperature", -7, 13, 4, {-8, -4, 0, 4, 8, 12}},
      {"sea-level pressure", 1002, 1013, 5, {1000, 1005, 1010}},
      {"heights in metres", 5712, 5758, 40, {5680, 5720}},
      {"interval truncated", -7, 13, 4.7, {-8, -4, 0, 4, 8, 12}},
      {"fractional interval", 0.3, 1.6, 0.5, {0, 0.5, 1.0, 1.5}},
  };
  for (const Case& c : cases) {
    const tavrix_data3 s = stations_of(
        {{1, 101, 21, c.low}, {2, 108, 27, c.high}, {3, 104, 24, (c.low + c.high) / 2}, {4, 103, 28, 9999}});
    const Result r = analyse(s, area(100, 110, 20, 30, 1, 1), c.interval);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.err;
    EXPECT_TRUE(r.ia.is_set);
    EXPECT_TRUE(r.ia.use_triplet);
    ASSERT_EQ(r.ia.values.size(), c.levels.size()) << c.name;
    for (size_t k = 0; k < c.levels.size(); ++k) EXPECT_NEAR(r.ia.values[k], c.levels[k], 1e-12) << c.name;
    EXPECT_EQ(r.ia.value_start, r.ia.values.front());
    EXPECT_NEAR(r.ia.value_end, r.ia.values.back(), 1e-12);
    EXPECT_EQ(r.out.rfind("It takes ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" milliseconds.\n"), std::string::npos);
  }
}

TEST(ObjectiveAnalysis, GridGeometryAndStationContours) {
  tavrix_data3 s = stations_of({{1, 80, 20, 3}, {2, 120, 40, 5}, {3, 100, 30, 4}});
  s.ncontours = 3;
  s.contours[0] = 3.5;
  s.contours[1] = 4;
  s.contours[2] = 4.5;
  const Result r = analyse(s, area(70, 140, 15, 55, 0.5, 2), 4);
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.grid.nx, 141);
  EXPECT_EQ(r.grid.ny, 81);
  EXPECT_EQ(r.grid.lon1, 70);
  EXPECT_EQ(r.grid.lat2, 55);
  EXPECT_EQ(r.grid.dlon, 0.5);
  EXPECT_EQ(r.ia.lon_interval, 0.5);
  EXPECT_FALSE(r.ia.use_triplet);
  EXPECT_EQ(r.ia.values, (std::vector<double>{3.5, 4, 4.5}));
  EXPECT_EQ(r.grid.start, 3.5);
  EXPECT_EQ(r.grid.end, 4.5);
  EXPECT_GT(r.layer.nlines, 0);
}

// The grid has a column for every whole interval of the area and a row for
// every whole interval of latitude, also where the quotient of a decimal
// area by the interval falls a rounding error short of the whole number
// (70.2 to 140.2 by 0.1 is 699.9999999999998), and ends short of the area
// by what is left of an interval; grid point (i, j) lies at
// lon1 + i dlon, lat1 + j dlat, where the Barnes scheme gives each of two
// nearby stations on grid points its own value exactly.
TEST(ObjectiveAnalysis, GridHasAColumnForEveryWholeInterval) {
  struct Case {
    double lon0, lon1, lat0, lat1, interval;
    int nx, ny;
    int si, sj;  // the grid point of the first station
  };
  const Case cases[] = {
      {70, 140, 15, 55, 0.5, 141, 81, 60, 30},
      {70.2, 140.2, 20, 50.3, 0.1, 701, 304, 300, 100},
      {72.3, 135.7, 15, 55.3, 0.1, 635, 404, 50, 2},
      // Areas that are no whole number of intervals: the grid ends at the
      // last whole interval, and its points keep the interval's spacing.
      {70, 140, 15, 55, 3, 24, 14, 20, 12},
      {70, 140.3, 15, 55.4, 0.5, 141, 81, 130, 75},
  };
  for (const Case& c : cases) {
    const double lon = c.lon0 + c.si * c.interval, lat = c.lat0 + c.sj * c.interval;
    const tavrix_data3 s = stations_of({{1, lon, lat, 3}, {2, lon + 3 * c.interval, lat, 6}});
    const Result r = analyse(s, area(c.lon0, c.lon1, c.lat0, c.lat1, c.interval, 2), 1);
    ASSERT_TRUE(r.ok) << c.lon0 << " " << r.err;
    EXPECT_EQ(r.grid.nx, c.nx) << c.lon0;
    EXPECT_EQ(r.grid.ny, c.ny) << c.lon0;
    EXPECT_EQ(r.grid.lon2, c.lon1);
    EXPECT_EQ(r.grid.dlon, c.interval);
    ASSERT_GT(r.grid.nx, c.si + 3);
    ASSERT_GT(r.grid.ny, c.sj);
    EXPECT_NEAR(r.grid.grid->array[c.sj * r.grid.nx + c.si], 3, 1e-9) << c.lon0;
    EXPECT_NEAR(r.grid.grid->array[c.sj * r.grid.nx + c.si + 3], 6, 1e-9) << c.lon0;
  }
}

// Failures leave the caller's records as they were.
TEST(ObjectiveAnalysis, FailuresLeaveRecordsUntouched) {
  struct Case {
    const char* name;
    tavrix_data3 stations;
    obj_analysis_param oa;
    double interval;
    const char* message;
  };
  const Case cases[] = {
      {"only missing values", stations_of({{1, 101, 21, 9999}, {2, 102, 22, 9999}}),
       area(100, 110, 20, 30, 1, 0), 4, "daCressmanQC::assimilate: no station has valid height.\n"},
      {"isoline interval 0", stations_of({{1, 101, 21, 3}}), area(100, 110, 20, 30, 1, 1), 0,
       "do_objective_analysis: invalid isoline interval.\n"},
      {"grid interval 0", stations_of({{1, 101, 21, 3}}), area(100, 110, 20, 30, 0, 1), 4,
       "do_objective_analysis: invalid grid interval.\n"},
      {"one row", stations_of({{1, 101, 21, 3}}), area(100, 110, 20, 20, 1, 1), 4,
       "daCressman::assimilate: invalid grid.\n"},
      {"interval tiny against the range", stations_of({{1, 101, 21, 3}, {2, 105, 25, 3000}}),
       area(100, 110, 20, 30, 1, 1), 0.001,
       "do_objective_analysis: isoline interval too small for the value range.\n"},
      {"values not numbers", stations_of({{1, 101, 21, NAN}, {2, 105, 25, INFINITY}}),
       area(100, 110, 20, 30, 1, 2), 4, "daBarnes::assimilate: no station has valid height.\n"},
  };
  for (const Case& c : cases) {
    const Result r = analyse(c.stations, c.oa, c.interval);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.err, c.message) << c.name;
    EXPECT_FALSE(r.ia.is_set) << c.name;
    EXPECT_TRUE(r.ia.values.empty()) << c.name;
    EXPECT_EQ(r.grid.nx, 0) << c.name;
    EXPECT_EQ(r.layer.nlines, 0) << c.name;
  }
}

// The first guess comes from the background model file by the path rule;
// analysis points outside the model's area take its nearest edge value.
// A station that agrees with the model leaves nothing to correct, so the
// Cressman grid of a temperature (no wind term) is the interpolated model.
TEST(ObjectiveAnalysis, FirstGuessFromBackgroundModel) {
  tvtest::TempDir dir;
  const std::string root = dir.path() + "/data";
  // Rows from north to south.
  const std::string file =
      write_background_model(root, "500", 80, 120, 2, 50, 20, -2,
                             [](double lon, double lat) { return 1000 + lon / 10.0 + lat / 100.0; });
  ASSERT_FALSE(HasFailure());

  const tavrix_data3 s = stations_of({{1, 100, 30, 1000 + 10.0 + 0.30}});
  obj_analysis_param oa = area(70, 140, 10, 60, 5, 1);
  oa.background_model = 1;
  const Result r = analyse(s, oa, 2, 2, file.c_str());
  ASSERT_TRUE(r.ok) << r.err;
  const double* g = r.grid.grid->array;
  const int nx = r.grid.nx;
  auto expected = [](double lon, double lat) {
    lon = std::fmin(std::fmax(lon, 80), 120);
    lat = std::fmin(std::fmax(lat, 20), 50);
    return 1000 + lon / 10.0 + lat / 100.0;
  };
  for (int j = 0; j < r.grid.ny; ++j)
    for (int i = 0; i < nx; ++i)
      EXPECT_NEAR(g[j * nx + i], expected(70 + 5 * i, 10 + 5 * j), 1e-9) << i << "," << j;

  // A missing model file: the analysis runs from the stations alone.
  const tavrix_data3 two = stations_of({{1, 100, 30, 1010.3}, {2, 110, 40, 1013.3}});
  const Result none = analyse(two, oa, 2, 2, (root + "/upper/500/12071620.000").c_str());
  ASSERT_TRUE(none.ok) << none.err;
  EXPECT_GT(std::fabs(none.grid.grid->array[0] - expected(70, 10)), 1);
}

// Stations that all report one value leave a flat field, whichever scheme
// analyses them (here on the station layer's default grid), and a flat
// field has no isolines: a level at that value traces nothing, where a
// field left a little off flat would be drawn as loops and wiggles.
TEST(ObjectiveAnalysis, EqualValuesGiveAFlatFieldWithoutIsolines) {
  tavrix_data3 s = stations_of({{1, 80, 20, 12}, {2, 95, 20, 12}, {3, 110, 20, 12}, {4, 125, 20, 12},
                                {5, 80, 40, 12}, {6, 95, 40, 12}, {7, 110, 40, 12}, {8, 125, 40, 12},
                                {9, 100, 30, 12}, {10, 115, 30, 12}, {11, 90, 50, 12}, {12, 135, 50, 12}});
  s.ncontours = 3;
  s.contours[0] = 8;
  s.contours[1] = 12;
  s.contours[2] = 16;
  for (int algorithm : {1, 2, 5}) {
    SCOPED_TRACE(algorithm);
    const Result r = analyse(s, area(70, 140, 15, 55, 0.5, algorithm), 4);
    ASSERT_EQ(r.grid.nx, 141);
    ASSERT_EQ(r.grid.ny, 81);
    double worst = 0;
    for (int k = 0; k < 141 * 81; ++k) worst = std::fmax(worst, std::fabs(r.grid.grid->array[k] - 12));
    EXPECT_LT(worst, 1e-9);
    EXPECT_EQ(r.layer.nlines, 0);
  }
}

// The Barnes weights are so narrow that the field about a station is a
// plateau of its value, up to rounding. A level at a value the stations
// report is then the plateau itself, traced along its edge: a few lines,
// not hundreds of loops through the rounding; stations of one value give
// the flat field of that value.
TEST(ObjectiveAnalysis, ALevelAtAStationValueIsNotTracedThroughRounding) {
  struct Case {
    const char* name;
    tavrix_data3 stations;
    std::vector<double> levels;
    int max_lines;  // 0: a flat field, which has no isolines to trace
  };
  const Case cases[] = {
      {"equal values",
       stations_of({{1, 80, 20, 12}, {2, 95, 20, 12}, {3, 110, 20, 12}, {4, 125, 20, 12}, {5, 80, 40, 12},
                    {6, 95, 40, 12}, {7, 110, 40, 12}, {8, 125, 40, 12}, {9, 100, 30, 12}, {10, 115, 30, 12},
                    {11, 90, 50, 12}, {12, 135, 50, 12}}),
       {8, 12, 16}, 0},
      {"two stations", stations_of({{1, 110, 30, 12}, {2, 120, 35, 20}}), {12, 16, 20}, 10},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    c.stations.ncontours = static_cast<int>(c.levels.size());
    for (size_t k = 0; k < c.levels.size(); ++k) c.stations.contours[k] = c.levels[k];
    const Result r = analyse(c.stations, area(70, 140, 15, 55, 0.5, 2), 4);
    ASSERT_EQ(r.grid.nx, 141);
    if (c.max_lines > 0) ASSERT_TRUE(r.ok) << r.err;
    int off_by_rounding = 0;
    for (int k = 0; k < r.grid.nx * r.grid.ny; ++k)
      for (double level : c.levels) {
        const double v = r.grid.grid->array[k];
        off_by_rounding += v != level && std::fabs(v - level) < 1e-9;
      }
    EXPECT_EQ(off_by_rounding, 0);
    if (c.max_lines > 0) EXPECT_GT(r.layer.nlines, 0);
    EXPECT_LE(r.layer.nlines, c.max_lines);
  }
}

// An analysis area past 180 takes the stations given west of it at their
// place in its own longitudes, whichever scheme analyses them: stations at
// 179.3 W and 176.8 W give the grid they give written as 180.7 and 183.2 E
// (to the great-circle distance's rounding: its degree is not exactly
// pi / 180, so the two longitudes are not quite the same angle).
TEST(ObjectiveAnalysis, StationsWestOf180CountInAnAreaPastIt) {
  const tavrix_data3 given = stations_of({{1, 178.8, 25.2, 10}, {2, -179.3, 25.7, 20}, {3, -176.8, 30.3, 16},
                                          {4, 170.2, 22.1, 12}, {5, 175.4, 31.6, 14}, {6, -172.6, 20.9, 18}});
  const tavrix_data3 in_range = stations_of({{1, 178.8, 25.2, 10}, {2, 180.7, 25.7, 20}, {3, 183.2, 30.3, 16},
                                             {4, 170.2, 22.1, 12}, {5, 175.4, 31.6, 14}, {6, 187.4, 20.9, 18}});
  for (int algorithm : {1, 2, 5}) {
    SCOPED_TRACE(algorithm);
    const Result a = analyse(given, area(160, 200, 15, 35, 0.5, algorithm), 2);
    const Result b = analyse(in_range, area(160, 200, 15, 35, 0.5, algorithm), 2);
    ASSERT_TRUE(a.ok) << a.err;
    ASSERT_TRUE(b.ok) << b.err;
    double worst = 0;
    for (int k = 0; k < a.grid.nx * a.grid.ny; ++k)
      worst = std::fmax(worst, std::fabs(a.grid.grid->array[k] - b.grid.grid->array[k]));
    EXPECT_LT(worst, 1e-4);
  }
}

// A global model grid counts its longitudes from 0 to 350 E; an analysis
// area about 0 (20 W to 20 E) finds its western points at 340 to 355 E of
// it, not at the model's western edge.
TEST(ObjectiveAnalysis, FirstGuessOfAnAreaAbout0FromAGlobalModel) {
  tvtest::TempDir dir;
  const std::string root = dir.path() + "/data";
  const std::string file =
      write_background_model(root, "500", 0, 350, 10, 10, 50, 10,
                             [](double lon, double lat) { return 1000 + lon / 10 + (lat - 10) / 100; });
  ASSERT_FALSE(HasFailure());

  // 1001.2 at 10 E 30 N, as the model has it.
  const tavrix_data3 s = stations_of({{1, 10, 30, 1001.2}});
  obj_analysis_param oa = area(-20, 20, 10, 50, 10, 1);
  oa.background_model = 1;
  const Result r = analyse(s, oa, 2, 2, file.c_str());
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.grid.nx, 5);
  const double west[] = {1034, 1035, 1000, 1001, 1002};  // -20, -10, 0, 10, 20
  for (int j = 0; j < r.grid.ny; ++j)
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(r.grid.grid->array[j * 5 + i], west[i] + j / 10.0, 1e-6) << i << "," << j;
}

// A background model whose grid marks part of the area missing (9999, as
// below the ground of a high plateau at 850 hPa) gives no first guess there
// to interpolate: the analysis runs from the stations alone, as without a
// readable model file, and no missing mark is analysed as a value (it came
// back as points near 10000 among temperatures of about 20, a wall of
// isolines round the patch).
TEST(ObjectiveAnalysis, ABackgroundModelWithMissingValuesInTheAreaGivesNoFirstGuess) {
  tvtest::TempDir dir;
  const std::string root = dir.path() + "/data";
  // A "nan" or "inf" there is no value either: the analysis failed outright.
  for (const double mark : {9999.0, double(NAN), double(INFINITY)}) {
    SCOPED_TRACE(mark);
    const std::string file =
        write_background_model(root, "850", 80, 130, 2.5, 10, 50, 2.5, [mark](double lon, double lat) {
          return lon >= 95 && lon <= 105 && lat >= 27.5 && lat <= 35 ? mark : 30 + 0.05 * lon - 0.5 * lat;
        });
    ASSERT_FALSE(HasFailure());

    std::vector<std::vector<double>> rows;
    for (int k = 0; k < 16; ++k) {
      const double lon = 91 + 8 * (k % 4), lat = 21 + 5 * (k / 4);
      rows.push_back({double(k + 1), lon, lat, 30 + 0.05 * lon - 0.5 * lat + (k % 3) - 1});
    }
    const tavrix_data3 s = stations_of(rows);
    for (int algorithm : {1, 3, 5}) {
      SCOPED_TRACE(algorithm);
      obj_analysis_param oa = area(90, 120, 20, 40, 1, algorithm);
      oa.background_model = 1;
      const Result with = analyse(s, oa, 2, 2, file.c_str());
      oa.background_model = 0;
      const Result without = analyse(s, oa, 2, 2, file.c_str());
      ASSERT_TRUE(with.ok) << with.err;
      ASSERT_TRUE(without.ok) << without.err;
      ASSERT_EQ(with.grid.nx * with.grid.ny, 31 * 21);
      double highest = -1e300;
      for (int k = 0; k < 31 * 21; ++k) highest = std::fmax(highest, with.grid.grid->array[k]);
      EXPECT_LT(highest, 40);
      for (int k = 0; k < 31 * 21; ++k) ASSERT_EQ(with.grid.grid->array[k], without.grid.grid->array[k]) << k;
    }
  }
}
