#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/grib1_decode.h"
#include "data/grib1_reader.h"
#include "tests/support/test_env.h"

namespace {

std::string fx(const std::string& name) { return tvtest::fixture("grib1/" + name); }

// The first message of hgt_runs.grib1 (its two are of one size), and where
// its grid description section begins.
std::string first_message() {
  std::string msg = tvtest::read_file(fx("hgt_runs.grib1"));
  msg.resize(msg.size() / 2);
  return msg;
}
size_t gds_offset(const std::string& msg) {
  const auto u = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(msg[at])); };
  return 8 + ((u(8) << 16) | (u(9) << 8) | u(10));
}

// The first and last points of a grid description section (from `gds`) in
// millidegrees, written as the format's signed 3-octet numbers.
void put_corners(std::string& s, size_t gds, long la1, long lo1, long la2, long lo2) {
  const auto put3 = [&s](size_t at, long v) {
    const unsigned long m = static_cast<unsigned long>(v < 0 ? -v : v) | (v < 0 ? 0x800000ul : 0);
    s[at] = static_cast<char>(m >> 16);
    s[at + 1] = static_cast<char>(m >> 8);
    s[at + 2] = static_cast<char>(m);
  };
  put3(gds + 10, la1);
  put3(gds + 13, lo1);
  put3(gds + 17, la2);
  put3(gds + 20, lo2);
}

const char* kExamples = "/usr/share/doc/python-grib-doc/examples/";

tavrix_data4 filled(const std::string& path, const tavrix_data4& index) {
  tavrix_data4 c = index;
  EXPECT_EQ(read_grib1_direct(path.c_str(), &c), 0);
  return c;
}

// Analysis and 24 h forecast of one run: two grids at their valid times,
// each keeping the run's reference time and its forecast period.
TEST(Grib1Reader, ForecastStepsOfOneRunAreKeptApart) {
  tvtest::StderrCapture cap;
  UniversalModel m;
  const std::string path = fx("hgt_runs.grib1");
  ASSERT_EQ(read_grib1(path.c_str(), m, true), 0);
  EXPECT_EQ(cap.text(), "");
  EXPECT_EQ(m.modelType, 106);
  const auto* hgt = m.FindModelElement(1, 100);
  ASSERT_NE(hgt, nullptr);
  EXPECT_STREQ(hgt->name, "HGT");
  EXPECT_STREQ(hgt->levelTypeName, "Isobaric");
  ASSERT_EQ(hgt->times.size(), 2u);
  EXPECT_EQ(hgt->times[0].day, 15);
  EXPECT_EQ(hgt->times[1].day, 16);
  EXPECT_EQ(hgt->timeStep, 0);
  const tavrix_data4& f24 = hgt->times[1].grids[0];
  EXPECT_EQ(f24.day, 15);
  EXPECT_EQ(f24.aging, 24);
  EXPECT_STREQ(f24.desc, "2010011500_024NCEP-FNL_500hPaHGT");
  EXPECT_EQ(f24.start, hgt->times[0].grids[0].interval);  // second message follows the first
  EXPECT_GT(f24.interval, 0);
  EXPECT_EQ(f24.end, 0);
  EXPECT_EQ(f24.grid->array, nullptr);

  // Geometry: 5 degree steps from 60N 70E, rows southward.
  EXPECT_EQ(f24.nx, 12);
  EXPECT_EQ(f24.ny, 7);
  EXPECT_DOUBLE_EQ(f24.dlon, 5);
  EXPECT_DOUBLE_EQ(f24.dlat, -5);
  EXPECT_DOUBLE_EQ(f24.lon2, 125);
  EXPECT_DOUBLE_EQ(f24.lat2, 30);

  const tavrix_data4 c = filled(path, f24);
  EXPECT_EQ(c.interval, 8);  // 500 hPa height, dagpm
  EXPECT_GT(c.grid->array[0], 500);
  EXPECT_LT(c.grid->array[0], 600);
  EXPECT_STREQ(m.desc, "2010\xC4\xEA" "01\xD4\xC2" "15\xC8\xD5" "00\xCA\xB1" "00\xB7\xD6"
                       "NCEP-FNL\xC4\xA3\xCA\xBD\xCA\xFD\xBE\xDD");
}

