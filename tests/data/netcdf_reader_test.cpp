#include <dirent.h>
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/netcdf_reader.h"
#include "tests/support/test_env.h"

namespace {

std::string fx(const std::string& name) { return tvtest::fixture("netcdf/" + name); }

tavrix_data4 direct(const std::string& path, const tavrix_data4& index) {
  tavrix_data4 c = index;
  EXPECT_EQ(read_netcdf_direct(path.c_str(), &c), 0);
  return c;
}

const tagUniversalModelElement& element(const UniversalModel& m, int id) {
  const tagUniversalModelElement* e = m.FindModelElement(id, 104);
  EXPECT_NE(e, nullptr) << id;
  static const tagUniversalModelElement none;
  return e ? *e : none;
}

// Values written by make_fixtures.py: base + 100 t + 10 k + row + 0.25 column.
double written(double base, int t, int k, int r, int c) { return base + 100 * t + 10 * k + r + 0.25 * c; }

TEST(NetcdfReader, RecordDimensionLevelsPackingAndFill) {
  const std::string path = fx("model.nc");
  tvtest::StderrCapture cap;
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  EXPECT_EQ(cap.text(), "");
  EXPECT_EQ(m.modelType, 105);
  EXPECT_STREQ(m.desc, "Test model run");

  // t is variable 4: ids from 40 in file order of the gridded variables.
  const tagUniversalModelElement& t = element(m, 40);
  EXPECT_STREQ(t.name, "t");
  EXPECT_STREQ(t.longname, "Temperature [K]");
  EXPECT_STREQ(t.levelTypeName, "UnknownLevel");
  EXPECT_STREQ(t.levelUnit, "(Ordinal index)");
  ASSERT_EQ(t.times.size(), 3u);
  const tavrix_data4& g = t.times[1].grids[0];
  EXPECT_EQ(g.start, 4);
  EXPECT_EQ(g.interval, 1);
  EXPECT_EQ(g.end, 0);
  EXPECT_EQ(g.bold, 0);
  EXPECT_EQ(g.grid->array, nullptr);
  EXPECT_EQ(g.year, 1900);
  EXPECT_EQ(g.hour, 6);
  EXPECT_EQ(g.aging, 6);
  EXPECT_EQ(t.times[2].grids[1].aging, 12);
  EXPECT_STREQ(g.desc, "1900-01-01_06:00:00_Level0_Temperature [K]");
  EXPECT_EQ(g.nx, 4);
  EXPECT_EQ(g.ny, 3);
  EXPECT_DOUBLE_EQ(g.lon1, 100);
  EXPECT_DOUBLE_EQ(g.dlon, 2.5);
  EXPECT_DOUBLE_EQ(g.lat2, 35);
  EXPECT_DOUBLE_EQ(g.dlat, 2.5);

  const tavrix_data4 v = direct(path, g);
  EXPECT_EQ(v.grid->array[11], TAVRIX_UNDEF);  // _FillValue
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(v.grid->array[i], written(250, 1, 0, i / 4, i % 4), 1e-4) << i;
  const tavrix_data4 v2 = direct(path, t.times[2].grids[1]);
  EXPECT_NEAR(v2.grid->array[5], written(250, 2, 1, 1, 1), 1e-4);

  // ps: raw short values scaled by 0.5 and shifted by 1000.
  const tagUniversalModelElement& ps = element(m, 41);
  EXPECT_STREQ(ps.longname, "");  // units alone give no long name
  const tavrix_data4 p = direct(path, ps.times[2].grids[0]);
  EXPECT_DOUBLE_EQ(p.grid->array[0], (24 - 10) * 0.5 + 1000);
  EXPECT_DOUBLE_EQ(p.grid->array[11], (35 - 10) * 0.5 + 1000);
}

// Every field of masks.nc read as python3-netcdf4 reads it (masks.txt): a
// missing_value of two numbers masks both, and bytes and shorts marked
// _Unsigned "true" are read unsigned, fill value included.
TEST(NetcdfReader, MissingValuesAndUnsignedFieldsReadAsTheConventionSays) {
  const std::string path = fx("masks.nc");
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  std::ifstream expected(fx("masks.txt"));
  std::string line;
  int fields = 0;
  for (int id = 40; std::getline(expected, line); ++id, ++fields) {
    std::istringstream words(line);
    std::string name, word;
    words >> name;
    const tagUniversalModelElement& e = element(m, id);
    ASSERT_STREQ(e.name, name.c_str());
    ASSERT_EQ(e.times.size(), 1u);
    const tavrix_data4 g = direct(path, e.times[0].grids[0]);
    ASSERT_EQ(g.nx * g.ny, 6);
    for (int i = 0; i < 6 && words >> word; ++i) {
      if (word == "_")
        EXPECT_EQ(g.grid->array[i], TAVRIX_UNDEF) << name << " " << i;
      else
        EXPECT_NEAR(g.grid->array[i], std::stod(word), 1e-6 * std::fabs(std::stod(word))) << name << " " << i;
    }
  }
  EXPECT_EQ(fields, 3);
}

TEST(NetcdfReader, IrregularStepsWarnOnceAndKeepTheirTimes) {
  tvtest::StderrCapture cap;
  UniversalModel m;
  ASSERT_EQ(read_netcdf(fx("irregular.nc").c_str(), m, true), 0);
  EXPECT_EQ(cap.text(), "Warning: read_netcdf time data is inconsistent.\n");
  const tagUniversalModelElement& v = element(m, 40);
  ASSERT_EQ(v.times.size(), 3u);
  EXPECT_EQ(v.times[2].hour, 18);
  for (const auto& t : v.times) EXPECT_EQ(t.grids[0].aging, 0);
  EXPECT_STREQ(m.desc, "Untitled NetCDF data");
}

TEST(NetcdfReader, DaysSinceADateAlone) {
  UniversalModel m;
  ASSERT_EQ(read_netcdf(fx("days.nc").c_str(), m, true), 0);
  const tagUniversalModelElement& s = element(m, 40);
  ASSERT_EQ(s.times.size(), 3u);  // three days, not three hours collapsed
  EXPECT_EQ(s.times[1].month, 2);
  EXPECT_EQ(s.times[1].day, 29);  // 2000 is a leap year
  EXPECT_EQ(s.times[2].month, 3);
  EXPECT_EQ(s.times[2].day, 1);
  EXPECT_EQ(s.times[2].grids[0].aging, 48);
  const tavrix_data4 v = direct(fx("days.nc"), s.times[2].grids[0]);
  EXPECT_DOUBLE_EQ(v.grid->array[4], 16);
}

TEST(NetcdfReader, SecondsSinceWithNegativeOffsetsAndDefaultFill) {
  const std::string path = fx("seconds.nc");
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  EXPECT_STREQ(m.desc, "written by ncgen from seconds.cdl");
  const tagUniversalModelElement& rain = element(m, 40);
  ASSERT_EQ(rain.times.size(), 3u);
  EXPECT_EQ(rain.times[0].hour, 11);
  EXPECT_EQ(rain.times[1].hour, 12);
  EXPECT_EQ(rain.times[2].hour, 13);
  EXPECT_EQ(rain.times[2].minute, 30);
  const tavrix_data4 r = direct(path, rain.times[0].grids[0]);
  EXPECT_EQ(r.grid->array[3], TAVRIX_UNDEF);  // missing_value
  EXPECT_EQ(r.grid->array[2], 3);
  // A byte variable without _FillValue: the library's byte fill (-127) is
  // kept as a value, as the library advises readers of bytes.
  const tavrix_data4 f = direct(path, element(m, 41).times[2].grids[0]);
  EXPECT_EQ(f.grid->array[3], -127);
  EXPECT_EQ(f.grid->array[2], 11);
  const tavrix_data4 f0 = direct(path, element(m, 41).times[0].grids[0]);
  EXPECT_EQ(f0.grid->array[1], -2);
}

TEST(NetcdfReader, NoRecordDimensionKeepsVariableZeroApart) {
  const std::string path = fx("fixed.nc");
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  EXPECT_STREQ(m.desc, "Untitled NetCDF data");  // a numeric title
  // z is variable 0; latent_heat is variable 1, data but no latitude.
  const tagUniversalModelElement& z = element(m, 40);
  ASSERT_EQ(z.times.size(), 1u);
  const tavrix_data4& g = z.times[0].grids[0];
  EXPECT_EQ(g.year, 2000);
  EXPECT_EQ(g.start, -1);
  EXPECT_DOUBLE_EQ(g.lat1, 50);  // from "y" (degrees_north), not latent_heat
  EXPECT_DOUBLE_EQ(g.dlat, -1);
  EXPECT_DOUBLE_EQ(g.lon2, 12);
  const tavrix_data4 v = direct(path, g);
  EXPECT_EQ(v.grid->array[0], 1);
  EXPECT_EQ(v.grid->array[2], TAVRIX_UNDEF);  // NaN
  EXPECT_EQ(v.grid->array[4], 5);
  EXPECT_EQ(v.grid->array[5], TAVRIX_UNDEF);  // never written
  const tagUniversalModelElement& heat = element(m, 41);
  ASSERT_EQ(heat.times.size(), 1u);
  ASSERT_EQ(heat.times[0].grids.size(), 2u);
  EXPECT_EQ(heat.times[0].grids[1].start, -2);
  EXPECT_EQ(direct(path, heat.times[0].grids[1]).grid->array[0], 6);
}

// A file whose record dimension holds no step yet (a run just begun): the
// fields along it have no grid, a field beside it opens at the one time of
// a file without times.
TEST(NetcdfReader, RecordDimensionWithoutStepsYet) {
  const std::string path = fx("no_steps_yet.nc");
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  ASSERT_EQ(m.elements.size(), 1u);
  const tagUniversalModelElement& zs = element(m, 40);
  EXPECT_STREQ(zs.name, "zs");
  ASSERT_EQ(zs.times.size(), 1u);
  ASSERT_EQ(zs.times[0].grids.size(), 2u);
  const tavrix_data4& g = zs.times[0].grids[1];
  EXPECT_EQ(g.year, 2000);
  EXPECT_EQ(g.month, 1);
  EXPECT_EQ(g.hour, 0);
  EXPECT_EQ(g.aging, 0);
  EXPECT_STREQ(g.desc, "2000-01-01_00:00:00_Level1_Terrain height");
  const tavrix_data4 v = direct(path, g);
  EXPECT_EQ(v.grid->array[0], 13);
  EXPECT_EQ(v.grid->array[11], 24);
}

TEST(NetcdfReader, WrfLikeFile) {
  const std::string path = fx("wrf.nc");
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  EXPECT_STREQ(m.desc, " OUTPUT FROM WRF V4.0 MODEL");
  // XLONG and XLAT run along the record dimension and count as fields
  // (40, 41); U names coordinates the file lacks: skipped, and T takes 42.
  EXPECT_STREQ(element(m, 41).name, "XLAT");
  const tagUniversalModelElement& t = element(m, 42);
  EXPECT_STREQ(t.name, "T");
  EXPECT_EQ(m.FindModelElement(43, 104), nullptr);
  ASSERT_EQ(t.times.size(), 2u);
  ASSERT_EQ(t.times[1].grids.size(), 2u);
  EXPECT_STREQ(t.longname, "perturbation potential temperature [K]");
  ASSERT_EQ(t.times.size(), 2u);
  EXPECT_EQ(t.times[1].hour, 3);
  const tavrix_data4& g = t.times[1].grids[1];
  EXPECT_EQ(g.aging, 3);
  // Row ends of XLONG and column ends of XLAT, in single precision: the
  // widest range of the increasing rows and columns.
  EXPECT_DOUBLE_EQ(g.lon1, static_cast<double>(99.9f));
  EXPECT_DOUBLE_EQ(g.lon2, static_cast<double>(103.1f));
  EXPECT_DOUBLE_EQ(g.dlon, (static_cast<double>(103.1f) - static_cast<double>(99.9f)) / 3);
  EXPECT_DOUBLE_EQ(g.lat1, 30);
  EXPECT_DOUBLE_EQ(g.lat2, static_cast<double>(32.3f));
  const tavrix_data4 v = direct(path, g);
  EXPECT_NEAR(v.grid->array[6], written(300, 1, 1, 1, 2), 1e-4);
}

// A "coordinates" attribute naming only other variables of the file (a
// scalar height, the time) leaves the grid on the dimension coordinates; one
// that also names a variable the file lacks still leaves the variable out.
TEST(NetcdfReader, CoordinatesNamingOnlyScalarCoordinates) {
  const std::string path = fx("scalar_coordinate.nc");
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  EXPECT_STREQ(element(m, 40).name, "tas");
  EXPECT_STREQ(element(m, 41).name, "uas");
  EXPECT_EQ(m.FindModelElement(42, 104), nullptr);  // vas: "level" is no variable
  for (int id : {40, 41}) {
    const tagUniversalModelElement& e = element(m, id);
    ASSERT_EQ(e.times.size(), 2u);
    const tavrix_data4& g = e.times[1].grids[0];
    EXPECT_EQ(g.aging, 24);
    EXPECT_EQ(g.nx, 4);
    EXPECT_EQ(g.ny, 3);
    EXPECT_DOUBLE_EQ(g.lon1, 0);
    EXPECT_DOUBLE_EQ(g.dlon, 90);
    EXPECT_DOUBLE_EQ(g.lat1, 60);
    EXPECT_DOUBLE_EQ(g.dlat, -60);
    const tavrix_data4 v = direct(path, g);
    EXPECT_NEAR(v.grid->array[2 * 4 + 3], written(270, 1, 0, 2, 3), 1e-4);
  }
}

// Variables listing longitude first are read column after column and
// stored row after row like every other grid.
TEST(NetcdfReader, LongitudeFirstVariables) {
  const std::string path = fx("lonfirst.nc");
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  const tagUniversalModelElement& w = element(m, 40);
  ASSERT_EQ(w.times.size(), 2u);
  ASSERT_EQ(w.times[1].grids.size(), 2u);
  const tavrix_data4& g = w.times[1].grids[1];
  EXPECT_EQ(g.bold, 1);
  EXPECT_EQ(g.nx, 3);
  EXPECT_EQ(g.ny, 2);
  EXPECT_DOUBLE_EQ(g.dlon, 5);
  EXPECT_DOUBLE_EQ(g.lat2, 65);
  EXPECT_EQ(g.aging, 12);
  const tavrix_data4 v = direct(path, g);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(v.grid->array[r * 3 + c], 100 + 10 + r + 0.25 * c);
}

// The bounds of the longitudes (dimensioned longitude, bounds) do not undo
// the order that the longitudes themselves show.
TEST(NetcdfReader, LongitudeFirstVariablesBesideCoordinateBounds) {
  const std::string path = fx("lonfirst_bounds.nc");
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  const tagUniversalModelElement& w = element(m, 42);
  EXPECT_STREQ(w.name, "w");
  ASSERT_EQ(w.times.size(), 1u);
  ASSERT_EQ(w.times[0].grids.size(), 2u);
  const tavrix_data4& g = w.times[0].grids[1];
  EXPECT_EQ(g.bold, 1);
  EXPECT_EQ(g.nx, 3);
  EXPECT_EQ(g.ny, 2);
  const tavrix_data4 v = direct(path, g);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(v.grid->array[r * 3 + c], 10 + r + 0.25 * c);
}

// Files whose fields are all horizontal (no levels): the order of their
// dimensions is read from the fields themselves, longitude first or not; the
// bounds of the longitudes (longitude, bounds) decide nothing.
TEST(NetcdfReader, SurfaceFieldsKeepTheirOrderOfLongitudeAndLatitude) {
  const struct {
    const char* file;
    int element;  // of w
    int times;
    int bold;
  } cases[] = {
      {"lonfirst_2d.nc", 41, 1, 1},       // w(lon, lat), no time
      {"lonfirst_surface.nc", 40, 2, 1},  // w(lon, lat, time), netCDF-4
      {"bounds_2d.nc", 41, 1, 0},         // w(lat, lon) after lon_bnds(lon, nv)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = fx(c.file);
    UniversalModel m;
    ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
    const tagUniversalModelElement& w = element(m, c.element);
    EXPECT_STREQ(w.name, "w");
    ASSERT_EQ(w.times.size(), static_cast<size_t>(c.times));
    for (int t = 0; t < c.times; ++t) {
      ASSERT_EQ(w.times[t].grids.size(), 1u);
      const tavrix_data4& g = w.times[t].grids[0];
      EXPECT_EQ(g.bold, c.bold);
      EXPECT_EQ(g.nx, 3);
      EXPECT_EQ(g.ny, 2);
      EXPECT_DOUBLE_EQ(g.lon1, 120);
      EXPECT_DOUBLE_EQ(g.dlon, 5);
      EXPECT_DOUBLE_EQ(g.lat2, 65);
      const tavrix_data4 v = direct(path, g);
      ASSERT_NE(v.grid->array, nullptr);
      for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col)
          EXPECT_DOUBLE_EQ(v.grid->array[r * 3 + col], 100 * t + 10 + r + 0.25 * col) << r << "," << col;
    }
  }
}

// netCDF-4 writers may store text attributes as strings (variable-length
// text): the time units, long name, units, coordinates and title read as
// they do when written as characters.
TEST(NetcdfReader, AttributesWrittenAsStringsReadAsText) {
  const std::string path = fx("string_attributes.nc");
  tagReadStatus status;
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true, &status), 0) << status.reason;
  EXPECT_STREQ(m.desc, "Strings written by ncgen -k nc4");
  const tagUniversalModelElement& t = element(m, 40);
  EXPECT_STREQ(t.name, "t");
  EXPECT_STREQ(t.longname, "Temperature [K]");
  ASSERT_EQ(t.times.size(), 2u);
  const tavrix_data4& g = t.times[1].grids[0];
  EXPECT_EQ(g.year, 2027);
  EXPECT_EQ(g.day, 2);
  EXPECT_EQ(g.hour, 6);
  EXPECT_EQ(g.aging, 6);
  EXPECT_EQ(g.nx, 3);
  EXPECT_EQ(g.ny, 2);
  EXPECT_DOUBLE_EQ(g.lon1, 100);
  EXPECT_DOUBLE_EQ(g.lat2, 35);
  const tavrix_data4 v0 = direct(path, t.times[0].grids[0]);
  const tavrix_data4 v1 = direct(path, g);
  ASSERT_NE(v0.grid->array, nullptr);
  ASSERT_NE(v1.grid->array, nullptr);
  EXPECT_DOUBLE_EQ(v0.grid->array[0], 250);
  EXPECT_DOUBLE_EQ(v0.grid->array[4], 256);
  EXPECT_EQ(v0.grid->array[5], TAVRIX_UNDEF);  // _FillValue
  EXPECT_DOUBLE_EQ(v1.grid->array[5], 307);
}