TEST(Grib1Reader, SimplePackingCases) {
  const std::string path = fx("simple_cases.grib1");
  UniversalModel m;
  ASSERT_EQ(read_grib1(path.c_str(), m, true), 0);

  // Decimal scaling, in degrees Celsius.
  const tavrix_data4 t = filled(path, m.FindModelElement(2, 100)->times[0].grids[0]);
  EXPECT_NEAR(t.grid->array[0], 250.0 + 2 + 10 * std::sin(2.0) + 3 - 273.15, 0.01);

  // A bit map: 9999 at the masked points.
  const tavrix_data4 rh = filled(path, m.FindModelElement(14, 100)->times[0].grids[0]);
  for (int i : {5, 17, 40, 83}) EXPECT_EQ(rh.grid->array[i], TAVRIX_UNDEF) << i;
  EXPECT_NE(rh.grid->array[0], TAVRIX_UNDEF);

  // A constant field (no packed bits), in hPa.
  const tavrix_data4 p = filled(path, m.FindModelElement(0, 1)->times[0].grids[0]);
  for (int i = 0; i < 84; ++i) EXPECT_NEAR(p.grid->array[i], 1013.25, 1e-3);

  // Time range indicator 10 with P1 1 and P2 8: 264 hours.
  const auto* u = m.FindModelElement(5, 100);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->times[0].grids[0].aging, 264);
  EXPECT_NE(std::strstr(u->times[0].grids[0].desc, "_264"), nullptr);
  EXPECT_EQ(u->times[0].day, 26);

  // ECMWF table 128 for centre 98.
  const auto* t2 = m.FindModelElement(2, 1);
  ASSERT_NE(t2, nullptr);
  EXPECT_STREQ(t2->name, "2T");
}

// Parameters without a name get one id per name, in order of appearance.
TEST(Grib1Reader, UnknownParametersNumberedPerFile) {
  std::string msg = tvtest::read_file(fx("hgt_runs.grib1"));
  ASSERT_FALSE(msg.empty());
  msg.resize(msg.size() / 2);  // the first message
  const unsigned char codes[] = {200, 201, 200};
  std::string file;
  for (int i = 0; i < 3; ++i) {
    std::string one = msg;
    one[8 + 8] = static_cast<char>(codes[i]);  // PDS octet 9
    one[8 + 10] = 0;
    one[8 + 11] = static_cast<char>(10 + i);   // a level each
    file += one;
  }
  tvtest::TempDir dir;
  ASSERT_TRUE(tvtest::write_file(dir.file("unknown.grib1"), file));
  UniversalModel m;
  ASSERT_EQ(read_grib1(dir.file("unknown.grib1").c_str(), m, true), 0);
  ASSERT_EQ(m.elements.size(), 2u);
  EXPECT_EQ(m.elements[0].id, 40);
  EXPECT_STREQ(m.elements[0].name, "var200");
  EXPECT_STREQ(m.elements[0].longname, "undefined");
  EXPECT_EQ(m.elements[0].times[0].levels, (std::vector<int>{10, 12}));
  EXPECT_EQ(m.elements[1].id, 41);
}

// The same parameter number in two parameter tables names two parameters
// (ECMWF 29 of table 128 is the type of low vegetation, 29 of table 228 the
// 10 m wind gust): a file holding both keeps both.
TEST(Grib1Reader, UnknownParametersOfTwoTablesStayApart) {
  std::string msg = tvtest::read_file(fx("hgt_runs.grib1"));
  ASSERT_FALSE(msg.empty());
  msg.resize(msg.size() / 2);  // the first message
  struct {
    unsigned char centre, table, code;
    const char* name;
  } const rows[] = {
      {98, 128, 29, "var29"}, {98, 228, 29, "var29_228"}, {7, 129, 29, "var29_129"}, {7, 2, 29, "var29"}};
  for (const auto& r : rows) {
    unsigned char pds[28] = {};
    pds[3] = r.table;
    pds[4] = r.centre;
    pds[8] = r.code;
    EXPECT_STREQ(k5toa(pds), r.name) << int(r.centre) << "." << int(r.table);
  }
  std::string file;
  for (int i = 0; i < 2; ++i) {
    std::string one = msg;
    one[8 + 3] = static_cast<char>(rows[i].table);  // PDS octet 4
    one[8 + 4] = static_cast<char>(rows[i].centre);
    one[8 + 8] = static_cast<char>(rows[i].code);
    file += one;
  }
  tvtest::TempDir dir;
  ASSERT_TRUE(tvtest::write_file(dir.file("tables.grib1"), file));
  tvtest::StderrCapture cap;
  UniversalModel m;
  ASSERT_EQ(read_grib1(dir.file("tables.grib1").c_str(), m, true), 0);
  EXPECT_EQ(cap.text(), "");
  ASSERT_EQ(m.elements.size(), 2u);
  EXPECT_EQ(m.elements[0].id, 40);
  EXPECT_STREQ(m.elements[0].name, "var29");
  EXPECT_EQ(m.elements[1].id, 41);
  EXPECT_STREQ(m.elements[1].name, "var29_228");
}

// Forecast hours from the time unit, P1, P2 and the time range indicator
// (GRIB edition 1 code tables 4 and 5), on a patched copy of one message.
TEST(Grib1Reader, ForecastHours) {
  std::string msg = tvtest::read_file(fx("hgt_runs.grib1"));
  ASSERT_FALSE(msg.empty());
  msg.resize(msg.size() / 2);
  const struct {
    int unit, p1, p2, tri, hours;
    const char* text;
  } cases[] = {
      {1, 24, 0, 0, 24, "_024"},   {0, 90, 0, 0, 1, "_001"},  {1, 1, 8, 10, 264, "_264"},
      {2, 2, 0, 0, 48, "_048"},    {1, 6, 12, 4, 12, "_012"}, {1, 6, 0, 7, -6, "_00-6"},
      {10, 2, 0, 0, 6, "_006"},    {11, 2, 0, 0, 12, "_012"}, {12, 2, 0, 0, 24, "_024"},
      {13, 8, 0, 0, 2, "_002"},    {14, 6, 0, 0, 3, "_003"},  {254, 28, 32, 10, 2, "_002"},
      // A month, a year: no whole hours; kept as they stand, with a word.
      {4, 2, 0, 0, 2, "_002"},
  };
  tvtest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hours);
    std::string one = msg;
    one[8 + 17] = static_cast<char>(c.unit);
    one[8 + 18] = static_cast<char>(c.p1);
    one[8 + 19] = static_cast<char>(c.p2);
    one[8 + 20] = static_cast<char>(c.tri);
    ASSERT_TRUE(tvtest::write_file(dir.file("f.grib1"), one));
    tvtest::StderrCapture cap;
    UniversalModel m;
    ASSERT_EQ(read_grib1(dir.file("f.grib1").c_str(), m, true), 0);
    const tavrix_data4& g = m.elements[0].times[0].grids[0];
    EXPECT_EQ(g.aging, c.hours);
    EXPECT_NE(std::strstr(g.desc, c.text), nullptr) << g.desc;
    EXPECT_EQ(cap.text(), c.unit == 4 ? "Unreasonalbe forcast time period (unit=4).\n" : "");
  }
}

// Grid geometry from the GDS corners, the resolution flag and the scanning
// mode, on a patched copy of one message (12 x 7 points, 5 degrees).
TEST(Grib1Reader, GridGeometry) {
  const std::string msg = first_message();
  ASSERT_FALSE(msg.empty());
  const size_t gds = gds_offset(msg);
  const struct {
    const char* name;
    bool given;
    int scan;
    long la1, lo1, la2, lo2;  // millidegrees
    double lon1, lon2, dlon, lat1, lat2, dlat;
  } cases[] = {
      {"given, north first", true, 0x00, 60000, 70000, 30000, 125000, 70, 125, 5, 60, 30, -5},
      {"given, south first", true, 0x40, 30000, 70000, 60000, 125000, 70, 125, 5, 30, 60, 5},
      {"given, west from the first", true, 0x80, 60000, 125000, 30000, 70000, 125, 70, -5, 60, 30, -5},
      {"corners only", false, 0x00, 60000, 70000, 30000, 125000, 70, 125, 5, 60, 30, -5},
      {"corners only, south first", false, 0x40, -30000, 70000, 0, 125000, 70, 125, 5, -30, 0, 5},
      // A row that crosses the meridian where longitudes restart.
      {"corners only, across 0E", false, 0x00, 60000, 350000, 30000, 45000, 350, 45, 5, 60, 30, -5},
      {"corners only, across 0E westward", false, 0x80, 60000, 45000, 30000, 350000, 45, 350, -5, 60, 30, -5},
      {"corners only, across 180", false, 0x00, 60000, 160000, 30000, -145000, 160, -145, 5, 60, 30, -5},
  };
  tvtest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string one = msg;
    put_corners(one, gds, c.la1, c.lo1, c.la2, c.lo2);
    if (!c.given) {
      one[gds + 16] = 0;
      for (size_t i = 23; i < 27; ++i) one[gds + i] = static_cast<char>(0xff);
    }
    one[gds + 27] = static_cast<char>(c.scan);
    ASSERT_TRUE(tvtest::write_file(dir.file("g.grib1"), one));
    UniversalModel m;
    ASSERT_EQ(read_grib1(dir.file("g.grib1").c_str(), m, true), 0);
    const tavrix_data4& g = m.elements[0].times[0].grids[0];
    EXPECT_DOUBLE_EQ(g.lon1, c.lon1);
    EXPECT_DOUBLE_EQ(g.lon2, c.lon2);
    EXPECT_DOUBLE_EQ(g.dlon, c.dlon);
    EXPECT_DOUBLE_EQ(g.lat1, c.lat1);
    EXPECT_DOUBLE_EQ(g.lat2, c.lat2);
    EXPECT_DOUBLE_EQ(g.dlat, c.dlat);
  }
}