// A regional grid across 180 degrees whose longitudes are written from
// -180 to 180 (170, 175, 180, -175, -170) runs 5 degrees eastward to 190,
// not 85 degrees a column westward round the globe.
TEST(NetcdfReader, LongitudesAcrossTheDateLineRunOnEastward) {
  const std::string path = fx("dateline.nc");
  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  const tavrix_data4& g = element(m, 40).times[0].grids[0];
  EXPECT_EQ(g.nx, 5);
  EXPECT_DOUBLE_EQ(g.lon1, 170);
  EXPECT_DOUBLE_EQ(g.lon2, 190);
  EXPECT_DOUBLE_EQ(g.dlon, 5);
  EXPECT_DOUBLE_EQ(g.lat1, 50);
  EXPECT_DOUBLE_EQ(g.dlat, -5);
  // The values stay where the file has them: column 3 is 175 W.
  const tavrix_data4 v = direct(path, g);
  EXPECT_DOUBLE_EQ(v.grid->array[3], 4);
  EXPECT_DOUBLE_EQ(v.grid->array[2 * 5 + 4], 15);

  // Two-dimensional longitudes likewise, row by row: rows from 175 E to
  // 170 W and from 174 E to 171 W span 174 E to 170 W (190).
  const std::string wrf = fx("dateline_wrf.nc");
  UniversalModel w;
  ASSERT_EQ(read_netcdf(wrf.c_str(), w, true), 0);
  const tavrix_data4& t = element(w, 40).times[0].grids[0];
  EXPECT_STREQ(element(w, 40).name, "T");
  EXPECT_DOUBLE_EQ(t.lon1, 174);
  EXPECT_DOUBLE_EQ(t.lon2, 190);
  EXPECT_DOUBLE_EQ(t.dlon, 16.0 / 3);
}

TEST(NetcdfReader, TimeUnits) {
  struct {
    const char* units;
    int result;
    long long seconds;
    int t[6];
  } const rows[] = {
      {"hours since 1900-01-01 00:00:00", 1, 3600, {1900, 1, 1, 0, 0, 0}},
      {"days since 2000-02-28", 1, 86400, {2000, 2, 28, 0, 0, 0}},
      {"seconds since 2010-06-01T12:00:00Z", 1, 1, {2010, 6, 1, 12, 0, 0}},
      {"minutes since 1970-1-1 6:30", 1, 60, {1970, 1, 1, 6, 30, 0}},
      {"Hours since 2001-02-03 04:05:06.0 UTC", 1, 3600, {2001, 2, 3, 4, 5, 6}},
      // A clock in another time zone gives the time in UTC.
      {"hours since 2027-01-02 00:00:00 +08:00", 1, 3600, {2027, 1, 1, 16, 0, 0}},
      {"hours since 2027-01-02 06:00 -6:00", 1, 3600, {2027, 1, 2, 12, 0, 0}},
      {"seconds since 1970-01-01 00:00:00 +0530", 1, 1, {1969, 12, 31, 18, 30, 0}},
      {"minutes since 2027-03-01T01:30:00+02", 1, 60, {2027, 2, 28, 23, 30, 0}},
      {"hours since 2027-01-02 00:00:00 +00:00", 1, 3600, {2027, 1, 2, 0, 0, 0}},
      {"days", 0, 0, {}},
      {"fortnights since 2000-01-01", -1, 0, {}},
      {"days since 2000-13-01", -1, 0, {}},
      {"days since yesterday-", -1, 0, {}},
      {"  since 2000-01-01", -1, 0, {}},
  };
  for (const auto& r : rows) {
    long long s = 0;
    int t[6] = {};
    EXPECT_EQ(parse_netcdf_time_units(r.units, &s, t), r.result) << r.units;
    if (r.result != 1) continue;
    EXPECT_EQ(s, r.seconds) << r.units;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], r.t[i]) << r.units << " field " << i;
  }
  int t[6] = {2000, 1, 1, 0, 0, 0};
  EXPECT_EQ(netcdf_time_add_seconds(t, -90061), 0);  // one day, one hour, one minute and a second back
  EXPECT_EQ(t[0], 1999);
  EXPECT_EQ(t[2], 30);
  EXPECT_EQ(t[3], 22);
  EXPECT_EQ(t[4], 58);
  EXPECT_EQ(t[5], 59);
}