// Increments are whole millidegrees, so a step such as 0.28125 or 0.703125
// degrees is written rounded: the row is spread between its first and last
// points, as grib_get_data places them, when their step is within a
// millidegree of the written one. Corners that do not fit the increments
// leave them as written.
TEST(Grib1Reader, IncrementsRoundedToMillidegreesSpanTheCorners) {
  const std::string msg = first_message();
  ASSERT_FALSE(msg.empty());
  const size_t gds = gds_offset(msg);
  const struct {
    const char* name;
    int scan;
    long la1, lo1, la2, lo2, di, dj;  // millidegrees
    double lon1, lon2, dlon, lat1, lat2, dlat;
  } cases[] = {
      // 12 x 7 points.
      {"0.28125 eastward", 0x00, 60000, 0, 30000, 3094, 281, 5000, 0, 3.094, 3.094 / 11, 60, 30, -5},
      {"0.703125 north first", 0x00, 60000, 70000, 55781, 125000, 5000, 703, 70, 125, 5, 60, 55.781,
       (55.781 - 60) / 6},
      {"0.703125 south first", 0x40, -10000, 70000, -5781, 125000, 5000, 703, 70, 125, 5, -10, -5.781,
       4.219 / 6},
      {"0.28125 westward across 0E", 0x80, 60000, 2000, 30000, 358906, 281, 5000, 2, 2 - 3.094, -3.094 / 11, 60,
       30, -5},
      {"corners that do not fit", 0x00, 60000, 70000, 30000, 0, 5000, 5000, 70, 125, 5, 60, 30, -5},
  };
  tvtest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string one = msg;
    put_corners(one, gds, c.la1, c.lo1, c.la2, c.lo2);
    one[gds + 16] = static_cast<char>(0x80);
    one[gds + 23] = static_cast<char>(c.di >> 8);
    one[gds + 24] = static_cast<char>(c.di);
    one[gds + 25] = static_cast<char>(c.dj >> 8);
    one[gds + 26] = static_cast<char>(c.dj);
    one[gds + 27] = static_cast<char>(c.scan);
    ASSERT_TRUE(tvtest::write_file(dir.file("g.grib1"), one));
    UniversalModel m;
    ASSERT_EQ(read_grib1(dir.file("g.grib1").c_str(), m, true), 0);
    const tavrix_data4& g = m.elements[0].times[0].grids[0];
    EXPECT_NEAR(g.lon1, c.lon1, 1e-9);
    EXPECT_NEAR(g.lon2, c.lon2, 1e-9);
    EXPECT_NEAR(g.dlon, c.dlon, 1e-9);
    EXPECT_NEAR(g.lat1, c.lat1, 1e-9);
    EXPECT_NEAR(g.lat2, c.lat2, 1e-9);
    EXPECT_NEAR(g.dlat, c.dlat, 1e-9);
  }
}