// The standard calendar counts days before 1582-10-15 in the Julian
// calendar: "hours since 1-1-1" (as reanalysis archives write it) starts two
// days before the Gregorian 1-1-1. The dates are those netCDF4-python gives.
TEST(NetcdfReader, EarlyReferenceDatesOfTheStandardCalendarAreJulian) {
  const struct {
    const char* file;
    int year, month, day;  // of the first step, at 00 h; the second is 06 h
  } files[] = {
      {"hours_since_year_1.nc", 2001, 12, 31},
      {"hours_since_year_1_proleptic.nc", 2002, 1, 2},  // calendar = "proleptic_gregorian"
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    UniversalModel m;
    ASSERT_EQ(read_netcdf(fx(f.file).c_str(), m, true), 0);
    const tagUniversalModelElement& air = element(m, 40);
    ASSERT_EQ(air.times.size(), 2u);
    for (int t = 0; t < 2; ++t) {
      const tavrix_data4& g = air.times[t].grids[0];
      EXPECT_EQ(g.year, f.year);
      EXPECT_EQ(g.month, f.month);
      EXPECT_EQ(g.day, f.day);
      EXPECT_EQ(g.hour, 6 * t);
      EXPECT_EQ(g.aging, 6 * t);
    }
  }

  const struct {
    int from[3], to[3];
  } dates[] = {
      {{1, 1, 1}, {0, 12, 30}},          // two days back, into 1 BC
      {{1500, 1, 1}, {1500, 1, 10}},     // nine days on
      {{1500, 3, 1}, {1500, 3, 11}},     // past the Julian 29 February 1500
      {{1582, 10, 4}, {1582, 10, 14}},   // the last Julian day
      {{1582, 10, 15}, {1582, 10, 15}},  // the first Gregorian day
      {{1900, 1, 1}, {1900, 1, 1}},
  };
  for (const auto& d : dates) {
    int t[6] = {d.from[0], d.from[1], d.from[2], 6, 30, 0};
    EXPECT_EQ(netcdf_julian_to_gregorian(t), 0);
    EXPECT_EQ(t[0], d.to[0]) << d.from[0] << "-" << d.from[1] << "-" << d.from[2];
    EXPECT_EQ(t[1], d.to[1]) << d.from[0] << "-" << d.from[1] << "-" << d.from[2];
    EXPECT_EQ(t[2], d.to[2]) << d.from[0] << "-" << d.from[1] << "-" << d.from[2];
    EXPECT_EQ(t[3], 6);
    EXPECT_EQ(t[4], 30);
  }
}

// Every read closes the file it opened, also when the library fails inside
// nc_open on a damaged netCDF-4 file (damaged.nc), where it keeps the HDF5
// file open; the memory it keeps there is named in tests/lsan.supp, and this
// check stands for what that suppression would hide: no HDF5 file of ours
// stays open, and no descriptor is left behind, after any read.
TEST(NetcdfReader, EveryReadClosesItsFile) {
  const auto descriptors = [] {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (d && readdir(d)) ++n;
    if (d) closedir(d);
    return n;
  };
  const int before = descriptors();
  for (const char* name :
       {"model.nc", "lonfirst.nc", "wrf.nc", "truncated.nc", "damaged.nc", "corrupted.nc"}) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      tvtest::StderrCapture quiet;
      UniversalModel m;
      tagReadStatus status;
      if (read_netcdf(fx(name).c_str(), m, true, &status) == 0 && !m.elements.empty()) {
        tavrix_data4 g = m.elements.front().times.front().grids.front();
        EXPECT_EQ(read_netcdf_direct(fx(name).c_str(), &g, &status), 0) << name;
      } else {
        // The direct reader opens the file in this process whatever the
        // index read did.
        tavrix_data4 g;
        EXPECT_EQ(read_netcdf_direct(fx(name).c_str(), &g, &status), -1) << name;
      }
    }
    EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0) << name;
    EXPECT_EQ(descriptors(), before) << name;
  }
}

// The reader's own reason for each bad file, for the window and the log.
TEST(NetcdfReader, BadFilesSayWhy) {
  const struct {
    const char* name;
    const char* reason;
  } rows[] = {
      {"truncated.nc", "the NetCDF library cannot open it (NetCDF: HDF error)"},
      {"damaged.nc", "the NetCDF library cannot open it (NetCDF: HDF error)"},
      {"corrupted.nc",
       "the NetCDF library cannot open it (NetCDF: One or more variable sizes violate format constraints)"},
      {"absent.nc", "No such file or directory"},
      {"README.md", "it is not a NetCDF file"},
      {"oversized.nc", "read_netcdf(): variable time claims more values than the file holds"},
  };
  for (const auto& r : rows) {
    tvtest::StderrCapture quiet;
    UniversalModel m;
    tagReadStatus status;
    EXPECT_EQ(read_netcdf(fx(r.name).c_str(), m, true, &status), -1) << r.name;
    EXPECT_EQ(status.reason, r.reason) << r.name;
  }
}