// Scanning mode 0x20: the points run down the columns (ny to a column); the
// record holds them row by row all the same, here checked against the
// same values read as rows.
TEST(Grib1Reader, PointsAlongColumnsAreStoredByRows) {
  std::string msg = tvtest::read_file(fx("hgt_runs.grib1"));
  ASSERT_FALSE(msg.empty());
  msg.resize(msg.size() / 2);
  const size_t gds = 8 + ((static_cast<unsigned char>(msg[8]) << 16) | (static_cast<unsigned char>(msg[9]) << 8) |
                          static_cast<unsigned char>(msg[10]));
  tvtest::TempDir dir;
  const auto values = [&](int scan) {
    std::string one = msg;
    one[gds + 27] = static_cast<char>(scan);
    EXPECT_TRUE(tvtest::write_file(dir.file("s.grib1"), one));
    UniversalModel m;
    EXPECT_EQ(read_grib1(dir.file("s.grib1").c_str(), m, true), 0);
    const tavrix_data4 g = filled(dir.file("s.grib1"), m.elements.at(0).times.at(0).grids.at(0));
    EXPECT_EQ(g.nx, 12);
    EXPECT_EQ(g.ny, 7);
    return std::vector<double>(g.grid->array, g.grid->array + g.nx * g.ny);
  };
  const std::vector<double> stream = values(0x00), rows = values(0x20);
  ASSERT_EQ(rows.size(), 84u);
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 12; ++i) EXPECT_EQ(rows[j * 12 + i], stream[i * 7 + j]) << "row " << j << " column " << i;
}

// A latitude-longitude grid without regular rows (the number of points in a
// row missing) is left out and the scan goes on, also when a bit map or a
// constant value makes its packed values disagree with its points.
TEST(Grib1Reader, GridWithoutRegularRowsIsLeftOut) {
  const std::string cases = tvtest::read_file(fx("simple_cases.grib1"));
  std::string hgt = tvtest::read_file(fx("hgt_runs.grib1"));
  ASSERT_FALSE(cases.empty());
  ASSERT_FALSE(hgt.empty());
  hgt.resize(hgt.size() / 2);
  const auto u3 = [](const std::string& s, size_t at) {
    return (static_cast<unsigned char>(s[at]) << 16) | (static_cast<unsigned char>(s[at + 1]) << 8) |
           static_cast<unsigned char>(s[at + 2]);
  };
  const struct {
    const char* name;
    size_t at, length;  // in simple_cases.grib1
  } messages[] = {{"with a bit map", 210, 342}, {"constant", 552, 84}};
  tvtest::TempDir dir;
  for (const auto& c : messages) {
    SCOPED_TRACE(c.name);
    std::string one = cases.substr(c.at, c.length);
    ASSERT_EQ(u3(one, 4), c.length);
    const size_t gds = 8 + u3(one, 8);
    one[gds + 6] = one[gds + 7] = static_cast<char>(0xff);  // Ni missing
    ASSERT_TRUE(tvtest::write_file(dir.file("r.grib1"), one + hgt));
    tvtest::StderrCapture cap;
    UniversalModel m;
    ASSERT_EQ(read_grib1(dir.file("r.grib1").c_str(), m, true), 0) << cap.text();
    ASSERT_EQ(m.elements.size(), 1u);
    EXPECT_EQ(m.elements[0].id, 1);
    EXPECT_EQ(m.elements[0].times[0].grids[0].start, static_cast<double>(c.length));
  }
}

struct FailCase {
  const char* name;
  std::string path;
  int result;
  const char* message;
};