// A classic file cut short (a transfer that stopped) is refused: the
// library would read the missing values as fill and the grids would show
// zeros. Cut inside the last record, inside the first, and by one byte.
TEST(NetcdfReader, AClassicFileCutShortIsRefused) {
  const std::string whole = tvtest::read_file(fx("wrf.nc"));
  tvtest::TempDir dir;
  for (const size_t cut : {whole.size() - 1, whole.size() * 9 / 10, whole.size() * 7 / 10}) {
    SCOPED_TRACE(cut);
    const std::string path = dir.file("cut.nc");
    ASSERT_TRUE(tvtest::write_file(path, whole.substr(0, cut)));
    tvtest::StderrCapture quiet;
    UniversalModel m;
    tagReadStatus status;
    EXPECT_EQ(read_netcdf(path.c_str(), m, true, &status), -1);
    EXPECT_EQ(status.reason, "the file ends at byte " + std::to_string(cut) + ", before the " +
                                 std::to_string(whole.size()) + " bytes its header places values in");
    EXPECT_TRUE(status.recognised);
    EXPECT_TRUE(m.elements.empty());
  }
  UniversalModel m;
  EXPECT_EQ(read_netcdf(fx("wrf.nc").c_str(), m, true), 0);
}

// A file on which the library never returns costs the read, within a time
// limit, not the program: the index is read in a child process.
TEST(NetcdfReader, ALibraryThatNeverReturnsCostsTheReadNotTheProgram) {
  const std::string path = fx("library_faults/endless_loop.nc");
  tvtest::StderrCapture err;
  UniversalModel m;
  tagReadStatus status;
  EXPECT_EQ(read_netcdf(path.c_str(), m, true, &status), -1);
  EXPECT_EQ(status.reason, "the NetCDF library did not finish reading it (a damaged netCDF-4 file)");
  EXPECT_TRUE(m.elements.empty());
  const std::string text = err.text();
  const std::string line = "Fail to open file: " + path + "\n";
  ASSERT_GE(text.size(), line.size());
  EXPECT_EQ(text.substr(text.size() - line.size()), line);
}

TEST(NetcdfReader, BadFilesFailCleanly) {
  struct {
    const char* name;
    const char* message;
  } const rows[] = {
      {"truncated.nc", "Fail to open file: "}, {"corrupted.nc", "Fail to open file: "},
      {"damaged.nc", "Fail to open file: "},   {"overlong_name.nc", "Fail to open file: "},
      {"bad_type.nc", "Fail to open file: "},  {"absent.nc", "Fail to open file: "},
      {"README.md", "Fail to open file: "},
  };
  for (const auto& r : rows) {
    tvtest::StderrCapture cap;
    UniversalModel m;
    EXPECT_EQ(read_netcdf(fx(r.name).c_str(), m, true), -1) << r.name;
    EXPECT_EQ(cap.text(), r.message + fx(r.name) + "\n") << r.name;
    EXPECT_TRUE(m.elements.empty());
  }
  {
    // Dimensions far beyond the bytes of a classic file.
    tvtest::StderrCapture cap;
    UniversalModel m;
    EXPECT_EQ(read_netcdf(fx("oversized.nc").c_str(), m, true), -1);
    EXPECT_EQ(cap.text(), "read_netcdf(): variable time claims more values than the file holds.\n");
  }
  // A record whose size differs from the slice, and one naming no variable.
  UniversalModel m;
  ASSERT_EQ(read_netcdf(fx("model.nc").c_str(), m, true), 0);
  tavrix_data4 g = element(m, 40).times[0].grids[0];
  g.nx = 5;
  tvtest::StderrCapture cap;
  EXPECT_EQ(read_netcdf_direct(fx("model.nc").c_str(), &g), -1);
  EXPECT_EQ(g.grid->array, nullptr);
  g.nx = 4;
  g.start = 99;
  EXPECT_EQ(read_netcdf_direct(fx("model.nc").c_str(), &g), -1);
  g.start = 4;
  g.interval = 7;  // beyond the three time steps
  EXPECT_EQ(read_netcdf_direct(fx("model.nc").c_str(), &g), -1);
  const std::string text = cap.text();
  EXPECT_NE(text.find("read_netcdf_direct(): inconsistent field size.\n"), std::string::npos);
  EXPECT_NE(text.find("nc_inq_var error: (-49) NetCDF: Variable not found\n"), std::string::npos);
  EXPECT_NE(text.find("nc_get_vara_type error: "), std::string::npos);
}