TEST(Grib1Reader, BadAndUnsupportedFiles) {
  tvtest::TempDir dir;
  ASSERT_TRUE(tvtest::write_file(dir.file("empty.grib1"), ""));
  const FailCase cases[] = {
      {"truncated", fx("truncated.grib1"), 1, "error, could not read to end of record 1\n"},
      {"bad length", fx("bad_length.grib1"), 4, "Len of grib message is inconsistent.\n"},
      {"empty", dir.file("empty.grib1"), 3, "missing GRIB record(s)\n"},
      {"edition 2", tvtest::fixture("grib2/multi_field.grib2"), 3, "missing GRIB record(s)\n"},
      {"missing", dir.file("none.grib1"), 1, "could not open file: "},
      {"path too long", dir.path() + "/" + std::string(300, 'x'), 1, "could not open file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::StderrCapture cap;
    UniversalModel m;
    EXPECT_EQ(read_grib1(c.path.c_str(), m, true), c.result);
    EXPECT_EQ(cap.text().substr(0, std::strlen(c.message)), c.message);
    EXPECT_EQ(m.modelType, 0);
  }

  // Grids other than regular latitude-longitude are skipped with their type.
  const struct {
    const char* file;
    const char* message;
  } skipped[] = {
      {"CMC_reg_WIND_ISBL_300_ps60km_2010052400_P012.grib", "Unsupported grid type: 5\n"},
      {"rotated_ll.grib1", "Unsupported grid type: 10\n"},
      {"spherical_pressure_level.grib1", "Unsupported grid type: 50\n"},
  };
  for (const auto& s : skipped) {
    SCOPED_TRACE(s.file);
    tvtest::StderrCapture cap;
    UniversalModel m;
    EXPECT_EQ(read_grib1((std::string(kExamples) + s.file).c_str(), m, true), 0);
    EXPECT_TRUE(m.elements.empty());
    EXPECT_EQ(cap.text(), s.message);
  }
}

// A file cut in the first bytes of a later message, before its edition
// and length, is cut short like one cut further in.
TEST(Grib1Reader, AFileCutInTheFirstBytesOfALaterMessageIsCutShort) {
  const std::string good = tvtest::read_file(tvtest::fixture("grib1/hgt_runs.grib1"));
  ASSERT_GT(good.size(), 8u);
  tvtest::TempDir dir;
  const struct {
    size_t kept;  // bytes of the next message left in the file
    int result;
  } rows[] = {{4, 1}, {7, 1}, {8, 1}, {30, 1}, {3, 0}, {0, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kept);
    const std::string path = dir.file("cut.grib1");
    ASSERT_TRUE(tvtest::write_file(path, good + good.substr(0, r.kept)));
    tvtest::StderrCapture cap;
    UniversalModel m;
    tagReadStatus status;
    EXPECT_EQ(read_grib1(path.c_str(), m, true, &status), r.result);
    if (r.result == 1) {
      EXPECT_NE(cap.text().find("error, could not read to end of record"), std::string::npos) << cap.text();
      EXPECT_NE(status.reason.find("the file ends at byte " + std::to_string(good.size() + r.kept)),
                std::string::npos)
          << status.reason;
    }
  }
}

// Second-order and complex packing is refused, not decoded into garbage.
TEST(Grib1Reader, UnsupportedPackingIsRefused) {
  const std::string path = fx("second_order.grib1");
  UniversalModel m;
  ASSERT_EQ(read_grib1(path.c_str(), m, true), 0);
  ASSERT_EQ(m.elements.size(), 1u);
  tavrix_data4 g = m.elements[0].times[0].grids[0];
  tvtest::StderrCapture cap;
  EXPECT_EQ(read_grib1_direct(path.c_str(), &g), 4);
  // Its packed-value count does not match the grid either, which is said first.
  EXPECT_NE(cap.text().find("unsupported GRIB1 packing\n"), std::string::npos) << cap.text();
  EXPECT_EQ(g.grid->array, nullptr);

  UniversalModel full;
  tvtest::StderrCapture cap2;
  EXPECT_EQ(read_grib1(path.c_str(), full, false), 4);
  EXPECT_NE(cap2.text().find("unsupported GRIB1 packing\n"), std::string::npos);
}

TEST(Grib1Reader, DirectReadAtWrongPlaceLeavesRecordUnchanged) {
  UniversalModel m;
  const std::string path = fx("hgt_runs.grib1");
  ASSERT_EQ(read_grib1(path.c_str(), m, true), 0);
  tavrix_data4 g = m.elements[0].times[0].grids[0];
  g.start = 3;
  tvtest::StderrCapture cap;
  EXPECT_EQ(read_grib1_direct(path.c_str(), &g), 3);
  EXPECT_EQ(cap.text(), "missing GRIB record(s)\n");
  EXPECT_EQ(g.grid->array, nullptr);
  EXPECT_EQ(g.start, 3);
}

// A file written over in place by another run or with its messages in
// another order, as an ingest does with a fixed file name: a message stands
// where the index found one, but it holds another field, which is not read
// in its stead.
TEST(Grib1Reader, AFieldRewrittenInPlaceIsNotReadForTheOneIndexed) {
  const std::string original = tvtest::read_file(fx("hgt_runs.grib1"));
  ASSERT_EQ(original.size(), 672u);  // the analysis, then the 24 h forecast
  const std::string swapped = original.substr(336) + original.substr(0, 336);
  std::string next_run = original, other_level = original;
  next_run[8 + 15] = 12;       // the hour of the run
  other_level[8 + 10] = 0x02;  // 700 hPa
  other_level[8 + 11] = static_cast<char>(0xbc);
  const struct {
    const char* name;
    const std::string& bytes;
  } cases[] = {
      {"the next run (12 UTC)", next_run},
      {"the forecast where the analysis was", swapped},
      {"700 hPa where 500 hPa was", other_level},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::TempDir dir;
    const std::string path = dir.file("latest.grib1");
    ASSERT_TRUE(tvtest::write_file(path, original));
    UniversalModel m;
    ASSERT_EQ(read_grib1(path.c_str(), m, true), 0);
    const tavrix_data4 indexed = m.elements.at(0).times.at(0).grids.at(0);
    ASSERT_EQ(indexed.start, 0);
    ASSERT_TRUE(tvtest::write_file(path, c.bytes));

    tavrix_data4 copy = indexed;
    tagReadStatus status;
    tvtest::StderrCapture quiet;
    EXPECT_NE(read_grib1_direct(path.c_str(), &copy, &status), 0);
    EXPECT_EQ(copy.grid->array, nullptr);
    EXPECT_EQ(copy.start, indexed.start);
    EXPECT_NE(status.reason.find("the file changed"), std::string::npos) << status.reason;

    // The file as indexed reads again.
    ASSERT_TRUE(tvtest::write_file(path, original));
    copy = indexed;
    EXPECT_EQ(read_grib1_direct(path.c_str(), &copy), 0);
    EXPECT_NE(copy.grid->array, nullptr);
  }
}

// Values of the decoding routines; sources: IBM System/360 float format
// (0x42640000 is 100, 0xC1100000 is -1), GRIB edition 1 BDS layout.
TEST(Grib1Decode, Routines) {
  const unsigned char hundred[] = {0x42, 0x64, 0x00, 0x00};
  const unsigned char minus_one[] = {0xC1, 0x10, 0x00, 0x00};
  const unsigned char zero[] = {0, 0, 0, 0};
  EXPECT_DOUBLE_EQ(ibm2flt(hundred), 100.0);
  EXPECT_DOUBLE_EQ(ibm2flt(minus_one), -1.0);
  EXPECT_DOUBLE_EQ(ibm2flt(zero), 0.0);
  EXPECT_DOUBLE_EQ(int_power(10, -2), 0.01);
  EXPECT_DOUBLE_EQ(int_power(2, 10), 1024);
  EXPECT_DOUBLE_EQ(int_power(3, 0), 1);

  // BDS of 14 octets: 3 values of 8 bits after octet 11, reference 100, E 0.
  const unsigned char bds[] = {0, 0, 14, 0, 0, 0, 0x42, 0x64, 0, 0, 8, 1, 2, 3};
  EXPECT_EQ(BDS_NValues(bds), 3);
  const unsigned char bitmap[] = {0xA0};  // points 0 and 2 present
  EXPECT_EQ(missing_points(bitmap, 3), 1);
  float out[3];
  ASSERT_EQ(BDS_unpack(out, bds, nullptr, 8, 3, 100.0, 0.5), 0);
  EXPECT_FLOAT_EQ(out[0], 100.5);
  EXPECT_FLOAT_EQ(out[2], 101.5);
  ASSERT_EQ(BDS_unpack(out, bds, bitmap, 8, 3, 100.0, 1.0), 0);
  EXPECT_FLOAT_EQ(out[1], GB1_UNDEFINED);
  EXPECT_FLOAT_EQ(out[2], 102);
  EXPECT_NE(BDS_unpack(out, bds, nullptr, 16, 3, 0, 1), 0);  // more bits than the section holds

  unsigned char complex[sizeof bds];
  std::memcpy(complex, bds, sizeof bds);
  complex[3] = 0x40;
  EXPECT_NE(BDS_unpack(out, complex, nullptr, 8, 3, 0, 1), 0);
  complex[3] = 0x80;
  EXPECT_NE(BDS_unpack(out, complex, nullptr, 8, 3, 0, 1), 0);

  unsigned char pds[28] = {};
  pds[4] = 7;
  pds[8] = 11;
  EXPECT_STREQ(k5toa(pds), "TMP");
  pds[4] = 98;
  pds[3] = 128;
  pds[8] = 167;
  EXPECT_STREQ(k5toa(pds), "2T");
  pds[8] = 250;
  EXPECT_STREQ(k5toa(pds), "var250");
  EXPECT_STREQ(k5_comments(pds), "undefined");
}

}  // namespace