// A chunk whose stored size in the file's chunk index is damaged (shorter
// than a chunk) is refused before the library copies a chunk's bytes out of
// it; the other grids of the file still read.
TEST(NetcdfReader, ADamagedChunkIsRefusedBeforeItIsRead) {
  UniversalModel m;
  ASSERT_EQ(read_netcdf(fx("short_chunk.nc").c_str(), m, true), 0);
  tvtest::StderrCapture cap;
  int read = 0, refused = 0;
  for (const auto& e : m.elements)
    for (const auto& t : e.times)
      for (const auto& g : t.grids) {
        tavrix_data4 c = g;
        (read_netcdf_direct(fx("short_chunk.nc").c_str(), &c) == 0 ? read : refused) += 1;
      }
  EXPECT_EQ(refused, 2) << "both levels of the damaged time step";
  EXPECT_GT(read, 0);
  EXPECT_NE(cap.text().find("the chunks of variable t are damaged"), std::string::npos) << cap.text();
}

// The scan reads the time axis and the coordinates, not a field whose name
// happens to hold "lat" (relative humidity): at 0.25 degrees and some
// dozen steps such a field is gigabytes, read whole before the first grid
// shows, or too long for the scan's time limit.
TEST(NetcdfReader, TheScanLeavesAFieldNamedLikeACoordinateUnread) {
  const std::string path = fx("humidity.nc");
  nc_dataset ds;
  ASSERT_EQ(read_netcdf(path.c_str(), ds, true), 0);
  ASSERT_EQ(ds.nvars, 5);
  EXPECT_EQ(ds.vars[4].name, "Relative_humidity_isobaric");
  EXPECT_EQ(ds.vars[4].get_var_address(), nullptr);
  EXPECT_NE(ds.vars[0].get_var_address(), nullptr);  // time
  EXPECT_NE(ds.vars[2].get_var_address(), nullptr);  // lat
  EXPECT_NE(ds.vars[3].get_var_address(), nullptr);  // lon

  UniversalModel m;
  ASSERT_EQ(read_netcdf(path.c_str(), m, true), 0);
  const tagUniversalModelElement& rh = element(m, 40);
  ASSERT_EQ(rh.times.size(), 2u);
  const tavrix_data4& g = rh.times[1].grids[1];
  EXPECT_DOUBLE_EQ(g.lat1, 30);
  EXPECT_DOUBLE_EQ(g.lon2, 112);
  EXPECT_EQ(direct(path, g).grid->array[5], 36);
}

// The generic reader keeps the structure and, outside index mode, every value.
TEST(NetcdfReader, GenericDataset) {
  nc_dataset ds;
  ASSERT_EQ(read_netcdf(fx("model.nc").c_str(), ds, false), 0);
  EXPECT_EQ(ds.recordDim, 0);
  ASSERT_EQ(ds.nvars, 6);
  const nc_variable& ps = ds.vars[5];
  EXPECT_EQ(ps.name, "ps");
  EXPECT_EQ(ps.type, 3);
  ASSERT_NE(ps.find_attribute("scale_factor"), nullptr);
  EXPECT_EQ(ps.find_attribute("scale_factor")->as_double(), 0.5);
  EXPECT_EQ(ps.get_var_value_as_double(35), 25);
  nc_variable copy = ps;
  EXPECT_EQ(copy.get_var_address(), ps.get_var_address());
  ASSERT_EQ(read_netcdf(fx("model.nc").c_str(), ds, true), 0);
  EXPECT_EQ(ds.vars[5].get_var_address(), nullptr);
  EXPECT_NE(ds.vars[2].get_var_address(), nullptr);  // lat
  EXPECT_EQ(copy.get_var_value_as_double(0), -10);    // the copy keeps its values
}

TEST(NetcdfReader, FullReadMatchesDirectReads) {
  for (const char* name : {"model.nc", "wrf.nc", "fixed.nc", "seconds.nc", "lonfirst.nc"}) {
    const std::string path = fx(name);
    UniversalModel index, full;
    ASSERT_EQ(read_netcdf(path.c_str(), index, true), 0);
    ASSERT_EQ(read_netcdf(path.c_str(), full, false), 0);
    ASSERT_EQ(index.elements.size(), full.elements.size());
    for (size_t e = 0; e < index.elements.size(); ++e)
      for (size_t t = 0; t < index.elements[e].times.size(); ++t)
        for (size_t k = 0; k < index.elements[e].times[t].grids.size(); ++k) {
          const tavrix_data4 a = direct(path, index.elements[e].times[t].grids[k]);
          const tavrix_data4& b = full.elements[e].times[t].grids[k];
          ASSERT_NE(b.grid->array, nullptr);
          for (int i = 0; i < a.nx * a.ny; ++i) EXPECT_EQ(a.grid->array[i], b.grid->array[i]) << name;
        }
  }
}

}  // namespace
